#pragma once

#include "dispatch/abstractresult.h"
#include "tariff/tariffscheduletypes.h"

// The meter's schedule after a read or a write; the container's own, pages copy what they need.
class TariffScheduleResult : public AbstractResult
{
public:
    ~TariffScheduleResult() override;

    TariffSchedule schedule;
    // The mask of the write this result follows (0 after a read), and whether the meter holds all
    // that the write sent: a write refused or cut part-way leaves it false.
    int writeMask = 0;
    bool written = true;
};
