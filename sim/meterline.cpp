#include "sim/meterline.h"

#include <QSocketNotifier>
#include <QTcpSocket>

#include <cerrno>
#include <limits>
#include <utility>
#include <unistd.h>

MeterLine::MeterLine(QTcpSocket* tcp, std::unique_ptr<LineSession> lineSession, LineFaults* lineFaults,
                     const LineSettings& lineSettings, FrameObserver frameObserver, QObject* parent)
    : QObject(parent), socket(tcp), session(std::move(lineSession)), faults(lineFaults),
      settings(lineSettings), observer(std::move(frameObserver))
{
    socket->setParent(this);
    // A paced reply leaves in writes of a byte or two; held back until the peer acknowledges the
    // last one, a short reply would come tens of milliseconds late, which no serial line does.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    modem.setDialAnswer(settings.dialAnswer);
    connect(socket, &QTcpSocket::readyRead, this, [this] { received(socket->readAll()); });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        dead = true;
        emit closed();
    });
    connectTimers();
    session->reset();
}

MeterLine::MeterLine(int masterFd, std::unique_ptr<LineSession> lineSession, LineFaults* lineFaults,
                     const LineSettings& lineSettings, FrameObserver frameObserver, QObject* parent)
    : QObject(parent), fd(masterFd), session(std::move(lineSession)), faults(lineFaults),
      settings(lineSettings), observer(std::move(frameObserver))
{
    modem.setDialAnswer(settings.dialAnswer);
    notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &MeterLine::readPty);
    connectTimers();
    session->reset();
}

MeterLine::~MeterLine() = default;

void MeterLine::connectTimers()
{
    connect(&pacer, &QTimer::timeout, this, &MeterLine::pace);
    connect(&noise, &QTimer::timeout, this, &MeterLine::sendNoise);
    connect(&stray, &QTimer::timeout, this, &MeterLine::sendStray);
    connect(&restartGap, &QTimer::timeout, this, [this] { put(nextRestartRun()); });
    connect(&readGap, &QTimer::timeout, this, &MeterLine::nextRead);
    // A stray byte or a run never comes sooner than its time, which tests count on.
    stray.setTimerType(Qt::PreciseTimer);
    restartGap.setTimerType(Qt::PreciseTimer);
    readGap.setTimerType(Qt::PreciseTimer);
    if (settings.noiseEveryMs > 0)
        startNoise(settings.noiseEveryMs, std::numeric_limits<int>::max());
}

void MeterLine::readPty()
{
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n > 0)
        received(QByteArray(chunk, int(n)));
}

void MeterLine::received(const QByteArray& bytes)
{
    if (!settings.modem) {
        toSession(bytes);
        return;
    }
    const ModemFrontEnd::Output out = modem.receive(bytes);
    if (out.connected || out.hungUp) {
        scanner.clear();
        session->reset();
    }
    if (out.hungUp)
        emit callHungUp();
    if (!out.toLine.isEmpty())
        writeNow(out.toLine);
    if (!out.toMeter.isEmpty())
        toSession(out.toMeter);
}

void MeterLine::toSession(const QByteArray& bytes)
{
    for (const QByteArray& frame : scanner.feed(bytes)) {
        if (observer)
            observer(frame, true);
        if (!faults->allowsRequest(frame)) {
            cut();
            return;
        }
        deliverKept(afterNextRequest);
        if (faults->releasesReordered(frame))
            deliverKept(afterRequests);
        if (faults->losesRequest(frame))
            continue;
        const QVector<QByteArray> replies
            = session->receive(faults->spoilsRequest() ? LineFaults::spoiled(frame) : frame);
        int delayMs = qMax(faults->onFrame(), session->replyDelayMs());
        if (replies.isEmpty())
            continue;
        if (!replyClock.isValid())
            replyClock.start();
        const qint64 now = replyClock.elapsed();
        if (delayedUntilMs > now)
            delayMs = qMax(delayMs, int(delayedUntilMs - now));
        if (delayMs > 0)
            delayedUntilMs = qMax(delayedUntilMs, now + delayMs);
        if (faults->holdsReplies()) {
            held << replies;
            continue;
        }
        if (delayMs > 0) {
            QPointer<MeterLine> self(this);
            // Precise: past 2 s Qt would round the wake-up by up to 5 %, moving a late answer
            // across the client's wait.
            QTimer::singleShot(delayMs, Qt::PreciseTimer, this, [self, replies] {
                if (self)
                    self->sendReplies(replies);
            });
        } else {
            sendReplies(replies);
        }
    }
}

