#include "tariffsamples.h"

#include <QFile>

namespace tariffsamples {

PassiveSchedule passiveCalendar()
{
    PassiveSchedule calendar;
    calendar.calendarName = QStringLiteral("Зима & лето");
    DailySchedule workday;
    workday.colorName = QStringLiteral("#ff8800");
    workday.rows = {{QTime(23, 0), 2}, {QTime(7, 0), 1}, {QTime(0, 0), 2}};
    DailySchedule weekend;
    weekend.rows = {{QTime(0, 0), 3}};
    calendar.days.insert(1, workday);
    calendar.days.insert(2, weekend);
    calendar.weeks.insert(QStringLiteral("Будни"), {1, 1, 1, 1, 1, 2, 2});
    calendar.weeks.insert(QStringLiteral("0"), {2, 2, 2, 2, 2, 2, 2});
    calendar.seasons.insert(QStringLiteral("Лето"), {QDate(2025, 4, 1), QStringLiteral("Будни"), false});
    calendar.seasons.insert(QStringLiteral("Зима"), {QDate(everyYearPlaceholder, 10, 1), QStringLiteral("0"), true});
    calendar.activationDate = QDate(2025, 7, 1);
    return calendar;
}

QList<SpecialDay> specialDays()
{
    return {{QDate(2025, 1, 1), 2, false}, {QDate(everyYearPlaceholder, 5, 9), 2, true}, {QDate(2025, 1, 1), 1, false}};
}

namespace {

QString rowsText(const QList<RowDailySchedule>& rows)
{
    QStringList texts;
    for (const RowDailySchedule& row : rows)
        texts << row.start.toString(QStringLiteral("hh:mm:ss.zzz")) + QLatin1Char('=') + QString::number(row.tariff);
    return texts.join(QLatin1Char(' '));
}

QString weekText(const WeeklySchedule& w)
{
    return QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
        .arg(w.monday).arg(w.tuesday).arg(w.wednesday).arg(w.thursday).arg(w.friday).arg(w.saturday).arg(w.sunday);
}

QString seasonText(const SeasonSchedule& s)
{
    return s.start.toString(Qt::ISODate) + (s.everyYear ? QStringLiteral(" every year ") : QStringLiteral(" "))
        + s.weekName;
}

}

bool sameCalendar(const Schedule& a, const Schedule& b, QString& difference)
{
    QStringList left;
    QStringList right;
    for (const auto* pair : {&a, &b}) {
        QStringList& out = pair == &a ? left : right;
        out << QStringLiteral("name ") + pair->calendarName;
        for (auto d = pair->days.cbegin(); d != pair->days.cend(); ++d)
            out << QStringLiteral("day %1 [%2] %3").arg(d.key()).arg(d->colorName, rowsText(d->rows));
        for (auto w = pair->weeks.cbegin(); w != pair->weeks.cend(); ++w)
            out << QStringLiteral("week %1: %2").arg(w.key(), weekText(*w));
        for (auto s = pair->seasons.cbegin(); s != pair->seasons.cend(); ++s)
            out << QStringLiteral("season %1: %2").arg(s.key(), seasonText(*s));
        if (const auto* passive = dynamic_cast<const PassiveSchedule*>(pair))
            out << QStringLiteral("activation ") + passive->activationDate.toString(Qt::ISODate);
    }
    if (left == right)
        return true;
    for (int i = 0; i < qMax(left.size(), right.size()); ++i) {
        if (left.value(i) != right.value(i)) {
            difference = QStringLiteral("'%1' against '%2'").arg(left.value(i), right.value(i));
            break;
        }
    }
    return false;
}

bool sameSpecialDays(const QList<SpecialDay>& a, const QList<SpecialDay>& b, QString& difference)
{
    auto texts = [](const QList<SpecialDay>& days) {
        QStringList out;
        for (const SpecialDay& d : days)
            out << QStringLiteral("%1%2 %3").arg(d.date.toString(Qt::ISODate), d.everyYear ? QStringLiteral(" every year") : QString())
                       .arg(d.dayId);
        return out;
    };
    difference = texts(a).join(QLatin1String(", ")) + QStringLiteral(" against ") + texts(b).join(QLatin1String(", "));
    return texts(a) == texts(b);
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}
