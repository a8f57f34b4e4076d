// The tariff-schedule container without a meter: what it reads, how it decodes attribute bytes
// built by hand after IEC 62056-6-2 (activity calendar, class 20; special days table, class 11),
// the bytes its writes encode, its checks, the requests of each task id and what of a write it
// counts as taken by the meter.
#include "tariff/krtariffschedule.h"

#include "dlms/codec/axdr.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/writeoutcome.h"
#include "requesttexts.h"
#include "tariff/tariffscheduletask.h"
#include "tariffsamples.h"

#include "testregistry.h"

#include <QtTest>

using namespace tariffsamples;

namespace {

// The same skips go to GetValue and to Encode in encoded, so reading a value out of an object and
// encoding it treat date-time fields alike.
const DATETIME_SKIPS clientSkips = DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS;

// Day 1: 00:00 tariff 2, 07:00 tariff 1 (script 0.0.10.0.100.255), the standard's example shape.
const char dayOne[] = "02 02 11 01 01 02 02 03 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF 12 00 02"
                      " 02 03 09 04 07 00 00 00 09 06 00 00 0A 00 64 FF 12 00 01";
// Per the decode row for day profiles, day 2 with one action, tariff 3 from 00:00.
const char dayTwo[] = "02 02 11 02 01 01 02 03 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF 12 00 03";

// A passive calendar as a meter may hold it: day 1 of dayOne, week "1" of day 1, season "1" of week "1".
const char heldWeek[] = "01 01 02 08 09 01 31 11 01 11 01 11 01 11 01 11 01 11 01 11 01";
// A sound held season, used by hold together with heldWeek and dayOne.
const char heldSeason[] = "01 01 02 03 09 01 31 09 0C 07 E9 01 01 03 00 00 00 00 80 00 FF 09 01 31";

// Read requests and write requests wrap their object in different types; whatever cannot convert
// to a read is taken as a write.
CGXDLMSObject* objectOf(const QVariant& request)
{
    return request.canConvert<GxDlmsObjectRead>() ? qvariant_cast<GxDlmsObjectRead>(request).object
                                                  : qvariant_cast<GxDlmsObjectWrite>(request).object;
}

// "write 0.0.13.0.0.255/6 7 8 9 10", "method 0.0.13.0.0.255/1 0F 00 then 1".
QStringList writeTexts(const QList<QVariant>& list)
{
    // Each request gives one "method" text per method entry and, after them, one "write" text with
    // all its plain attributes, so a request with both lists its methods first.
    QStringList texts;
    for (const QVariant& item : list) {
        const GxDlmsObjectWrite request = qvariant_cast<GxDlmsObjectWrite>(item);
        const QString name = QString::fromStdString(request.object->GetLogicalName());
        QStringList attributes;
        for (const GxAttributeWrite& entry : request.attributes) {
            if (!entry.isMethod) {
                attributes << QString::number(entry.attribute);
                continue;
            }
            CGXByteBuffer parameter;
            // The method's parameter is A-XDR encoded and printed as hex, so the expected text
            // holds the exact bytes sent.
            dlms::axdr::Encode(parameter, entry.value);
            texts << QStringLiteral("method %1/%2 %3 then %4")
                         .arg(name).arg(entry.methodIndex)
                         .arg(QString::fromStdString(parameter.ToHexString())).arg(entry.attribute);
        }
        if (!attributes.isEmpty())
            texts << QStringLiteral("write %1/%2").arg(name, attributes.join(QLatin1Char(' ')));
    }
    return texts;
}

// Reads the object's value as the client would send it and returns its bytes as hex, or "refused"
// when GetValue fails, so a comparison shows a refusal instead of empty bytes.
QString encoded(CGXDLMSObject* object, int attribute)
{
    CGXDLMSVariant value;
    if (object->GetValue(attribute, value, clientSkips) != 0)
        return QStringLiteral("refused");
    CGXByteBuffer bytes;
    dlms::axdr::Encode(bytes, value, clientSkips);
    return QString::fromStdString(bytes.ToHexString());
}

// Parses hex, decodes it as A-XDR and sets it on the attribute, returning false when either step
// fails; callers wrap it in QVERIFY.
bool store(CGXDLMSObject* object, int attribute, const QString& hex)
{
    CGXByteBuffer bytes = CGXByteBuffer::FromHexString(hex.toStdString());
    CGXDLMSVariant value;
    return dlms::axdr::Decode(bytes, value) == 0 && object->SetValue(attribute, value) == 0;
}

// The schedule the encoding rows describe; rows out of time order, seasons whose name order is
// not their date order.
TariffScheduleWriteTask encodingTask(int id)
{
    // Day 1's rows are given out of time order and the every-year season "1" starts on 10-01 while
    // "2" starts on 2025-01-01, so the encode rows can show what ordering the write uses.
    TariffScheduleWriteTask task(id);
    task.passive.calendarName = QStringLiteral("Зи");
    task.passive.days.insert(1, {QStringLiteral("red"), {{QTime(7, 0), 1}, {QTime(0, 0), 2}}});
    task.passive.days.insert(2, {QString(), {{QTime(0, 0), 3}}});
    task.passive.weeks.insert(QStringLiteral("1"), {1, 1, 1, 1, 1, 2, 2});
    task.passive.seasons.insert(QStringLiteral("1"), {QDate(everyYearPlaceholder, 10, 1), QStringLiteral("1"), true});
    task.passive.seasons.insert(QStringLiteral("2"), {QDate(2025, 1, 1), QStringLiteral("1"), false});
    task.passive.activationDate = QDate(2025, 7, 1);
    // One concrete special day and one of every year, in the order the encode row expects.
    task.specialDays = {{QDate(2025, 1, 1), 3, false}, {QDate(everyYearPlaceholder, 5, 9), 2, true}};
    return task;
}

enum Fault {
    NoFault, TariffZero, TariffNegative, TariffNine, NoTime, SameTimeTwice, DayId256, DayIdNegative,
    WeekNegativeDay, WeekUnchosenDay, WeekMissingDay, NoDays, NoSeasons, LongName, SeasonWithoutWeek, SeasonMissingWeek, SeasonWithoutStart, Weeks550,
    Weeks551, Seasons551, SpecialNegative, Special256, SpecialWithoutDate, Specials550, Specials551, NoSwitches
};

// The base schedule passes every check, as the "sound schedule" row shows; each fault changes one
// thing of it.
TariffSchedule faulty(Fault fault)
{
    TariffSchedule s;
    s.passive.days.insert(1, {QString(), {{QTime(0, 0), 2}, {QTime(7, 0), 1}}});
    s.passive.weeks.insert(QStringLiteral("1"), {1, 1, 1, 1, 1, 1, 1});
    s.passive.seasons.insert(QStringLiteral("s"), {QDate(2025, 1, 1), QStringLiteral("1"), false});
    s.specialDays = {{QDate(2025, 1, 1), 1, false}};
    // rows[1] is the 07:00 switch, so the errors about a tariff or a missing time name the time
    // 07:00:00.
    QList<RowDailySchedule>& rows = s.passive.days[1].rows;
    switch (fault) {
    case NoFault: break;
    case TariffZero: rows[1].tariff = 0; break;
    case TariffNegative: rows[1].tariff = -1; break;
    case TariffNine: rows[1].tariff = 9; break;
    case NoTime: rows[1].start = QTime(); break;
    case SameTimeTwice: rows.append({QTime(7, 0), 3}); break;
    // An empty profile under an id out of range; the check must reject it by its id alone.
    case DayId256: s.passive.days.insert(256, {}); break;
    case DayIdNegative: s.passive.days.insert(-1, {}); break;
    case WeekNegativeDay: s.passive.weeks[QStringLiteral("1")].sunday = -1; break;
    case WeekUnchosenDay: s.passive.weeks[QStringLiteral("1")].sunday = 0; break;
    // Friday is set to day 5, which no profile has.
    case WeekMissingDay: s.passive.weeks[QStringLiteral("1")].friday = 5; break;
    case NoDays: s.passive = PassiveSchedule(); break;
    case NoSeasons: s.passive.seasons.clear(); break;
    // 33 characters of two UTF-8 bytes each make 66 bytes, over the limit of 64 the error text
    // names.
    case LongName: s.passive.calendarName = QString(33, QChar(0x0416)); break;
    case SeasonWithoutWeek: s.passive.seasons[QStringLiteral("s")].weekName.clear(); break;
    case SeasonMissingWeek: s.passive.seasons[QStringLiteral("s")].weekName = QStringLiteral("2"); break;
    case SeasonWithoutStart: s.passive.seasons[QStringLiteral("s")].start = QDate(); break;
    case Weeks550:
    case Weeks551:
        // The loop adds 549 or 550 weeks beside week "1", so the totals are 550 and 551, just at
        // and just past the limit.
        for (int i = 1; i < (fault == Weeks550 ? 550 : 551); ++i)
            s.passive.weeks.insert(QStringLiteral("w%1").arg(i), {1, 1, 1, 1, 1, 1, 1});
        break;
    case Seasons551:
        // 550 added seasons beside season "s" make 551.
        for (int i = 1; i < 551; ++i)
            s.passive.seasons.insert(QStringLiteral("s%1").arg(i), {QDate(2025, 1, 1), QStringLiteral("1"), false});
        break;
    case NoSwitches: rows.clear(); break;
    case SpecialNegative: s.specialDays[0].dayId = -1; break;
    case Special256: s.specialDays[0].dayId = 256; break;
    case SpecialWithoutDate: s.specialDays.append({QDate(), 1, false}); break;
    case Specials550:
    case Specials551:
        // The list starts with one day and grows to 550 or 551, each a day later from 2025-02-01,
        // so no two dates repeat.
        while (s.specialDays.size() < (fault == Specials550 ? 550 : 551))
            s.specialDays.append({QDate(2025, 2, 1).addDays(s.specialDays.size()), 1, false});
        break;
    }
    return s;
}

// The outcome of a write of `requests` in which each request ended as `partStates` names it, a part
// and its state in turn. Parts: "6" to "10" (the calendar's attributes), "activation", "special
// days"; states: "refused", "unknown", "unknown, held" (read back holding what was sent), "not
// sent"; "written" where unnamed.
KRWriteOutcome outcomeOf(const QList<QVariant>& requests, const QStringList& partStates)
{
    // partStates is read in pairs; an odd last element is ignored.
    QMap<QString, QString> states;
    for (int i = 0; i + 1 < partStates.size(); i += 2)
        states.insert(partStates[i], partStates[i + 1]);
    KRWriteOutcome outcome;
    for (const QVariant& item : requests) {
        const GxDlmsObjectWrite request = qvariant_cast<GxDlmsObjectWrite>(item);
        for (const GxAttributeWrite& written : request.attributes) {
            KRWriteOutcome::Entry entry;
            entry.object = request.object;
            entry.logicalName = QString::fromStdString(request.object->GetLogicalName());
            // A plain attribute's part is its number; a method's part is "activation", and
            // attributes of the special-days object are "special days" whatever their number.
            QString part = QString::number(written.attribute);
            if (written.isMethod) {
                entry.method = written.methodIndex;
                part = QStringLiteral("activation");
            } else {
                entry.attribute = written.attribute;
                if (entry.logicalName == QLatin1String("0.0.11.0.0.255"))
                    part = QStringLiteral("special days");
            }
            const QString state = states.value(part, QStringLiteral("written"));
            entry.state = state == QLatin1String("refused")            ? KRWriteOutcome::Refused
                          : state.startsWith(QLatin1String("unknown")) ? KRWriteOutcome::Unknown
                          : state == QLatin1String("not sent")         ? KRWriteOutcome::NotSent
                                                                       : KRWriteOutcome::Written;
            // Only "unknown, held" sets readBack and holdsSent; every other state leaves both
            // false.
            entry.readBack = entry.holdsSent = state == QLatin1String("unknown, held");
            outcome.entries.append(entry);
        }
    }
    // Any named state counts as a broken link with an incomplete read-back, while an empty list is
    // a write taken in full.
    outcome.linkLost = !states.isEmpty();
    outcome.readBackComplete = states.isEmpty();
    return outcome;
}
}

