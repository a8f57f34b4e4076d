/*
 * Reads and writes BER tag-length-value fields with definite lengths. The readers move a buffer's
 * position past each whole field, and put it back at the start when a length or content is
 * malformed or cut short. Callers can therefore skip fields of unknown tag by reading and
 * discarding them.
 */
#include "dlms/association/ber.h"

#include "dlms/codec/errorcodes.h"

namespace dlms::association::ber {

void SetLength(CGXByteBuffer& data, unsigned long length)
{
    // Shortest definite form: 7F is one byte, 80 gives 81 80, 0100 gives 82 01 00, and anything
    // above FFFF takes 84 and four bytes.
    if (length < 0x80) {
        data.SetUInt8(static_cast<unsigned char>(length));
    } else if (length <= 0xFF) {
        data.SetUInt8(0x81);
        data.SetUInt8(static_cast<unsigned char>(length));
    } else if (length <= 0xFFFF) {
        data.SetUInt8(0x82);
        data.SetUInt16(static_cast<unsigned short>(length));
    } else {
        data.SetUInt8(0x84);
        data.SetUInt32(static_cast<uint32_t>(length));
    }
}

void SetField(CGXByteBuffer& data, unsigned char tag, const CGXByteBuffer& content)
{
    data.SetUInt8(tag);
    SetLength(data, content.GetSize());
    data.Set(content);
}

int GetLength(CGXByteBuffer& data, unsigned long& length)
{
    const unsigned long start = data.GetPosition();
    unsigned char first = 0;
    if (data.GetUInt8(&first) != 0)
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    unsigned long value = first;
    if (first & 0x80) {
        const int count = first & 0x7F;
        // Count 0 is the indefinite form, and more than four length bytes cannot fit the result,
        // so both are refused.
        if (count == 0 || count > 4) {
            data.SetPosition(start);
            return DLMS_ERROR_CODE_INVALID_TAG;
        }
        value = 0;
        for (int i = 0; i < count; ++i) {
            unsigned char b = 0;
            if (data.GetUInt8(&b) != 0) {
                data.SetPosition(start);
                return DLMS_ERROR_CODE_ENCODING_FAILED;
            }
            value = (value << 8) | b;
        }
    }
    // Every length is checked against the bytes left, so content never runs past the buffer.
    if (value > data.Available()) {
        data.SetPosition(start);
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    }
    length = value;
    return DLMS_ERROR_CODE_OK;
}

int GetField(CGXByteBuffer& data, unsigned char& tag, CGXByteBuffer& content)
{
    const unsigned long start = data.GetPosition();
    unsigned char first = 0;
    if (data.GetUInt8(&first) != 0)
        return DLMS_ERROR_CODE_ENCODING_FAILED;
    // Only the first tag byte is returned; the rest of a high tag number is consumed but not
    // reported.
    if ((first & 0x1F) == 0x1F) {
        // High tag number: continuation bytes carry bit 7.
        unsigned char b = 0x80;
        while (b & 0x80) {
            if (data.GetUInt8(&b) != 0) {
                data.SetPosition(start);
                return DLMS_ERROR_CODE_ENCODING_FAILED;
            }
        }
    }
    unsigned long length = 0;
    int ret = GetLength(data, length);
    if (ret == 0)
        ret = data.SubArray(data.GetPosition(), length, content);
    if (ret != 0) {
        data.SetPosition(start);
        return ret;
    }
    data.SetPosition(data.GetPosition() + length);
    tag = first;
    return DLMS_ERROR_CODE_OK;
}

int GetSmallInteger(CGXByteBuffer& content, unsigned char& value)
{
    unsigned char tag = 0;
    CGXByteBuffer number;
    int ret = GetField(content, tag, number);
    if (ret != 0)
        return ret;
    if (tag != 0x02 || number.GetSize() == 0 || number.GetSize() > 4)
        return DLMS_ERROR_CODE_INVALID_TAG;
    unsigned long v = 0;
    // Read big-endian without a sign: 02 02 00 FF gives 255, and 02 01 80 gives 128.
    for (unsigned long i = 0; i < number.GetSize(); ++i)
        v = (v << 8) | number.GetData()[i];
    if (v > 0xFF)
        return DLMS_ERROR_CODE_INVALID_TAG;
    value = static_cast<unsigned char>(v);
    return DLMS_ERROR_CODE_OK;
}

} // namespace dlms::association::ber
