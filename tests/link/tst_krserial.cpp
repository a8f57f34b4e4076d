// Drives krSerial against one end of a socat pseudo-terminal pair while the test plays the
// other end; line parameters are checked on the closed port, where Qt only stores them.

#include "testregistry.h"
#include "link/krserial.h"
#include "ptypair.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

class tst_krSerial : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void lineParameters_data();
    void lineParameters();
    void openAndCloseTwice();
    void openMissingPortFails();
    void modemLinesOnPseudoTerminalAreHarmless();
    void sendReachesFarEnd();
    void sendNothing();
    void closeLetsLastBytesLeave_data();
    void closeLetsLastBytesLeave();
    void readTimesOut();
    void burstSplitOverReads();
    void readIntoByteArray();
    void readIntoByteArrayOnClosedPort();
    void clearCommErrorCountsWaitingBytes();
    void vanishedPortFailsReadsAndWrites();
    void readFindingNothingKeepsPort_data();
    void readFindingNothingKeepsPort();
    void resourceErrorClosesPort();

private:
    SerialParams paramsFor(const QString& port) const;
    QByteArray readAll(krSerial& port, int count, int waitMs);

    PtyPair* pty = nullptr;
};

SerialParams tst_krSerial::paramsFor(const QString& port) const
{
    SerialParams params;
    params.PortName = port;
    params.BaudRate = 9600;
    params.Parity = 0;
    params.StopBits = 0;
    return params;
}

// Gathers count bytes from as many reads as it takes, as the DLMS link above does.
QByteArray tst_krSerial::readAll(krSerial& port, int count, int waitMs)
{
    QByteArray got;
    QElapsedTimer timer;
    timer.start();
    char buffer[2000];
    while (got.size() < count && !timer.hasExpired(waitMs)) {
        const qint64 n = port.ReadData(buffer, int(sizeof buffer));
        if (n < 0)
            break;
        got.append(buffer, int(n));
    }
    return got;
}

void tst_krSerial::init()
{
    pty = new PtyPair;
    QVERIFY2(pty->start(), qPrintable(pty->errorText()));
    QVERIFY(pty->openPeer());
}

void tst_krSerial::cleanup()
{
    delete pty;
    pty = nullptr;
}

void tst_krSerial::lineParameters_data()
{
    QTest::addColumn<quint32>("baud");
    QTest::addColumn<quint8>("dataBits");
    QTest::addColumn<quint32>("parity");
    QTest::addColumn<quint8>("stopBits");
    QTest::addColumn<qint32>("expectedBaud");
    QTest::addColumn<int>("expectedDataBits");
    QTest::addColumn<int>("expectedParity");
    QTest::addColumn<int>("expectedStopBits");

    QTest::newRow("defaults") << quint32(9600) << quint8(8) << quint32(2) << quint8(0)
                              << 9600 << int(QSerialPort::Data8) << int(QSerialPort::EvenParity)
                              << int(QSerialPort::OneStop);
    QTest::newRow("unknown rate 37600 gives 9600")
        << quint32(37600) << quint8(8) << quint32(0) << quint8(0) << 9600 << int(QSerialPort::Data8)
        << int(QSerialPort::NoParity) << int(QSerialPort::OneStop);
    QTest::newRow("115200, 7 data bits, odd")
        << quint32(115200) << quint8(7) << quint32(1) << quint8(0) << 115200
        << int(QSerialPort::Data7) << int(QSerialPort::OddParity) << int(QSerialPort::OneStop);
    QTest::newRow("300, 5 data bits, mark") << quint32(300) << quint8(5) << quint32(3) << quint8(0)
                                            << 300 << int(QSerialPort::Data5)
                                            << int(QSerialPort::MarkParity) << int(QSerialPort::OneStop);
    QTest::newRow("6 data bits, space") << quint32(2400) << quint8(6) << quint32(4) << quint8(0)
                                        << 2400 << int(QSerialPort::Data6)
                                        << int(QSerialPort::SpaceParity) << int(QSerialPort::OneStop);
    QTest::newRow("9 data bits give 8") << quint32(9600) << quint8(9) << quint32(0) << quint8(0)
                                        << 9600 << int(QSerialPort::Data8)
                                        << int(QSerialPort::NoParity) << int(QSerialPort::OneStop);
    QTest::newRow("parity 7 gives even") << quint32(9600) << quint8(8) << quint32(7) << quint8(0)
                                         << 9600 << int(QSerialPort::Data8)
                                         << int(QSerialPort::EvenParity) << int(QSerialPort::OneStop);
    QTest::newRow("parity -1 gives even")
        << quint32(9600) << quint8(8) << quint32(0xFFFFFFFFu) << quint8(0) << 9600
        << int(QSerialPort::Data8) << int(QSerialPort::EvenParity) << int(QSerialPort::OneStop);
    QTest::newRow("stop bits 1 give one and a half")
        << quint32(9600) << quint8(8) << quint32(0) << quint8(1) << 9600 << int(QSerialPort::Data8)
        << int(QSerialPort::NoParity) << int(QSerialPort::OneAndHalfStop);
    QTest::newRow("stop bits 2 give two") << quint32(9600) << quint8(8) << quint32(0) << quint8(2)
                                          << 9600 << int(QSerialPort::Data8)
                                          << int(QSerialPort::NoParity) << int(QSerialPort::TwoStop);
    QTest::newRow("stop bits 3 give one") << quint32(9600) << quint8(8) << quint32(0) << quint8(3)
                                          << 9600 << int(QSerialPort::Data8)
                                          << int(QSerialPort::NoParity) << int(QSerialPort::OneStop);
}

