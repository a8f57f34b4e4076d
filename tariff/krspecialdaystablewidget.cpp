#include "tariff/krspecialdaystablewidget.h"

#include "tariff/calendardelegate.h"
#include "tariff/comboboxdelegate.h"

#include <QHeaderView>
#include <QSet>
#include <QSortFilterProxyModel>

// Shows the special days through a QSortFilterProxyModel sorted by the date column, so the rows on
// screen do not follow the order of the model. Every read or write by row index goes to the model
// itself; addRow reaches the latest date by mapping the proxy's last row back to a model row. A
// date editor sits in column 0 and a day-profile combo box in column 1. A dailyScheduleChanged
// signal first gives the combo box the new id list, then runs dataChanged, which resets every day
// id that has left the list to 0.
KRSpecialDaysTableWidget::KRSpecialDaysTableWidget(QWidget* parent)
    : KRScheduleTableView(parent),
      tableModel(new SpecialDaysTableModel(this)),
      dateDelegate(new CalendarDelegate(this)),
      dayDelegate(new ComboBoxDelegate(this)),
      proxy(new QSortFilterProxyModel(this))
{
    // "yyyy.MM.dd" sorts like the dates, and the dates of every year ("****.MM.dd") come first.
    proxy->setSourceModel(tableModel);
    // The proxy's dynamic sorting keeps new or edited dates in order without sorting again.
    proxy->sort(0, Qt::AscendingOrder);
    setModel(proxy);
    setItemDelegateForColumn(0, dateDelegate);
    setItemDelegateForColumn(1, dayDelegate);
    // Registering the editors is what lets setDelegatesEnabled in setReadOnly reach them.
    addDelegate(dateDelegate);
    addDelegate(dayDelegate);
    QTableView::setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Only the date column grows with the view; the day column stays 200 pixels wide.
    setColumnWidth(1, 200);
    horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    setUpHeaders(23);

    // The delegate first, so it already offers the new list when the cells are checked.
    connect(this, &KRSpecialDaysTableWidget::dailyScheduleChanged, dayDelegate, &ComboBoxDelegate::addData);
    connect(this, &KRSpecialDaysTableWidget::dailyScheduleChanged, this,
            QOverload<const QStringList&>::of(&KRSpecialDaysTableWidget::dataChanged));
    watch(tableModel);
}

KRSpecialDaysTableWidget::~KRSpecialDaysTableWidget() = default;

void KRSpecialDaysTableWidget::addRow()
{
    SpecialDay day;
    day.date = QDate::currentDate();
    // In the sorted proxy the last row holds the latest date, so its model row is found with
    // mapToSource.
    if (proxy->rowCount() > 0) {
        const int last = proxy->mapToSource(proxy->index(proxy->rowCount() - 1, 0)).row();
        const SpecialDay& latest = tableModel->items().at(last);
        day.everyYear = latest.everyYear;
        // A latest date of 2024.03.10 gives 2024.03.11, passed through everyYearDate with the
        // latest row's every-year flag, which the new row also takes.
        day.date = CalendarDelegate::everyYearDate(latest.date.addDays(1), latest.everyYear);
    }
    insertRow(day);
}

void KRSpecialDaysTableWidget::removeRow()
{
    tableModel->removeRow(selectedSourceRow());
}

void KRSpecialDaysTableWidget::insertRow(const SpecialDay& day)
{
    tableModel->addRow(day);
}

void KRSpecialDaysTableWidget::insertRows(const QList<SpecialDay>& days)
{
    // The rows are added to what is already there; setSpecialDays clears the table first.
    tableModel->addRows(days);
}

void KRSpecialDaysTableWidget::setReadOnly(bool readOnly)
{
    tableModel->setReadOnly(readOnly);
    setDelegatesEnabled(!readOnly);
}

const QList<SpecialDay>& KRSpecialDaysTableWidget::specialDays() const
{
    return tableModel->items();
}

void KRSpecialDaysTableWidget::clear()
{
    tableModel->clear();
}

void KRSpecialDaysTableWidget::dataChanged(const QStringList& ids)
{
    // Only special days that lose their day profile are written, so an unchanged cell announces
    // nothing; the check runs in read-only mode too.
    const QSet<QString> known(ids.begin(), ids.end());
    for (int row = 0; row < tableModel->rowCount(); ++row) {
        // A day id of 0 means no day profile, the value this loop writes for an id that is gone.
        const int dayId = tableModel->items().at(row).dayId;
        // Ids are compared as decimal text, so a day id of 7 is kept only while "7" is in `ids`.
        if (dayId != 0 && !known.contains(QString::number(dayId)))
            tableModel->setData(tableModel->index(row, 1), 0, Qt::EditRole);
    }
    setFocus(Qt::OtherFocusReason);
}
