/*
 * Edits the week profiles: column 0 holds the name, and columns 1 to 7 hold a day id for each
 * weekday, picked through one combo delegate that is filled with the existing day ids. When that
 * list changes, the delegate is refilled first and then cells naming a vanished id are set to 0,
 * the empty value. Outside a replacement, adding or removing rows announces the week names through
 * changelistId.
 */
#include "tariff/krweeklyscheduletablewidget.h"

#include "tariff/comboboxdelegate.h"

#include <QHeaderView>
#include <QSet>

KRWeeklyScheduleTableWidget::KRWeeklyScheduleTableWidget(QWidget* parent)
    : KRScheduleTableView(parent), tableModel(new WeeklyScheduleTableModel(this)), dayDelegate(new ComboBoxDelegate(this))
{
    setModel(tableModel);
    for (int column = 1; column <= 7; ++column)
        setItemDelegateForColumn(column, dayDelegate);
    addDelegate(dayDelegate);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    horizontalHeader()->setDefaultSectionSize(40);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setUpHeaders();

    // The delegate first, so it already offers the new list when the cells are checked.
    connect(this, &KRWeeklyScheduleTableWidget::dailyScheduleChanged, dayDelegate, &ComboBoxDelegate::addData);
    connect(this, &KRWeeklyScheduleTableWidget::dailyScheduleChanged, this,
            QOverload<const QStringList&>::of(&KRWeeklyScheduleTableWidget::dataChanged));
    connect(tableModel, &QAbstractItemModel::rowsInserted, this, &KRWeeklyScheduleTableWidget::listId);
    connect(tableModel, &QAbstractItemModel::rowsRemoved, this, &KRWeeklyScheduleTableWidget::listId);
    watch(tableModel);
}

KRWeeklyScheduleTableWidget::~KRWeeklyScheduleTableWidget() = default;

void KRWeeklyScheduleTableWidget::addRow()
{
    // The new name is the decimal text of the number the model picks from the existing names.
    const int number = tableModel->nextNumber([](const WeeklyScheduleItem& row) { return row.name; });
    insertRow(QStringLiteral("%1").arg(number), WeeklySchedule());
}

void KRWeeklyScheduleTableWidget::insertRow(const QString& name, const WeeklySchedule& week)
{
    tableModel->addRow(WeeklyScheduleItem{name, week});
}

void KRWeeklyScheduleTableWidget::setItems(const QList<WeeklyScheduleItem>& rows)
{
    // listId stays silent while `replacing` is set, so clearing and refilling announce neither the
    // empty list nor a partial one.
    replaceAll([this, &rows] {
        tableModel->clear();
        tableModel->addRows(rows);
    });
}

void KRWeeklyScheduleTableWidget::removeRow()
{
    tableModel->removeRow(selectedSourceRow());
}

void KRWeeklyScheduleTableWidget::setReadOnly(bool readOnly)
{
    tableModel->setReadOnly(readOnly);
    setDelegatesEnabled(!readOnly);
}

const QList<WeeklyScheduleItem>& KRWeeklyScheduleTableWidget::items() const
{
    return tableModel->items();
}

void KRWeeklyScheduleTableWidget::listId()
{
    if (replacing)
        return;
    QStringList names;
    // Names go out in the model's row order.
    for (const WeeklyScheduleItem& row : tableModel->items())
        names.append(row.name);
    emit changelistId(names);
}

void KRWeeklyScheduleTableWidget::clear()
{
    tableModel->clear();
}

void KRWeeklyScheduleTableWidget::dataChanged(const QStringList& ids)
{
    // Only cells that lose their day id are written, so an unchanged cell announces nothing.
    const QSet<QString> known(ids.begin(), ids.end());
    // Example: with ids "1" and "2", a cell holding 3 becomes 0, while cells holding 0, 1 or 2 are
    // left as they are; 0 means no day chosen.
    for (int row = 0; row < tableModel->rowCount(); ++row) {
        for (int column = 1; column < tableModel->columnCount(); ++column) {
            const int day = WeeklyScheduleTableModel::dayOf(tableModel->items().at(row).week, column);
            if (day != 0 && !known.contains(QString::number(day)))
                tableModel->setData(tableModel->index(row, column), 0, Qt::EditRole);
        }
    }
    setFocus(Qt::OtherFocusReason);
}
