#pragma once

#include "dlms/services/cosemdescriptor.h"
#include "dlms/codec/cgxbytebuffer.h"

#include <cstdint>

namespace dlms::services {

// Data-Notification (tag 0F): long-invoke-id-and-priority, an optional date-time (empty, or the 12
// bytes) and the notification body as one encoded Data.
struct DataNotification {
    std::uint32_t longInvokeIdAndPriority = 0;
    CGXByteBuffer dateTime;
    CGXByteBuffer data;
};

// EventNotification-Request (tag C2): an optional time (empty, or the 12 bytes), the attribute the
// event concerns and its value as one encoded Data.
struct EventNotification {
    CGXByteBuffer time;
    CosemAttributeDescriptor attribute;
    CGXByteBuffer data;
};

// Builders append; 0, or 258 for a date-time that is neither empty nor 12 bytes or data that is not
// one encoded Data. Parsers: 0, 271 (another tag, a date-time length other than 0 or 12, a bad Data
// tag) or 272 (truncated); the position is past the APDU on success and unchanged on failure.
int BuildDataNotification(const DataNotification& notification, CGXByteBuffer& apdu);
int ParseDataNotification(CGXByteBuffer& apdu, DataNotification& notification);
int BuildEventNotification(const EventNotification& notification, CGXByteBuffer& apdu);
int ParseEventNotification(CGXByteBuffer& apdu, EventNotification& notification);

} // namespace dlms::services
