#pragma once

#include "dispatch/abstractresult.h"
#include "tariff/tariffscheduletypes.h"

// The meter's schedule after a read or a write; the container's own, pages copy what they need.
class TariffScheduleResult : public AbstractResult
{
public:
    ~TariffScheduleResult() override;

    TariffSchedule schedule;
    // The mask of the write this result follows (0 after a read), and the parts of it the meter took:
    // it answered success to every request of the part (the write's outcome, as its message tells
    // it). A part refused, unanswered or never sent is not taken.
    int writeMask = 0;
    int takenMask = 0;
};
