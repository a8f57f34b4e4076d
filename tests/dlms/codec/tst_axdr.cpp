// Drives the A-XDR codec with byte-exact tables: every tag both ways, the length forms, non-canonical
// input the decoder accepts, and truncated, oversized or malformed input as error rows.
#include "dlms/codec/axdr.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/dlmstestsupport.h"

#include "testregistry.h"

#include <QtTest>

// QFETCH and typed QTest columns need the type registered with Qt's metatype system, so this is
// what lets CGXDLMSVariant appear in the data tables.
Q_DECLARE_METATYPE(CGXDLMSVariant)

using dlms::axdr::DataEnd;

using namespace dlmstest;

namespace {

// ORs the extra skip flags into those the date-time already has. roundTrip requires the decoded
// value to equal the table value, so the table value must carry the same skips that the decoder
// sets.
CGXDLMSVariant WithSkips(CGXDLMSVariant v, DATETIME_SKIPS skips)
{
    v.dateTime.SetSkip(v.dateTime.GetSkip() | skips);
    return v;
}

// Gives the uppercase, space-separated form used by the expected strings in the tables, for
// example "04 0A C0 40".
QString Hex(const CGXByteBuffer& data)
{
    return QString::fromStdString(data.ToHexString());
}

} // namespace

class TestAxdr : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void decodeOnly_data();
    void decodeOnly();
    void decodeErrors_data();
    void decodeErrors();
    void attributeValuesRoundTrip_data();
    void attributeValuesRoundTrip();
    void lengthForms_data();
    void lengthForms();
    void encodeErrorsLeaveBufferUnchanged_data();
    void encodeErrorsLeaveBufferUnchanged();
    void encodeUnderDeclaredType_data();
    void encodeUnderDeclaredType();
    void clientSkipMaskReachesNestedDateTimes();
    void decodeContentWithoutTag();
    void decodeLeavesTrailingBytes();
};

