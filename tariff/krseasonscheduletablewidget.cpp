/*
 * Shows the seasons through a SeasonScheduleTableModel, with a date editor in column 1 and a
 * week-name combo box in column 2. Both editors are also registered with addDelegate, so
 * setReadOnly can switch them off along with the model. A weeklyScheduleChanged signal first gives
 * the combo box the new list of week names, then runs dataChanged, which empties every season's
 * week name that has left the list. Edits and removals always address model rows, because no proxy
 * sits between the view and the model.
 */
#include "tariff/krseasonscheduletablewidget.h"

#include "tariff/calendardelegate.h"
#include "tariff/comboboxdelegate.h"

#include <QHeaderView>
#include <QSet>

KRSeasonScheduleTableWidget::KRSeasonScheduleTableWidget(QWidget* parent)
    : KRScheduleTableView(parent),
      tableModel(new SeasonScheduleTableModel(this)),
      dateDelegate(new CalendarDelegate(this)),
      weekDelegate(new ComboBoxDelegate(this))
{
    setModel(tableModel);
    setItemDelegateForColumn(1, dateDelegate);
    setItemDelegateForColumn(2, weekDelegate);
    // Registering the editors is what lets setDelegatesEnabled in setReadOnly reach them.
    addDelegate(weekDelegate);
    addDelegate(dateDelegate);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setColumnWidth(1, 150);
    setColumnWidth(2, 150);
    // Only the name column grows with the view; the date and week columns stay 150 pixels wide.
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setUpHeaders();

    // The delegate first, so it already offers the new list when the cells are checked.
    connect(this, &KRSeasonScheduleTableWidget::weeklyScheduleChanged, weekDelegate, &ComboBoxDelegate::addData);
    connect(this, &KRSeasonScheduleTableWidget::weeklyScheduleChanged, this,
            QOverload<const QStringList&>::of(&KRSeasonScheduleTableWidget::dataChanged));
    watch(tableModel);
}

KRSeasonScheduleTableWidget::~KRSeasonScheduleTableWidget() = default;

void KRSeasonScheduleTableWidget::addRow()
{
    // The new name is the decimal text of the number that nextNumber derives from the existing
    // rows' names.
    const int number = tableModel->nextNumber([](const SeasonScheduleItem& row) { return row.name; });
    SeasonSchedule season;
    season.start = QDate::currentDate();
    insertRow(QStringLiteral("%1").arg(number), season);
}

void KRSeasonScheduleTableWidget::insertRow(const QString& name, const SeasonSchedule& season)
{
    tableModel->addRow(SeasonScheduleItem{name, season});
}

void KRSeasonScheduleTableWidget::setItems(const QList<SeasonScheduleItem>& rows)
{
    // Clearing first means the rows afterwards are exactly `rows`, not the old ones with these
    // added on.
    tableModel->clear();
    tableModel->addRows(rows);
}

void KRSeasonScheduleTableWidget::removeRow()
{
    tableModel->removeRow(selectedSourceRow());
}

void KRSeasonScheduleTableWidget::setReadOnly(bool readOnly)
{
    tableModel->setReadOnly(readOnly);
    setDelegatesEnabled(!readOnly);
}

const QList<SeasonScheduleItem>& KRSeasonScheduleTableWidget::items() const
{
    return tableModel->items();
}

void KRSeasonScheduleTableWidget::dataChanged(const QStringList& names)
{
    // Only seasons that lose their week are written, so an unchanged cell announces nothing.
    const QSet<QString> known(names.begin(), names.end());
    // Column 2 holds the week name; an empty name means the season has no week and is left alone.
    for (int row = 0; row < tableModel->rowCount(); ++row) {
        const QString& week = tableModel->items().at(row).season.weekName;
        if (!week.isEmpty() && !known.contains(week))
            tableModel->setData(tableModel->index(row, 2), QString(), Qt::EditRole);
    }
    setFocus(Qt::OtherFocusReason);
}

void KRSeasonScheduleTableWidget::clear()
{
    tableModel->clear();
}
