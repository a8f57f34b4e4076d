/*
 * Builds, writes, reads and compares IEC 62056-46 addresses. PackServerAddress forms a server
 * value, AddressSize and AppendAddress write any value seven bits per byte, and ReadAddress
 * decodes one back with its width. SplitServerAddress and MatchesServer then compare a received
 * address with the configured value by its parts.
 */
#include "dlms/hdlc/hdlcaddress.h"

#include "dlms/codec/errorcodes.h"

namespace dlms::hdlc {

int PackServerAddress(int logical, int physical, int size, unsigned int& value)
{
    if (logical < 0 || physical < 0)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    // Logical 1, physical 17 with size 2 gives 1 << 7 | 17 = 0x91, which AddressSize writes in two
    // bytes.
    if (size < 4 && logical < 0x80 && physical < 0x80) {
        value = static_cast<unsigned int>(logical << 7 | physical);
        return DLMS_ERROR_CODE_OK;
    }
    // Logical 1, physical 0x100 gives 0x4100, which needs four bytes.
    if (logical < 0x4000 && physical < 0x4000) {
        value = static_cast<unsigned int>(logical) << 14 | static_cast<unsigned int>(physical);
        return DLMS_ERROR_CODE_OK;
    }
    return DLMS_ERROR_CODE_INVALID_PARAMETER;
}

int AddressSize(unsigned int value)
{
    if (value < 0x80)
        return 1;
    if (value < 0x4000)
        return 2;
    return 4;
}

void AppendAddress(CGXByteBuffer& out, unsigned int value, int size)
{
    if (size == 0)
        size = AddressSize(value);
    for (int i = size - 1; i >= 0; --i) {
        // 0x91 in two bytes: i=1 gives 1 << 1 = 0x02, i=0 gives 0x11 << 1 | 1 = 0x23.
        unsigned char byte = static_cast<unsigned char>(((value >> (7 * i)) & 0x7F) << 1);
        if (i == 0)
            byte |= 1;
        out.SetUInt8(byte);
    }
}

int ReadAddress(const unsigned char* data, unsigned long count, unsigned int& value, int& size)
{
    unsigned int result = 0;
    for (unsigned long i = 0; i < 4; ++i) {
        // FALSE means the end bit has not arrived yet, so the caller waits for more bytes.
        if (i >= count)
            return DLMS_ERROR_CODE_FALSE;
        result = result << 7 | (data[i] >> 1);
        if (data[i] & 1) {
            const int length = static_cast<int>(i) + 1;
            // A fourth byte without the end bit falls out of the loop, so five-byte addresses fail
            // too.
            if (length == 3)
                return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
            value = result;
            size = length;
            return DLMS_ERROR_CODE_OK;
        }
    }
    return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
}

AddressParts SplitServerAddress(unsigned int value, int size)
{
    AddressParts parts;
    if (size == 1) {
        parts.upper = value;
    } else if (size == 2) {
        parts.upper = value >> 7;
        parts.lower = value & 0x7F;
    } else {
        parts.upper = value >> 14;
        parts.lower = value & 0x3FFF;
    }
    return parts;
}

bool MatchesServer(unsigned int configured, unsigned int received, int receivedSize)
{
    // A one-byte address is compared as a whole value; 0x7F is all-station.
    if (receivedSize == 1)
        return received == 0x7F || received == configured;
    const AddressParts got = SplitServerAddress(received, receivedSize);
    const unsigned int allStation = receivedSize == 2 ? 0x7F : 0x3FFF;
    if (got.upper == allStation && got.lower == allStation)
        return true;
    // The configured value may have been packed with 7-bit or 14-bit parts; compare the parts.
    const AddressParts mine = SplitServerAddress(configured, configured < 0x4000 ? 2 : 4);
    return got.upper == mine.upper && got.lower == mine.lower;
}

} // namespace dlms::hdlc
