#include "link/krnet.h"

#include <QDebug>
#include <QHostAddress>
#include <QTcpSocket>

namespace {

constexpr int connectWaitMs = 2000;
// Bounds the draining of stale bytes against a peer that never stops sending.
constexpr int maxStaleDrains = 64;

} // namespace

krNet::krNet(QObject* parent)
    : QObject(parent)
    , socket(new QTcpSocket(this))
{
    connect(socket, &QTcpSocket::connected, this, [] { qDebug() << "The socket has connected"; });
    connect(socket, &QTcpSocket::disconnected, this, [] { qDebug() << "The socket has disconnected"; });
}

bool krNet::Connect(const QString& host, int port)
{
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    if (port < 0 || port > 65535)
        return false;
    // A socket left half-closed by an earlier Disconnect would refuse connectToHost.
    if (socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    socket->connectToHost(address, quint16(port), QIODevice::ReadWrite);
    if (!socket->waitForConnected(connectWaitMs))
        return false;
    // Each request is one short write answered before the next: none may wait for the
    // acknowledgement of an earlier segment, as a converter to a serial line would not.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    return true;
}

void krNet::Disconnect()
{
    qDebug() << "<<< krNet::Disconnect >>>";
    socket->disconnectFromHost();
}

bool krNet::GetStateConnected() const
{
    // QAbstractSocket::isValid() stays true on a socket that was opened once and has since been
    // refused or closed; only the state tells a live connection.
    return socket->state() == QAbstractSocket::ConnectedState;
}

qint64 krNet::ReadData(char* data, int maxCount)
{
    // Bytes left by an earlier call (beyond its maximum, or before the peer closed) still count.
    if (maxCount < 1 || (!GetStateConnected() && socket->bytesAvailable() == 0))
        return 0;
    if (socket->bytesAvailable() == 0)
        socket->waitForReadyRead(readWaitMs);

    qint64 gathered = 0;
    while (socket->bytesAvailable() > 0 && gathered < maxCount) {
        const qint64 got = socket->read(data + gathered, maxCount - gathered);
        if (got < 0)
            return gathered > 0 ? gathered : got;
        gathered += got;
        // Without an event loop bytes reach the socket's buffer only inside a wait; a zero wait
        // pulls in what the system already holds without waiting for more.
        if (gathered < maxCount && socket->bytesAvailable() == 0)
            socket->waitForReadyRead(burstGapMs);
    }
    return gathered;
}

qint64 krNet::SendData(const char* data, int count)
{
    if (!GetStateConnected())
        return 0;

    // A late reply to an earlier request must not pass for the reply to this one. Without an
    // event loop bytes reach the socket's buffer only inside a wait, so pull what has arrived.
    // Nothing is on its way in a request-reply exchange, so waiting for more would only cost time.
    socket->readAll();
    for (int drains = 0; drains < maxStaleDrains && socket->waitForReadyRead(0); ++drains)
        socket->readAll();

    const qint64 written = socket->write(data, count);
    if (written < 0) {
        qDebug() << "Error krNet::SendData result" << written;
        return written;
    }
    // Hands the bytes to the system now rather than at the next wait.
    socket->flush();
    return written;
}

void krNet::setReadWaitMs(int ms)
{
    readWaitMs = ms;
}

void krNet::setBurstGapMs(int ms)
{
    burstGapMs = ms;
}
