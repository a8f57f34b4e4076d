#include "dlms/objects/cgxdlmsactivitycalendar.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

#include <algorithm>

using namespace dlms::objects;

namespace {

const int kInvalid = DLMS_ERROR_CODE_INVALID_PARAMETER;

CGXByteBuffer BytesOf(const std::string& text)
{
    return CGXByteBuffer(reinterpret_cast<const unsigned char*>(text.data()), static_cast<unsigned long>(text.size()));
}

CGXDLMSVariant OctetsOf(const CGXByteBuffer& bytes)
{
    return Octets(bytes.GetBytes());
}

int ToBuffer(const CGXDLMSVariant& value, CGXByteBuffer& out)
{
    std::vector<unsigned char> bytes;
    if (ToBytes(value, bytes) != 0)
        return kInvalid;
    out = CGXByteBuffer(bytes);
    return 0;
}

// Replaces table by value, taking ownership of value's entries and deleting replaced entries that
// are not kept.
template <typename T>
void ReplaceTable(std::vector<T*>& table, const std::vector<T*>& value)
{
    std::vector<T*> next = value;
    for (T* entry : table) {
        if (std::find(next.begin(), next.end(), entry) == next.end())
            delete entry;
    }
    table = std::move(next);
}

template <typename T>
void DeleteTable(std::vector<T*>& table)
{
    for (T* entry : table)
        delete entry;
    table.clear();
}

template <typename T>
std::vector<T*> CopyTable(const std::vector<T*>& table)
{
    std::vector<T*> copy;
    copy.reserve(table.size());
    for (const T* entry : table)
        copy.push_back(entry != nullptr ? new T(*entry) : nullptr);
    return copy;
}

template <typename T>
void Install(std::vector<T*>& table, std::vector<std::unique_ptr<T>>& decoded)
{
    DeleteTable(table);
    table.reserve(decoded.size());
    for (auto& entry : decoded)
        table.push_back(entry.release());
}

int EncodeSeasons(const std::vector<CGXDLMSSeasonProfile*>& table, DATETIME_SKIPS skips, CGXDLMSVariant& out)
{
    std::vector<CGXDLMSVariant> items;
    items.reserve(table.size());
    for (const CGXDLMSSeasonProfile* season : table) {
        if (season == nullptr)
            return kInvalid;
        items.push_back(Structure({OctetsOf(season->GetName()), DateTimeOctets(season->GetStart(), skips),
                                   OctetsOf(season->GetWeekName())}));
    }
    out = Array(std::move(items));
    return 0;
}

int DecodeSeasons(const CGXDLMSVariant& value, std::vector<std::unique_ptr<CGXDLMSSeasonProfile>>& out)
{
    if (value.vt != DLMS_DATA_TYPE_ARRAY && value.vt != DLMS_DATA_TYPE_NONE)
        return kInvalid;
    for (const CGXDLMSVariant& item : value.Arr) {
        auto season = std::make_unique<CGXDLMSSeasonProfile>();
        CGXByteBuffer name;
        CGXByteBuffer weekName;
        if (!IsStructure(item, 3) || ToBuffer(item.Arr[0], name) != 0
            || ToDateTime(item.Arr[1], season->GetStart(), true) != 0 || ToBuffer(item.Arr[2], weekName) != 0)
            return kInvalid;
        season->SetName(name);
        season->SetWeekName(weekName);
        out.push_back(std::move(season));
    }
    return 0;
}

int EncodeWeeks(const std::vector<CGXDLMSWeekProfile*>& table, CGXDLMSVariant& out)
{
    std::vector<CGXDLMSVariant> items;
    items.reserve(table.size());
    for (const CGXDLMSWeekProfile* week : table) {
        if (week == nullptr)
            return kInvalid;
        std::vector<CGXDLMSVariant> fields{OctetsOf(week->GetName())};
        for (int day = 0; day < 7; ++day) {
            int id = week->GetDay(day);
            if (id < 0 || id > 0xFF)
                return kInvalid;
            fields.push_back(CGXDLMSVariant(static_cast<unsigned char>(id)));
        }
        items.push_back(Structure(std::move(fields)));
    }
    out = Array(std::move(items));
    return 0;
}

int DecodeWeeks(const CGXDLMSVariant& value, std::vector<std::unique_ptr<CGXDLMSWeekProfile>>& out)
{
    if (value.vt != DLMS_DATA_TYPE_ARRAY && value.vt != DLMS_DATA_TYPE_NONE)
        return kInvalid;
    for (const CGXDLMSVariant& item : value.Arr) {
        CGXByteBuffer name;
        int64_t days[7] = {};
        if (!IsStructure(item, 8) || ToBuffer(item.Arr[0], name) != 0)
            return kInvalid;
        for (int day = 0; day < 7; ++day) {
            if (ToInteger(item.Arr[day + 1], 0, 0xFF, days[day]) != 0)
                return kInvalid;
        }
        out.push_back(std::make_unique<CGXDLMSWeekProfile>(name, int(days[0]), int(days[1]), int(days[2]),
                                                           int(days[3]), int(days[4]), int(days[5]), int(days[6])));
    }
    return 0;
}

int EncodeDays(const std::vector<CGXDLMSDayProfile*>& table, CGXDLMSVariant& out)
{
    std::vector<CGXDLMSVariant> items;
    items.reserve(table.size());
    for (const CGXDLMSDayProfile* day : table) {
        if (day == nullptr || day->GetDayId() < 0 || day->GetDayId() > 0xFF)
            return kInvalid;
        std::vector<CGXDLMSVariant> actions;
        actions.reserve(day->GetDaySchedules().size());
        for (const CGXDLMSDayProfileAction* action : day->GetDaySchedules()) {
            std::array<unsigned char, 6> script{};
            if (action == nullptr || !CGXDLMSObject::ParseLogicalName(action->GetScriptLogicalName(), script)
                || action->GetScriptSelector() < 0 || action->GetScriptSelector() > 0xFFFF)
                return kInvalid;
            actions.push_back(Structure({TimeOctets(action->GetStartTime()), Octets(script),
                                         CGXDLMSVariant(static_cast<unsigned short>(action->GetScriptSelector()))}));
        }
        items.push_back(Structure({CGXDLMSVariant(static_cast<unsigned char>(day->GetDayId())),
                                   Array(std::move(actions))}));
    }
    out = Array(std::move(items));
    return 0;
}

int DecodeDays(const CGXDLMSVariant& value, std::vector<std::unique_ptr<CGXDLMSDayProfile>>& out)
{
    if (value.vt != DLMS_DATA_TYPE_ARRAY && value.vt != DLMS_DATA_TYPE_NONE)
        return kInvalid;
    for (const CGXDLMSVariant& item : value.Arr) {
        int64_t dayId = 0;
        if (!IsStructure(item, 2) || ToInteger(item.Arr[0], 0, 0xFF, dayId) != 0
            || (item.Arr[1].vt != DLMS_DATA_TYPE_ARRAY && item.Arr[1].vt != DLMS_DATA_TYPE_NONE))
            return kInvalid;
        auto day = std::make_unique<CGXDLMSDayProfile>();
        day->SetDayId(static_cast<short>(dayId));
        for (const CGXDLMSVariant& entry : item.Arr[1].Arr) {
            auto action = std::make_unique<CGXDLMSDayProfileAction>();
            std::array<unsigned char, 6> script{};
            int64_t selector = 0;
            if (!IsStructure(entry, 3) || ToTime(entry.Arr[0], action->GetStartTime()) != 0
                || ToLogicalName(entry.Arr[1], script) != 0 || ToInteger(entry.Arr[2], 0, 0xFFFF, selector) != 0)
                return kInvalid;
            action->SetScriptLogicalName(CGXDLMSObject::LogicalNameToString(script));
            action->SetScriptSelector(static_cast<int>(selector));
            day->GetDaySchedules().push_back(action.release());
        }
        out.push_back(std::move(day));
    }
    return 0;
}

template <typename T, typename Decoder>
int Store(std::vector<T*>& table, const CGXDLMSVariant& value, Decoder decode)
{
    std::vector<std::unique_ptr<T>> decoded;
    if (decode(value, decoded) != 0)
        return kInvalid;
    Install(table, decoded);
    return 0;
}

} // namespace

