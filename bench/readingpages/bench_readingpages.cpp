// The period pages as the user meets them: a result handed to a shown page until the visible rows
// are painted (filled, sorted newest first, formatted), then a change of unit or of energy/power
// view repainted. A year of half-hour load profile is 17,520 rows; a journal read may bring
// thousands of events, many at the same second.

#include "readingpages/krenergyprofilewidget.h"
#include "readingpages/krjournalwidgets.h"
#include "widgets/krdoublenamedcomboboxwidget.h"

#include <QApplication>
#include <QComboBox>
#include <QTableView>

#include <benchmark/benchmark.h>

namespace {

const QDateTime yearStart(QDate(2024, 1, 1), QTime(0, 30));

EnergyProfileResult yearOfProfile()
{
    EnergyProfileResult result;
    result.interval = 30;
    for (int i = 0; i < 17520; ++i)
        result.profiles.append({yearStart.addSecs(1800 * i), 250.0 + i % 97, i % 7 * 1.5, 40.0 + i % 13, 0.5});
    return result;
}

EventLogResult journalOf(int count)
{
    EventLogResult result;
    for (int i = 0; i < count; ++i) {
        Event event;
        event.time = yearStart.addSecs(600 * (i / 3));  // three events a time
        event.code = i % 40;
        event.value = 1000 + i;
        event.text = QStringLiteral("Событие %1").arg(i % 40);
        event.additionalObjects.insert(VoltageValue, 230.0 + i % 10);
        event.additionalObjects.insert(VoltageDeviationDepth, 12.5);
        event.additionalObjects.insert(EventDuration, i % 60);
        result.events.append(event);
    }
    return result;
}

// What the user waits for: the events handled and the shown rows painted.
void paint(QWidget* page)
{
    QCoreApplication::processEvents();
    page->findChild<QTableView*>()->viewport()->repaint();
}

void BM_EnergyProfileYearFill(benchmark::State& state)
{
    EnergyProfileResult result = yearOfProfile();
    KREnergyProfileWidget page(1);
    page.resize(1015, 577);
    page.show();
    for (auto _ : state) {
        page.setResult(&result);
        paint(&page);
    }
    state.counters["rows"] = page.tableModel()->rowCount();
}
BENCHMARK(BM_EnergyProfileYearFill)->Unit(benchmark::kMillisecond);

// Every change goes through the combo boxes, as the user makes it.
void BM_EnergyProfileYearChange(benchmark::State& state)
{
    EnergyProfileResult result = yearOfProfile();
    KREnergyProfileWidget page(0);
    page.resize(1015, 577);
    page.show();
    page.setResult(&result);
    paint(&page);
    auto* boxes = page.findChild<KRDoubleNamedComboBoxWidget*>();
    QComboBox* box = state.range(0) == 0 ? boxes->topComboBox : boxes->bottomComboBox;
    int index = 0;
    for (auto _ : state) {
        index = (index + 1) % box->count();
        box->setCurrentIndex(index);
        paint(&page);
    }
}
BENCHMARK(BM_EnergyProfileYearChange)->Arg(0)->Arg(1)->ArgName("unit0_view1")->Unit(benchmark::kMillisecond);

void BM_VoltageJournalFill(benchmark::State& state)
{
    EventLogResult result = journalOf(state.range(0));
    KRVoltageLogWidget page(true);
    page.resize(1200, 575);
    page.show();
    for (auto _ : state) {
        page.setResult(&result);
        paint(&page);
    }
}
BENCHMARK(BM_VoltageJournalFill)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

}  // namespace
