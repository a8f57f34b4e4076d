/*
 * Keeps source column 0 and the six columns of the chosen tariff; setTariff wraps the change in a
 * reset so views fetch the columns again.
 */
#include "readingpages/krfiltertariffproxymodel.h"

KRFilterTariffProxyModel::KRFilterTariffProxyModel(QObject* parent) : QSortFilterProxyModel(parent) {}

bool KRFilterTariffProxyModel::filterAcceptsColumn(int sourceColumn, const QModelIndex&) const
{
    // Tariff 2 keeps column 0 and columns 13 to 18.
    return sourceColumn == 0 || (sourceColumn > tariff * 6 && sourceColumn <= tariff * 6 + 6);
}

void KRFilterTariffProxyModel::setTariff(int value)
{
    beginResetModel();
    tariff = value;
    endResetModel();
}
