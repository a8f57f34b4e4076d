/*
 * Keeps each editor's state in dynamic properties on that editor: whether it was opened, the value
 * it opened with, the last value committed, whether the user picked, and the persistent index of
 * its cell. setEditorData records the opening value once and stores every later cell value as the
 * committed one. The editor's change signal calls picked, which queues commitData. setModelData
 * then writes only a picked, valid value that differs from the committed one, and after a refusal
 * it shows the cell's value again. Escape writes the opening value back through the model.
 */
#include "tariff/celleditordelegate.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyleOptionButton>

namespace {

// Kept on each editor, so that every editor compares with its own cell.
const char* const openedKey = "cellEditorOpened";
const char* const originalKey = "cellEditorOriginal";
const char* const committedKey = "cellEditorCommitted";
const char* const pickedKey = "cellEditorPicked";
// A persistent index lets Escape still reach the same cell after rows have moved.
const char* const indexKey = "cellEditorIndex";

QPalette greyText(const QPalette& palette)
{
    QPalette grey = palette;
    grey.setBrush(QPalette::Text, QBrush(Qt::gray));
    return grey;
}

} // namespace

CellEditorDelegate::CellEditorDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

void CellEditorDelegate::setEditable(bool value)
{
    editable = value;
}

void CellEditorDelegate::setEnabled(bool value)
{
    enabled = value;
}

void CellEditorDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    // Called again when the cell changes while its editor is open; the first value is what
    // Escape restores.
    const QVariant value = cellValue(index);
    if (!editor->property(openedKey).toBool()) {
        editor->setProperty(openedKey, true);
        editor->setProperty(originalKey, value);
        editor->setProperty(indexKey, QVariant::fromValue(QPersistentModelIndex(index)));
    }
    editor->setProperty(committedKey, value);
    // Signals are blocked so that showing a value fires no change signal and is not taken for a
    // pick.
    const QSignalBlocker blocker(editor);
    showValue(editor, value);
}

void CellEditorDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    const QVariant value = editorValue(editor);
    // Without a pick, as when the view closes an editor the user never touched, nothing is
    // written. A value equal to the last committed one is not written twice.
    if (!editor->property(pickedKey).toBool() || !value.isValid() || value == editor->property(committedKey))
        return;
    // Marked before writing: a refusal's message box lets the view commit again meanwhile.
    editor->setProperty(committedKey, value);
    // The refusal's message box runs its own event loop, during which the editor may be destroyed.
    // The guard keeps the editor from being touched after that.
    const QPointer<QWidget> alive(editor);
    if (writeValue(model, index, value) || !alive)
        return;
    // After a refusal, the committed value and the shown value both become what the cell holds
    // now.
    const QVariant kept = cellValue(index);
    editor->setProperty(committedKey, kept);
    const QSignalBlocker blocker(editor);
    showValue(editor, kept);
}

void CellEditorDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const
{
    editor->setGeometry(option.rect);
}

bool CellEditorDelegate::writeValue(QAbstractItemModel* model, const QModelIndex& index, const QVariant& value) const
{
    return model->setData(index, value, Qt::EditRole);
}

void CellEditorDelegate::picked(QWidget* editor) const
{
    editor->setProperty(pickedKey, true);
    // Queued, so that a refusal's message box never opens inside the editor's own event handling.
    const QPointer<QWidget> alive(editor);
    auto* self = const_cast<CellEditorDelegate*>(this);
    QMetaObject::invokeMethod(
        self,
        [self, alive] {
            if (alive)
                emit self->commitData(alive);
        },
        Qt::QueuedConnection);
}

bool CellEditorDelegate::eventFilter(QObject* object, QEvent* event)
{
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        const QVariant original = editor->property(originalKey);
        const auto index = editor->property(indexKey).value<QPersistentModelIndex>();
        // Resetting the committed value to the opening one keeps setModelData from writing it a
        // second time when the editor closes.
        if (index.isValid() && original != editor->property(committedKey)) {
            editor->setProperty(committedKey, original);
            // Writing straight to the model bypasses writeValue, so the opening value is never
            // refused.
            const_cast<QAbstractItemModel*>(index.model())->setData(index, original, Qt::EditRole);
        }
    }
    // The base filter still runs, so Escape goes on to its usual handling.
    return QStyledItemDelegate::eventFilter(object, event);
}

void CellEditorDelegate::paintAsComboBox(QPainter* painter, const QStyleOptionViewItem& option,
                                         const QString& text, int shift, QStyle::State textState) const
{
    QStyleOptionButton label;
    label.text = text;
    // shift moves the text that many pixels to the right.
    label.rect = option.rect.translated(shift, 0);
    label.state = textState;
    label.palette = greyText(option.palette);
    // A selected row keeps a plain background here, so the value stays readable.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(option.rect, option.palette.brush(option.palette.currentColorGroup(), QPalette::Window));
    QApplication::style()->drawControl(QStyle::CE_PushButtonLabel, &label, painter);
    paintArrow(painter, option);
}

void CellEditorDelegate::paintArrow(QPainter* painter, const QStyleOptionViewItem& option) const
{
    QStyleOption arrow;
    arrow.palette = greyText(option.palette);
    // An 8 by 8 arrow sits 9 pixels in from the right edge and a third of the way down the cell.
    arrow.rect = QRect(option.rect.right() - 9, option.rect.top() + option.rect.height() / 3, 8, 8);
    arrow.state = enabled ? QStyle::State_Enabled : QStyle::State_Off;
    QApplication::style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &arrow, painter);
}
