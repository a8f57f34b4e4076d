/*
 * Encodes and decodes the ACSE association response, and turns a decoded one into a single outcome
 * code. The server fills an Aare and BuildAare appends the BER APDU, placing an encoded
 * InitiateResponse or confirmed-service-error in user-information. The client calls ParseAare,
 * which walks the fields by tag into a fresh Aare. It then calls AareResultCode, which ranks a
 * confirmed-service error above the ACSE result and checks the InitiateResponse version.
 */
#include "dlms/association/aare.h"

#include "dlms/association/acsefield.h"
#include "dlms/association/ber.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::association {

namespace {

// Reads the result-source-diagnostic CHOICE. The inner tag says who gave the diagnostic, and the
// INTEGER inside it is the diagnostic value; any other inner tag fails.
int GetResultSourceDiagnostic(CGXByteBuffer& field, Aare& aare)
{
    unsigned char tag = 0;
    CGXByteBuffer choice;
    int ret = ber::GetField(field, tag, choice);
    if (ret != 0)
        return ret;
    if (tag == 0xA1)
        aare.diagnosticSource = DiagnosticSource::ServiceUser;
    else if (tag == 0xA2)
        aare.diagnosticSource = DiagnosticSource::ServiceProvider;
    else
        return DLMS_ERROR_CODE_INVALID_TAG;
    return ber::GetSmallInteger(choice, aare.diagnostic);
}

// Takes the xDLMS APDU out of user-information and keeps it only when it is an InitiateResponse or
// a confirmed-service-error. The matching flag is set only after that APDU has been read
// successfully.
int GetUserInformation(CGXByteBuffer& field, Aare& aare)
{
    unsigned char tag = 0;
    int ret = internal::GetUserInformation(field, tag);
    if (ret != 0)
        return ret;
    if (tag == DLMS_COMMAND_INITIATE_RESPONSE) {
        if ((ret = ParseInitiateResponse(field, aare.initiate)) != 0)
            return ret;
        aare.hasInitiateResponse = true;
    } else if (tag == DLMS_COMMAND_CONFIRMED_SERVICE_ERROR) {
        // field now starts at the xDLMS tag byte, so bytes[0] is that tag and the next three bytes
        // are service, type and value.
        unsigned char bytes[4];
        if ((ret = field.Get(bytes, 4)) != 0)
            return ret;
        aare.errorService = bytes[1];
        aare.errorType = bytes[2];
        aare.errorValue = bytes[3];
        aare.hasConfirmedServiceError = true;
    }
    // Anything else (a ciphered initiate, for example) leaves both flags clear.
    return DLMS_ERROR_CODE_OK;
}

// Reads the AARE envelope, then each field inside it by tag and length, so fields may come in any
// order and unknown ones are consumed without error. Context name, result and
// result-source-diagnostic must all appear, or the parse fails with the invalid-tag code. A
// failing field parser stops the loop at once.
int ParseBody(CGXByteBuffer& apdu, Aare& aare)
{
    unsigned char tag = 0;
    CGXByteBuffer body;
    int ret = ber::GetField(apdu, tag, body);
    if (ret != 0)
        return ret;
    if (tag != DLMS_COMMAND_AARE)
        return DLMS_ERROR_CODE_INVALID_TAG;
    bool hasContext = false;
    bool hasResult = false;
    bool hasDiagnostic = false;
    while (body.Available() != 0) {
        CGXByteBuffer field;
        if ((ret = ber::GetField(body, tag, field)) != 0)
            return ret;
        switch (tag) {
        case 0xA1:
            ret = internal::GetApplicationContextName(field, aare.applicationContextName);
            hasContext = true;
            break;
        case 0xA2:
            ret = ber::GetSmallInteger(field, aare.result);
            hasResult = true;
            break;
        case 0xA3:
            ret = GetResultSourceDiagnostic(field, aare);
            hasDiagnostic = true;
            break;
        case 0x89:
            aare.mechanismId = internal::MechanismIdFromOid(field);
            break;
        case 0xAA:
            ret = internal::GetAuthenticationValue(field, aare.respondingAuthenticationValue);
            break;
        case 0xBE:
            ret = GetUserInformation(field, aare);
            break;
        default:
            // protocol-version, responding AP title and AE qualifier, responder-acse-requirements,
            // implementation information.
            break;
        }
        if (ret != 0)
            return ret;
    }
    return hasContext && hasResult && hasDiagnostic ? DLMS_ERROR_CODE_OK : DLMS_ERROR_CODE_INVALID_TAG;
}

} // namespace

