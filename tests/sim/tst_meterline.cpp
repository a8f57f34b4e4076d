// Puts a scripted peer in place of the DLMS session and moves bytes through the simulator's lines:
// loopback TCP, a pseudo-terminal (with its link), the modem front-end, pacing and line faults.
#include "sim/hdlcscanner.h"
#include "sim/meterdescription.h"
#include "sim/meterserver.h"

#include <QTcpSocket>
#include <QTemporaryDir>
#include "testregistry.h"

#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

namespace {

// Answers every frame with itself, a GET request with a GET answer of its bytes, or with a long GET
// data block when asked for block 2.
class EchoSession : public LineSession
{
public:
    void reset() override {}
    QVector<QByteArray> receive(const QByteArray& frame) override
    {
        const HdlcScanner::Frame parsed = HdlcScanner::parse(frame);
        if (parsed.information.endsWith("block"))
            return {HdlcScanner::build(parsed.source, parsed.destination, 0x30,
                                       QByteArray::fromHex("E6E700C402C10000000002") + QByteArray(40, 'x'))};
        if (parsed.information.startsWith(QByteArray::fromHex("E6E600C0")))
            return {HdlcScanner::build(parsed.source, parsed.destination, 0x30,
                                       QByteArray::fromHex("E6E700C4") + parsed.information.mid(4))};
        return {frame};
    }
};

const QByteArray snrm = QByteArray::fromHex("7EA008022121930 5D17E");

QByteArray iframe(const QByteArray& info)
{
    return HdlcScanner::build(QByteArray::fromHex("0221"), QByteArray::fromHex("21"), 0x10, info);
}

class Pty
{
public:
    explicit Pty(const QString& path)
    {
        fd = ::open(path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        if (fd >= 0) {
            termios raw;
            ::tcgetattr(fd, &raw);
            ::cfmakeraw(&raw);
            ::tcsetattr(fd, TCSANOW, &raw);
        }
    }
    ~Pty() { if (fd >= 0) ::close(fd); }
    bool isOpen() const { return fd >= 0; }
    void write(const QByteArray& bytes) { QCOMPARE(::write(fd, bytes.constData(), size_t(bytes.size())), ssize_t(bytes.size())); }
    // Everything that arrives until `expected` bytes are there or the line stays quiet for waitMs.
    QByteArray read(int expected, int waitMs = 2000)
    {
        QByteArray got;
        pollfd p{fd, POLLIN, 0};
        while (got.size() < expected && ::poll(&p, 1, waitMs) > 0) {
            char chunk[512];
            const ssize_t n = ::read(fd, chunk, sizeof chunk);
            if (n <= 0)
                break;
            got += QByteArray(chunk, int(n));
        }
        return got;
    }
private:
    int fd = -1;
};

QByteArray readSocket(QTcpSocket& socket, int expected, int waitMs = 2000)
{
    QByteArray got;
    while (got.size() < expected && socket.waitForReadyRead(waitMs))
        got += socket.readAll();
    return got;
}

}

class TestMeterLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void tcpFramesReassembled();
    void falseStartHidesNoFrame();
    void falseStartsBeforeReplies();
    void ptyWithLink();
    void modem_data();
    void modem();
    void modemSession();
    void pacedReplyArrivesWhole();
    void delayedReply();
    void lineDropsAtBlock();
    void framesLostLateAndStalled();
    void answerLateByRequests();

private:
    MeterDescription meter;
    std::unique_ptr<MeterServer> server;
};

void TestMeterLine::initTestCase()
{
    QString error;
    meter = MeterDescription::load(MeterDescription::meterDirectory() + "/single-fw410.json", error);
    QVERIFY2(meter.isValid(), qPrintable(error));
}

void TestMeterLine::init()
{
    server.reset(new MeterServer(meter));
    server->setSessionFactory([](MeterModel*) { return std::unique_ptr<LineSession>(new EchoSession); });
}

void TestMeterLine::cleanup()
{
    server.reset();
}

void TestMeterLine::tcpFramesReassembled()
{
    const quint16 port = server->listenTcp();
    QVERIFY(port != 0);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(2000));
    // Noise before the flag, and a frame in two writes.
    socket.write("\x01\x02" + snrm.left(4));
    QVERIFY(socket.waitForBytesWritten(1000));
    QTest::qWait(50);
    socket.write(snrm.mid(4) + snrm);
    QCOMPARE(readSocket(socket, 2 * snrm.size()).toHex(' '), (snrm + snrm).toHex(' '));
    const QVector<MeterServer::Exchange> exchanges = server->exchanges();
    QCOMPARE(exchanges.size(), 4);
    QVERIFY(exchanges[0].fromClient && !exchanges[1].fromClient);
}

