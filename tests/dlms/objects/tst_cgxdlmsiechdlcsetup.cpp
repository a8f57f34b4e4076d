// Drives IEC HDLC setup: the fixed wire types (a declared type changes nothing) and range checks.
#include "dlms/objects/cgxdlmsiechdlcsetup.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

class TestIecHdlcSetup : public QObject {
    Q_OBJECT
private slots:
    void write_data();
    void write();
    void store_data();
    void store();
    void unknownSpeedCode();
};

// Values are set through setters and read through GetValue. An address above 65535 or below 0 and
// a window of 256 are refused on read rather than truncated.
void TestIecHdlcSetup::write_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("wire");

    QTest::newRow("9600 baud as enum") << 2 << 5 << "16 05";
    QTest::newRow("address 16") << 9 << 16 << "12 00 10";
    QTest::newRow("address 65535") << 9 << 65535 << "12 FF FF";
    QTest::newRow("address 65536 refused") << 9 << 65536 << "258";
    QTest::newRow("negative address refused") << 9 << -1 << "258";
    QTest::newRow("window 256 refused") << 3 << 256 << "258";
    QTest::newRow("max info 128") << 5 << 128 << "12 00 80";
    QTest::newRow("inactivity 120") << 8 << 120 << "12 00 78";
}

void TestIecHdlcSetup::write()
{
    QFETCH(int, attribute);
    QFETCH(int, value);
    QFETCH(QString, wire);

    CGXDLMSIecHdlcSetup setup("0.0.22.0.0.255");
    // The meter-settings container declares type 6 on attributes 2 and 9; the standard's type wins.
    setup.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    setup.SetDataType(9, DLMS_DATA_TYPE_UINT32);
    // Each attribute has its own typed setter, so the switch picks the setter for the row's
    // attribute.
    switch (attribute) {
    case 2: setup.SetCommunicationSpeed(static_cast<DLMS_BAUD_RATE>(value)); break;
    case 3: setup.SetWindowSizeTransmit(value); break;
    case 5: setup.SetMaximumInfoLengthTransmit(value); break;
    case 8: setup.SetInactivityTimeout(value); break;
    case 9: setup.SetDeviceAddress(value); break;
    }
    QCOMPARE(QString::fromStdString(WireOf(setup, attribute)), wire);
}

// Stores succeed only with the wire type each attribute uses and then round-trip byte for byte.
// Text for the speed or the address is refused.
void TestIecHdlcSetup::store_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("code");

    QTest::newRow("speed") << 2 << "16 06" << 0;
    QTest::newRow("speed as text refused") << 2 << "0A 01 35" << 258;
    QTest::newRow("window receive") << 4 << "11 07" << 0;
    QTest::newRow("max info receive") << 6 << "12 00 80" << 0;
    QTest::newRow("inter-octet timeout") << 7 << "12 00 19" << 0;
    QTest::newRow("address") << 9 << "12 00 10" << 0;
    QTest::newRow("address as text refused") << 9 << "0A 02 31 36" << 258;
}

void TestIecHdlcSetup::store()
{
    QFETCH(int, attribute);
    QFETCH(QString, bytes);
    QFETCH(int, code);

    CGXDLMSIecHdlcSetup setup;
    QCOMPARE(Store(setup, attribute, bytes.toStdString()), code);
    if (code == 0)
        QCOMPARE(QString::fromStdString(WireOf(setup, attribute)), bytes);
}

// Speed code 10 is kept as stored, but GetValue refuses to encode it.
void TestIecHdlcSetup::unknownSpeedCode()
{
    CGXDLMSIecHdlcSetup setup;
    QCOMPARE(Store(setup, 2, "16 0A"), 0);
    QCOMPARE(int(setup.GetCommunicationSpeed()), 10);
    QCOMPARE(QString::fromStdString(WireOf(setup, 2)), QString("258"));
}

KORVANE_TEST(TestIecHdlcSetup)
#include "tst_cgxdlmsiechdlcsetup.moc"
