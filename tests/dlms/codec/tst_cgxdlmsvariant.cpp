// Drives CGXDLMSVariant through tables: the tag each constructor gives, the queries on every tag
// (none may fail on any value), the text forms and the conversion under a declared type.
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/dlmstestsupport.h"

#include "testregistry.h"

#include <QtTest>

#include <cmath>
#include <limits>

// Lets CGXDLMSVariant serve as a QTest column type and be read with QFETCH; this needs a
// default-constructible, copyable type, which the table slots rely on.
Q_DECLARE_METATYPE(CGXDLMSVariant)

using namespace dlmstest;

namespace {

// Builds a const char* variant, which constructorTags shows is tagged STRING, then overwrites only
// the tag with STRING_UTF8 and keeps the text. None of the constructors exercised here produce
// that tag.
CGXDLMSVariant Utf8(const char* text)
{
    CGXDLMSVariant v(text);
    v.vt = DLMS_DATA_TYPE_STRING_UTF8;
    return v;
}

} // namespace

// Each _data slot feeds its partner once per row. The four slots without a _data partner run once
// each and check copying, clearing, output on failure, and the dateTime member.
class TestCGXDLMSVariant : public QObject {
    Q_OBJECT

private slots:
    void constructorTags_data();
    void constructorTags();
    void queries_data();
    void queries();
    void toString_data();
    void toString();
    void changeType_data();
    void changeType();
    void changeTypeLeavesOutputOnFailure();
    void dateTimePartIsTheMomentOfMaking();
    void copiesAreIndependent();
    void clearGoesBackToNone();
};

// Rows check which tag each C++ overload picks. Overload choice follows the argument's exact type,
// so every narrow integer is cast explicitly; a bare literal would be an int and pick the INT32
// constructor.
void TestCGXDLMSVariant::constructorTags_data()
{
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<int>("tag");

    QTest::newRow("none") << CGXDLMSVariant() << int(DLMS_DATA_TYPE_NONE);
    QTest::newRow("bool") << CGXDLMSVariant(true) << int(DLMS_DATA_TYPE_BOOLEAN);
    // A plain char is expected to give INT8, the same as signed char, not UINT8 or a one-character
    // string.
    QTest::newRow("char") << CGXDLMSVariant('a') << int(DLMS_DATA_TYPE_INT8);
    QTest::newRow("signed char") << CGXDLMSVariant(static_cast<signed char>(-1)) << int(DLMS_DATA_TYPE_INT8);
    QTest::newRow("unsigned char") << CGXDLMSVariant(static_cast<unsigned char>(1)) << int(DLMS_DATA_TYPE_UINT8);
    QTest::newRow("short") << CGXDLMSVariant(static_cast<short>(1)) << int(DLMS_DATA_TYPE_INT16);
    QTest::newRow("unsigned short") << CGXDLMSVariant(static_cast<unsigned short>(1)) << int(DLMS_DATA_TYPE_UINT16);
    QTest::newRow("int") << CGXDLMSVariant(1) << int(DLMS_DATA_TYPE_INT32);
    // long and unsigned long are expected to take the 32-bit tags even where long is 64 bits wide;
    // only the long long types reach INT64 and UINT64.
    QTest::newRow("long") << CGXDLMSVariant(1L) << int(DLMS_DATA_TYPE_INT32);
    QTest::newRow("unsigned int") << CGXDLMSVariant(1u) << int(DLMS_DATA_TYPE_UINT32);
    QTest::newRow("unsigned long") << CGXDLMSVariant(1UL) << int(DLMS_DATA_TYPE_UINT32);
    QTest::newRow("long long") << CGXDLMSVariant(1LL) << int(DLMS_DATA_TYPE_INT64);
    QTest::newRow("unsigned long long") << CGXDLMSVariant(1ULL) << int(DLMS_DATA_TYPE_UINT64);
    QTest::newRow("float") << CGXDLMSVariant(1.0f) << int(DLMS_DATA_TYPE_FLOAT32);
    QTest::newRow("double") << CGXDLMSVariant(1.0) << int(DLMS_DATA_TYPE_FLOAT64);
    QTest::newRow("std::string") << CGXDLMSVariant(std::string("a")) << int(DLMS_DATA_TYPE_STRING);
    QTest::newRow("const char*") << CGXDLMSVariant("a") << int(DLMS_DATA_TYPE_STRING);
    // An owned byte buffer and a raw pointer with a count both give OCTET_STRING.
    QTest::newRow("byte buffer") << CGXDLMSVariant(CGXByteBuffer::FromHexString("01")) << int(DLMS_DATA_TYPE_OCTET_STRING);
    // Static storage keeps the array alive beyond this function, so the pointer passed to the
    // constructor stays valid whatever the variant does with it.
    static const unsigned char bytes[] = {1, 2};
    QTest::newRow("bytes and count") << CGXDLMSVariant(bytes, 2) << int(DLMS_DATA_TYPE_OCTET_STRING);
    // Default-constructed date and time objects are enough here, because only the resulting tag is
    // compared.
    QTest::newRow("date-time") << CGXDLMSVariant(CGXDateTime()) << int(DLMS_DATA_TYPE_DATETIME);
    QTest::newRow("date") << CGXDLMSVariant(CGXDate()) << int(DLMS_DATA_TYPE_DATE);
    QTest::newRow("time") << CGXDLMSVariant(CGXTime()) << int(DLMS_DATA_TYPE_TIME);
}

