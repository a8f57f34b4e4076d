// Drives the activity calendar: every table attribute decoded and encoded against known
// bytes, wildcard dates, range checks, tables of 550 entries, activation and ownership of profiles
// (run under AddressSanitizer).
#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

namespace {

// One day profile, id 1, with two actions that both call kScript: selector 2 at midnight and
// selector 1 at 07:00. decodedContents and builtTablesEncode both confirm this content. Both the
// active and passive day rows reuse this constant, so editing it changes several tests at once.
const char* kDayTable = "01 01 02 02 11 01 01 02 02 03 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF 12 00 02 "
                        "02 03 09 04 07 00 00 00 09 06 00 00 0A 00 64 FF 12 00 01";
// One week profile named "1" with Monday to Friday on day 1 and Saturday and Sunday on day 2.
// builtTablesEncode and settersOwnEntries check these values.
const char* kWeekTable = "01 01 02 08 09 01 31 11 01 11 01 11 01 11 01 11 01 11 02 11 02";
// One season named "1" that starts 2025-01-01 00:00:00 and uses week "1". Deviation and status are
// not specified, matching the season start built in builtTablesEncode.
const char* kSeasonTable = "01 01 02 03 09 01 31 09 0C 07 E9 01 01 03 00 00 00 00 80 00 FF 09 01 31";
// Activation time 2025-07-01 00:00:00, encoded under kClientSkips so that deviation and status go
// out as not specified.
const char* kActivation = "09 0C 07 E9 07 01 02 00 00 00 00 80 00 FF";
// Script logical name in six-group dotted form. outOfRangeRefused shows that a five-group name
// makes GetValue refuse the day table.
const char* kScript = "0.0.10.0.100.255";

// Copies the buffer's bytes into a std::string so that season and week names, which are stored as
// byte buffers, can be compared with QString literals.
std::string Text(const CGXByteBuffer& bytes)
{
    return std::string(bytes.GetBytes().begin(), bytes.GetBytes().end());
}

} // namespace

// Each private slot is one Qt test. A slot ending in _data supplies the rows that QFETCH reads in
// the slot of the same name.
class TestActivityCalendar : public QObject {
    Q_OBJECT
private slots:
    void tablesRoundTrip_data();
    void tablesRoundTrip();
    void decodedContents();
    void weekDaysTakeTheirOwnIds();
    void wildcardDates();
    void builtTablesEncode();
    void outOfRangeRefused_data();
    void outOfRangeRefused();
    void malformedStoreKeepsTable_data();
    void malformedStoreKeepsTable();
    void tablesAtSize();
    void settersOwnEntries();
    void activatePassive();
    void copies();
};

// Each row gives an attribute and bytes that must come back unchanged after a store: 2 to 5 are
// active, 6 to 9 passive, 10 is the activation time. The last three rows cover an empty table, a
// day with no actions and the largest day id and selector.
void TestActivityCalendar::tablesRoundTrip_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("name active") << 2 << "09 01 41";
    QTest::newRow("seasons active") << 3 << kSeasonTable;
    QTest::newRow("weeks active") << 4 << kWeekTable;
    QTest::newRow("days active") << 5 << kDayTable;
    QTest::newRow("name passive") << 6 << "09 03 50 41 53";
    QTest::newRow("seasons passive") << 7 << kSeasonTable;
    QTest::newRow("weeks passive") << 8 << kWeekTable;
    QTest::newRow("days passive") << 9 << kDayTable;
    QTest::newRow("activation time") << 10 << kActivation;
    QTest::newRow("empty day table") << 9 << "01 00";
    QTest::newRow("day without actions") << 9 << "01 01 02 02 11 05 01 00";
    QTest::newRow("max ids and selector") << 9 << "01 01 02 02 11 FF 01 01 02 03 09 04 17 3B 3B 63 09 06 00 00 0A 00 64 FF 12 FF FF";
}

// The compare is textual, so the spacing and case of each literal must match what ToHexString
// gives. A store that decodes but then encodes differently fails here, not at the Store check.
void TestActivityCalendar::tablesRoundTrip()
{
    QFETCH(int, attribute);
    QFETCH(QString, bytes);

    CGXDLMSActivityCalendar calendar("0.0.13.0.0.255");
    // Store returns -1000 when the row's hex does not decode fully, so a typo in a row shows as
    // -1000 rather than as the object's own refusal code.
    QCOMPARE(Store(calendar, attribute, bytes.toStdString()), 0);
    QCOMPARE(QString::fromStdString(WireOf(calendar, attribute)), bytes);
}