CGXDLMSDayProfile::CGXDLMSDayProfile(const CGXDLMSDayProfile& other)
    : dayId(other.dayId), schedules(CopyTable(other.schedules))
{
}

CGXDLMSDayProfile& CGXDLMSDayProfile::operator=(const CGXDLMSDayProfile& other)
{
    if (this != &other) {
        std::vector<CGXDLMSDayProfileAction*> copy = CopyTable(other.schedules);
        DeleteTable(schedules);
        schedules = std::move(copy);
        dayId = other.dayId;
    }
    return *this;
}

CGXDLMSDayProfile::~CGXDLMSDayProfile()
{
    DeleteTable(schedules);
}

void CGXDLMSDayProfile::SetDaySchedules(const std::vector<CGXDLMSDayProfileAction*>& value)
{
    ReplaceTable(schedules, value);
}

CGXDLMSWeekProfile::CGXDLMSWeekProfile(const CGXByteBuffer& name, int monday, int tuesday, int wednesday,
                                       int thursday, int friday, int saturday, int sunday)
    : name(name), days{monday, tuesday, wednesday, thursday, friday, saturday, sunday}
{
}

CGXDLMSWeekProfile::CGXDLMSWeekProfile(const std::string& name, int monday, int tuesday, int wednesday,
                                       int thursday, int friday, int saturday, int sunday)
    : CGXDLMSWeekProfile(BytesOf(name), monday, tuesday, wednesday, thursday, friday, saturday, sunday)
{
}

