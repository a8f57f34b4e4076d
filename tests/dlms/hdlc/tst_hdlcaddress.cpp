// Drives the server-address arithmetic and the address byte codec with the derived address table.
#include "dlms/hdlc/hdlcaddress.h"

#include "dlms/codec/errorcodes.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::hdlc;

class TestHdlcAddress : public QObject {
    Q_OBJECT
private slots:
    void pack_data();
    void pack();
    void read_data();
    void read();
    void matchesServer_data();
    void matchesServer();
};

void TestHdlcAddress::pack_data()
{
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("physical");
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("value");
    QTest::addColumn<QByteArray>("bytes");
    // Below a physical part of 128 the value is logical·128 + physical, e.g. 1/16 gives 144; each
    // 7-bit group is written shifted left one bit, with the low bit set only on the last byte, so
    // 144 becomes 02 21.
    QTest::newRow("0/1") << 0 << 1 << 0 << 1u << QByteArray::fromHex("03");
    QTest::newRow("1/1") << 1 << 1 << 0 << 129u << QByteArray::fromHex("0203");
    QTest::newRow("1/16") << 1 << 16 << 0 << 144u << QByteArray::fromHex("0221");
    QTest::newRow("1/17") << 1 << 17 << 0 << 145u << QByteArray::fromHex("0223");
    QTest::newRow("1/127") << 1 << 127 << 0 << 255u << QByteArray::fromHex("02FF");
    QTest::newRow("127/127") << 127 << 127 << 0 << 16383u << QByteArray::fromHex("FEFF");
    // A physical part of 128 or more switches to 14-bit halves, logical·16384 + physical: 1/128
    // gives 16512, written as four bytes, two per half.
    QTest::newRow("1/128") << 1 << 128 << 0 << 16512u << QByteArray::fromHex("00020201");
    QTest::newRow("1/200") << 1 << 200 << 0 << 16584u << QByteArray::fromHex("00020291");
    QTest::newRow("128/1") << 128 << 1 << 0 << 2097153u << QByteArray::fromHex("02000003");
    QTest::newRow("16383/16383") << 16383 << 16383 << 0 << 268435455u << QByteArray::fromHex("FEFEFEFF");
    // 16384 does not fit 14 bits and -1 is negative; both must be refused.
    QTest::newRow("16384/1 refused") << 16384 << 1 << int(DLMS_ERROR_CODE_INVALID_PARAMETER) << 0u << QByteArray();
    QTest::newRow("negative refused") << -1 << 1 << int(DLMS_ERROR_CODE_INVALID_PARAMETER) << 0u << QByteArray();
}

void TestHdlcAddress::pack()
{
    QFETCH(int, logical);
    QFETCH(int, physical);
    QFETCH(int, code);
    QFETCH(uint, value);
    QFETCH(QByteArray, bytes);
    unsigned int packed = 0;
    QCOMPARE(PackServerAddress(logical, physical, 0, packed), code);
    // On an expected error neither the packed value nor the byte form is checked.
    if (code != 0)
        return;
    QCOMPARE(packed, value);
    CGXByteBuffer out;
    AppendAddress(out, packed);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out.GetData()), int(out.GetSize())), bytes);
    unsigned int read = 0;
    int size = 0;
    // Reading the written bytes back must give the same value and consume exactly the bytes
    // written.
    QCOMPARE(ReadAddress(out.GetData(), out.GetSize(), read, size), 0);
    QCOMPARE(read, value);
    QCOMPARE(size, bytes.size());
}

void TestHdlcAddress::read_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("value");
    QTest::addColumn<int>("size");
    // 0x21 shifted right one bit is 16, and its low bit ends the address after one byte.
    QTest::newRow("client 16") << QByteArray::fromHex("21") << 0 << 16u << 1;
    QTest::newRow("client 48") << QByteArray::fromHex("61") << 0 << 48u << 1;
    // A byte without the end bit needs more input, reported as -1; three and five bytes do end but
    // are refused, leaving one, two and four bytes as the valid sizes.
    QTest::newRow("truncated two-byte") << QByteArray::fromHex("02") << -1 << 0u << 0;
    QTest::newRow("three bytes") << QByteArray::fromHex("020203") << int(DLMS_ERROR_CODE_INVALID_DATA_FORMAT) << 0u << 0;
    QTest::newRow("five bytes") << QByteArray::fromHex("0202020203") << int(DLMS_ERROR_CODE_INVALID_DATA_FORMAT) << 0u << 0;
}

void TestHdlcAddress::read()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(uint, value);
    QFETCH(int, size);
    unsigned int read = 0;
    int readSize = 0;
    QCOMPARE(ReadAddress(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), read, readSize), code);
    // On every failure row both outputs must still read zero.
    QCOMPARE(read, value);
    QCOMPARE(readSize, size);
}

void TestHdlcAddress::matchesServer_data()
{
    QTest::addColumn<uint>("configured");
    QTest::addColumn<QByteArray>("received");
    QTest::addColumn<bool>("match");
    QTest::newRow("same two-byte") << 144u << QByteArray::fromHex("0221") << true;
    // 00 02 00 21 reads as 1·16384 + 16 = 16400, not 144, yet matches: MatchesServer gets the size
    // so it can compare logical and physical parts rather than raw values.
    QTest::newRow("same parts in four bytes") << 144u << QByteArray::fromHex("00020021") << true;
    QTest::newRow("other physical") << 144u << QByteArray::fromHex("0223") << false;
    // Configured 1 is logical 0, physical 1; 03 reads as 1 and matches, while 05 reads as 2 and
    // does not.
    QTest::newRow("one-byte logical") << 1u << QByteArray::fromHex("03") << true;
    QTest::newRow("one-byte other") << 1u << QByteArray::fromHex("05") << false;
    // All-station addresses in each of the three sizes must match a configured 144.
    QTest::newRow("all-station one byte") << 144u << QByteArray::fromHex("FF") << true;
    QTest::newRow("all-station two bytes") << 144u << QByteArray::fromHex("FEFF") << true;
    QTest::newRow("all-station four bytes") << 144u << QByteArray::fromHex("FEFEFEFF") << true;
    QTest::newRow("14-bit parts") << 16512u << QByteArray::fromHex("00020201") << true;
}

void TestHdlcAddress::matchesServer()
{
    QFETCH(uint, configured);
    QFETCH(QByteArray, received);
    QFETCH(bool, match);
    unsigned int value = 0;
    int size = 0;
    QCOMPARE(ReadAddress(reinterpret_cast<const unsigned char*>(received.constData()), received.size(), value, size), 0);
    QCOMPARE(MatchesServer(configured, value, size), match);
}

KORVANE_TEST(TestHdlcAddress)
#include "tst_hdlcaddress.moc"
