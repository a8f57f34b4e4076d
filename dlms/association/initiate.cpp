/*
 * Encodes and decodes the A-XDR xDLMS InitiateRequest and InitiateResponse carried in the
 * user-information of AARQ and AARE. Builders append fields in a fixed order, writing a presence
 * byte before each OPTIONAL or DEFAULT field. The parsers read the same order and run through
 * ParseOrRewind, starting from a default-constructed struct.
 */
#include "dlms/association/initiate.h"

#include "dlms/codec/axdr.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"

namespace dlms::association {

namespace {

// [APPLICATION 31] IMPLICIT BIT STRING (SIZE(24)): tag 5F 1F, length 4, no unused bits, 3 bytes.
const unsigned char kConformanceHeader[] = {0x5F, 0x1F, 0x04, 0x00};

void SetConformance(CGXByteBuffer& apdu, std::uint32_t conformance)
{
    apdu.Set(kConformanceHeader, sizeof(kConformanceHeader));
    // The low 24 bits go out high byte first, so 0x123456 becomes 12 34 56; higher bits are
    // dropped.
    apdu.SetUInt8(static_cast<unsigned char>(conformance >> 16));
    apdu.SetUInt8(static_cast<unsigned char>(conformance >> 8));
    apdu.SetUInt8(static_cast<unsigned char>(conformance));
}

int GetConformance(CGXByteBuffer& apdu, std::uint32_t& conformance)
{
    unsigned char tag[2];
    unsigned char length = 0;
    int ret = apdu.Get(tag, 2);
    // Every read is chained on ret, so a short buffer returns the read error while a wrong tag or
    // length returns invalid tag.
    if (ret == 0 && (tag[0] != 0x5F || tag[1] != 0x1F))
        return DLMS_ERROR_CODE_INVALID_TAG;
    if (ret == 0)
        ret = apdu.GetUInt8(&length);
    if (ret == 0 && length != 4)
        return DLMS_ERROR_CODE_INVALID_TAG;
    unsigned char bits[4];
    if (ret == 0)
        ret = apdu.Get(bits, 4);
    if (ret != 0)
        return ret;
    // bits[0] counts unused trailing bits; they are zero by rule and ignored here.
    conformance = (std::uint32_t(bits[1]) << 16) | (std::uint32_t(bits[2]) << 8) | bits[3];
    return DLMS_ERROR_CODE_OK;
}

// An OPTIONAL or DEFAULT field: 00 absent, 01 then the value.
int GetPresence(CGXByteBuffer& apdu, bool& present)
{
    unsigned char flag = 0;
    int ret = apdu.GetUInt8(&flag);
    if (ret != 0)
        return ret;
    if (flag > 1)
        return DLMS_ERROR_CODE_INVALID_TAG;
    present = flag == 1;
    return DLMS_ERROR_CODE_OK;
}

int ParseRequestBody(CGXByteBuffer& apdu, InitiateRequest& request)
{
    unsigned char tag = 0;
    int ret = apdu.GetUInt8(&tag);
    if (ret != 0)
        return ret;
    if (tag != DLMS_COMMAND_INITIATE_REQUEST)
        return DLMS_ERROR_CODE_INVALID_TAG;
    bool present = false;
    if ((ret = GetPresence(apdu, present)) != 0)
        return ret;
    // Reset first so that an absent key leaves it empty. SubArray fails when the stated length is
    // more than the bytes left.
    request.dedicatedKey.Clear();
    if (present) {
        unsigned long length = 0;
        if ((ret = dlms::axdr::GetObjectCount(apdu, length)) != 0)
            return ret;
        if ((ret = apdu.SubArray(apdu.GetPosition(), length, request.dedicatedKey)) != 0)
            return ret;
        apdu.SetPosition(apdu.GetPosition() + length);
    }
    if ((ret = GetPresence(apdu, present)) != 0)
        return ret;
    // response-allowed defaults to true. A present byte of 0 turns it off, and any other value
    // keeps it on.
    request.responseAllowed = true;
    if (present) {
        unsigned char allowed = 0;
        if ((ret = apdu.GetUInt8(&allowed)) != 0)
            return ret;
        request.responseAllowed = allowed != 0;
    }
    if ((ret = GetPresence(apdu, request.hasQualityOfService)) != 0)
        return ret;
    // Reset when absent so that no earlier value survives in the output.
    request.qualityOfService = 0;
    if (request.hasQualityOfService && (ret = apdu.GetUInt8(&request.qualityOfService)) != 0)
        return ret;
    if ((ret = apdu.GetUInt8(&request.dlmsVersion)) != 0)
        return ret;
    if ((ret = GetConformance(apdu, request.conformance)) != 0)
        return ret;
    // Max receive PDU size is the last field of the request; any trailing bytes stay unread.
    return apdu.GetUInt16(&request.maxReceivePduSize);
}

int ParseResponseBody(CGXByteBuffer& apdu, InitiateResponse& response)
{
    unsigned char tag = 0;
    int ret = apdu.GetUInt8(&tag);
    if (ret != 0)
        return ret;
    if (tag != DLMS_COMMAND_INITIATE_RESPONSE)
        return DLMS_ERROR_CODE_INVALID_TAG;
    // Unlike the request, the response starts directly at quality-of-service.
    if ((ret = GetPresence(apdu, response.hasQualityOfService)) != 0)
        return ret;
    response.qualityOfService = 0;
    if (response.hasQualityOfService && (ret = apdu.GetUInt8(&response.qualityOfService)) != 0)
        return ret;
    if ((ret = apdu.GetUInt8(&response.dlmsVersion)) != 0)
        return ret;
    if ((ret = GetConformance(apdu, response.conformance)) != 0)
        return ret;
    if ((ret = apdu.GetUInt16(&response.maxReceivePduSize)) != 0)
        return ret;
    // The response adds vaa-name after max receive PDU size and has no dedicated key or
    // response-allowed field.
    return apdu.GetUInt16(&response.vaaName);
}

} // namespace

int BuildInitiateRequest(const InitiateRequest& request, CGXByteBuffer& apdu)
{
    apdu.SetUInt8(DLMS_COMMAND_INITIATE_REQUEST);
    // An empty key is written as absent, so a key that is present but empty cannot be sent.
    if (request.dedicatedKey.GetSize() == 0) {
        apdu.SetUInt8(0);
    } else {
        apdu.SetUInt8(1);
        dlms::axdr::SetObjectCount(request.dedicatedKey.GetSize(), apdu);
        apdu.Set(request.dedicatedKey);
    }
    // response-allowed is DEFAULT TRUE: only "false" is sent explicitly.
    if (request.responseAllowed) {
        apdu.SetUInt8(0);
    } else {
        apdu.SetUInt8(1);
        apdu.SetUInt8(0);
    }
    if (request.hasQualityOfService) {
        apdu.SetUInt8(1);
        apdu.SetUInt8(request.qualityOfService);
    } else {
        apdu.SetUInt8(0);
    }
    apdu.SetUInt8(request.dlmsVersion);
    SetConformance(apdu, request.conformance);
    apdu.SetUInt16(request.maxReceivePduSize);
    return DLMS_ERROR_CODE_OK;
}

int ParseInitiateRequest(CGXByteBuffer& apdu, InitiateRequest& request)
{
    return dlms::ParseOrRewind(apdu, InitiateRequest(), request, ParseRequestBody);
}

int BuildInitiateResponse(const InitiateResponse& response, CGXByteBuffer& apdu)
{
    apdu.SetUInt8(DLMS_COMMAND_INITIATE_RESPONSE);
    if (response.hasQualityOfService) {
        apdu.SetUInt8(1);
        apdu.SetUInt8(response.qualityOfService);
    } else {
        apdu.SetUInt8(0);
    }
    apdu.SetUInt8(response.dlmsVersion);
    SetConformance(apdu, response.conformance);
    apdu.SetUInt16(response.maxReceivePduSize);
    apdu.SetUInt16(response.vaaName);
    return DLMS_ERROR_CODE_OK;
}

int ParseInitiateResponse(CGXByteBuffer& apdu, InitiateResponse& response)
{
    return dlms::ParseOrRewind(apdu, InitiateResponse(), response, ParseResponseBody);
}

} // namespace dlms::association
