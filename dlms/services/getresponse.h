#pragma once

#include "dlms/services/cosemdescriptor.h"
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdlmsvariant.h"

#include <cstdint>

namespace dlms::services {

enum class GetResponseType : unsigned char { Normal = 1, WithDatablock = 2 };

// GET-Response (tag C4).
// Normal: dataAccessResult 0 with data = one encoded Data (tag included), else the result.
// WithDatablock: lastBlock, blockNumber, and dataAccessResult 0 with data = this block's raw bytes
// (a piece of the encoded Data, concatenated by the client), else the result.
struct GetResponse {
    GetResponseType type = GetResponseType::Normal;
    unsigned char invokeIdAndPriority = kInvokeIdAndPriority;
    unsigned char dataAccessResult = 0;
    bool lastBlock = true;
    std::uint32_t blockNumber = 0;
    CGXByteBuffer data;
    // Normal with data: the decoded Data, filled by ParseGetResponse (BuildGetResponse ignores it).
    CGXDLMSVariant value;
};

// Appends the APDU; 0, or 258 for a Normal response whose data is not exactly one encoded Data.
int BuildGetResponse(const GetResponse& response, CGXByteBuffer& apdu);

// Client side. Reads one APDU from the position: 0 (also when the meter reports a non-zero
// dataAccessResult: that is a value of the record, not a parse failure); 271 for another tag, an
// unknown choice or a Data tag that does not exist; 254 for GET-Response-With-List; 270 for a
// result flagged as an error whose data-access-result is 0; 272 when
// truncated or a length or count exceeds the bytes present. The position is past the APDU on
// success and unchanged on failure.
int ParseGetResponse(CGXByteBuffer& apdu, GetResponse& response);

} // namespace dlms::services
