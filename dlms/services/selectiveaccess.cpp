/*
 * Encodes and decodes the parameters of the two profile generic selectors as A-XDR Data. Every
 * element carries its own type tag, and the parsers check each tag and each structure count
 * instead of running a general decoder. Range and entry descriptors are parsed into a local record
 * that is copied to the caller only on success; otherwise the buffer position is restored.
 * Capture-object definitions appear both as the restricting object and as the selected columns,
 * through GetCaptureObject and SetCaptureObject.
 */
#include "dlms/services/selectiveaccess.h"

#include "dlms/services/apdufield.h"
#include "dlms/codec/axdr.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services {

namespace {

// A structure or array header with the expected tag; count receives the element count.
int GetContainer(CGXByteBuffer& data, unsigned char tag, unsigned long& count)
{
    unsigned char actual = 0;
    int ret = data.GetUInt8(&actual);
    if (ret != 0)
        return ret;
    if (actual != tag)
        return DLMS_ERROR_CODE_INVALID_TAG;
    return dlms::axdr::GetObjectCount(data, count);
}

int GetStructure(CGXByteBuffer& data, unsigned long expectedCount)
{
    unsigned long count = 0;
    const int ret = GetContainer(data, DLMS_DATA_TYPE_STRUCTURE, count);
    if (ret != 0)
        return ret;
    // A structure with the right tag but another element count, e.g. 3 instead of 4, is
    // INVALID_TAG.
    return count == expectedCount ? 0 : DLMS_ERROR_CODE_INVALID_TAG;
}

int GetTagged(CGXByteBuffer& data, unsigned char tag)
{
    unsigned char actual = 0;
    const int ret = data.GetUInt8(&actual);
    if (ret != 0)
        return ret;
    return actual == tag ? 0 : DLMS_ERROR_CODE_INVALID_TAG;
}

int GetUInt16(CGXByteBuffer& data, unsigned short& value)
{
    const int ret = GetTagged(data, DLMS_DATA_TYPE_UINT16);
    return ret != 0 ? ret : data.GetUInt16(&value);
}

int GetUInt32(CGXByteBuffer& data, std::uint32_t& value)
{
    const int ret = GetTagged(data, DLMS_DATA_TYPE_UINT32);
    return ret != 0 ? ret : data.GetUInt32(&value);
}

int GetCaptureObject(CGXByteBuffer& data, CaptureObjectDefinition& object)
{
    // Each step runs only if the previous one succeeded, following the wire layout: structure of
    // 4, uint16 class id, octet string, int8 attribute index, uint16 data index.
    int ret = GetStructure(data, 4);
    if (ret == 0)
        ret = GetUInt16(data, object.attribute.classId);
    if (ret == 0)
        ret = GetTagged(data, DLMS_DATA_TYPE_OCTET_STRING);
    unsigned char length = 0;
    // The logical name must be an octet string of exactly 6 bytes; its length is read as a single
    // byte, as SetCaptureObject writes it.
    if (ret == 0 && (ret = data.GetUInt8(&length)) == 0 && length != 6)
        ret = DLMS_ERROR_CODE_INVALID_TAG;
    if (ret == 0)
        ret = data.Get(object.attribute.logicalName.data(), 6);
    if (ret == 0)
        ret = GetTagged(data, DLMS_DATA_TYPE_INT8);
    if (ret == 0)
        ret = data.GetUInt8(&object.attribute.attributeId);
    if (ret == 0)
        ret = GetUInt16(data, object.dataIndex);
    return ret;
}

// Always 18 bytes: 2 for the structure header, 3 for the class id, 8 for the logical name, 2 for
// the attribute index and 3 for the data index, which is the figure ParseRangeBody divides by.
void SetCaptureObject(CGXByteBuffer& data, const CaptureObjectDefinition& object)
{
    data.SetUInt8(DLMS_DATA_TYPE_STRUCTURE);
    data.SetUInt8(4);
    data.SetUInt8(DLMS_DATA_TYPE_UINT16);
    data.SetUInt16(object.attribute.classId);
    data.SetUInt8(DLMS_DATA_TYPE_OCTET_STRING);
    data.SetUInt8(6);
    data.Set(object.attribute.logicalName.data(), 6);
    data.SetUInt8(DLMS_DATA_TYPE_INT8);
    data.SetUInt8(object.attribute.attributeId);
    data.SetUInt8(DLMS_DATA_TYPE_UINT16);
    data.SetUInt16(object.dataIndex);
}

int ParseRangeBody(CGXByteBuffer& data, RangeDescriptor& range)
{
    int ret = GetStructure(data, 4);
    if (ret == 0)
        ret = GetCaptureObject(data, range.restrictingObject);
    // The range bounds are kept as raw encoded Data of any type, not interpreted here.
    if (ret == 0)
        ret = internal::GetEncodedData(data, range.fromValue);
    if (ret == 0)
        ret = internal::GetEncodedData(data, range.toValue);
    unsigned long count = 0;
    if (ret == 0)
        ret = GetContainer(data, DLMS_DATA_TYPE_ARRAY, count);
    // Each definition takes 18 bytes: a larger count cannot be genuine.
    if (ret == 0 && count > data.Available() / 18)
        ret = DLMS_ERROR_CODE_ENCODING_FAILED;
    // Under the guard above, 40 bytes left allow at most 2 definitions. The loop stops at the
    // first failing element, and ParseRangeDescriptor then discards the whole parsed record.
    for (unsigned long i = 0; ret == 0 && i < count; ++i) {
        CaptureObjectDefinition object;
        ret = GetCaptureObject(data, object);
        range.selectedValues.push_back(object);
    }
    return ret;
}

int ParseEntryBody(CGXByteBuffer& data, EntryDescriptor& entry)
{
    int ret = GetStructure(data, 4);
    if (ret == 0)
        ret = GetUInt32(data, entry.fromEntry);
    if (ret == 0)
        ret = GetUInt32(data, entry.toEntry);
    if (ret == 0)
        ret = GetUInt16(data, entry.fromSelectedValue);
    if (ret == 0)
        ret = GetUInt16(data, entry.toSelectedValue);
    return ret;
}

} // namespace

