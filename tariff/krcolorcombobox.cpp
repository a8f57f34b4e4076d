/*
 * Fills the combo box with the toolkit's colour names, each item carrying a framed swatch pixmap
 * as its decoration. Names read from elsewhere go in front through the same insertion step. The
 * swatch size follows the current style's small icon metric.
 */
#include "tariff/krcolorcombobox.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

void drawRectangel(QPixmap& pixmap, const QString& colorName)
{
    QColor color;
    color.setNamedColor(colorName);
    pixmap.fill(color);
    QPainter painter(&pixmap);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    // A one-pixel pen on a rectangle of width-1 by height-1 covers the last column and row, so the
    // frame sits exactly on the outermost pixels.
    painter.drawRect(0, 0, pixmap.width() - 1, pixmap.height() - 1);
}

QSize swatchSize(const QStyle* style)
{
    const int size = style->pixelMetric(QStyle::PM_SmallIconSize);
    // For a small icon size of 16 this gives a 16 x 11 swatch.
    return QSize(size, size - 5);
}

KRColorComboBox::KRColorComboBox(QWidget* parent) : QComboBox(parent)
{
    const QStringList names = QColor::colorNames();
    for (const QString& name : names)
        insertColor(count(), name);
    setFocusPolicy(Qt::NoFocus);
}

KRColorComboBox::~KRColorComboBox() = default;

void KRColorComboBox::addColorName(const QString& colorName)
{
    insertColor(0, colorName);
}

void KRColorComboBox::insertColor(int position, const QString& colorName)
{
    QPixmap swatch(swatchSize(style()));
    drawRectangel(swatch, colorName);
    insertItem(position, colorName);
    // The decoration is set at `position`, which relies on insertItem having put the new item at
    // that same index.
    setItemData(position, swatch, Qt::DecorationRole);
}
