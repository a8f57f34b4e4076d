/*
 * Builds the sample schedules the tariff tests share and turns any schedule into one text line per
 * field, so a comparison can name the first line that differs. describe walks days, weeks and
 * seasons in map key order and adds the activation line only for a passive schedule. sameCalendar
 * and sameSpecialDays compare two such descriptions.
 */
#include "tariffsamples.h"

#include <QFile>

namespace tariffsamples {

PassiveSchedule passiveCalendar()
{
    PassiveSchedule calendar;
    calendar.calendarName = QStringLiteral("Зима & лето");
    DailySchedule workday;
    workday.colorName = QStringLiteral("#ff8800");
    // The rows are not in time order, 23:00 coming first. describe lists rows as they are stored,
    // so any code that reorders them shows up in its output.
    workday.rows = {{QTime(23, 0), 2}, {QTime(7, 0), 1}, {QTime(0, 0), 2}};
    DailySchedule weekend;
    weekend.rows = {{QTime(0, 0), 3}};
    calendar.days.insert(1, workday);
    calendar.days.insert(2, weekend);
    // Seven day ids, Monday first, as describe prints them: day 1 on weekdays, day 2 on Saturday
    // and Sunday.
    calendar.weeks.insert(QStringLiteral("Будни"), {1, 1, 1, 1, 1, 2, 2});
    calendar.weeks.insert(QStringLiteral("0"), {2, 2, 2, 2, 2, 2, 2});
    // A season holds its start, its week name and the every-year flag. Winter's start uses
    // everyYearPlaceholder with the flag set, so describe prints "every year 10-01" with no year.
    calendar.seasons.insert(QStringLiteral("Лето"), {QDate(2025, 4, 1), QStringLiteral("Будни"), false});
    calendar.seasons.insert(QStringLiteral("Зима"), {QDate(everyYearPlaceholder, 10, 1), QStringLiteral("0"), true});
    calendar.activationDate = QDate(2025, 7, 1);
    return calendar;
}

QList<SpecialDay> specialDays()
{
    // The first and third entries share 2025-01-01 with different day ids, and describe keeps both
    // in list order.
    return {{QDate(2025, 1, 1), 2, false}, {QDate(everyYearPlaceholder, 5, 9), 2, true}, {QDate(2025, 1, 1), 1, false}};
}

namespace {

QString dateText(const QDate& date, bool everyYear)
{
    // An invalid date prints "none", so a missing date still gives a line that differs from any
    // real date.
    if (!date.isValid())
        return QStringLiteral("none");
    return everyYear ? QStringLiteral("every year ") + date.toString(QStringLiteral("MM-dd")) : date.toString(Qt::ISODate);
}

bool compare(const QStringList& left, const QStringList& right, QString& difference)
{
    if (left == right)
        return true;
    // The loop runs to the longer list's length, and value(i) gives an empty string past the end,
    // so a missing last line shows as "'x' against ''".
    for (int i = 0; i < qMax(left.size(), right.size()); ++i) {
        if (left.value(i) != right.value(i)) {
            difference = QStringLiteral("'%1' against '%2'").arg(left.value(i), right.value(i));
            break;
        }
    }
    return false;
}

}

QStringList describe(const Schedule& calendar, const QString& prefix)
{
    // Day 1 of passiveCalendar with the prefix "passive " gives "passive day 1 [#ff8800]:
    // 23:00:00=2 07:00:00=1 00:00:00=2".
    QStringList out{prefix + QStringLiteral("name ") + calendar.calendarName};
    for (auto d = calendar.days.cbegin(); d != calendar.days.cend(); ++d) {
        QStringList rows;
        for (const RowDailySchedule& row : d->rows)
            rows << row.start.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('=') + QString::number(row.tariff);
        out << prefix + QStringLiteral("day %1%2: %3")
                            .arg(d.key())
                            .arg(d->colorName.isEmpty() ? QString() : QStringLiteral(" [%1]").arg(d->colorName))
                            .arg(rows.join(QLatin1Char(' ')));
    }
    // QMap iterates in key order, so weeks come sorted by name, "0" before "Будни".
    for (auto w = calendar.weeks.cbegin(); w != calendar.weeks.cend(); ++w)
        out << prefix + QStringLiteral("week %1: %2 %3 %4 %5 %6 %7 %8").arg(w.key())
                            .arg(w->monday).arg(w->tuesday).arg(w->wednesday).arg(w->thursday)
                            .arg(w->friday).arg(w->saturday).arg(w->sunday);
    for (auto s = calendar.seasons.cbegin(); s != calendar.seasons.cend(); ++s)
        out << prefix + QStringLiteral("season %1: %2 week %3").arg(s.key(), dateText(s->start, s->everyYear), s->weekName);
    // Only a PassiveSchedule adds an activation line; an active calendar has none.
    if (const auto* passive = dynamic_cast<const PassiveSchedule*>(&calendar))
        out << prefix + QStringLiteral("activation ") + dateText(passive->activationDate, false);
    return out;
}

QStringList describe(const QList<SpecialDay>& days)
{
    QStringList out;
    for (const SpecialDay& d : days)
        out << QStringLiteral("special %1 day %2").arg(dateText(d.date, d.everyYear)).arg(d.dayId);
    return out;
}

QStringList describe(const TariffSchedule& schedule)
{
    // The lines of the active calendar, then the passive one, then the special days; the prefixes
    // tell the two calendars' lines apart.
    return describe(schedule.active, QStringLiteral("active ")) + describe(schedule.passive, QStringLiteral("passive "))
        + describe(schedule.specialDays);
}

bool sameCalendar(const Schedule& a, const Schedule& b, QString& difference)
{
    // With an empty prefix, an active and a passive calendar that hold the same fields compare
    // equal.
    return compare(describe(a, QString()), describe(b, QString()), difference);
}

bool sameSpecialDays(const QList<SpecialDay>& a, const QList<SpecialDay>& b, QString& difference)
{
    return compare(describe(a), describe(b), difference);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives empty bytes, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // False when the file cannot be opened or when fewer bytes than given were written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}
