/*
 * Shows ColorId rows in two columns, the day id and the colour name, on top of the row storage of
 * ScheduleTableModel. The colour column also carries a swatch of its colour as decoration. An edit
 * changes a copy of the row in setData, and store then puts that copy in place.
 */
#include "tariff/colortablemodel.h"

#include "tariff/krcolorcombobox.h"

#include <QApplication>
#include <QPixmap>
#include <QStyle>

ColorTableModel::ColorTableModel(QObject* parent) : ScheduleTableModel<ColorId>(parent) {}

int ColorTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant ColorTableModel::data(const QModelIndex& index, int role) const
{
    if (!validRow(index))
        return QVariant();
    const ColorId& row = rows.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::DisplayRole:
        return index.column() == 0 ? QVariant(row.id) : QVariant(row.colorName);
    case Qt::DecorationRole:
        if (index.column() == 1) {
            // The swatch is drawn anew at the style's swatch size for each decoration request.
            QPixmap swatch(swatchSize(QApplication::style()));
            drawRectangel(swatch, row.colorName);
            return swatch;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

bool ColorTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!validRow(index) || role != Qt::EditRole)
        return false;
    // Only a copy is changed here, so the stored row changes only through store.
    ColorId row = rows.at(index.row());
    if (index.column() == 0)
        row.id = value.toInt();
    else
        row.colorName = value.toString();
    return store(index, row);
}

QVariant ColorTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Идентификатор");
    if (section == 1)
        return tr("Цвет");
    return QVariant();
}

Qt::ItemFlags ColorTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // cellFlags gets true only for the colour column.
    return cellFlags(index, index.column() == 1);
}
