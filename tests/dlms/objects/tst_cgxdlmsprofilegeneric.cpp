// Drives Profile generic through the store and write rules of its capture list and buffer, with the
// a known range-read answer, and checks who owns the capture objects (run under AddressSanitizer).
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

namespace {

// Clock 0.0.1.0.0.255 attr 2, register 1.0.12.7.0.255 attr 2.
const char* kClockAndRegister = "01 02 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 "
                                "02 04 12 00 03 09 06 01 00 0C 07 00 FF 0F 02 12 00 00";
// Clock, status (Data 0.0.96.10.1.255), value (Register 1.0.1.8.0.255).
const char* kClockStatusValue = "01 03 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 "
                                "02 04 12 00 01 09 06 00 00 60 0A 01 FF 0F 02 12 00 00 "
                                "02 04 12 00 03 09 06 01 00 01 08 00 FF 0F 02 12 00 00";

// Tests Profile generic, with this helper printing a buffer cell as date-time text. Capture
// objects (attribute 3) are stored from an array of four-element structures; each entry builds an
// object of its class id, owned by the profile, and a refused list leaves the old one in place.
// The buffer (attribute 2) is refused without a capture list, and each row needs one cell per
// capture entry. Buffer stores append rows, while storing attribute 3 again empties the buffer.
// Register columns are scaled and null clock cells are filled from the capture period. Copies,
// clones and assignment must rebuild owned objects but keep borrowed pointers as given.
std::string DateText(const CGXDLMSVariant& cell)
{
    // Any cell that is not a date-time gives fixed text, so a wrong type shows up as a readable
    // mismatch instead of reading the date-time member of another kind of cell.
    return cell.vt == DLMS_DATA_TYPE_DATETIME ? cell.dateTime.ToString() : "not a date-time";
}

} // namespace

class TestProfileGeneric : public QObject {
    Q_OBJECT
private slots:
    void captureObjectsRoundTrip();
    void unknownClassIds();
    void captureObjectsRefused_data();
    void captureObjectsRefused();
    void storingCaptureObjectsEmptiesBuffer();
    void bufferNeedsCaptureObjects();
    void rangeAnswerDecodes();
    void bufferCells_data();
    void bufferCells();
    void wrongRowLengthKeepsBuffer();
    void nullClockCellsFollowCapturePeriod();
    void unixTimeColumn();
    void takenRowsMatchCopiedRows_data();
    void takenRowsMatchCopiedRows();
    void rowsAppendAndClear();
    void ownedCaptureObjectsOutliveTheirReader();
    void borrowedPairsAreNotFreed();
    void copiesAreIndependent();
    void writeCallerCaptureList();
    void resetMethod();
    void scalars();
};

void TestProfileGeneric::captureObjectsRoundTrip()
{
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    QCOMPARE(Store(profile, 3, kClockAndRegister), 0);
    auto& pairs = profile.GetCaptureObjects();
    QCOMPARE(int(pairs.size()), 2);
    // The first entry must be built as a real Clock, not as a base object that only reports the
    // clock type.
    QCOMPARE(pairs[0].first->GetObjectType(), DLMS_OBJECT_TYPE_CLOCK);
    QVERIFY(dynamic_cast<CGXDLMSClock*>(pairs[0].first) != nullptr);
    QCOMPARE(QString::fromStdString(pairs[1].first->GetLogicalName()), QString("1.0.12.7.0.255"));
    // The second element of each pair holds the entry's attribute index and data index.
    QCOMPARE(pairs[1].second->GetAttributeIndex(), 2);
    QCOMPARE(pairs[1].second->GetDataIndex(), 0);
    // A register built from a capture entry starts with scaler 1.0.
    QCOMPARE(dynamic_cast<CGXDLMSRegister*>(pairs[1].first)->GetScaler(), 1.0);
    // Encoding the list again gives the stored bytes back unchanged.
    QCOMPARE(QString::fromStdString(WireOf(profile, 3)), QString(kClockAndRegister));
}