Q_DECLARE_METATYPE(Fault)

class tst_KRTariffSchedule : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readRequests();
    void decode_data();
    void decode();
    void laterProfileWinsAndEmptyNameShows();
    void meterValuesRoundTrip_data();
    void meterValuesRoundTrip();
    void takenByTheOutcome_data();
    void takenByTheOutcome();
    void encode_data();
    void encode();
    void activationSwitchedOff();
    void taskVariants_data();
    void taskVariants();
    void checks_data();
    void checks();
    void activationOfTheCalendarMadeActive_data();
    void activationOfTheCalendarMadeActive();
    void readAfterWritingByTheMeter_data();
    void readAfterWritingByTheMeter();
    void refusalChangesNothing();

private:
    // The meter's passive calendar, as a read would have brought it: "sound", "no switching points"
    // (a day profile without actions), "no seasons"; "empty" stores nothing.
    void hold(const QString& passive);
    // Refresh returns the one result the container emits, or a default result when it emits none
    // or more than one, so comparisons then fail.
    TariffScheduleResult refresh();
    int refreshes();
    QList<QVariant> write(const TariffSchedule& schedule, int id, QString& error);
    // Created anew for each test in init, so no test sees what an earlier one stored.
    std::unique_ptr<KRTariffSchedule> container;
    // The objects the container's read requests carry; tests store meter values into them as a
    // read would.
    CGXDLMSObject* calendar = nullptr;
    CGXDLMSObject* specialDays = nullptr;
};

