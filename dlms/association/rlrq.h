#pragma once

#include "dlms/codec/cgxbytebuffer.h"

namespace dlms::association {

// ACSE RLRQ (tag 62) and RLRE (tag 63) with their optional reason ([0] IMPLICIT INTEGER, 0 normal).
// Any user-information is skipped when parsing and never built.
struct ReleaseRequest {
    bool hasReason = true;
    unsigned char reason = 0;
};

struct ReleaseResponse {
    bool hasReason = true;
    unsigned char reason = 0;
};

// Builders append and return 0. Parsers: 0, 271 or 272; the position is unchanged on failure.
int BuildReleaseRequest(const ReleaseRequest& request, CGXByteBuffer& apdu);
int ParseReleaseRequest(CGXByteBuffer& apdu, ReleaseRequest& request);
int BuildReleaseResponse(const ReleaseResponse& response, CGXByteBuffer& apdu);
int ParseReleaseResponse(CGXByteBuffer& apdu, ReleaseResponse& response);

} // namespace dlms::association