// Each row pairs a value with its exact encoding: a tag byte, then a length or count where the
// type has one, then the content. In "bit-string 10 bits", 04 is the tag and 0A is the bit count
// 10. C0 holds the first eight bits 11000000, and 40 holds the last two bits 01 followed by zero
// padding.
void TestAxdr::roundTrip_data()
{
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("null-data") << CGXDLMSVariant() << "00";
    QTest::newRow("boolean true") << CGXDLMSVariant(true) << "03 01";
    QTest::newRow("boolean false") << CGXDLMSVariant(false) << "03 00";
    QTest::newRow("bit-string 10 bits") << Bits("1100000001") << "04 0A C0 40";
    QTest::newRow("bit-string 8 bits") << Bits("10100101") << "04 08 A5";
    QTest::newRow("bit-string empty") << Bits("") << "04 00";
    // Signed values are big-endian two's complement, so -2 in four bytes is FF FF FF FE.
    QTest::newRow("double-long -2") << CGXDLMSVariant(-2) << "05 FF FF FF FE";
    QTest::newRow("double-long 0") << CGXDLMSVariant(0) << "05 00 00 00 00";
    QTest::newRow("double-long-unsigned 504") << CGXDLMSVariant(504u) << "06 00 00 01 F8";
    QTest::newRow("double-long-unsigned max") << CGXDLMSVariant(4294967295u) << "06 FF FF FF FF";
    QTest::newRow("octet-string") << Octets("41 42 00 43") << "09 04 41 42 00 43";
    QTest::newRow("octet-string empty") << Octets("") << "09 00";
    QTest::newRow("visible-string") << CGXDLMSVariant("abc") << "0A 03 61 62 63";
    QTest::newRow("visible-string empty") << CGXDLMSVariant("") << "0A 00";
    QTest::newRow("utf8-string")
        << CGXDLMSVariant(reinterpret_cast<const unsigned char*>("\xC3\xA4"), 2, DLMS_DATA_TYPE_STRING_UTF8)
        << "0C 02 C3 A4";
    QTest::newRow("bcd") << Typed(DLMS_DATA_TYPE_BCD, 0x25) << "0D 25";
    QTest::newRow("integer -1") << CGXDLMSVariant(static_cast<signed char>(-1)) << "0F FF";
    QTest::newRow("integer 0") << CGXDLMSVariant(static_cast<signed char>(0)) << "0F 00";
    QTest::newRow("long -30") << CGXDLMSVariant(static_cast<short>(-30)) << "10 FF E2";
    QTest::newRow("unsigned 255") << CGXDLMSVariant(static_cast<unsigned char>(255)) << "11 FF";
    QTest::newRow("long-unsigned 16") << CGXDLMSVariant(static_cast<unsigned short>(16)) << "12 00 10";
    QTest::newRow("long64 -2") << CGXDLMSVariant(-2LL) << "14 FF FF FF FF FF FF FF FE";
    QTest::newRow("long64-unsigned 256") << CGXDLMSVariant(256ULL) << "15 00 00 00 00 00 00 01 00";
    QTest::newRow("long64-unsigned max") << CGXDLMSVariant(18446744073709551615ULL) << "15 FF FF FF FF FF FF FF FF";
    QTest::newRow("enum 5") << CGXDLMSVariant::Enum(5) << "16 05";
    // Floats are big-endian IEEE 754 values: 230.5 is 43 66 80 00 in single precision and 40 6C D0
    // 00 00 00 00 00 in double precision.
    QTest::newRow("float32 230.5") << CGXDLMSVariant(230.5f) << "17 43 66 80 00";
    QTest::newRow("float64 230.5") << CGXDLMSVariant(230.5) << "18 40 6C D0 00 00 00 00 00";
    QTest::newRow("float64 -1") << CGXDLMSVariant(-1.0) << "18 BF F0 00 00 00 00 00 00";
    // The 12 bytes after tag 19 are as follows. 07 E8 is the year 2024, 01 the month and 0F the
    // day 15. Next come 01 for Monday, then 0C 00 00 for 12:00:00 and 00 for the hundredths. The
    // deviation 80 00 and the status FF are the bytes written for the not-specified fields this
    // row asks for.
    QTest::newRow("date-time 2024-01-15 12:00, deviation and status not specified")
        << WithSkips(CGXDLMSVariant(CGXDateTime(2024, 1, 15, 12, 0, 0, 0)),
                     DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS)
        << "19 07 E8 01 0F 01 0C 00 00 00 80 00 FF";
    // A date is five bytes: year, month, day and day of week. January 1 2025 was a Wednesday, so
    // the last byte is 03.
    QTest::newRow("date 2025-01-01") << CGXDLMSVariant(CGXDate(2025, 1, 1)) << "1A 07 E9 01 01 03";
    QTest::newRow("time 07:00:00.00") << CGXDLMSVariant(CGXTime(7, 0, 0, 0)) << "1B 07 00 00 00";
    // An array is tag 01 followed by the element count, and each element then carries its own tag.
    QTest::newRow("array of long-unsigned")
        << List(DLMS_DATA_TYPE_ARRAY, {CGXDLMSVariant(static_cast<unsigned short>(1)),
                                       CGXDLMSVariant(static_cast<unsigned short>(2))})
        << "01 02 12 00 01 12 00 02";
    QTest::newRow("array empty") << List(DLMS_DATA_TYPE_ARRAY, {}) << "01 00";
    QTest::newRow("structure scaler_unit s=-1 unit V")
        << List(DLMS_DATA_TYPE_STRUCTURE, {CGXDLMSVariant(static_cast<signed char>(-1)), CGXDLMSVariant::Enum(35)})
        << "02 02 0F FF 16 23";
    QTest::newRow("structure scaler_unit s=0 unit Wh")
        << List(DLMS_DATA_TYPE_STRUCTURE, {CGXDLMSVariant(static_cast<signed char>(0)), CGXDLMSVariant::Enum(30)})
        << "02 02 0F 00 16 1E";
    // This row decodes as follows. 01 02 is an array of two. The first element, 02 02, is a
    // structure holding null-data 00 and the one-byte octet string 09 01 0A. The second element,
    // 02 00, is an empty structure.
    QTest::newRow("nested structure in array")
        << List(DLMS_DATA_TYPE_ARRAY,
                {List(DLMS_DATA_TYPE_STRUCTURE, {CGXDLMSVariant(), Octets("0A")}),
                 List(DLMS_DATA_TYPE_STRUCTURE, {})})
        << "01 02 02 02 00 09 01 0A 02 00";
}

// The encoding must match the table exactly. Decoding the same bytes must then consume all of them
// and give back both the tag (vt) and the value, and the decoded value's text serves as the
// failure message.
void TestAxdr::roundTrip()
{
    QFETCH(CGXDLMSVariant, value);
    QFETCH(QString, bytes);

    CGXByteBuffer encoded;
    QCOMPARE(dlms::axdr::Encode(encoded, value), 0);
    QCOMPARE(Hex(encoded), bytes);

    CGXByteBuffer data = CGXByteBuffer::FromHexString(bytes.toStdString());
    CGXDLMSVariant decoded;
    QCOMPARE(dlms::axdr::Decode(data, decoded), 0);
    QCOMPARE(data.GetPosition(), data.GetSize());
    QCOMPARE(decoded.vt, value.vt);
    QVERIFY2(decoded == value, decoded.ToString().c_str());
}

