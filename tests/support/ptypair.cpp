/*
 * Runs socat so that two pseudo-terminals are linked under symlinks in a temporary folder, and
 * keeps a raw, non-blocking descriptor on the second one for the test's side. start() must succeed
 * before openPeer(). peerWrite and peerRead act only while that descriptor is open, and stop()
 * kills socat, which hangs both ends up. The destructor closes the descriptor before it stops
 * socat.
 */
#include "ptypair.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// QTemporaryDir replaces the trailing X's, so each pair gets a folder of its own and pairs in
// parallel tests never share link paths.
PtyPair::PtyPair()
    : dir(QDir::tempPath() + QStringLiteral("/korvane-pty-XXXXXX"))
{
}

PtyPair::~PtyPair()
{
    closePeer();
    stop();
}

bool PtyPair::start()
{
    if (!dir.isValid()) {
        error = QStringLiteral("no temporary folder");
        return false;
    }
    // "-d -d" makes socat report on stderr, and start() puts that text into errorText() when socat
    // exits early. raw,echo=0 passes bytes as they are, with no line editing or echo.
    socat.start(QStringLiteral("socat"),
                {QStringLiteral("-d"), QStringLiteral("-d"),
                 QStringLiteral("pty,raw,echo=0,link=%1").arg(portA()),
                 QStringLiteral("pty,raw,echo=0,link=%1").arg(portB())});
    if (!socat.waitForStarted(5000)) {
        error = QStringLiteral("socat did not start: ") + socat.errorString();
        return false;
    }
    QElapsedTimer timer;
    timer.start();
    // socat makes the links some time after its process has started, so the loop checks every 5 ms
    // until both paths exist.
    while (!QFileInfo::exists(portA()) || !QFileInfo::exists(portB())) {
        // waitForFinished(0) does not block; it catches an exit that state() has not shown yet.
        if (socat.state() != QProcess::Running || socat.waitForFinished(0)) {
            error = QStringLiteral("socat stopped before making the links: ")
                + QString::fromLocal8Bit(socat.readAllStandardError());
            return false;
        }
        if (timer.hasExpired(5000)) {
            error = QStringLiteral("socat made no links within 5 s");
            // On a timeout socat is still running and is killed here; after an early exit it has
            // already gone.
            stop();
            return false;
        }
        QThread::msleep(5);
    }
    return true;
}

void PtyPair::stop()
{
    if (socat.state() == QProcess::NotRunning)
        return;
    socat.kill();
    socat.waitForFinished(5000);
}

QString PtyPair::portA() const
{
    return dir.filePath(QStringLiteral("a"));
}

QString PtyPair::portB() const
{
    return dir.filePath(QStringLiteral("b"));
}

QString PtyPair::errorText() const
{
    return error;
}

bool PtyPair::openPeer()
{
    closePeer();
    // O_NONBLOCK lets the write and read loops retry on EAGAIN instead of hanging. O_NOCTTY keeps
    // this terminal from becoming the test process's controlling terminal.
    peer = ::open(portB().toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (peer < 0)
        return false;
    // This end is put in raw mode too. When its attributes cannot be read, the descriptor is kept
    // with socat's settings.
    termios tio {};
    if (::tcgetattr(peer, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(peer, TCSANOW, &tio);
    }
    return true;
}

void PtyPair::closePeer()
{
    if (peer >= 0)
        ::close(peer);
    peer = -1;
}

bool PtyPair::peerWrite(const QByteArray& bytes)
{
    qint64 done = 0;
    // Writes in pieces until every byte has gone. EAGAIN, EINTR or a zero-length write waits 1 ms
    // and retries; any other error returns false at once.
    while (peer >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(peer, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            done += n;
        else
            QThread::msleep(1);
    }
    return peer >= 0;
}

QByteArray PtyPair::peerRead(int waitMs, int count)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    // With count negative, reading goes on until waitMs runs out. Otherwise it stops once count
    // bytes have come, and it may return more because one read takes up to 4096. With waitMs 20
    // and count -1 it returns whatever arrived in 20 ms, possibly nothing.
    while (peer >= 0 && (count < 0 || got.size() < count)) {
        const qint64 left = waitMs - timer.elapsed();
        if (left <= 0)
            break;
        pollfd fd {peer, POLLIN, 0};
        // A poll timeout or error loops back, and the recomputed time left ends the loop once it
        // is used up.
        if (::poll(&fd, 1, int(left)) <= 0)
            continue;
        char chunk[4096];
        const ssize_t n = ::read(peer, chunk, sizeof chunk);
        if (n > 0)
            got.append(chunk, int(n));
        else if (n == 0 || (errno != EAGAIN && errno != EINTR))
            break;
    }
    return got;
}