void tst_KRTariffSchedule::init()
{
    // The read requests are taken at once: the first carries the calendar object, the second the
    // special-days object.
    container = std::make_unique<KRTariffSchedule>(nullptr);
    QString error;
    const QList<QVariant> reads = container->GetObjectsForRead(error);
    QCOMPARE(reads.size(), 2);
    calendar = objectOf(reads[0]);
    specialDays = objectOf(reads[1]);
}

void tst_KRTariffSchedule::cleanup()
{
    container.reset();
}

// Counts the updates RefreshData emits; the connection is dropped before returning so later
// refreshes are not counted.
int tst_KRTariffSchedule::refreshes()
{
    int count = 0;
    const auto connection = connect(container.get(), &KRContainerData::signalUpdateData, [&count] { ++count; });
    container->RefreshData();
    disconnect(connection);
    return count;
}

TariffScheduleResult tst_KRTariffSchedule::refresh()
{
    QList<AbstractResult*> results;
    const auto connection = connect(container.get(), &KRContainerData::signalUpdateData,
                                    [&results](AbstractResult* result) { results.append(result); });
    container->RefreshData();
    disconnect(connection);
    // Exactly one result is expected; a missing or foreign one yields a default result.
    const auto* result = results.size() == 1 ? dynamic_cast<TariffScheduleResult*>(results.first()) : nullptr;
    return result ? *result : TariffScheduleResult();
}

QList<QVariant> tst_KRTariffSchedule::write(const TariffSchedule& schedule, int id, QString& error)
{
    TariffScheduleWriteTask task(id);
    // Assigning through the base reference copies every schedule field into the task and keeps the
    // id given to its constructor.
    static_cast<TariffSchedule&>(task) = schedule;
    container->setParametersForWrite(&task);
    return container->GetObjectsForWrite(error, id);
}

void tst_KRTariffSchedule::readRequests()
{
    // Preset so that the check below proves GetObjectsForRead clears the error on success.
    QString error = QStringLiteral("stale");
    const QList<QVariant> reads = container->GetObjectsForRead(error);
    QVERIFY(error.isEmpty());
    // Attributes 2 to 10 of the calendar object and attribute 2 of the special-days object, in
    // that order.
    QCOMPARE(requestTexts(reads),
             (QStringList{"0.0.13.0.0.255/2", "0.0.13.0.0.255/3", "0.0.13.0.0.255/4", "0.0.13.0.0.255/5",
                          "0.0.13.0.0.255/6", "0.0.13.0.0.255/7", "0.0.13.0.0.255/8", "0.0.13.0.0.255/9",
                          "0.0.13.0.0.255/10", "0.0.11.0.0.255/2"}));
    for (const AttributesRead& entry : qvariant_cast<GxDlmsObjectRead>(reads[0]).attributes)
        QCOMPARE(entry.retries, 3);
    // A container that only reads must not report itself writable.
    QVERIFY(!container->IsWritable());
}

void tst_KRTariffSchedule::decode_data()
{
    QTest::addColumn<bool>("calendarObject");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QStringList>("lines");

    QTest::newRow("active name, UTF-8") << true << 2 << "09 04 D0 97 D0 B8" << QStringList{"active name Зи"};
    QTest::newRow("active day profiles, several actions")
        << true << 5 << QStringLiteral("01 02 %1 %2").arg(dayOne, dayTwo)
        << QStringList{"active day 1: 00:00:00=2 07:00:00=1", "active day 2: 00:00:00=3"};
    // A day id of 255, the top of the range, with an empty action list still gives a profile,
    // shown with nothing after its colon.
    QTest::newRow("day id 255, a day without actions") << true << 9 << "01 01 02 02 11 FF 01 00"
                                                      << QStringList{"passive day 255: "};
    QTest::newRow("active week profile")
        << true << 4 << "01 01 02 08 09 01 31 11 01 11 01 11 01 11 01 11 01 11 02 11 02"
        << QStringList{"active week 1: 1 1 1 1 1 2 2"};
    QTest::newRow("seasons: a concrete start and one of every year")
        << true << 7
        << "01 02 02 03 09 01 31 09 0C 07 E9 01 01 03 00 00 00 00 80 00 FF 09 01 31"
           " 02 03 09 01 32 09 0C FF FF 0A 01 FF 00 00 00 00 80 00 FF 09 01 31"
        << QStringList{"passive season 1: 2025-01-01 week 1", "passive season 2: every year 10-01 week 1"};
    QTest::newRow("activation time") << true << 10 << "09 0C 07 E9 07 01 02 00 00 00 00 80 00 FF"
                                     << QStringList{"passive activation 2025-07-01"};
    // A date-time of all FF bytes in its fields is read as no activation time.
    QTest::newRow("activation not specified") << true << 10 << "09 0C FF FF FF FF FF FF FF FF FF 80 00 FF"
                                              << QStringList{"passive activation none"};
    // The same date twice gives two entries; the table keeps both with their own day ids.
    QTest::newRow("special days: a date, one of every year, the same date again")
        << false << 2
        << "01 03 02 03 12 00 00 09 05 07 E9 01 01 03 11 03 02 03 12 00 01 09 05 FF FF 05 09 FF 11 02"
           " 02 03 12 00 07 09 05 07 E9 01 01 03 11 01"
        << QStringList{"special 2025-01-01 day 3", "special every year 05-09 day 2", "special 2025-01-01 day 1"};
}

void tst_KRTariffSchedule::decode()
{
    QFETCH(bool, calendarObject);
    QFETCH(int, attribute);
    QFETCH(QString, bytes);
    QFETCH(QStringList, lines);

    // Dates are the meter's calendar fields: a zone far from UTC must not move them.
    const QByteArray zone = qgetenv("TZ");
    // A zone far from UTC would move the dates if they went through UTC conversion; the value is
    // restored before the checks so later tests run in the usual zone.
    qputenv("TZ", "Pacific/Kiritimati");
    tzset();
    QVERIFY(store(calendarObject ? calendar : specialDays, attribute, bytes));
    const QStringList described = describe(refresh().schedule);
    qputenv("TZ", zone);
    tzset();
    // Each expected line must appear among the described ones; the description may hold more, and
    // a failure prints all of it.
    for (const QString& line : lines)
        QVERIFY2(described.contains(line), qPrintable(described.join(QLatin1Char('\n'))));
}

void tst_KRTariffSchedule::laterProfileWinsAndEmptyNameShows()
{
    QVERIFY(store(calendar, 6, "09 01 41"));
    // Day id 1 comes twice, first as dayOne and then with no actions; the result keeps one
    // profile, the later, empty one.
    QVERIFY(store(calendar, 9, QStringLiteral("01 02 %1 02 02 11 01 01 00").arg(dayOne)));
    QCOMPARE(refresh().schedule.passive.calendarName, QStringLiteral("A"));
    // An empty name from the meter used to leave the one read before.
    QVERIFY(store(calendar, 6, "09 00"));
    const TariffScheduleResult result = refresh();
    QCOMPARE(result.schedule.passive.calendarName, QString());
    QCOMPARE(result.schedule.passive.days.size(), 1);
    QVERIFY(result.schedule.passive.days[1].rows.isEmpty());
}

