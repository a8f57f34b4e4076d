#pragma once

#include <QSortFilterProxyModel>

// Shows the date column and the six value columns of one tariff (0 the sums, 1 to 4 a tariff).
class KRFilterTariffProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit KRFilterTariffProxyModel(QObject* parent = nullptr);

    // Changes tariff inside a reset, so that views take the new columns.
    void setTariff(int value);

    int tariff = 0;

protected:
    bool filterAcceptsColumn(int sourceColumn, const QModelIndex& sourceParent) const override;
};
