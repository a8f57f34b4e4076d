#pragma once

#include <QSortFilterProxyModel>

// Shows the date column and the six value columns of one tariff (0 the sums, 1 to 4 a tariff). The
// page changes tariff between beginResetModel and endResetModel.
class KRFilterTariffProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit KRFilterTariffProxyModel(QObject* parent = nullptr);

    int tariff = 0;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
};