void tst_KRTariffSchedule::meterValuesRoundTrip_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("seasons");
    QTest::addColumn<QString>("weeks");
    QTest::addColumn<QString>("specialDays");
    QTest::addColumn<QStringList>("shown");

    // Templates for one week, one season and one special day; %1 of a season is its twelve
    // date-time bytes, %1 and %2 of a special day its index and its five date bytes.
    const QString week = QStringLiteral("02 08 09 01 31 11 01 11 01 11 01 11 01 11 01 11 01 11 01");
    const QString season = QStringLiteral("02 03 09 01 31 09 0C %1 09 01 31");
    const QString special = QStringLiteral("02 03 12 00 %1 09 05 %2 11 01");
    QTest::newRow("a month not specified, the 25th")
        << "09 01 41" << "01 01 " + season.arg("FF FF FF 19 FF 00 00 00 00 80 00 FF") << "01 01 " + week
        << "01 01 " + special.arg("00", "FF FF FF 19 FF") << QStringList{"25.**.****"};
    QTest::newRow("the last day of March, a weekday only")
        << "09 01 41" << "01 01 " + season.arg("FF FF 03 FE FF 00 00 00 00 80 00 FF") << "01 01 " + week
        << "01 02 " + special.arg("00", "FF FF FF FF 01") + " " + special.arg("01", "07 EA 02 FD FF")
        << QStringList{"последний день.03.****", "**.**.****, пн", "предпоследний день.02.2026"};
    QTest::newRow("daylight saving's start, a season time not specified")
        << "09 01 41" << "01 01 " + season.arg("FF FF FE FF 07 FF FF FF FF 80 00 FF") << "01 01 " + week
        << "01 01 " + special.arg("00", "FF FF FE FF FF") << QStringList{"**.начало летнего времени.****, вс"};
    // Names that are no UTF-8 used to decode alike and merge two weeks into one.
    QTest::newRow("week names that are no UTF-8, a control character in the calendar name")
        << "09 02 41 01"
        << "01 02 02 03 09 01 FE 09 0C 07 EA 06 01 01 00 00 00 00 80 00 FF 09 01 FE"
           " 02 03 09 01 FF 09 0C 07 EA 01 01 04 00 00 00 00 80 00 FF 09 01 FF"
        << "01 02 02 08 09 01 FE 11 01 11 01 11 01 11 01 11 01 11 01 11 01"
           " 02 08 09 01 FF 11 01 11 01 11 01 11 01 11 01 11 01 11 01"
        << "01 00" << QStringList{"A\\x01", "\\xFF", "\\xFE"};
}

