/*
 * Encodes the client's association request and decodes it on the server side. BuildAarq always
 * appends an InitiateRequest in user-information, and adds the authentication fields only for a
 * named mechanism. ParseAarq walks the fields by tag into a fresh Aarq and requires only the
 * application-context-name.
 */
#include "dlms/association/aarq.h"

#include "dlms/association/acsefield.h"
#include "dlms/association/ber.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::association {

namespace {

int ParseBody(CGXByteBuffer& apdu, Aarq& aarq)
{
    unsigned char tag = 0;
    CGXByteBuffer body;
    int ret = ber::GetField(apdu, tag, body);
    if (ret != 0)
        return ret;
    if (tag != DLMS_COMMAND_AARQ)
        return DLMS_ERROR_CODE_INVALID_TAG;
    bool hasContext = false;
    // Cleared before the loop because the struct default is true. It becomes true only when
    // user-information carries an InitiateRequest that parses.
    aarq.hasInitiateRequest = false;
    while (body.Available() != 0) {
        CGXByteBuffer field;
        if ((ret = ber::GetField(body, tag, field)) != 0)
            return ret;
        switch (tag) {
        case 0xA1:
            if ((ret = internal::GetApplicationContextName(field, aarq.applicationContextName)) != 0)
                return ret;
            hasContext = true;
            break;
        case 0x8A:
            // Bit string: unused-bit count, then the bits; "authentication" is the first bit.
            aarq.authenticationRequested = field.GetSize() >= 2 && (field.GetData()[1] & 0x80) != 0;
            break;
        case 0x8B:
            aarq.mechanismId = internal::MechanismIdFromOid(field);
            break;
        case 0xAC:
            if ((ret = internal::GetAuthenticationValue(field, aarq.callingAuthenticationValue)) != 0)
                return ret;
            break;
        case 0xBE:
            if ((ret = internal::GetUserInformation(field, tag)) != 0)
                return ret;
            // Any other xDLMS APDU in user-information, such as a ciphered one, is skipped without
            // error.
            if (tag == DLMS_COMMAND_INITIATE_REQUEST) {
                if ((ret = ParseInitiateRequest(field, aarq.initiate)) != 0)
                    return ret;
                aarq.hasInitiateRequest = true;
            }
            break;
        default:
            // protocol-version, AP titles, AE qualifiers, invocation ids, implementation information.
            break;
        }
    }
    return hasContext ? DLMS_ERROR_CODE_OK : DLMS_ERROR_CODE_INVALID_TAG;
}

} // namespace


int BuildAarq(const Aarq& aarq, CGXByteBuffer& apdu)
{
    CGXByteBuffer body;
    internal::SetApplicationContextName(body, aarq.applicationContextName);
    if (aarq.mechanismId != DLMS_AUTHENTICATION_NONE) {
        internal::SetMechanism(body, 0x8A, 0x8B, aarq.mechanismId);
        // The calling-authentication-value is sent along with the mechanism even when it is empty.
        internal::SetAuthenticationValue(body, 0xAC, aarq.callingAuthenticationValue);
    }
    CGXByteBuffer initiate;
    BuildInitiateRequest(aarq.initiate, initiate);
    internal::SetUserInformation(body, initiate);
    ber::SetField(apdu, DLMS_COMMAND_AARQ, body);
    return DLMS_ERROR_CODE_OK;
}

int ParseAarq(CGXByteBuffer& apdu, Aarq& aarq)
{
    Aarq parsed;
    parsed.mechanismId = DLMS_AUTHENTICATION_NONE;
    return dlms::ParseOrRewind(apdu, parsed, aarq, ParseBody);
}

} // namespace dlms::association
