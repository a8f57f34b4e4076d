/*
 * Builds and parses the Exception-Response APDU, whose length depends on the service error: three
 * bytes, plus a 32-bit invocation counter when the service error is the invocation-counter error.
 * The parser reads into locals and copies them to the record only on success.
 */
#include "dlms/services/exceptionresponse.h"

#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services {

int BuildExceptionResponse(const ExceptionResponse& response, CGXByteBuffer& apdu)
{
    apdu.SetUInt8(DLMS_COMMAND_EXCEPTION_RESPONSE);
    apdu.SetUInt8(response.stateError);
    apdu.SetUInt8(response.serviceError);
    if (response.serviceError == DLMS_EXCEPTION_SERVICE_ERROR_INVOCATION_COUNTER_ERROR)
        apdu.SetUInt32(response.invocationCounter);
    return DLMS_ERROR_CODE_OK;
}

int ParseExceptionResponse(CGXByteBuffer& apdu, ExceptionResponse& response)
{
    const unsigned long start = apdu.GetPosition();
    unsigned char bytes[3];
    int ret = apdu.Get(bytes, 3);
    if (ret == 0 && bytes[0] != DLMS_COMMAND_EXCEPTION_RESPONSE)
        ret = DLMS_ERROR_CODE_INVALID_TAG;
    std::uint32_t counter = 0;
    // The counter is read only for that service error; otherwise invocationCounter is set to 0 on
    // success.
    if (ret == 0 && bytes[2] == DLMS_EXCEPTION_SERVICE_ERROR_INVOCATION_COUNTER_ERROR)
        ret = apdu.GetUInt32(&counter);
    if (ret != 0) {
        apdu.SetPosition(start);
        return ret;
    }
    response.stateError = bytes[1];
    response.serviceError = bytes[2];
    response.invocationCounter = counter;
    return DLMS_ERROR_CODE_OK;
}

int ExceptionResponseResultCode(const ExceptionResponse& response)
{
    return dlms::ExceptionResponseCode(response.stateError, response.serviceError);
}

} // namespace dlms::services
