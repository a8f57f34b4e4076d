#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/loadcontrolparameters.h"

// The load relay and limiters as last read from the meter (tasks 52 to 55).
class LoadControlResult : public AbstractResult, public LoadControlParameters
{
public:
    ~LoadControlResult() override;
};
