#pragma once

#include "dlms/services/cosemdescriptor.h"
#include "dlms/services/selectiveaccess.h"
#include "dlms/codec/cgxbytebuffer.h"

#include <cstdint>
#include <vector>

namespace dlms::services {

enum class SetRequestType : unsigned char { Normal = 1, WithFirstDatablock = 2, WithDatablock = 3 };

// SET-Request (tag C1).
// Normal: attribute, optional access, data = one encoded Data.
// WithFirstDatablock: attribute, optional access, lastBlock, blockNumber, data = raw block bytes.
// WithDatablock: lastBlock, blockNumber, data = raw block bytes.
struct SetRequest {
    SetRequestType type = SetRequestType::Normal;
    unsigned char invokeIdAndPriority = kInvokeIdAndPriority;
    CosemAttributeDescriptor attribute;
    bool hasAccess = false;
    SelectiveAccess access;
    bool lastBlock = true;
    std::uint32_t blockNumber = 0;
    CGXByteBuffer data;
};

// Appends the APDU; 0, or 258 when a Normal request's data (or the access parameters) is not
// exactly one encoded Data.
int BuildSetRequest(const SetRequest& request, CGXByteBuffer& apdu);

// Server side. 0; 271 for another tag, an unknown choice or a bad Data tag; 254 for the with-list
// forms; 272 when truncated. The position is past the APDU on success and unchanged on failure.
int ParseSetRequest(CGXByteBuffer& apdu, SetRequest& request);

// Client side: the APDUs that write encodedData (one Data, tag included) to attribute. One
// SET-Request-Normal when it fits maxPduSize, else With-First-Datablock (block 1) and
// With-Datablock (2, 3, ...) APDUs each at most maxPduSize long, the last flagged. Replaces apdus.
// 0, or 258 for data that is not one Data or a maxPduSize too small to carry any block byte.
int BuildSetRequests(const CosemAttributeDescriptor& attribute, const CGXByteBuffer& encodedData,
                     unsigned long maxPduSize, std::vector<CGXByteBuffer>& apdus,
                     unsigned char invokeIdAndPriority = kInvokeIdAndPriority);

} // namespace dlms::services
