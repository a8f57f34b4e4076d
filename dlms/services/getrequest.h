#pragma once

#include "dlms/services/cosemdescriptor.h"
#include "dlms/services/selectiveaccess.h"
#include "dlms/codec/cgxbytebuffer.h"

#include <cstdint>

namespace dlms::services {

enum class GetRequestType : unsigned char { Normal = 1, Next = 2 };

// GET-Request (tag C0). Normal uses attribute and the optional access; Next uses blockNumber.
struct GetRequest {
    GetRequestType type = GetRequestType::Normal;
    unsigned char invokeIdAndPriority = kInvokeIdAndPriority;
    CosemAttributeDescriptor attribute;
    bool hasAccess = false;
    SelectiveAccess access;
    std::uint32_t blockNumber = 0;
};

// Appends the APDU; 0, or 258 when hasAccess is set and access.parameters is not one encoded Data.
int BuildGetRequest(const GetRequest& request, CGXByteBuffer& apdu);

// Server side. Reads one APDU from the position: 0; 271 for another tag or an unknown choice;
// 254 for GET-Request-With-List (the server answers it as an unsupported service); 272 when
// truncated. The position is past the APDU on success and unchanged on failure; bytes after the
// APDU are left unread.
int ParseGetRequest(CGXByteBuffer& apdu, GetRequest& request);

} // namespace dlms::services