void TestProfileGeneric::unknownClassIds()
{
    // Classes this library does not implement (here 64 and a manufacturer-specific 0x1234) still
    // report their id and name and are written back unchanged.
    const char* list = "01 02 02 04 12 00 40 09 06 00 00 2B 01 00 FF 0F 02 12 00 00 "
                       "02 04 12 12 34 09 06 00 00 60 0A 01 FF 0F 03 12 00 01";
    CGXDLMSProfileGeneric profile;
    QCOMPARE(Store(profile, 3, list), 0);
    QCOMPARE(int(profile.GetCaptureObjects()[0].first->GetObjectType()), 64);
    QCOMPARE(int(profile.GetCaptureObjects()[1].first->GetObjectType()), 0x1234);
    QCOMPARE(QString::fromStdString(WireOf(profile, 3)), QString(list));
    // A buffer row of two cells fits the two unknown entries, so entries of unknown classes still
    // count as columns.
    QCOMPARE(Store(profile, 2, "01 01 02 02 11 05 09 01 41"), 0);
    QCOMPARE(profile.GetBuffer()[0][0].ToInteger(), 5);
}

void TestProfileGeneric::captureObjectsRefused_data()
{
    QTest::addColumn<QString>("bytes");

    // Each row breaks one rule of the capture list: the outer array, the four elements of an
    // entry, a six-byte name, an attribute index of 300, or an integer class id.
    QTest::newRow("not an array") << "02 00";
    QTest::newRow("entry of three") << "01 01 02 03 12 00 08 09 06 00 00 01 00 00 FF 0F 02";
    QTest::newRow("logical name of five") << "01 01 02 04 12 00 08 09 05 00 00 01 00 00 0F 02 12 00 00";
    QTest::newRow("attribute index 300") << "01 01 02 04 12 00 08 09 06 00 00 01 00 00 FF 10 01 2C 12 00 00";
    QTest::newRow("class id as text") << "01 01 02 04 0A 01 38 09 06 00 00 01 00 00 FF 0F 02 12 00 00";
}

void TestProfileGeneric::captureObjectsRefused()
{
    QFETCH(QString, bytes);

    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    QCOMPARE(Store(profile, 3, kClockAndRegister), 0);
    // The pointer is kept so the test can prove that the first entry is still the same object
    // after a refused store.
    CGXDLMSObject* first = profile.GetCaptureObjects()[0].first;
    QCOMPARE(Store(profile, 3, bytes.toStdString()), 258);
    QCOMPARE(int(profile.GetCaptureObjects().size()), 2);
    QCOMPARE(profile.GetCaptureObjects()[0].first, first);
}

void TestProfileGeneric::storingCaptureObjectsEmptiesBuffer()
{
    CGXDLMSProfileGeneric profile;
    QCOMPARE(Store(profile, 3, kClockAndRegister), 0);
    QCOMPARE(Store(profile, 2, "01 01 02 02 09 0C 07 E8 01 0F 01 00 00 00 00 80 00 FF 06 00 00 00 01"), 0);
    QCOMPARE(profile.GetEntriesInUse(), 1u);
    // Storing attribute 3 again, even with the same list, empties the buffer and resets the
    // entries in use to 0.
    QCOMPARE(Store(profile, 3, kClockAndRegister), 0);
    QVERIFY(profile.GetBuffer().empty());
    QCOMPARE(profile.GetEntriesInUse(), 0u);
}

void TestProfileGeneric::bufferNeedsCaptureObjects()
{
    CGXDLMSProfileGeneric profile;
    // Without a capture list a row cannot be matched to columns, and even an empty array is
    // refused.
    QCOMPARE(Store(profile, 2, "01 01 02 01 11 00"), 258);
    QCOMPARE(Store(profile, 2, "01 00"), 258);
}

