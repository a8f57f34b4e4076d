// Drives the logical-name helpers with a table of texts and their six bytes, and malformed texts
// as error rows that leave the output untouched.
#include "dlms/codec/errorcodes.h"
#include "dlms/codec/logicalname.h"

#include "testregistry.h"

#include <QtTest>

class TestLogicalName : public QObject {
    Q_OBJECT

private slots:
    void textAndBytes_data();
    void textAndBytes();
    void malformed_data();
    void malformed();
    void inBuffers();
};

void TestLogicalName::textAndBytes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("bytes");

    // Each of the six decimal parts becomes one byte, so 32 appears as 20 and 40 as 28; the last
    // two rows hold the lowest and highest part values.
    QTest::newRow("clock") << "0.0.1.0.0.255" << "00 00 01 00 00 FF";
    QTest::newRow("voltage") << "1.0.32.7.0.255" << "01 00 20 07 00 FF";
    QTest::newRow("association") << "0.0.40.0.0.255" << "00 00 28 00 00 FF";
    QTest::newRow("all zero") << "0.0.0.0.0.0" << "00 00 00 00 00 00";
    QTest::newRow("all 255") << "255.255.255.255.255.255" << "FF FF FF FF FF FF";
}

void TestLogicalName::textAndBytes()
{
    QFETCH(QString, text);
    QFETCH(QString, bytes);

    const CGXByteBuffer expected = CGXByteBuffer::FromHexString(bytes.toStdString());
    unsigned char ln[6] = {};
    // Parsing must return 0 and fill all six bytes; the hex of those bytes must equal the row, and
    // the row's bytes turned back into text must give the row's text exactly.
    QCOMPARE(dlms::codec::LogicalNameFromString(text.toStdString(), ln), 0);
    QCOMPARE(QString::fromStdString(CGXByteBuffer(ln, 6).ToHexString()), bytes);
    QCOMPARE(QString::fromStdString(dlms::codec::LogicalNameToString(expected.GetData())), text);
}

void TestLogicalName::malformed_data()
{
    QTest::addColumn<QString>("text");

    // Wrong part counts, a part above 255, empty parts, a space, a sign, letters, an empty text
    // and a part with too many digits must all be refused.
    QTest::newRow("five numbers") << "0.0.1.0.0";
    QTest::newRow("seven numbers") << "0.0.1.0.0.255.1";
    QTest::newRow("256") << "0.0.1.0.0.256";
    QTest::newRow("empty part") << "0.0..0.0.255";
    QTest::newRow("trailing dot") << "0.0.1.0.0.255.";
    QTest::newRow("blank") << "0.0.1.0.0. 255";
    QTest::newRow("sign") << "0.0.1.0.0.+255";
    QTest::newRow("letters") << "a.b.c.d.e.f";
    QTest::newRow("empty") << "";
    QTest::newRow("many digits") << "0.0.1.0.0.2550000000000000000000";
}

void TestLogicalName::malformed()
{
    QFETCH(QString, text);
    // The output starts as six 9s, so any byte written before the fault was found would show in
    // the hex text.
    unsigned char ln[6] = {9, 9, 9, 9, 9, 9};
    QCOMPARE(dlms::codec::LogicalNameFromString(text.toStdString(), ln), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(QString::fromStdString(CGXByteBuffer(ln, 6).ToHexString()), QString("09 09 09 09 09 09"));
}

void TestLogicalName::inBuffers()
{
    CGXByteBuffer data;
    // SetLogicalName appends six bytes; the five-part call must fail without appending, which the
    // six-byte hex check below confirms.
    QCOMPARE(dlms::codec::SetLogicalName(data, "1.0.99.1.0.255"), 0);
    QCOMPARE(dlms::codec::SetLogicalName(data, "1.0.99.1.0"), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(QString::fromStdString(data.ToHexString()), QString("01 00 63 01 00 FF"));
    std::string text;
    // The first read takes the six bytes written above, so the second finds nothing left, fails,
    // and leaves the text from the first read in place.
    QCOMPARE(dlms::codec::GetLogicalName(data, text), 0);
    QCOMPARE(text, std::string("1.0.99.1.0.255"));
    QCOMPARE(dlms::codec::GetLogicalName(data, text), int(DLMS_ERROR_CODE_ENCODING_FAILED));
    QCOMPARE(text, std::string("1.0.99.1.0.255"));

    // Leading zeros still read as numbers; the text made from the bytes has none.
    unsigned char ln[6] = {};
    QCOMPARE(dlms::codec::LogicalNameFromString("001.0.99.01.0.255", ln), 0);
    QCOMPARE(dlms::codec::LogicalNameToString(ln), std::string("1.0.99.1.0.255"));
}

KORVANE_TEST(TestLogicalName)
#include "tst_logicalname.moc"
