/*
 * Reads and writes the fields that several xDLMS APDUs share: raw encoded Data, length-prefixed
 * octet strings, the 9-byte COSEM descriptors, the optional access selection, 00/01 flags and the
 * tag-plus-choice header. Getters read at the buffer's current position and return a codec error
 * code, while setters append to the end. Embedded Data is never rebuilt: the A-XDR decoder runs
 * only to find where the Data ends, and the raw bytes in that span are copied, so a caller passes
 * on exactly what it received.
 */
#include "dlms/services/apdufield.h"

#include "dlms/codec/axdr.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services::internal {

int GetEncodedData(CGXByteBuffer& apdu, CGXByteBuffer& data)
{
    // The start is kept so the copied span can be measured and the position restored; unlike the
    // other getters, this one rewinds itself on failure.
    const unsigned long start = apdu.GetPosition();
    CGXDLMSVariant value;
    int ret = dlms::axdr::Decode(apdu, value);
    if (ret == 0)
        ret = apdu.SubArray(start, apdu.GetPosition() - start, data);
    if (ret != 0)
        apdu.SetPosition(start);
    return ret;
}

bool IsOneEncodedData(const CGXByteBuffer& data)
{
    // Decoding works on a copy read from offset 0, so the caller's buffer position is not moved.
    CGXByteBuffer copy(data);
    copy.SetPosition(0);
    CGXDLMSVariant value;
    // An empty buffer is rejected before decoding; trailing bytes after the first Data, e.g. two
    // Data values back to back, leave Available non-zero and the result false.
    return data.GetSize() != 0 && dlms::axdr::Decode(copy, value) == 0 && copy.Available() == 0;
}

int GetOctetString(CGXByteBuffer& apdu, CGXByteBuffer& bytes)
{
    unsigned long count = 0;
    int ret = dlms::axdr::GetObjectCount(apdu, count);
    if (ret != 0)
        return ret;
    if ((ret = apdu.SubArray(apdu.GetPosition(), count, bytes)) != 0)
        return ret;
    // The position moves past the bytes only after the copy succeeded.
    apdu.SetPosition(apdu.GetPosition() + count);
    return DLMS_ERROR_CODE_OK;
}

void SetOctetString(CGXByteBuffer& apdu, const CGXByteBuffer& bytes)
{
    dlms::axdr::SetObjectCount(bytes.GetSize(), apdu);
    apdu.Set(bytes);
}

int GetAttributeDescriptor(CGXByteBuffer& apdu, CosemAttributeDescriptor& descriptor)
{
    int ret = apdu.GetUInt16(&descriptor.classId);
    if (ret == 0)
        ret = apdu.Get(descriptor.logicalName.data(), 6);
    if (ret == 0)
        ret = apdu.GetUInt8(&descriptor.attributeId);
    return ret;
}

void SetAttributeDescriptor(CGXByteBuffer& apdu, const CosemAttributeDescriptor& descriptor)
{
    apdu.SetUInt16(descriptor.classId);
    apdu.Set(descriptor.logicalName.data(), 6);
    apdu.SetUInt8(descriptor.attributeId);
}

int GetMethodDescriptor(CGXByteBuffer& apdu, CosemMethodDescriptor& descriptor)
{
    int ret = apdu.GetUInt16(&descriptor.classId);
    if (ret == 0)
        ret = apdu.Get(descriptor.logicalName.data(), 6);
    if (ret == 0)
        ret = apdu.GetUInt8(&descriptor.methodId);
    return ret;
}

void SetMethodDescriptor(CGXByteBuffer& apdu, const CosemMethodDescriptor& descriptor)
{
    apdu.SetUInt16(descriptor.classId);
    apdu.Set(descriptor.logicalName.data(), 6);
    apdu.SetUInt8(descriptor.methodId);
}

int GetSelectiveAccess(CGXByteBuffer& apdu, bool& hasAccess, SelectiveAccess& access)
{
    // When the flag is 00, nothing more is read and access keeps its previous content.
    int ret = GetFlag(apdu, hasAccess);
    if (ret != 0 || !hasAccess)
        return ret;
    if ((ret = apdu.GetUInt8(&access.selector)) != 0)
        return ret;
    return GetEncodedData(apdu, access.parameters);
}

int SetSelectiveAccess(CGXByteBuffer& apdu, bool hasAccess, const SelectiveAccess& access)
{
    if (!hasAccess) {
        apdu.SetUInt8(0);
        return DLMS_ERROR_CODE_OK;
    }
    if (!IsOneEncodedData(access.parameters))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    apdu.SetUInt8(1);
    apdu.SetUInt8(access.selector);
    apdu.Set(access.parameters);
    return DLMS_ERROR_CODE_OK;
}

int GetFlag(CGXByteBuffer& apdu, bool& flag)
{
    unsigned char value = 0;
    const int ret = apdu.GetUInt8(&value);
    if (ret != 0)
        return ret;
    // A byte of 02 or more is an error rather than being read as true.
    if (value > 1)
        return DLMS_ERROR_CODE_INVALID_TAG;
    flag = value == 1;
    return DLMS_ERROR_CODE_OK;
}

int GetHeader(CGXByteBuffer& apdu, unsigned char expectedTag, unsigned char& choice)
{
    unsigned char tag = 0;
    int ret = apdu.GetUInt8(&tag);
    if (ret != 0)
        return ret;
    if (tag != expectedTag)
        return DLMS_ERROR_CODE_INVALID_TAG;
    return apdu.GetUInt8(&choice);
}

} // namespace dlms::services::internal
