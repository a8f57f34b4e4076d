#pragma once

#include "tariff/comboboxdelegate.h"

// Edits the colour name of a day profile with a list of the named colours and their swatches, and
// paints the cell as a swatch and the name.
class ColorComboBoxDelegate : public ComboBoxDelegate
{
    Q_OBJECT

public:
    explicit ColorComboBoxDelegate(QObject* parent);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void showValue(QWidget* editor, const QVariant& value) const override;
};
