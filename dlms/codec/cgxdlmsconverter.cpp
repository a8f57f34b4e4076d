/*
 * Turns a library result code into a fixed English text. GetErrorMessage first separates the
 * exception-response codes and names their service-error byte through ExceptionMessage. It then
 * gives one generic text to any non-negative code that carries the confirmed-service or
 * communication flag, and only after that looks the code up in kErrorTexts. Every returned pointer
 * is a string literal, so callers may keep it without copying or freeing it.
 */
#include "dlms/codec/cgxdlmsconverter.h"

#include "dlms/codec/errorcodes.h"

namespace {

// One row of the lookup table: a result code and the literal text returned for it.
struct ErrorText {
    int code;
    const char* text;
};

// GetErrorMessage searches this table front to back and returns the first row whose code matches,
// so the rows may stand in any order as long as no code appears twice. A code that is not listed
// falls through to "Unknown error.", which is the same text as the DLMS_ERROR_CODE_UNKNOWN row.
constexpr ErrorText kErrorTexts[] = {
    {DLMS_ERROR_CODE_UNACCEPTABLE_FRAME, "Unacceptable frame."},
    {DLMS_ERROR_CODE_REJECTED, "Meter rejects send packet."},
    {DLMS_ERROR_CODE_FALSE, "Not complete."},
    {DLMS_ERROR_CODE_OK, "OK"},
    {DLMS_ERROR_CODE_HARDWARE_FAULT, "Access error: hardware fault."},
    {DLMS_ERROR_CODE_TEMPORARY_FAILURE, "Access error: temporary failure."},
    {DLMS_ERROR_CODE_READ_WRITE_DENIED, "Access error: read-write denied."},
    {DLMS_ERROR_CODE_UNDEFINED_OBJECT, "Access error: undefined object."},
    {DLMS_ERROR_CODE_INCONSISTENT_CLASS_OR_OBJECT, "Access error: inconsistent class or object."},
    {DLMS_ERROR_CODE_UNAVAILABLE_OBJECT, "Access error: unavailable object."},
    {DLMS_ERROR_CODE_UNMATCH_TYPE, "Access error: type unmatched."},
    {DLMS_ERROR_CODE_ACCESS_VIOLATED, "Access error: scope of access violated."},
    {DLMS_ERROR_CODE_DATA_BLOCK_UNAVAILABLE, "Access error: data block unavailable."},
    {DLMS_ERROR_CODE_LONG_GET_OR_READ_ABORTED, "Access error: long get aborted."},
    {DLMS_ERROR_CODE_NO_LONG_GET_OR_READ_IN_PROGRESS, "Access error: no long get in progress."},
    {DLMS_ERROR_CODE_LONG_SET_OR_WRITE_ABORTED, "Access error: long set aborted."},
    {DLMS_ERROR_CODE_NO_LONG_SET_OR_WRITE_IN_PROGRESS, "Access error: no long set in progress."},
    {DLMS_ERROR_CODE_DATA_BLOCK_NUMBER_INVALID, "Access error: data block number invalid."},
    {DLMS_ERROR_CODE_OTHER_REASON, "Access error: other reason."},
    {DLMS_ERROR_CODE_UNKNOWN, "Unknown error."},
    {DLMS_ERROR_CODE_SEND_FAILED, "Data send failed."},
    {DLMS_ERROR_CODE_RECEIVE_FAILED, "Data receive failed."},
    {DLMS_ERROR_CODE_NOT_IMPLEMENTED, "Not implemented."},
    {DLMS_ERROR_CODE_DLMS_SECURITY_NOT_IMPLEMENTED, "Security not implemented."},
    {DLMS_ERROR_CODE_INVALID_COMMAND, "Invalid command."},
    {DLMS_ERROR_CODE_INVALID_BLOCK_NUMBER, "Invalid block number."},
    {DLMS_ERROR_CODE_INVALID_PARAMETER, "Invalid parameter."},
    {DLMS_ERROR_CODE_NOT_INITIALIZED, "Not initialised."},
    {DLMS_ERROR_CODE_OUTOFMEMORY, "Out of memory."},
    {DLMS_ERROR_CODE_NOT_REPLY, "Packet is not a reply."},
    {DLMS_ERROR_CODE_INVALID_LOGICAL_NAME, "Invalid logical name."},
    {DLMS_ERROR_CODE_INVALID_CLIENT_ADDRESS, "Client HDLC address is not set."},
    {DLMS_ERROR_CODE_INVALID_SERVER_ADDRESS, "Server HDLC address is not set."},
    {DLMS_ERROR_CODE_INVALID_DATA_FORMAT, "Not an HDLC frame."},
    {DLMS_ERROR_CODE_INVALID_VERSION_NUMBER, "Invalid DLMS version number."},
    {DLMS_ERROR_CODE_CLIENT_ADDRESS_NO_NOT_MATCH, "Client addresses do not match."},
    {DLMS_ERROR_CODE_SERVER_ADDRESS_NO_NOT_MATCH, "Server addresses do not match."},
    {DLMS_ERROR_CODE_WRONG_CRC, "CRC does not match."},
    {DLMS_ERROR_CODE_INVALID_RESPONSE, "Invalid response."},
    {DLMS_ERROR_CODE_INVALID_TAG, "Invalid tag."},
    {DLMS_ERROR_CODE_ENCODING_FAILED, "Encoding failed, not enough data."},
    {DLMS_ERROR_CODE_REJECTED_PERMAMENT, "Rejected permanently."},
    {DLMS_ERROR_CODE_REJECTED_TRANSIENT, "Rejected transiently."},
    {DLMS_ERROR_CODE_NO_REASON_GIVEN, "No reason given."},
    {DLMS_ERROR_CODE_APPLICATION_CONTEXT_NAME_NOT_SUPPORTED, "Application context name not supported."},
    {DLMS_ERROR_CODE_AUTHENTICATION_MECHANISM_NAME_NOT_RECOGNISED, "Authentication mechanism name not recognised."},
    {DLMS_ERROR_CODE_AUTHENTICATION_MECHANISM_NAME_REQUIRED, "Authentication mechanism name required."},
    {DLMS_ERROR_CODE_AUTHENTICATION_FAILURE, "Authentication failure."},
    {DLMS_ERROR_CODE_AUTHENTICATION_REQUIRED, "Authentication required."},
    {DLMS_ERROR_CODE_INVALID_FRAME_NUMBER, "Invalid frame number."},
    {DLMS_ERROR_CODE_INVALID_DATE_TIME, "Invalid date time."},
    {DLMS_ERROR_CODE_INVALID_INVOKE_ID, "Invalid invoke ID."},
    {DLMS_ERROR_CODE_INVOCATION_COUNTER_TOO_SMALL, "Invocation counter value is too small."},
    {DLMS_ERROR_CODE_INVALID_DECIPHERING_ERROR, "Deciphering error."},
    {DLMS_ERROR_CODE_INVALID_SECURITY_SUITE, "Client tries to connect with wrong security suite."},
};

// Texts of the exception-response service-error (the low byte of the code).
const char* ExceptionMessage(unsigned serviceError)
{
    // Only service-error values 1 to 6 have a name. A low byte of 0x05 gives "DecipheringError",
    // while 0 or 0x07 gives "Unknown exception response.".
    switch (serviceError) {
    case 1: return "OperationNotPossible";
    case 2: return "ServiceNotSupported";
    case 3: return "OtherReason";
    case 4: return "PduTooLong";
    case 5: return "DecipheringError";
    case 6: return "InvocationCounterError";
    default: return "Unknown exception response.";
    }
}

} // namespace

