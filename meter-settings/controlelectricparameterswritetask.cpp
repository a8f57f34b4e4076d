#include "meter-settings/controlelectricparameterswritetask.h"

ControlElectricParametersWriteTask::ControlElectricParametersWriteTask() : AbstractTask(Id)
{
}

ControlElectricParametersWriteTask::~ControlElectricParametersWriteTask() = default;

void ControlElectricParametersWriteTask::clear()
{
    static_cast<ControlElectricParameters&>(*this) = ControlElectricParameters();
}
