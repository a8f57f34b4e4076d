// Puts a scripted peer in place of the DLMS session and moves bytes through the simulator's lines:
// loopback TCP, a pseudo-terminal (with its link), the modem front-end, pacing and line faults.
#include "dlms/hdlc/hdlcframe.h"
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
        while (got.size() < expected) {
            const QByteArray bytes = chunk(waitMs);
            if (bytes.isEmpty())
                break;
            got += bytes;
        }
        return got;
    }
    // What has come, or what comes within waitMs; empty when nothing does.
    QByteArray chunk(int waitMs)
    {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, waitMs) <= 0)
            return QByteArray();
        char bytes[512];
        const ssize_t n = ::read(fd, bytes, sizeof bytes);
        return n > 0 ? QByteArray(bytes, int(n)) : QByteArray();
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

QByteArray socketChunk(QTcpSocket& socket, int waitMs)
{
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(waitMs))
        return QByteArray();
    return socket.readAll();
}

// The bytes toward the client, each with the time on the test's clock when it was read.
struct Arrivals
{
    using Next = std::function<QByteArray(int waitMs)>;

    // Reads until the line stays quiet for quietMs, or until the clock reaches untilMs when given.
    void collect(const Next& next, const QElapsedTimer& clock, int quietMs, qint64 untilMs = -1)
    {
        for (;;) {
            const qint64 left = untilMs < 0 ? quietMs : qMin<qint64>(quietMs, untilMs - clock.elapsed());
            if (left <= 0)
                return;
            const QByteArray chunk = next(int(left));
            if (chunk.isEmpty() && untilMs < 0)
                return;
            add(chunk, clock);
        }
    }
    // Reads until count bytes are there, or nothing comes for waitMs.
    void take(const Next& next, const QElapsedTimer& clock, int count, int waitMs = 2000)
    {
        while (bytes.size() < count) {
            const QByteArray chunk = next(waitMs);
            if (chunk.isEmpty())
                return;
            add(chunk, clock);
        }
    }
    void add(const QByteArray& chunk, const QElapsedTimer& clock)
    {
        bytes += chunk;
        at.insert(at.end(), chunk.size(), clock.elapsed());
    }
    // The byte that came after the longest quiet.
    int afterLongestGap() const
    {
        int after = 0;
        for (int i = 1; i < at.size(); ++i) {
            if (at[i] - at[i - 1] > at[after] - at[qMax(0, after - 1)])
                after = i;
        }
        return after;
    }

    QByteArray bytes;
    QVector<qint64> at;
};

// The earliest a paced line may hand over the byte at index i, counted from the start of its run.
qint64 byteTime(int i, int baud)
{
    return qint64(i) * 10000 / baud;
}

QVector<QByteArray> meterFrames(const MeterServer& server)
{
    QVector<QByteArray> frames;
    for (const MeterServer::Exchange& exchange : server.exchanges()) {
        if (!exchange.fromClient)
            frames << exchange.frame;
    }
    return frames;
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
    void delayedReply_data();
    void delayedReply();
    void lineDropsAtBlock();
    void framesLostLateAndStalled();
    void cutFrameThenStrayBytes_data();
    void cutFrameThenStrayBytes();
    void frameBegunAgain_data();
    void frameBegunAgain();
    void cutCopyBeforeFrame_data();
    void cutCopyBeforeFrame();
    void falseStartsBetweenFrames();
    void pauseInPacedFrame();
    void frameInReads();
    void answerLateByRequests_data();
    void answerLateByRequests();

private:
    // A TCP line to the meter paced at baud (0: none) with the meter's side up, an SNRM answered:
    // stray bytes and false starts go only on the lines open when their plan is set.
    bool openLine(QTcpSocket& socket, int baud);

    MeterDescription meter;
    std::unique_ptr<MeterServer> server;
};

bool TestMeterLine::openLine(QTcpSocket& socket, int baud)
{
    LineSettings settings;
    settings.baudRate = baud;
    server->setLineSettings(settings);
    socket.connectToHost(QHostAddress::LocalHost, server->listenTcp());
    if (!socket.waitForConnected(2000))
        return false;
    socket.write(snrm);
    return readSocket(socket, snrm.size()) == snrm;
}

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

