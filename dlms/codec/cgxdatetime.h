#pragma once

#include "dlms/codec/enums.h"

#include <ctime>
#include <string>

// A COSEM date-time: a broken-down time (struct tm: tm_year = year - 1900, tm_mon = month - 1,
// tm_wday 0 = Sunday), milliseconds, a deviation in minutes, a clock status byte and a mask of the
// fields that are "not specified". Skipped fields hold neutral values (year 1900, January, day 1,
// time 0). The 12/5/4-byte wire forms are in dlms/codec/axdr.h.
class CGXDateTime {
public:
    // The current local wall-clock time, milliseconds 0, deviation and status skipped.
    CGXDateTime();
    // The number broken down as UTC (no time-zone shift), deviation 0, nothing skipped. Callers pass
    // "seconds since the epoch plus the offset from UTC" to get local wall-clock fields.
    explicit CGXDateTime(time_t value);
    // Month 1-12. A component of -1 (or 0xFFFF for the year, 0xFF for month, day, hour, minute and
    // second) is skipped. Only -1 skips the milliseconds: 255 ms is an ordinary value.
    CGXDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond = 0);
    // The fields as given; the weekday is recomputed from the date.
    explicit CGXDateTime(const struct tm& value);

    struct tm& GetValue() { return value; }
    const struct tm& GetValue() const { return value; }
    void SetValue(const struct tm& value);

    int GetMillisecond() const { return millisecond; }
    void SetMillisecond(int value) { millisecond = value; }
    DATETIME_SKIPS GetSkip() const { return skip; }
    void SetSkip(DATETIME_SKIPS value);
    short GetDeviation() const { return deviation; }
    void SetDeviation(short value) { deviation = value; }
    unsigned char GetStatus() const { return status; }
    void SetStatus(unsigned char value) { status = value; }

    // Wire values that a field read as "not specified" carried besides 0xFF: a month or a day beyond
    // the calendar (0xFD and 0xFE: daylight saving's end and start, the second-last and the last day
    // of the month) and the weekday of a date that is not fully specified. 0xFF for none. Encoding
    // writes them back in place of "not specified", so a date read is written as it came.
    struct WireCodes {
        unsigned char month = 0xFF;
        unsigned char day = 0xFF;
        unsigned char weekday = 0xFF;
    };
    const WireCodes& GetWireCodes() const { return wireCodes; }
    void SetWireCodes(const WireCodes& value) { wireCodes = value; }

    // Weekday of the stored date, 1 Monday .. 7 Sunday, 0 when year, month or day is skipped.
    int GetDayOfWeek() const;

    // Adds seconds to the fields (calendar arithmetic, no time zone involved); the skip mask stays.
    void AddSeconds(long long seconds);

    // Seconds since the epoch, reading the fields as local wall-clock time (mktime, daylight saving
    // left to the system); the deviation is ignored. Not the inverse of the time_t constructor.
    time_t ToEpochTime() const;

    // "2024-01-15 00:00:00"; "2024-01-15" when hour, minute and second are skipped; "12:00:00" when
    // year, month and day are skipped. Unspecified fields print as "*". Independent of the locale.
    std::string ToString() const;
    std::string ToDateString() const;
    std::string ToTimeString() const;

    // Same skip mask and the same specified fields (skipped fields are not compared).
    bool operator==(const CGXDateTime& other) const;
    bool operator!=(const CGXDateTime& other) const { return !(*this == other); }

    // 1 Monday .. 7 Sunday for a proleptic Gregorian date (month 1-12).
    static int DayOfWeek(int year, int month, int day);

private:
    void Normalise();

    struct tm value {};
    int millisecond = 0;
    short deviation = 0;
    unsigned char status = 0;
    DATETIME_SKIPS skip = DATETIME_SKIPS_NONE;
    WireCodes wireCodes;
};

// A date: hour, minute, second, milliseconds, deviation and status skipped.
class CGXDate : public CGXDateTime {
public:
    CGXDate();
    CGXDate(int year, int month, int day);
    // The date part of a date-time.
    CGXDate(const CGXDateTime& value);
    explicit CGXDate(const struct tm& value);
};

// A time of day: year, month, day and day of week skipped (deviation and status too).
class CGXTime : public CGXDateTime {
public:
    CGXTime();
    CGXTime(int hour, int minute, int second, int millisecond = 0);
    // The time part of a date-time.
    CGXTime(const CGXDateTime& value);
    explicit CGXTime(const struct tm& value);
};
