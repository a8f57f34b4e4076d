#pragma once

#include "dlms/codec/cgxbytebuffer.h"

namespace dlms::hdlc {

// IEC 62056-46 addresses: 7 bits per byte shifted left by one, bit 0 set on the last byte only.
// A server address value packs the upper (logical) and lower (physical) parts; values below 0x4000
// carry 7-bit parts, larger ones 14-bit parts.

// GetServerAddress arithmetic: 0 and the packed value, or DLMS_ERROR_CODE_INVALID_PARAMETER (258).
int PackServerAddress(int logical, int physical, int size, unsigned int& value);

// 1, 2 or 4: the number of address bytes a value needs.
int AddressSize(unsigned int value);

// Appends the address bytes of value in the given width (0: the width the value needs).
void AppendAddress(CGXByteBuffer& out, unsigned int value, int size = 0);

// Reads an address of 1, 2 or 4 bytes from data. Returns 0 with value and size, -1 when the bytes end
// before the last address byte, or DLMS_ERROR_CODE_INVALID_DATA_FORMAT for a 3- or 5-byte address.
int ReadAddress(const unsigned char* data, unsigned long count, unsigned int& value, int& size);

// Upper and lower parts of a server address read in a given width (a one-byte address is the upper
// part alone, lower 0).
struct AddressParts {
    unsigned int upper = 0;
    unsigned int lower = 0;
};
AddressParts SplitServerAddress(unsigned int value, int size);

// True when an address read in width size names the same server as the configured value: the same
// parts in any width, or an all-station address.
bool MatchesServer(unsigned int configured, unsigned int received, int receivedSize);

} // namespace dlms::hdlc
