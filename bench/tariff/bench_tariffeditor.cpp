// The editor's tables wired as the calendar page and the special-days page wire them, with a full
// schedule: 300 day profiles of 8 switching points, 300 week profiles, 300 seasons and 500 special
// days. Loading replaces every table's content (at once, and for comparison one row at a time); the edits are cell writes as the delegates make
// them, a day profile shown, and a day profile removed (every week cell and special day checked).
// The counters give the change signals the tables emitted per iteration.
#include "tariff/krcolortablewidget.h"
#include "tariff/krseasonscheduletablewidget.h"
#include "tariff/krspecialdaystablewidget.h"
#include "tariff/krtimetarifftablewidget.h"
#include "tariff/krweeklyscheduletablewidget.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Day ids run from 1 to dayCount. Week names are the strings "1" to "300", and the season cells
// and the week edits refer to them.
constexpr int dayCount = 300;
constexpr int pointsPerDay = 8;
constexpr int weekCount = 300;
constexpr int seasonCount = 300;
constexpr int specialDayCount = 500;

struct FullSchedule
{
    QList<ColorId> days;
    QMap<int, QList<RowDailySchedule>> points;
    QList<WeeklyScheduleItem> weeks;
    QList<SeasonScheduleItem> seasons;
    QList<SpecialDay> specialDays;
};

// Each day gets 8 points at hours 0, 3, …, 21 with minute day*7 mod 60 and tariff 1 to 8. For
// example, day 10, point 2 gives 06:10 with tariff 1 + 12 % 8 = 5.
FullSchedule fullSchedule()
{
    static const QStringList colours = {"deepskyblue", "gold", "tomato", "palegreen", "orchid", "khaki"};
    FullSchedule schedule;
    for (int day = 1; day <= dayCount; ++day) {
        schedule.days.append(ColorId{day, colours.at(day % colours.size())});
        QList<RowDailySchedule>& points = schedule.points[day];
        for (int point = 0; point < pointsPerDay; ++point)
            points.append(RowDailySchedule{QTime(point * 3, (day * 7) % 60), 1 + (day + point) % 8});
    }
    for (int week = 1; week <= weekCount; ++week) {
        // Week w uses day 1 + w % 300 on five days, the following day on the sixth and day 1 on
        // the seventh. Week 300 gives day 1, then day 2.
        const int day = 1 + week % dayCount;
        schedule.weeks.append(WeeklyScheduleItem{QString::number(week), WeeklySchedule{day, day, day, day, day, 1 + day % dayCount, 1}});
    }
    for (int season = 0; season < seasonCount; ++season)
        schedule.seasons.append(SeasonScheduleItem{QStringLiteral("Сезон %1").arg(season),
                                                   SeasonSchedule{QDate(2025, 1, 1).addDays(season), QString::number(1 + season % weekCount), false}});
    for (int special = 0; special < specialDayCount; ++special)
        schedule.specialDays.append(SpecialDay{QDate(2025, 1, 1).addDays(special), 1 + special % dayCount, false});
    return schedule;
}

// The five tables, shown, and wired as the pages wire them.
struct Editor
{
    // The day table drives the point table and passes its id changes on to the weeks and the
    // special days. The weeks pass theirs on to the seasons. Every dataChange of the five tables
    // adds to changes.
    Editor()
    {
        QObject::connect(&days, &KRColorTableWidget::currentIdDailySchedule, &points,
                         &KRTimeTariffTableWidget::setCurrentIdDailySchedule);
        QObject::connect(&days, &KRColorTableWidget::removeIdDailySchedule, &points,
                         &KRTimeTariffTableWidget::removeIdDailySchedule);
        QObject::connect(&days, &KRColorTableWidget::changelistId, &weeks, &KRWeeklyScheduleTableWidget::dailyScheduleChanged);
        QObject::connect(&days, &KRColorTableWidget::changelistId, &specialDays, &KRSpecialDaysTableWidget::dailyScheduleChanged);
        QObject::connect(&weeks, &KRWeeklyScheduleTableWidget::changelistId, &seasons,
                         &KRSeasonScheduleTableWidget::weeklyScheduleChanged);
        for (KRScheduleTableView* table : tables()) {
            QObject::connect(table, &KRScheduleTableView::dataChange, [this] { ++changes; });
            table->resize(600, 400);
            table->show();
        }
        days.setEditTriggers(QAbstractItemView::AllEditTriggers);
    }

    QList<KRScheduleTableView*> tables() { return {&days, &points, &weeks, &seasons, &specialDays}; }

    // Each table's content is replaced in bulk, then the first day is selected. Draining the event
    // queue keeps work posted during the load inside the timed iteration.
    void load(const FullSchedule& schedule)
    {
        days.setColorIds(schedule.days);
        points.setDailyRows(schedule.points);
        weeks.setItems(schedule.weeks);
        seasons.setItems(schedule.seasons);
        specialDays.clear();
        specialDays.insertRows(schedule.specialDays);
        days.setCurrentIndex(days.model()->index(0, 0));
        QCoreApplication::processEvents();
    }

