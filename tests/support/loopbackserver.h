#pragma once

#include <QByteArray>

#include <atomic>
#include <functional>
#include <memory>

class QTcpSocket;
class QThread;

// A TCP peer on 127.0.0.1 and a free port, run on a thread of its own with blocking socket calls.
// It takes one connection and plays script on it, then closes it; the script should return
// once stopping() is set.
class LoopbackServer
{
public:
    using Script = std::function<void(QTcpSocket& peer, LoopbackServer& server)>;

    explicit LoopbackServer(Script script);
    ~LoopbackServer();

    quint16 port() const;
    bool stopping() const;

    // Reads until count bytes came or waitMs passed.
    static QByteArray receive(QTcpSocket& peer, int count, int waitMs);
    static void send(QTcpSocket& peer, const QByteArray& bytes);

private:
    std::atomic<bool> stopFlag {false};
    std::atomic<int> listeningPort {-1};
    std::unique_ptr<QThread> thread;
};