void TestProfileGeneric::rangeAnswerDecodes()
{
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    QCOMPARE(Store(profile, 3, kClockStatusValue), 0);
    // A two-row answer to a range read.
    QCOMPARE(Store(profile, 2, "01 02 02 03 09 0C 07 E8 01 0F 01 00 1E 00 00 80 00 FF 11 00 06 00 00 00 64 "
                               "02 03 09 0C 07 E8 01 0F 01 01 00 00 00 80 00 FF 11 80 06 00 00 00 6E"), 0);
    auto& rows = profile.GetBuffer();
    QCOMPARE(int(rows.size()), 2);
    // Both clock cells decode to date-times, half an hour apart.
    QCOMPARE(QString::fromStdString(DateText(rows[0][0])), QString("2024-01-15 00:30:00"));
    QCOMPARE(QString::fromStdString(DateText(rows[1][0])), QString("2024-01-15 01:00:00"));
    // The status column keeps the integer type it arrived with.
    QCOMPARE(rows[1][1].vt, DLMS_DATA_TYPE_UINT8);
    QCOMPARE(rows[1][1].ToInteger(), 0x80);
    // The value column belongs to a register with scaler 1, so it keeps UINT32 and is not turned
    // into a double.
    QCOMPARE(rows[1][2].vt, DLMS_DATA_TYPE_UINT32);
    QCOMPARE(rows[1][2].ToDouble(), 110.0);
    // Entries in use follow the number of rows held.
    QCOMPARE(profile.GetEntriesInUse(), 2u);
}

void TestProfileGeneric::bufferCells_data()
{
    QTest::addColumn<int>("scaler");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("type");
    QTest::addColumn<double>("value");

    // Each row gives a scaler as a power of ten and the cell the register column holds afterwards.
    // A scaler other than 1 turns the cell into a FLOAT64 of raw value times scaler, for example 7
    // × 10^3 = 7000.
    QTest::newRow("s -1 scales") << -1 << "06 00 00 09 01" << int(DLMS_DATA_TYPE_FLOAT64) << 230.5;
    QTest::newRow("s 3 scales") << 3 << "12 00 07" << int(DLMS_DATA_TYPE_FLOAT64) << 7000.0;
    QTest::newRow("s 0 keeps UINT32") << 0 << "06 FF FF FF FE" << int(DLMS_DATA_TYPE_UINT32) << 4294967294.0;
    QTest::newRow("null register cell stays null") << -1 << "00" << int(DLMS_DATA_TYPE_NONE) << 0.0;
}

void TestProfileGeneric::bufferCells()
{
    QFETCH(int, scaler);
    QFETCH(QString, cell);
    QFETCH(int, type);
    QFETCH(double, value);

    CGXDLMSProfileGeneric profile;
    QCOMPARE(Store(profile, 3, kClockAndRegister), 0);
    auto* reg = dynamic_cast<CGXDLMSRegister*>(profile.GetCaptureObjects()[1].first);
    QVERIFY(reg != nullptr);
    // A negative power is built as one over a positive power, so -1 gives 1 / 10 = 0.1 and 3 gives
    // 1000. A power of 0 gives exactly 1.0, the case that keeps the integer type.
    reg->SetScaler(scaler < 0 ? 1.0 / std::pow(10, -scaler) : std::pow(10, scaler));
    // The clock cell stays fixed and only the register cell changes, so each row has the two cells
    // the list needs.
    QCOMPARE(Store(profile, 2, "01 01 02 02 09 0C 07 E8 01 0F 01 00 00 00 00 80 00 FF " + cell.toStdString()), 0);
    const CGXDLMSVariant& stored = profile.GetBuffer()[0][1];
    QCOMPARE(int(stored.vt), type);
    QCOMPARE(stored.ToDouble(), value);
}