void tst_krSerial::lineParameters()
{
    QFETCH(quint32, baud);
    QFETCH(quint8, dataBits);
    QFETCH(quint32, parity);
    QFETCH(quint8, stopBits);
    QFETCH(qint32, expectedBaud);
    QFETCH(int, expectedDataBits);
    QFETCH(int, expectedParity);
    QFETCH(int, expectedStopBits);

    SerialParams params = paramsFor(pty->portA());
    params.BaudRate = baud;
    params.DataBits = dataBits;
    params.Parity = parity;
    params.StopBits = stopBits;

    krSerial port;
    port.setFlowControl(QSerialPort::HardwareControl);
    QVERIFY(port.setParamSerialPort(params));
    QCOMPARE(port.baudRate(QSerialPort::Input), expectedBaud);
    QCOMPARE(port.baudRate(QSerialPort::Output), expectedBaud);
    QCOMPARE(int(port.dataBits()), expectedDataBits);
    QCOMPARE(int(port.parity()), expectedParity);
    QCOMPARE(int(port.stopBits()), expectedStopBits);
    QCOMPARE(port.flowControl(), QSerialPort::NoFlowControl);

    // The same values are accepted by an open line.
    QVERIFY(port.Open(params));
    QCOMPARE(port.baudRate(), expectedBaud);
    port.Close();
}

void tst_krSerial::openAndCloseTwice()
{
    krSerial port;
    for (int round = 0; round < 2; ++round) {
        QVERIFY(port.Open(paramsFor(pty->portA())));
        QVERIFY(port.isOpen());
        QCOMPARE(port.SendData(QByteArrayLiteral("ping")), qint64(4));
        QCOMPARE(pty->peerRead(1000, 4), QByteArrayLiteral("ping"));
        port.Close();
        QVERIFY(!port.isOpen());
    }
    port.Close();
    QVERIFY(!port.isOpen());
    QCOMPARE(port.error(), QSerialPort::NoError);
}

void tst_krSerial::openMissingPortFails()
{
    krSerial port;
    QVERIFY(!port.Open(paramsFor(pty->portA() + QStringLiteral("-missing"))));
    QVERIFY(!port.isOpen());
}

// A pseudo-terminal has no modem lines: the port opens anyway and reports no error afterwards,
// so the first exchange is not failed by a line the device never had.
void tst_krSerial::modemLinesOnPseudoTerminalAreHarmless()
{
    SerialParams params = paramsFor(pty->portA());
    params.DtrEnable = true;
    params.RtsEnable = false;
    krSerial port;
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^DTR not driven on .*")));
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^RTS not driven on .*")));
    QVERIFY(port.Open(params));
    QCOMPARE(port.error(), QSerialPort::NoError);
    QString errorText;
    qint64 waiting = -1;
    QVERIFY(port.ClearCommError(errorText, waiting));
    QVERIFY(errorText.isEmpty());
    QCOMPARE(waiting, qint64(0));
}

void tst_krSerial::sendReachesFarEnd()
{
    krSerial port;
    QVERIFY(port.Open(paramsFor(pty->portA())));
    const QByteArray frame = QByteArray::fromHex("7ea007032193010f017e");
    QCOMPARE(port.SendData(frame.constData(), frame.size()), qint64(frame.size()));
    QCOMPARE(pty->peerRead(1000, frame.size()), frame);
}

void tst_krSerial::sendNothing()
{
    krSerial port;
    QCOMPARE(port.SendData(QByteArrayLiteral("x")), qint64(0));
    QCOMPARE(port.SendData("x", 0), qint64(0));
    QVERIFY(port.Open(paramsFor(pty->portA())));
    QCOMPARE(port.SendData(QByteArray()), qint64(0));
    QCOMPARE(port.SendData("x", -1), qint64(0));
    QCOMPARE(pty->peerRead(150), QByteArray());
}