void tst_KRTariffSchedule::meterValuesRoundTrip()
{
    QFETCH(QString, name);
    QFETCH(QString, seasons);
    QFETCH(QString, weeks);
    QFETCH(QString, specialDays);
    QFETCH(QStringList, shown);

    QVERIFY(store(calendar, 6, name));
    QVERIFY(store(calendar, 7, seasons));
    QVERIFY(store(calendar, 8, weeks));
    QVERIFY(store(calendar, 9, QStringLiteral("01 01 %1").arg(dayOne)));
    QVERIFY(store(this->specialDays, 2, specialDays));
    const TariffSchedule read = refresh().schedule;
    QStringList texts{read.passive.calendarName};
    // Collects the name, each season's name and start text, and each special day's date text,
    // which the expected texts must be among.
    for (auto season = read.passive.seasons.cbegin(); season != read.passive.seasons.cend(); ++season)
        texts << season.key() << meterDateText(season->meterStart);
    for (const SpecialDay& day : read.specialDays)
        texts << meterDateText(day.meterDate);
    for (const QString& text : shown)
        QVERIFY2(texts.contains(text), qPrintable(texts.join(QLatin1Char('|'))));
    // Each "02 08" in the weeks' bytes begins one week, so the count shows that two names that are
    // not UTF-8 stayed two weeks.
    QCOMPARE(read.passive.weeks.size(), weeks.count(QStringLiteral("02 08")));

    // Written back untouched, every value goes as the meter sent it.
    QString error;
    // Id 63 writes the calendar and the special days, two requests in that order.
    const QList<QVariant> requests = write(read, 63, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(requests.size(), 2);
    // Each value must come back byte for byte as it was stored, not re-encoded from what the
    // editor shows.
    QCOMPARE(encoded(objectOf(requests[0]), 6), name);
    QCOMPARE(encoded(objectOf(requests[0]), 7), seasons);
    QCOMPARE(encoded(objectOf(requests[0]), 8), weeks);
    QString expectedSpecial = specialDays;
    QCOMPARE(encoded(objectOf(requests[1]), 2), expectedSpecial);
}

void tst_KRTariffSchedule::hold(const QString& passive)
{
    // With "empty" nothing is stored, so the objects keep what init left.
    if (passive == QLatin1String("empty"))
        return;
    // A day profile without actions is held for "no switching points", dayOne otherwise.
    QVERIFY(store(calendar, 9,
                  passive == QLatin1String("no switching points") ? QStringLiteral("01 01 02 02 11 01 01 00")
                                                                  : QStringLiteral("01 01 %1").arg(dayOne)));
    QVERIFY(store(calendar, 8, heldWeek));
    QVERIFY(store(calendar, 7, passive == QLatin1String("no seasons") ? "01 00" : heldSeason));
    // The refresh takes the stored values as what the meter holds; the activation checks are
    // judged against them.
    refresh();
}

// A part of a write is taken when the meter took every request of it, as the write's outcome, the
// one its message is made from, tells; the read-back does not decide it.
void tst_KRTariffSchedule::takenByTheOutcome_data()
{
    QTest::addColumn<int>("id");
    // Pairs of part and state as outcomeOf reads them.
    QTest::addColumn<QStringList>("states"); // part, state, part, state...
    QTest::addColumn<int>("taken");

    // Per taskVariants, id minus 60 reads as a mask: 1 special days, 2 calendar, 4 activation;
    // with nothing named all three of 67 are taken, 7.
    QTest::newRow("everything taken") << 67 << QStringList() << 7;
    // The calendar of 63 is taken, 2, and the unanswered special days are not.
    QTest::newRow("special days unanswered") << 63 << QStringList{"special days", "unknown"} << 2;
    // One unanswered attribute and the rest unsent leave the calendar not taken, and the special
    // days were never sent: 0.
    QTest::newRow("the calendar cut after its name")
        << 63
        << QStringList{"7", "unknown", "8", "not sent", "9", "not sent", "10", "not sent", "special days", "not sent"}
        << 0;
    QTest::newRow("the seasons refused")
        << 62 << QStringList{"7", "refused", "8", "not sent", "9", "not sent", "10", "not sent"} << 0;
    // Unanswered, but read back holding what was sent, the special days of 61 count as taken: 1.
    QTest::newRow("special days alone, unanswered but held as sent")
        << 61 << QStringList{"special days", "unknown, held"} << 1;
    QTest::newRow("activation unanswered")
        << 65 << QStringList{"activation", "unknown", "special days", "not sent"} << 0;
    // The activation of 65 is taken, 4, and the refused special days are not.
    QTest::newRow("activation taken, special days refused") << 65 << QStringList{"special days", "refused"} << 4;
}

void tst_KRTariffSchedule::takenByTheOutcome()
{
    QFETCH(int, id);
    QFETCH(QStringList, states);
    QFETCH(int, taken);
    // A sound held calendar lets the activation tasks 64 and 65 through their check.
    hold(QStringLiteral("sound"));

    TariffScheduleWriteTask task = encodingTask(id);
    container->setParametersForWrite(&task);
    QString error;
    const QList<QVariant> requests = container->GetObjectsForWrite(error, id);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    container->SettleWrite(outcomeOf(requests, states));
    TariffScheduleResult result = refresh();
    // The write mask is every part the task asked for, taken or not.
    QCOMPARE(result.writeMask, id - 60);
    QCOMPARE(result.takenMask, taken);

    // A read afterwards is no write.
    container->GetObjectsForRead(error);
    result = refresh();
    QCOMPARE(result.writeMask, 0);
    QCOMPARE(result.takenMask, 0);
}

void tst_KRTariffSchedule::encode_data()
{
    QTest::addColumn<bool>("calendarObject");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("bytes");

    QTest::newRow("passive name as UTF-8") << true << 6 << "09 04 D0 97 D0 B8";
    // Seasons go in name order, "1" then "2", though "2" starts earlier; the every-year start has
    // FF in its year bytes.
    QTest::newRow("seasons in name order, a start of every year")
        << true << 7
        << "01 02 02 03 09 01 31 09 0C FF FF 0A 01 FF 00 00 00 00 80 00 FF 09 01 31"
           " 02 03 09 01 32 09 0C 07 E9 01 01 03 00 00 00 00 80 00 FF 09 01 31";
    QTest::newRow("week profile") << true << 8 << "01 01 02 08 09 01 31 11 01 11 01 11 01 11 01 11 01 11 02 11 02";
    // Day 1 was given 07:00 before 00:00, yet it encodes as dayOne, 00:00 first.
    QTest::newRow("day profiles, switching times in time order")
        << true << 9 << QStringLiteral("01 02 %1 %2").arg(dayOne, dayTwo);
    QTest::newRow("activation time") << true << 10 << "09 0C 07 E9 07 01 02 00 00 00 00 80 00 FF";
    QTest::newRow("special days, a date of every year")
        << false << 2 << "01 02 02 03 12 00 00 09 05 07 E9 01 01 03 11 03 02 03 12 00 01 09 05 FF FF 05 09 FF 11 02";
}

void tst_KRTariffSchedule::encode()
{
    QFETCH(bool, calendarObject);
    QFETCH(int, attribute);
    QFETCH(QString, bytes);

    // Id 67 gives three requests: the calendar write, the activation method, then the special
    // days, so the calendar is at index 0 and the special days at 2.
    TariffScheduleWriteTask task = encodingTask(67);
    container->setParametersForWrite(&task);
    QString error;
    const QList<QVariant> requests = container->GetObjectsForWrite(error, 67);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(requests.size(), 3);
    CGXDLMSObject* object = objectOf(requests[calendarObject ? 0 : 2]);
    QCOMPARE(encoded(object, attribute), bytes);
}

void tst_KRTariffSchedule::activationSwitchedOff()
{
    TariffScheduleWriteTask task = encodingTask(62);
    // An invalid activation date is written as the all-FF time the decode rows read as none.
    task.passive.activationDate = QDate();
    container->setParametersForWrite(&task);
    QString error;
    const QList<QVariant> requests = container->GetObjectsForWrite(error, 62);
    // Id 62 writes only the calendar, so its one request holds attribute 10.
    QCOMPARE(requests.size(), 1);
    QCOMPARE(encoded(objectOf(requests[0]), 10), QStringLiteral("09 0C FF FF FF FF FF FF FF FF FF 80 00 FF"));
}

void tst_KRTariffSchedule::taskVariants_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("requests");

    const QString calendarWrite = QStringLiteral("write 0.0.13.0.0.255/6 7 8 9 10");
    // Method 1 of the calendar object with parameter 0F 00, then attribute 1 per the "then" part.
    const QString activation = QStringLiteral("method 0.0.13.0.0.255/1 0F 00 then 1");
    const QString specialWrite = QStringLiteral("write 0.0.11.0.0.255/2");
    // Ids 60 and 68 give no requests and leave the error empty.
    QTest::newRow("60 is the read") << 60 << QStringList();
    QTest::newRow("61 special days") << 61 << QStringList{specialWrite};
    QTest::newRow("62 passive calendar") << 62 << QStringList{calendarWrite};
    QTest::newRow("63 calendar, special days") << 63 << QStringList{calendarWrite, specialWrite};
    QTest::newRow("64 activation only") << 64 << QStringList{activation};
    QTest::newRow("65 activation, special days") << 65 << QStringList{activation, specialWrite};
    QTest::newRow("66 calendar, activation") << 66 << QStringList{calendarWrite, activation};
    QTest::newRow("67 everything in order") << 67 << QStringList{calendarWrite, activation, specialWrite};
    QTest::newRow("68 is no tariff task") << 68 << QStringList();
}

