/*
 * Builds the schedule write task around its id; clear() resets only the inherited schedule part.
 */
#include "tariff/tariffscheduletask.h"

TariffScheduleWriteTask::TariffScheduleWriteTask(int taskId) : AbstractTask(taskId)
{
}

TariffScheduleWriteTask::~TariffScheduleWriteTask() = default;

void TariffScheduleWriteTask::clear()
{
    static_cast<TariffSchedule&>(*this) = TariffSchedule();
}
