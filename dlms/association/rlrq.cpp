/*
 * Builds and parses the release request and release response APDUs, which differ only in their
 * outer tag, so each public pair delegates to one shared Build and one shared Parse. Build wraps
 * an optional [0] reason field in the outer tag through ber::SetField. Parse reads the outer
 * field, checks its tag, then walks the inner fields, keeping the reason and passing over any
 * other field.
 */
#include "dlms/association/rlrq.h"

#include "dlms/association/ber.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::association {

namespace {

// With hasReason false the body stays empty, so only the outer tag field with no content is
// appended.
void Build(unsigned char apduTag, bool hasReason, unsigned char reason, CGXByteBuffer& apdu)
{
    CGXByteBuffer body;
    if (hasReason) {
        const unsigned char field[] = {0x80, 0x01, reason};
        body.Set(field, sizeof(field));
    }
    ber::SetField(apdu, apduTag, body);
}

int Parse(CGXByteBuffer& apdu, unsigned char apduTag, bool& hasReason, unsigned char& reason)
{
    // Kept so that a failure in the outer or any inner field rewinds the buffer to where the parse
    // began.
    const unsigned long start = apdu.GetPosition();
    unsigned char tag = 0;
    CGXByteBuffer body;
    int ret = ber::GetField(apdu, tag, body);
    if (ret == 0 && tag != apduTag)
        ret = DLMS_ERROR_CODE_INVALID_TAG;
    // The results collect in locals and reach the outputs only on success, so a failed parse
    // leaves them as they were.
    bool present = false;
    unsigned char value = 0;
    while (ret == 0 && body.Available() != 0) {
        CGXByteBuffer field;
        ret = ber::GetField(body, tag, field);
        // [0] IMPLICIT INTEGER: content only, one byte for every defined reason.
        if (ret == 0 && tag == 0x80) {
            if (field.GetSize() != 1)
                ret = DLMS_ERROR_CODE_INVALID_TAG;
            else
                value = field.GetData()[0];
            // If [0] appears twice, the later value replaces the earlier one.
            present = true;
        }
    }
    if (ret != 0) {
        apdu.SetPosition(start);
        return ret;
    }
    hasReason = present;
    reason = value;
    return DLMS_ERROR_CODE_OK;
}

} // namespace

int BuildReleaseRequest(const ReleaseRequest& request, CGXByteBuffer& apdu)
{
    // Build has no failure path, so the result is always 0.
    Build(DLMS_COMMAND_RELEASE_REQUEST, request.hasReason, request.reason, apdu);
    return DLMS_ERROR_CODE_OK;
}

int ParseReleaseRequest(CGXByteBuffer& apdu, ReleaseRequest& request)
{
    return Parse(apdu, DLMS_COMMAND_RELEASE_REQUEST, request.hasReason, request.reason);
}

int BuildReleaseResponse(const ReleaseResponse& response, CGXByteBuffer& apdu)
{
    Build(DLMS_COMMAND_RELEASE_RESPONSE, response.hasReason, response.reason, apdu);
    return DLMS_ERROR_CODE_OK;
}

int ParseReleaseResponse(CGXByteBuffer& apdu, ReleaseResponse& response)
{
    return Parse(apdu, DLMS_COMMAND_RELEASE_RESPONSE, response.hasReason, response.reason);
}

} // namespace dlms::association