// Each row is input the decoder accepts but the encoder does not produce, together with its
// canonical re-encoding. A nonzero boolean byte becomes true, and a long length form holding a
// value below 128 re-encodes as a single byte.
void TestAxdr::decodeOnly_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<QString>("reencoded");

    QTest::newRow("boolean 05 is true") << "03 05" << CGXDLMSVariant(true) << "03 01";
    QTest::newRow("boolean FF is true") << "03 FF" << CGXDLMSVariant(true) << "03 01";
    QTest::newRow("length form 81") << "09 81 02 41 42" << Octets("41 42") << "09 02 41 42";
    QTest::newRow("length form 82") << "09 82 00 02 41 42" << Octets("41 42") << "09 02 41 42";
    QTest::newRow("length form 84") << "09 84 00 00 00 02 41 42" << Octets("41 42") << "09 02 41 42";
    QTest::newRow("array count in long form") << "01 81 01 11 07"
                                              << List(DLMS_DATA_TYPE_ARRAY, {CGXDLMSVariant(static_cast<unsigned char>(7))})
                                              << "01 01 11 07";
    // Compact array (tag 13): a type description, then the length of the contents in bytes, then
    // element contents without per-element tags. Here 11 says the elements are unsigned and 03
    // gives three content bytes, so 01 02 03 become three unsigned elements.
    QTest::newRow("compact array of unsigned")
        << "13 11 03 01 02 03"
        << List(DLMS_DATA_TYPE_ARRAY, {CGXDLMSVariant(static_cast<unsigned char>(1)),
                                       CGXDLMSVariant(static_cast<unsigned char>(2)),
                                       CGXDLMSVariant(static_cast<unsigned char>(3))})
        << "01 03 11 01 11 02 11 03";
    // The type description 02 02 11 12 is a structure of unsigned and long-unsigned. The six
    // content bytes split into 01 00 02 and 02 00 03, giving the structures {1, 2} and {2, 3}.
    QTest::newRow("compact array of structures")
        << "13 02 02 11 12 06 01 00 02 02 00 03"
        << List(DLMS_DATA_TYPE_ARRAY,
                {List(DLMS_DATA_TYPE_STRUCTURE, {CGXDLMSVariant(static_cast<unsigned char>(1)),
                                                 CGXDLMSVariant(static_cast<unsigned short>(2))}),
                 List(DLMS_DATA_TYPE_STRUCTURE, {CGXDLMSVariant(static_cast<unsigned char>(2)),
                                                 CGXDLMSVariant(static_cast<unsigned short>(3))})})
        << "01 02 02 02 11 01 12 00 02 02 02 11 02 12 00 03";
    // The type description 01 00 02 11 is an array of two unsigned, with the count held in two
    // bytes. The four content bytes 01 02 03 04 then form the arrays {1, 2} and {3, 4}.
    QTest::newRow("compact array of arrays")
        << "13 01 00 02 11 04 01 02 03 04"
        << List(DLMS_DATA_TYPE_ARRAY,
                {List(DLMS_DATA_TYPE_ARRAY, {CGXDLMSVariant(static_cast<unsigned char>(1)),
                                             CGXDLMSVariant(static_cast<unsigned char>(2))}),
                 List(DLMS_DATA_TYPE_ARRAY, {CGXDLMSVariant(static_cast<unsigned char>(3)),
                                             CGXDLMSVariant(static_cast<unsigned char>(4))})})
        << "01 02 01 02 11 01 11 02 01 02 11 03 11 04";
    // Octet-string elements keep their own length prefix inside the contents: of the five bytes,
    // 02 41 42 is the first element and 01 43 is the second.
    QTest::newRow("compact array of octet strings")
        << "13 09 05 02 41 42 01 43" << List(DLMS_DATA_TYPE_ARRAY, {Octets("41 42"), Octets("43")})
        << "01 02 09 02 41 42 09 01 43";
    // Long-unsigned elements with zero content bytes give an empty array, which re-encodes as the
    // ordinary form 01 00.
    QTest::newRow("compact array empty") << "13 12 00" << List(DLMS_DATA_TYPE_ARRAY, {}) << "01 00";
}

