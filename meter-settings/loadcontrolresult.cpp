/*
 * Numbers a limiter's fields for ReadFields: after the four relay fields come three per limiter,
 * in table order, so the over-duration of voltage is field 4 + 3 × 1 + 1 = 8.
 */
#include "meter-settings/loadcontrolresult.h"

LoadControlResult::~LoadControlResult() = default;

int LoadControlResult::limiterField(LimiterAttribute LoadControlParameters::*limiter, LimiterPart part)
{
    static const LimiterAttribute LoadControlParameters::*const limiters[]
        = {&LoadControlParameters::power,         &LoadControlParameters::voltage,
           &LoadControlParameters::temperature,   &LoadControlParameters::current,
           &LoadControlParameters::magneticField, &LoadControlParameters::differentialCurrent};
    int index = 0;
    while (index < 5 && limiters[index] != limiter)
        ++index;
    return FirstLimiterField + 3 * index + part;
}
