#pragma once

#include "tariff/celleditordelegate.h"

#include <QStringList>

class QComboBox;

// Lets the user pick one text of a list that the owning table hands over and replaces whenever the
// list changes: day ids, week names, tariff numbers. A cell whose text is not in the list opens
// with nothing chosen.
class ComboBoxDelegate : public CellEditorDelegate
{
    Q_OBJECT

public:
    explicit ComboBoxDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

public slots:
    // An editor that is open keeps the entries it was given.
    void addData(const QStringList& list);

protected:
    QVariant cellValue(const QModelIndex& index) const override;
    QVariant editorValue(const QWidget* editor) const override;
    void showValue(QWidget* editor, const QVariant& value) const override;

    // Frameless, nothing chosen, and a choice reaches the cell at once.
    QComboBox* prepare(QComboBox* editor) const;

private:
    QStringList entries;
};
