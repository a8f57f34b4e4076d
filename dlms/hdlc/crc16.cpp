#include "dlms/hdlc/crc16.h"

#include <array>

namespace dlms::hdlc {

namespace {

using Table = std::array<std::array<unsigned short, 256>, 8>;

// tables[k][b]: the register after byte b followed by k zero bytes, so that eight bytes are taken
// per step (every frame of a long reply is checked twice; a byte at a time was a fifth of the
// decoding of a framed reply).
Table MakeTables()
{
    Table tables{};
    for (unsigned int i = 0; i < 256; ++i) {
        unsigned int crc = i;
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0x8408u : crc >> 1;
        tables[0][i] = static_cast<unsigned short>(crc);
    }
    for (unsigned int i = 0; i < 256; ++i) {
        for (int k = 1; k < 8; ++k) {
            const unsigned int previous = tables[k - 1][i];
            tables[k][i] = static_cast<unsigned short>((previous >> 8) ^ tables[0][previous & 0xFF]);
        }
    }
    return tables;
}

const Table tables = MakeTables();

} // namespace

unsigned short Crc16(const unsigned char* data, unsigned long count)
{
    unsigned int crc = 0xFFFF;
    unsigned long i = 0;
    for (; i + 8 <= count; i += 8) {
        const unsigned char* p = data + i;
        crc ^= p[0] | (static_cast<unsigned int>(p[1]) << 8);
        crc = tables[7][crc & 0xFF] ^ tables[6][crc >> 8] ^ tables[5][p[2]] ^ tables[4][p[3]] ^ tables[3][p[4]]
              ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
    }
    for (; i < count; ++i)
        crc = (crc >> 8) ^ tables[0][(crc ^ data[i]) & 0xFF];
    return static_cast<unsigned short>(~crc & 0xFFFF);
}

} // namespace dlms::hdlc
