/*
 * Encodes and decodes the SET-Response APDU: the tag, a choice byte naming the form, the
 * invoke-id-and-priority byte, then a result byte for every form but Datablock and a 32-bit block
 * number for every form but Normal. BuildSetResponse appends these fields in that order, and
 * ParseSetResponse runs ParseBody through ParseOrRewind with a default SetResponse.
 */
#include "dlms/services/setresponse.h"

#include "dlms/services/apdufield.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services {

namespace {

int ParseBody(CGXByteBuffer& apdu, SetResponse& response)
{
    unsigned char choice = 0;
    int ret = internal::GetHeader(apdu, DLMS_COMMAND_SET_RESPONSE, choice);
    if (ret != 0)
        return ret;
    // 4 last-datablock-with-list, 5 with-list.
    if (choice == 4 || choice == 5)
        return DLMS_ERROR_CODE_NOT_IMPLEMENTED;
    if (choice < 1 || choice > 3)
        return DLMS_ERROR_CODE_INVALID_TAG;
    response.type = static_cast<SetResponseType>(choice);
    if ((ret = apdu.GetUInt8(&response.invokeIdAndPriority)) != 0)
        return ret;
    // Both optional fields are zeroed first, so a form that lacks one leaves it 0 rather than a
    // value from an earlier parse.
    response.dataAccessResult = 0;
    response.blockNumber = 0;
    if (response.type != SetResponseType::Datablock && (ret = apdu.GetUInt8(&response.dataAccessResult)) != 0)
        return ret;
    // Datablock (2) and LastDatablock (3) carry the block number; the read's code is the parse's
    // result, so a buffer cut short fails here.
    if (response.type != SetResponseType::Normal)
        return apdu.GetUInt32(&response.blockNumber);
    return DLMS_ERROR_CODE_OK;
}

} // namespace

int BuildSetResponse(const SetResponse& response, CGXByteBuffer& apdu)
{
    apdu.SetUInt8(DLMS_COMMAND_SET_RESPONSE);
    apdu.SetUInt8(static_cast<unsigned char>(response.type));
    apdu.SetUInt8(response.invokeIdAndPriority);
    // The same two conditions as in ParseBody decide which fields follow, so a built response
    // parses back to the same fields.
    if (response.type != SetResponseType::Datablock)
        apdu.SetUInt8(response.dataAccessResult);
    if (response.type != SetResponseType::Normal)
        apdu.SetUInt32(response.blockNumber);
    return DLMS_ERROR_CODE_OK;
}

int ParseSetResponse(CGXByteBuffer& apdu, SetResponse& response)
{
    return dlms::ParseOrRewind(apdu, SetResponse(), response, ParseBody);
}

} // namespace dlms::services
