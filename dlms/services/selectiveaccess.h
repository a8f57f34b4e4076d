#pragma once

#include "dlms/services/cosemdescriptor.h"
#include "dlms/codec/cgxbytebuffer.h"

#include <cstdint>
#include <vector>

namespace dlms::services {

// Selective-Access-Descriptor: the selector and its parameters as one encoded Data (tag included).
struct SelectiveAccess {
    unsigned char selector = 0;
    CGXByteBuffer parameters;
};

// Profile generic selectors (IEC 62056-6-2).
constexpr unsigned char kRangeSelector = 1;
constexpr unsigned char kEntrySelector = 2;

// A capture-object definition: {class id, logical name, attribute index, data index}.
struct CaptureObjectDefinition {
    CosemAttributeDescriptor attribute;
    unsigned short dataIndex = 0;
};

// range_descriptor (selector 1). fromValue and toValue are encoded Data, tag included (normally an
// octet-string of 12 date-time bytes: 09 0C ...). An empty selectedValues means all columns.
struct RangeDescriptor {
    CaptureObjectDefinition restrictingObject;
    CGXByteBuffer fromValue;
    CGXByteBuffer toValue;
    std::vector<CaptureObjectDefinition> selectedValues;
};

// entry_descriptor (selector 2): entries and columns counted from 1; 0 as the upper bound means the last.
struct EntryDescriptor {
    std::uint32_t fromEntry = 1;
    std::uint32_t toEntry = 0;
    unsigned short fromSelectedValue = 1;
    unsigned short toSelectedValue = 0;
};

// Builders append the parameters Data and return 0, or 258 when fromValue/toValue is not exactly one
// encoded Data. Parsers read one Data from the position of parameters: 0, 271 (another type or
// element count) or 272 (truncated); the position is unchanged on failure.
int BuildRangeDescriptor(const RangeDescriptor& range, CGXByteBuffer& parameters);
int ParseRangeDescriptor(CGXByteBuffer& parameters, RangeDescriptor& range);
int BuildEntryDescriptor(const EntryDescriptor& entry, CGXByteBuffer& parameters);
int ParseEntryDescriptor(CGXByteBuffer& parameters, EntryDescriptor& entry);

} // namespace dlms::services
