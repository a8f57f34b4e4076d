/*
 * Builds and parses the four-byte ConfirmedServiceError APDU (tag, service, error type, error) and
 * maps a parsed record to the client's result code through dlms::ConfirmedServiceErrorCode.
 */
#include "dlms/services/confirmedserviceerror.h"

#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::services {

int BuildConfirmedServiceError(const ConfirmedServiceError& error, CGXByteBuffer& apdu)
{
    const unsigned char bytes[] = {DLMS_COMMAND_CONFIRMED_SERVICE_ERROR, error.service, error.errorType,
                                   error.error};
    apdu.Set(bytes, sizeof(bytes));
    return DLMS_ERROR_CODE_OK;
}

int ParseConfirmedServiceError(CGXByteBuffer& apdu, ConfirmedServiceError& error)
{
    const unsigned long start = apdu.GetPosition();
    unsigned char bytes[4];
    int ret = apdu.Get(bytes, 4);
    // On a wrong tag the position goes back to start, leaving the four bytes unread; the record is
    // filled only after both checks pass.
    if (ret == 0 && bytes[0] != DLMS_COMMAND_CONFIRMED_SERVICE_ERROR) {
        apdu.SetPosition(start);
        ret = DLMS_ERROR_CODE_INVALID_TAG;
    }
    if (ret != 0)
        return ret;
    error.service = bytes[1];
    error.errorType = bytes[2];
    error.error = bytes[3];
    return DLMS_ERROR_CODE_OK;
}

int ConfirmedServiceErrorResultCode(const ConfirmedServiceError& error)
{
    return dlms::ConfirmedServiceErrorCode(error.service, error.errorType, error.error);
}

} // namespace dlms::services
