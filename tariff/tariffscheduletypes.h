#pragma once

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
};

// A date that may repeat every year: the meter's "year not specified". Such a date keeps its day and
// month in `date` with the placeholder year everyYearPlaceholder, a leap year, so 29 February fits.
constexpr int everyYearPlaceholder = 2000;

// One season: from `start` on, the week profile `weekName` applies; its name is the key.
struct SeasonSchedule
{
    QDate start;
    QString weekName;
    bool everyYear = false;
};

// One entry of the special days table: on `date`, day profile `dayId` applies whatever the week says.
struct SpecialDay
{
    QDate date;
    int dayId = 0;
    bool everyYear = false;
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
