#pragma once

#include <QIdentityProxyModel>

// The load profile as energy per interval (type 0) or as mean power over the interval (type 1):
// values times 60 / interval minutes, "*ч" dropped from the titles. The page never sets interval 0.
class KRTypeValueProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit KRTypeValueProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    int type = 0;
    int interval = 60;
};