void TestCGXDLMSVariant::constructorTags()
{
    QFETCH(CGXDLMSVariant, value);
    QFETCH(int, tag);
    QCOMPARE(int(value.vt), tag);
}

void TestCGXDLMSVariant::queries_data()
{
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<bool>("isNumber");
    QTest::addColumn<int>("size");
    QTest::addColumn<double>("toDouble");
    QTest::addColumn<int>("toInteger");

    QTest::newRow("none") << CGXDLMSVariant() << false << 0 << 0.0 << 0;
    QTest::newRow("boolean true") << CGXDLMSVariant(true) << false << 1 << 1.0 << 1;
    QTest::newRow("boolean false") << CGXDLMSVariant(false) << false << 1 << 0.0 << 0;
    QTest::newRow("int8 -5") << CGXDLMSVariant(static_cast<signed char>(-5)) << true << 1 << -5.0 << -5;
    QTest::newRow("uint8 200") << CGXDLMSVariant(static_cast<unsigned char>(200)) << true << 1 << 200.0 << 200;
    QTest::newRow("enum 3") << CGXDLMSVariant::Enum(3) << false << 1 << 3.0 << 3;
    // BCD 0x25 is expected to read as 37, which is the raw byte in decimal (2*16 + 5), not the
    // decimal digits 25.
    QTest::newRow("bcd 0x25") << Typed(DLMS_DATA_TYPE_BCD, 0x25) << false << 1 << 37.0 << 37;
    QTest::newRow("int16 -5") << CGXDLMSVariant(static_cast<short>(-5)) << true << 2 << -5.0 << -5;
    QTest::newRow("uint16 65535") << CGXDLMSVariant(static_cast<unsigned short>(65535)) << true << 2 << 65535.0 << 65535;
    QTest::newRow("int32 -100000") << CGXDLMSVariant(-100000) << true << 4 << -100000.0 << -100000;
    // UINT32 max gives -1 from ToInteger: the bit pattern 0xFFFFFFFF read as a signed int. The row
    // for 2^32+5 below gives 5, so integer tags keep their low 32 bits and do not saturate.
    QTest::newRow("uint32 max") << CGXDLMSVariant(4294967295u) << true << 4 << 4294967295.0 << -1;
    QTest::newRow("uint32 2305") << CGXDLMSVariant(2305u) << true << 4 << 2305.0 << 2305;
    QTest::newRow("int64 2^32+5") << CGXDLMSVariant(4294967301LL) << true << 8 << 4294967301.0 << 5;
    QTest::newRow("int64 -1") << CGXDLMSVariant(-1LL) << true << 8 << -1.0 << -1;
    QTest::newRow("uint64 max") << CGXDLMSVariant(18446744073709551615ULL) << true << 8 << 18446744073709551615.0 << -1;
    // ToInteger truncates toward zero: -2.75 gives -2 and 230.5 gives 230. ChangeType rounds these
    // cases differently further down.
    QTest::newRow("float32 -2.75") << CGXDLMSVariant(-2.75f) << true << 4 << -2.75 << -2;
    QTest::newRow("float64 230.5") << CGXDLMSVariant(230.5) << true << 8 << 230.5 << 230;
    // A double outside the int range gives 0 from ToInteger, not a wrapped or clamped value.
    QTest::newRow("float64 out of int range") << CGXDLMSVariant(1e12) << true << 8 << 1e12 << 0;
    QTest::newRow("float64 NaN") << CGXDLMSVariant(std::numeric_limits<double>::quiet_NaN()) << true << 8 << -1.0 << 0;
    // Sizes of octet strings and strings count bytes. A zero byte inside counts too, so "41 42 00"
    // has size 3.
    QTest::newRow("octet string") << Octets("41 42 00") << false << 3 << 0.0 << 0;
    QTest::newRow("octet string empty") << Octets("") << false << 0 << 0.0 << 0;
    QTest::newRow("string 12.5") << CGXDLMSVariant("12.5") << false << 4 << 12.5 << 12;
    QTest::newRow("string -42") << CGXDLMSVariant(" -42 ") << false << 5 << -42.0 << -42;
    QTest::newRow("string not a number") << CGXDLMSVariant("V5.1") << false << 4 << 0.0 << 0;
    QTest::newRow("utf8 string") << Utf8("7") << false << 1 << 7.0 << 7;
    // A bit string's size is its bit count as written: "101" gives 3.
    QTest::newRow("bit string") << Bits("101") << false << 3 << 0.0 << 0;
    // Date-time, date and time report sizes 12, 5 and 4, the same byte counts the OCTET_STRING
    // conversions in changeType_data produce for these tags. All three convert to 0.
    QTest::newRow("date-time") << CGXDLMSVariant(CGXDateTime(2024, 1, 15, 0, 0, 0, 0)) << false << 12 << 0.0 << 0;
    QTest::newRow("date") << CGXDLMSVariant(CGXDate(2024, 1, 15)) << false << 5 << 0.0 << 0;
    QTest::newRow("time") << CGXDLMSVariant(CGXTime(1, 2, 3)) << false << 4 << 0.0 << 0;
    // Arrays and structures report their element count, and a NONE element still counts.
    QTest::newRow("array of 2") << List(DLMS_DATA_TYPE_ARRAY, {CGXDLMSVariant(1), CGXDLMSVariant(2)}) << false << 2 << 0.0 << 0;
    QTest::newRow("structure of 3")
        << List(DLMS_DATA_TYPE_STRUCTURE, {CGXDLMSVariant(1), CGXDLMSVariant(2), CGXDLMSVariant()}) << false << 3 << 0.0 << 0;
}

