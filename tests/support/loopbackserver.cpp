/*
 * Runs a TCP peer for one connection on a thread of its own. The constructor starts the thread and
 * blocks until it has a port or has failed to listen. The thread accepts a single connection, runs
 * the script, then disconnects. The destructor sets stopFlag and joins, so it waits as long as the
 * script runs.
 */
#include "loopbackserver.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

LoopbackServer::LoopbackServer(Script script)
{
    thread.reset(QThread::create([this, script] {
        QTcpServer server;
        if (!server.listen(QHostAddress::LocalHost, 0)) {
            // A value of 0 releases the constructor's wait and makes port() report failure.
            listeningPort = 0;
            return;
        }
        listeningPort = server.serverPort();
        while (!stopFlag && !server.hasPendingConnections())
            server.waitForNewConnection(10);
        QTcpSocket* peer = server.nextPendingConnection();
        if (!peer)
            return;
        script(*peer, *this);
        if (peer->state() == QAbstractSocket::ConnectedState) {
            peer->disconnectFromHost();
            if (peer->state() != QAbstractSocket::UnconnectedState)
                peer->waitForDisconnected(1000);
        }
        delete peer;
    }));
    thread->start();
    // listeningPort starts at −1, so this spin ends once the thread has a port or has set it to 0.
    while (listeningPort < 0)
        QThread::msleep(1);
}

LoopbackServer::~LoopbackServer()
{
    stopFlag = true;
    thread->wait();
}

quint16 LoopbackServer::port() const
{
    return quint16(listeningPort.load());
}

bool LoopbackServer::stopping() const
{
    return stopFlag;
}

QByteArray LoopbackServer::receive(QTcpSocket& peer, int count, int waitMs)
{
    QElapsedTimer timer;
    timer.start();
    // Returns fewer than count bytes on timeout or once the peer is gone.
    while (peer.bytesAvailable() < count && !timer.hasExpired(waitMs)) {
        if (!peer.waitForReadyRead(int(qMax<qint64>(1, waitMs - timer.elapsed())))
            && peer.state() != QAbstractSocket::ConnectedState)
            break;
    }
    return peer.read(count);
}

void LoopbackServer::send(QTcpSocket& peer, const QByteArray& bytes)
{
    peer.write(bytes);
    while (peer.bytesToWrite() > 0 && peer.waitForBytesWritten(1000)) {
    }
}
