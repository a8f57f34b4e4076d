/*
 * Reuses the combo-box delegate's commit rules with a KRColorComboBox editor. paint draws a swatch
 * of the named colour 5 pixels in from the cell's corner and the name after it, and draws the
 * arrow only when the table is editable. showValue makes sure the cell's own colour name can be
 * shown as chosen even when the list lacks it.
 */
#include "tariff/colorcomboboxdelegate.h"

#include "tariff/krcolorcombobox.h"

#include <QApplication>
#include <QComboBox>
#include <QPainter>

ColorComboBoxDelegate::ColorComboBoxDelegate(QObject* parent) : ComboBoxDelegate(parent)
{
    // The arrow shows only once the table is made editable.
    setEditable(false);
}

QWidget* ColorComboBoxDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const
{
    // prepare makes the editor frameless, starts it with nothing chosen and connects a choice to
    // picked.
    return prepare(new KRColorComboBox(parent));
}

void ColorComboBoxDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QRect cell = option.rect;
    // A selected row keeps a plain background here, so the swatch stays readable.
    if (option.state & QStyle::State_Selected)
        painter->fillRect(cell, option.palette.brush(option.palette.currentColorGroup(), QPalette::Window));
    const QString name = index.data(Qt::DisplayRole).toString();
    const QSize size = swatchSize(QApplication::style());
    QPixmap swatch(size);
    drawRectangel(swatch, name);
    painter->drawPixmap(QRect(QPoint(cell.left() + 5, cell.top() + 5), size), swatch);
    // The name starts 2 pixels past the swatch, whose left edge is 5 pixels in.
    painter->drawText(QPoint(cell.left() + size.width() + 7, cell.top() + 15), name);
    if (editable)
        paintArrow(painter, option);
}

void ColorComboBoxDelegate::showValue(QWidget* editor, const QVariant& value) const
{
    auto* box = static_cast<KRColorComboBox*>(editor);
    const QString name = value.toString();
    // A name missing from the list is added first, so the editor opens with it chosen rather than
    // empty. An empty name is never added.
    if (!name.isEmpty() && box->findText(name) < 0)
        box->addColorName(name);
    box->setCurrentIndex(box->findText(name));
}
