#include "dlms/hdlc/hdlcparameters.h"

#include "dlms/codec/errorcodes.h"

namespace dlms::hdlc {

namespace {

constexpr unsigned char kFormatId = 0x81;
constexpr unsigned char kGroupId = 0x80;
constexpr unsigned char kMaxInfoTX = 0x05;
constexpr unsigned char kMaxInfoRX = 0x06;
constexpr unsigned char kWindowTX = 0x07;
constexpr unsigned char kWindowRX = 0x08;

void AppendLength(CGXByteBuffer& out, unsigned char id, unsigned int value)
{
    out.SetUInt8(id);
    if (value < 256) {
        out.SetUInt8(1);
        out.SetUInt8(static_cast<unsigned char>(value));
    } else {
        out.SetUInt8(2);
        out.SetUInt16(static_cast<unsigned short>(value));
    }
}

void AppendWindow(CGXByteBuffer& out, unsigned char id, unsigned int value)
{
    out.SetUInt8(id);
    out.SetUInt8(4);
    out.SetUInt32(value);
}

} // namespace

void EncodeParameters(const HdlcParameters& parameters, CGXByteBuffer& out)
{
    CGXByteBuffer group;
    AppendLength(group, kMaxInfoTX, parameters.maxInfoTX);
    AppendLength(group, kMaxInfoRX, parameters.maxInfoRX);
    AppendWindow(group, kWindowTX, parameters.windowSizeTX);
    AppendWindow(group, kWindowRX, parameters.windowSizeRX);
    out.SetUInt8(kFormatId);
    out.SetUInt8(kGroupId);
    out.SetUInt8(static_cast<unsigned char>(group.GetSize()));
    out.Set(group);
}

int DecodeParameters(const unsigned char* data, unsigned long count, HdlcParameters& parameters)
{
    HdlcParameters result;
    if (count == 0) {
        parameters = result;
        return DLMS_ERROR_CODE_OK;
    }
    if (count < 3 || data[0] != kFormatId || data[1] != kGroupId)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    const unsigned long groupLength = data[2];
    if (groupLength > count - 3)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    unsigned long index = 3;
    const unsigned long end = 3 + groupLength;
    while (index < end) {
        if (end - index < 2)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        const unsigned char id = data[index];
        const unsigned char length = data[index + 1];
        index += 2;
        if ((length != 1 && length != 2 && length != 4) || end - index < length)
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        unsigned int value = 0;
        for (unsigned char i = 0; i < length; ++i)
            value = value << 8 | data[index + i];
        index += length;
        switch (id) {
        case kMaxInfoTX:
            result.maxInfoTX = value;
            break;
        case kMaxInfoRX:
            result.maxInfoRX = value;
            break;
        case kWindowTX:
            result.windowSizeTX = value;
            break;
        case kWindowRX:
            result.windowSizeRX = value;
            break;
        default:
            return DLMS_ERROR_CODE_INVALID_PARAMETER;
        }
    }
    parameters = result;
    return DLMS_ERROR_CODE_OK;
}

} // namespace dlms::hdlc
