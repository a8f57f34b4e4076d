/*
 * Forms the base view of the schedule tables. Subclasses register their cell delegates with
 * addDelegate, and setEditTriggers and setDelegatesEnabled then switch those delegates together.
 * watch forwards a model's changes as dataChange, and announceChange emits it with invalid indexes
 * for removed rows. replaceAll, `replacing` and announceKeys let a subclass send its key list once
 * per bulk replacement.
 */
#include "tariff/krscheduletableview.h"

#include "tariff/celleditordelegate.h"

#include <QHeaderView>
#include <QSortFilterProxyModel>

KRScheduleTableView::KRScheduleTableView(QWidget* parent) : QTableView(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
}

void KRScheduleTableView::setEditTriggers(QAbstractItemView::EditTriggers triggers)
{
    for (CellEditorDelegate* delegate : qAsConst(delegates))
        delegate->setEditable(triggers == QAbstractItemView::AllEditTriggers);
    QTableView::setEditTriggers(triggers);
    // The viewport is repainted so the delegate cells change their look at once.
    viewport()->update();
}

void KRScheduleTableView::watch(QAbstractItemModel* model, bool removals)
{
    // This is a signal-to-signal connection: the model's dataChanged is re-emitted unchanged.
    connect(model, &QAbstractItemModel::dataChanged, this, &KRScheduleTableView::dataChange);
    if (removals)
        connect(model, &QAbstractItemModel::rowsRemoved, this, &KRScheduleTableView::announceChange);
}

void KRScheduleTableView::addDelegate(CellEditorDelegate* delegate)
{
    delegates.append(delegate);
}

void KRScheduleTableView::setDelegatesEnabled(bool enabled)
{
    for (CellEditorDelegate* delegate : qAsConst(delegates))
        delegate->setEnabled(enabled);
    viewport()->update();
}

void KRScheduleTableView::setUpHeaders(int rowHeight)
{
    horizontalHeader()->setFixedHeight(21);
    verticalHeader()->setMinimumSectionSize(20);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->hide();
}

int KRScheduleTableView::selectedSourceRow() const
{
    // Without a selection model or a selection, the result is -1.
    if (!selectionModel() || !selectionModel()->hasSelection())
        return -1;
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return -1;
    const auto* proxy = qobject_cast<const QSortFilterProxyModel*>(model());
    // With whole-row selection, any index of the row gives the same row; through a proxy it is
    // mapped to the source model's row.
    return proxy ? proxy->mapToSource(selected.first()).row() : selected.first().row();
}

void KRScheduleTableView::announceChange()
{
    emit dataChange(QModelIndex(), QModelIndex(), {});
}