// Checks the decoded object model rather than bytes. Only passive attributes and the activation
// time are stored, so the active day table must stay empty.
void TestActivityCalendar::decodedContents()
{
    CGXDLMSActivityCalendar calendar;
    QCOMPARE(Store(calendar, 9, kDayTable), 0);
    QCOMPARE(Store(calendar, 7, kSeasonTable), 0);
    QCOMPARE(Store(calendar, 10, kActivation), 0);
    auto& days = calendar.GetDayProfileTablePassive();
    QCOMPARE(int(days.size()), 1);
    QCOMPARE(int(days[0]->GetDayId()), 1);
    auto& actions = days[0]->GetDaySchedules();
    QCOMPARE(int(actions.size()), 2);
    // Actions keep their wire order: index 0 carries selector 2, and index 1 starts at hour 7 with
    // selector 1.
    QCOMPARE(actions[1]->GetStartTime().GetValue().tm_hour, 7);
    QCOMPARE(QString::fromStdString(actions[1]->GetScriptLogicalName()), QString(kScript));
    QCOMPARE(actions[0]->GetScriptSelector(), 2);
    QCOMPARE(actions[1]->GetScriptSelector(), 1);
    auto& seasons = calendar.GetSeasonProfilePassive();
    QCOMPARE(QString::fromStdString(Text(seasons[0]->GetName())), QString("1"));
    QCOMPARE(QString::fromStdString(seasons[0]->GetStart().ToString()), QString("2025-01-01 00:00:00"));
    QCOMPARE(QString::fromStdString(Text(seasons[0]->GetWeekName())), QString("1"));
    // GetTime holds attribute 10, the activation time stored above.
    QCOMPARE(QString::fromStdString(calendar.GetTime().ToString()), QString("2025-07-01 00:00:00"));
    QVERIFY(calendar.GetDayProfileTableActive().empty());
}

// Each weekday gets a different day id, 1 to 6 and 255, so a decoder that swapped or repeated two
// weekday fields would fail one of the compares.
void TestActivityCalendar::weekDaysTakeTheirOwnIds()
{
    CGXDLMSActivityCalendar calendar;
    QCOMPARE(Store(calendar, 8, "01 01 02 08 09 02 57 31 11 01 11 02 11 03 11 04 11 05 11 06 11 FF"), 0);
    CGXDLMSWeekProfile* week = calendar.GetWeekProfileTablePassive()[0];
    QCOMPARE(QString::fromStdString(Text(week->GetName())), QString("W1"));
    QCOMPARE(week->GetMonday(), 1);
    QCOMPARE(week->GetTuesday(), 2);
    QCOMPARE(week->GetWednesday(), 3);
    QCOMPARE(week->GetThursday(), 4);
    QCOMPARE(week->GetFriday(), 5);
    QCOMPARE(week->GetSaturday(), 6);
    QCOMPARE(week->GetSunday(), 255);
}

void TestActivityCalendar::wildcardDates()
{
    CGXDLMSActivityCalendar calendar;
    // A season repeating every year: year not specified, weekday not specified.
    const char* yearly = "01 01 02 03 09 01 53 09 0C FF FF 04 01 FF 00 00 00 00 80 00 FF 09 01 31";
    QCOMPARE(Store(calendar, 3, yearly), 0);
    CGXDateTime& start = calendar.GetSeasonProfileActive()[0]->GetStart();
    // The unspecified year is kept as a skip flag on the start, not as a year value.
    QVERIFY((start.GetSkip() & DATETIME_SKIPS_YEAR) != 0);
    QCOMPARE(start.GetValue().tm_mon, 3);
    // Re-encoding must give the stored bytes again, so the wildcard fields survive a round trip
    // through the object.
    QCOMPARE(QString::fromStdString(WireOf(calendar, 3)), QString(yearly));
    // A 5-byte date as season start is accepted and goes back as a date-time with its time unspecified.
    QCOMPARE(Store(calendar, 3, "01 01 02 03 09 01 53 09 05 07 E9 01 01 03 09 01 31"), 0);
    QCOMPARE(QString::fromStdString(WireOf(calendar, 3)),
             QString("01 01 02 03 09 01 53 09 0C 07 E9 01 01 03 FF FF FF FF 80 00 FF 09 01 31"));
    // "Not specified" activation time switches the activation off and survives the round trip.
    QCOMPARE(Store(calendar, 10, "09 0C FF FF FF FF FF FF FF FF FF 80 00 FF"), 0);
    QCOMPARE(QString::fromStdString(WireOf(calendar, 10)), QString("09 0C FF FF FF FF FF FF FF FF FF 80 00 FF"));
    // A 12-byte start time gives its time part.
    QCOMPARE(Store(calendar, 5, "01 01 02 02 11 01 01 01 02 03 09 0C FF FF FF FF FF 06 1E 00 00 80 00 FF "
                                "09 06 00 00 0A 00 64 FF 12 00 03"), 0);
    // The day action is sent back in the 4-byte time form, so the date part of the 12-byte input
    // is lost and the output differs from the stored bytes.
    QCOMPARE(QString::fromStdString(WireOf(calendar, 5)),
             QString("01 01 02 02 11 01 01 01 02 03 09 04 06 1E 00 00 09 06 00 00 0A 00 64 FF 12 00 03"));
}

