#pragma once

#include "dlms/services/cosemdescriptor.h"
#include "dlms/codec/cgxbytebuffer.h"

namespace dlms::services {

// ACTION-Request-Normal (tag C3, choice 01): method and an optional parameter (one encoded Data).
// No parameter is sent as flag 00 with nothing after it.
struct ActionRequest {
    unsigned char invokeIdAndPriority = kInvokeIdAndPriority;
    CosemMethodDescriptor method;
    bool hasParameter = false;
    CGXByteBuffer parameter;
};

// Appends the APDU; 0, or 258 when hasParameter is set and parameter is not exactly one encoded Data.
int BuildActionRequest(const ActionRequest& request, CGXByteBuffer& apdu);

// Server side. 0; 271 for another tag, an unknown choice or a bad Data tag; 254 for the
// with-list and parameter-block forms; 272 when truncated. Bytes after the APDU (a stray 00 some clients send after the empty flag) stay unread.
// The position is past the APDU on success and unchanged on failure.
int ParseActionRequest(CGXByteBuffer& apdu, ActionRequest& request);

} // namespace dlms::services