void tst_KRTariffSchedule::taskVariants()
{
    QFETCH(int, id);
    QFETCH(QStringList, requests);

    // A sound held calendar keeps the activation tasks from being refused.
    hold(QStringLiteral("sound"));
    QString error;
    const QList<QVariant> list = write(faulty(NoFault), id, error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(writeTexts(list), requests);
    // The worker reads back what a write sends; the meter taking all of it asks for no read more.
    container->SettleWrite(outcomeOf(list, {}));
    QVERIFY(!container->IsNeedReadDataAfterWriting());
    // With no requests there are no objects to check.
    if (requests.isEmpty())
        return;
    // The writes go through objects of their own, never the ones a read fills.
    for (const QVariant& request : list)
        QVERIFY(objectOf(request) != calendar && objectOf(request) != specialDays);
}

void tst_KRTariffSchedule::checks_data()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("text");

    // A refusal gives no requests and the exact error text; a sound task gives requests and an
    // empty error.
    QTest::newRow("sound schedule") << NoFault << 67 << QString();
    QTest::newRow("tariff 0") << TariffZero << 62 << "Не выбран тариф для категории дня 1 и времени 07:00:00";
    // A negative tariff is reported like tariff 0, as not chosen.
    QTest::newRow("negative tariff") << TariffNegative << 62 << "Не выбран тариф для категории дня 1 и времени 07:00:00";
    QTest::newRow("tariff 9") << TariffNine << 62
                              << "Неверный тариф 9 для категории дня 1 и времени 07:00:00: допустимы тарифы от 1 до 8";
    QTest::newRow("row without time") << NoTime << 62 << "Не задано время переключения для категории дня 1";
    QTest::newRow("two switches at one time") << SameTimeTwice << 62
                                              << "Два переключения категории дня 1 в одно время 07:00:00";
    QTest::newRow("day id 256") << DayId256 << 62 << "Неверный номер категории дня 256: допустимы номера от 0 до 255";
    QTest::newRow("negative day id") << DayIdNegative << 62
                                     << "Неверный номер категории дня -1: допустимы номера от 0 до 255";
    QTest::newRow("week with a negative day id") << WeekNegativeDay << 62
                                                 << "Неверно заданы категории дней для недельного расписания \"1\"";
    // Day id 0 in a week is reported like a negative one.
    QTest::newRow("week with an unchosen day") << WeekUnchosenDay << 62
                                               << "Неверно заданы категории дней для недельного расписания \"1\"";
    QTest::newRow("empty passive calendar")
        << NoDays << 62 << "В пассивном расписании нет ни одного суточного расписания. Счетчик с таким расписанием "
                           "остался бы без тарифов, оно не будет записано.";
    QTest::newRow("passive calendar without seasons")
        << NoSeasons << 66 << "В пассивном расписании нет ни одного сезонного расписания. Счетчик с таким расписанием "
                              "остался бы без тарифов, оно не будет записано.";
    // The name is built with 33 two-byte characters, 66 bytes in UTF-8.
    QTest::newRow("name of 66 bytes") << LongName << 62
                                      << QStringLiteral("Слишком длинное имя календаря \"%1\": счетчик принимает не более 64 байт")
                                             .arg(QString(33, QChar(0x0416)));
    QTest::newRow("week naming no day profile")
        << WeekMissingDay << 62 << "Недельное расписание \"1\" ссылается на несуществующую категорию дня 5";
    QTest::newRow("season without week") << SeasonWithoutWeek << 62
                                         << "Не задано недельное расписание для сезонного расписания \"s\"";
    QTest::newRow("season naming no week")
        << SeasonMissingWeek << 62 << "Сезонное расписание \"s\" ссылается на несуществующее недельное расписание \"2\"";
    QTest::newRow("season without start") << SeasonWithoutStart << 62
                                          << "Не задана дата начала сезонного расписания \"s\"";
    // 550 weeks pass and 551 fail: the limit is 550 weeks.
    QTest::newRow("550 week profiles pass") << Weeks550 << 62 << QString();
    QTest::newRow("551 week profiles") << Weeks551 << 62 << "Превышен максимальный размер недельных профилей!";
    QTest::newRow("551 seasons") << Seasons551 << 62 << "Превышен максимальный размер сезонных профилей!";
    QTest::newRow("special day with a negative day id")
        << SpecialNegative << 61 << "Не выбрана категория дня для даты \"01.01.2025\"";
    QTest::newRow("special day 256") << Special256 << 61
                                     << "Неверная категория дня 256 для даты \"01.01.2025\": допустимы номера от 0 до 255";
    QTest::newRow("special day without date") << SpecialWithoutDate << 61 << "Не задана дата специального дня 2";
    QTest::newRow("550 special days pass") << Specials550 << 61 << QString();
    QTest::newRow("551 special days") << Specials551 << 61 << "Превышен максимальный размер специальных дней!";
    // Task 67 with faulty special days is refused as a whole, its sound calendar included.
    QTest::newRow("a special-days fault refuses the calendar too") << Special256 << 67
                                                                    << "Неверная категория дня 256 для даты \"01.01.2025\": допустимы номера от 0 до 255";
    // Task 62 does not check the special days, even 551 of them.
    QTest::newRow("the calendar task ignores the special days") << Specials551 << 62 << QString();
}

void tst_KRTariffSchedule::checks()
{
    QFETCH(Fault, fault);
    QFETCH(int, id);
    QFETCH(QString, text);

    // Preset so that an empty expected text proves the write cleared the error.
    QString error = QStringLiteral("stale");
    const QList<QVariant> requests = write(faulty(fault), id, error);
    QCOMPARE(error, text);
    // Requests are empty exactly when an error is expected.
    QCOMPARE(requests.isEmpty(), !text.isEmpty());
    // Checking alone, before any outcome is settled, asks for no read after writing.
    QVERIFY(!container->IsNeedReadDataAfterWriting());
}

// An activation makes the calendar the same task writes the active one, or without a calendar write
// the passive calendar the meter holds: one that would leave the meter without tariffs is refused,
// and nothing of the task is written. A calendar activated as the meter holds it is not the task's,
// and the task's calendar is not checked for it.
void tst_KRTariffSchedule::activationOfTheCalendarMadeActive_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<Fault>("sent");
    QTest::addColumn<int>("id");
    QTest::addColumn<QStringList>("requests"); // empty: refused with `text`
    QTest::addColumn<QString>("text");

    const QString calendarWrite = QStringLiteral("write 0.0.13.0.0.255/6 7 8 9 10");
    const QString activation = QStringLiteral("method 0.0.13.0.0.255/1 0F 00 then 1");
    const QString noSwitches = QStringLiteral(
        "В пассивном расписании, которое хранит счетчик, нет ни одного суточного расписания с переключениями "
        "тарифов. Счетчик с таким активным расписанием остался бы без тарифов, активация не будет выполнена.");
    const QString writtenWithoutSwitches = QStringLiteral(
        "В записываемом пассивном расписании нет ни одного суточного расписания с переключениями тарифов. Счетчик "
        "с таким активным расписанием остался бы без тарифов, запись с активацией не будет выполнена.");
    // Only the activation is asked for, so the sent calendar with tariff 9 is not checked, and the
    // empty held one is refused.
    QTest::newRow("empty, activation alone") << "empty" << TariffNine << 64 << QStringList() << noSwitches;
    QTest::newRow("empty, activation and special days") << "empty" << NoFault << 65 << QStringList() << noSwitches;
    // The task writes its own calendar and activates it, so the empty held one does not matter.
    QTest::newRow("empty, written and activated")
        << "empty" << NoFault << 66 << QStringList{calendarWrite, activation} << QString();
    QTest::newRow("a day profile without switching points")
        << "no switching points" << NoFault << 64 << QStringList() << noSwitches;
    QTest::newRow("no seasons") << "no seasons" << NoFault << 64 << QStringList()
                                << "В пассивном расписании, которое хранит счетчик, нет ни одного сезонного "
                                   "расписания. Счетчик с таким активным расписанием остался бы без тарифов, "
                                   "активация не будет выполнена.";
    // A sound held calendar is activated although the sent one has tariff 9: task 64 writes no
    // calendar.
    QTest::newRow("sound, activation alone") << "sound" << TariffNine << 64 << QStringList{activation} << QString();
    // Writing and activating a calendar without switching points is refused, whatever the meter
    // holds.
    QTest::newRow("sound held, written without switching points and activated")
        << "sound" << NoSwitches << 66 << QStringList() << writtenWithoutSwitches;
    QTest::newRow("empty held, written without switching points, activated, special days")
        << "empty" << NoSwitches << 67 << QStringList() << writtenWithoutSwitches;
    // Without an activation the same calendar is written.
    QTest::newRow("written without switching points, not activated")
        << "sound" << NoSwitches << 62 << QStringList{calendarWrite} << QString();
}

