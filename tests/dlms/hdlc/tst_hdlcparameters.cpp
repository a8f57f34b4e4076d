// Drives the SNRM/UA parameter codec: the derived 64- and 128-byte fields, one- and two-byte values,
// and the malformed fields that must leave the parameters untouched.
#include "dlms/hdlc/hdlcparameters.h"

#include "dlms/codec/errorcodes.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::hdlc;

class TestHdlcParameters : public QObject {
    Q_OBJECT
private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
};

void TestHdlcParameters::encode_data()
{
    QTest::addColumn<uint>("maxInfo");
    QTest::addColumn<QByteArray>("bytes");
    // After 81 80 and a group length, each parameter is identifier, length, value: 05 and 06 the
    // information sizes, 07 and 08 the windows, here in four bytes.
    QTest::newRow("64") << 64u << QByteArray::fromHex("818012050140060140070400000001080400000001");
    QTest::newRow("128") << 128u << QByteArray::fromHex("818012050180060180070400000001080400000001");
    // 2030 = 0x07EE needs two bytes, so 05 and 06 carry length 02 and the group length grows from
    // 0x12 to 0x14.
    QTest::newRow("two-byte lengths") << 2030u << QByteArray::fromHex("81801405 0207EE 060207EE 070400000001080400000001");
}

void TestHdlcParameters::encode()
{
    QFETCH(uint, maxInfo);
    QFETCH(QByteArray, bytes);
    HdlcParameters p;
    p.maxInfoTX = maxInfo;
    p.maxInfoRX = maxInfo;
    CGXByteBuffer out;
    EncodeParameters(p, out);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(out.GetData()), int(out.GetSize())), bytes);
}

void TestHdlcParameters::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<uint>("maxInfoTX");
    QTest::addColumn<uint>("maxInfoRX");
    QTest::addColumn<uint>("windowTX");
    QTest::addColumn<uint>("windowRX");
    // An empty field is accepted and gives 128, 128, 1, 1.
    QTest::newRow("empty gives defaults") << QByteArray() << 0 << 128u << 128u << 1u << 1u;
    QTest::newRow("64 one-byte") << QByteArray::fromHex("818012050140060140070400000001080400000001") << 0 << 64u << 64u << 1u << 1u;
    // 05 02 01 00 gives maxInfoTX 256, 06 02 00 F8 maxInfoRX 248, and the windows 7 and 3.
    QTest::newRow("asymmetric two-byte") << QByteArray::fromHex("81801405020100060200F8070400000007080400000003") << 0 << 256u << 248u << 7u << 3u;
    QTest::newRow("window as one byte") << QByteArray::fromHex("81800607010208010 1") << 0 << 128u << 128u << 2u << 1u;
    // Parameters absent from the group get their defaults, not the zeros set in decode.
    QTest::newRow("only some present") << QByteArray::fromHex("8180030501 40") << 0 << 64u << 128u << 1u << 1u;
    // Error rows expect code 258 with all four fields still zero, even where a valid 05 was read
    // before the fault.
    QTest::newRow("wrong format id") << QByteArray::fromHex("828012050140060140070400000001080400000001") << 258 << 0u << 0u << 0u << 0u;
    QTest::newRow("wrong group id") << QByteArray::fromHex("818112050140060140070400000001080400000001") << 258 << 0u << 0u << 0u << 0u;
    // Also refused: a group length past the bytes given, value length 3, identifier 09, a group of
    // 3 cutting a two-byte value, and 81 80 alone.
    QTest::newRow("group longer than field") << QByteArray::fromHex("8180200501400601 40") << 258 << 0u << 0u << 0u << 0u;
    QTest::newRow("length 3") << QByteArray::fromHex("81800505030000 40") << 258 << 0u << 0u << 0u << 0u;
    QTest::newRow("unknown id") << QByteArray::fromHex("818003090140") << 258 << 0u << 0u << 0u << 0u;
    QTest::newRow("value cut by group") << QByteArray::fromHex("81800305024000") << 258 << 0u << 0u << 0u << 0u;
    QTest::newRow("header only") << QByteArray::fromHex("8180") << 258 << 0u << 0u << 0u << 0u;
}

void TestHdlcParameters::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    QFETCH(uint, maxInfoTX);
    QFETCH(uint, maxInfoRX);
    QFETCH(uint, windowTX);
    QFETCH(uint, windowRX);
    HdlcParameters p;
    // All four fields start at zero, so each row shows which ones decoding set.
    p.maxInfoTX = p.maxInfoRX = p.windowSizeTX = p.windowSizeRX = 0;
    QCOMPARE(DecodeParameters(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(), p), code);
    QCOMPARE(p.maxInfoTX, maxInfoTX);
    QCOMPARE(p.maxInfoRX, maxInfoRX);
    QCOMPARE(p.windowSizeTX, windowTX);
    QCOMPARE(p.windowSizeRX, windowRX);
}

KORVANE_TEST(TestHdlcParameters)
#include "tst_hdlcparameters.moc"