void tst_krSerial::closeLetsLastBytesLeave_data()
{
    QTest::addColumn<bool>("lineTimePassed"); // the bytes had their time on the line before the close
    QTest::newRow("closed right after the write") << false;
    QTest::newRow("closed after the bytes' line time") << true;
}

// A frame written just before the port closes (a disconnect request whose answer is not awaited)
// still leaves it: the close gives the bytes their time on the line before it empties the port's
// buffers, at 300 baud 300 ms for nine bytes. Bytes that have had their time are not waited for.
void tst_krSerial::closeLetsLastBytesLeave()
{
    QFETCH(bool, lineTimePassed);
    SerialParams params = paramsFor(pty->portA());
    params.BaudRate = 300;
    krSerial port;
    QVERIFY(port.Open(params));
    const QByteArray frame = QByteArray::fromHex("7ea0070321535c6e7e");
    const qint64 lineTimeMs = frame.size() * 10 * 1000 / 300;
    QElapsedTimer sinceWrite;
    sinceWrite.start();
    QCOMPARE(port.SendData(frame), qint64(frame.size()));
    if (lineTimePassed)
        QVERIFY(QTest::qWaitFor([&] { return sinceWrite.elapsed() > lineTimeMs + 100; }, 5000));
    QElapsedTimer closing;
    closing.start();
    port.Close();
    QVERIFY(!port.isOpen());
    if (lineTimePassed) {
        QVERIFY2(closing.elapsed() < 100, qPrintable(QString::number(closing.elapsed())));
    } else {
        QVERIFY2(sinceWrite.elapsed() >= lineTimeMs, qPrintable(QString::number(sinceWrite.elapsed())));
        QVERIFY2(closing.elapsed() < lineTimeMs + 500, qPrintable(QString::number(closing.elapsed())));
    }
    QCOMPARE(pty->peerRead(1000, frame.size()), frame);
}

void tst_krSerial::readTimesOut()
{
    krSerial port;
    QVERIFY(port.Open(paramsFor(pty->portA())));
    char buffer[16];
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(port.ReadData(buffer, int(sizeof buffer)), qint64(0));
    QVERIFY2(timer.elapsed() >= 90, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // A wait that ran out is no line error.
    QString errorText;
    qint64 waiting = -1;
    QVERIFY(port.ClearCommError(errorText, waiting));
    QCOMPARE(waiting, qint64(0));
}

// Reads never return more than asked; the rest waits in the port for the next read, and a
// reply that arrives in pieces comes out whole over several reads.
void tst_krSerial::burstSplitOverReads()
{
    krSerial port;
    QVERIFY(port.Open(paramsFor(pty->portA())));
    QByteArray reply;
    for (int i = 0; i < 50; ++i)
        reply.append(char(i));
    QVERIFY(pty->peerWrite(reply.left(30)));

    char buffer[10];
    QByteArray got;
    int reads = 0;
    while (got.size() < 30 && reads < 20) {
        const qint64 n = port.ReadData(buffer, int(sizeof buffer));
        QVERIFY(n >= 0 && n <= qint64(sizeof buffer));
        got.append(buffer, int(n));
        ++reads;
    }
    QCOMPARE(got, reply.left(30));
    QVERIFY(reads >= 3);
    QCOMPARE(port.bytesAvailable(), qint64(0));

    QVERIFY(pty->peerWrite(reply.mid(30)));
    got += readAll(port, 20, 2000);
    QCOMPARE(got, reply);
}

void tst_krSerial::readIntoByteArray()
{
    krSerial port;
    QVERIFY(port.Open(paramsFor(pty->portA())));
    QVERIFY(pty->peerWrite(QByteArrayLiteral("\r\nOK\r\n")));
    QByteArray answer = QByteArrayLiteral("old");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
                                         R"(^\[\d\d:\d\d:\d\d:\d\d\d\] Rx\[6\] 0d0a4f4b0d0a$)")));
    port.ReadData(answer);
    QCOMPARE(answer, QByteArrayLiteral("\r\nOK\r\n"));
}

void tst_krSerial::readIntoByteArrayOnClosedPort()
{
    krSerial port;
    QByteArray answer = QByteArrayLiteral("kept");
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(
                                         R"(^\[\d\d:\d\d:\d\d:\d\d\d\] No read data, port is close\.$)")));
    port.ReadData(answer);
    QCOMPARE(answer, QByteArrayLiteral("kept"));
    char buffer[4];
    QCOMPARE(port.ReadData(buffer, int(sizeof buffer)), qint64(-1));
}

