#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/controlelectricparameters.h"
#include "meter-settings/readfields.h"

// The network limits as the meter holds them (task 23, and after the writes of tasks 24 and 25).
class ControlElectricParametersResult : public AbstractResult, public ControlElectricParameters
{
public:
    // The fields in the order of their registers; limits in the order of the record.
    enum Field { NominalVoltage, OutOfLimitsCount, FirstLimitField };
    static int valueField(int limit) { return FirstLimitField + 2 * limit; }
    static int timeField(int limit) { return FirstLimitField + 2 * limit + 1; }

    ~ControlElectricParametersResult() override;

    ReadFields read;
};
