// Drives krNet against a loopback TCP peer that plays a script on a thread of its own; the
// transport blocks the test thread exactly as it blocks the device worker.

#include "testregistry.h"
#include "link/krnet.h"
#include "loopbackserver.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QThread>

#include <atomic>

namespace {

const QString loopback = QStringLiteral("127.0.0.1");

// Waits for the far end to close: a short read wait keeps the test brief.
void waitForPeerClose(LoopbackServer& server, QTcpSocket& peer)
{
    while (!server.stopping() && peer.state() == QAbstractSocket::ConnectedState)
        peer.waitForReadyRead(10);
}

// Answers every request of up to 64 bytes with reply, until the client goes or the test ends.
LoopbackServer::Script answering(const QByteArray& reply)
{
    return [reply](QTcpSocket& peer, LoopbackServer& server) {
        while (!server.stopping() && peer.state() == QAbstractSocket::ConnectedState) {
            if (peer.waitForReadyRead(10)) {
                peer.readAll();
                LoopbackServer::send(peer, reply);
            }
        }
    };
}

} // namespace

class tst_krNet : public QObject
{
    Q_OBJECT

private slots:
    void hostNameRefusedAtOnce_data();
    void hostNameRefusedAtOnce();
    void refusedPort();
    void unconnectedTransportDoesNothing();
    void connectAndDisconnectTwice();
    void exchange();
    void readTimesOut();
    void burstsSeparatedByMoreThanTheGap();
    void burstsWithinTheGapJoin();
    void readNeverExceedsMaximum();
    void staleBytesDiscardedBeforeSend_data();
    void staleBytesDiscardedBeforeSend();
    void peerClosesAfterReply();
};

void tst_krNet::hostNameRefusedAtOnce_data()
{
    QTest::addColumn<QString>("host");
    QTest::newRow("localhost") << QStringLiteral("localhost");
    QTest::newRow("domain") << QStringLiteral("meter.example.com");
    QTest::newRow("empty") << QString();
    QTest::newRow("address with port") << QStringLiteral("127.0.0.1:4059");
}

void tst_krNet::hostNameRefusedAtOnce()
{
    QFETCH(QString, host);
    LoopbackServer server([](QTcpSocket& peer, LoopbackServer& s) { waitForPeerClose(s, peer); });
    krNet net;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!net.Connect(host, server.port()));
    QVERIFY(timer.elapsed() < 200);
    QVERIFY(!net.GetStateConnected());
}

void tst_krNet::refusedPort()
{
    // A port that was free a moment ago: the loopback refuses at once, well within 2 s.
    quint16 freePort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        freePort = probe.serverPort();
    }
    krNet net;
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!net.Connect(loopback, freePort));
    QVERIFY(timer.elapsed() < 2500);
    QVERIFY(!net.GetStateConnected());
}

void tst_krNet::unconnectedTransportDoesNothing()
{
    krNet net;
    QVERIFY(!net.GetStateConnected());
    char buffer[8];
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(net.ReadData(buffer, int(sizeof buffer)), qint64(0));
    QCOMPARE(net.SendData("ping", 4), qint64(0));
    QVERIFY(timer.elapsed() < 200);
    net.Disconnect();
}

void tst_krNet::connectAndDisconnectTwice()
{
    krNet net;
    for (int round = 0; round < 2; ++round) {
        LoopbackServer server(answering(QByteArrayLiteral("pong")));
        QVERIFY(net.Connect(loopback, server.port()));
        QVERIFY(net.GetStateConnected());
        QCOMPARE(net.SendData("ping", 4), qint64(4));
        char buffer[16];
        QCOMPARE(net.ReadData(buffer, int(sizeof buffer)), qint64(4));
        QCOMPARE(QByteArray(buffer, 4), QByteArrayLiteral("pong"));
        net.Disconnect();
        QVERIFY(!net.GetStateConnected());
        net.Disconnect();
    }
}

void tst_krNet::exchange()
{
    const QByteArray request = QByteArray::fromHex("7ea00702219310a5d27e");
    const QByteArray reply = QByteArray::fromHex("7ea01e210273a3f381801205018006018007040000000108040000000107ee7e");
    QByteArray seen;
    LoopbackServer server([&](QTcpSocket& peer, LoopbackServer& s) {
        seen = LoopbackServer::receive(peer, request.size(), 2000);
        LoopbackServer::send(peer, reply);
        waitForPeerClose(s, peer);
    });
    krNet net;
    QVERIFY(net.Connect(loopback, server.port()));
    QCOMPARE(net.SendData(request.constData(), request.size()), qint64(request.size()));
    char buffer[2000];
    const qint64 n = net.ReadData(buffer, int(sizeof buffer));
    QCOMPARE(QByteArray(buffer, int(qMax<qint64>(n, 0))), reply);
    net.Disconnect();
    QCOMPARE(seen, request);
}

