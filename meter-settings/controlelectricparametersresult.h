#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/controlelectricparameters.h"

// The network limits as the meter holds them (task 23, and after the writes of tasks 24 and 25).
class ControlElectricParametersResult : public AbstractResult, public ControlElectricParameters
{
public:
    ~ControlElectricParametersResult() override;
};
