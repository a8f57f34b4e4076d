#pragma once

#include "dispatch/abstracttask.h"
#include "meter-settings/controlelectricparameters.h"

// Write the network limits that differ from the last reading; the counter is not written.
class ControlElectricParametersWriteTask : public AbstractTask, public ControlElectricParameters
{
public:
    static constexpr int Id = 25;
    ControlElectricParametersWriteTask();
    ~ControlElectricParametersWriteTask() override;
    void clear() override;
};
