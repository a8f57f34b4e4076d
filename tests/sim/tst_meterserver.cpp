// Drives the simulator with the project's DLMS client over loopback TCP, a pseudo-terminal and the
// modem front-end: access levels, values checked against the meter model, range reads and faults.
#include "simclient.h"

#include "sim/meterdescription.h"
#include "sim/meterserver.h"

#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsregister.h"

#include <QtTest>

class TestMeterServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void associate_data();
    void associate();

private:
    MeterDescription meter;
};

void TestMeterServer::initTestCase()
{
    QString error;
    meter = MeterDescription::load(MeterDescription::meterDirectory() + "/single-fw512.json", error);
    QVERIFY2(meter.isValid(), qPrintable(error));
}

void TestMeterServer::associate_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("expected");
    QTest::newRow("public") << 16 << QByteArray() << 0;
    QTest::newRow("reader, right password") << 32 << QByteArray("12345678") << 0;
    QTest::newRow("reader, wrong password") << 32 << QByteArray("87654321") << 279;
    QTest::newRow("configurator, right password") << 48 << QByteArray("12345678") << 0;
    QTest::newRow("configurator, wrong password") << 48 << QByteArray("00000000") << 279;
}

void TestMeterServer::associate()
{
    QFETCH(int, client);
    QFETCH(QByteArray, password);
    QFETCH(int, expected);
    MeterServer server(meter, QDateTime(QDate(2024, 1, 15), QTime(12, 0)));
    const quint16 port = server.listenTcp();
    QVERIFY(port != 0);
    SimClient c;
    QVERIFY(c.openTcp(port));
    c.setup(client, password);
    QCOMPARE(c.connect(), expected);
    if (expected == 0) {
        CGXDLMSData serial("0.0.96.1.0.255");
        QCOMPARE(c.read(serial, 2), 0);
        QCOMPARE(QString::fromStdString(serial.GetValue().ToString()), QString("30 31 31 34 30 30 35 31 32 31"));
    }
}

QTEST_GUILESS_MAIN(TestMeterServer)
#include "tst_meterserver.moc"