void TestMeterLine::delayedReply_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<QByteArray>("frame");
    QTest::newRow("tcp") << false << 0 << 400 << snrm;
    // An answer that begins a set time after the request on a slow serial line.
    QTest::newRow("pty at 1200 Bd") << true << 1200 << 300 << iframe(QByteArray(20, 'd'));
    // Past 2 s too: a meter's answer time is its own, not rounded to suit the host's wake-ups.
    QTest::newRow("pty at 300 Bd, 2.9 s") << true << 300 << 2900 << iframe(QByteArray(4, 'd'));
}

void TestMeterLine::delayedReply()
{
    QFETCH(bool, pty);
    QFETCH(int, baud);
    QFETCH(int, delayMs);
    QFETCH(QByteArray, frame);
    LineSettings settings;
    settings.baudRate = baud;
    server->setLineSettings(settings);
    LineFaultPlan plan;
    plan.delayMs = delayMs;
    plan.delayFromFrame = 2;
    server->setLineFaults(plan);
    QTcpSocket socket;
    std::unique_ptr<Pty> serial;
    if (pty) {
        serial.reset(new Pty(server->openPty()));
        QVERIFY(serial->isOpen());
    } else {
        socket.connectToHost(QHostAddress::LocalHost, server->listenTcp());
        QVERIFY(socket.waitForConnected(2000));
    }
    const auto write = [&](const QByteArray& bytes) {
        if (pty)
            serial->write(bytes);
        else
            socket.write(bytes);
    };
    const Arrivals::Next next = [&](int waitMs) { return pty ? serial->chunk(waitMs) : socketChunk(socket, waitMs); };
    write(snrm);
    QCOMPARE(pty ? serial->read(snrm.size()) : readSocket(socket, snrm.size()), snrm);
    QElapsedTimer clock;
    clock.start();
    write(frame);
    Arrivals got;
    got.take(next, clock, frame.size(), delayMs + 2000);
    QCOMPARE(got.bytes.toHex(' '), frame.toHex(' '));
    // The first byte comes at the delay, never before, the last one at the line's pace after it.
    QVERIFY2(got.at.first() >= delayMs, qPrintable(QString::number(got.at.first())));
    if (baud > 0)
        QVERIFY2(got.at.last() >= delayMs + byteTime(frame.size() - 1, baud), qPrintable(QString::number(got.at.last())));
    QVERIFY2(got.at.last() < delayMs + (baud > 0 ? byteTime(frame.size(), baud) : 0) + 2000,
             qPrintable(QString::number(got.at.last())));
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

void TestMeterLine::cutFrameThenStrayBytes_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("cutAt");
    QTest::addColumn<int>("kept");
    const int size = iframe(QByteArray(40, 'c')).size();
    QTest::newRow("after its header") << 0 << 12 << 12;
    QTest::newRow("inside its header: the header kept whole") << 0 << 4 << 9;
    QTest::newRow("past its end, paced: no flag closes it") << 4800 << 500 << size - 2;
}

// The meter's frame cut after its first bytes on a line that then carries a stray byte now and
// then: the client receives the cut start and stray bytes that begin no frame, no sooner than their
// times. The frame, lost as often as the plan says, then comes whole.
void TestMeterLine::cutFrameThenStrayBytes()
{
    QFETCH(int, baud);
    QFETCH(int, cutAt);
    QFETCH(int, kept);
    QTcpSocket socket;
    QVERIFY(openLine(socket, baud));

    LineFaultPlan plan;
    plan.replyFrame = 1;
    plan.replyFrameTimes = 1;
    plan.cutReplyFrameAt = cutAt;
    plan.strayEveryMs = 30;
    plan.strayForMs = 300;
    server->clearExchanges();
    QElapsedTimer clock;
    clock.start();
    server->setLineFaults(plan);
    const QByteArray frame = iframe(QByteArray(40, 'c'));
    socket.write(frame);
    Arrivals got;
    got.collect([&](int waitMs) { return socketChunk(socket, waitMs); }, clock, 200);

    // A stray byte may come before the frame on a busy machine, never inside it.
    const int start = got.bytes.indexOf(char(0x7E));
    QVERIFY2(start >= 0, qPrintable(got.bytes.toHex(' ')));
    QCOMPARE(got.bytes.mid(start, kept).toHex(' '), frame.left(kept).toHex(' '));
    QCOMPARE(meterFrames(*server), QVector<QByteArray>{frame.left(kept)});
    QVector<qint64> strayAt = got.at.mid(0, start) + got.at.mid(start + kept);
    const QByteArray strays = got.bytes.left(start) + got.bytes.mid(start + kept);
    QVERIFY2(!strays.contains(char(0x7E)), qPrintable(strays.toHex(' ')));
    QVERIFY2(strays.size() >= 2 && strays.size() <= plan.strayForMs / plan.strayEveryMs, qPrintable(strays.toHex(' ')));
    QVERIFY2(strays.count(strays[0]) < strays.size(), qPrintable(strays.toHex(' ')));
    std::sort(strayAt.begin(), strayAt.end());
    for (int k = 0; k < strayAt.size(); ++k)
        QVERIFY2(strayAt[k] >= (k + 1) * plan.strayEveryMs, qPrintable(QString("%1 at %2").arg(k).arg(strayAt[k])));

    socket.write(frame);
    QCOMPARE(readSocket(socket, frame.size()).toHex(' '), frame.toHex(' '));
}

