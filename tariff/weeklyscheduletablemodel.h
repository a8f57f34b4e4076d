#pragma once

#include "tariff/scheduletablemodel.h"
#include "tariff/tariffscheduletypes.h"

#include <QCoreApplication>

// One week profile in the week table.
struct WeeklyScheduleItem
{
    QString name;
    WeeklySchedule week;
};

// The week profiles of a calendar: the name (read-only) and a day id for each weekday, Monday to
// Sunday; a day id of 0 or less shows as an empty cell.
class WeeklyScheduleTableModel : public ScheduleTableModel<WeeklyScheduleItem>
{
    Q_DECLARE_TR_FUNCTIONS(WeeklyScheduleTableModel)

public:
    explicit WeeklyScheduleTableModel(QObject* parent);

    // The day id of a weekday column, 1 (Monday) to 7 (Sunday).
    static int& dayOf(WeeklySchedule& week, int column);
    static int dayOf(const WeeklySchedule& week, int column);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
};