// Builds through constructors and setters the same content the byte constants hold, then expects
// exactly those constants. This ties the object model to the wire form in the direction a client
// write takes.
void TestActivityCalendar::builtTablesEncode()
{
    // The way the tariff container builds a passive calendar.
    CGXDLMSActivityCalendar calendar("0.0.13.0.0.255");
    CGXDateTime midnight(-1, -1, -1, 0, 0, 0, 0);
    CGXDateTime seven(-1, -1, -1, 7, 0, 0, 0);
    std::vector<CGXDLMSDayProfileAction*> actions{new CGXDLMSDayProfileAction(midnight, kScript, 2),
                                                  new CGXDLMSDayProfileAction(seven, kScript, 1)};
    // The setters take ownership of the raw pointers, which settersOwnEntries relies on, so this
    // test frees nothing itself.
    calendar.SetDayProfileTablePassive({new CGXDLMSDayProfile(1, actions)});
    calendar.SetWeekProfileTablePassive({new CGXDLMSWeekProfile(std::string("1"), 1, 1, 1, 1, 1, 2, 2)});
    CGXDateTime start(2025, 1, 1, 0, 0, 0, 0);
    // The mask is set on the start value itself so the season encodes with deviation and status
    // not specified, as in kSeasonTable.
    start.SetSkip(DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS);
    calendar.SetSeasonProfilePassive({new CGXDLMSSeasonProfile(std::string("1"), start, std::string("1"))});
    // SetTime sets attribute 10, the activation time that kActivation encodes.
    calendar.SetTime(CGXDateTime(2025, 7, 1, 0, 0, 0, 0));
    calendar.SetCalendarNamePassive(std::string("T1"));
    QCOMPARE(QString::fromStdString(WireOf(calendar, 6)), QString("09 02 54 31"));
    QCOMPARE(QString::fromStdString(WireOf(calendar, 7)), QString(kSeasonTable));
    QCOMPARE(QString::fromStdString(WireOf(calendar, 8)), QString(kWeekTable));
    QCOMPARE(QString::fromStdString(WireOf(calendar, 9)), QString(kDayTable));
    QCOMPARE(QString::fromStdString(WireOf(calendar, 10)), QString(kActivation));
}

// Each refusing row puts exactly one field just outside its range: day id 300 or -1 against 255,
// selector 65536 against 65535, weekday 256 against 255, and a five-group script name. The final
// row uses the maxima 255 and 65535, which must still encode.
void TestActivityCalendar::outOfRangeRefused_data()
{
    QTest::addColumn<int>("dayId");
    QTest::addColumn<int>("weekDay");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QString>("script");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("wire");

    QTest::newRow("day id 300") << 300 << 1 << 1 << kScript << 9 << "258";
    QTest::newRow("day id -1") << -1 << 1 << 1 << kScript << 9 << "258";
    QTest::newRow("selector 65536") << 1 << 1 << 65536 << kScript << 9 << "258";
    QTest::newRow("script name invalid") << 1 << 1 << 1 << "0.0.10.0.100" << 9 << "258";
    QTest::newRow("week day 256") << 1 << 256 << 1 << kScript << 8 << "258";
    QTest::newRow("all in range") << 255 << 255 << 65535 << kScript << 8
                                  << "01 01 02 08 09 01 57 11 FF 11 FF 11 FF 11 FF 11 FF 11 FF 11 FF";
}

void TestActivityCalendar::outOfRangeRefused()
{
    QFETCH(int, dayId);
    QFETCH(int, weekDay);
    QFETCH(int, selector);
    QFETCH(QString, script);
    QFETCH(int, attribute);
    QFETCH(QString, wire);

    // static_cast<short> keeps 300 and -1 unchanged and the selector is passed as an int, so any
    // refusal has to come from GetValue rather than from the constructors.
    CGXDLMSActivityCalendar calendar;
    calendar.SetDayProfileTablePassive(
        {new CGXDLMSDayProfile(static_cast<short>(dayId),
                               {new CGXDLMSDayProfileAction(CGXTime(0, 0, 0), script.toStdString(), selector)})});
    calendar.SetWeekProfileTablePassive({new CGXDLMSWeekProfile(std::string("W"), weekDay, weekDay, weekDay,
                                                                weekDay, weekDay, weekDay, weekDay)});
    // Day rows read attribute 9 and weekday rows read 8. The other table holds valid values, so
    // only the field under test can cause the refusal.
    QCOMPARE(QString::fromStdString(WireOf(calendar, attribute)), wire);
}

