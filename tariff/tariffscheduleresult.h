#pragma once

#include "dispatch/abstractresult.h"
#include "tariff/tariffscheduletypes.h"

// The meter's schedule after a read or a write; the container's own, pages copy what they need.
class TariffScheduleResult : public AbstractResult
{
public:
    ~TariffScheduleResult() override;

    TariffSchedule schedule;
};
