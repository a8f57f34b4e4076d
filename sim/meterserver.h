#pragma once

#include "sim/linefaults.h"
#include "sim/linesession.h"
#include "sim/meterline.h"
#include "sim/metermodel.h"
#include "sim/sessionboard.h"

#include <QHostAddress>
#include <QObject>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

class QTcpServer;

// The simulated meter as tests and meter-sim start it: one meter model served on loopback TCP
// and/or a pseudo-terminal, from a thread of its own so that a test's blocking client calls can
// run on the test's thread. Every public call is safe from the thread that made the server.
class MeterServer
{
public:
    using SessionFactory = std::function<std::unique_ptr<LineSession>(MeterModel* model)>;
    struct Exchange {
        QByteArray frame;
        bool fromClient = true;
    };

    explicit MeterServer(const MeterDescription& description, const QDateTime& clockStart = QDateTime());
    ~MeterServer();
    MeterServer(const MeterServer&) = delete;
    MeterServer& operator=(const MeterServer&) = delete;

    // Without a factory every line speaks DLMS through the server core; tests may put a scripted
    // peer there instead.
    void setSessionFactory(SessionFactory factory);

    MeterModel& model() { return meterModel; }
    void setLineFaults(const LineFaultPlan& plan);
    // The replies that the plan's holdFromResponse kept back leave now, and no more are held.
    void releaseHeldReplies();
    // A long GET reply broken after its first block, as by a meter that vanishes mid-read: the
    // line drops instead of sending block 2, or the meter falls silent for good.
    void cutAfterFirstBlock(bool dropLine);
    // Protocol faults, settings, pushed notifications and the decoded requests of the server core.
    SessionBoard& sessions() { return board; }
    // Applies to lines opened afterwards.
    void setLineSettings(const LineSettings& settings);

    // The port listened on (a free one for port 0), 0 on failure with errorString().
    quint16 listenTcp(const QHostAddress& address = QHostAddress::LocalHost, quint16 port = 0);
    // The slave device path, empty on failure; symlink, if given, is made to point at it.
    QString openPty(const QString& symlink = QString());
    void close();
    QString errorString() const;

    QVector<Exchange> exchanges() const;
    // The client's frames since the exchanges were cleared that came again right after themselves:
    // its tries repeated.
    int repeatedClientFrames() const;
    // Calls the client hung up on a line with a modem in front of it.
    int callsHungUp() const { return hangUps; }
    void clearExchanges();
    void setExchangeObserver(std::function<void(const Exchange&)> observer);

private:
    void runOnThread(const std::function<void()>& work);
    std::unique_ptr<LineSession> makeSession();
    void recordExchange(const QByteArray& frame, bool fromClient);
    void watchLine(MeterLine* line);

    MeterModel meterModel;
    LineFaults faults;
    SessionBoard board;
    QThread thread;
    QObject* context = nullptr;       // lives on thread; parent of everything line-side
    QTcpServer* tcpServer = nullptr;
    QVector<int> ptyDescriptors;      // masters and the slave ends held open
    QStringList ptySymlinks;

    mutable std::mutex mutex;
    SessionFactory factory;
    LineSettings lineSettings;
    QString error;
    QVector<Exchange> exchangeLog;
    std::function<void(const Exchange&)> exchangeObserver;
    std::atomic<int> hangUps{0};
};