void MeterLine::sendReplies(const QVector<QByteArray>& frames)
{
    for (const QByteArray& frame : frames) {
        // Replies leave in order: once one is held, so are those after it.
        int lateMs = 0;
        const LineFaults::Reply fate = held.isEmpty() ? faults->replyFate(frame, lateMs) : LineFaults::Reply::Hold;
        if (fate == LineFaults::Reply::Drop) {
            cut();
            return;
        }
        if (fate == LineFaults::Reply::Lose)
            continue;
        if (fate == LineFaults::Reply::Spoil) {
            deliver(LineFaults::spoiled(frame, faults->plan().spoilHeaderByte));
            continue;
        }
        if (fate == LineFaults::Reply::Cut) {
            deliver(LineFaults::frameStart(frame, faults->plan().cutReplyFrameAt), false);
            continue;
        }
        if (fate == LineFaults::Reply::Restart) {
            restart(LineFaults::frameStart(frame, faults->plan().restartAfterBytes));
            continue;
        }
        if (fate == LineFaults::Reply::Late) {
            QPointer<MeterLine> self(this);
            QTimer::singleShot(lateMs, Qt::PreciseTimer, this, [self, frame] {
                if (self)
                    self->deliver(frame);
            });
            continue;
        }
        if (fate == LineFaults::Reply::Hold) {
            held << frame;
            continue;
        }
        if (fate == LineFaults::Reply::AfterNextRequest) {
            afterNextRequest << frame;
            continue;
        }
        if (fate == LineFaults::Reply::AfterRequests) {
            afterRequests << frame;
            if (faults->plan().answerCopied)
                deliver(frame);
            continue;
        }
        deliver(frame);
    }
}

void MeterLine::releaseHeld()
{
    deliverKept(held);
}

void MeterLine::deliverKept(QVector<QByteArray>& frames)
{
    const QVector<QByteArray> kept = std::exchange(frames, {});
    for (const QByteArray& frame : kept)
        deliver(frame);
}

void MeterLine::deliver(const QByteArray& frame, bool whole)
{
    // A meter that sends another frame has given up beginning the cut one again.
    restartRun.clear();
    restartGap.stop();
    const QByteArray copy = faults->copyBefore(frame);
    if (observer) {
        if (!copy.isEmpty())
            observer(copy, false);
        observer(frame, false);
    }
    if (whole)
        lastDelivered = frame;
    const QByteArray falseStart = faults->falseStart();
    if (!falseStart.isEmpty())
        send(falseStart);
    const LineFaultPlan plan = faults->plan();
    if (settings.baudRate > 0 && faults->pausesFrame(frame.size())) {
        send(copy + frame, copy.size() + plan.pauseAfterBytes, plan.pauseMs);
    } else if (settings.baudRate <= 0 && plan.readsPerFrame > 1) {
        if (carries())
            sendInReads(copy + frame, plan.readsPerFrame, plan.readGapMs);
    } else {
        send(copy + frame);
    }
}

void MeterLine::restart(const QByteArray& run)
{
    if (!restartRun.isEmpty() || !faults->restarts())
        return;
    restartRun = run;
    const QByteArray first = nextRestartRun();
    if (!first.isEmpty())
        writeNow(first);
    // A paced line takes the next run as the last byte of one leaves (see pace()).
    if (settings.baudRate <= 0)
        restartGap.start(20);
}

QByteArray MeterLine::nextRestartRun()
{
    if (restartRun.isEmpty() || !faults->restarts() || !carries()) {
        restartRun.clear();
        restartGap.stop();
        return QByteArray();
    }
    if (observer)
        observer(restartRun, false);
    return faults->falseStart() + restartRun;
}

void MeterLine::startNoise(int everyMs, int forMs)
{
    noiseForMs = forMs;
    noiseFor.start();
    noise.start(everyMs);
}