void TestCGXDLMSVariant::queries()
{
    QFETCH(CGXDLMSVariant, value);
    QFETCH(bool, isNumber);
    QFETCH(int, size);
    QFETCH(double, toDouble);
    QFETCH(int, toInteger);

    QCOMPARE(value.IsNumber(), isNumber);
    QCOMPARE(value.GetSize(), size);
    // NaN never compares equal to anything, so QCOMPARE against it would always fail; this branch
    // checks the marker instead. A real -1.0, as in the int64 -1 row, takes the else branch.
    if (std::isnan(value.ToDouble())) {
        QCOMPARE(toDouble, -1.0);
    } else {
        QCOMPARE(value.ToDouble(), toDouble);
    }
    QCOMPARE(value.ToInteger(), toInteger);
}

void TestCGXDLMSVariant::toString_data()
{
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<QString>("text");

    // Octet strings print as uppercase hex pairs separated by single spaces, and a zero byte
    // prints as 00, not as a terminator. An empty one prints as empty text.
    QTest::newRow("octet string") << Octets("41 42 00 43") << "41 42 00 43";
    QTest::newRow("octet string empty") << Octets("") << "";
    QTest::newRow("int16 -5") << CGXDLMSVariant(static_cast<short>(-5)) << "-5";
    QTest::newRow("uint32 max") << CGXDLMSVariant(4294967295u) << "4294967295";
    // INT64 min and UINT64 max print every digit, so these tags are not formatted by way of
    // double, which cannot hold them exactly.
    QTest::newRow("int64 min") << CGXDLMSVariant(static_cast<long long>(INT64_MIN)) << "-9223372036854775808";
    QTest::newRow("uint64 max") << CGXDLMSVariant(18446744073709551615ULL) << "18446744073709551615";
    QTest::newRow("float64 230.5") << CGXDLMSVariant(230.5) << "230.5";
    // A whole double drops its fraction ("230"); values such as plus or minus 1e-7 print as plain
    // "0" with no sign, while 0.007 keeps its digits.
    QTest::newRow("float64 230.0") << CGXDLMSVariant(230.0) << "230";
    QTest::newRow("float64 0.0000001") << CGXDLMSVariant(0.0000001) << "0";
    QTest::newRow("float64 -0.0000001") << CGXDLMSVariant(-0.0000001) << "0";
    QTest::newRow("float64 -1.25") << CGXDLMSVariant(-1.25) << "-1.25";
    QTest::newRow("float64 0.007") << CGXDLMSVariant(0.007) << "0.007";
    // Float32 0.1 and 50.4 print as written, not as the longer decimal expansion of the nearest
    // float, so FLOAT32 is formatted at float precision.
    QTest::newRow("float32 0.1") << CGXDLMSVariant(0.1f) << "0.1";
    QTest::newRow("float32 50.4") << CGXDLMSVariant(50.4f) << "50.4";
    QTest::newRow("enum 3") << CGXDLMSVariant::Enum(3) << "3";
    QTest::newRow("bcd") << Typed(DLMS_DATA_TYPE_BCD, 9) << "9";
    // Booleans print capitalised, "True" and "False", not 1 and 0.
    QTest::newRow("boolean true") << CGXDLMSVariant(true) << "True";
    QTest::newRow("boolean false") << CGXDLMSVariant(false) << "False";
    // Lists print in braces with ", " between elements, each element in its own form (UINT8 as 1,
    // an octet string as hex); an empty array gives "{}".
    QTest::newRow("structure {UINT8 1, OCTET_STRING 0A}")
        << List(DLMS_DATA_TYPE_STRUCTURE, {CGXDLMSVariant(static_cast<unsigned char>(1)), Octets("0A")}) << "{1, 0A}";
    QTest::newRow("array empty") << List(DLMS_DATA_TYPE_ARRAY, {}) << "{}";
    // NONE prints as empty text, the same as an empty octet string, so the text alone cannot tell
    // the two apart.
    QTest::newRow("none") << CGXDLMSVariant() << "";
    QTest::newRow("visible string") << CGXDLMSVariant("V5.1 build") << "V5.1 build";
    QTest::newRow("bit string") << Bits("0110") << "0110";
    // Dates print as zero-padded year-month-day and times as hh:mm:ss, with a single space between
    // the parts of a date-time.
    QTest::newRow("date-time") << CGXDLMSVariant(CGXDateTime(2024, 1, 15, 0, 0, 0, 0)) << "2024-01-15 00:00:00";
    QTest::newRow("date") << CGXDLMSVariant(CGXDate(2024, 1, 15)) << "2024-01-15";
    QTest::newRow("time") << CGXDLMSVariant(CGXTime(0, 0, 0)) << "00:00:00";
    // Fields given as -1 print as "*" in place of their number: here the year and the minute,
    // while the hour keeps its padding as 08.
    QTest::newRow("date-time with the year unspecified")
        << CGXDLMSVariant(CGXDateTime(-1, 12, 25, 8, -1, 0, 0)) << "*-12-25 08:*:00";
}

