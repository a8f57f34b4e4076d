#pragma once

#include "dlms/services/cosemdescriptor.h"
#include "dlms/codec/cgxbytebuffer.h"

namespace dlms::services {

// ACTION-Response-Normal (tag C7, choice 01): action result and optional return parameters, which
// hold either one encoded Data (dataAccessResult 0) or a data-access-result.
struct ActionResponse {
    unsigned char invokeIdAndPriority = kInvokeIdAndPriority;
    unsigned char actionResult = 0;
    bool hasReturnParameters = false;
    unsigned char dataAccessResult = 0;
    CGXByteBuffer data;
};

// Appends the APDU; 0, or 258 when return data is announced and data is not exactly one Data.
int BuildActionResponse(const ActionResponse& response, CGXByteBuffer& apdu);

// Client side. 0 (non-zero results are fields); 271 for another tag, an unknown choice or a bad
// Data tag; 254 for the with-list and parameter-block forms; 270 for return parameters flagged as
// an error whose result is 0; 272 when truncated. The position is past the APDU on success and unchanged on failure.
int ParseActionResponse(CGXByteBuffer& apdu, ActionResponse& response);

} // namespace dlms::services
