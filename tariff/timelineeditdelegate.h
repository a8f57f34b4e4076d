#pragma once

#include "tariff/celleditordelegate.h"

// Edits the time of a switching point, "hh:mm:ss", with the keyboard.
class TimeLineEditDelegate : public CellEditorDelegate
{
    Q_OBJECT

public:
    explicit TimeLineEditDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Always the standard look.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QVariant cellValue(const QModelIndex& index) const override;
    QVariant editorValue(const QWidget* editor) const override;
    void showValue(QWidget* editor, const QVariant& value) const override;
};
