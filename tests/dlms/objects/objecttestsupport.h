#pragma once

#include "dlms/codec/axdr.h"
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsobject.h"

#include <string>

// The client's date-time skip mask: deviation and status not specified.
const DATETIME_SKIPS kClientSkips = DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS;

// Decodes one A-XDR value from hex; ok tells whether the whole text decoded.
inline CGXDLMSVariant FromHex(const std::string& hex, bool* ok = nullptr)
{
    CGXByteBuffer data = CGXByteBuffer::FromHexString(hex);
    CGXDLMSVariant value;
    int ret = dlms::axdr::Decode(data, value);
    if (ok != nullptr)
        *ok = ret == 0 && data.Available() == 0;
    return value;
}

inline std::string ToHex(const CGXDLMSVariant& value)
{
    CGXByteBuffer data;
    if (dlms::axdr::Encode(data, value) != 0)
        return "encode failed";
    return data.ToHexString();
}

// What a write of the attribute puts on the wire, or "258" and the like when GetValue refuses.
inline std::string WireOf(CGXDLMSObject& object, int attribute, DATETIME_SKIPS skips = kClientSkips)
{
    CGXDLMSVariant value;
    int ret = object.GetValue(attribute, value, skips);
    if (ret != 0)
        return std::to_string(ret);
    return ToHex(value);
}

// Stores the value given as hex through the object's store rule; returns the rule's code.
inline int Store(CGXDLMSObject& object, int attribute, const std::string& hex)
{
    bool ok = false;
    CGXDLMSVariant value = FromHex(hex, &ok);
    if (!ok)
        return -1000;
    return object.SetValue(attribute, value);
}