void TestCGXDLMSVariant::toString()
{
    QFETCH(CGXDLMSVariant, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(value.ToString()), text);
}

// Rows give a source value, a target tag, the expected return code, and the expected output.
// Failing rows expect NONE, which matches the default-constructed output changeType passes in.
void TestCGXDLMSVariant::changeType_data()
{
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("code");
    QTest::addColumn<CGXDLMSVariant>("expected");

    const int ok = DLMS_ERROR_CODE_OK;
    const int invalid = DLMS_ERROR_CODE_INVALID_PARAMETER;
    const CGXDLMSVariant none;

    // A whole double converts to an unsigned tag.
    QTest::newRow("504.0 under UINT32") << CGXDLMSVariant(504.0) << int(DLMS_DATA_TYPE_UINT32) << ok << CGXDLMSVariant(504u);
    // Range checks: -1 under UINT32, 200 under INT8 and 65536 under UINT16 fail with
    // INVALID_PARAMETER, while the exact INT8 bounds 127 and -128 are accepted.
    QTest::newRow("-1 under UINT32") << CGXDLMSVariant(-1) << int(DLMS_DATA_TYPE_UINT32) << invalid << none;
    QTest::newRow("200 under INT8") << CGXDLMSVariant(200) << int(DLMS_DATA_TYPE_INT8) << invalid << none;
    QTest::newRow("127 under INT8") << CGXDLMSVariant(127) << int(DLMS_DATA_TYPE_INT8) << ok
                                    << CGXDLMSVariant(static_cast<signed char>(127));
    QTest::newRow("-128 under INT8") << CGXDLMSVariant(-128LL) << int(DLMS_DATA_TYPE_INT8) << ok
                                     << CGXDLMSVariant(static_cast<signed char>(-128));
    // The range check also covers the 64-bit ends: UINT64 max does not fit INT64, and INT64 min
    // does not fit UINT64.
    QTest::newRow("uint64 max under INT64") << CGXDLMSVariant(18446744073709551615ULL) << int(DLMS_DATA_TYPE_INT64)
                                            << invalid << none;
    QTest::newRow("int64 min under UINT64") << CGXDLMSVariant(static_cast<long long>(INT64_MIN))
                                            << int(DLMS_DATA_TYPE_UINT64) << invalid << none;
    QTest::newRow("65536 under UINT16") << CGXDLMSVariant(65536) << int(DLMS_DATA_TYPE_UINT16) << invalid << none;
    // Enum and integer tags convert both ways with the value kept. 300 is refused under ENUM, as
    // it is under UINT8 further down.
    QTest::newRow("enum under UINT8") << CGXDLMSVariant::Enum(5) << int(DLMS_DATA_TYPE_UINT8) << ok
                                      << CGXDLMSVariant(static_cast<unsigned char>(5));
    QTest::newRow("int 5 under ENUM") << CGXDLMSVariant(5) << int(DLMS_DATA_TYPE_ENUM) << ok << CGXDLMSVariant::Enum(5);
    QTest::newRow("300 under ENUM") << CGXDLMSVariant(300) << int(DLMS_DATA_TYPE_ENUM) << invalid << none;
    // true converts to 1 under UINT8.
    QTest::newRow("boolean under UINT8") << CGXDLMSVariant(true) << int(DLMS_DATA_TYPE_UINT8) << ok
                                         << CGXDLMSVariant(static_cast<unsigned char>(1));
    // Doubles round half away from zero: 2.5 gives 3 and -2.5 gives -3. Likewise 230.6 gives 231
    // and 49.8f gives 50, unlike ToInteger, which truncates.
    QTest::newRow("2.5 rounds away from zero") << CGXDLMSVariant(2.5) << int(DLMS_DATA_TYPE_INT32) << ok << CGXDLMSVariant(3);
    QTest::newRow("-2.5 rounds away from zero") << CGXDLMSVariant(-2.5) << int(DLMS_DATA_TYPE_INT32) << ok << CGXDLMSVariant(-3);
    QTest::newRow("230.6 under UINT32") << CGXDLMSVariant(230.6) << int(DLMS_DATA_TYPE_UINT32) << ok << CGXDLMSVariant(231u);
    QTest::newRow("49.8f under INT16") << CGXDLMSVariant(49.8f) << int(DLMS_DATA_TYPE_INT16) << ok
                                       << CGXDLMSVariant(static_cast<short>(50));
    // Rounding comes before the range check: -0.4 rounds to 0 and fits UINT32, while -0.6 rounds
    // to -1 and is refused.
    QTest::newRow("-0.4 under UINT32") << CGXDLMSVariant(-0.4) << int(DLMS_DATA_TYPE_UINT32) << ok << CGXDLMSVariant(0u);
    QTest::newRow("-0.6 under UINT32") << CGXDLMSVariant(-0.6) << int(DLMS_DATA_TYPE_UINT32) << invalid << none;
    // NaN and infinity are refused under integer tags, as is 1e30, which is beyond UINT64.
    QTest::newRow("NaN under INT32") << CGXDLMSVariant(std::numeric_limits<double>::quiet_NaN())
                                     << int(DLMS_DATA_TYPE_INT32) << invalid << none;
    QTest::newRow("infinity under INT64") << CGXDLMSVariant(std::numeric_limits<double>::infinity())
                                          << int(DLMS_DATA_TYPE_INT64) << invalid << none;
    QTest::newRow("1e30 under UINT64") << CGXDLMSVariant(1e30) << int(DLMS_DATA_TYPE_UINT64) << invalid << none;
    // Text is parsed and then rounded and range-checked like a double: "12.5" gives 13 under
    // INT16, where ToInteger gave 12 for the same text. "300" fails the UINT8 range and "abc" does
    // not parse.
    QTest::newRow("text 1800 under UINT32") << CGXDLMSVariant("1800") << int(DLMS_DATA_TYPE_UINT32) << ok
                                            << CGXDLMSVariant(1800u);
    QTest::newRow("text -3 under INT8") << CGXDLMSVariant("-3") << int(DLMS_DATA_TYPE_INT8) << ok
                                        << CGXDLMSVariant(static_cast<signed char>(-3));
    QTest::newRow("text 12.5 under INT16") << CGXDLMSVariant("12.5") << int(DLMS_DATA_TYPE_INT16) << ok
                                           << CGXDLMSVariant(static_cast<short>(13));
    QTest::newRow("text 300 under UINT8") << CGXDLMSVariant("300") << int(DLMS_DATA_TYPE_UINT8) << invalid << none;
    QTest::newRow("text abc under UINT8") << CGXDLMSVariant("abc") << int(DLMS_DATA_TYPE_UINT8) << invalid << none;
    // Octet strings, structures and NONE cannot become numbers; only numeric, boolean, enum and
    // text sources are accepted.
    QTest::newRow("octet string under UINT8") << Octets("01") << int(DLMS_DATA_TYPE_UINT8) << invalid << none;
    QTest::newRow("structure under INT32") << List(DLMS_DATA_TYPE_STRUCTURE, {}) << int(DLMS_DATA_TYPE_INT32) << invalid << none;
    QTest::newRow("none under UINT32") << CGXDLMSVariant() << int(DLMS_DATA_TYPE_UINT32) << invalid << none;

    // Under BOOLEAN, any nonzero number is true, 0.5 included, so no rounding happens first. Text
    // is refused even when it reads "1".
    QTest::newRow("0 under BOOLEAN") << CGXDLMSVariant(0) << int(DLMS_DATA_TYPE_BOOLEAN) << ok << CGXDLMSVariant(false);
    QTest::newRow("0.5 under BOOLEAN") << CGXDLMSVariant(0.5) << int(DLMS_DATA_TYPE_BOOLEAN) << ok << CGXDLMSVariant(true);
    QTest::newRow("text under BOOLEAN") << CGXDLMSVariant("1") << int(DLMS_DATA_TYPE_BOOLEAN) << invalid << none;

    // Integers widen to FLOAT64, doubles narrow to FLOAT32, and text parses to a float.
    QTest::newRow("int under FLOAT64") << CGXDLMSVariant(-7) << int(DLMS_DATA_TYPE_FLOAT64) << ok << CGXDLMSVariant(-7.0);
    QTest::newRow("double under FLOAT32") << CGXDLMSVariant(0.5) << int(DLMS_DATA_TYPE_FLOAT32) << ok << CGXDLMSVariant(0.5f);
    // 1e39 exceeds the largest float (about 3.4e38), so it is refused and does not become
    // infinity.
    QTest::newRow("1e39 under FLOAT32") << CGXDLMSVariant(1e39) << int(DLMS_DATA_TYPE_FLOAT32) << invalid << none;
    QTest::newRow("text under FLOAT64") << CGXDLMSVariant("-1.5") << int(DLMS_DATA_TYPE_FLOAT64) << ok << CGXDLMSVariant(-1.5);
    QTest::newRow("octet string under FLOAT64") << Octets("01") << int(DLMS_DATA_TYPE_FLOAT64) << invalid << none;

    QTest::newRow("octet string under OCTET_STRING") << Octets("01 02") << int(DLMS_DATA_TYPE_OCTET_STRING) << ok << Octets("01 02");
    // Text is read as hex digits, two per byte: "3132" gives 31 32. Blanks between pairs are
    // skipped and lowercase is accepted; an odd digit count or a non-hex character fails.
    QTest::newRow("text 3132 under OCTET_STRING") << CGXDLMSVariant("3132") << int(DLMS_DATA_TYPE_OCTET_STRING) << ok
                                                  << Octets("31 32");
    QTest::newRow("hex text with blanks under OCTET_STRING") << CGXDLMSVariant("31 32 3a") << int(DLMS_DATA_TYPE_OCTET_STRING)
                                                             << ok << Octets("31 32 3A");
    QTest::newRow("odd hex text under OCTET_STRING") << CGXDLMSVariant("313") << int(DLMS_DATA_TYPE_OCTET_STRING) << invalid << none;
    QTest::newRow("non-hex text under OCTET_STRING") << CGXDLMSVariant("31G2") << int(DLMS_DATA_TYPE_OCTET_STRING) << invalid << none;
    // Date-time, date and time objects become their byte forms of 12, 5 and 4 bytes.
    QTest::newRow("date-time under OCTET_STRING") << CGXDLMSVariant(CGXDateTime(2024, 3, 13, 15, 20, 30, 0))
                                                  << int(DLMS_DATA_TYPE_OCTET_STRING) << ok
                                                  << Octets("07 E8 03 0D 03 0F 14 1E 00 00 00 00");
    QTest::newRow("date under OCTET_STRING") << CGXDLMSVariant(CGXDate(2025, 1, 1)) << int(DLMS_DATA_TYPE_OCTET_STRING) << ok
                                             << Octets("07 E9 01 01 03");
    QTest::newRow("time under OCTET_STRING") << CGXDLMSVariant(CGXTime(7, 0, 0, 0)) << int(DLMS_DATA_TYPE_OCTET_STRING) << ok
                                             << Octets("07 00 00 00");
    QTest::newRow("number under OCTET_STRING") << CGXDLMSVariant(5) << int(DLMS_DATA_TYPE_OCTET_STRING) << invalid << none;

    // Octet-string bytes become the text's characters one for one, so "31 32" yields "12". STRING
    // and STRING_UTF8 convert into each other with the text kept.
    QTest::newRow("octet string under STRING") << Octets("31 32") << int(DLMS_DATA_TYPE_STRING) << ok << CGXDLMSVariant("12");
    QTest::newRow("utf8 under STRING") << Utf8("ab") << int(DLMS_DATA_TYPE_STRING) << ok << CGXDLMSVariant("ab");
    QTest::newRow("string under STRING_UTF8") << CGXDLMSVariant("ab") << int(DLMS_DATA_TYPE_STRING_UTF8) << ok << Utf8("ab");
    // A number is refused under STRING, so ChangeType does not produce the ToString form.
    QTest::newRow("number under STRING") << CGXDLMSVariant(5) << int(DLMS_DATA_TYPE_STRING) << invalid << none;

    // Under DATE, the date-time value is expected to be kept whole with only the tag changed, so
    // the expected variant is built the same way.
    QTest::newRow("date-time under DATE") << CGXDLMSVariant(CGXDateTime(2025, 1, 1, 0, 0, 0, 0)) << int(DLMS_DATA_TYPE_DATE)
                                          << ok << [] {
                                                 CGXDLMSVariant v(CGXDateTime(2025, 1, 1, 0, 0, 0, 0));
                                                 v.vt = DLMS_DATA_TYPE_DATE;
                                                 return v;
                                             }();
    // Twelve octets parse into a date-time whose expected value has deviation and status marked as
    // skipped with SetSkip.
    QTest::newRow("12 octets under DATETIME") << Octets("07 E8 01 0F 01 0C 00 00 00 80 00 FF") << int(DLMS_DATA_TYPE_DATETIME)
                                              << ok << [] {
                                                     CGXDateTime dt(2024, 1, 15, 12, 0, 0, 0);
                                                     dt.SetSkip(DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS);
                                                     return CGXDLMSVariant(dt);
                                                 }();
    // Three octets are too short for a date-time and are refused.
    QTest::newRow("3 octets under DATETIME") << Octets("07 E8 01") << int(DLMS_DATA_TYPE_DATETIME) << invalid << none;
    QTest::newRow("number under TIME") << CGXDLMSVariant(5) << int(DLMS_DATA_TYPE_TIME) << invalid << none;

    // Converting one container tag to another is refused, while ARRAY to ARRAY succeeds with the
    // elements kept.
    QTest::newRow("structure under ARRAY") << List(DLMS_DATA_TYPE_STRUCTURE, {}) << int(DLMS_DATA_TYPE_ARRAY) << invalid << none;
    QTest::newRow("array under ARRAY") << List(DLMS_DATA_TYPE_ARRAY, {CGXDLMSVariant(1)}) << int(DLMS_DATA_TYPE_ARRAY) << ok
                                       << List(DLMS_DATA_TYPE_ARRAY, {CGXDLMSVariant(1)});
    // NONE as the target means no conversion: the value comes back with its own tag and OK.
    QTest::newRow("nothing declared") << CGXDLMSVariant(static_cast<short>(3)) << int(DLMS_DATA_TYPE_NONE) << ok
                                      << CGXDLMSVariant(static_cast<short>(3));
    // COMPACT_ARRAY is refused even from an array.
    QTest::newRow("under COMPACT_ARRAY") << List(DLMS_DATA_TYPE_ARRAY, {}) << int(DLMS_DATA_TYPE_COMPACT_ARRAY) << invalid << none;
}

