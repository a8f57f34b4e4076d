/*
 * Offers a plain QComboBox filled with the stored entries. editorValue stays invalid while no
 * entry is chosen, which keeps setModelData from writing. showValue chooses the entry with the
 * cell's text, or none.
 */
#include "tariff/comboboxdelegate.h"

#include <QComboBox>

ComboBoxDelegate::ComboBoxDelegate(QObject* parent) : CellEditorDelegate(parent) {}

void ComboBoxDelegate::addData(const QStringList& list)
{
    // createEditor copies the list into each new editor, so a replaced list reaches only editors
    // created afterwards.
    entries = list;
}

QWidget* ComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    auto* editor = new QComboBox(parent);
    editor->addItems(entries);
    return prepare(editor);
}

QComboBox* ComboBoxDelegate::prepare(QComboBox* editor) const
{
    editor->setFrame(false);
    // Nothing is chosen until showValue runs, so editorValue stays invalid for a cell whose text
    // is not in the list.
    editor->setCurrentIndex(-1);
    // Changes made by showValue run with signals blocked, so only the user's own choice calls
    // picked.
    connect(editor, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            [this, editor] { picked(editor); });
    return editor;
}

void ComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!editable) {
        CellEditorDelegate::paint(painter, option, index);
        return;
    }
    paintAsComboBox(painter, option, index.data(Qt::DisplayRole).toString(), 0, QStyle::State_Enabled);
}

QVariant ComboBoxDelegate::cellValue(const QModelIndex& index) const
{
    return index.data(Qt::DisplayRole).toString();
}

QVariant ComboBoxDelegate::editorValue(const QWidget* editor) const
{
    const auto* box = static_cast<const QComboBox*>(editor);
    return box->currentIndex() < 0 ? QVariant() : QVariant(box->currentText());
}

void ComboBoxDelegate::showValue(QWidget* editor, const QVariant& value) const
{
    auto* box = static_cast<QComboBox*>(editor);
    // findText gives -1 for a text that is not in the list, which leaves nothing chosen.
    box->setCurrentIndex(box->findText(value.toString()));
}
