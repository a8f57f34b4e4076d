#pragma once

#include "dlms/codec/cgxdatetime.h"
#include "dlms/objects/cgxdlmsobject.h"

#include <memory>
#include <string>
#include <vector>

// One entry of the special days table: index (long-unsigned), date (5 bytes, wildcards kept) and
// day id (unsigned). Held as int so that an out-of-range value is refused when written.
class CGXDLMSSpecialDay {
public:
    CGXDLMSSpecialDay() = default;
    CGXDLMSSpecialDay(int index, const CGXDate& date, int dayId) : index(index), date(date), dayId(dayId) {}

    int GetIndex() const { return index; }
    void SetIndex(int value) { index = value; }
    CGXDate& GetDate() { return date; }
    const CGXDate& GetDate() const { return date; }
    void SetDate(const CGXDate& value) { date = value; }
    // The date part of a date-time.
    void SetDate(const CGXDateTime& value) { date = CGXDate(value); }
    int GetDayId() const { return dayId; }
    void SetDayId(int value) { dayId = value; }

private:
    int index = 0;
    CGXDate date;
    int dayId = 0;
};

// Special days table (class 11). The table owns whatever GetEntries() holds when attribute 2 is
// stored or the table is destroyed; callers may edit the vector in place (deleting what they take
// out themselves).
class CGXDLMSSpecialDaysTable : public CGXDLMSObject {
public:
    CGXDLMSSpecialDaysTable();
    explicit CGXDLMSSpecialDaysTable(const std::string& logicalName);
    CGXDLMSSpecialDaysTable(const CGXDLMSSpecialDaysTable& other);
    CGXDLMSSpecialDaysTable& operator=(const CGXDLMSSpecialDaysTable& other);
    ~CGXDLMSSpecialDaysTable() override;

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    std::vector<CGXDLMSSpecialDay*>& GetEntries() { return entries; }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    using CGXDLMSObject::GetValue;
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;
    // 1 insert (an entry structure; replaces the entry of the same index), 2 delete (an index).
    int Invoke(int method, CGXDLMSVariant& parameter) override;

    // The wire form of one entry, or of a whole list of them; 258 for an index or day id out of range.
    static int EncodeEntry(const CGXDLMSSpecialDay& entry, CGXDLMSVariant& value);
    static int DecodeEntry(const CGXDLMSVariant& value, CGXDLMSSpecialDay& entry);

private:
    void DeleteEntries();

    std::vector<CGXDLMSSpecialDay*> entries;
};