// False starts at a steady pace on a paced line: each comes whole, between the meter's frames and
// never inside one, and they end with the plan's time.
void TestMeterLine::falseStartsBetweenFrames()
{
    QTcpSocket socket;
    QVERIFY(openLine(socket, 9600));

    LineFaultPlan plan;
    plan.strayEveryMs = 20;
    plan.strayForMs = 400;
    plan.strayFalseStarts = true;
    QElapsedTimer clock;
    clock.start();
    server->setLineFaults(plan);
    const QByteArray frame = iframe(QByteArray(100, 'c'));
    socket.write(frame);
    Arrivals got;
    got.collect([&](int waitMs) { return socketChunk(socket, waitMs); }, clock, 300);

    const int start = got.bytes.indexOf(frame);
    QVERIFY2(start >= 0, qPrintable(got.bytes.toHex(' ')));
    const QByteArray starts = got.bytes.left(start) + got.bytes.mid(start + frame.size());
    QVERIFY2(starts.size() >= 6 * 10 && starts.size() <= 6 * plan.strayForMs / plan.strayEveryMs && starts.size() % 6 == 0,
             qPrintable(starts.toHex(' ')));
    for (int i = 0; i < starts.size(); i += 6) {
        QCOMPARE(quint8(starts[i]), quint8(0x7E));
        QCOMPARE(quint8(starts[i + 1]) & 0xF0, 0xA0);
        QVERIFY2(!starts.mid(i + 1, 5).contains(char(0x7E)), qPrintable(starts.toHex(' ')));
    }
}

void TestMeterLine::frameBegunAgain_data()
{
    QTest::addColumn<int>("baud");
    QTest::newRow("paced at 2000 Bd") << 2000;
    QTest::newRow("without a pace: a run every 20 ms") << 0;
}

