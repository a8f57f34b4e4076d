/*
 * Builds and parses SET-Request APDUs of the Normal, WithFirstDatablock and WithDatablock choices,
 * and splits a large value into such requests. Normal carries the descriptor, the optional access
 * and one encoded Data. The first datablock carries the descriptor and access followed by a
 * DataBlock-SA, and later blocks carry only the DataBlock-SA. BuildSetRequests sends a single
 * Normal request when it fits in maxPduSize, and otherwise cuts the encoded bytes into numbered
 * blocks sized by BlockCapacity.
 */
#include "dlms/services/setrequest.h"

#include "dlms/services/apdufield.h"
#include "dlms/codec/axdr.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

#include <algorithm>

namespace dlms::services {

namespace {

// DataBlock-SA: last-block, block-number, raw-data.
int GetDatablock(CGXByteBuffer& apdu, SetRequest& request)
{
    unsigned char last = 0;
    int ret = apdu.GetUInt8(&last);
    if (ret != 0)
        return ret;
    request.lastBlock = last != 0;
    if ((ret = apdu.GetUInt32(&request.blockNumber)) != 0)
        return ret;
    return internal::GetOctetString(apdu, request.data);
}

void SetDatablock(CGXByteBuffer& apdu, const SetRequest& request)
{
    apdu.SetUInt8(request.lastBlock ? 1 : 0);
    apdu.SetUInt32(request.blockNumber);
    internal::SetOctetString(apdu, request.data);
}

int ParseBody(CGXByteBuffer& apdu, SetRequest& request)
{
    unsigned char choice = 0;
    int ret = internal::GetHeader(apdu, DLMS_COMMAND_SET_REQUEST, choice);
    if (ret != 0)
        return ret;
    // 4 with-list, 5 with-list-and-first-datablock.
    if (choice == 4 || choice == 5)
        return DLMS_ERROR_CODE_NOT_IMPLEMENTED;
    if (choice < DLMS_SET_COMMAND_TYPE_NORMAL || choice > DLMS_SET_COMMAND_TYPE_WITH_DATABLOCK)
        return DLMS_ERROR_CODE_INVALID_TAG;
    request.type = static_cast<SetRequestType>(choice);
    if ((ret = apdu.GetUInt8(&request.invokeIdAndPriority)) != 0)
        return ret;
    // Later blocks carry no descriptor or access, so the parse stops after the datablock.
    if (request.type == SetRequestType::WithDatablock)
        return GetDatablock(apdu, request);
    if ((ret = internal::GetAttributeDescriptor(apdu, request.attribute)) != 0)
        return ret;
    if ((ret = internal::GetSelectiveAccess(apdu, request.hasAccess, request.access)) != 0)
        return ret;
    if (request.type == SetRequestType::WithFirstDatablock)
        return GetDatablock(apdu, request);
    // A Normal request is reported as a single last block numbered 0.
    request.lastBlock = true;
    request.blockNumber = 0;
    return internal::GetEncodedData(apdu, request.data);
}

} // namespace

int BuildSetRequest(const SetRequest& request, CGXByteBuffer& apdu)
{
    // Only Normal data must be one complete Data; a block holds an arbitrary slice of it.
    if (request.type == SetRequestType::Normal && !internal::IsOneEncodedData(request.data))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    CGXByteBuffer out;
    out.SetUInt8(DLMS_COMMAND_SET_REQUEST);
    out.SetUInt8(static_cast<unsigned char>(request.type));
    out.SetUInt8(request.invokeIdAndPriority);
    if (request.type != SetRequestType::WithDatablock) {
        internal::SetAttributeDescriptor(out, request.attribute);
        const int ret = internal::SetSelectiveAccess(out, request.hasAccess, request.access);
        if (ret != 0)
            return ret;
    }
    if (request.type == SetRequestType::Normal)
        out.Set(request.data);
    else
        SetDatablock(out, request);
    apdu.Set(out);
    return DLMS_ERROR_CODE_OK;
}

int ParseSetRequest(CGXByteBuffer& apdu, SetRequest& request)
{
    return dlms::ParseOrRewind(apdu, SetRequest(), request, ParseBody);
}

namespace {

// Largest block payload so that header + length form + payload stays within maxPduSize; 0 if none.
unsigned long BlockCapacity(unsigned long header, unsigned long maxPduSize)
{
    // At least one length byte must fit beside the header, so a limit of header + 1 or less leaves
    // no room for any payload.
    if (maxPduSize <= header + 1)
        return 0;
    unsigned long n = maxPduSize - header - 1;
    // n starts one length byte short of the limit and drops until the actual length form fits. For
    // example, with header 18 and maxPduSize 200, n starts at 181; if its length form takes two
    // bytes, 18 + 2 + 181 = 201 exceeds the limit, so n becomes 180 and the total is exactly 200.
    while (n != 0 && header + dlms::axdr::GetObjectCountSizeInBytes(n) + n > maxPduSize)
        --n;
    return n;
}

} // namespace

int BuildSetRequests(const CosemAttributeDescriptor& attribute, const CGXByteBuffer& encodedData,
                     unsigned long maxPduSize, std::vector<CGXByteBuffer>& apdus,
                     unsigned char invokeIdAndPriority)
{
    if (!internal::IsOneEncodedData(encodedData))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    SetRequest request;
    request.invokeIdAndPriority = invokeIdAndPriority;
    request.attribute = attribute;
    // tag, choice, invoke id, descriptor (9), access flag
    constexpr unsigned long kNormalHeader = 3 + 9 + 1;
    // For example, 100 bytes of Data with maxPduSize 128 gives 113, so one Normal request is sent.
    // The ignored BuildSetRequest result can only be 0 here, because the data was validated above
    // and no access is set.
    if (kNormalHeader + encodedData.GetSize() <= maxPduSize) {
        std::vector<CGXByteBuffer> result(1);
        request.data = encodedData;
        BuildSetRequest(request, result[0]);
        apdus.swap(result);
        return DLMS_ERROR_CODE_OK;
    }
    // The first block also carries the descriptor and access flag; both add last-block and number.
    const unsigned long firstCapacity = BlockCapacity(kNormalHeader + 5, maxPduSize);
    // Later blocks have only the tag, choice and invoke id before the last-block byte and the
    // 4-byte number.
    const unsigned long nextCapacity = BlockCapacity(3 + 5, maxPduSize);
    if (firstCapacity == 0 || nextCapacity == 0)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    std::vector<CGXByteBuffer> result;
    unsigned long offset = 0;
    std::uint32_t number = 1;
    // encodedData is non-empty after the check above, so at least one block is built. Blocks are
    // numbered from 1, and only the final slice has lastBlock set.
    while (offset < encodedData.GetSize()) {
        const unsigned long capacity = number == 1 ? firstCapacity : nextCapacity;
        const unsigned long count = std::min(capacity, encodedData.GetSize() - offset);
        request.type = number == 1 ? SetRequestType::WithFirstDatablock : SetRequestType::WithDatablock;
        request.blockNumber = number;
        request.lastBlock = offset + count == encodedData.GetSize();
        encodedData.SubArray(offset, count, request.data);
        result.emplace_back();
        BuildSetRequest(request, result.back());
        offset += count;
        ++number;
    }
    apdus.swap(result);
    return DLMS_ERROR_CODE_OK;
}

} // namespace dlms::services
