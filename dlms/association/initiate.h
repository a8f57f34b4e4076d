#pragma once

#include "dlms/codec/cgxbytebuffer.h"

#include <cstdint>

namespace dlms::association {

// xDLMS InitiateRequest (tag 01), carried in the user-information of an AARQ.
// conformance is the 24-bit block as it travels (bit 0 of the standard is 0x800000, see DLMS_CONFORMANCE).
struct InitiateRequest {
    CGXByteBuffer dedicatedKey;          // empty: absent
    bool responseAllowed = true;
    bool hasQualityOfService = false;
    unsigned char qualityOfService = 0;
    unsigned char dlmsVersion = 6;
    std::uint32_t conformance = 0x001E5D;
    unsigned short maxReceivePduSize = 0xFFFF;
};

// xDLMS InitiateResponse (tag 08), carried in the user-information of an AARE.
struct InitiateResponse {
    bool hasQualityOfService = false;
    unsigned char qualityOfService = 0;
    unsigned char dlmsVersion = 6;
    std::uint32_t conformance = 0;
    unsigned short maxReceivePduSize = 0;
    unsigned short vaaName = 0x0007;     // 0x0007: logical name referencing
};

// Builders append to apdu and return 0. Parsers read from the position of apdu; on success the
// position is past the PDU, on failure it is unchanged and the code is 271 (wrong tag or choice)
// or 272 (fewer bytes than the PDU announces).
int BuildInitiateRequest(const InitiateRequest& request, CGXByteBuffer& apdu);
int ParseInitiateRequest(CGXByteBuffer& apdu, InitiateRequest& request);
int BuildInitiateResponse(const InitiateResponse& response, CGXByteBuffer& apdu);
int ParseInitiateResponse(CGXByteBuffer& apdu, InitiateResponse& response);

} // namespace dlms::association
