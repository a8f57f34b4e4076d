#pragma once

#include "readingpages/krlisttablemodel.h"
#include "readings/krprofileelectricparameters.h"

#include <QList>

// The instant-values profile as a table: one row per record, one column per key of a list fixed at
// construction. Cells hold the raw values (a QDateTime, numbers); a proxy formats them.
class KRProfileElectricParametersModel : public KRListTableModel<KRProfileElectricParameter>
{
    Q_OBJECT

public:
    explicit KRProfileElectricParametersModel(const QList<ProfileElectricParameter>& columns,
                                              QObject* parent = nullptr);
    ~KRProfileElectricParametersModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QList<ProfileElectricParameter> columns;
};