void tst_KRTariffSchedule::activationOfTheCalendarMadeActive()
{
    QFETCH(QString, held);
    QFETCH(Fault, sent);
    QFETCH(int, id);
    QFETCH(QStringList, requests);
    QFETCH(QString, text);
    hold(held);

    QString error = QStringLiteral("stale");
    const QList<QVariant> list = write(faulty(sent), id, error);
    QCOMPARE(error, text);
    // The error and the requests are both compared, so a refusal must send nothing.
    QCOMPARE(writeTexts(list), requests);
    QVERIFY(!container->IsNeedReadDataAfterWriting());
}

// After a write of the passive calendar with its activation time, what is read next follows what
// the meter tells of that time, never the computer's date: a time read back as written asks for the
// meter's clock, and a clock at or past that time, or a time the meter let go (read back as not
// specified) once it acted on it, asks for the active calendar. A time the meter never took, or an
// activation it confirmed in the same write, asks for nothing. A time let go counts as written
// (and its part as taken) when the meter's active calendar, as read then or as its confirmed
// activation made it, is the one written.
void tst_KRTariffSchedule::readAfterWritingByTheMeter_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QDate>("activation");
    QTest::addColumn<QStringList>("states");    // part, state, part, state...
    QTest::addColumn<QString>("timeReadBack");  // "as written", "let go", "other"; empty: not read back
    QTest::addColumn<QDateTime>("meterClock");  // invalid: the clock's read unanswered
    QTest::addColumn<QString>("meterActive");   // the active calendar read: "written", "other", "unanswered"
    QTest::addColumn<QStringList>("reads");     // each read list after the write, its requests in turn
    QTest::addColumn<bool>("timeHeld");         // the activation time's entry counts as held at last
    QTest::addColumn<int>("taken");

    const QDate today = QDate::currentDate();
    const QString clock = QStringLiteral("0.0.1.0.0.255/2");
    // The active calendar's four attributes, read as one request.
    const QString active = QStringLiteral("0.0.13.0.0.255/2 0.0.13.0.0.255/3 0.0.13.0.0.255/4 0.0.13.0.0.255/5");
    const QDate past = today.addDays(-10);
    const QDate toCome = today.addDays(10);
    const QString written = QStringLiteral("written");

    // The clock is read one second before the activation day, so only the clock is asked for and
    // the active calendar is not.
    QTest::newRow("kept, the meter's clock before it")
        << 62 << past << QStringList() << "as written" << QDateTime(past.addDays(-1), QTime(23, 59, 59)) << written
        << QStringList{clock} << true << 2;
    // At 00:00 of the activation day the clock is at the time, so the active calendar is read
    // after it.
    QTest::newRow("kept, the meter's clock at it")
        << 62 << toCome << QStringList() << "as written" << QDateTime(toCome, QTime(0, 0)) << written
        << QStringList{clock, active} << true << 2;
    // An unanswered clock read is asked once and not repeated; id 63 takes both parts, 3.
    QTest::newRow("kept, the clock unanswered")
        << 63 << past << QStringList() << "as written" << QDateTime() << written << QStringList{clock} << true << 3;
    // A time let go asks for the active calendar straight away, without the clock.
    QTest::newRow("let go") << 62 << toCome << QStringList() << "let go" << QDateTime() << written
                            << QStringList{active} << true << 2;
    QTest::newRow("let go, its write unanswered")
        << 62 << toCome << QStringList{"10", "unknown"} << "let go" << QDateTime() << written << QStringList{active}
        << true << 2;
    // An active calendar other than the written one leaves the time not held; the written calendar
    // still counts as taken, 2.
    QTest::newRow("let go, another calendar made active")
        << 62 << toCome << QStringList() << "let go" << QDateTime() << "other" << QStringList{active} << false << 2;
    QTest::newRow("let go, the active calendar unanswered")
        << 62 << toCome << QStringList() << "let go" << QDateTime() << "unanswered" << QStringList{active} << false
        << 2;
    QTest::newRow("read back as another time")
        << 62 << past << QStringList() << "other" << QDateTime() << written << QStringList() << false << 2;
    // Attribute 10 unanswered and not read back leaves the calendar not taken, 0, and asks for
    // nothing.
    QTest::newRow("not read back") << 62 << past << QStringList{"10", "unknown"} << "" << QDateTime() << written
                                   << QStringList() << false << 0;
    // With no activation time written there is nothing to follow: no reads, and the time entry
    // counts as held.
    QTest::newRow("no activation time written")
        << 62 << QDate() << QStringList() << "as written" << QDateTime(today, QTime(12, 0)) << written
        << QStringList() << true << 2;
    // Id 66 activated in the same write asks for nothing, and calendar and activation are taken,
    // 6.
    QTest::newRow("activated by the same write")
        << 66 << past << QStringList() << "let go" << QDateTime() << written << QStringList() << true << 6;
    // With the activation refused, the time let go still leads to a read of the active calendar.
    QTest::newRow("activation refused, the time let go")
        << 66 << past << QStringList{"activation", "refused"} << "let go" << QDateTime() << written
        << QStringList{active} << true << 2;
    QTest::newRow("activation time refused") << 62 << past << QStringList{"10", "refused"} << "other" << QDateTime()
                                             << written << QStringList() << false << 0;
    QTest::newRow("activation time never sent")
        << 62 << past << QStringList{"9", "refused", "10", "not sent"} << "" << QDateTime() << written
        << QStringList() << false << 0;
    // Id 65 writes no calendar, so no time is followed and only the activation and special days
    // are taken, 5.
    QTest::newRow("the calendar not written")
        << 65 << past << QStringList() << "" << QDateTime() << written << QStringList() << false << 5;
}

