/*
 * Encodes and decodes ACTION-Response-Normal. Both sides use one layout: tag, choice, invoke-id,
 * action result and the return-parameters flag, followed by either 00 and one Data or 01 and a
 * data-access-result. The parse starts from a default response through ParseOrRewind and leaves
 * the buffer position unchanged on failure.
 */
#include "dlms/services/actionresponse.h"

#include "dlms/services/apdufield.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services {

namespace {

int ParseBody(CGXByteBuffer& apdu, ActionResponse& response)
{
    unsigned char choice = 0;
    int ret = internal::GetHeader(apdu, DLMS_COMMAND_METHOD_RESPONSE, choice);
    if (ret != 0)
        return ret;
    // 2 with-pblock, 3 with-list, 4 next-pblock.
    if (choice >= 2 && choice <= 4)
        return DLMS_ERROR_CODE_NOT_IMPLEMENTED;
    if (choice != DLMS_ACTION_COMMAND_TYPE_NORMAL)
        return DLMS_ERROR_CODE_INVALID_TAG;
    if ((ret = apdu.GetUInt8(&response.invokeIdAndPriority)) != 0)
        return ret;
    if ((ret = apdu.GetUInt8(&response.actionResult)) != 0)
        return ret;
    // A zero flag ends the APDU with no return parameters, and ret is 0 at that point.
    if ((ret = internal::GetFlag(apdu, response.hasReturnParameters)) != 0 || !response.hasReturnParameters)
        return ret;
    // Get-Data-Result: 00 then Data, or 01 then a data-access-result.
    bool isError = false;
    if ((ret = internal::GetFlag(apdu, isError)) != 0)
        return ret;
    if (isError) {
        if ((ret = apdu.GetUInt8(&response.dataAccessResult)) != 0)
            return ret;
        // An error branch carrying result 0 would contradict the success branch, so it is rejected
        // as 270.
        return response.dataAccessResult == 0 ? DLMS_ERROR_CODE_INVALID_RESPONSE : 0;
    }
    return internal::GetEncodedData(apdu, response.data);
}

} // namespace

int BuildActionResponse(const ActionResponse& response, CGXByteBuffer& apdu)
{
    // Return parameters with dataAccessResult 0 are sent as Data. Any other dataAccessResult is
    // sent as 01 followed by that result, and data is ignored. Example: hasReturnParameters true
    // with dataAccessResult 4 writes the tail 01 01 04.
    const bool hasData = response.hasReturnParameters && response.dataAccessResult == 0;
    if (hasData && !internal::IsOneEncodedData(response.data))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    apdu.SetUInt8(DLMS_COMMAND_METHOD_RESPONSE);
    apdu.SetUInt8(DLMS_ACTION_COMMAND_TYPE_NORMAL);
    apdu.SetUInt8(response.invokeIdAndPriority);
    apdu.SetUInt8(response.actionResult);
    apdu.SetUInt8(response.hasReturnParameters ? 1 : 0);
    if (hasData) {
        apdu.SetUInt8(0);
        apdu.Set(response.data);
    } else if (response.hasReturnParameters) {
        apdu.SetUInt8(1);
        apdu.SetUInt8(response.dataAccessResult);
    }
    return DLMS_ERROR_CODE_OK;
}

int ParseActionResponse(CGXByteBuffer& apdu, ActionResponse& response)
{
    return dlms::ParseOrRewind(apdu, ActionResponse(), response, ParseBody);
}

} // namespace dlms::services
