#pragma once

#include <QStyle>
#include <QStyledItemDelegate>

// What the cell editors of the schedule tables share. A cell follows the user's choice at once,
// while the editor stays open, but changes only when the user picks a value: opening an editor,
// closing it untouched or a value the editor cannot show writes nothing, and Escape puts back what
// the cell held when the editor opened.
class CellEditorDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CellEditorDelegate(QObject* parent);

    // Editable: the closed combo-box look (text and a grey arrow); otherwise the standard look.
    void setEditable(bool editable);
    // Draws the arrow enabled or in the off state.
    void setEnabled(bool enabled);

    void setEditorData(QWidget* editor, const QModelIndex& index) const final;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const final;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

    // The cell's value as the editor compares it, from the display role.
    virtual QVariant cellValue(const QModelIndex& index) const = 0;
    // The editor's value; invalid while nothing is chosen.
    virtual QVariant editorValue(const QWidget* editor) const = 0;
    virtual void showValue(QWidget* editor, const QVariant& value) const = 0;
    // Writes a picked value; false when it is refused and the cell keeps its value.
    virtual bool writeValue(QAbstractItemModel* model, const QModelIndex& index, const QVariant& value) const;

    // The editor's own change signal calls this: the user picked a value.
    void picked(QWidget* editor) const;

    void paintAsComboBox(QPainter* painter, const QStyleOptionViewItem& option, const QString& text,
                         int shift, QStyle::State textState) const;
    void paintArrow(QPainter* painter, const QStyleOptionViewItem& option) const;

    bool editable = true;
    bool enabled = true;
};
