#pragma once

#include "dlms/objects/cgxdlmscaptureobject.h"
#include "dlms/objects/cgxdlmsobject.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Profile generic (class 7, version 1).
//
// Ownership of the capture list: pairs made while storing attribute 3 belong to the profile and live
// until the next store of attribute 3 or the profile's destruction, whatever happens to the client
// that read them. Pairs a caller puts into GetCaptureObjects() (or adds with AddCaptureObject) are
// borrowed: the profile never deletes the caller's objects or descriptors, and emptying the vector
// frees nothing.
//
// Storing attribute 2 appends rows and needs the capture objects: each row must have one cell per
// capture object (else 258 and the buffer unchanged). Date-time columns become DATETIME cells, a null
// clock cell is the previous row's time plus the capture period, a Unix-time Data 0.0.1.1.0.255 cell
// becomes a DATETIME, and register columns are scaled by their object's scaler.
class CGXDLMSProfileGeneric : public CGXDLMSObject {
public:
    using CaptureObjects = std::vector<std::pair<CGXDLMSObject*, CGXDLMSCaptureObject*>>;
    using Row = std::vector<CGXDLMSVariant>;

    CGXDLMSProfileGeneric();
    explicit CGXDLMSProfileGeneric(const std::string& logicalName);
    // Copies clone the owned capture pairs; borrowed pairs stay borrowed.
    CGXDLMSProfileGeneric(const CGXDLMSProfileGeneric& other);
    CGXDLMSProfileGeneric& operator=(const CGXDLMSProfileGeneric& other);
    ~CGXDLMSProfileGeneric() override;

    std::unique_ptr<CGXDLMSObject> Clone() const override;

    std::vector<Row>& GetBuffer() { return buffer; }
    // Empties the buffer and sets entries-in-use to 0 (a dated read starts from an empty buffer).
    void ClearBuffer();
    CaptureObjects& GetCaptureObjects() { return captureObjects; }
    // Appends a column for `object` (borrowed) with a descriptor the profile makes and owns.
    void AddCaptureObject(CGXDLMSObject* object, int attributeIndex, int dataIndex);

    uint32_t GetCapturePeriod() const { return capturePeriod; }
    void SetCapturePeriod(uint32_t value) { capturePeriod = value; }
    int GetSortMethod() const { return sortMethod; }
    void SetSortMethod(int value) { sortMethod = value; }
    // Structure {long-unsigned class id, octet-string(6) logical name, integer attribute, long-unsigned data index}.
    CGXDLMSVariant& GetSortObject() { return sortObject; }
    uint32_t GetEntriesInUse() const { return entriesInUse; }
    void SetEntriesInUse(uint32_t value) { entriesInUse = value; }
    uint32_t GetProfileEntries() const { return profileEntries; }
    void SetProfileEntries(uint32_t value) { profileEntries = value; }

    int GetAttributeCount() const override;
    int GetMethodCount() const override;
    using CGXDLMSObject::GetValue;
    // Attribute 2 goes out as held, with date-time cells as 12-byte octet strings.
    int GetValue(int attribute, CGXDLMSVariant& value, DATETIME_SKIPS dateTimeSkips) override;
    int SetValue(int attribute, CGXDLMSVariant& value) override;
    // Attribute 2 takes the rows over instead of copying them.
    int TakeValue(int attribute, CGXDLMSVariant& value) override;
    // 1 reset empties the buffer (any parameter; the standard's is integer 0).
    int Invoke(int method, CGXDLMSVariant& parameter) override;

protected:
    DLMS_DATA_TYPE GetFixedDataType(int attribute) const override;

private:
    int StoreCaptureObjects(const CGXDLMSVariant& value);
    struct ColumnPlan;
    std::vector<ColumnPlan> PlanColumns() const;
    void StoreCell(const ColumnPlan& plan, const CGXDLMSVariant* previous, CGXDLMSVariant& cell) const;
    // consume: the rows of value are moved into the buffer and value is left NONE.
    int StoreBuffer(CGXDLMSVariant& value, bool consume);
    void CopyFrom(const CGXDLMSProfileGeneric& other);

    std::vector<Row> buffer;
    CaptureObjects captureObjects;
    std::vector<std::unique_ptr<CGXDLMSObject>> ownedObjects;
    std::vector<std::unique_ptr<CGXDLMSCaptureObject>> ownedDescriptors;
    uint32_t capturePeriod = 0;
    int sortMethod = 1;
    CGXDLMSVariant sortObject;
    uint32_t entriesInUse = 0;
    uint32_t profileEntries = 0;
};