// A false start on the line (a flag and a format byte, claiming more bytes than the frame behind
// it) is given up at its header, as a meter's receiver does: the frame behind it is answered.
void TestMeterLine::falseStartHidesNoFrame()
{
    const quint16 port = server->listenTcp();
    QVERIFY(port != 0);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(2000));
    socket.write(QByteArray::fromHex("7EA7FF032110") + snrm + QByteArray::fromHex("7EA060032110") + snrm);
    QCOMPARE(readSocket(socket, 2 * snrm.size()).toHex(' '), (snrm + snrm).toHex(' '));
}

// The line fault: each frame toward the client comes behind a false start, a flag and a format byte
// A0-AF, whose claimed length alternates between one within the link's frames and one beyond.
void TestMeterLine::falseStartsBeforeReplies()
{
    LineFaultPlan plan;
    plan.falseStarts = true;
    server->setLineFaults(plan);
    const quint16 port = server->listenTcp();
    QVERIFY(port != 0);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(2000));
    socket.write(snrm);
    const QByteArray first = readSocket(socket, 6 + snrm.size());
    socket.write(snrm);
    const QByteArray second = readSocket(socket, 6 + snrm.size());
    for (const QByteArray& got : {first, second}) {
        QCOMPARE(got.size(), 6 + snrm.size());
        QCOMPARE(quint8(got[0]), quint8(0x7E));
        QCOMPARE(quint8(got[1]) & 0xF0, 0xA0);
        QCOMPARE(got.mid(6).toHex(' '), snrm.toHex(' '));
    }
    const auto claimed = [](const QByteArray& bytes) { return ((quint8(bytes[1]) & 0x07) << 8) | quint8(bytes[2]); };
    QCOMPARE(claimed(first), 96);
    QVERIFY(claimed(second) > 146);
    // Only the frames themselves are the meter's exchanges.
    QCOMPARE(server->exchanges().size(), 4);
}

void TestMeterLine::ptyWithLink()
{
    QTemporaryDir dir;
    const QString link = dir.filePath("meter");
    const QString path = server->openPty(link);
    QVERIFY2(!path.isEmpty(), qPrintable(server->errorString()));
    QCOMPARE(QFileInfo(link).symLinkTarget(), path);
    {
        Pty pty(link);
        QVERIFY(pty.isOpen());
        pty.write(snrm);
        QCOMPARE(pty.read(snrm.size()).toHex(' '), snrm.toHex(' '));
    }
    // A client that closed the line can open it again.
    Pty again(path);
    again.write(snrm);
    QCOMPARE(again.read(snrm.size()).toHex(' '), snrm.toHex(' '));
    server->close();
    QVERIFY(!QFileInfo::exists(link));
}

void TestMeterLine::modem_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("reply");
    QTest::newRow("connect") << int(ModemFrontEnd::Connect) << QByteArray("CONNECT");
    QTest::newRow("no carrier") << int(ModemFrontEnd::NoCarrier) << QByteArray("NO CARRIER");
    QTest::newRow("busy") << int(ModemFrontEnd::Busy) << QByteArray("BUSY");
}

void TestMeterLine::modem()
{
    QFETCH(int, answer);
    QFETCH(QByteArray, reply);
    LineSettings settings;
    settings.modem = true;
    settings.dialAnswer = ModemFrontEnd::DialAnswer(answer);
    server->setLineSettings(settings);
    Pty pty(server->openPty());
    QVERIFY(pty.isOpen());
    pty.write("AT\r\n");
    QVERIFY(pty.read(100, 300).contains("OK"));
    pty.write("ATD0123\r\n");
    QVERIFY(pty.read(100, 300).contains(reply));
    // Frames reach the meter only over an established call.
    pty.write(snrm);
    const QByteArray echoed = pty.read(snrm.size(), 300);
    QCOMPARE(echoed == snrm, answer == int(ModemFrontEnd::Connect));
}

void TestMeterLine::modemSession()
{
    LineSettings settings;
    settings.modem = true;
    server->setLineSettings(settings);
    Pty pty(server->openPty());
    pty.write("ATD5\r\n");
    QVERIFY(pty.read(100, 300).contains("CONNECT"));
    pty.write(snrm);
    QCOMPARE(pty.read(snrm.size()), snrm);
    pty.write("+++");
    QVERIFY(pty.read(100, 300).contains("OK"));
    pty.write(snrm);
    QVERIFY(!pty.read(snrm.size(), 300).contains(snrm));
    QCOMPARE(server->callsHungUp(), 0);
    pty.write("ATH0\r\n");
    QVERIFY(pty.read(100, 300).contains("OK"));
    QCOMPARE(server->callsHungUp(), 1);
    pty.write("ATD5\r\n");
    QVERIFY(pty.read(100, 300).contains("CONNECT"));
    pty.write(snrm);
    QCOMPARE(pty.read(snrm.size()), snrm);
}