int BuildAare(const Aare& aare, CGXByteBuffer& apdu)
{
    CGXByteBuffer body;
    internal::SetApplicationContextName(body, aare.applicationContextName);
    // result is [2] wrapping a one-byte INTEGER: A2, length 3, then 02 01 and the value.
    const unsigned char result[] = {0xA2, 0x03, 0x02, 0x01, aare.result};
    body.Set(result, sizeof(result));
    const unsigned char source = aare.diagnosticSource == DiagnosticSource::ServiceUser ? 0xA1 : 0xA2;
    // A3 length 5 covers the CHOICE tag, its length 3 and the three-byte INTEGER 02 01 value. The
    // CHOICE tag is A1 for a service-user diagnostic and A2 otherwise.
    const unsigned char diagnostic[] = {0xA3, 0x05, source, 0x03, 0x02, 0x01, aare.diagnostic};
    body.Set(diagnostic, sizeof(diagnostic));
    // Tag 88 carries responder-acse-requirements and 89 the mechanism-name, the tag ParseBody
    // reads back.
    if (aare.mechanismId != DLMS_AUTHENTICATION_NONE)
        internal::SetMechanism(body, 0x88, 0x89, aare.mechanismId);
    if (aare.respondingAuthenticationValue.GetSize() != 0)
        internal::SetAuthenticationValue(body, 0xAA, aare.respondingAuthenticationValue);
    // When both flags are set the confirmed-service-error wins, so user-information never carries
    // two APDUs.
    if (aare.hasConfirmedServiceError) {
        const unsigned char error[] = {DLMS_COMMAND_CONFIRMED_SERVICE_ERROR, aare.errorService,
                                       aare.errorType, aare.errorValue};
        internal::SetUserInformation(body, CGXByteBuffer(error, sizeof(error)));
    } else if (aare.hasInitiateResponse) {
        CGXByteBuffer initiate;
        BuildInitiateResponse(aare.initiate, initiate);
        internal::SetUserInformation(body, initiate);
    }
    ber::SetField(apdu, DLMS_COMMAND_AARE, body);
    return DLMS_ERROR_CODE_OK;
}

int ParseAare(CGXByteBuffer& apdu, Aare& aare)
{
    Aare parsed;
    // hasInitiateResponse starts false here although the struct default is true, which suits
    // building. An AARE without a usable InitiateResponse must leave the flag clear.
    parsed.mechanismId = DLMS_AUTHENTICATION_NONE;
    parsed.hasInitiateResponse = false;
    return dlms::ParseOrRewind(apdu, parsed, aare, ParseBody);
}

int AareResultCode(const Aare& aare)
{
    // A meter that refuses the initiate says why there; that is more precise than the ACSE result.
    if (aare.hasConfirmedServiceError)
        return dlms::ConfirmedServiceErrorCode(aare.errorService, aare.errorType, aare.errorValue);
    // Rejections: a result that is neither permanent nor transient rejection is malformed, and a
    // provider-side diagnostic means no reason given. A user-side diagnostic maps to its own code;
    // an unlisted one falls back to the rejection kind, e.g. PERMANENT_REJECTED with an unlisted
    // diagnostic yields DLMS_ERROR_CODE_REJECTED_PERMAMENT.
    if (aare.result != DLMS_ASSOCIATION_RESULT_ACCEPTED) {
        if (aare.result != DLMS_ASSOCIATION_RESULT_PERMANENT_REJECTED
            && aare.result != DLMS_ASSOCIATION_RESULT_TRANSIENT_REJECTED)
            return DLMS_ERROR_CODE_INVALID_RESPONSE;
        if (aare.diagnosticSource == DiagnosticSource::ServiceProvider)
            return DLMS_ERROR_CODE_NO_REASON_GIVEN;
        switch (aare.diagnostic) {
        case DLMS_SOURCE_DIAGNOSTIC_NO_REASON_GIVEN:
            return DLMS_ERROR_CODE_NO_REASON_GIVEN;
        case DLMS_SOURCE_DIAGNOSTIC_APPLICATION_CONTEXT_NAME_NOT_SUPPORTED:
            return DLMS_ERROR_CODE_APPLICATION_CONTEXT_NAME_NOT_SUPPORTED;
        case DLMS_SOURCE_DIAGNOSTIC_AUTHENTICATION_MECHANISM_NAME_NOT_RECOGNISED:
            return DLMS_ERROR_CODE_AUTHENTICATION_MECHANISM_NAME_NOT_RECOGNISED;
        case DLMS_SOURCE_DIAGNOSTIC_AUTHENTICATION_MECHANISM_NAME_REQUIRED:
            return DLMS_ERROR_CODE_AUTHENTICATION_MECHANISM_NAME_REQUIRED;
        case DLMS_SOURCE_DIAGNOSTIC_AUTHENTICATION_FAILURE:
            return DLMS_ERROR_CODE_AUTHENTICATION_FAILURE;
        default:
            return aare.result == DLMS_ASSOCIATION_RESULT_PERMANENT_REJECTED
                       ? DLMS_ERROR_CODE_REJECTED_PERMAMENT
                       : DLMS_ERROR_CODE_REJECTED_TRANSIENT;
        }
    }
    // An accepted result is not checked against its diagnostic, so the HLS-pending diagnostic also
    // gets here. Acceptance then still needs an InitiateResponse of DLMS version 6.
    if (!aare.hasInitiateResponse)
        return DLMS_ERROR_CODE_INVALID_RESPONSE;
    if (aare.initiate.dlmsVersion != 6)
        return DLMS_ERROR_CODE_INVALID_VERSION_NUMBER;
    return DLMS_ERROR_CODE_OK;
}

} // namespace dlms::association
