// Drives the special days table: entries both ways against known encodings, wildcard dates,
// range checks, 550 entries, the insert and delete methods and ownership (run under AddressSanitizer).
#include "dlms/objects/cgxdlmsspecialdaystable.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

class TestSpecialDaysTable : public QObject {
    Q_OBJECT
private slots:
    void entriesRoundTrip_data();
    void entriesRoundTrip();
    void builtEntriesEncode_data();
    void builtEntriesEncode();
    void malformedStoreKeepsEntries_data();
    void malformedStoreKeepsEntries();
    void tableAtSize();
    void callerEditsInPlace();
    void insertAndDelete();
    void copies();
};

void TestSpecialDaysTable::entriesRoundTrip_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("date");

    // Each entry is a structure of index, date and day id. The wildcard and date-tag rows check
    // that unusual dates survive storing and writing.
    QTest::newRow("2025-01-01, day 3") << "01 01 02 03 12 00 00 09 05 07 E9 01 01 03 11 03" << "2025-01-01";
    QTest::newRow("every 9 May") << "01 01 02 03 12 00 07 09 05 FF FF 05 09 FF 11 02" << "*-05-09";
    QTest::newRow("date tag") << "01 01 02 03 12 00 01 1A 07 E9 03 08 06 11 FE" << "2025-03-08";
    QTest::newRow("empty") << "01 00" << "";
}

void TestSpecialDaysTable::entriesRoundTrip()
{
    QFETCH(QString, bytes);
    QFETCH(QString, date);

    CGXDLMSSpecialDaysTable table("0.0.11.0.0.255");
    QCOMPARE(Store(table, 2, bytes.toStdString()), 0);
    if (date.isEmpty()) {
        QVERIFY(table.GetEntries().empty());
        return;
    }
    QCOMPARE(int(table.GetEntries().size()), 1);
    // mid from the first '-' drops the year text, so "2025-01-01" is matched by "-01-01" alone.
    // This works whatever ToString prints for a wildcard year.
    QVERIFY(QString::fromStdString(table.GetEntries()[0]->GetDate().ToString()).contains(date.mid(date.indexOf('-'))));
    QString wire = QString::fromStdString(WireOf(table, 2));
    // A date tag is written back as the 5-byte octet string the attribute defines.
    QCOMPARE(wire, bytes.replace("1A 07 E9 03 08 06", "09 05 07 E9 03 08 06"));
}

void TestSpecialDaysTable::builtEntriesEncode_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("dayId");
    QTest::addColumn<QString>("wire");

    // The index takes two bytes and the day id one. 65535 and 255 are the largest accepted values;
    // 65536, 256 and -1 are refused.
    QTest::newRow("index 0, day 3") << 0 << 3 << "01 01 02 03 12 00 00 09 05 07 E9 01 01 03 11 03";
    QTest::newRow("index 65535, day 255") << 65535 << 255 << "01 01 02 03 12 FF FF 09 05 07 E9 01 01 03 11 FF";
    QTest::newRow("day id 256 refused") << 0 << 256 << "258";
    QTest::newRow("index 65536 refused") << 65536 << 1 << "258";
    QTest::newRow("negative day id refused") << 0 << -1 << "258";
}

void TestSpecialDaysTable::builtEntriesEncode()
{
    QFETCH(int, index);
    QFETCH(int, dayId);
    QFETCH(QString, wire);

    CGXDLMSSpecialDaysTable table;
    auto* entry = new CGXDLMSSpecialDay();
    entry->SetIndex(index);
    // A date-time is accepted; only its date is kept.
    entry->SetDate(CGXDateTime(2025, 1, 1, 12, 30, 0));
    entry->SetDayId(dayId);
    table.GetEntries().push_back(entry);
    // An entry out of range makes the whole attribute encode to 258.
    QCOMPARE(QString::fromStdString(WireOf(table, 2)), wire);
}

void TestSpecialDaysTable::malformedStoreKeepsEntries_data()
{
    QTest::addColumn<QString>("bytes");

    // Each row breaks one rule: a day id wider than one byte, a date shorter than five bytes, a
    // structure of two, or a value that is not an array.
    QTest::newRow("day id 256") << "01 01 02 03 12 00 00 09 05 07 E9 01 01 03 12 01 00";
    QTest::newRow("date of four bytes") << "01 01 02 03 12 00 00 09 04 07 E9 01 01 11 03";
    QTest::newRow("entry of two") << "01 01 02 02 12 00 00 11 03";
    QTest::newRow("not an array") << "11 03";
}

