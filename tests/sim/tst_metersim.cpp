// Starts the meter-sim executable as the developers do and talks to it with the project's client
// over the pseudo-terminal it prints and over TCP.
#include "simclient.h"

#include "dlms/objects/cgxdlmsdata.h"

#include <QProcess>
#include <QTemporaryDir>
#include "testregistry.h"

#include <QtTest>

class TestMeterSim : public QObject
{
    Q_OBJECT
private slots:
    void serves_data();
    void serves();
    void refusesBadArguments_data();
    void refusesBadArguments();
};

// Each row gives the simulator's arguments and the serial text the reader must get. Rows that name
// no meter expect the same serial text.
void TestMeterSim::serves_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("serial");
    QTest::newRow("pseudo-terminal with a link") << QStringList{"--pty", "--link", "LINK", "--meter", "three-v5"}
                                                 << "30 31 36 34 30 35 35 31 32 31";
    QTest::newRow("tcp, fixed start, logged") << QStringList{"--tcp", "127.0.0.1:0", "--start", "2024-01-15T12:00:00", "--log"}
                                              << "30 31 31 34 30 30 35 31 32 31";
    QTest::newRow("modem, paced") << QStringList{"--pty", "--modem", "--baud", "19200", "--meter", "single-fw417.json"}
                                  << "30 31 31 32 30 30 34 31 37 31";
    // Damaged copies of the meter's frames among its answers, from the line's first moment on.
    QTest::newRow("tcp, chattering") << QStringList{"--tcp", "127.0.0.1:0", "--noise", "30"}
                                     << "30 31 31 34 30 30 35 31 32 31";
}

void TestMeterSim::serves()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, serial);
    QTemporaryDir dir;
    // The LINK placeholder becomes a path inside the temporary directory, which is removed when
    // the test ends.
    arguments.replaceInStrings("LINK", dir.filePath("meter"));
    QProcess sim;
    sim.start(QStringLiteral(METER_SIM_PATH), arguments);
    QVERIFY2(sim.waitForStarted(5000), qPrintable(sim.errorString()));
    // After output first appears, a further 200 ms lets the whole first line arrive before it is
    // read.
    QVERIFY(sim.waitForReadyRead(5000));
    QTest::qWait(200);
    // The first line names the line to use: "tcp …:port" for TCP, or a /dev/ path for the
    // pseudo-terminal.
    const QString first = QString::fromLocal8Bit(sim.readLine()).trimmed();
    SimClient client;
    if (first.startsWith("tcp ")) {
        QVERIFY(client.openTcp(quint16(first.section(':', -1).toUInt())));
    } else {
        QVERIFY2(first.startsWith("/dev/"), qPrintable(first));
        // With --link, the client opens the link path instead of the device the simulator printed.
        QVERIFY(client.openPty(arguments.contains("--link") ? dir.filePath("meter") : first));
        if (arguments.contains("--modem"))
            QVERIFY(client.command("ATD1\r\n", 500).contains("CONNECT"));
    }
    client.setup(32, "12345678");
    QCOMPARE(client.connect(), 0);
    CGXDLMSData data("0.0.96.1.0.255");
    QCOMPARE(client.read(data, 2), 0);
    QCOMPARE(QString::fromStdString(data.GetValue().ToString()), serial);
    // With --log, the simulator prints one line per GET naming the client, class, logical name and
    // attribute.
    if (arguments.contains("--log")) {
        QTest::qWait(200);
        QVERIFY(sim.readAll().contains("GET client 32 class 1 0.0.96.1.0.255 attr 2"));
    }
    // After terminate, the simulator must finish within 5 s with exit code 0.
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), 0);
}

void TestMeterSim::refusesBadArguments_data()
{
    // Argument errors (no line, a bad start time) expect exit code 2, and a meter that cannot be
    // found expects 1.
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("no line") << QStringList{"--meter", "three-v5"} << 2;
    QTest::newRow("unknown meter") << QStringList{"--tcp", "127.0.0.1:0", "--meter", "nosuch"} << 1;
    QTest::newRow("bad start time") << QStringList{"--tcp", "127.0.0.1:0", "--start", "yesterday"} << 2;
}

void TestMeterSim::refusesBadArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QProcess sim;
    sim.start(QStringLiteral(METER_SIM_PATH), arguments);
    // Each bad row must make the simulator exit by itself within 5 s, without any client
    // connecting.
    QVERIFY(sim.waitForFinished(5000));
    QCOMPARE(sim.exitCode(), exitCode);
}

KORVANE_TEST(TestMeterSim)
#include "tst_metersim.moc"
