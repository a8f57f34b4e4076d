#pragma once

#include "dlms/codec/cgxdatetime.h"
#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>

// Clock (class 8). Until a time is stored, GetTime() holds the local time at which the object was
// made. Method 6 shift_time takes a long of -900..900 seconds.
class CGXDLMSClock : public CGXDLMSObject {
public:
    CGXDLMSClock();
    explicit CGXDLMSClock(const std::string& logicalName);

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    CGXDateTime& GetTime() { return time; }
    void SetTime(const CGXDateTime& value) { time = value; }
    int GetTimeZone() const { return timeZone; }
    void SetTimeZone(int value) { timeZone = value; }
    unsigned char GetStatus() const { return status; }
    void SetStatus(unsigned char value) { status = value; }
    CGXDateTime& GetBegin() { return begin; }
    void SetBegin(const CGXDateTime& value) { begin = value; }
    CGXDateTime& GetEnd() { return end; }
    void SetEnd(const CGXDateTime& value) { end = value; }
    int GetDeviation() const { return deviation; }
    void SetDeviation(int value) { deviation = value; }
    bool GetEnabled() const { return enabled; }
    void SetEnabled(bool value) { enabled = value; }
    int GetClockBase() const { return clockBase; }
    void SetClockBase(int value) { clockBase = value; }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;
    // 6 shift_time moves the held time; the other methods need the meter's own clock.
    int Invoke(int method, CGXDLMSVariant& parameter) override;

    // The parameter of method 6 shift_time: a long of -900..900 seconds, else 258.
    static int ShiftTimeParameter(int seconds, CGXDLMSVariant& parameter);
    // Adds seconds to a date-time's fields (calendar arithmetic, no time zone involved).
    static void AddSeconds(CGXDateTime& value, long long seconds);

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    CGXDateTime time;
    int timeZone = 0;
    unsigned char status = 0;
    CGXDateTime begin;
    CGXDateTime end;
    int deviation = 0;
    bool enabled = false;
    int clockBase = 0;
};
