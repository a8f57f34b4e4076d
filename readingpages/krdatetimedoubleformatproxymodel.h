#pragma once

#include <QIdentityProxyModel>

// Date-times as "dd.MM.yyyy hh:mm:ss" and every number type with three decimals; other values as
// their text.
class KRDateTimeDoubleFormatProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit KRDateTimeDoubleFormatProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
