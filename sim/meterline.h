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
    int noiseEveryMs = 0;              // a damaged copy of the meter's last frame this often, for as
                                       // long as the line is open (a line that chatters for good)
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
    // A stray byte toward the client every everyMs for as long as the line faults want them.
    void startStrays(int everyMs);

signals:
    void closed();
    // The client hung the modem's call up (ATH while a call was up).
    void callHungUp();

private:
    void connectTimers();
    void received(const QByteArray& bytes);
    void toSession(const QByteArray& bytes);
    // On a paced line the bytes from pauseAfter on (when not negative) leave pauseMs late.
    void send(const QByteArray& bytes, int pauseAfter = -1, int pauseMs = 0);
    // A reply frame leaves: the observer sees it, then the line takes it. Only a whole frame is
    // the one that noise repeats damaged.
    void deliver(const QByteArray& frame, bool whole = true);
    void sendReplies(const QVector<QByteArray>& frames);
    // Frames kept back leave now, in their order.
    void deliverKept(QVector<QByteArray>& frames);
    // The start of a cut frame goes again and again, unless it already does.
    void restart(const QByteArray& run);
    // The next run of the frame begun again, observed, or none once the runs are over.
    QByteArray nextRestartRun();
    bool carries() const;
    void pace();
    void sendNoise();
    void sendStray();
    void writeNow(const QByteArray& bytes, int pauseAfter = -1, int pauseMs = 0);
    // On a line without a pace: bytes in reads pieces, gapMs apart, behind those still queued.
    void sendInReads(const QByteArray& bytes, int reads, int gapMs);
    void nextRead();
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
    // A meter busy with a slow answer answers what came meanwhile after it: when the last delayed
    // replies leave, on the clock of replyClock.
    QElapsedTimer replyClock;
    qint64 delayedUntilMs = 0;
    QTimer pacer;
    QTimer noise;
    QElapsedTimer noiseFor;
    int noiseForMs = 0;
    QTimer stray;
    QByteArray lastDelivered;
    QByteArray restartRun;
    QTimer restartGap;
    // The pieces still to pass on, one each readGap tick.
    QVector<QByteArray> pieces;
    QTimer readGap;
    QElapsedTimer pacedFor;
    qint64 pacedBytes = 0;
    // A pause of pauseForMs once pacedBytes reaches pauseAt; pausedFor runs while it lasts.
    qint64 pauseAt = -1;
    int pauseForMs = 0;
    QElapsedTimer pausedFor;
    bool dead = false;
};
