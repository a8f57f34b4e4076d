#pragma once

#include <QIdentityProxyModel>

// Shows the source's double values divided by the unit's divider and puts the unit prefix into the
// column titles. Integers and date-times pass unchanged. The page that changes divider announces it.
class KRDividerProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit KRDividerProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int divider = 1;
};