void TestProfileGeneric::wrongRowLengthKeepsBuffer()
{
    CGXDLMSProfileGeneric profile;
    QCOMPARE(Store(profile, 3, kClockStatusValue), 0);
    // One good row is stored first, so the later refusal has something to leave in place.
    QCOMPARE(Store(profile, 2, "01 01 02 03 09 0C 07 E8 01 0F 01 00 1E 00 00 80 00 FF 11 00 06 00 00 00 64"), 0);
    // The second row lacks its value cell: the whole store fails.
    QCOMPARE(Store(profile, 2, "01 02 02 03 09 0C 07 E8 01 0F 01 01 00 00 00 80 00 FF 11 00 06 00 00 00 65 "
                               "02 02 09 0C 07 E8 01 0F 01 01 1E 00 00 80 00 FF 11 00"), 258);
    // The good first row of the refused store was not appended either; the buffer still holds only
    // the earlier row.
    QCOMPARE(int(profile.GetBuffer().size()), 1);
    QCOMPARE(profile.GetEntriesInUse(), 1u);
    // A row that is not a structure is refused as well.
    QCOMPARE(Store(profile, 2, "01 01 11 00"), 258);
}

void TestProfileGeneric::nullClockCellsFollowCapturePeriod()
{
    CGXDLMSProfileGeneric profile;
    QCOMPARE(Store(profile, 3, kClockStatusValue), 0);
    QCOMPARE(Store(profile, 2, "01 03 02 03 09 0C 07 E8 01 0F 01 17 1E 00 00 80 00 FF 11 00 06 00 00 00 64 "
                               "02 03 00 11 00 06 00 00 00 65 02 03 00 11 00 06 00 00 00 66"), 0);
    // No capture period known: the null cells stay null.
    QCOMPARE(profile.GetBuffer()[1][0].vt, DLMS_DATA_TYPE_NONE);

    // ClearBuffer is needed because stores append, and this store must start from an empty buffer.
    profile.ClearBuffer();
    // 1800 seconds is the step added to fill each null clock cell.
    profile.SetCapturePeriod(1800);
    QCOMPARE(Store(profile, 2, "01 03 02 03 09 0C 07 E8 01 0F 01 17 1E 00 00 80 00 FF 11 00 06 00 00 00 64 "
                               "02 03 00 11 00 06 00 00 00 65 02 03 00 11 00 06 00 00 00 66"), 0);
    auto& rows = profile.GetBuffer();
    // Each null clock cell becomes the previous row's time plus 1800 s, so the two filled rows
    // land at 00:00 and 00:30.
    QCOMPARE(QString::fromStdString(DateText(rows[1][0])), QString("2024-01-16 00:00:00"));
    QCOMPARE(QString::fromStdString(DateText(rows[2][0])), QString("2024-01-16 00:30:00"));
    // The filled date-time also carries a day of week, expected as 2.
    QCOMPARE(rows[2][0].dateTime.GetDayOfWeek(), 2);
    // A later read continues from the last row already held.
    QCOMPARE(Store(profile, 2, "01 01 02 03 00 11 00 06 00 00 00 67"), 0);
    // The appended row is filled from the 00:30 row already held, giving 01:00, and entries in use
    // count all four rows.
    QCOMPARE(QString::fromStdString(DateText(rows[3][0])), QString("2024-01-16 01:00:00"));
    QCOMPARE(profile.GetEntriesInUse(), 4u);
}

void TestProfileGeneric::takenRowsMatchCopiedRows_data()
{
    QTest::addColumn<QString>("rows");
    QTest::addColumn<int>("code");

    // The rows mix a date-time, null clock cells to be filled and register values to be scaled, so
    // every conversion is part of the comparison.
    QTest::newRow("dates, null clock cells, scaled values")
        << "01 03 02 03 09 0C 07 E8 01 0F 01 17 1E 00 00 80 00 FF 11 00 06 00 00 00 64 "
           "02 03 00 11 01 06 00 00 00 65 02 03 00 11 00 06 00 00 00 66"
        << 0;
    // The second row has two cells for three capture entries, so both stores must refuse.
    QTest::newRow("a row short of a cell")
        << "01 02 02 03 09 0C 07 E8 01 0F 01 01 00 00 00 80 00 FF 11 00 06 00 00 00 65 "
           "02 02 09 0C 07 E8 01 0F 01 01 1E 00 00 80 00 FF 11 00"
        << 258;
}