const char* CGXDLMSConverter::GetErrorMessage(int code)
{
    // Converting int to unsigned is modular, so the copy keeps the caller's bit pattern and the
    // masks below test exactly the bits that were set.
    const unsigned bits = static_cast<unsigned>(code);
    // -1..-3 carry every flag bit as well; only the codes below them are exception responses.
    if (code < DLMS_ERROR_CODE_UNACCEPTABLE_FRAME) {
        // Only the low 8 bits choose the text; every other bit of the code is ignored here.
        return ExceptionMessage(bits & 0xFF);
    }
    // The code >= 0 test keeps the negative codes that reach this point away from the flag tests;
    // their set flag bits would otherwise report them as service errors instead of their own table
    // text. This check runs first, so a code that carries both flags reads as a confirmed service
    // error.
    if (code >= 0 && (bits & DLMS_ERROR_TYPE_CONFIRMED_SERVICE_ERROR) != 0) {
        return "Confirmed service error.";
    }
    if (code >= 0 && (bits & DLMS_ERROR_TYPE_COMMUNICATION_ERROR) != 0) {
        return "Connection error.";
    }
    // Plain codes are found by a linear scan with the exact code as the key.
    for (const auto& entry : kErrorTexts) {
        if (entry.code == code) {
            return entry.text;
        }
    }
    return "Unknown error.";
}
