#pragma once

#include "sim/axdrvalue.h"

// What a meter takes into its tariff schedule: only values that the COSEM classes can hold
// (IEC 62056-6-2 activity calendar, class 20, and special days table, class 11): tables of the
// right structures, day ids and week day ids that fit an unsigned, 12-byte season starts and
// activation time, 5-byte special-day dates.
namespace calendarrules {

// 0, or the data-access-result that refuses writing `value` to the attribute.
int checkWrite(int classId, int attribute, const AxdrValue& value);

}