// A reply the caller gives up (TakeValue) is stored exactly as a copied one; one that does not fit
// is left as it was.
void TestProfileGeneric::takenRowsMatchCopiedRows()
{
    QFETCH(QString, rows);
    QFETCH(int, code);
    // Each cell becomes its type number plus its text, so a cell with the same text but another
    // type still counts as a difference.
    const auto cellTexts = [](CGXDLMSProfileGeneric& profile) {
        QStringList texts;
        for (const auto& row : profile.GetBuffer())
            for (const CGXDLMSVariant& cell : row)
                texts << QString::number(cell.vt) + QLatin1Char(':') + QString::fromStdString(cell.ToString());
        return texts;
    };
    CGXDLMSProfileGeneric copied;
    CGXDLMSProfileGeneric taken;
    for (CGXDLMSProfileGeneric* profile : {&copied, &taken}) {
        QCOMPARE(Store(*profile, 3, kClockStatusValue), 0);
        // Both profiles get the same period and scaler, so their buffers can be compared cell by
        // cell.
        profile->SetCapturePeriod(1800);
        // The static_cast relies on the third entry of kClockStatusValue being built as a
        // Register.
        static_cast<CGXDLMSRegister*>(profile->GetCaptureObjects()[2].first)->SetScaler(0.1);
    }
    bool ok = false;
    CGXDLMSVariant value = FromHex(rows.toStdString(), &ok);
    QVERIFY(ok);
    const std::string before = value.ToString();
    QCOMPARE(copied.SetValue(2, value), code);
    // SetValue must leave the source variant as it was, so the same value can then be passed to
    // TakeValue.
    QCOMPARE(value.ToString(), before);
    QCOMPARE(taken.TakeValue(2, value), code);
    QCOMPARE(cellTexts(taken), cellTexts(copied));
    QCOMPARE(taken.GetEntriesInUse(), copied.GetEntriesInUse());
    // After a refusal TakeValue must not have consumed the value; on success, three rows of three
    // cells give 9 texts.
    if (code != 0)
        QCOMPARE(value.ToString(), before);
    else
        QCOMPARE(cellTexts(taken).size(), 9);
}

void TestProfileGeneric::unixTimeColumn()
{
    CGXDLMSProfileGeneric profile;
    // The capture list has a single entry, whose column holds a Unix time.
    QCOMPARE(Store(profile, 3, "01 01 02 04 12 00 01 09 06 00 00 01 01 00 FF 0F 02 12 00 00"), 0);
    // 1705276800 is 2024-01-15 00:00:00 UTC.
    QCOMPARE(Store(profile, 2, "01 01 02 01 06 65 A4 75 80"), 0);
    // The integer cell is stored as a date-time.
    QCOMPARE(QString::fromStdString(DateText(profile.GetBuffer()[0][0])), QString("2024-01-15 00:00:00"));
}

void TestProfileGeneric::rowsAppendAndClear()
{
    CGXDLMSProfileGeneric profile;
    QCOMPARE(Store(profile, 3, kClockAndRegister), 0);
    // Two separate stores append one row each.
    QCOMPARE(Store(profile, 2, "01 01 02 02 09 0C 07 E8 01 0F 01 00 00 00 00 80 00 FF 06 00 00 00 01"), 0);
    QCOMPARE(Store(profile, 2, "01 01 02 02 09 0C 07 E8 01 0F 01 01 00 00 00 80 00 FF 06 00 00 00 02"), 0);
    QCOMPARE(int(profile.GetBuffer().size()), 2);
    QCOMPARE(profile.GetEntriesInUse(), 2u);
    // The buffer encodes both rows as one array, in the order they were stored.
    QCOMPARE(QString::fromStdString(WireOf(profile, 2)),
             QString("01 02 02 02 09 0C 07 E8 01 0F 01 00 00 00 00 80 00 FF 06 00 00 00 01 "
                     "02 02 09 0C 07 E8 01 0F 01 01 00 00 00 80 00 FF 06 00 00 00 02"));
    // ClearBuffer empties the rows and the entries in use but keeps the capture list.
    profile.ClearBuffer();
    QVERIFY(profile.GetBuffer().empty());
    QCOMPARE(profile.GetEntriesInUse(), 0u);
    QCOMPARE(int(profile.GetCaptureObjects().size()), 2);
}

