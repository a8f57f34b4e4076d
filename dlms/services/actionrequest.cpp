/*
 * Encodes and decodes ACTION-Request-Normal. The build writes the tag, choice, invoke-id, method
 * descriptor, parameter flag and the parameter bytes as given. The parse reads the fields in the
 * same order. Through ParseOrRewind it starts from a default ActionRequest and leaves the buffer
 * position unchanged if ParseBody fails.
 */
#include "dlms/services/actionrequest.h"

#include "dlms/services/apdufield.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services {

namespace {

int ParseBody(CGXByteBuffer& apdu, ActionRequest& request)
{
    unsigned char choice = 0;
    int ret = internal::GetHeader(apdu, DLMS_COMMAND_METHOD_REQUEST, choice);
    if (ret != 0)
        return ret;
    // 2 next-pblock, 3 with-list, 4 with-first-pblock, 5 with-list-and-first-pblock, 6 with-pblock.
    if (choice >= 2 && choice <= 6)
        return DLMS_ERROR_CODE_NOT_IMPLEMENTED;
    if (choice != DLMS_ACTION_COMMAND_TYPE_NORMAL)
        return DLMS_ERROR_CODE_INVALID_TAG;
    if ((ret = apdu.GetUInt8(&request.invokeIdAndPriority)) != 0)
        return ret;
    if ((ret = internal::GetMethodDescriptor(apdu, request.method)) != 0)
        return ret;
    if ((ret = internal::GetFlag(apdu, request.hasParameter)) != 0)
        return ret;
    // When the flag is zero, no further bytes are read.
    if (request.hasParameter)
        return internal::GetEncodedData(apdu, request.parameter);
    return DLMS_ERROR_CODE_OK;
}

} // namespace

int BuildActionRequest(const ActionRequest& request, CGXByteBuffer& apdu)
{
    if (request.hasParameter && !internal::IsOneEncodedData(request.parameter))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    apdu.SetUInt8(DLMS_COMMAND_METHOD_REQUEST);
    apdu.SetUInt8(DLMS_ACTION_COMMAND_TYPE_NORMAL);
    apdu.SetUInt8(request.invokeIdAndPriority);
    internal::SetMethodDescriptor(apdu, request.method);
    apdu.SetUInt8(request.hasParameter ? 1 : 0);
    if (request.hasParameter)
        apdu.Set(request.parameter);
    return DLMS_ERROR_CODE_OK;
}

int ParseActionRequest(CGXByteBuffer& apdu, ActionRequest& request)
{
    return dlms::ParseOrRewind(apdu, ActionRequest(), request, ParseBody);
}

} // namespace dlms::services
