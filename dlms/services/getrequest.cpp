/*
 * Encodes and decodes GET-Request APDUs of the Normal and Next choices. Parsing runs ParseBody
 * through dlms::ParseOrRewind with a default GetRequest. ParseBody checks the header, then reads
 * either a block number or a descriptor followed by the optional access.
 */
#include "dlms/services/getrequest.h"

#include "dlms/services/apdufield.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services {

namespace {

int ParseBody(CGXByteBuffer& apdu, GetRequest& request)
{
    unsigned char choice = 0;
    int ret = internal::GetHeader(apdu, DLMS_COMMAND_GET_REQUEST, choice);
    if (ret != 0)
        return ret;
    // With-List is recognized and refused with NOT_IMPLEMENTED before its body is read; any other
    // unknown choice is INVALID_TAG.
    if (choice == DLMS_GET_COMMAND_TYPE_WITH_LIST)
        return DLMS_ERROR_CODE_NOT_IMPLEMENTED;
    if (choice != DLMS_GET_COMMAND_TYPE_NORMAL && choice != DLMS_GET_COMMAND_TYPE_NEXT_DATA_BLOCK)
        return DLMS_ERROR_CODE_INVALID_TAG;
    request.type = static_cast<GetRequestType>(choice);
    if ((ret = apdu.GetUInt8(&request.invokeIdAndPriority)) != 0)
        return ret;
    if (request.type == GetRequestType::Next)
        return apdu.GetUInt32(&request.blockNumber);
    if ((ret = internal::GetAttributeDescriptor(apdu, request.attribute)) != 0)
        return ret;
    return internal::GetSelectiveAccess(apdu, request.hasAccess, request.access);
}

} // namespace

int BuildGetRequest(const GetRequest& request, CGXByteBuffer& apdu)
{
    // The APDU is assembled in a local buffer and appended only at the end, so when
    // SetSelectiveAccess fails after the descriptor was written, apdu gains no bytes.
    CGXByteBuffer out;
    out.SetUInt8(DLMS_COMMAND_GET_REQUEST);
    out.SetUInt8(static_cast<unsigned char>(request.type));
    out.SetUInt8(request.invokeIdAndPriority);
    if (request.type == GetRequestType::Next) {
        out.SetUInt32(request.blockNumber);
    } else {
        internal::SetAttributeDescriptor(out, request.attribute);
        const int ret = internal::SetSelectiveAccess(out, request.hasAccess, request.access);
        if (ret != 0)
            return ret;
    }
    apdu.Set(out);
    return DLMS_ERROR_CODE_OK;
}

int ParseGetRequest(CGXByteBuffer& apdu, GetRequest& request)
{
    return dlms::ParseOrRewind(apdu, GetRequest(), request, ParseBody);
}

} // namespace dlms::services
