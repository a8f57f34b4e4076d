#pragma once

#include "dlms/services/cosemdescriptor.h"
#include "dlms/codec/cgxbytebuffer.h"

#include <cstdint>

namespace dlms::services {

enum class SetResponseType : unsigned char { Normal = 1, Datablock = 2, LastDatablock = 3 };

// SET-Response (tag C5). Normal: result. Datablock: blockNumber. LastDatablock: result and blockNumber.
struct SetResponse {
    SetResponseType type = SetResponseType::Normal;
    unsigned char invokeIdAndPriority = kInvokeIdAndPriority;
    unsigned char dataAccessResult = 0;
    std::uint32_t blockNumber = 0;
};

// Builder appends and returns 0. Parser: 0 (a non-zero result is a field, not a failure); 271 for
// another tag or an unknown choice; 254 for the with-list forms; 272 when truncated. The position
// is past the APDU on success and unchanged on failure.
int BuildSetResponse(const SetResponse& response, CGXByteBuffer& apdu);
int ParseSetResponse(CGXByteBuffer& apdu, SetResponse& response);

} // namespace dlms::services
