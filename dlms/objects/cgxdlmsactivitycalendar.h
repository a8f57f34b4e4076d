#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdatetime.h"
#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>
#include <vector>

// One switching point of a day profile: start time, script (logical name text) and script selector.
class CGXDLMSDayProfileAction {
public:
    CGXDLMSDayProfileAction() = default;
    // A date-time start keeps only its time part.
    CGXDLMSDayProfileAction(const CGXTime& startTime, const std::string& scriptLogicalName, int scriptSelector)
        : startTime(startTime), scriptLogicalName(scriptLogicalName), scriptSelector(scriptSelector) {}

    CGXTime& GetStartTime() { return startTime; }
    const CGXTime& GetStartTime() const { return startTime; }
    void SetStartTime(const CGXTime& value) { startTime = value; }
    const std::string& GetScriptLogicalName() const { return scriptLogicalName; }
    void SetScriptLogicalName(const std::string& value) { scriptLogicalName = value; }
    int GetScriptSelector() const { return scriptSelector; }
    void SetScriptSelector(int value) { scriptSelector = value; }

private:
    CGXTime startTime;
    std::string scriptLogicalName;
    int scriptSelector = 0;
};

// A day profile: its id and its actions, which it owns.
class CGXDLMSDayProfile {
public:
    CGXDLMSDayProfile() = default;
    // Takes ownership of the actions.
    CGXDLMSDayProfile(short dayId, const std::vector<CGXDLMSDayProfileAction*>& schedules)
        : dayId(dayId), schedules(schedules) {}
    CGXDLMSDayProfile(const CGXDLMSDayProfile& other);
    CGXDLMSDayProfile& operator=(const CGXDLMSDayProfile& other);
    ~CGXDLMSDayProfile();

    short GetDayId() const { return dayId; }
    void SetDayId(short value) { dayId = value; }
    std::vector<CGXDLMSDayProfileAction*>& GetDaySchedules() { return schedules; }
    const std::vector<CGXDLMSDayProfileAction*>& GetDaySchedules() const { return schedules; }
    // Takes ownership of the new actions; replaced ones not in the new list are deleted.
    void SetDaySchedules(const std::vector<CGXDLMSDayProfileAction*>& value);

private:
    short dayId = 0;
    std::vector<CGXDLMSDayProfileAction*> schedules;
};

// A week profile: name and the day ids of Monday to Sunday.
class CGXDLMSWeekProfile {
public:
    CGXDLMSWeekProfile() = default;
    CGXDLMSWeekProfile(const CGXByteBuffer& name, int monday, int tuesday, int wednesday, int thursday,
                       int friday, int saturday, int sunday);
    CGXDLMSWeekProfile(const std::string& name, int monday, int tuesday, int wednesday, int thursday,
                       int friday, int saturday, int sunday);

    CGXByteBuffer& GetName() { return name; }
    const CGXByteBuffer& GetName() const { return name; }
    void SetName(const CGXByteBuffer& value) { name = value; }
    int GetMonday() const { return days[0]; }
    void SetMonday(int value) { days[0] = value; }
    int GetTuesday() const { return days[1]; }
    void SetTuesday(int value) { days[1] = value; }
    int GetWednesday() const { return days[2]; }
    void SetWednesday(int value) { days[2] = value; }
    int GetThursday() const { return days[3]; }
    void SetThursday(int value) { days[3] = value; }
    int GetFriday() const { return days[4]; }
    void SetFriday(int value) { days[4] = value; }
    int GetSaturday() const { return days[5]; }
    void SetSaturday(int value) { days[5] = value; }
    int GetSunday() const { return days[6]; }
    void SetSunday(int value) { days[6] = value; }
    // 0 Monday .. 6 Sunday.
    int GetDay(int index) const { return index >= 0 && index < 7 ? days[index] : 0; }

private:
    CGXByteBuffer name;
    int days[7] = {0, 0, 0, 0, 0, 0, 0};
};

// A season: name, start (a date-time, wildcards kept) and the name of its week profile.
class CGXDLMSSeasonProfile {
public:
    CGXDLMSSeasonProfile() = default;
    CGXDLMSSeasonProfile(const CGXByteBuffer& name, const CGXDateTime& start, const CGXByteBuffer& weekName)
        : name(name), start(start), weekName(weekName) {}
    CGXDLMSSeasonProfile(const std::string& name, const CGXDateTime& start, const std::string& weekName);

