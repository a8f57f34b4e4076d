#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/loadcontrolparameters.h"
#include "meter-settings/readfields.h"

// The load relay and limiters as last read from the meter (tasks 52 to 55).
class LoadControlResult : public AbstractResult, public LoadControlParameters
{
public:
    enum Field { ControlState, ControlMode, CaseCover, TerminalCover, FirstLimiterField };
    // A limiter's threshold and its two durations, which also carry its two flags.
    enum LimiterPart { Threshold, OverDuration, UnderDuration };
    static int limiterField(LimiterAttribute LoadControlParameters::*limiter, LimiterPart part);

    ~LoadControlResult() override;

    ReadFields read;
};
