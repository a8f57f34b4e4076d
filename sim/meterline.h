#pragma once

#include "sim/hdlcscanner.h"
#include "sim/linefaults.h"
#include "sim/linesession.h"
#include "sim/modemfrontend.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;
class QTcpSocket;

// Settings a line takes from its server when it opens.
struct LineSettings
{
    int baudRate = 0;                  // 0: bytes leave at once; else 10 bit times per byte
    bool modem = false;
    ModemFrontEnd::DialAnswer dialAnswer = ModemFrontEnd::Connect;
};

// One open line to the meter, a TCP connection or the master side of a pseudo-terminal: moves
// bytes through the optional modem to the session, applies the line faults, delays and paces the
// replies. Lives on the server's thread.
class MeterLine : public QObject
{
    Q_OBJECT
public:
    using FrameObserver = std::function<void(const QByteArray& frame, bool fromClient)>;

    // The line owns the socket (or the descriptor, which it does not close).
    MeterLine(QTcpSocket* socket, std::unique_ptr<LineSession> session, LineFaults* faults,
              const LineSettings& settings, FrameObserver observer, QObject* parent = nullptr);
    MeterLine(int masterFd, std::unique_ptr<LineSession> session, LineFaults* faults,
              const LineSettings& settings, FrameObserver observer, QObject* parent = nullptr);
    ~MeterLine() override;

    void setDialAnswer(ModemFrontEnd::DialAnswer answer) { modem.setDialAnswer(answer); }
    void setBaudRate(int baud) { settings.baudRate = baud; }
    // Sends the replies the line faults held back.
    void releaseHeld();
    // A noisy line: a damaged frame toward the client every everyMs for forMs.
    void startNoise(int everyMs, int forMs);

signals:
    void closed();
    // The client hung the modem's call up (ATH while a call was up).
    void callHungUp();

private:
    void received(const QByteArray& bytes);
    void toSession(const QByteArray& bytes);
    void send(const QByteArray& bytes);
    // A reply frame leaves: the observer sees it, then the line takes it.
    void deliver(const QByteArray& frame);
    void sendReplies(const QVector<QByteArray>& frames);
    void pace();
    void sendNoise();
    void writeNow(const QByteArray& bytes);
    void put(const QByteArray& bytes);
    void cut();
    void readPty();

    QPointer<QTcpSocket> socket;
    int fd = -1;
    QSocketNotifier* notifier = nullptr;
    std::unique_ptr<LineSession> session;
    LineFaults* faults;
    LineSettings settings;
    FrameObserver observer;
    ModemFrontEnd modem;
    HdlcScanner scanner;
    QByteArray outgoing;
    QVector<QByteArray> held;
    // Late frames that leave once the client's next frame has come.
    QVector<QByteArray> afterNextRequest;
    // A frame the line holds back for some requests of the client (it reorders).
    QVector<QByteArray> afterRequests;
    QTimer pacer;
    QTimer noise;
    QElapsedTimer noiseFor;
    int noiseForMs = 0;
    QByteArray lastDelivered;
    QElapsedTimer pacedFor;
    qint64 pacedBytes = 0;
    bool dead = false;
};