// Each row is a structurally wrong table for attribute 7, 8 or 9: a week with seven elements, a
// weekday id sent as a 16-bit value, a start time, script name or season start that is too short,
// or a structure where an array belongs.
void TestActivityCalendar::malformedStoreKeepsTable_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("week of seven elements") << 8 << "01 01 02 07 09 01 31 11 01 11 01 11 01 11 01 11 01 11 02";
    QTest::newRow("week day id 256") << 8 << "01 01 02 08 09 01 31 12 01 00 11 01 11 01 11 01 11 01 11 02 11 02";
    QTest::newRow("start time of three bytes") << 9 << "01 01 02 02 11 01 01 01 02 03 09 03 00 00 00 09 06 00 00 0A 00 64 FF 12 00 02";
    QTest::newRow("script of five bytes") << 9 << "01 01 02 02 11 01 01 01 02 03 09 04 00 00 00 00 09 05 00 00 0A 00 64 12 00 02";
    QTest::newRow("season start of four bytes") << 7 << "01 01 02 03 09 01 31 09 04 00 00 00 00 09 01 31";
    QTest::newRow("not an array") << 7 << "02 00";
}

// A refused store must leave the earlier table exactly as it was, neither emptied nor half
// replaced. This is checked by comparing the encodings read before and after the store.
void TestActivityCalendar::malformedStoreKeepsTable()
{
    QFETCH(int, attribute);
    QFETCH(QString, bytes);

    CGXDLMSActivityCalendar calendar;
    QCOMPARE(Store(calendar, 7, kSeasonTable), 0);
    QCOMPARE(Store(calendar, 8, kWeekTable), 0);
    QCOMPARE(Store(calendar, 9, kDayTable), 0);
    CGXDLMSVariant before;
    QCOMPARE(calendar.GetValue(attribute, before), 0);
    // Reaching 258 rather than -1000 shows that the row's hex decoded and the calendar refused it.
    QCOMPARE(Store(calendar, attribute, bytes.toStdString()), 258);
    CGXDLMSVariant after;
    QCOMPARE(calendar.GetValue(attribute, after), 0);
    QCOMPARE(ToHex(after), ToHex(before));
}

// Each table gets 550 entries, a count that needs more than one byte, so longer array lengths are
// encoded and decoded, and ids wrap past 255.
void TestActivityCalendar::tablesAtSize()
{
    CGXDLMSActivityCalendar calendar;
    std::vector<CGXDLMSDayProfile*> days;
    std::vector<CGXDLMSWeekProfile*> weeks;
    std::vector<CGXDLMSSeasonProfile*> seasons;
    for (int i = 0; i < 550; ++i) {
        // i % 256 keeps day ids in range and i % 24 keeps hours valid. The selector i reaches 549,
        // well below 65535.
        days.push_back(new CGXDLMSDayProfile(static_cast<short>(i % 256),
                                             {new CGXDLMSDayProfileAction(CGXTime(i % 24, 0, 0), kScript, i)}));
        weeks.push_back(new CGXDLMSWeekProfile(std::to_string(i), 1, 2, 3, 4, 5, 6, i % 256));
        // i / 365 gives 2025 for the first 365 seasons and 2026 for the rest.
        CGXDateTime start(2025 + i / 365, 1, 1, 0, 0, 0, 0);
        seasons.push_back(new CGXDLMSSeasonProfile(std::to_string(i), start, std::to_string(i)));
    }
    calendar.SetDayProfileTablePassive(days);
    calendar.SetWeekProfileTablePassive(weeks);
    calendar.SetSeasonProfilePassive(seasons);
    for (int attribute : {7, 8, 9}) {
        CGXDLMSVariant value;
        QCOMPARE(calendar.GetValue(attribute, value, kClientSkips), 0);
        QCOMPARE(value.GetSize(), 550);
        CGXDLMSActivityCalendar other;
        // Through the bytes, as a read-back after the write would bring them.
        QCOMPARE(Store(other, attribute, ToHex(value)), 0);
        CGXDLMSVariant again;
        QCOMPARE(other.GetValue(attribute, again, kClientSkips), 0);
        QCOMPARE(ToHex(again), ToHex(value));
    }
    // The last entry keeps both its position and its selector after the passive day table was read
    // out.
    QCOMPARE(calendar.GetDayProfileTablePassive()[549]->GetDaySchedules()[0]->GetScriptSelector(), 549);
}

