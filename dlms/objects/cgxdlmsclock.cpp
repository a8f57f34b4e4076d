#include "dlms/objects/cgxdlmsclock.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

#include <ctime>

using namespace dlms::objects;

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1-12).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    y -= m <= 2;
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

} // namespace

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
        if (timeZone < -32768 || timeZone > 32767)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        out = CGXDLMSVariant(static_cast<short>(timeZone));
        return 0;
    case 4: out = CGXDLMSVariant(status); return 0;
    case 5: out = DateTimeOctets(begin, dateTimeSkips); return 0;
    case 6: out = DateTimeOctets(end, dateTimeSkips); return 0;
    case 7:
        if (deviation < -128 || deviation > 127)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        out = CGXDLMSVariant(static_cast<signed char>(deviation));
        return 0;
    case 8: out = CGXDLMSVariant(enabled); return 0;
    case 9:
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
    int64_t seconds = 0;
    if (ToInteger(parameter, -900, 900, seconds) != 0)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    AddSeconds(time, seconds);
    return 0;
}

int CGXDLMSClock::ShiftTimeParameter(int seconds, CGXDLMSVariant& parameter)
{
    if (seconds < -900 || seconds > 900)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    parameter = CGXDLMSVariant(static_cast<short>(seconds));
    return 0;
}

void CGXDLMSClock::AddSeconds(CGXDateTime& value, long long seconds)
{
    struct tm fields = value.GetValue();
    long long days = DaysFromCivil(fields.tm_year + 1900LL, static_cast<unsigned>(fields.tm_mon + 1),
                                   static_cast<unsigned>(fields.tm_mday));
    long long total = days * 86400 + fields.tm_hour * 3600LL + fields.tm_min * 60LL + fields.tm_sec + seconds;
    long long newDays = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    long long rest = total - newDays * 86400;
    long long y = 0;
    unsigned m = 0;
    unsigned d = 0;
    CivilFromDays(newDays, y, m, d);
    fields.tm_year = static_cast<int>(y - 1900);
    fields.tm_mon = static_cast<int>(m) - 1;
    fields.tm_mday = static_cast<int>(d);
    fields.tm_hour = static_cast<int>(rest / 3600);
    fields.tm_min = static_cast<int>(rest % 3600 / 60);
    fields.tm_sec = static_cast<int>(rest % 60);
    DATETIME_SKIPS skip = value.GetSkip();
    value.SetValue(fields);
    value.SetSkip(skip);
}
