#include "dlms/hdlc/crc16.h"

#include <array>

namespace dlms::hdlc {

namespace {

std::array<unsigned short, 256> MakeTable()
{
    std::array<unsigned short, 256> table{};
    for (unsigned int i = 0; i < 256; ++i) {
        unsigned int crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x8408u : crc >> 1;
        table[i] = static_cast<unsigned short>(crc);
    }
    return table;
}

} // namespace

unsigned short Crc16(const unsigned char* data, unsigned long count)
{
    static const std::array<unsigned short, 256> table = MakeTable();
    unsigned int crc = 0xFFFF;
    for (unsigned long i = 0; i < count; ++i)
        crc = (crc >> 8) ^ table[(crc ^ data[i]) & 0xFF];
    return static_cast<unsigned short>(~crc & 0xFFFF);
}

} // namespace dlms::hdlc
