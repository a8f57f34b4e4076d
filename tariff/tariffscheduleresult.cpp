/*
 * Gives the schedule result its out-of-line defaulted destructor; nothing else is defined here.
 */
#include "tariff/tariffscheduleresult.h"

TariffScheduleResult::~TariffScheduleResult() = default;
