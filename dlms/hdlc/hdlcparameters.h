#pragma once

#include "dlms/codec/cgxbytebuffer.h"

namespace dlms::hdlc {

// The negotiation parameters of an SNRM or UA information field, as seen by the station that sends
// the frame (its transmit and receive directions). IEC 62056-46 defaults: 128 bytes, window 1.
struct HdlcParameters {
    unsigned int maxInfoTX = 128;
    unsigned int maxInfoRX = 128;
    unsigned int windowSizeTX = 1;
    unsigned int windowSizeRX = 1;

    bool IsDefault() const { return maxInfoTX == 128 && maxInfoRX == 128 && windowSizeTX == 1 && windowSizeRX == 1; }
};

// Appends 81 80 <group length> and the four parameters (lengths in one byte below 256, else two;
// windows in four bytes).
void EncodeParameters(const HdlcParameters& parameters, CGXByteBuffer& out);

// Reads an information field. Empty: the defaults. Parameters that are absent keep their defaults.
// A wrong format or group identifier, a group longer than the field, an unknown parameter id or a
// value length other than 1, 2 or 4 gives DLMS_ERROR_CODE_INVALID_PARAMETER and leaves parameters as
// they were.
int DecodeParameters(const unsigned char* data, unsigned long count, HdlcParameters& parameters);

} // namespace dlms::hdlc
