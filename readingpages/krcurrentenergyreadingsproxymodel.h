#pragma once

#include <QIdentityProxyModel>

// The energy readings table in the chosen unit: the caption of column 0 gets the unit prefix, every
// other cell is its number divided by divider, with three decimals.
class KRCurrentEnergyReadingsProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit KRCurrentEnergyReadingsProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int divider = 1;
};