void TestCGXDLMSVariant::changeType()
{
    QFETCH(CGXDLMSVariant, value);
    QFETCH(int, type);
    QFETCH(int, code);
    QFETCH(CGXDLMSVariant, expected);

    // The output starts as NONE, which is what failing rows expect, so these rows cannot show
    // whether a failure writes to it; changeTypeLeavesOutputOnFailure covers that.
    CGXDLMSVariant out;
    QCOMPARE(value.ChangeType(static_cast<DLMS_DATA_TYPE>(type), out), code);
    // The tags are compared on their own first, so a tag mismatch is reported plainly; QVERIFY2
    // then prints the output's text if the values differ.
    QCOMPARE(int(out.vt), int(expected.vt));
    QVERIFY2(out == expected, out.ToString().c_str());
}

void TestCGXDLMSVariant::changeTypeLeavesOutputOnFailure()
{
    // The output holds a string before the call, and it must still hold "kept" after the failed
    // conversion of -5, so ChangeType must not write to the output until it knows the conversion
    // succeeds.
    CGXDLMSVariant out("kept");
    QCOMPARE(CGXDLMSVariant(-5).ChangeType(DLMS_DATA_TYPE_UINT32, out), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(out.strVal, std::string("kept"));
}

void TestCGXDLMSVariant::dateTimePartIsTheMomentOfMaking()
{
    // Even a variant built from a number carries a dateTime member, which is expected to hold the
    // moment of construction.
    const time_t before = time(nullptr);
    CGXDLMSVariant value(5u);
    const time_t after = time(nullptr);
    const time_t made = value.dateTime.ToEpochTime();
    // One second of slack on each side allows for the clock ticking between the two time() calls
    // and for whole-second rounding in ToEpochTime.
    QVERIFY(made >= before - 1 && made <= after + 1);
}

void TestCGXDLMSVariant::copiesAreIndependent()
{
    // A structure with a nested byte buffer and a nested string checks that copying reaches nested
    // storage.
    CGXDLMSVariant original = List(DLMS_DATA_TYPE_STRUCTURE, {Octets("01"), CGXDLMSVariant("a")});
    CGXDLMSVariant copy = original;
    // Changing the copy's nested byte and string must leave the original printing "{01, a}", so
    // copy construction duplicates nested buffers and elements and does not share them.
    copy.Arr[0].byteArr[0] = 0x02;
    copy.Arr[1].strVal = "b";
    QCOMPARE(original.ToString(), std::string("{01, a}"));
    QCOMPARE(copy.ToString(), std::string("{02, b}"));
    // Assignment into an existing NONE variant is checked separately from copy construction: the
    // result must equal its source and differ from the original.
    CGXDLMSVariant assigned;
    assigned = copy;
    QVERIFY(assigned == copy);
    QVERIFY(assigned != original);
}

void TestCGXDLMSVariant::clearGoesBackToNone()
{
    CGXDLMSVariant value = List(DLMS_DATA_TYPE_ARRAY, {CGXDLMSVariant(1)});
    // Clear must reset the tag to NONE and drop the elements, so the size goes back to 0.
    value.Clear();
    QCOMPARE(value.vt, DLMS_DATA_TYPE_NONE);
    QCOMPARE(value.GetSize(), 0);
    // After Clear, the value must compare equal to a default-constructed variant, so no leftover
    // member may affect equality.
    QVERIFY(value == CGXDLMSVariant());
}

// Registers the class with the test registry; the .moc include is needed because Q_OBJECT is
// declared in this .cpp file.
KORVANE_TEST(TestCGXDLMSVariant)
#include "tst_cgxdlmsvariant.moc"
