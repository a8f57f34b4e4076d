#pragma once

#include "dispatch/abstracttask.h"
#include "tariff/tariffscheduletypes.h"

// A write of the tariff schedule. The id is 60 plus a mask of what to do, carried out in the order
// passive calendar, activation, special days. Only `passive` and `specialDays` are written.
class TariffScheduleWriteTask : public AbstractTask, public TariffSchedule
{
public:
    enum Mask { WriteSpecialDays = 1, WritePassive = 2, Activate = 4 };
    static constexpr int FirstId = 61;
    static constexpr int LastId = 67;
    static constexpr int Base = 60;

    explicit TariffScheduleWriteTask(int taskId);
    ~TariffScheduleWriteTask() override;
    // Empties the schedule; the id stays.
    void clear() override;
};
