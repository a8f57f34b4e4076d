/*
 * Shows a year as twelve month grids, three to a row, with buttons that step to the year before or
 * after. dayOf finds the day profile for each shown day. A matching special day comes first.
 * Otherwise the week of the season in force is used, with its entry for the weekday, looked up in
 * the calendar in force on that date. Each month grid receives all its days' colours and tool tips
 * in one setDays call, and changing the year rebuilds the grids before drawing again.
 */
#include "tariff/krcalendarwidget.h"

#include "tariff/krsimplecalendar.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The date on which a repeating date last fell on or before `date`; 29 February of a repeating
// date falls only in leap years.
QDate lastOccurrence(const QDate& repeating, const QDate& date)
{
    // Looks back at most nine years, which always reaches a leap year for 29 February. Example: a
    // repeating 01.10 and the date 15.03.2024 give 01.10.2023.
    for (int year = date.year(); year >= date.year() - 8; --year) {
        const QDate candidate(year, repeating.month(), repeating.day());
        if (candidate.isValid() && candidate <= date)
            return candidate;
    }
    return QDate();
}

bool fallsOn(const SpecialDay& special, const QDate& date)
{
    // A special day held only in the meter's own form, with no valid date, is matched by
    // meterDateFallsOn.
    if (!special.meterDate.isEmpty() && !special.date.isValid())
        return meterDateFallsOn(special.meterDate, date);
    if (!special.everyYear)
        return special.date == date;
    return special.date.month() == date.month() && special.date.day() == date.day();
}

// Before the activation date the active calendar is in force; without one, the passive calendar.
const Schedule& calendarOn(const TariffSchedule& schedule, const QDate& date)
{
    const QDate& activation = schedule.passive.activationDate;
    // Example: with activation on 01.07, the active calendar is used for 30.06 and the passive one
    // from 01.07 on.
    if (activation.isValid() && date < activation)
        return schedule.active;
    return schedule.passive;
}

// The week of the season that began last on or before `date`; of seasons that began on the same
// date, the first by name. A season of every year begins again each year.
QString weekNameOn(const Schedule& calendar, const QDate& date)
{
    QDate latest;
    QString weekName;
    for (const SeasonSchedule& season : calendar.seasons) {
        const QDate start = season.everyYear ? lastOccurrence(season.start, date) : season.start;
        // start <= latest skips a season that begins on the same date as one already taken, so the
        // first one met wins.
        if (!start.isValid() || start > date || (latest.isValid() && start <= latest))
            continue;
        latest = start;
        weekName = season.weekName;
    }
    return weekName;
}

int dayIdOn(const Schedule& calendar, const QDate& date)
{
    // An unknown week name yields a default WeeklySchedule.
    const WeeklySchedule week = calendar.weeks.value(weekNameOn(calendar, date));
    const int ids[] = {week.monday, week.tuesday, week.wednesday, week.thursday,
                       week.friday, week.saturday, week.sunday};
    // dayOfWeek is 1 for Monday, so Monday reads ids[0].
    return ids[date.dayOfWeek() - 1];
}

DayInformation describeDay(const Schedule& calendar, int dayId, const QDate& date)
{
    // An unknown day id yields a default profile, which means no colour name and no rows.
    const DailySchedule profile = calendar.days.value(dayId);
    // The tool tip is the date, a line of stars, then one line per switch time with its tariff.
    QStringList lines{date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(':'), QStringLiteral("***********")};
    for (const RowDailySchedule& row : profile.rows)
        lines.append(row.start.toString(QStringLiteral("hh:mm:ss")) + QStringLiteral(": %1").arg(row.tariff));
    return DayInformation{date.day(), profile.colorName, lines.join(QLatin1Char('\n'))};
}

} // namespace

KRCalendarWidget::KRCalendarWidget(int year, QWidget* parent)
    : QWidget(parent), base(new QWidget(this)), previousButton(new QPushButton(this)),
      nextButton(new QPushButton(this)), shownYear(year)
{
    base->setObjectName(QStringLiteral("Base"));
    auto* grid = new QGridLayout(base);
    grid->setHorizontalSpacing(30);
    grid->setVerticalSpacing(0);
    // Month n goes to row (n - 1) / 3 and column (n - 1) % 3, so April is row 1, column 0.
    for (int number = 1; number <= 12; ++number) {
        auto* month = new KRSimpleCalendar(year, number, base);
        months.append(month);
        grid->addWidget(month, (number - 1) / 3, (number - 1) % 3);
    }

    previousButton->setIcon(QIcon(QStringLiteral(":/resources/images/Previous.png")));
    previousButton->setToolTip(tr("Предыдущий год"));
    nextButton->setIcon(QIcon(QStringLiteral(":/resources/images/Next.png")));
    nextButton->setToolTip(tr("Следующий год"));
    // Right to left puts the icon after the year's text on this button.
    nextButton->setLayoutDirection(Qt::RightToLeft);
    for (QPushButton* button : {previousButton, nextButton}) {
        button->setFixedSize(60, 30);
        button->setIconSize(QSize(18, 18));
    }
    previousButton->setText(QStringLiteral("   %1").arg(year - 1));
    nextButton->setText(QStringLiteral("%1   ").arg(year + 1));

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(previousButton);
    buttons->addSpacerItem(new QSpacerItem(5, 5, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttons->addWidget(nextButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(base);
    layout->addLayout(buttons);

    connect(previousButton, &QPushButton::clicked, this, &KRCalendarWidget::previousYear);
    connect(nextButton, &QPushButton::clicked, this, &KRCalendarWidget::nextYear);
}

KRCalendarWidget::~KRCalendarWidget() = default;

DayInformation KRCalendarWidget::dayOf(const TariffSchedule& schedule, const QDate& date)
{
    // Of two special days on one date the later in the list wins.
    for (auto special = schedule.specialDays.crbegin(); special != schedule.specialDays.crend(); ++special) {
        if (fallsOn(*special, date))
            return describeDay(calendarOn(schedule, date), special->dayId, date);
    }
    const Schedule& calendar = calendarOn(schedule, date);
    return describeDay(calendar, dayIdOn(calendar, date), date);
}

void KRCalendarWidget::previousYear()
{
    --shownYear;
    // createCalendarWidget reads shownYear, so the year must change before the call.
    createCalendarWidget();
}

void KRCalendarWidget::nextYear()
{
    ++shownYear;
    createCalendarWidget();
}

void KRCalendarWidget::setCurrentSchedule(const TariffSchedule& tariffSchedule)
{
    schedule = tariffSchedule;
    drawSchedule();
}

void KRCalendarWidget::createCalendarWidget()
{
    for (int number = 1; number <= 12; ++number)
        month(number)->createCalendar(shownYear, number);
    drawSchedule();
    previousButton->setText(QStringLiteral("   %1").arg(shownYear - 1));
    nextButton->setText(QStringLiteral("%1   ").arg(shownYear + 1));
}

void KRCalendarWidget::drawSchedule()
{
    ++draws;
    for (int number = 1; number <= 12; ++number) {
        QList<DayInformation> days;
        // Days are taken in the grid's own order, so the list handed to setDays starts with day 1.
        for (int day : month(number)->days())
            days.append(dayOf(schedule, QDate(shownYear, number, day)));
        month(number)->setDays(days);
    }
}