void TestAxdr::decodeOnly()
{
    QFETCH(QString, bytes);
    QFETCH(CGXDLMSVariant, value);
    QFETCH(QString, reencoded);

    CGXByteBuffer data = CGXByteBuffer::FromHexString(bytes.toStdString());
    CGXDLMSVariant decoded;
    QCOMPARE(dlms::axdr::Decode(data, decoded), 0);
    QCOMPARE(data.Available(), 0UL);
    QVERIFY2(decoded == value, decoded.ToString().c_str());
    CGXByteBuffer encoded;
    QCOMPARE(dlms::axdr::Encode(encoded, decoded), 0);
    QCOMPARE(Hex(encoded), reencoded);
}

// Every row carries two expected codes, one for DataEnd::Final and one for DataEnd::MoreMayFollow.
// Input that runs out gives DLMS_ERROR_CODE_ENCODING_FAILED when the data is final and
// DLMS_ERROR_CODE_FALSE when more may follow. Malformed input gives DLMS_ERROR_CODE_INVALID_TAG
// either way.
void TestAxdr::decodeErrors_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("finalCode");
    QTest::addColumn<int>("partialCode");

    const int shortFinal = DLMS_ERROR_CODE_ENCODING_FAILED;
    const int shortPartial = DLMS_ERROR_CODE_FALSE;
    const int bad = DLMS_ERROR_CODE_INVALID_TAG;

    QTest::newRow("empty") << "" << shortFinal << shortPartial;
    QTest::newRow("unknown tag 07") << "07 00" << bad << bad;
    QTest::newRow("unknown tag 1C") << "1C" << bad << bad;
    QTest::newRow("unknown tag FF") << "FF 00 00" << bad << bad;
    QTest::newRow("boolean without byte") << "03" << shortFinal << shortPartial;
    QTest::newRow("double-long-unsigned cut short") << "06 00 00" << shortFinal << shortPartial;
    QTest::newRow("long64 cut short") << "14 00 00 00 00 00 00 00" << shortFinal << shortPartial;
    QTest::newRow("float64 cut short") << "18 40 6C" << shortFinal << shortPartial;
    QTest::newRow("octet-string shorter than its length") << "09 05 41 42" << shortFinal << shortPartial;
    QTest::newRow("octet-string length missing") << "09" << shortFinal << shortPartial;
    QTest::newRow("length form 82 cut short") << "09 82 00" << shortFinal << shortPartial;
    // A four-byte length near 4 GB, or an array count that large, counts as a shortage of data
    // rather than as malformed input.
    QTest::newRow("length form 84 of 4 GB") << "09 84 FF FF FF FF 00" << shortFinal << shortPartial;
    // Only the length forms 81, 82 and 84 are accepted; 80, 83 and 85 are rejected as invalid.
    QTest::newRow("length form 80") << "09 80 00" << bad << bad;
    QTest::newRow("length form 83") << "09 83 00 00 02 41 42" << bad << bad;
    QTest::newRow("length form 85") << "0A 85 00 00 00 00 02" << bad << bad;
    QTest::newRow("array count larger than the data") << "01 84 FF FF FF FF 00" << shortFinal << shortPartial;
    QTest::newRow("array of 3 with 2 elements") << "01 03 11 01 11 02" << shortFinal << shortPartial;
    QTest::newRow("structure element cut short") << "02 02 11 01 12 00" << shortFinal << shortPartial;
    QTest::newRow("structure with an unknown element tag") << "02 02 11 01 08 00" << bad << bad;
    QTest::newRow("bit-string count larger than the data") << "04 84 FF FF FF FF 00" << shortFinal << shortPartial;
    // Nine bits need two content bytes, and only one is present.
    QTest::newRow("bit-string of 9 bits with one byte") << "04 09 FF" << shortFinal << shortPartial;
    QTest::newRow("date-time cut short") << "19 07 E8 01 0F" << shortFinal << shortPartial;
    QTest::newRow("date cut short") << "1A 07 E8 01 0F" << shortFinal << shortPartial;
    QTest::newRow("time cut short") << "1B 00 00 00" << shortFinal << shortPartial;
    QTest::newRow("compact array contents shorter than their length") << "13 11 05 01 02" << shortFinal << shortPartial;
    QTest::newRow("compact array type description cut short") << "13 01 00" << shortFinal << shortPartial;
    // A compact array is rejected when its type description contains another compact array, an
    // unknown type such as 07, or null-data. Null-data is rejected both on its own and inside an
    // inner array.
    QTest::newRow("compact array nested in its type description") << "13 13 00" << bad << bad;
    QTest::newRow("compact array with an unknown type") << "13 07 01 00" << bad << bad;
    QTest::newRow("compact array of null-data elements") << "13 00 02 00 00" << bad << bad;
    QTest::newRow("compact array of arrays of null-data") << "13 01 FF FF 00 01 00" << bad << bad;
    // "13 12 03 00 01 00" has all three declared content bytes: 00 01 is the first long-unsigned,
    // and the lone 00 left over is too short for a second one. Because the declared contents are
    // already complete, both modes give ENCODING_FAILED.
    QTest::newRow("compact array element cut short inside its contents") << "13 12 03 00 01 00" << shortFinal << shortFinal;
    // The type description declares arrays of 65535 double-long-unsigned, but the contents length
    // is only 4. No further data can fill elements inside those declared four bytes, so both modes
    // give ENCODING_FAILED.
    QTest::newRow("compact array of huge fixed arrays") << "13 01 FF FF 06 04 00 00 00 01" << shortFinal << shortFinal;
    // The loop runs kMaxDepth + 1 times, so the input is that many nested one-element structures
    // around a final null-data. This is one level past the limit, and it must be rejected as
    // INVALID_TAG.
    QTest::newRow("nesting deeper than the limit")
        << QString::fromStdString([] {
               std::string s;
               for (int i = 0; i <= dlms::axdr::kMaxDepth; ++i) {
                   s += "02 01 ";
               }
               return s + "00";
           }())
        << bad << bad;
}

