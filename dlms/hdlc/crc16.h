#pragma once

namespace dlms::hdlc {

// CRC-16/X.25 of IEC 62056-46 (HCS and FCS): reflected polynomial 0x8408, initial 0xFFFF, final XOR
// 0xFFFF. The result goes on the wire low byte first.
unsigned short Crc16(const unsigned char* data, unsigned long count);

} // namespace dlms::hdlc