// A frame cut short and begun again: its first bytes over and over, each run whole and paced, until
// the time is over. The client's repeat while the runs go on continues them; its repeat after they
// end is lost as the frame's next time, and once its times are used up the frame comes whole. Another
// frame of the meter ends the runs at once.
void TestMeterLine::frameBegunAgain()
{
    QFETCH(int, baud);
    LineSettings settings;
    settings.baudRate = baud;
    server->setLineSettings(settings);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server->listenTcp());
    QVERIFY(socket.waitForConnected(2000));
    const Arrivals::Next next = [&](int waitMs) { return socketChunk(socket, waitMs); };

    LineFaultPlan plan;
    plan.replyFrame = 1;
    plan.replyFrameTimes = 3;
    plan.restartAfterBytes = 12;
    plan.restartForMs = 400;
    QElapsedTimer clock;
    clock.start();
    server->setLineFaults(plan);
    const QByteArray frame = iframe(QByteArray(40, 'r'));
    const QByteArray run = frame.left(plan.restartAfterBytes);
    socket.write(frame);
    Arrivals got;
    got.collect(next, clock, 200, 150);
    socket.write(frame);
    got.collect(next, clock, 200);

    const int runs = got.bytes.size() / run.size();
    QVERIFY2(runs >= 2, qPrintable(got.bytes.toHex(' ')));
    QCOMPARE(got.bytes.toHex(' '), run.repeated(runs).toHex(' '));
    QCOMPARE(meterFrames(*server), QVector<QByteArray>(runs, run));
    const qint64 runMs = baud > 0 ? byteTime(run.size(), baud) : 20;
    QVERIFY2(got.at.last() < plan.restartForMs + runMs + 1500, qPrintable(QString::number(got.at.last())));
    if (baud > 0) {
        for (int i = 0; i < got.at.size(); ++i)
            QVERIFY2(got.at[i] >= byteTime(i, baud), qPrintable(QString("%1 at %2").arg(i).arg(got.at[i])));
        // The run under way when the time ends is the last; it began before.
        QVERIFY2(got.at.last() >= plan.restartForMs, qPrintable(QString::number(got.at.last())));
    }

    socket.write(frame);
    QVERIFY(!socket.waitForReadyRead(150));
    socket.write(frame);
    QCOMPARE(readSocket(socket, frame.size()).toHex(' '), frame.toHex(' '));

    plan.replyFrameTimes = 1;
    plan.restartForMs = 5000;
    clock.start();
    server->setLineFaults(plan);
    socket.write(frame);
    Arrivals ended;
    ended.collect(next, clock, 200, 150);
    const QByteArray other = iframe("other");
    socket.write(other);
    ended.collect(next, clock, 200);
    const int before = (ended.bytes.size() - other.size()) / run.size();
    QVERIFY(before >= 1);
    QCOMPARE(ended.bytes.toHex(' '), (run.repeated(before) + other).toHex(' '));
    QVERIFY2(clock.elapsed() < plan.restartForMs, qPrintable(QString::number(clock.elapsed())));
}

void TestMeterLine::cutCopyBeforeFrame_data()
{
    QTest::addColumn<QByteArray>("frame");
    QTest::addColumn<int>("copyOf");
    QTest::addColumn<int>("copied");
    QTest::addColumn<bool>("begins"); // the copy's header checks: a frame has begun
    const QByteArray info = iframe(QByteArray(30, 'i'));
    QTest::newRow("after the header") << info << 12 << 12 << true;
    QTest::newRow("inside the header: kept whole") << info << 5 << 9 << true;
    QTest::newRow("frame without information: never a frame itself") << snrm << 12 << snrm.size() - 2 << false;
}

// Every reply frame comes behind a cut start of a longer frame, both in one write: one read over TCP
// holds the cut start, which claims more than the whole frame after it brings, and the whole frame;
// the observer sees both.
void TestMeterLine::cutCopyBeforeFrame()
{
    QFETCH(QByteArray, frame);
    QFETCH(int, copyOf);
    QFETCH(int, copied);
    QFETCH(bool, begins);
    LineFaultPlan plan;
    plan.cutCopyBefore = copyOf;
    server->setLineFaults(plan);
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, server->listenTcp());
    QVERIFY(socket.waitForConnected(2000));
    QByteArray copy;
    for (int i = 0; i < 2; ++i) {
        socket.write(frame);
        QVERIFY(socket.waitForReadyRead(2000));
        const QByteArray got = socket.readAll();
        QCOMPARE(got.size(), copied + frame.size());
        QCOMPARE(got.mid(copied).toHex(' '), frame.toHex(' '));
        copy = got.left(copied);
    }
    // The frame's own start but for its length and the header's check.
    QCOMPARE(copy.mid(3, 4).toHex(' '), frame.mid(3, 4).toHex(' '));
    dlms::hdlc::FrameHeader header;
    const int checked = dlms::hdlc::CheckHeader(reinterpret_cast<const unsigned char*>(copy.constData()),
                                                static_cast<unsigned long>(copy.size()), dlms::hdlc::kMaxFrameLength, header);
    QCOMPARE(checked == 0, begins);
    if (begins)
        QCOMPARE(int(header.length), frame.size() - 2 + frame.size());
    QCOMPARE(meterFrames(*server), (QVector<QByteArray>{copy, frame, copy, frame}));
}

