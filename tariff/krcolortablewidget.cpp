/*
 * Holds the day profiles, with the day id in column 0 and a colour in column 1 that is picked
 * through a colour combo delegate. Clicking a row, appending one or setting the current index
 * sends that row's day id. Removing a row sends the removed id. Row insertions and removals send
 * the whole id list. During setColorIds, replaceAll holds that list back and announceKeys sends it
 * once. Cell edits reach dataChange through watch.
 */
#include "tariff/krcolortablewidget.h"

#include "tariff/colorcomboboxdelegate.h"

#include <QHeaderView>

KRColorTableWidget::KRColorTableWidget(QWidget* parent)
    : KRScheduleTableView(parent), tableModel(new ColorTableModel(this)), colorDelegate(new ColorComboBoxDelegate(this))
{
    setModel(tableModel);
    setItemDelegateForColumn(1, colorDelegate);
    addDelegate(colorDelegate);
    // The colour delegate starts non-editable and stays so until the base's setEditTriggers is
    // given all edit triggers.
    colorDelegate->setEditable(false);
    horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    setColumnWidth(0, 105);
    setUpHeaders();

    connect(this, &QTableView::clicked, this, &KRColorTableWidget::sendIdDailySchedule);
    connect(tableModel, &QAbstractItemModel::rowsInserted, this, &KRColorTableWidget::listId);
    connect(tableModel, &QAbstractItemModel::rowsRemoved, this, &KRColorTableWidget::listId);
    watch(tableModel);
}

KRColorTableWidget::~KRColorTableWidget() = default;

QString KRColorTableWidget::idText(int row) const
{
    return tableModel->index(row, 0).data(Qt::DisplayRole).toString();
}

void KRColorTableWidget::addRow()
{
    // The new id comes from the model's nextNumber, which is given each row's id as decimal text.
    const int id = tableModel->nextNumber([](const ColorId& row) { return QString::number(row.id); });
    insertRow(id, QStringLiteral("deepskyblue"));
}

void KRColorTableWidget::removeRow()
{
    const int row = selectedSourceRow();
    if (row < 0)
        return;
    // The id is read before removal, because afterwards `row` names another row or none.
    const QString id = idText(row);
    tableModel->removeRow(row);
    emit removeIdDailySchedule(id);
}

void KRColorTableWidget::insertRow(int id, const QString& colorName)
{
    tableModel->addRow(ColorId{id, colorName});
    // The new row is taken to be the last one, so it is shown at once in the switch-time table.
    sendIdDailySchedule(tableModel->index(tableModel->rowCount() - 1, 0));
}

void KRColorTableWidget::setColorIds(const QList<ColorId>& rows)
{
    // clear and addRows can each trigger listId through the model's row signals; `replacing` makes
    // those calls return, and replaceAll's closing announceKeys sends the final list once.
    replaceAll([this, &rows] {
        tableModel->clear();
        tableModel->addRows(rows);
    });
}

void KRColorTableWidget::setReadOnly(bool readOnly)
{
    tableModel->setReadOnly(readOnly);
    setDelegatesEnabled(!readOnly);
}

void KRColorTableWidget::setCurrentIndex(const QModelIndex& index)
{
    QTableView::setCurrentIndex(index);
    sendIdDailySchedule(index);
}

const QList<ColorId>& KRColorTableWidget::colorIds() const
{
    return tableModel->colorIds();
}

void KRColorTableWidget::sendIdDailySchedule(const QModelIndex& index)
{
    if (index.isValid())
        emit currentIdDailySchedule(idText(index.row()));
}

void KRColorTableWidget::listId()
{
    // The announcement is held back while replaceAll runs.
    if (replacing)
        return;
    QStringList ids;
    for (int row = 0; row < tableModel->rowCount(); ++row)
        ids.append(idText(row));
    emit changelistId(ids);
}

void KRColorTableWidget::clear()
{
    // Unlike setColorIds, this runs outside replaceAll, so any row-removal signal of the model
    // reaches listId directly.
    tableModel->clear();
}
