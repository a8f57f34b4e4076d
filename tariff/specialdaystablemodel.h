#pragma once

#include "tariff/scheduletablemodel.h"
#include "tariff/tariffscheduletypes.h"

#include <QCoreApplication>

// The special days in the order they were added: the date and the day id that applies on it (a day
// id of 0 or less, none chosen, shows as an empty cell).
class SpecialDaysTableModel : public ScheduleTableModel<SpecialDay>
{
    Q_DECLARE_TR_FUNCTIONS(SpecialDaysTableModel)

public:
    explicit SpecialDaysTableModel(QObject* parent);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