// An adapter passing bytes on in bursts: on the paced serial line the first frame long enough stops
// that many bytes in for the pause, then goes on at its pace; the next frame of the plan goes whole.
void TestMeterLine::pauseInPacedFrame()
{
    const int baud = 4800;
    LineSettings settings;
    settings.baudRate = baud;
    server->setLineSettings(settings);
    LineFaultPlan plan;
    plan.pauseAfterBytes = 30;
    plan.pauseMs = 400;
    server->setLineFaults(plan);
    Pty pty(server->openPty());
    QVERIFY(pty.isOpen());
    const Arrivals::Next next = [&](int waitMs) { return pty.chunk(waitMs); };
    // Too short to pause: the plan's pause waits for a frame longer than its bytes.
    pty.write(snrm);
    QCOMPARE(pty.read(snrm.size()), snrm);

    const QByteArray frame = iframe(QByteArray(50, 'p'));
    QElapsedTimer clock;
    clock.start();
    pty.write(frame);
    Arrivals got;
    got.take(next, clock, frame.size());
    QCOMPARE(got.bytes.toHex(' '), frame.toHex(' '));
    const QString times = QString("byte %1 at %2, last at %3").arg(plan.pauseAfterBytes)
        .arg(got.at.value(plan.pauseAfterBytes)).arg(got.at.last());
    QCOMPARE(got.afterLongestGap(), plan.pauseAfterBytes);
    QVERIFY2(got.at[plan.pauseAfterBytes] >= byteTime(plan.pauseAfterBytes - 1, baud) + plan.pauseMs, qPrintable(times));
    QVERIFY2(got.at.last() >= byteTime(frame.size() - 2, baud) + plan.pauseMs, qPrintable(times));
    QVERIFY2(got.at.last() < byteTime(frame.size(), baud) + plan.pauseMs + 2000, qPrintable(times));

    clock.start();
    pty.write(frame);
    Arrivals again;
    again.take(next, clock, frame.size());
    QCOMPARE(again.bytes.toHex(' '), frame.toHex(' '));
    QVERIFY2(again.at.last() - again.at.first() < plan.pauseMs, qPrintable(QString::number(again.at.last() - again.at.first())));
}

// A gateway passes each frame on in three reads 300 ms apart over TCP; a frame behind it waits for
// its last piece.
void TestMeterLine::frameInReads()
{
    QTcpSocket socket;
    QVERIFY(openLine(socket, 0));
    LineFaultPlan plan;
    plan.readsPerFrame = 3;
    plan.readGapMs = 300;
    server->setLineFaults(plan);
    const Arrivals::Next next = [&](int waitMs) { return socketChunk(socket, waitMs); };
    const QByteArray first = iframe(QByteArray(60, 'a'));
    const QByteArray second = iframe(QByteArray(30, 'b'));
    QElapsedTimer clock;
    clock.start();
    socket.write(first + second);
    socket.flush();
    Arrivals got;
    got.take(next, clock, first.size() + second.size());
    QCOMPARE(got.bytes.toHex(' '), (first + second).toHex(' '));
    const int piece = (first.size() + 2) / 3;
    const auto gap = [&got](int from, int to) { return got.at[to] - got.at[from]; };
    const QString times = QString("pieces at %1, %2, %3; next frame at %4")
        .arg(got.at[0]).arg(got.at[piece]).arg(got.at[2 * piece]).arg(got.at[first.size()]);
    // Each piece whole in its read, the next a gap later.
    QVERIFY2(gap(0, piece - 1) < 100 && gap(piece, 2 * piece - 1) < 100, qPrintable(times));
    QVERIFY2(gap(0, piece) >= 250 && gap(piece, 2 * piece) >= 250, qPrintable(times));
    QVERIFY2(gap(0, 2 * piece) < 1000, qPrintable(times));
    QVERIFY2(gap(2 * piece, first.size()) >= 250, qPrintable(times));
}

void TestMeterLine::answerLateByRequests_data()
{
    QTest::addColumn<bool>("copied");
    QTest::newRow("the answer held") << false;
    QTest::newRow("a copy held") << true;
}

// A line that reorders: the first GET answer is held until the client's third new request after it
// and comes just before the answer to that one; the client's retry of the held request, the same
// bytes, gets the meter's repeat of it meanwhile, and counts as no new request. A copy held leaves
// the answer on its way at its time.
void TestMeterLine::answerLateByRequests()
{
    QFETCH(bool, copied);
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
    plan.answerCopied = copied;
    server->setLineFaults(plan);
    socket.write(request(1));
    if (!copied) {
        QVERIFY(!socket.waitForReadyRead(150));
        socket.write(request(1));
    }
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