void tst_krNet::readTimesOut()
{
    LoopbackServer server([](QTcpSocket& peer, LoopbackServer& s) { waitForPeerClose(s, peer); });
    krNet net;
    net.setReadWaitMs(150);
    QVERIFY(net.Connect(loopback, server.port()));
    char buffer[16];
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(net.ReadData(buffer, int(sizeof buffer)), qint64(0));
    QVERIFY2(timer.elapsed() >= 140, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    QVERIFY(net.GetStateConnected());
}

// Without a burst gap a reply sent in two pieces takes two reads; the caller joins them.
void tst_krNet::burstsSeparatedByMoreThanTheGap()
{
    LoopbackServer server([](QTcpSocket& peer, LoopbackServer& s) {
        LoopbackServer::send(peer, QByteArrayLiteral("first "));
        QThread::msleep(150);
        LoopbackServer::send(peer, QByteArrayLiteral("second"));
        waitForPeerClose(s, peer);
    });
    krNet net;
    QVERIFY(net.Connect(loopback, server.port()));
    char buffer[64];
    QCOMPARE(net.ReadData(buffer, int(sizeof buffer)), qint64(6));
    QCOMPARE(QByteArray(buffer, 6), QByteArrayLiteral("first "));
    QCOMPARE(net.ReadData(buffer, int(sizeof buffer)), qint64(6));
    QCOMPARE(QByteArray(buffer, 6), QByteArrayLiteral("second"));
}

void tst_krNet::burstsWithinTheGapJoin()
{
    LoopbackServer server([](QTcpSocket& peer, LoopbackServer& s) {
        LoopbackServer::send(peer, QByteArrayLiteral("first "));
        QThread::msleep(20);
        LoopbackServer::send(peer, QByteArrayLiteral("second"));
        waitForPeerClose(s, peer);
    });
    krNet net;
    net.setBurstGapMs(500);
    QVERIFY(net.Connect(loopback, server.port()));
    char buffer[64];
    QCOMPARE(net.ReadData(buffer, int(sizeof buffer)), qint64(12));
    QCOMPARE(QByteArray(buffer, 12), QByteArrayLiteral("first second"));
}

void tst_krNet::readNeverExceedsMaximum()
{
    QByteArray block(3000, '\0');
    for (int i = 0; i < block.size(); ++i)
        block[i] = char(i % 251);
    LoopbackServer server([&block](QTcpSocket& peer, LoopbackServer& s) {
        LoopbackServer::send(peer, block);
        waitForPeerClose(s, peer);
    });
    krNet net;
    QVERIFY(net.Connect(loopback, server.port()));
    QThread::msleep(50);
    QByteArray buffer(2000, '\0');
    QCOMPARE(net.ReadData(buffer.data(), 2000), qint64(2000));
    QCOMPARE(buffer, block.left(2000));
    // The rest is already in the socket: the next call hands it over without the first-byte wait.
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(net.ReadData(buffer.data(), 2000), qint64(1000));
    QVERIFY2(timer.elapsed() < 500, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(buffer.left(1000), block.mid(2000));
}

void tst_krNet::staleBytesDiscardedBeforeSend_data()
{
    QTest::addColumn<QByteArray>("stale");

    QTest::newRow("late reply") << QByteArrayLiteral("late reply");
    // More than one read of the socket takes: every piece that has arrived goes.
    QTest::newRow("long late reply") << QByteArray(200000, 'L');
}

// Bytes that arrived before a request are an answer to an earlier one and must not pass for the
// answer to this one.
void tst_krNet::staleBytesDiscardedBeforeSend()
{
    QFETCH(QByteArray, stale);
    std::atomic<bool> staleSent{false};
    LoopbackServer server([&](QTcpSocket& peer, LoopbackServer& s) {
        LoopbackServer::send(peer, stale);
        staleSent = true;
        if (LoopbackServer::receive(peer, 3, 5000) == "REQ")
            LoopbackServer::send(peer, QByteArrayLiteral("fresh"));
        waitForPeerClose(s, peer);
    });
    krNet net;
    QVERIFY(net.Connect(loopback, server.port()));
    // On loopback the bytes have reached this end once the peer has written them.
    QTRY_VERIFY_WITH_TIMEOUT(staleSent, 5000);
    QCOMPARE(net.SendData("REQ", 3), qint64(3));
    char buffer[64];
    const qint64 n = net.ReadData(buffer, int(sizeof buffer));
    QCOMPARE(QByteArray(buffer, int(qMax<qint64>(n, 0))), QByteArrayLiteral("fresh"));
}

// A peer that answers and then closes: the answer is still delivered, later calls see the
// closed connection.
void tst_krNet::peerClosesAfterReply()
{
    LoopbackServer server([](QTcpSocket& peer, LoopbackServer&) {
        LoopbackServer::receive(peer, 4, 2000);
        LoopbackServer::send(peer, QByteArrayLiteral("bye"));
        peer.disconnectFromHost();
    });
    krNet net;
    net.setReadWaitMs(300);
    QVERIFY(net.Connect(loopback, server.port()));
    QCOMPARE(net.SendData("ping", 4), qint64(4));
    char buffer[16];
    QCOMPARE(net.ReadData(buffer, int(sizeof buffer)), qint64(3));
    QCOMPARE(QByteArray(buffer, 3), QByteArrayLiteral("bye"));
    QElapsedTimer timer;
    timer.start();
    const qint64 after = net.ReadData(buffer, int(sizeof buffer));
    QVERIFY2(after <= 0, qPrintable(QString::number(after)));
    QVERIFY(!net.GetStateConnected());
    QVERIFY(timer.elapsed() < 1000);
    QCOMPARE(net.SendData("ping", 4), qint64(0));
    QCOMPARE(net.ReadData(buffer, int(sizeof buffer)), qint64(0));
}

KORVANE_TEST(tst_krNet)
#include "tst_krnet.moc"
