#pragma once

#include <QIdentityProxyModel>

// Shows a load-profile row's end time as its interval "dd.MM.yyyy hh:mm:ss-hh:mm:ss" and doubles
// with three decimals. The date is the day the interval starts on, so an interval that ends at or
// just after midnight stays under the day before.
class KRPeriodDateTimeFormatProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit KRPeriodDateTimeFormatProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    int interval = 60;  // minutes
};