void tst_krSerial::clearCommErrorCountsWaitingBytes()
{
    krSerial port;
    QVERIFY(port.Open(paramsFor(pty->portA())));
    QVERIFY(pty->peerWrite(QByteArrayLiteral("abcdef")));
    char buffer[2];
    QCOMPARE(port.ReadData(buffer, 2), qint64(2));
    QString errorText;
    qint64 waiting = -1;
    QVERIFY(port.ClearCommError(errorText, waiting));
    QVERIFY(errorText.isEmpty());
    QVERIFY2(waiting >= 1 && waiting <= 4, qPrintable(QString::number(waiting)));
}

// Killing socat hangs the terminal up, as when a USB adapter is pulled: the read that finds the
// line failed closes the port, so no caller reads a dead line over and over; reads and writes then
// fail with -1.
void tst_krSerial::vanishedPortFailsReadsAndWrites()
{
    krSerial port;
    QVERIFY(port.Open(paramsFor(pty->portA())));
    pty->closePeer();
    pty->stop();

    char buffer[16];
    QCOMPARE(port.ReadData(buffer, int(sizeof buffer)), qint64(-1));
    QVERIFY(!port.isOpen());
    QCOMPARE(port.ReadData(buffer, int(sizeof buffer)), qint64(-1));
    QCOMPARE(port.SendData("ping", 4), qint64(-1));
    port.Close();
    QVERIFY(!port.isOpen());
}

void tst_krSerial::readFindingNothingKeepsPort_data()
{
    QTest::addColumn<bool>("eagain");
    QTest::addColumn<int>("error");
    QTest::newRow("errno left as it was: a read error") << false << int(QSerialPort::ReadError);
    QTest::newRow("EAGAIN left by the exchange: a resource error") << true << int(QSerialPort::ResourceError);
}

// Qt takes a read that finds nothing for an error, named by whatever errno was left. It comes after
// an exchange run from a queued call: the event loop's pass found the port readable, the
// exchange's own waits took the bytes, and the pass then reads the port for them. The line stays,
// and the next read is right.
void tst_krSerial::readFindingNothingKeepsPort()
{
    QFETCH(bool, eagain);
    QFETCH(int, error);
    krSerial port;
    QVERIFY(port.Open(paramsFor(pty->portA())));
    QList<QSerialPort::SerialPortError> portErrors;
    connect(&port, &QSerialPort::errorOccurred, this,
            [&portErrors](QSerialPort::SerialPortError e) { portErrors << e; });
    QVERIFY(pty->peerWrite(QByteArrayLiteral("first")));
    // The bytes wait in the port before the pass looks at it.
    pollfd probe{static_cast<int>(port.handle()), POLLIN, 0};
    QCOMPARE(::poll(&probe, 1, 2000), 1);
    int empty[2] = {-1, -1};
    QCOMPARE(::pipe2(empty, O_NONBLOCK), 0);
    QByteArray got;
    QMetaObject::invokeMethod(
        &port,
        [&] {
            got = readAll(port, 5, 2000);
            char byte = 0;
            if (eagain)
                QCOMPARE(::read(empty[0], &byte, 1), ssize_t(-1));
        },
        Qt::QueuedConnection);
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(R"(^\*\*\* Passing error .*)")));
    QTRY_COMPARE(got, QByteArrayLiteral("first"));
    QCoreApplication::processEvents();
    ::close(empty[0]);
    ::close(empty[1]);
    QVERIFY(portErrors.contains(QSerialPort::SerialPortError(error)));

    QVERIFY(port.isOpen());
    QVERIFY(pty->peerWrite(QByteArrayLiteral("second")));
    QCOMPARE(readAll(port, 6, 2000), QByteArrayLiteral("second"));
    QString errorText;
    qint64 waiting = -1;
    QVERIFY2(port.ClearCommError(errorText, waiting), qPrintable(errorText));
}

// A resource error closes the port when the device behind it is gone; other errors wait for
// ClearCommError.
void tst_krSerial::resourceErrorClosesPort()
{
    krSerial port;
    QVERIFY(port.Open(paramsFor(pty->portA())));
    port.handleError(QSerialPort::ReadError);
    QVERIFY(port.isOpen());

    pty->closePeer();
    pty->stop();
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(R"(^\*\*\* Critical Error .*)")));
    port.handleError(QSerialPort::ResourceError);
    QVERIFY(!port.isOpen());
}

KORVANE_TEST(tst_krSerial)
#include "tst_krserial.moc"
