/*
 * Checks a calendar, its special days and an activation against the meter's limits, returning the
 * first reason found as translated text, or an empty string when nothing is wrong. Use File
 * relaxes the checks for data just read: missing times and dates pass, and so do references to
 * absent profiles. Only Write refuses a day id or tariff of 0 and a calendar without day or season
 * profiles. calendar() checks the name, days, weeks and seasons in that order and only then the
 * counts, so a single bad entry is reported before a collection that is too large.
 */
#include "tariff/schedulecheck.h"

#include "tariff/schedulexmlfile.h"
#include "tariff/tariffscheduletask.h"

#include <QSet>

#include <algorithm>
#include <iterator>

namespace {

bool tooLong(const QString& name, const QByteArray& bytes = QByteArray())
{
    // The meter counts bytes, not letters. The stored bytes are used when present, otherwise the
    // name's UTF-8 form, in which a Cyrillic letter takes two bytes.
    return (bytes.isEmpty() ? name.toUtf8().size() : bytes.size()) > ScheduleCheck::nameLimit;
}

QString checkDays(const QMap<int, DailySchedule>& days, ScheduleCheck::Use use)
{
    // QMap iterates by ascending key, so the lowest faulty day id is the one reported.
    for (auto day = days.cbegin(); day != days.cend(); ++day) {
        if (day.key() < 0 || day.key() > ScheduleCheck::dayIdLimit)
            return ScheduleCheck::tr("Неверный номер категории дня %1: допустимы номера от 0 до %2")
                .arg(day.key()).arg(ScheduleCheck::dayIdLimit);
        if (day->rows.size() > ScheduleCheck::sizeLimit)
            return ScheduleCheck::tr("Слишком много переключений в категории дня %1: %2, счетчик принимает не более %3")
                .arg(day.key()).arg(day->rows.size()).arg(ScheduleCheck::sizeLimit);
        QSet<int> starts;
        for (const RowDailySchedule& row : day->rows) {
            if (!row.start.isValid()) {
                // A file may hold points without a time; they are skipped here rather than
                // refused, and they take no part in the duplicate test.
                if (use == ScheduleCheck::File)
                    continue;
                return ScheduleCheck::tr("Не задано время переключения для категории дня %1").arg(day.key());
            }
            const QString time = row.start.toString(QStringLiteral("hh:mm:ss"));
            // A tariff of 0 or below means none chosen and is refused only when writing; a tariff
            // above tariffLimit is refused for every use.
            if (row.tariff <= 0 && use == ScheduleCheck::Write)
                return ScheduleCheck::tr("Не выбран тариф для категории дня %1 и времени %2").arg(day.key()).arg(time);
            if (row.tariff > ScheduleCheck::tariffLimit)
                return ScheduleCheck::tr("Неверный тариф %1 для категории дня %2 и времени %3: допустимы тарифы от 1 до %4")
                    .arg(row.tariff).arg(day.key()).arg(time).arg(ScheduleCheck::tariffLimit);
            // The meter's switching times have hundredths of a second.
            const int hundredths = row.start.msecsSinceStartOfDay() / 10;
            if (starts.contains(hundredths))
                return ScheduleCheck::tr("Два переключения категории дня %1 в одно время %2").arg(day.key()).arg(time);
            starts.insert(hundredths);
        }
    }
    return QString();
}

QString checkWeeks(const Schedule& calendar, ScheduleCheck::Use use, ScheduleCheck::Wording wording)
{
    for (auto week = calendar.weeks.cbegin(); week != calendar.weeks.cend(); ++week) {
        if (tooLong(week.key(), week->nameBytes))
            return ScheduleCheck::tr("Слишком длинное имя недельного расписания \"%1\": счетчик принимает не более %2 байт")
                .arg(week.key()).arg(ScheduleCheck::nameLimit);
        const int ids[] = {week->monday, week->tuesday, week->wednesday, week->thursday,
                           week->friday, week->saturday, week->sunday};
        // Under Write every weekday needs a day id from 1 to dayIdLimit; other uses accept 0 as no
        // day.
        const bool wrongDay = std::any_of(std::begin(ids), std::end(ids), [use](int id) {
            return id < 0 || (id == 0 && use == ScheduleCheck::Write) || id > ScheduleCheck::dayIdLimit;
        });
        if (wrongDay && wording == ScheduleCheck::PageWording)
            return ScheduleCheck::tr("Неверно задана категория дней для недельного расписания \"%1\"").arg(week.key());
        if (wrongDay)
            return ScheduleCheck::tr("Неверно заданы категории дней для недельного расписания")
                   + QStringLiteral(" \"%1\"").arg(week.key());
        // A file's references to day profiles it lacks are dropped by the editor's tables.
        if (use == ScheduleCheck::File)
            continue;
        // For uses other than File, each of the seven ids, 0 included, must name an existing day
        // profile.
        for (int id : ids) {
            if (!calendar.days.contains(id))
                return ScheduleCheck::tr("Недельное расписание \"%1\" ссылается на несуществующую категорию дня %2")
                    .arg(week.key()).arg(id);
        }
    }
    return QString();
}

QString checkSeasons(const Schedule& calendar, ScheduleCheck::Use use)
{
    for (auto season = calendar.seasons.cbegin(); season != calendar.seasons.cend(); ++season) {
        if (tooLong(season.key(), season->nameBytes))
            return ScheduleCheck::tr("Слишком длинное имя сезонного расписания \"%1\": счетчик принимает не более %2 байт")
                .arg(season.key()).arg(ScheduleCheck::nameLimit);
        // Under File only the name length is checked, not the week reference or the start date.
        if (use == ScheduleCheck::File)
            continue;
        if (season->weekName.isEmpty())
            return ScheduleCheck::tr("Не задано недельное расписание для сезонного расписания")
                + QStringLiteral(" \"%1\"").arg(season.key());
        if (!calendar.weeks.contains(season->weekName))
            return ScheduleCheck::tr("Сезонное расписание \"%1\" ссылается на несуществующее недельное расписание \"%2\"")
                .arg(season.key(), season->weekName);
        // A start counts as given when either the date is valid or the meter's own start text is
        // present.
        if (!season->start.isValid() && season->meterStart.isEmpty())
            return ScheduleCheck::tr("Не задана дата начала сезонного расписания \"%1\"").arg(season.key());
    }
    return QString();
}

}