void TestProfileGeneric::ownedCaptureObjectsOutliveTheirReader()
{
    // The profile is on the heap so the test can free it at the end, where AddressSanitizer checks
    // the release of what it owns.
    auto profile = std::make_unique<CGXDLMSProfileGeneric>("1.0.99.1.0.255");
    {
        // The reader (the client) is gone after this scope; the objects stay with the profile.
        CGXDLMSVariant value = FromHex(kClockAndRegister);
        QCOMPARE(profile->SetValue(3, value), 0);
    }
    // This clock was built by the profile and must still be alive after the variant it came from
    // was destroyed.
    CGXDLMSObject* clock = profile->GetCaptureObjects()[0].first;
    QCOMPARE(QString::fromStdString(clock->GetLogicalName()), QString("0.0.1.0.0.255"));
    // Emptying the public vector frees nothing and breaks nothing.
    profile->GetCaptureObjects().clear();
    // A later store must still work and build three new entries.
    QCOMPARE(Store(*profile, 3, kClockStatusValue), 0);
    QCOMPARE(int(profile->GetCaptureObjects().size()), 3);
    profile.reset();
}

void TestProfileGeneric::borrowedPairsAreNotFreed()
{
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSData status("0.0.96.10.1.255");
    // One descriptor, attribute 2 with data index 0, is shared by both entries below.
    CGXDLMSCaptureObject shared(2, 0);
    {
        CGXDLMSProfileGeneric profile("0.0.21.0.1.255");
        // One descriptor shared by several entries, as the display-list containers do.
        profile.GetCaptureObjects().emplace_back(&clock, &shared);
        profile.GetCaptureObjects().emplace_back(&status, &shared);
        // Borrowed entries encode like owned ones, each with its own class id and name.
        QCOMPARE(QString::fromStdString(WireOf(profile, 3)),
                 QString("01 02 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 "
                         "02 04 12 00 01 09 06 00 00 60 0A 01 FF 0F 02 12 00 00"));
        // Storing a list replaces the borrowed entries with objects built by the profile.
        QCOMPARE(Store(profile, 3, kClockAndRegister), 0);
        profile.GetCaptureObjects().clear();
        // A borrowed entry is added again just before the profile goes out of scope, so the
        // destructor runs with a borrowed entry in the list.
        profile.GetCaptureObjects().emplace_back(&clock, &shared);
    }
    // After the profile is gone, the shared descriptor and the clock are still intact.
    QCOMPARE(shared.GetAttributeIndex(), 2);
    QCOMPARE(QString::fromStdString(clock.GetLogicalName()), QString("0.0.1.0.0.255"));
}

void TestProfileGeneric::copiesAreIndependent()
{
    CGXDLMSClock borrowed("0.0.1.0.0.255");
    auto original = std::make_unique<CGXDLMSProfileGeneric>("1.0.99.1.0.255");
    QCOMPARE(Store(*original, 3, kClockAndRegister), 0);
    // A borrowed clock is appended as a third entry after the two owned ones.
    original->AddCaptureObject(&borrowed, 2, 0);
    CGXDLMSProfileGeneric copy(*original);
    // The copy builds its own objects for owned entries, so their pointers differ from the
    // original's.
    QVERIFY(copy.GetCaptureObjects()[0].first != original->GetCaptureObjects()[0].first);
    // The borrowed entry keeps the same pointer in the copy.
    QCOMPARE(copy.GetCaptureObjects()[2].first, &borrowed);
    std::unique_ptr<CGXDLMSObject> clone = original->Clone();
    // The original is freed before the copy and the clone are read, so neither may depend on it.
    original.reset();
    QCOMPARE(QString::fromStdString(copy.GetCaptureObjects()[1].first->GetLogicalName()), QString("1.0.12.7.0.255"));
    auto* cloned = dynamic_cast<CGXDLMSProfileGeneric*>(clone.get());
    QVERIFY(cloned != nullptr);
    QCOMPARE(cloned->GetCaptureObjects()[1].second->GetAttributeIndex(), 2);
    CGXDLMSProfileGeneric assigned;
    assigned = copy;
    // Self-assignment must keep all three entries rather than clearing them.
    assigned = assigned;
    QCOMPARE(int(assigned.GetCaptureObjects().size()), 3);
}

