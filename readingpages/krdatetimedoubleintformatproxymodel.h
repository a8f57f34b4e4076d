#pragma once

#include <QIdentityProxyModel>

// The journal cells as text: date-times "dd.MM.yyyy hh:mm:ss", times "hh:mm:ss", integers as they
// are, doubles with three decimals; an empty value stays an empty cell.
class KRDateTimeDoubleIntFormatProxyModel : public QIdentityProxyModel
{
    Q_OBJECT

public:
    explicit KRDateTimeDoubleIntFormatProxyModel(QObject* parent = nullptr);

    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
};
