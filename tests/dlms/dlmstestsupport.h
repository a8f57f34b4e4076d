#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdlmsvariant.h"

#include <QByteArray>

#include <initializer_list>

// Helpers the dlms test folders share: Qt Test columns hold QByteArray, the library takes
// CGXByteBuffer, and the value tables build variants of every tag.
namespace dlmstest {

inline QByteArray ToBytes(const CGXByteBuffer& buffer)
{
    return QByteArray(reinterpret_cast<const char*>(buffer.GetData()), static_cast<int>(buffer.GetSize()));
}

inline CGXByteBuffer ToBuffer(const QByteArray& bytes)
{
    return CGXByteBuffer(reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long>(bytes.size()));
}

// A one-byte value under any tag, including those no constructor gives (ENUM, BCD).
inline CGXDLMSVariant Typed(DLMS_DATA_TYPE type, unsigned char byte)
{
    CGXDLMSVariant v = CGXDLMSVariant::Make(type);
    v.bVal = byte;
    return v;
}

// An ARRAY or STRUCTURE of the given elements.
inline CGXDLMSVariant List(DLMS_DATA_TYPE type, std::initializer_list<CGXDLMSVariant> elements)
{
    CGXDLMSVariant v = CGXDLMSVariant::Make(type);
    v.Arr.assign(elements);
    return v;
}

inline CGXDLMSVariant Octets(const char* hex)
{
    return CGXDLMSVariant(CGXByteBuffer::FromHexString(hex));
}

// A bit-string given as its "0"/"1" text.
inline CGXDLMSVariant Bits(const char* bits)
{
    CGXDLMSVariant v = CGXDLMSVariant::Make(DLMS_DATA_TYPE_BIT_STRING);
    v.strVal = bits;
    return v;
}

} // namespace dlmstest
