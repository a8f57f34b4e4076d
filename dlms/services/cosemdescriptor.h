#pragma once

#include "dlms/codec/cgxbytebuffer.h"

#include <array>

namespace dlms::services {

using LogicalName = std::array<unsigned char, 6>;

// The invoke-id-and-priority every request of this project carries: high priority, confirmed, id 1.
constexpr unsigned char kInvokeIdAndPriority = 0xC1;

// Cosem-Attribute-Descriptor: class id, logical name, attribute index (9 bytes on the wire).
struct CosemAttributeDescriptor {
    unsigned short classId = 0;
    LogicalName logicalName{};
    unsigned char attributeId = 0;
};

// Cosem-Method-Descriptor: class id, logical name, method index (9 bytes on the wire).
struct CosemMethodDescriptor {
    unsigned short classId = 0;
    LogicalName logicalName{};
    unsigned char methodId = 0;
};

inline bool operator==(const CosemAttributeDescriptor& a, const CosemAttributeDescriptor& b)
{
    return a.classId == b.classId && a.logicalName == b.logicalName && a.attributeId == b.attributeId;
}
inline bool operator==(const CosemMethodDescriptor& a, const CosemMethodDescriptor& b)
{
    return a.classId == b.classId && a.logicalName == b.logicalName && a.methodId == b.methodId;
}

} // namespace dlms::services
