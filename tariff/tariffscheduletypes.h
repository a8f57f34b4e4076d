#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QTime>

// The tariff schedule in one shape for the container, the pages and the schedule files: plain
// values, every copy independent.

// One switching point of a day profile: from `start` on, `tariff` applies (the script selector on
// the meter; 0 means none chosen).
struct RowDailySchedule
{
    QTime start;
    int tariff = 0;
};

// One day profile; its day id is the key it is stored under. The colour is the editor's only.
struct DailySchedule
{
    QString colorName;
    QList<RowDailySchedule> rows;
};

// One week profile: the day id of each weekday (0 means none chosen); its name is the key.
struct WeeklySchedule
{
    int monday = 0;
    int tuesday = 0;
    int wednesday = 0;
    int thursday = 0;
    int friday = 0;
    int saturday = 0;
    int sunday = 0;
    // The name as the meter sent it, when its bytes are no UTF-8 text or hold control characters:
    // the name shown then escapes them, and an untouched name is written back as these bytes.
    QByteArray nameBytes = {};
};

// A date that may repeat every year: the meter's "year not specified". Such a date keeps its day and
// month in `date` with the placeholder year everyYearPlaceholder, a leap year, so 29 February fits.
constexpr int everyYearPlaceholder = 2000;

// The name shown for the bytes of a name on the meter: the UTF-8 text, with every byte that is no
// UTF-8 and every control character as "\xHH".
QString shownName(const QByteArray& bytes);
// The bytes to keep beside a name read from the meter: empty when the shown name gives them back.
QByteArray keptNameBytes(const QByteArray& bytes);

// A date of the meter that a day of a year (or of every year) cannot express: a month or a day "not
// specified", the last or second-last day of a month, the start or end of daylight saving, or a
// weekday. Kept as the COSEM date bytes read (5, or 12 of a date-time), shown as the meter has it
// and written back unchanged until the user picks another date.
QString meterDateText(const QByteArray& bytes);
bool meterDateFallsOn(const QByteArray& bytes, const QDate& date);

// Russian names whatever the system's locale: "Пн" to "Вс" for 1 (Monday) to 7, and the month
// standing alone, "Январь" to "Декабрь" for 1 to 12.
QString weekdayShortName(int day);
QString standaloneMonthName(int month);

// One season: from `start` on, the week profile `weekName` applies; its name is the key.
struct SeasonSchedule
{
    QDate start;
    QString weekName;
    bool everyYear = false;
    // See WeeklySchedule::nameBytes and meterDateText.
    QByteArray nameBytes = {};
    QByteArray meterStart = {};
};

// One entry of the special days table: on `date`, day profile `dayId` applies whatever the week says.
struct SpecialDay
{
    QDate date;
    int dayId = 0;
    bool everyYear = false;
    // See meterDateText.
    QByteArray meterDate = {};
};

// One calendar. Keys iterate in ascending order: day ids as numbers, names by UTF-16 code units.
class Schedule
{
public:
    Schedule() = default;
    Schedule(const Schedule&) = default;
    Schedule& operator=(const Schedule&) = default;
    virtual ~Schedule();

    QString calendarName;
    // See WeeklySchedule::nameBytes.
    QByteArray calendarNameBytes;
    QMap<int, DailySchedule> days;
    QMap<QString, WeeklySchedule> weeks;
    QMap<QString, SeasonSchedule> seasons;
};

// The meter's active calendar.
class ActiveSchedule : public Schedule
{
public:
    ~ActiveSchedule() override;
};

// The passive calendar and the date on which the meter is to make it active (null: none).
class PassiveSchedule : public Schedule
{
public:
    ~PassiveSchedule() override;

    QDate activationDate;
};

// The whole schedule. Written to the meter, a special day's position in the list is its index.
struct TariffSchedule
{
    ActiveSchedule active;
    PassiveSchedule passive;
    QList<SpecialDay> specialDays;
};

// Equal as far as the meter is concerned: names as their bytes, switching points in their order,
// dates as they would be written; colours and a passive calendar's activation date do not count.
bool sameForMeter(const Schedule& a, const Schedule& b);
bool sameForMeter(const QList<SpecialDay>& a, const QList<SpecialDay>& b);
