// Drives the range and entry descriptors of profile selective access with the derived range read
// and the malformed descriptors a meter must refuse.
#include "dlms/services/selectiveaccess.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

class TestSelectiveAccess : public QObject {
    Q_OBJECT

private slots:
    void range_data();
    void range();
    void entry_data();
    void entry();
    void refused_data();
    void refused();
    void buildRefused();
    void randomInputs();
};

namespace {

// kFrom and kTo are the octet-string bounds of the range, each a 09 tag, a 0C length and twelve
// bytes.
const char* const kFrom = "090C07E8010F0100000000800 0FF";
const char* const kTo = "090C07E8011002000000008000FF";

// These wrappers stand in for the descriptor parsers wherever a generic check helper takes a parse
// function.
int ParseRange(CGXByteBuffer& data, RangeDescriptor& range)
{
    return ParseRangeDescriptor(data, range);
}

int ParseEntry(CGXByteBuffer& data, EntryDescriptor& entry)
{
    return ParseEntryDescriptor(data, entry);
}

} // namespace

void TestSelectiveAccess::range_data()
{
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<int>("columns");

    // A range descriptor is a four-field structure: the restricting object (class id, logical
    // name, attribute id and data index), the from value, the to value and an array of selected
    // columns. The array 01 00 is empty, meaning all columns.
    QTest::newRow("derived range read, all columns")
        << Hex("020402041200080906000001 0000FF0F02120000") + Hex(kFrom) + Hex(kTo) + Hex("0100") << 0;
    // Two selected columns appear as an array of two four-field structures, the second with class
    // id 3.
    QTest::newRow("two selected columns")
        << Hex("020402041200080906000001 0000FF0F02120000") + Hex(kFrom) + Hex(kTo)
               + Hex("0102020412000809060000010000FF0F02120000020412000309060100010800FF0F02120000")
        << 2;
}

void TestSelectiveAccess::range()
{
    QFETCH(QByteArray, parameters);
    QFETCH(int, columns);

    CGXByteBuffer buffer = ToBuffer(parameters);
    RangeDescriptor parsed;
    // This test parses first and then rebuilds from the parsed struct, so the build must reproduce
    // the input bytes exactly.
    QCOMPARE(ParseRangeDescriptor(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.restrictingObject.attribute.classId), 8);
    QVERIFY(parsed.restrictingObject.attribute.logicalName == (LogicalName{0, 0, 1, 0, 0, 255}));
    QCOMPARE(int(parsed.restrictingObject.attribute.attributeId), 2);
    QCOMPARE(int(parsed.restrictingObject.dataIndex), 0);
    QCOMPARE(ToBytes(parsed.fromValue), Hex(kFrom));
    QCOMPARE(ToBytes(parsed.toValue), Hex(kTo));
    QCOMPARE(int(parsed.selectedValues.size()), columns);
    if (columns == 2)
        QCOMPARE(int(parsed.selectedValues[1].attribute.classId), 3);

    CGXByteBuffer built;
    QCOMPARE(BuildRangeDescriptor(parsed, built), 0);
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), parameters.toHex(' ').toUpper());
    CheckTruncations<RangeDescriptor>(parameters, ParseRange);
    CheckCorruptions<RangeDescriptor>(parameters, ParseRange);
}

void TestSelectiveAccess::entry_data()
{
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<uint>("fromEntry");
    QTest::addColumn<uint>("toEntry");
    QTest::addColumn<int>("fromValue");
    QTest::addColumn<int>("toValue");

    // An entry descriptor is a structure of two four-byte entry numbers and two two-byte column
    // numbers. As the row name says, a to-entry of 0 means the last row and a to-value of 0 means
    // the last column.
    QTest::newRow("all rows, all columns") << Hex("020406000000010600000000120001120000") << 1u << 0u << 1 << 0;
    // Rows 5 to 10 encode as 00000005 and 0000000A, and columns 2 and 3 as 0002 and 0003.
    QTest::newRow("rows 5 to 10, columns 2 to 3") << Hex("02040600000005060000000A120002120003") << 5u << 10u << 2
                                                  << 3;
}