CGXDLMSSeasonProfile::CGXDLMSSeasonProfile(const std::string& name, const CGXDateTime& start,
                                           const std::string& weekName)
    : name(BytesOf(name)), start(start), weekName(BytesOf(weekName))
{
}

CGXDLMSActivityCalendar::CGXDLMSActivityCalendar() : CGXDLMSObject(DLMS_OBJECT_TYPE_ACTIVITY_CALENDAR)
{
}

CGXDLMSActivityCalendar::CGXDLMSActivityCalendar(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_ACTIVITY_CALENDAR, logicalName)
{
}

CGXDLMSActivityCalendar::CGXDLMSActivityCalendar(const CGXDLMSActivityCalendar& other)
    : CGXDLMSObject(other), nameActive(other.nameActive), namePassive(other.namePassive),
      activationTime(other.activationTime)
{
    CopyTablesFrom(other);
}

CGXDLMSActivityCalendar& CGXDLMSActivityCalendar::operator=(const CGXDLMSActivityCalendar& other)
{
    if (this != &other) {
        CGXDLMSObject::operator=(other);
        DeleteTables();
        CopyTablesFrom(other);
        nameActive = other.nameActive;
        namePassive = other.namePassive;
        activationTime = other.activationTime;
    }
    return *this;
}

CGXDLMSActivityCalendar::~CGXDLMSActivityCalendar()
{
    DeleteTables();
}

void CGXDLMSActivityCalendar::CopyTablesFrom(const CGXDLMSActivityCalendar& other)
{
    seasonsActive = CopyTable(other.seasonsActive);
    weeksActive = CopyTable(other.weeksActive);
    daysActive = CopyTable(other.daysActive);
    seasonsPassive = CopyTable(other.seasonsPassive);
    weeksPassive = CopyTable(other.weeksPassive);
    daysPassive = CopyTable(other.daysPassive);
}

void CGXDLMSActivityCalendar::DeleteTables()
{
    DeleteTable(seasonsActive);
    DeleteTable(weeksActive);
    DeleteTable(daysActive);
    DeleteTable(seasonsPassive);
    DeleteTable(weeksPassive);
    DeleteTable(daysPassive);
}

std::unique_ptr<CGXDLMSObject> CGXDLMSActivityCalendar::Clone() const
{
    return std::make_unique<CGXDLMSActivityCalendar>(*this);
}

void CGXDLMSActivityCalendar::SetCalendarNameActive(const std::string& value)
{
    nameActive = BytesOf(value);
}