// Each row is decoded in both modes. On failure the read position must be back at 0 and the output
// variant must keep its prior string value, so a caller can retry once more bytes have arrived.
void TestAxdr::decodeErrors()
{
    QFETCH(QString, bytes);
    QFETCH(int, finalCode);
    QFETCH(int, partialCode);

    for (DataEnd end : {DataEnd::Final, DataEnd::MoreMayFollow}) {
        CGXByteBuffer data = CGXByteBuffer::FromHexString(bytes.toStdString());
        data.SetPosition(0);
        CGXDLMSVariant value("untouched");
        const int ret = dlms::axdr::Decode(data, value, end);
        QCOMPARE(ret, end == DataEnd::Final ? finalCode : partialCode);
        QCOMPARE(data.GetPosition(), 0UL);
        QCOMPARE(value.vt, DLMS_DATA_TYPE_STRING);
        QCOMPARE(value.strVal, std::string("untouched"));
    }
}

// Each row is an encoded attribute value together with the text its ToString gives. In the first
// row, every 02 04 structure holds long-unsigned 8, a six-byte octet string, integer 2 and
// long-unsigned 0, which prints as {8, 00 00 01 00 00 FF, 2, 0}, with octet strings shown as
// spaced hex.
void TestAxdr::attributeValuesRoundTrip_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("capture objects: clock and register")
        << "01 02 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 02 04 12 00 03 09 06 01 00 0C 07 00 FF 0F 02 12 00 00"
        << "{{8, 00 00 01 00 00 FF, 2, 0}, {3, 01 00 0C 07 00 FF, 2, 0}}";
    QTest::newRow("push object list")
        << "01 02 02 04 12 00 01 09 06 00 01 60 0B 00 FF 0F 02 12 00 00 02 04 12 00 01 09 06 00 01 60 0B 01 FF 0F 02 12 00 00"
        << "{{1, 00 01 60 0B 00 FF, 2, 0}, {1, 00 01 60 0B 01 FF, 2, 0}}";
    QTest::newRow("day profile table")
        << "01 01 02 02 11 01 01 02 02 03 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF 12 00 02 02 03 09 04 07 00 00 00 09 06 00 00 0A 00 64 FF 12 00 01"
        << "{{1, {{00 00 00 00, 00 00 0A 00 64 FF, 2}, {07 00 00 00, 00 00 0A 00 64 FF, 1}}}}";
    QTest::newRow("week profile table") << "01 01 02 08 09 01 31 11 01 11 01 11 01 11 01 11 01 11 02 11 02"
                                        << "{{31, 1, 1, 1, 1, 1, 2, 2}}";
    QTest::newRow("season profile")
        << "01 01 02 03 09 01 31 09 0C 07 E9 01 01 03 00 00 00 00 80 00 FF 09 01 31"
        << "{{31, 07 E9 01 01 03 00 00 00 00 80 00 FF, 31}}";
    QTest::newRow("activation time") << "09 0C 07 E9 07 01 02 00 00 00 00 80 00 FF"
                                     << "07 E9 07 01 02 00 00 00 00 80 00 FF";
    QTest::newRow("special days") << "01 01 02 03 12 00 00 09 05 07 E9 01 01 03 11 03"
                                  << "{{0, 07 E9 01 01 03, 3}}";
    QTest::newRow("limiter duration") << "06 FF FF FF FF" << "4294967295";
    // A structure of four: a capture-object structure, two 12-byte octet strings, and an empty
    // array, which prints as {}.
    QTest::newRow("range descriptor")
        << "02 04 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 09 0C 07 E8 01 0F 01 00 00 00 00 80 00 FF 09 0C 07 E8 01 10 02 00 00 00 00 80 00 FF 01 00"
        << "{{8, 00 00 01 00 00 FF, 2, 0}, 07 E8 01 0F 01 00 00 00 00 80 00 FF, 07 E8 01 10 02 00 00 00 00 80 00 FF, {}}";
}

