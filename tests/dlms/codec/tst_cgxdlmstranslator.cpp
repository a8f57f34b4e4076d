// Drives CGXDLMSTranslator::DataToXml with notification bodies and undecodable data.
#include "dlms/codec/cgxdlmstranslator.h"
#include "dlms/codec/errorcodes.h"

#include "testregistry.h"

#include <QtTest>

// Runs DataToXml in simple-XML mode once per row of dataToXml_data.
class TestCGXDLMSTranslator : public QObject {
    Q_OBJECT

private slots:
    void dataToXml_data();
    void dataToXml();
};

// Each row gives input bytes as spaced hex, the return code DataToXml must give, and the XML it
// must write. Every error row expects empty output.
void TestCGXDLMSTranslator::dataToXml_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("xml");

    // The expected XML indents nested elements two spaces per level and ends every element,
    // including the closing tag, with a newline.
    QTest::newRow("push of an event code and a time")
        << "02 03 09 06 00 00 19 09 00 FF 12 00 05 19 07 E8 01 0F 01 0C 00 00 00 80 00 FF" << 0
        << "<Structure Qty=\"3\">\n"
           "  <OctetString Value=\"00 00 19 09 00 FF\" />\n"
           "  <UInt16 Value=\"5\" />\n"
           "  <DateTime Value=\"2024-01-15 12:00:00\" />\n"
           "</Structure>\n";
    QTest::newRow("array of signed numbers") << "01 02 10 FF E2 0F 00" << 0
                                             << "<Array Qty=\"2\">\n"
                                                "  <Int16 Value=\"-30\" />\n"
                                                "  <Int8 Value=\"0\" />\n"
                                                "</Array>\n";
    QTest::newRow("null data") << "00" << 0 << "<NullData />\n";
    QTest::newRow("text is escaped") << "0A 05 3C 61 26 62 22" << 0 << "<String Value=\"&lt;a&amp;b&quot;\" />\n";
    // Two top-level values in one buffer are both written in order, so DataToXml must read to the
    // end of the data and not stop after the first value.
    QTest::newRow("two values in a row") << "11 01 16 02" << 0 << "<UInt8 Value=\"1\" />\n<Enum Value=\"2\" />\n";
    // An unknown tag and data that ends early each give their own error code, and neither may
    // leave partial XML behind.
    QTest::newRow("unknown tag") << "07 00" << int(DLMS_ERROR_CODE_INVALID_TAG) << "";
    QTest::newRow("cut short") << "02 02 11 01" << int(DLMS_ERROR_CODE_ENCODING_FAILED) << "";
}

void TestCGXDLMSTranslator::dataToXml()
{
    QFETCH(QString, bytes);
    QFETCH(int, code);
    QFETCH(QString, xml);

    // The bytes are built from the row's hex text.
    CGXByteBuffer data = CGXByteBuffer::FromHexString(bytes.toStdString());
    // Output starts as "stale" so that the check below catches a DataToXml that leaves its output
    // untouched: error rows need it cleared to empty.
    std::string text = "stale";
    CGXDLMSTranslator translator(DLMS_TRANSLATOR_OUTPUT_TYPE_SIMPLE_XML);
    QCOMPARE(translator.DataToXml(data, text), code);
    QCOMPARE(QString::fromStdString(text), xml);
    // The read position must still be 0 after the call, on success and on failure, so DataToXml
    // must not move the caller's buffer. The UL suffix gives QCOMPARE matching types on both
    // sides.
    QCOMPARE(data.GetPosition(), 0UL);
}

KORVANE_TEST(TestCGXDLMSTranslator)
#include "tst_cgxdlmstranslator.moc"