void CGXDLMSActivityCalendar::SetCalendarNamePassive(const std::string& value)
{
    namePassive = BytesOf(value);
}

void CGXDLMSActivityCalendar::SetSeasonProfileActive(const std::vector<CGXDLMSSeasonProfile*>& value)
{
    ReplaceTable(seasonsActive, value);
}

void CGXDLMSActivityCalendar::SetWeekProfileTableActive(const std::vector<CGXDLMSWeekProfile*>& value)
{
    ReplaceTable(weeksActive, value);
}

void CGXDLMSActivityCalendar::SetDayProfileTableActive(const std::vector<CGXDLMSDayProfile*>& value)
{
    ReplaceTable(daysActive, value);
}

void CGXDLMSActivityCalendar::SetSeasonProfilePassive(const std::vector<CGXDLMSSeasonProfile*>& value)
{
    ReplaceTable(seasonsPassive, value);
}

void CGXDLMSActivityCalendar::SetWeekProfileTablePassive(const std::vector<CGXDLMSWeekProfile*>& value)
{
    ReplaceTable(weeksPassive, value);
}

void CGXDLMSActivityCalendar::SetDayProfileTablePassive(const std::vector<CGXDLMSDayProfile*>& value)
{
    ReplaceTable(daysPassive, value);
}

int CGXDLMSActivityCalendar::GetAttributeCount() const
{
    return 10;
}

int CGXDLMSActivityCalendar::GetMethodCount() const
{
    return 1;
}

DLMS_DATA_TYPE CGXDLMSActivityCalendar::GetFixedDataType(int attribute) const
{
    switch (attribute) {
    case 2:
    case 6:
    case 10: return DLMS_DATA_TYPE_OCTET_STRING;
    case 3:
    case 4:
    case 5:
    case 7:
    case 8:
    case 9: return DLMS_DATA_TYPE_ARRAY;
    default: return CGXDLMSObject::GetFixedDataType(attribute);
    }
}

int CGXDLMSActivityCalendar::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    switch (attribute) {
    case 2: out = OctetsOf(nameActive); return 0;
    case 3: return EncodeSeasons(seasonsActive, dateTimeSkips, out);
    case 4: return EncodeWeeks(weeksActive, out);
    case 5: return EncodeDays(daysActive, out);
    case 6: out = OctetsOf(namePassive); return 0;
    case 7: return EncodeSeasons(seasonsPassive, dateTimeSkips, out);
    case 8: return EncodeWeeks(weeksPassive, out);
    case 9: return EncodeDays(daysPassive, out);
    case 10: out = DateTimeOctets(activationTime, dateTimeSkips); return 0;
    default: return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    }
}

int CGXDLMSActivityCalendar::SetValue(int attribute, CGXDLMSVariant& in)
{
    switch (attribute) {
    case 2: return ToBuffer(in, nameActive);
    case 3: return Store(seasonsActive, in, DecodeSeasons);
    case 4: return Store(weeksActive, in, DecodeWeeks);
    case 5: return Store(daysActive, in, DecodeDays);
    case 6: return ToBuffer(in, namePassive);
    case 7: return Store(seasonsPassive, in, DecodeSeasons);
    case 8: return Store(weeksPassive, in, DecodeWeeks);
    case 9: return Store(daysPassive, in, DecodeDays);
    case 10: return ToDateTime(in, activationTime);
    default: return CGXDLMSObject::SetValue(attribute, in);
    }
}

int CGXDLMSActivityCalendar::Invoke(int method, CGXDLMSVariant& parameter)
{
    if (method != 1)
        return CGXDLMSObject::Invoke(method, parameter);
    nameActive = namePassive;
    std::vector<CGXDLMSSeasonProfile*> seasons = CopyTable(seasonsPassive);
    std::vector<CGXDLMSWeekProfile*> weeks = CopyTable(weeksPassive);
    std::vector<CGXDLMSDayProfile*> days = CopyTable(daysPassive);
    DeleteTable(seasonsActive);
    DeleteTable(weeksActive);
    DeleteTable(daysActive);
    seasonsActive = std::move(seasons);
    weeksActive = std::move(weeks);
    daysActive = std::move(days);
    return 0;
}