// Decoding must consume every byte, and re-encoding the decoded value must reproduce the input
// exactly.
void TestAxdr::attributeValuesRoundTrip()
{
    QFETCH(QString, bytes);
    QFETCH(QString, text);

    CGXByteBuffer data = CGXByteBuffer::FromHexString(bytes.toStdString());
    CGXDLMSVariant value;
    QCOMPARE(dlms::axdr::Decode(data, value), 0);
    QCOMPARE(data.Available(), 0UL);
    QCOMPARE(QString::fromStdString(value.ToString()), text);
    CGXByteBuffer encoded;
    QCOMPARE(dlms::axdr::Encode(encoded, value), 0);
    QCOMPARE(Hex(encoded), bytes);
}

// These rows cover the boundaries of the length forms. Counts up to 127 take one byte; 128 to 255
// take 81 plus one byte; up to 65535 take 82 plus two bytes; larger counts take 84 plus four
// bytes. For example, 70000 is 0x11170, which gives 84 00 01 11 70.
void TestAxdr::lengthForms_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("0") << 0 << "00";
    QTest::newRow("127, one byte") << 127 << "7F";
    QTest::newRow("128, 81 form") << 128 << "81 80";
    QTest::newRow("255, 81 form") << 255 << "81 FF";
    QTest::newRow("256, 82 form") << 256 << "82 01 00";
    QTest::newRow("65535, 82 form") << 65535 << "82 FF FF";
    QTest::newRow("65536, 84 form") << 65536 << "84 00 01 00 00";
    QTest::newRow("70000, 84 form") << 70000 << "84 00 01 11 70";
}

// SetObjectCount writes the form, GetObjectCountSizeInBytes must predict its length, and
// GetObjectCount must read back the same count.
void TestAxdr::lengthForms()
{
    QFETCH(int, count);
    QFETCH(QString, bytes);

    CGXByteBuffer encoded;
    dlms::axdr::SetObjectCount(static_cast<unsigned long>(count), encoded);
    QCOMPARE(Hex(encoded), bytes);
    QCOMPARE(static_cast<unsigned long>(dlms::axdr::GetObjectCountSizeInBytes(count)), encoded.GetSize());
    unsigned long decoded = 0;
    QCOMPARE(dlms::axdr::GetObjectCount(encoded, decoded), 0);
    QCOMPARE(decoded, static_cast<unsigned long>(count));

    // An octet string of that length carries the same form after its tag.
    if (count <= 70000) {
        // The octet string is filled with count copies of 0x5A, so its length prefix must be the
        // same form as the bare count.
        CGXDLMSVariant value(CGXByteBuffer(std::vector<unsigned char>(static_cast<size_t>(count), 0x5A)));
        CGXByteBuffer data;
        QCOMPARE(dlms::axdr::Encode(data, value), 0);
        // The prefix starts just after the tag byte at offset 1 and is as long as the bare count
        // encoding.
        QCOMPARE(QString::fromStdString(data.ToHexString(1, encoded.GetSize())), bytes);
        CGXDLMSVariant back;
        QCOMPARE(dlms::axdr::Decode(data, back), 0);
        QVERIFY(back == value);
    }
}