void TestMeterLine::pacedReplyArrivesWhole()
{
    LineSettings settings;
    settings.baudRate = 9600;
    server->setLineSettings(settings);
    const quint16 port = server->listenTcp();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(2000));
    const QByteArray frame = iframe(QByteArray(120, 'p'));
    socket.write(frame);
    QCOMPARE(readSocket(socket, frame.size()).toHex(), frame.toHex());
}

void TestMeterLine::delayedReply()
{
    LineFaultPlan plan;
    plan.delayMs = 400;
    plan.delayFromFrame = 2;
    server->setLineFaults(plan);
    const quint16 port = server->listenTcp();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(2000));
    socket.write(snrm);
    QCOMPARE(readSocket(socket, snrm.size()), snrm);
    socket.write(snrm);
    // A timer never fires early, so the reply cannot be there yet.
    QVERIFY(!socket.waitForReadyRead(150));
    QCOMPARE(readSocket(socket, snrm.size()), snrm);
}

void TestMeterLine::lineDropsAtBlock()
{
    LineFaultPlan plan;
    plan.dropAtBlock = 2;
    server->setLineFaults(plan);
    const quint16 port = server->listenTcp();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(2000));
    socket.write(iframe("one"));
    QCOMPARE(readSocket(socket, 1).isEmpty(), false);
    socket.write(iframe("next block"));
    QVERIFY(socket.state() == QAbstractSocket::UnconnectedState
            || socket.waitForDisconnected(2000));
}

// A client frame lost as often as it is sent; a reply frame lost and then let through after the
// client's next frame, ahead of the answer to it; the replies to a frame and all after it held
// back, as a stalled line does, until released.
void TestMeterLine::framesLostLateAndStalled()
{
    const quint16 port = server->listenTcp();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(2000));
    const QByteArray first = iframe("first");
    const QByteArray second = iframe("second");

    LineFaultPlan lostRequest;
    lostRequest.requestFrame = 2;
    lostRequest.requestFrameTimes = 2;
    server->setLineFaults(lostRequest);
    socket.write(first);
    QCOMPARE(readSocket(socket, first.size()), first);
    socket.write(second);
    QVERIFY(!socket.waitForReadyRead(150));
    socket.write(second);
    QVERIFY(!socket.waitForReadyRead(150));
    socket.write(second);
    QCOMPARE(readSocket(socket, second.size()), second);

    LineFaultPlan lateReply;
    lateReply.replyFrame = 1;
    lateReply.replyFrameTimes = 1;
    lateReply.replyFrameLateAfter = true;
    server->setLineFaults(lateReply);
    socket.write(first);
    socket.write(first);
    QVERIFY(!socket.waitForReadyRead(150));
    socket.write(second);
    QCOMPARE(readSocket(socket, first.size() + second.size()), first + second);

    LineFaultPlan stall;
    stall.holdFromFrame = 2;
    server->setLineFaults(stall);
    socket.write(first);
    QCOMPARE(readSocket(socket, first.size()), first);
    socket.write(second);
    socket.write(first);
    QVERIFY(!socket.waitForReadyRead(150));
    server->releaseHeldReplies();
    QCOMPARE(readSocket(socket, second.size() + first.size()), second + first);
    socket.write(second);
    QCOMPARE(readSocket(socket, second.size()), second);
}

// A line that reorders: the first GET answer is held until the client's third new request after it
// and comes just before the answer to that one; the client's retry of the held request, the same
// bytes, gets the meter's repeat of it meanwhile, and counts as no new request.
void TestMeterLine::answerLateByRequests()
{
    const quint16 port = server->listenTcp();
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    QVERIFY(socket.waitForConnected(2000));
    const auto request = [](int n) { return iframe(QByteArray::fromHex("E6E600C001") + char(0xC0 | n)); };
    const auto answer = [](int n) {
        return HdlcScanner::build(QByteArray::fromHex("21"), QByteArray::fromHex("0221"), 0x30,
                                  QByteArray::fromHex("E6E700C401") + char(0xC0 | n));
    };
    LineFaultPlan plan;
    plan.answerService = 0xC4;
    plan.answerLateByRequests = 3;
    server->setLineFaults(plan);
    socket.write(request(1));
    QVERIFY(!socket.waitForReadyRead(150));
    socket.write(request(1));
    QCOMPARE(readSocket(socket, answer(1).size()).toHex(' '), answer(1).toHex(' '));
    for (int n = 2; n <= 3; ++n) {
        socket.write(request(n));
        QCOMPARE(readSocket(socket, answer(n).size()).toHex(' '), answer(n).toHex(' '));
    }
    socket.write(request(4));
    QCOMPARE(readSocket(socket, answer(1).size() + answer(4).size()).toHex(' '), (answer(1) + answer(4)).toHex(' '));
    socket.write(request(5));
    QCOMPARE(readSocket(socket, answer(5).size()).toHex(' '), answer(5).toHex(' '));
}

KORVANE_TEST(TestMeterLine)
#include "tst_meterline.moc"