void TestSpecialDaysTable::malformedStoreKeepsEntries()
{
    QFETCH(QString, bytes);

    CGXDLMSSpecialDaysTable table;
    QCOMPARE(Store(table, 2, "01 01 02 03 12 00 00 09 05 07 E9 01 01 03 11 03"), 0);
    // The pointer is kept so the check below can show that a failed store leaves the very same
    // object, not a replacement.
    CGXDLMSSpecialDay* before = table.GetEntries()[0];
    QCOMPARE(Store(table, 2, bytes.toStdString()), 258);
    QCOMPARE(int(table.GetEntries().size()), 1);
    QCOMPARE(table.GetEntries()[0], before);
    QCOMPARE(before->GetDayId(), 3);
}

void TestSpecialDaysTable::tableAtSize()
{
    CGXDLMSSpecialDaysTable table;
    for (int i = 0; i < 550; ++i)
        table.GetEntries().push_back(new CGXDLMSSpecialDay(i, CGXDate(2025 + i / 365, 1 + i % 12, 1 + i % 28), 1 + i % 8));
    CGXDLMSVariant value;
    QCOMPARE(table.GetValue(2, value), 0);
    QCOMPARE(value.GetSize(), 550);
    CGXDLMSSpecialDaysTable other;
    // The encoded array is stored into a second table and written again, so decoding and encoding
    // must agree at full size.
    QCOMPARE(Store(other, 2, ToHex(value)), 0);
    QCOMPARE(int(other.GetEntries().size()), 550);
    QCOMPARE(other.GetEntries()[549]->GetIndex(), 549);
    QCOMPARE(QString::fromStdString(WireOf(other, 2)), QString::fromStdString(ToHex(value)));
}

void TestSpecialDaysTable::callerEditsInPlace()
{
    CGXDLMSSpecialDaysTable table;
    QCOMPARE(Store(table, 2, "01 01 02 03 12 00 00 09 05 07 E9 01 01 03 11 03"), 0);
    // The tariff container deletes the previous entries itself and puts new ones in.
    for (CGXDLMSSpecialDay* entry : table.GetEntries())
        delete entry;
    table.GetEntries().clear();
    table.GetEntries().push_back(new CGXDLMSSpecialDay(0, CGXDate(2025, 5, 9), 2));
    QCOMPARE(QString::fromStdString(WireOf(table, 2)), QString("01 01 02 03 12 00 00 09 05 07 E9 05 09 05 11 02"));
}

void TestSpecialDaysTable::insertAndDelete()
{
    CGXDLMSSpecialDaysTable table;
    CGXDLMSVariant entry = FromHex("02 03 12 00 04 09 05 07 E9 01 07 02 11 05");
    // Method 1 inserts an entry. A second insert with the same index 4 replaces the first instead
    // of adding one, so the size stays 1 and the day id becomes 6.
    QCOMPARE(table.Invoke(1, entry), 0);
    CGXDLMSVariant replacement = FromHex("02 03 12 00 04 09 05 07 E9 01 08 03 11 06");
    QCOMPARE(table.Invoke(1, replacement), 0);
    QCOMPARE(int(table.GetEntries().size()), 1);
    QCOMPARE(table.GetEntries()[0]->GetDayId(), 6);
    // Method 2 takes the index as UINT16 and deletes the entry with that index, which leaves the
    // table empty.
    CGXDLMSVariant index(static_cast<unsigned short>(4));
    QCOMPARE(table.Invoke(2, index), 0);
    QVERIFY(table.GetEntries().empty());
    // The insert refuses an entry structure of two elements.
    CGXDLMSVariant bad = FromHex("02 02 12 00 04 11 05");
    QCOMPARE(table.Invoke(1, bad), 258);
}

void TestSpecialDaysTable::copies()
{
    auto original = std::make_unique<CGXDLMSSpecialDaysTable>("0.0.11.0.0.255");
    QCOMPARE(Store(*original, 2, "01 01 02 03 12 00 00 09 05 07 E9 01 01 03 11 03"), 0);
    CGXDLMSSpecialDaysTable copy(*original);
    std::unique_ptr<CGXDLMSObject> clone = original->Clone();
    // The original is freed before the copy and the clone are read. Any entry shared with it would
    // be a use after free under AddressSanitizer.
    original.reset();
    QCOMPARE(copy.GetEntries()[0]->GetDayId(), 3);
    QCOMPARE(QString::fromStdString(WireOf(*clone, 2)), QString("01 01 02 03 12 00 00 09 05 07 E9 01 01 03 11 03"));
    // Self-assignment must leave the single entry in place and still readable.
    copy = copy;
    QCOMPARE(int(copy.GetEntries().size()), 1);
}

KORVANE_TEST(TestSpecialDaysTable)
#include "tst_cgxdlmsspecialdaystable.moc"