void TestProfileGeneric::writeCallerCaptureList()
{
    CGXDLMSProfileGeneric profile("0.0.21.0.1.255");
    // Plain base objects carry only a type and a name, yet they encode exactly like the clock and
    // register of kClockAndRegister.
    CGXDLMSObject clock(DLMS_OBJECT_TYPE_CLOCK, "0.0.1.0.0.255");
    CGXDLMSObject reg(DLMS_OBJECT_TYPE_REGISTER, "1.0.12.7.0.255");
    profile.AddCaptureObject(&clock, 2, 0);
    profile.AddCaptureObject(&reg, 2, 0);
    QCOMPARE(QString::fromStdString(WireOf(profile, 3)), QString(kClockAndRegister));
    // An entry with a null object and a null descriptor makes the whole encode fail with 258.
    profile.GetCaptureObjects().emplace_back(nullptr, nullptr);
    QCOMPARE(QString::fromStdString(WireOf(profile, 3)), QString("258"));
}

void TestProfileGeneric::resetMethod()
{
    CGXDLMSProfileGeneric profile;
    QCOMPARE(Store(profile, 3, kClockAndRegister), 0);
    QCOMPARE(Store(profile, 2, "01 01 02 02 09 0C 07 E8 01 0F 01 00 00 00 00 80 00 FF 06 00 00 00 01"), 0);
    CGXDLMSVariant parameter(static_cast<int>(0));
    // Invoking method 1 with the integer 0 empties the buffer and resets the entries in use.
    QCOMPARE(profile.Invoke(1, parameter), 0);
    QVERIFY(profile.GetBuffer().empty());
    QCOMPARE(profile.GetEntriesInUse(), 0u);
}

void TestProfileGeneric::scalars()
{
    CGXDLMSProfileGeneric profile;
    // Attribute 4 holds the capture period, here 1800 s.
    QCOMPARE(Store(profile, 4, "06 00 00 07 08"), 0);
    QCOMPARE(profile.GetCapturePeriod(), 1800u);
    QCOMPARE(QString::fromStdString(WireOf(profile, 4)), QString("06 00 00 07 08"));
    // Attribute 8 holds the profile entries count, 4096.
    QCOMPARE(Store(profile, 8, "06 00 00 10 00"), 0);
    QCOMPARE(profile.GetProfileEntries(), 4096u);
    // Attribute 5 is kept as written.
    QCOMPARE(Store(profile, 5, "16 02"), 0);
    QCOMPARE(QString::fromStdString(WireOf(profile, 5)), QString("16 02"));
    // This value is refused for the capture period, and the stored 1800 stays.
    QCOMPARE(Store(profile, 4, "05 FF FF FF FF"), 258);
    QCOMPARE(profile.GetCapturePeriod(), 1800u);
    // Attribute 6 takes the same structure as the first entry of kClockAndRegister and writes it
    // back unchanged.
    QCOMPARE(Store(profile, 6, "02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00"), 0);
    QCOMPARE(QString::fromStdString(WireOf(profile, 6)), QString("02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00"));
}

KORVANE_TEST(TestProfileGeneric)
#include "tst_cgxdlmsprofilegeneric.moc"
