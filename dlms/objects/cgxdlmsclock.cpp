/*
 * Maps the clock's nine attributes to and from wire variants and runs shift_time on the held time.
 * Attributes 2, 5 and 6 are written as date-time octet strings that honour the caller's skip
 * flags, and are parsed back with ToDateTime. The integer attributes are range-checked when stored
 * and again when read, because the plain setters accept any int. Only method 6 is handled here:
 * ShiftTimeParameter builds its parameter, and Invoke applies the same -900..900 limit before
 * moving the time.
 */
#include "dlms/objects/cgxdlmsclock.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

#include <ctime>

using namespace dlms::objects;

CGXDLMSClock::CGXDLMSClock() : CGXDLMSObject(DLMS_OBJECT_TYPE_CLOCK)
{
}

CGXDLMSClock::CGXDLMSClock(const std::string& logicalName) : CGXDLMSObject(DLMS_OBJECT_TYPE_CLOCK, logicalName)
{
}

std::unique_ptr<CGXDLMSObject> CGXDLMSClock::Clone() const
{
    return std::make_unique<CGXDLMSClock>(*this);
}

int CGXDLMSClock::GetAttributeCount() const
{
    return 9;
}

int CGXDLMSClock::GetMethodCount() const
{
    return 6;
}

DLMS_DATA_TYPE CGXDLMSClock::GetFixedDataType(int attribute) const
{
    switch (attribute) {
    case 2:
    case 5:
    case 6: return DLMS_DATA_TYPE_OCTET_STRING;
    case 3: return DLMS_DATA_TYPE_INT16;
    case 4: return DLMS_DATA_TYPE_UINT8;
    case 7: return DLMS_DATA_TYPE_INT8;
    case 8: return DLMS_DATA_TYPE_BOOLEAN;
    case 9: return DLMS_DATA_TYPE_ENUM;
    default: return CGXDLMSObject::GetFixedDataType(attribute);
    }
}

int CGXDLMSClock::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 2: out = DateTimeOctets(time, dateTimeSkips); return 0;
    case 3:
        // The time zone goes out as a signed 16-bit long. A value outside that range set through
        // SetTimeZone makes the read fail instead of wrapping.
        if (timeZone < -32768 || timeZone > 32767)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        out = CGXDLMSVariant(static_cast<short>(timeZone));
        return 0;
    case 4: out = CGXDLMSVariant(status); return 0;
    case 5: out = DateTimeOctets(begin, dateTimeSkips); return 0;
    case 6: out = DateTimeOctets(end, dateTimeSkips); return 0;
    case 7:
        // Deviation is a signed byte on the wire, so 200 set through SetDeviation fails here.
        if (deviation < -128 || deviation > 127)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        out = CGXDLMSVariant(static_cast<signed char>(deviation));
        return 0;
    case 8: out = CGXDLMSVariant(enabled); return 0;
    case 9:
        // Clock base is an enum byte and must fit 0..255.
        if (clockBase < 0 || clockBase > 255)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        out = CGXDLMSVariant::Enum(static_cast<unsigned char>(clockBase));
        return 0;
    default: return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSClock::SetValue(int attribute, CGXDLMSVariant& in)
{
    int64_t number = 0;
    switch (attribute) {
    case 2: return ToDateTime(in, time);
    case 3:
        if (ToInteger(in, -32768, 32767, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        timeZone = static_cast<int>(number);
        return 0;
    case 4:
        if (ToInteger(in, 0, 255, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        status = static_cast<unsigned char>(number);
        return 0;
    case 5: return ToDateTime(in, begin);
    case 6: return ToDateTime(in, end);
    case 7:
        if (ToInteger(in, -128, 127, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        deviation = static_cast<int>(number);
        return 0;
    case 8:
        // Any integer in 0..255 is accepted here, and any nonzero value stores true; for example,
        // 2 stores true.
        if (ToInteger(in, 0, 255, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        enabled = number != 0;
        return 0;
    case 9:
        if (ToInteger(in, 0, 255, number) != 0)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        clockBase = static_cast<int>(number);
        return 0;
    default: return CGXDLMSObject::SetValue(attribute, in);
    }
}

int CGXDLMSClock::Invoke(int method, CGXDLMSVariant& parameter)
{
    if (method != 6)
        return CGXDLMSObject::Invoke(method, parameter);
    // The shift must be an integer in -900..900 seconds. For example, 60 moves the time one minute
    // forward, while 901 fails and leaves the time unchanged.
    int64_t seconds = 0;
    if (ToInteger(parameter, -900, 900, seconds) != 0)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    AddSeconds(time, seconds);
    return 0;
}

// Builds a 16-bit signed value and uses the same range check as Invoke, so a parameter made here
// passes Invoke's bounds.
int CGXDLMSClock::ShiftTimeParameter(int seconds, CGXDLMSVariant& parameter)
{
    if (seconds < -900 || seconds > 900)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    parameter = CGXDLMSVariant(static_cast<short>(seconds));
    return 0;
}

void CGXDLMSClock::AddSeconds(CGXDateTime& value, long long seconds)
{
    value.AddSeconds(seconds);
}