int BuildRangeDescriptor(const RangeDescriptor& range, CGXByteBuffer& parameters)
{
    // Both bounds are checked before anything is appended, so a rejected range leaves parameters
    // unchanged.
    if (!internal::IsOneEncodedData(range.fromValue) || !internal::IsOneEncodedData(range.toValue))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    parameters.SetUInt8(DLMS_DATA_TYPE_STRUCTURE);
    parameters.SetUInt8(4);
    SetCaptureObject(parameters, range.restrictingObject);
    parameters.Set(range.fromValue);
    parameters.Set(range.toValue);
    parameters.SetUInt8(DLMS_DATA_TYPE_ARRAY);
    // An empty selectedValues writes an array count of 0, which ParseRangeBody reads back as an
    // empty vector.
    dlms::axdr::SetObjectCount(range.selectedValues.size(), parameters);
    for (const CaptureObjectDefinition& object : range.selectedValues)
        SetCaptureObject(parameters, object);
    return DLMS_ERROR_CODE_OK;
}

int ParseRangeDescriptor(CGXByteBuffer& parameters, RangeDescriptor& range)
{
    const unsigned long start = parameters.GetPosition();
    RangeDescriptor parsed;
    const int ret = ParseRangeBody(parameters, parsed);
    if (ret != 0) {
        parameters.SetPosition(start);
        return ret;
    }
    // range is assigned only after a full parse, so on failure it keeps its earlier content.
    range = parsed;
    return DLMS_ERROR_CODE_OK;
}

int BuildEntryDescriptor(const EntryDescriptor& entry, CGXByteBuffer& parameters)
{
    // A fixed 18 bytes: structure header, two tagged uint32 entries and two tagged uint16 column
    // indices; this builder cannot fail.
    parameters.SetUInt8(DLMS_DATA_TYPE_STRUCTURE);
    parameters.SetUInt8(4);
    parameters.SetUInt8(DLMS_DATA_TYPE_UINT32);
    parameters.SetUInt32(entry.fromEntry);
    parameters.SetUInt8(DLMS_DATA_TYPE_UINT32);
    parameters.SetUInt32(entry.toEntry);
    parameters.SetUInt8(DLMS_DATA_TYPE_UINT16);
    parameters.SetUInt16(entry.fromSelectedValue);
    parameters.SetUInt8(DLMS_DATA_TYPE_UINT16);
    parameters.SetUInt16(entry.toSelectedValue);
    return DLMS_ERROR_CODE_OK;
}

int ParseEntryDescriptor(CGXByteBuffer& parameters, EntryDescriptor& entry)
{
    const unsigned long start = parameters.GetPosition();
    EntryDescriptor parsed;
    const int ret = ParseEntryBody(parameters, parsed);
    if (ret != 0) {
        parameters.SetPosition(start);
        return ret;
    }
    entry = parsed;
    return DLMS_ERROR_CODE_OK;
}

} // namespace dlms::services
