/*
 * Answers selective access to a profile generic buffer. SelectProfileRows parses a range or entry
 * descriptor from the request's parameters and asks the ObjectModel for the matching rows with
 * every column; EncodeRows then writes them to data as an A-XDR array of structures. A range
 * selection may name capture objects, and SelectedColumns maps each one to its position in
 * attribute 3 (capture_objects) so that only those cells are encoded. An entry selection keeps a
 * contiguous span of columns instead. Failures in parsing, date conversion or column lookup become
 * 250, while a non-zero model result is passed back unchanged.
 */
#include "dlms/server/profileselection.h"

#include "dlms/codec/axdr.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "dlms/objects/objectcodec.h"
#include "dlms/services/selectiveaccess.h"

#include <algorithm>
#include <cstdint>

namespace dlms::server {

namespace {

constexpr int kOtherReason = 250;

// Decodes a copy because encoded is const and decoding reads the buffer forward; a failure in
// either decoding or conversion to a date-time becomes 250.
int ToDateTime(const CGXByteBuffer& encoded, CGXDateTime& value)
{
    CGXByteBuffer copy(encoded.GetBytes());
    CGXDLMSVariant variant;
    if (axdr::Decode(copy, variant) != 0)
        return kOtherReason;
    return objects::ToDateTime(variant, value) == 0 ? 0 : kOtherReason;
}

// Column indexes of the selected capture objects within the profile's capture_objects.
int SelectedColumns(ObjectModel& model, int clientSap, CGXDLMSObject& profile,
                    const std::vector<services::CaptureObjectDefinition>& selected, std::vector<std::size_t>& columns)
{
    CGXDLMSVariant captureObjects;
    int ret = model.GetAttribute(clientSap, profile, 3, captureObjects);
    if (ret != 0)
        return ret;
    // Each wanted definition must match a capture_objects entry on all four fields: class id,
    // logical name, attribute id and data index. The columns keep the request's order, so a
    // repeated definition yields the same index twice.
    for (const services::CaptureObjectDefinition& wanted : selected) {
        std::size_t column = 0;
        for (; column < captureObjects.Arr.size(); ++column) {
            const CGXDLMSVariant& entry = captureObjects.Arr[column];
            std::array<unsigned char, 6> name{};
            // An entry that is not a four-element structure, or whose logical name cannot be read,
            // is skipped rather than failing the whole selection.
            if (!objects::IsStructure(entry, 4) || objects::ToLogicalName(entry.Arr[1], name) != 0)
                continue;
            if (entry.Arr[0].ToInteger() == wanted.attribute.classId && name == wanted.attribute.logicalName
                && entry.Arr[2].ToInteger() == wanted.attribute.attributeId
                && entry.Arr[3].ToInteger() == wanted.dataIndex)
                break;
        }
        // Naming a capture object that this profile does not capture makes the whole request 250.
        if (column == captureObjects.Arr.size())
            return kOtherReason;
        columns.push_back(column);
    }
    return 0;
}

// With columns given, each row yields exactly those cells in that order. Otherwise it yields cells
// firstColumn up to lastColumn exclusive, clipped to the row's size. The rows are built in a local
// buffer, so data receives nothing unless every cell encodes.
int EncodeRows(const std::vector<ProfileRow>& rows, const std::vector<std::size_t>* columns,
               std::size_t firstColumn, std::size_t lastColumn, CGXByteBuffer& data)
{
    CGXByteBuffer encoded;
    encoded.SetUInt8(DLMS_DATA_TYPE_ARRAY);
    axdr::SetObjectCount(static_cast<unsigned long>(rows.size()), encoded);
    for (const ProfileRow& row : rows) {
        encoded.SetUInt8(DLMS_DATA_TYPE_STRUCTURE);
        if (columns != nullptr) {
            axdr::SetObjectCount(static_cast<unsigned long>(columns->size()), encoded);
            for (std::size_t column : *columns) {
                if (column >= row.size() || axdr::Encode(encoded, row[column]) != 0)
                    return kOtherReason;
            }
            continue;
        }
        // Example: firstColumn 1 and lastColumn 3 on a 5-cell row give count 2 (cells 1 and 2).
        // firstColumn 6 on the same row gives count 0, an empty structure.
        std::size_t last = std::min(lastColumn, row.size());
        std::size_t count = last > firstColumn ? last - firstColumn : 0;
        axdr::SetObjectCount(static_cast<unsigned long>(count), encoded);
        for (std::size_t column = firstColumn; column < last; ++column) {
            if (axdr::Encode(encoded, row[column]) != 0)
                return kOtherReason;
        }
    }
    data.Set(encoded);
    return 0;
}

}

int SelectProfileRows(ObjectModel& model, int clientSap, CGXDLMSObject& profile, unsigned char selector,
                      CGXByteBuffer& parameters, CGXByteBuffer& data)
{
    std::vector<ProfileRow> rows;
    if (selector == services::kRangeSelector) {
        services::RangeDescriptor range;
        if (services::ParseRangeDescriptor(parameters, range) != 0)
            return kOtherReason;
        CGXDateTime from;
        CGXDateTime to;
        if (ToDateTime(range.fromValue, from) != 0 || ToDateTime(range.toValue, to) != 0)
            return kOtherReason;
        std::vector<std::size_t> columns;
        if (!range.selectedValues.empty()) {
            int ret = SelectedColumns(model, clientSap, profile, range.selectedValues, columns);
            if (ret != 0)
                return ret;
        }
        const services::CosemAttributeDescriptor& restricting = range.restrictingObject.attribute;
        int ret = model.ProfileRowsByRange(clientSap, profile, restricting.classId, restricting.logicalName,
                                           restricting.attributeId, from, to, rows);
        if (ret != 0)
            return ret;
        // When no columns are selected, the range 0..SIZE_MAX keeps every cell of each row.
        return EncodeRows(rows, range.selectedValues.empty() ? nullptr : &columns, 0, SIZE_MAX, data);
    }
    if (selector == services::kEntrySelector) {
        services::EntryDescriptor entry;
        if (services::ParseEntryDescriptor(parameters, entry) != 0)
            return kOtherReason;
        int ret = model.ProfileRowsByEntry(clientSap, profile, entry.fromEntry, entry.toEntry, rows);
        if (ret != 0)
            return ret;
        // Columns count from 1; an upper bound of 0 means the last column.
        std::size_t first = entry.fromSelectedValue > 0 ? entry.fromSelectedValue - 1u : 0;
        // Example: fromSelectedValue 2 and toSelectedValue 3 give first 1 and last 3, which are
        // zero-based cells 1 and 2. A fromSelectedValue of 0 is treated like 1.
        std::size_t last = entry.toSelectedValue == 0 ? SIZE_MAX : entry.toSelectedValue;
        return EncodeRows(rows, nullptr, first, last, data);
    }
    // Any selector other than range or entry is answered with 250.
    return kOtherReason;
}

}