// Meant to run under AddressSanitizer: a setter frees the replaced entries that are not in the new
// vector, so a wrong free or double free shows up here.
void TestActivityCalendar::settersOwnEntries()
{
    CGXDLMSActivityCalendar calendar;
    auto* kept = new CGXDLMSWeekProfile(std::string("K"), 1, 1, 1, 1, 1, 1, 1);
    calendar.SetWeekProfileTablePassive({kept, new CGXDLMSWeekProfile(std::string("D"), 2, 2, 2, 2, 2, 2, 2)});
    // The second entry is replaced and freed; the first is kept and must still be usable.
    calendar.SetWeekProfileTablePassive({kept});
    QCOMPARE(QString::fromStdString(Text(kept->GetName())), QString("K"));
    // Passing the table's own vector changes nothing.
    calendar.SetWeekProfileTablePassive(calendar.GetWeekProfileTablePassive());
    QCOMPARE(int(calendar.GetWeekProfileTablePassive().size()), 1);
    // Storing over a set table frees the set entries.
    QCOMPARE(Store(calendar, 8, kWeekTable), 0);
    QCOMPARE(calendar.GetWeekProfileTablePassive()[0]->GetSaturday(), 2);
    // The stack-owned day profile owns its actions, and SetDaySchedules frees the replaced one
    // when the new one is installed.
    CGXDLMSDayProfile day(3, {new CGXDLMSDayProfileAction(CGXTime(1, 0, 0), kScript, 1)});
    day.SetDaySchedules({new CGXDLMSDayProfileAction(CGXTime(2, 0, 0), kScript, 2)});
    QCOMPARE(day.GetDaySchedules()[0]->GetScriptSelector(), 2);
}

void TestActivityCalendar::activatePassive()
{
    CGXDLMSActivityCalendar calendar;
    QCOMPARE(Store(calendar, 6, "09 02 50 31"), 0);
    QCOMPARE(Store(calendar, 7, kSeasonTable), 0);
    QCOMPARE(Store(calendar, 8, kWeekTable), 0);
    QCOMPARE(Store(calendar, 9, kDayTable), 0);
    CGXDLMSVariant parameter(static_cast<signed char>(0));
    // Method 1 with integer 0 copies the passive name and tables into the active ones. The checks
    // below compare the active encodings with the passive bytes.
    QCOMPARE(calendar.Invoke(1, parameter), 0);
    QCOMPARE(QString::fromStdString(WireOf(calendar, 2)), QString("09 02 50 31"));
    QCOMPARE(QString::fromStdString(WireOf(calendar, 3)), QString(kSeasonTable));
    QCOMPARE(QString::fromStdString(WireOf(calendar, 4)), QString(kWeekTable));
    QCOMPARE(QString::fromStdString(WireOf(calendar, 5)), QString(kDayTable));
    // The active entries are separate objects from the passive ones, so later changes or frees on
    // one table leave the other valid.
    QVERIFY(calendar.GetDayProfileTableActive()[0] != calendar.GetDayProfileTablePassive()[0]);
}

// The original is destroyed before the copy and the clone are read. Under AddressSanitizer any
// pointer still shared with it would show up as use after free.
void TestActivityCalendar::copies()
{
    auto original = std::make_unique<CGXDLMSActivityCalendar>("0.0.13.0.0.255");
    QCOMPARE(Store(*original, 9, kDayTable), 0);
    CGXDLMSActivityCalendar copy(*original);
    std::unique_ptr<CGXDLMSObject> clone = original->Clone();
    original.reset();
    QCOMPARE(QString::fromStdString(WireOf(copy, 9)), QString(kDayTable));
    QCOMPARE(QString::fromStdString(WireOf(*clone, 9)), QString(kDayTable));
    CGXDLMSActivityCalendar assigned;
    QCOMPARE(Store(assigned, 8, kWeekTable), 0);
    // Assignment replaces all state: the week table stored before assignment is gone because the
    // copied calendar had none.
    assigned = copy;
    QVERIFY(assigned.GetWeekProfileTablePassive().empty());
    QCOMPARE(QString::fromStdString(WireOf(assigned, 9)), QString(kDayTable));
}

KORVANE_TEST(TestActivityCalendar)
#include "tst_cgxdlmsactivitycalendar.moc"
