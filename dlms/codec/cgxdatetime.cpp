/*
 * Implements a date-time as broken-down fields plus a mask of unspecified fields. The field-taking
 * constructors, SetValue and SetSkip end in Normalise, which sets tm_wday from the date whenever
 * year, month and day are all specified. Calendar arithmetic converts to and from a day count
 * since 1970-01-01 with no time zone. CGXDate and CGXTime are built from a date-time by setting
 * the other half to neutral values and adding that half to the skip mask.
 */
#include "dlms/codec/cgxdatetime.h"

#include <cstdio>

namespace {

// Includes the weekday, so a time built from a date-time also skips the weekday.
constexpr DATETIME_SKIPS kDateSkips = static_cast<DATETIME_SKIPS>(
    DATETIME_SKIPS_YEAR | DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY | DATETIME_SKIPS_DAYOFWEEK);
constexpr DATETIME_SKIPS kTimeSkips = static_cast<DATETIME_SKIPS>(
    DATETIME_SKIPS_HOUR | DATETIME_SKIPS_MINUTE | DATETIME_SKIPS_SECOND | DATETIME_SKIPS_MS);
constexpr DATETIME_SKIPS kDeviationStatusSkips
    = static_cast<DATETIME_SKIPS>(DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS);

bool Skipped(DATETIME_SKIPS mask, DATETIME_SKIPS field)
{
    return (mask & field) != 0;
}

// -1, or the "not specified" byte value given, marks a component as skipped.
bool IsWildcard(int value, int notSpecified)
{
    return value == -1 || value == notSpecified;
}

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's days_from_civil).
long long DaysFromCivil(long long y, unsigned m, unsigned d)
{
    // Counts years from March, so a leap day is the last day of its year; e.g. 2000-03-01 gives
    // era 5, yoe 0, doy 0 and 5*146097 - 719468 = 11017 days.
    y -= m <= 2;
    // Shifts negative years so the integer division floors instead of truncating toward zero.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CivilFromDays(long long z, long long& y, unsigned& m, unsigned& d)
{
    // Moves day 0 from 1970-01-01 to 0000-03-01, undoing the final subtraction of DaysFromCivil;
    // eras are 146097-day spans of 400 years.
    z += 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    // Months 1 and 2 belong to the next calendar year, reversing the March-based count.
    y += m <= 2;
}

void AppendField(std::string& text, bool skipped, int value, int width)
{
    if (skipped) {
        text += '*';
        return;
    }
    char buf[16];
    // Zero-pads to the width: month 1 at width 2 gives "01", year 987 at width 4 gives "0987".
    std::snprintf(buf, sizeof buf, "%0*d", width, value);
    text += buf;
}

} // namespace

CGXDateTime::CGXDateTime()
{
    // Every variant makes one of these, so decoding a profile buffer makes thousands per second;
    // breaking the clock down once per second keeps that off the decoder's path.
    thread_local time_t cachedSecond = -1;
    thread_local struct tm cachedFields {};
    const time_t now = time(nullptr);
    if (now != cachedSecond) {
        localtime_r(&now, &cachedFields);
        cachedSecond = now;
    }
    // The copied fields come from the cache; the millisecond keeps its default 0.
    value = cachedFields;
    skip = kDeviationStatusSkips;
    Normalise();
}

CGXDateTime::CGXDateTime(time_t seconds)
{
    // Nothing is skipped here because skip keeps its default NONE.
    gmtime_r(&seconds, &value);
    Normalise();
}

CGXDateTime::CGXDateTime(int year, int month, int day, int hour, int minute, int second, int ms)
{
    DATETIME_SKIPS s = DATETIME_SKIPS_NONE;
    // Each wildcard component becomes the neutral value (year 1900, month 1, day 1, time 0) and
    // sets its skip bit.
    if (IsWildcard(year, 0xFFFF)) {
        s |= DATETIME_SKIPS_YEAR;
        year = 1900;
    }
    if (IsWildcard(month, 0xFF)) {
        s |= DATETIME_SKIPS_MONTH;
        month = 1;
    }
    if (IsWildcard(day, 0xFF)) {
        s |= DATETIME_SKIPS_DAY;
        day = 1;
    }
    if (IsWildcard(hour, 0xFF)) {
        s |= DATETIME_SKIPS_HOUR;
        hour = 0;
    }
    if (IsWildcard(minute, 0xFF)) {
        s |= DATETIME_SKIPS_MINUTE;
        minute = 0;
    }
    if (IsWildcard(second, 0xFF)) {
        s |= DATETIME_SKIPS_SECOND;
        second = 0;
    }
    if (ms == -1) {
        s |= DATETIME_SKIPS_MS;
        ms = 0;
    }
    value.tm_year = year - 1900;
    value.tm_mon = month - 1;
    value.tm_mday = day;
    value.tm_hour = hour;
    value.tm_min = minute;
    value.tm_sec = second;
    // -1 leaves daylight saving for mktime to decide when the fields are converted.
    value.tm_isdst = -1;
    millisecond = ms;
    skip = s;
    Normalise();
}

CGXDateTime::CGXDateTime(const struct tm& tmValue)
    : value(tmValue)
{
    Normalise();
}

void CGXDateTime::SetValue(const struct tm& tmValue)
{
    value = tmValue;
    Normalise();
}

void CGXDateTime::SetSkip(DATETIME_SKIPS mask)
{
    skip = mask;
    Normalise();
}

int CGXDateTime::GetDayOfWeek() const
{
    // Any one of year, month or day skipped means no weekday; the day of week skip bit alone does
    // not stop it.
    if (Skipped(skip, static_cast<DATETIME_SKIPS>(DATETIME_SKIPS_YEAR | DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY))) {
        return 0;
    }
    return DayOfWeek(value.tm_year + 1900, value.tm_mon + 1, value.tm_mday);
}

int CGXDateTime::DayOfWeek(int year, int month, int day)
{
    // Only the month is range-checked; an out-of-range day is just counted onward from the first
    // of the month.
    if (month < 1 || month > 12) {
        return 0;
    }
    const long long days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    // 1970-01-01 was a Thursday (4).
    const long long weekday = ((days % 7) + 7 + 3) % 7;
    return static_cast<int>(weekday) + 1;
}

// The stored weekday always follows the date, whatever a caller or a meter put there.
void CGXDateTime::Normalise()
{
    const int dow = GetDayOfWeek();
    // Returns 0 for an incomplete date, which leaves tm_wday untouched; Sunday's 7 becomes tm_wday
    // 0.
    if (dow != 0) {
        value.tm_wday = dow % 7;
    }
}

void CGXDateTime::AddSeconds(long long seconds)
{
    struct tm fields = value;
    // Milliseconds, deviation, status and wire codes are not touched, so no carry comes from
    // milliseconds.
    long long days = DaysFromCivil(fields.tm_year + 1900LL, static_cast<unsigned>(fields.tm_mon + 1),
                                   static_cast<unsigned>(fields.tm_mday));
    long long total = days * 86400 + fields.tm_hour * 3600LL + fields.tm_min * 60LL + fields.tm_sec + seconds;
    // Floors toward minus infinity: total -1 gives newDays -1 and rest 86399, i.e. 23:59:59 on the
    // previous day.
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
    SetValue(fields);
}

time_t CGXDateTime::ToEpochTime() const
{
    struct tm copy = value;
    // The stored isdst flag is ignored, so mktime decides daylight saving for these fields itself.
    copy.tm_isdst = -1;
    return mktime(&copy);
}

std::string CGXDateTime::ToDateString() const
{
    std::string text;
    AppendField(text, Skipped(skip, DATETIME_SKIPS_YEAR), value.tm_year + 1900, 4);
    text += '-';
    AppendField(text, Skipped(skip, DATETIME_SKIPS_MONTH), value.tm_mon + 1, 2);
    text += '-';
    AppendField(text, Skipped(skip, DATETIME_SKIPS_DAY), value.tm_mday, 2);
    return text;
}

std::string CGXDateTime::ToTimeString() const
{
    std::string text;
    AppendField(text, Skipped(skip, DATETIME_SKIPS_HOUR), value.tm_hour, 2);
    text += ':';
    AppendField(text, Skipped(skip, DATETIME_SKIPS_MINUTE), value.tm_min, 2);
    text += ':';
    AppendField(text, Skipped(skip, DATETIME_SKIPS_SECOND), value.tm_sec, 2);
    return text;
}

std::string CGXDateTime::ToString() const
{
    const DATETIME_SKIPS dateFields
        = static_cast<DATETIME_SKIPS>(DATETIME_SKIPS_YEAR | DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY);
    const DATETIME_SKIPS timeFields
        = static_cast<DATETIME_SKIPS>(DATETIME_SKIPS_HOUR | DATETIME_SKIPS_MINUTE | DATETIME_SKIPS_SECOND);
    // A time is printed alone only when all three date fields are skipped and at least one time
    // field is not; a mask with everything skipped prints "*-*-* *:*:*".
    if ((skip & dateFields) == dateFields && (skip & timeFields) != timeFields) {
        return ToTimeString();
    }
    if ((skip & timeFields) == timeFields && (skip & dateFields) != dateFields) {
        return ToDateString();
    }
    return ToDateString() + " " + ToTimeString();
}

bool CGXDateTime::operator==(const CGXDateTime& other) const
{
    // Fields that are not specified hold no value, so only the mask and the specified fields count.
    auto same = [&](DATETIME_SKIPS field, int a, int b) { return Skipped(skip, field) || a == b; };
    // The masks must be equal first, so checking only this object's mask when skipping a field is
    // enough for both.
    return skip == other.skip && same(DATETIME_SKIPS_YEAR, value.tm_year, other.value.tm_year)
        && same(DATETIME_SKIPS_MONTH, value.tm_mon, other.value.tm_mon)
        && same(DATETIME_SKIPS_DAY, value.tm_mday, other.value.tm_mday)
        && same(DATETIME_SKIPS_HOUR, value.tm_hour, other.value.tm_hour)
        && same(DATETIME_SKIPS_MINUTE, value.tm_min, other.value.tm_min)
        && same(DATETIME_SKIPS_SECOND, value.tm_sec, other.value.tm_sec)
        && same(DATETIME_SKIPS_MS, millisecond, other.millisecond)
        && same(DATETIME_SKIPS_DEVITATION, deviation, other.deviation)
        && same(DATETIME_SKIPS_STATUS, status, other.status);
}

CGXDate::CGXDate()
    : CGXDate(CGXDateTime())
{
}

CGXDate::CGXDate(int year, int month, int day)
    : CGXDateTime(year, month, day, -1, -1, -1, -1)
{
    // The base constructor already skipped hour through milliseconds via -1; deviation and status
    // are added here.
    SetSkip(GetSkip() | kDeviationStatusSkips);
}

CGXDate::CGXDate(const CGXDateTime& other)
    : CGXDateTime(other)
{
    // Writing through GetValue skips Normalise, which is harmless here because the date is
    // unchanged; SetSkip below normalises anyway.
    GetValue().tm_hour = 0;
    GetValue().tm_min = 0;
    GetValue().tm_sec = 0;
    SetMillisecond(0);
    // Only the source's date skip bits (year, month, day, weekday) are kept.
    SetSkip((GetSkip() & kDateSkips) | kTimeSkips | kDeviationStatusSkips);
}

CGXDate::CGXDate(const struct tm& tmValue)
    : CGXDate(CGXDateTime(tmValue))
{
}

CGXTime::CGXTime()
    : CGXTime(CGXDateTime())
{
}

CGXTime::CGXTime(int hour, int minute, int second, int ms)
    : CGXDateTime(-1, -1, -1, hour, minute, second, ms)
{
    // The -1 date fields do not set the weekday skip bit, so it is added explicitly.
    SetSkip(GetSkip() | DATETIME_SKIPS_DAYOFWEEK | kDeviationStatusSkips);
}

CGXTime::CGXTime(const CGXDateTime& other)
    : CGXDateTime(other)
{
    // Neutral date 1900-01-01, matching the values that skipped fields hold elsewhere; with the
    // date skipped, Normalise leaves the weekday alone.
    GetValue().tm_year = 0;
    GetValue().tm_mon = 0;
    GetValue().tm_mday = 1;
    SetSkip((GetSkip() & kTimeSkips) | kDateSkips | kDeviationStatusSkips);
}

CGXTime::CGXTime(const struct tm& tmValue)
    : CGXTime(CGXDateTime(tmValue))
{
}
