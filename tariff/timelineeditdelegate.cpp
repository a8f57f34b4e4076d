/*
 * Gives the switching-point time column a frameless, buttonless QTimeEdit and converts between the
 * cell's hh:mm:ss text and QTime; every time change is passed to picked at once.
 */
#include "tariff/timelineeditdelegate.h"

#include <QTimeEdit>

namespace {

const QString timePattern = QStringLiteral("hh:mm:ss");

} // namespace

TimeLineEditDelegate::TimeLineEditDelegate(QObject* parent) : CellEditorDelegate(parent) {}

QWidget* TimeLineEditDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QTimeEdit(parent);
    editor->setObjectName(QStringLiteral("Delegate"));
    editor->setAlignment(Qt::AlignCenter);
    editor->setFrame(false);
    editor->setButtonSymbols(QAbstractSpinBox::NoButtons);
    editor->setDisplayFormat(timePattern);
    // With keyboard tracking off, typing does not emit timeChanged at each keystroke.
    editor->setKeyboardTracking(false);
    connect(editor, &QTimeEdit::timeChanged, this, [this, editor] { picked(editor); });
    return editor;
}

void TimeLineEditDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyledItemDelegate::paint(painter, option, index);
}

QVariant TimeLineEditDelegate::cellValue(const QModelIndex& index) const
{
    // Text not in the pattern gives an invalid time, which showValue shows as 00:00:00.
    return QTime::fromString(index.data(Qt::DisplayRole).toString(), timePattern);
}

QVariant TimeLineEditDelegate::editorValue(const QWidget* editor) const
{
    // The editor is always the QTimeEdit made by createEditor.
    return static_cast<const QTimeEdit*>(editor)->time();
}

void TimeLineEditDelegate::showValue(QWidget* editor, const QVariant& value) const
{
    static_cast<QTimeEdit*>(editor)->setTime(value.toTime().isValid() ? value.toTime() : QTime(0, 0));
}
