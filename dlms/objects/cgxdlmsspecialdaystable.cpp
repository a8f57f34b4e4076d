/*
 * Keeps the special days table as a vector of heap-allocated entries that the object owns, and
 * moves it to and from the wire form of attribute 2: an array of structures {index, date, day id}.
 * EncodeEntry and DecodeEntry do the per-entry range checks, and GetValue, SetValue and Invoke all
 * go through them. Copying deep-copies each entry. DeleteEntries frees the entries on destruction
 * and before a new list is stored. Other attributes and methods fall through to CGXDLMSObject.
 */
#include "dlms/objects/cgxdlmsspecialdaystable.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/objectcodec.h"

using namespace dlms::objects;

namespace {

const int kInvalid = DLMS_ERROR_CODE_INVALID_PARAMETER;

} // namespace

CGXDLMSSpecialDaysTable::CGXDLMSSpecialDaysTable() : CGXDLMSObject(DLMS_OBJECT_TYPE_SPECIAL_DAYS_TABLE)
{
}

CGXDLMSSpecialDaysTable::CGXDLMSSpecialDaysTable(const std::string& logicalName)
    : CGXDLMSObject(DLMS_OBJECT_TYPE_SPECIAL_DAYS_TABLE, logicalName)
{
}

// Each copy gets its own heap entries so the two tables never free the same pointer; a null slot
// stays null.
CGXDLMSSpecialDaysTable::CGXDLMSSpecialDaysTable(const CGXDLMSSpecialDaysTable& other) : CGXDLMSObject(other)
{
    for (const CGXDLMSSpecialDay* entry : other.entries)
        entries.push_back(entry != nullptr ? new CGXDLMSSpecialDay(*entry) : nullptr);
}

CGXDLMSSpecialDaysTable& CGXDLMSSpecialDaysTable::operator=(const CGXDLMSSpecialDaysTable& other)
{
    if (this != &other) {
        // The copy is built before anything changes. After the swap the old entries sit in copy,
        // and its destructor frees them.
        CGXDLMSSpecialDaysTable copy(other);
        CGXDLMSObject::operator=(other);
        std::swap(entries, copy.entries);
    }
    return *this;
}

CGXDLMSSpecialDaysTable::~CGXDLMSSpecialDaysTable()
{
    DeleteEntries();
}

void CGXDLMSSpecialDaysTable::DeleteEntries()
{
    for (CGXDLMSSpecialDay* entry : entries)
        delete entry;
    entries.clear();
}

std::unique_ptr<CGXDLMSObject> CGXDLMSSpecialDaysTable::Clone() const
{
    return std::make_unique<CGXDLMSSpecialDaysTable>(*this);
}

int CGXDLMSSpecialDaysTable::GetAttributeCount() const
{
    return 2;
}

int CGXDLMSSpecialDaysTable::GetMethodCount() const
{
    return 2;
}

// Example: index 70000 or day id 300 gives 258 and leaves value untouched; index 3 with day id 1
// gives the structure {3, five date bytes, 1}.
int CGXDLMSSpecialDaysTable::EncodeEntry(const CGXDLMSSpecialDay& entry, CGXDLMSVariant& value)
{
    if (entry.GetIndex() < 0 || entry.GetIndex() > 0xFFFF || entry.GetDayId() < 0 || entry.GetDayId() > 0xFF)
        return kInvalid;
    value = Structure({CGXDLMSVariant(static_cast<unsigned short>(entry.GetIndex())), DateOctets(entry.GetDate()),
                       CGXDLMSVariant(static_cast<unsigned char>(entry.GetDayId()))});
    return 0;
}

int CGXDLMSSpecialDaysTable::DecodeEntry(const CGXDLMSVariant& value, CGXDLMSSpecialDay& entry)
{
    int64_t index = 0;
    int64_t dayId = 0;
    CGXDate date;
    // entry is only assigned once all three elements pass, so a refused structure leaves the
    // caller's entry as it was.
    if (!IsStructure(value, 3) || ToInteger(value.Arr[0], 0, 0xFFFF, index) != 0
        || ToDate(value.Arr[1], date) != 0 || ToInteger(value.Arr[2], 0, 0xFF, dayId) != 0)
        return kInvalid;
    entry = CGXDLMSSpecialDay(static_cast<int>(index), date, static_cast<int>(dayId));
    return 0;
}

int CGXDLMSSpecialDaysTable::GetValue(int attribute, CGXDLMSVariant& out, DATETIME_SKIPS dateTimeSkips)
{
    if (attribute != 2)
        return CGXDLMSObject::GetValue(attribute, out, dateTimeSkips);
    std::vector<CGXDLMSVariant> items;
    items.reserve(entries.size());
    for (const CGXDLMSSpecialDay* entry : entries) {
        CGXDLMSVariant item;
        // A null slot or an out-of-range entry fails the whole read with 258, and out is then left
        // unchanged.
        if (entry == nullptr || EncodeEntry(*entry, item) != 0)
            return kInvalid;
        items.push_back(std::move(item));
    }
    out = Array(std::move(items));
    return 0;
}

int CGXDLMSSpecialDaysTable::SetValue(int attribute, CGXDLMSVariant& in)
{
    if (attribute != 2)
        return CGXDLMSObject::SetValue(attribute, in);
    // Every element is decoded into decoded first, so one bad element refuses the write and the
    // held entries stay as they were.
    if (in.vt != DLMS_DATA_TYPE_ARRAY && in.vt != DLMS_DATA_TYPE_NONE)
        return kInvalid;
    std::vector<CGXDLMSSpecialDay> decoded(in.Arr.size());
    for (size_t i = 0; i < in.Arr.size(); ++i) {
        if (DecodeEntry(in.Arr[i], decoded[i]) != 0)
            return kInvalid;
    }
    DeleteEntries();
    entries.reserve(decoded.size());
    for (const CGXDLMSSpecialDay& entry : decoded)
        entries.push_back(new CGXDLMSSpecialDay(entry));
    return 0;
}

int CGXDLMSSpecialDaysTable::Invoke(int method, CGXDLMSVariant& parameter)
{
    // Insert: an entry with the same index is overwritten in place, otherwise the new one is
    // appended. Null slots are skipped in the search.
    if (method == 1) {
        CGXDLMSSpecialDay entry;
        if (DecodeEntry(parameter, entry) != 0)
            return kInvalid;
        for (CGXDLMSSpecialDay*& existing : entries) {
            if (existing != nullptr && existing->GetIndex() == entry.GetIndex()) {
                *existing = entry;
                return 0;
            }
        }
        entries.push_back(new CGXDLMSSpecialDay(entry));
        return 0;
    }
    // Delete: only the first entry with the given index is removed and freed. An index that is not
    // held still returns 0.
    if (method == 2) {
        int64_t index = 0;
        if (ToInteger(parameter, 0, 0xFFFF, index) != 0)
            return kInvalid;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            if (*it != nullptr && (*it)->GetIndex() == index) {
                delete *it;
                entries.erase(it);
                break;
            }
        }
        return 0;
    }
    return CGXDLMSObject::Invoke(method, parameter);
}