void MeterLine::sendNoise()
{
    if (noiseFor.elapsed() >= noiseForMs) {
        noise.stop();
        return;
    }
    // A frame as the meter sends them, damaged on the way; an RR to client 16 before any.
    const QByteArray frame = lastDelivered.isEmpty() ? QByteArray::fromHex("7EA00721030151ABCD7E") : lastDelivered;
    // On a line that chatters it comes behind a false start.
    send(faults->falseStart() + LineFaults::spoiled(frame));
}

void MeterLine::startStrays(int everyMs)
{
    stray.start(everyMs);
}

void MeterLine::sendStray()
{
    const QByteArray byte = faults->strayByte();
    if (byte.isEmpty())
        stray.stop();
    else
        send(byte);
}

bool MeterLine::carries() const
{
    // A meter's replies reach a modem line only while the call is up.
    return !dead && (!settings.modem || modem.isOnline());
}

void MeterLine::send(const QByteArray& bytes, int pauseAfter, int pauseMs)
{
    if (carries())
        writeNow(bytes, pauseAfter, pauseMs);
}

void MeterLine::writeNow(const QByteArray& bytes, int pauseAfter, int pauseMs)
{
    if (settings.baudRate <= 0) {
        put(bytes);
        return;
    }
    if (outgoing.isEmpty()) {
        pacedFor.start();
        pacedBytes = 0;
    }
    if (pauseAfter >= 0) {
        pauseAt = pacedBytes + outgoing.size() + pauseAfter;
        pauseForMs = pauseMs;
    }
    outgoing += bytes;
    if (!pacer.isActive())
        pacer.start(2);
    pace();
}

void MeterLine::sendInReads(const QByteArray& bytes, int reads, int gapMs)
{
    const int size = (bytes.size() + reads - 1) / reads;
    for (int at = 0; at < bytes.size(); at += size)
        pieces << bytes.mid(at, size);
    if (!readGap.isActive()) {
        readGap.start(qMax(1, gapMs));
        nextRead();
    }
}

void MeterLine::nextRead()
{
    if (pieces.isEmpty() || !carries()) {
        pieces.clear();
        readGap.stop();
        return;
    }
    put(pieces.takeFirst());
}

void MeterLine::pace()
{
    if (pausedFor.isValid()) {
        if (pausedFor.elapsed() < pauseForMs)
            return;
        // The rest goes on at the line's pace from the pause's end, not all at once to catch up.
        pausedFor.invalidate();
        pacedFor.start();
        pacedBytes = 0;
    }
    // Each byte is a start bit, eight data bits and a stop bit on the wire.
    qint64 due = pacedFor.elapsed() * settings.baudRate / 10000 + 1 - pacedBytes;
    if (pauseAt >= 0)
        due = qMin(due, pauseAt - pacedBytes);
    const int count = int(qMin<qint64>(due, outgoing.size()));
    if (count > 0) {
        const QByteArray chunk = outgoing.left(count);
        outgoing.remove(0, count);
        pacedBytes += count;
        put(chunk);
    }
    if (pauseAt >= 0 && pacedBytes >= pauseAt) {
        pauseAt = -1;
        pausedFor.start();
        return;
    }
    // A frame begun again: its next run follows its last byte at the same pace.
    if (outgoing.isEmpty())
        outgoing = nextRestartRun();
    if (outgoing.isEmpty())
        pacer.stop();
}

void MeterLine::put(const QByteArray& bytes)
{
    if (socket) {
        socket->write(bytes);
        // Handed to the system now, as a write to the pseudo-terminal is, not at the event loop's
        // next pass.
        socket->flush();
    } else if (fd >= 0) {
        (void)::write(fd, bytes.constData(), size_t(bytes.size()));
    }
}

void MeterLine::cut()
{
    held.clear();
    afterNextRequest.clear();
    afterRequests.clear();
    outgoing.clear();
    pacer.stop();
    pauseAt = -1;
    pausedFor.invalidate();
    restartRun.clear();
    restartGap.stop();
    pieces.clear();
    readGap.stop();
    scanner.clear();
    session->reset();
    if (socket) {
        dead = true;
        socket->abort();
        emit closed();
        return;
    }
    // A serial line cannot be unplugged from here; with a modem the carrier drops.
    if (settings.modem)
        writeNow(modem.dropCarrier());
}
