#pragma once

#include "tariff/scheduletablemodel.h"
#include "tariff/tariffscheduletypes.h"

#include <QCoreApplication>

// One season in the season table.
struct SeasonScheduleItem
{
    QString name;
    SeasonSchedule season;
};

// The seasons of a calendar in the order they were added: the name (read-only), the start date and
// the week profile's name.
class SeasonScheduleTableModel : public ScheduleTableModel<SeasonScheduleItem>
{
    Q_DECLARE_TR_FUNCTIONS(SeasonScheduleTableModel)

public:
    explicit SeasonScheduleTableModel(QObject* parent);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