    CGXByteBuffer& GetName() { return name; }
    const CGXByteBuffer& GetName() const { return name; }
    void SetName(const CGXByteBuffer& value) { name = value; }
    CGXDateTime& GetStart() { return start; }
    const CGXDateTime& GetStart() const { return start; }
    void SetStart(const CGXDateTime& value) { start = value; }
    CGXByteBuffer& GetWeekName() { return weekName; }
    const CGXByteBuffer& GetWeekName() const { return weekName; }
    void SetWeekName(const CGXByteBuffer& value) { weekName = value; }

private:
    CGXByteBuffer name;
    CGXDateTime start;
    CGXByteBuffer weekName;
};

// Activity calendar (class 20). Attributes 2-5 are the active calendar, 6-9 the passive one, 10 the
// activation time; method 1 activate_passive_calendar copies passive to active.
//
// Ownership: the calendar owns every profile its tables hold. A setter takes ownership of the
// entries of the vector it is given and deletes each replaced entry that is not also in the new
// vector; storing an attribute deletes the old table and builds a new one in wire order.
class CGXDLMSActivityCalendar : public CGXDLMSObject {
public:
    CGXDLMSActivityCalendar();
    explicit CGXDLMSActivityCalendar(const std::string& logicalName);
    CGXDLMSActivityCalendar(const CGXDLMSActivityCalendar& other);
    CGXDLMSActivityCalendar& operator=(const CGXDLMSActivityCalendar& other);
    ~CGXDLMSActivityCalendar() override;

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    CGXByteBuffer& GetCalendarNameActive() { return nameActive; }
    void SetCalendarNameActive(const CGXByteBuffer& value) { nameActive = value; }
    void SetCalendarNameActive(const std::string& value);
    CGXByteBuffer& GetCalendarNamePassive() { return namePassive; }
    void SetCalendarNamePassive(const CGXByteBuffer& value) { namePassive = value; }
    void SetCalendarNamePassive(const std::string& value);

    std::vector<CGXDLMSSeasonProfile*>& GetSeasonProfileActive() { return seasonsActive; }
    void SetSeasonProfileActive(const std::vector<CGXDLMSSeasonProfile*>& value);
    std::vector<CGXDLMSWeekProfile*>& GetWeekProfileTableActive() { return weeksActive; }
    void SetWeekProfileTableActive(const std::vector<CGXDLMSWeekProfile*>& value);
    std::vector<CGXDLMSDayProfile*>& GetDayProfileTableActive() { return daysActive; }
    void SetDayProfileTableActive(const std::vector<CGXDLMSDayProfile*>& value);

    std::vector<CGXDLMSSeasonProfile*>& GetSeasonProfilePassive() { return seasonsPassive; }
    void SetSeasonProfilePassive(const std::vector<CGXDLMSSeasonProfile*>& value);
    std::vector<CGXDLMSWeekProfile*>& GetWeekProfileTablePassive() { return weeksPassive; }
    void SetWeekProfileTablePassive(const std::vector<CGXDLMSWeekProfile*>& value);
    std::vector<CGXDLMSDayProfile*>& GetDayProfileTablePassive() { return daysPassive; }
    void SetDayProfileTablePassive(const std::vector<CGXDLMSDayProfile*>& value);

    CGXDateTime& GetTime() { return activationTime; }
    void SetTime(const CGXDateTime& value) { activationTime = value; }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;
    int Invoke(int method, CGXDLMSVariant& parameter) override;

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    void CopyTablesFrom(const CGXDLMSActivityCalendar& other);
    void DeleteTables();

    CGXByteBuffer nameActive;
    std::vector<CGXDLMSSeasonProfile*> seasonsActive;
    std::vector<CGXDLMSWeekProfile*> weeksActive;
    std::vector<CGXDLMSDayProfile*> daysActive;
    CGXByteBuffer namePassive;
    std::vector<CGXDLMSSeasonProfile*> seasonsPassive;
    std::vector<CGXDLMSWeekProfile*> weeksPassive;
    std::vector<CGXDLMSDayProfile*> daysPassive;
    CGXDateTime activationTime;
};