QString ScheduleCheck::calendar(const Schedule& calendar, Use use, Wording wording)
{
    if (tooLong(calendar.calendarName, calendar.calendarNameBytes))
        return tr("Слишком длинное имя календаря \"%1\": счетчик принимает не более %2 байт")
            .arg(calendar.calendarName).arg(nameLimit);
    QString reason = checkDays(calendar.days, use);
    if (reason.isEmpty())
        reason = checkWeeks(calendar, use, wording);
    if (reason.isEmpty())
        reason = checkSeasons(calendar, use);
    if (!reason.isEmpty())
        return reason;
    // These limits apply to the number of profiles; sizeLimit also bounds each day's switching
    // points in checkDays.
    if (calendar.days.size() > sizeLimit)
        return tr("Превышен максимальный размер категорий дней!");
    if (calendar.weeks.size() > sizeLimit)
        return tr("Превышен максимальный размер недельных профилей!");
    if (calendar.seasons.size() > sizeLimit)
        return tr("Превышен максимальный размер сезонных профилей!");
    // Only a write needs content: a calendar with no day profile or no season profile would leave
    // the meter without tariffs.
    if (use == Write && calendar.days.isEmpty())
        return tr("В пассивном расписании нет ни одного суточного расписания. Счетчик с таким расписанием "
                  "остался бы без тарифов, оно не будет записано.");
    if (use == Write && calendar.seasons.isEmpty())
        return tr("В пассивном расписании нет ни одного сезонного расписания. Счетчик с таким расписанием "
                  "остался бы без тарифов, оно не будет записано.");
    return QString();
}

QString ScheduleCheck::specialDays(const QList<SpecialDay>& days, Use use)
{
    if (days.size() > sizeLimit)
        return tr("Превышен максимальный размер специальных дней!");
    // Errors name special days by position counted from 1. A date is shown from the meter's text
    // when present, otherwise from the date and its every-year flag.
    for (int i = 0; i < days.size(); ++i) {
        const SpecialDay& day = days[i];
        if (!day.date.isValid() && day.meterDate.isEmpty()) {
            // Undated days in a file are skipped, and their day ids go unchecked.
            if (use == File)
                continue;
            return tr("Не задана дата специального дня %1").arg(i + 1);
        }
        const QString date = day.meterDate.isEmpty() ? ScheduleXmlFile::shownDate(day.date, day.everyYear)
                                                      : meterDateText(day.meterDate);
        if (day.dayId < 0 || (day.dayId == 0 && use == Write))
            return tr("Не выбрана категория дня для даты ") + QStringLiteral("\"%1\"").arg(date);
        if (day.dayId > dayIdLimit)
            return tr("Неверная категория дня %1 для даты \"%2\": допустимы номера от 0 до %3")
                .arg(day.dayId).arg(date).arg(dayIdLimit);
    }
    return QString();
}

QString ScheduleCheck::write(const TariffSchedule& schedule, int mask, Wording wording)
{
    // Only the parts selected in `mask` are checked. The passive calendar comes first, so its
    // reason hides any special-day reason.
    if (mask & TariffScheduleWriteTask::WritePassive) {
        const QString reason = calendar(schedule.passive, Write, wording);
        if (!reason.isEmpty())
            return reason;
    }
    if (mask & TariffScheduleWriteTask::WriteSpecialDays)
        return specialDays(schedule.specialDays, Write);
    return QString();
}

QString ScheduleCheck::activation(const Schedule& held, const Schedule& written, int mask)
{
    if (!(mask & TariffScheduleWriteTask::Activate))
        return QString();
    // Activating alone makes the calendar the meter holds active, while writing with activation
    // makes the written one active, so that one is checked.
    const bool writing = mask & TariffScheduleWriteTask::WritePassive;
    const Schedule& activated = writing ? written : held;
    // A calendar counts as having tariffs when at least one day profile has a switching point; day
    // profiles that exist but are empty do not count.
    const bool switches = std::any_of(activated.days.cbegin(), activated.days.cend(),
                                      [](const DailySchedule& day) { return !day.rows.isEmpty(); });
    if (!switches && writing)
        return tr("В записываемом пассивном расписании нет ни одного суточного расписания с переключениями "
                  "тарифов. Счетчик с таким активным расписанием остался бы без тарифов, запись с активацией не "
                  "будет выполнена.");
    if (!switches)
        return tr("В пассивном расписании, которое хранит счетчик, нет ни одного суточного расписания с "
                  "переключениями тарифов. Счетчик с таким активным расписанием остался бы без тарифов, "
                  "активация не будет выполнена.");
    if (activated.seasons.isEmpty() && writing)
        return tr("В записываемом пассивном расписании нет ни одного сезонного расписания. Счетчик с таким "
                  "активным расписанием остался бы без тарифов, запись с активацией не будет выполнена.");
    if (activated.seasons.isEmpty())
        return tr("В пассивном расписании, которое хранит счетчик, нет ни одного сезонного расписания. Счетчик "
                  "с таким активным расписанием остался бы без тарифов, активация не будет выполнена.");
    return QString();
}