// Each row is a value the encoder must refuse with the given code, and the refusal must add
// nothing to the buffer.
void TestAxdr::encodeErrorsLeaveBufferUnchanged_data()
{
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<int>("code");

    // A compact array is refused when encoding, even though it can be decoded. A bit string may
    // hold only the characters 0 and 1, and a bad bit string nested in a structure must not leave
    // the structure's tag and count behind.
    QTest::newRow("compact array") << CGXDLMSVariant::Make(DLMS_DATA_TYPE_COMPACT_ARRAY)
                                   << int(DLMS_ERROR_CODE_INVALID_PARAMETER);
    QTest::newRow("bit string with a 2") << Bits("1021") << int(DLMS_ERROR_CODE_INVALID_PARAMETER);
    QTest::newRow("structure holding a bad bit string")
        << List(DLMS_DATA_TYPE_STRUCTURE, {CGXDLMSVariant(1), Bits("x")}) << int(DLMS_ERROR_CODE_INVALID_PARAMETER);
    // A year of 70000 does not fit the two-byte year field, and month 13 is out of range.
    QTest::newRow("date-time with year 70000") << CGXDLMSVariant(CGXDateTime(70000, 1, 1, 0, 0, 0, 0))
                                               << int(DLMS_ERROR_CODE_INVALID_DATE_TIME);
    QTest::newRow("date-time with month 13") << CGXDLMSVariant(CGXDateTime(2024, 13, 1, 0, 0, 0, 0))
                                             << int(DLMS_ERROR_CODE_INVALID_DATE_TIME);
}

void TestAxdr::encodeErrorsLeaveBufferUnchanged()
{
    QFETCH(CGXDLMSVariant, value);
    QFETCH(int, code);

    // The buffer starts with two bytes, so the check also confirms that existing content survives
    // a failed encode and that nothing is appended after it.
    CGXByteBuffer data = CGXByteBuffer::FromHexString("C1 01");
    QCOMPARE(dlms::axdr::Encode(data, value), code);
    QCOMPARE(Hex(data), QString("C1 01"));
}

// The value is converted to the declared type before encoding. A value out of range for that type
// gives DLMS_ERROR_CODE_INVALID_PARAMETER and no bytes. The double 504.0 becomes 06 00 00 01 F8.
// -1 does not fit UINT32 and 200 does not fit INT8.
void TestAxdr::encodeUnderDeclaredType_data()
{
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("bytes");

    const int ok = DLMS_ERROR_CODE_OK;
    const int invalid = DLMS_ERROR_CODE_INVALID_PARAMETER;
    QTest::newRow("504.0 under UINT32") << CGXDLMSVariant(504.0) << int(DLMS_DATA_TYPE_UINT32) << ok << "06 00 00 01 F8";
    QTest::newRow("-1 under UINT32") << CGXDLMSVariant(-1) << int(DLMS_DATA_TYPE_UINT32) << invalid << "";
    QTest::newRow("200 under INT8") << CGXDLMSVariant(200) << int(DLMS_DATA_TYPE_INT8) << invalid << "";
    // Text under OCTET_STRING is read as hex digits, so "3132" becomes the two bytes 31 32, and
    // the 26-digit serial becomes 13 bytes with length 0D.
    QTest::newRow("text 3132 under OCTET_STRING") << CGXDLMSVariant("3132") << int(DLMS_DATA_TYPE_OCTET_STRING) << ok
                                                  << "09 02 31 32";
    QTest::newRow("serial number hex text under OCTET_STRING")
        << CGXDLMSVariant("31323334353637383930313233") << int(DLMS_DATA_TYPE_OCTET_STRING) << ok
        << "09 0D 31 32 33 34 35 36 37 38 39 30 31 32 33";
    QTest::newRow("255 under UINT8") << CGXDLMSVariant(255) << int(DLMS_DATA_TYPE_UINT8) << ok << "11 FF";
    QTest::newRow("0 under UINT32") << CGXDLMSVariant(0) << int(DLMS_DATA_TYPE_UINT32) << ok << "06 00 00 00 00";
    // DLMS_DATA_TYPE_NONE declares nothing, so the value keeps its own tag.
    QTest::newRow("nothing declared keeps the tag") << CGXDLMSVariant(static_cast<short>(-30))
                                                    << int(DLMS_DATA_TYPE_NONE) << ok << "10 FF E2";
    // The date-time is written as a 12-byte octet string. March 13 2024 was a Wednesday, giving
    // 03, and 15:20:30 is 0F 14 1E. The client mask turns the deviation and status into 80 00 FF.
    QTest::newRow("date-time under OCTET_STRING with the client mask")
        << CGXDLMSVariant(CGXDateTime(2024, 3, 13, 15, 20, 30, 0)) << int(DLMS_DATA_TYPE_OCTET_STRING) << ok
        << "09 0C 07 E8 03 0D 03 0F 14 1E 00 80 00 FF";
    // The 120 in the constructor comes out as hundredths 0C, that is 12, so the encoded time is 06
    // 1E 0F 0C.
    QTest::newRow("time under OCTET_STRING") << CGXDLMSVariant(CGXTime(6, 30, 15, 120)) << int(DLMS_DATA_TYPE_OCTET_STRING)
                                             << ok << "09 04 06 1E 0F 0C";
}

