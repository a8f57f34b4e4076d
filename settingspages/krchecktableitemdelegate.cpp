/*
 * Paints and toggles the check cells of a table view. paint drops the focus flags of every cell
 * and, in check columns, narrows the item rectangle to a centred box. editorEvent sets the new
 * check state on the model itself, for a button release inside the box or Space or Select, and
 * ignores all other events. The push variant treats columns 1 to INT_MAX as check columns.
 */
#include "settingspages/krchecktableitemdelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <climits>

CheckTableItemDelegate::CheckTableItemDelegate(QObject* parent, int firstCheckColumn, int lastCheckColumn)
    : QStyledItemDelegate(parent), firstCheckColumn(firstCheckColumn), lastCheckColumn(lastCheckColumn)
{
}

void CheckTableItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const
{
    QStyleOptionViewItem copy(option);
    // Cleared in every column, so no cell draws a focus frame.
    copy.state &= ~(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange);
    if (index.column() >= firstCheckColumn && index.column() <= lastCheckColumn) {
        const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
        const QRect cell = option.rect.adjusted(2 * margin, 0, 0, 0);
        // The box is centred in the cell shifted right by twice the focus margin, and is the
        // decoration size plus 5: a 16 by 16 decoration gives 21 by 21.
        const QRect box = QStyle::alignedRect(option.direction, Qt::AlignCenter,
                                              option.decorationSize + QSize(5, 5), cell);
        // Since the base paint then covers only the box, the whole selected cell is filled first
        // so the row highlight has no gap.
        if (option.state & QStyle::State_Selected)
            painter->fillRect(option.rect, option.palette.brush(QPalette::Inactive, QPalette::Highlight));
        copy.rect = box;
    }
    QStyledItemDelegate::paint(painter, copy, index);
}

bool CheckTableItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                         const QModelIndex& index)
{
    const Qt::ItemFlags flags = model->flags(index);
    // A cell that is not checkable, or is disabled, takes no toggle.
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled))
        return false;
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!state.isValid())
        return false;
    if (event->type() == QEvent::MouseButtonRelease) {
        const int margin = QApplication::style()->pixelMetric(QStyle::PM_FocusFrameHMargin);
        const QRect cell = option.rect.adjusted(2 * margin + 2, 0, 0, 0);
        // The hit area uses the bare decoration size and a further 2-pixel shift, so it is
        // slightly smaller than the painted box.
        const QRect box = QStyle::alignedRect(option.direction, Qt::AlignCenter, option.decorationSize, cell);
        if (!box.contains(static_cast<QMouseEvent*>(event)->localPos().toPoint()))
            return false;
    } else if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select)
            return false;
    } else {
        return false;
    }
    // Any state other than Checked, partial included, becomes Checked.
    const Qt::CheckState next =
        static_cast<Qt::CheckState>(state.toInt()) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, next, Qt::CheckStateRole);
}

// INT_MAX as the last column makes any number of channel columns count.
CheckTableItemDelegatePush::CheckTableItemDelegatePush(QObject* parent)
    : CheckTableItemDelegate(parent, 1, INT_MAX)
{
}
