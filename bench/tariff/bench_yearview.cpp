// The schedule editor with its year view and a full schedule: 300 day profiles of 8 switching
// points, 300 week profiles, 300 seasons and 500 special days. Loading a schedule, one edit on the
// passive calendar and a step to another year; the counters give the year's redraws and the tabs'
// announcements per iteration.
#include "tariff/krcalendarwidget.h"
#include "tariff/krschedulewidget.h"
#include "tariff/krtariffscheduletabwidget.h"
#include "tariff/krtariffschedulewidget.h"
#include "tariff/krweeklyscheduletablewidget.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Day ids run from 1 to dayCount, and both calendars and the special days refer to them.
constexpr int dayCount = 300;

// Day profiles and week profiles have the same shape as in the editor benchmark, held in maps
// keyed by id and by name. The 300 seasons start one day apart from firstSeason.
Schedule fullCalendar(const QDate& firstSeason)
{
    Schedule calendar;
    for (int day = 1; day <= dayCount; ++day) {
        DailySchedule& profile = calendar.days[day];
        for (int point = 0; point < 8; ++point)
            profile.rows.append(RowDailySchedule{QTime(point * 3, (day * 7) % 60), 1 + (day + point) % 8});
    }
    for (int week = 1; week <= 300; ++week) {
        const int day = 1 + week % dayCount;
        calendar.weeks.insert(QString::number(week), WeeklySchedule{day, day, day, day, day, 1 + day % dayCount, 1});
    }
    for (int season = 0; season < 300; ++season)
        calendar.seasons.insert(QStringLiteral("Сезон %1").arg(season),
                                SeasonSchedule{firstSeason.addDays(season), QString::number(1 + season % 300), false});
    return calendar;
}

TariffSchedule fullSchedule()
{
    // Dates follow the current year. Active seasons start on 1 January of last year, passive
    // seasons on 1 January of this year with activation on 1 July. The 500 consecutive special
    // days run from 1 January into next year.
    const int year = QDate::currentDate().year();
    TariffSchedule schedule;
    // The cast assigns only the Schedule base, so fields outside it, such as the passive
    // activation date, are set separately.
    static_cast<Schedule&>(schedule.active) = fullCalendar(QDate(year - 1, 1, 1));
    static_cast<Schedule&>(schedule.passive) = fullCalendar(QDate(year, 1, 1));
    schedule.passive.activationDate = QDate(year, 7, 1);
    for (int special = 0; special < 500; ++special)
        schedule.specialDays.append(SpecialDay{QDate(year, 1, 1).addDays(special), 1 + special % dayCount, false});
    return schedule;
}

struct Editor
{
    Editor()
    {
        QObject::connect(widget.tabs(), &KRTariffScheduleTabWidget::scheduleChanged, [this] { ++announcements; });
        widget.show();
    }
    // Both counters cover the last iteration only. Redraws are taken against the draw count read
    // at its start, and announcements are reset in each iteration.
    void count(benchmark::State& state, int drawsBefore)
    {
        state.counters["redraws"] = widget.calendar()->drawCount() - drawsBefore;
        state.counters["announcements"] = announcements;
    }
    KRScheduleWidget widget;
    int announcements = 0;
};

void loadSchedule(benchmark::State& state)
{
    const TariffSchedule schedule = fullSchedule();
    Editor editor;
    int draws = 0;
    for (auto _ : state) {
        editor.announcements = 0;
        draws = editor.widget.calendar()->drawCount();
        // The same schedule is set on every iteration, so each pass replaces an identical, already
        // loaded schedule.
        editor.widget.setCurrentSchedule(schedule);
        QCoreApplication::processEvents();
    }
    editor.count(state, draws);
}
BENCHMARK(loadSchedule)->Unit(benchmark::kMillisecond);

void editWeekCell(benchmark::State& state)
{
    Editor editor;
    editor.widget.setCurrentSchedule(fullSchedule());
    // Only the passive page's week table is edited.
    QAbstractItemModel* weeks = editor.widget.tabs()->passivePage()->weekTable()->model();
    int step = 0;
    int draws = 0;
    for (auto _ : state) {
        editor.announcements = 0;
        draws = editor.widget.calendar()->drawCount();
        ++step;
        // Consecutive iterations write to different rows, always column 1. Step 1 writes "2" into
        // row 1.
        weeks->setData(weeks->index(step % 300, 1), QString::number(1 + step % dayCount), Qt::EditRole);
        QCoreApplication::processEvents();
    }
    editor.count(state, draws);
}
BENCHMARK(editWeekCell)->Unit(benchmark::kMillisecond);

void stepYear(benchmark::State& state)
{
    Editor editor;
    editor.widget.setCurrentSchedule(fullSchedule());
    int draws = 0;
    for (auto _ : state) {
        editor.announcements = 0;
        draws = editor.widget.calendar()->drawCount();
        // The year is never stepped back, so it advances by one on every iteration.
        editor.widget.calendar()->nextYear();
        QCoreApplication::processEvents();
    }
    editor.count(state, draws);
}
BENCHMARK(stepYear)->Unit(benchmark::kMillisecond);

} // namespace