void TestAxdr::encodeUnderDeclaredType()
{
    QFETCH(CGXDLMSVariant, value);
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(QString, bytes);

    CGXByteBuffer data;
    // The skip mask is passed per call, and every row of this table is encoded with it.
    const DATETIME_SKIPS clientMask = DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS;
    QCOMPARE(dlms::axdr::Encode(data, static_cast<DLMS_DATA_TYPE>(type), value, clientMask), code);
    QCOMPARE(Hex(data), bytes);
}

// Without a mask, a date-time nested in a structure writes its deviation and status as 00 00 00.
// With the mask passed to Encode, the same nested value writes 80 00 FF, so the mask reaches
// values below the top level.
void TestAxdr::clientSkipMaskReachesNestedDateTimes()
{
    CGXDLMSVariant season = List(DLMS_DATA_TYPE_STRUCTURE,
                                 {Octets("31"), CGXDLMSVariant(CGXDateTime(2025, 1, 1, 0, 0, 0, 0)), Octets("31")});
    CGXByteBuffer plain;
    QCOMPARE(dlms::axdr::Encode(plain, season), 0);
    QCOMPARE(Hex(plain), QString("02 03 09 01 31 19 07 E9 01 01 03 00 00 00 00 00 00 00 09 01 31"));
    CGXByteBuffer masked;
    QCOMPARE(dlms::axdr::Encode(masked, season, DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS), 0);
    QCOMPARE(Hex(masked), QString("02 03 09 01 31 19 07 E9 01 01 03 00 00 00 00 80 00 FF 09 01 31"));
}

// DecodeContent reads the body of a known type without a tag byte, so "00 00 01 F8" alone is the
// UINT32 504. Content that is too short, with more data possible, gives DLMS_ERROR_CODE_FALSE and
// leaves the position unchanged. An unknown type number gives DLMS_ERROR_CODE_INVALID_TAG.
void TestAxdr::decodeContentWithoutTag()
{
    CGXByteBuffer data = CGXByteBuffer::FromHexString("00 00 01 F8");
    CGXDLMSVariant value;
    QCOMPARE(dlms::axdr::DecodeContent(data, DLMS_DATA_TYPE_UINT32, value), 0);
    QCOMPARE(value.vt, DLMS_DATA_TYPE_UINT32);
    QCOMPARE(value.ulVal, 504u);

    CGXByteBuffer shortData = CGXByteBuffer::FromHexString("00 01");
    QCOMPARE(dlms::axdr::DecodeContent(shortData, DLMS_DATA_TYPE_UINT32, value, DataEnd::MoreMayFollow),
             int(DLMS_ERROR_CODE_FALSE));
    QCOMPARE(shortData.GetPosition(), 0UL);
    QCOMPARE(dlms::axdr::DecodeContent(shortData, static_cast<DLMS_DATA_TYPE>(7), value),
             int(DLMS_ERROR_CODE_INVALID_TAG));
}

// Decode reads exactly one value and stops: after "11 05" the position is 2, and a second call
// reads "12 00 07" as long-unsigned 7 from there.
void TestAxdr::decodeLeavesTrailingBytes()
{
    CGXByteBuffer data = CGXByteBuffer::FromHexString("11 05 12 00 07");
    CGXDLMSVariant first;
    CGXDLMSVariant second;
    QCOMPARE(dlms::axdr::Decode(data, first), 0);
    QCOMPARE(data.GetPosition(), 2UL);
    QCOMPARE(dlms::axdr::Decode(data, second), 0);
    QCOMPARE(first.bVal, static_cast<unsigned char>(5));
    QCOMPARE(second.uiVal, static_cast<unsigned short>(7));
    QCOMPARE(data.Available(), 0UL);
}

KORVANE_TEST(TestAxdr)
#include "tst_axdr.moc"
