/*
 * Shows one day profile's switching points, sorted by time through a proxy, over a model that
 * keeps every day's points by day id. The model is watched without removals, so each operation
 * here that removes or replaces points announces the change itself.
 */
#include "tariff/krtimetarifftablewidget.h"

#include "tariff/comboboxdelegate.h"
#include "tariff/timelineeditdelegate.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>

#include <algorithm>

KRTimeTariffTableWidget::KRTimeTariffTableWidget(int tariffCount, QWidget* parent)
    : KRScheduleTableView(parent),
      tableModel(new TimeTariffTableModel(this)),
      tariffDelegate(new ComboBoxDelegate(this)),
      timeDelegate(new TimeLineEditDelegate(this)),
      proxy(new QSortFilterProxyModel(this))
{
    proxy->setSourceModel(tableModel);
    // Column 0 holds the start time, so the view lists points in time order whatever order the
    // model keeps them in.
    proxy->sort(0, Qt::AscendingOrder);
    setModel(proxy);

    QStringList tariffs;
    // With `tariffCount` 3 the list is "1", "2", "3"; zero or less offers none.
    for (int tariff = 1; tariff <= tariffCount; ++tariff)
        tariffs.append(QStringLiteral("%1").arg(tariff));
    tariffDelegate->addData(tariffs);
    setItemDelegateForColumn(0, timeDelegate);
    setItemDelegateForColumn(1, tariffDelegate);
    addDelegate(tariffDelegate);
    setEditTriggers(QAbstractItemView::AllEditTriggers);

    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    horizontalHeader()->setDefaultSectionSize(45);
    setUpHeaders();
    // Showing another day profile changes nothing in the schedule, so removals are announced by
    // the operations that really remove.
    watch(tableModel, false);
}

KRTimeTariffTableWidget::~KRTimeTariffTableWidget() = default;

bool KRTimeTariffTableWidget::addRow()
{
    if (!tableModel->showsDay())
        return false;
    // value() gives an empty list for a day with no entry, and sorting puts the latest time last.
    // Points at 22:00 and 06:00 give a new one at 22:00, and no points give one at 00:00; tariff 0
    // means none chosen.
    QList<RowDailySchedule> rows = tableModel->dailyRows().value(tableModel->currentDay());
    std::sort(rows.begin(), rows.end(), timeSort);
    return tableModel->addRow(RowDailySchedule{rows.isEmpty() ? QTime(0, 0) : rows.last().start, 0});
}

void KRTimeTariffTableWidget::removeRow()
{
    const int row = selectedSourceRow();
    // A negative row means nothing is selected, so nothing is removed or announced.
    if (row < 0)
        return;
    tableModel->removeRow(row);
    announceChange();
}

void KRTimeTariffTableWidget::setCurrentIdDailySchedule(const QString& id)
{
    bool number = false;
    // Base 10: "07" shows day 7, while an empty or non-numeric text shows no day.
    const int day = id.toInt(&number, 10);
    if (number)
        tableModel->setCurrentIdDailySchedule(day);
    else
        tableModel->showNoDay();
}

void KRTimeTariffTableWidget::removeIdDailySchedule(const QString& id)
{
    tableModel->removeIdDailySchedule(id.toInt());
}

void KRTimeTariffTableWidget::clear()
{
    // An empty shown day changes nothing, so nothing is announced.
    if (tableModel->rowCount() == 0)
        return;
    tableModel->setDayRows(tableModel->currentDay(), {});
    announceChange();
}

void KRTimeTariffTableWidget::insertItem(int id, const QList<RowDailySchedule>& rows)
{
    // A shown day emptied here is a removal, which the watched model does not announce.
    const bool seen = tableModel->showsDay() && tableModel->currentDay() == id && !rows.isEmpty();
    tableModel->setDayRows(id, rows);
    // A day not shown changes no row on screen, yet the schedule has changed.
    if (!seen)
        announceChange();
}

void KRTimeTariffTableWidget::setDailyRows(const QMap<int, QList<RowDailySchedule>>& rows)
{
    tableModel->setDailyRows(rows);
    announceChange();
}

void KRTimeTariffTableWidget::setReadOnly(bool readOnly)
{
    tableModel->setReadOnly(readOnly);
    setDelegatesEnabled(!readOnly);
}

const QMap<int, QList<RowDailySchedule>>& KRTimeTariffTableWidget::dailyRows() const
{
    return tableModel->dailyRows();
}