    // The same schedule one row at a time, through the operations that add a single row.
    void loadRowByRow(const FullSchedule& schedule)
    {
        // Each day's points are inserted right after its day row, so both tables grow together.
        days.clear();
        for (const ColorId& day : schedule.days) {
            days.insertRow(day.id, day.colorName);
            points.insertItem(day.id, schedule.points.value(day.id));
        }
        weeks.clear();
        for (const WeeklyScheduleItem& week : schedule.weeks)
            weeks.insertRow(week.name, week.week);
        seasons.clear();
        for (const SeasonScheduleItem& season : schedule.seasons)
            seasons.insertRow(season.name, season.season);
        specialDays.clear();
        for (const SpecialDay& day : schedule.specialDays)
            specialDays.insertRow(day);
        days.setCurrentIndex(days.model()->index(0, 0));
        QCoreApplication::processEvents();
    }

    KRColorTableWidget days{nullptr};
    KRTimeTariffTableWidget points{8, nullptr};
    KRWeeklyScheduleTableWidget weeks{nullptr};
    KRSeasonScheduleTableWidget seasons{nullptr};
    KRSpecialDaysTableWidget specialDays{nullptr};
    int changes = 0;
};

// The member pointer picks bulk or row-by-row loading. One Editor serves every iteration, so each
// load after the first replaces content already there. Because changes is reset per iteration, the
// counter reports the last one only.
void loadSchedule(benchmark::State& state, void (Editor::*load)(const FullSchedule&))
{
    const FullSchedule schedule = fullSchedule();
    Editor editor;
    for (auto _ : state) {
        editor.changes = 0;
        (editor.*load)(schedule);
    }
    state.counters["changes"] = editor.changes;
}
BENCHMARK_CAPTURE(loadSchedule, fullSchedule, &Editor::load)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(loadSchedule, rowByRow, &Editor::loadRowByRow)->Unit(benchmark::kMillisecond);

void editCells(benchmark::State& state)
{
    const FullSchedule schedule = fullSchedule();
    Editor editor;
    editor.load(schedule);
    // Step shifts every written value, so consecutive iterations write different values into the
    // same cells.
    int step = 0;
    for (auto _ : state) {
        editor.changes = 0;
        ++step;
        QAbstractItemModel* weeks = editor.weeks.model();
        QAbstractItemModel* seasons = editor.seasons.model();
        QAbstractItemModel* special = editor.specialDays.model();
        QAbstractItemModel* points = editor.points.model();
        // Each pass writes 100 rows. Week rows get one cell in columns 1 to 7 (row 8 goes to
        // column 2), seasons get column 2, special days get column 1, and the shown day's 8 point
        // rows get column 0. Rows 0 to 3 of the point table are written 13 times and rows 4 to 7
        // twelve times.
        for (int row = 0; row < 100; ++row) {
            weeks->setData(weeks->index(row, 1 + row % 7), QString::number(1 + (row + step) % dayCount), Qt::EditRole);
            seasons->setData(seasons->index(row, 2), QString::number(1 + (row + step) % weekCount), Qt::EditRole);
            special->setData(special->index(row, 1), QString::number(1 + (row + step) % dayCount), Qt::EditRole);
            points->setData(points->index(row % pointsPerDay, 0), QTime(row % 24, step % 60), Qt::EditRole);
        }
        // Handling queued events is part of the measured edit.
        QCoreApplication::processEvents();
    }
    state.counters["changes"] = editor.changes;
}
BENCHMARK(editCells)->Unit(benchmark::kMillisecond);

void showEveryDay(benchmark::State& state)
{
    const FullSchedule schedule = fullSchedule();
    Editor editor;
    editor.load(schedule);
    for (auto _ : state) {
        // Ids go in as strings "1" to "300", so every day profile is shown once per iteration.
        // Events are drained only after the last one.
        for (int day = 1; day <= dayCount; ++day)
            editor.points.setCurrentIdDailySchedule(QString::number(day));
        QCoreApplication::processEvents();
    }
}
BENCHMARK(showEveryDay)->Unit(benchmark::kMillisecond);

void removeAndAddDayProfile(benchmark::State& state)
{
    const FullSchedule schedule = fullSchedule();
    Editor editor;
    for (auto _ : state) {
        // Reloading is kept out of the timing so that each iteration removes from the same full
        // schedule. Row 150 (dayCount / 2) is selected, and changes is reset after the load so it
        // counts only the remove and the add.
        state.PauseTiming();
        editor.load(schedule);
        editor.days.selectRow(dayCount / 2);
        editor.changes = 0;
        state.ResumeTiming();
        // Removing acts on the selected row. One row is then added back before the queued events
        // are handled.
        editor.days.removeRow();
        editor.days.addRow();
        QCoreApplication::processEvents();
    }
    state.counters["changes"] = editor.changes;
}
BENCHMARK(removeAndAddDayProfile)->Unit(benchmark::kMillisecond);

} // namespace
