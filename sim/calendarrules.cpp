/*
 * Vets writes to activity calendar (class 20) and special days table (class 11) attributes by
 * converting the value to a library variant and letting a throwaway library object try SetValue. A
 * failed conversion or any nonzero result becomes TypeUnmatched; other classes always pass.
 */
#include "sim/calendarrules.h"

#include "sim/metermodel.h"
#include "sim/meterobjectmodel.h"

#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsspecialdaystable.h"

namespace calendarrules {

int checkWrite(int classId, int attribute, const AxdrValue& value)
{
    if (classId != 20 && classId != 11)
        return MeterModel::Success;
    CGXDLMSVariant variant;
    if (!MeterObjectModel::toVariant(value, variant))
        return MeterModel::TypeUnmatched;
    // The library's classes decode exactly what the standard allows; a scratch object is enough.
    int result = 0;
    if (classId == 20) {
        CGXDLMSActivityCalendar calendar;
        result = calendar.SetValue(attribute, variant);
    } else {
        CGXDLMSSpecialDaysTable table;
        result = table.SetValue(attribute, variant);
    }
    return result == 0 ? int(MeterModel::Success) : int(MeterModel::TypeUnmatched);
}

}