void TestSelectiveAccess::entry()
{
    QFETCH(QByteArray, parameters);
    QFETCH(uint, fromEntry);
    QFETCH(uint, toEntry);
    QFETCH(int, fromValue);
    QFETCH(int, toValue);

    EntryDescriptor entry;
    entry.fromEntry = fromEntry;
    entry.toEntry = toEntry;
    entry.fromSelectedValue = static_cast<unsigned short>(fromValue);
    entry.toSelectedValue = static_cast<unsigned short>(toValue);
    CGXByteBuffer built;
    QCOMPARE(BuildEntryDescriptor(entry, built), 0);
    QCOMPARE(ToBytes(built).toHex().toUpper(), parameters.toHex().toUpper());

    CGXByteBuffer buffer = ToBuffer(parameters);
    EntryDescriptor parsed;
    QCOMPARE(ParseEntryDescriptor(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(uint(parsed.fromEntry), fromEntry);
    QCOMPARE(uint(parsed.toEntry), toEntry);
    QCOMPARE(int(parsed.fromSelectedValue), fromValue);
    QCOMPARE(int(parsed.toSelectedValue), toValue);
    CheckTruncations<EntryDescriptor>(parameters, ParseEntry);
}

void TestSelectiveAccess::refused_data()
{
    QTest::addColumn<bool>("isEntry");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<int>("code");

    QTest::newRow("range: array instead of structure")
        << false << Hex("010402041200080906000001 0000FF0F02120000") + Hex(kFrom) + Hex(kTo) + Hex("0100")
        << int(DLMS_ERROR_CODE_INVALID_TAG);
    // The range structure must have exactly four fields; three fields return INVALID_TAG.
    QTest::newRow("range: structure of three")
        << false << Hex("020302041200080906000001 0000FF0F02120000") + Hex(kFrom) + Hex(kTo)
        << int(DLMS_ERROR_CODE_INVALID_TAG);
    // The logical name must be six bytes long, so a five-byte octet string is refused.
    QTest::newRow("range: logical name of 5 bytes")
        << false << Hex("02040204120008090500000100FF0F02120000") + Hex(kFrom) + Hex(kTo) + Hex("0100")
        << int(DLMS_ERROR_CODE_INVALID_TAG);
    // Class id must carry the long-unsigned tag 12; the unsigned tag 11 is refused.
    QTest::newRow("range: class id as unsigned")
        << false << Hex("0204020411080906000001 0000FF0F02120000") + Hex(kFrom) + Hex(kTo) + Hex("0100")
        << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("range: from value with unknown tag")
        << false << Hex("020402041200080906000001 0000FF0F02120000FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // A selected-values count of 84 7F FF FF FF, far past the data, must fail with
    // ENCODING_FAILED.
    QTest::newRow("range: selected-values count beyond the data")
        << false << Hex("020402041200080906000001 0000FF0F02120000") + Hex(kFrom) + Hex(kTo) + Hex("0184 7FFFFFFF")
        << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    // Entry numbers need the double-long-unsigned tag 06, and the long-unsigned 12 is refused.
    QTest::newRow("entry: from entry as long-unsigned")
        << true << Hex("0204120001 0600000000120001120000") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // An entry descriptor needs all four fields, so a two-field structure returns INVALID_TAG.
    QTest::newRow("entry: structure of two") << true << Hex("0202060000000106 00000000") << int(DLMS_ERROR_CODE_INVALID_TAG);
}

void TestSelectiveAccess::refused()
{
    QFETCH(bool, isEntry);
    QFETCH(QByteArray, parameters);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(parameters);
    if (isEntry) {
        EntryDescriptor parsed;
        QCOMPARE(ParseEntryDescriptor(buffer, parsed), code);
    } else {
        RangeDescriptor parsed;
        QCOMPARE(ParseRangeDescriptor(buffer, parsed), code);
    }
    QCOMPARE(buffer.GetPosition(), 0ul);
}

void TestSelectiveAccess::buildRefused()
{
    RangeDescriptor range;
    range.fromValue = ToBuffer(Hex(kFrom));
    // The to value holds only the tag, the 0C length and two of its twelve bytes, so the build
    // must fail without writing anything.
    range.toValue = ToBuffer(Hex("090C07E8"));
    CGXByteBuffer built;
    QCOMPARE(BuildRangeDescriptor(range, built), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(built.GetSize(), 0ul);
}

void TestSelectiveAccess::randomInputs()
{
    // Both descriptors start with the structure tag 02, which is passed to the random-input helper
    // for each.
    CheckRandomInputs<RangeDescriptor>(0x02, ParseRange);
    CheckRandomInputs<EntryDescriptor>(0x02, ParseEntry);
}

KORVANE_TEST(TestSelectiveAccess)
#include "tst_selectiveaccess.moc"