void tst_KRTariffSchedule::readAfterWritingByTheMeter()
{
    QFETCH(int, id);
    QFETCH(QDate, activation);
    QFETCH(QStringList, states);
    QFETCH(QString, timeReadBack);
    QFETCH(QDateTime, meterClock);
    QFETCH(QString, meterActive);
    QFETCH(QStringList, reads);
    QFETCH(bool, timeHeld);
    QFETCH(int, taken);
    hold(QStringLiteral("sound"));

    TariffScheduleWriteTask task = encodingTask(id);
    task.passive.activationDate = activation;
    container->setParametersForWrite(&task);
    QString error;
    const QList<QVariant> requests = container->GetObjectsForWrite(error, id);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The worker's read-back: what the meter took holds what was sent; the activation time as the
    // row says.
    KRWriteOutcome outcome = outcomeOf(requests, states);
    for (KRWriteOutcome::Entry& entry : outcome.entries) {
        if (entry.isMethod() || entry.state == KRWriteOutcome::NotSent)
            continue;
        entry.readBack = entry.attribute != 10 || !timeReadBack.isEmpty();
        entry.holdsSent = entry.readBack && (entry.attribute != 10 || timeReadBack == QLatin1String("as written"));
        // The read-back lands in the write's own object: "let go" stores the all-FF time and
        // "other" stores a different concrete time.
        if (entry.attribute == 10 && timeReadBack == QLatin1String("let go"))
            QVERIFY(store(entry.object, 10, "09 0C FF FF FF FF FF FF FF FF FF 80 00 FF"));
        else if (entry.attribute == 10 && timeReadBack == QLatin1String("other"))
            QVERIFY(store(entry.object, 10, "09 0C 07 E8 03 01 05 00 00 00 00 80 00 FF"));
    }
    // Unanswered, the active calendar's read leaves what an earlier read gave: here the written one
    // already, which the meter did not confirm this time.
    if (meterActive == QLatin1String("unanswered")) {
        // Attributes 2 to 5 are filled from the written object's 6 to 9, so the calendar object
        // already holds the written calendar when its read goes unanswered.
        for (int attribute = 2; attribute <= 5; ++attribute)
            QVERIFY(store(calendar, attribute, encoded(objectOf(requests.first()), attribute + 4)));
    }
    container->SettleWrite(outcome);

    // The meter answers each read after the write: its clock and its active calendar as the row says.
    QStringList asked;
    // At most four rounds, so a container that keeps asking cannot hold the test in a loop; the
    // check after the loop catches it.
    for (int round = 0; round < 4 && container->IsNeedReadDataAfterWriting(); ++round) {
        error = QStringLiteral("stale");
        const QList<QVariant> list = container->TakeListReadObjectsAfterWriting(error);
        QVERIFY(error.isEmpty());
        asked << requestTexts(list).join(QLatin1Char(' '));
        // The requests are noted before any answer, so an entry that gets no NoteRead counts as
        // unanswered.
        container->NoteReadRequests(list);
        for (const QVariant& item : list) {
            const GxDlmsObjectRead request = qvariant_cast<GxDlmsObjectRead>(item);
            const QString name = QString::fromStdString(request.object->GetLogicalName());
            for (const AttributesRead& entry : request.attributes) {
                if (name == QLatin1String("0.0.1.0.0.255")) {
                    // An unanswered clock skips both the store and NoteRead.
                    if (!meterClock.isValid())
                        continue;
                    const QDate date = meterClock.date();
                    const QTime time = meterClock.time();
                    // Year as four hex digits, month, day and time as two each, FF for the
                    // weekday; e.g. 23:59:59 gives the hex of 23, 59 and 59.
                    QVERIFY(store(request.object, entry.attribute,
                                  QStringLiteral("09 0C %1 %2 %3 FF %4 %5 %6 00 80 00 00")
                                      .arg(date.year(), 4, 16, QLatin1Char('0'))
                                      .arg(date.month(), 2, 16, QLatin1Char('0'))
                                      .arg(date.day(), 2, 16, QLatin1Char('0'))
                                      .arg(time.hour(), 2, 16, QLatin1Char('0'))
                                      .arg(time.minute(), 2, 16, QLatin1Char('0'))
                                      .arg(time.second(), 2, 16, QLatin1Char('0'))));
                } else {
                    // Every read other than the clock's must target the calendar object the reads
                    // use.
                    QCOMPARE(request.object, calendar);
                    if (meterActive == QLatin1String("unanswered"))
                        continue;
                    // "Other": day profiles of the meter's own.
                    QVERIFY(store(calendar, entry.attribute,
                                  meterActive == QLatin1String("other") && entry.attribute == 5
                                      ? QStringLiteral("01 01 %1").arg(dayTwo)
                                      : encoded(objectOf(requests.first()), entry.attribute + 4)));
                }
                container->NoteRead(name, entry.attribute);
            }
        }
        // KeepMeterValues is called after each round's answers, as the reads after writing would.
        container->KeepMeterValues();
    }
    QCOMPARE(asked, reads);
    QVERIFY(!container->IsNeedReadDataAfterWriting());

    // JudgeWrite settles the entries against what the reads brought; the attribute-10 entry's
    // stored() then says whether the time counts as held.
    container->JudgeWrite(outcome);
    bool held = false;
    for (const KRWriteOutcome::Entry& entry : outcome.entries) {
        if (!entry.isMethod() && entry.attribute == 10)
            held = entry.stored();
    }
    QCOMPARE(held, timeHeld);
    QCOMPARE(refresh().takenMask, taken);
}

void tst_KRTariffSchedule::refusalChangesNothing()
{
    QVERIFY(store(calendar, 6, "09 01 41"));
    QVERIFY(store(calendar, 9, QStringLiteral("01 01 %1").arg(dayOne)));
    // The meter holds name "A", dayOne and one special day before the write.
    QVERIFY(store(specialDays, 2, "01 01 02 03 12 00 00 09 05 07 E9 01 01 03 11 03"));
    const QStringList before = describe(refresh().schedule);

    // A sound calendar with faulty special days: the calendar used to be installed before the
    // special days were refused, and the refresh that follows every batch showed it.
    QString error;
    TariffSchedule schedule = faulty(Special256);
    schedule.passive.calendarName = QStringLiteral("B");
    // Task 63 with a sound calendar and faulty special days is refused as a whole.
    QVERIFY(write(schedule, 63, error).isEmpty());
    QVERIFY(!error.isEmpty());
    // Nor does a write that sent nothing bring a refresh, which would replace the editor's edits.
    QCOMPARE(refreshes(), 0);
    // A read brings the held values back, and they must equal those from before.
    container->GetObjectsForRead(error);
    QCOMPARE(describe(refresh().schedule), before);

    // A write that goes ahead shows nothing of itself before the meter has been read again.
    QCOMPARE(write(faulty(NoFault), 63, error).size(), 2);
    QCOMPARE(describe(refresh().schedule), before);
}

KORVANE_TEST(tst_KRTariffSchedule)
#include "tst_krtariffschedule.moc"
