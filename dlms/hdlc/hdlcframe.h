#pragma once

#include "dlms/codec/cgxbytebuffer.h"

namespace dlms::hdlc {

constexpr unsigned char kFlag = 0x7E;
// IEC 62056-46: the length field has 11 bits.
constexpr unsigned long kMaxFrameLength = 0x7FF;

// The longest length field a frame with an information field of at most maxInfo bytes has: format,
// two addresses of up to 4 bytes, control, HCS and FCS, and the LLC bytes for a peer that leaves
// them out of its count.
constexpr unsigned long FrameLengthFor(unsigned long maxInfo)
{
    return maxInfo + 18 < kMaxFrameLength ? maxInfo + 18 : kMaxFrameLength;
}

// Control bytes with the poll/final bit set (IEC 62056-46).
constexpr unsigned char kControlSnrm = 0x93;
constexpr unsigned char kControlDisc = 0x53;
constexpr unsigned char kControlUa = 0x73;
constexpr unsigned char kControlDm = 0x1F;
constexpr unsigned char kControlFrmr = 0x97;
constexpr unsigned char kControlUi = 0x13;

enum class FrameType { Information, ReceiveReady, ReceiveNotReady, Reject, Snrm, Disc, Ua, Dm, Frmr, Ui, Unknown };

FrameType TypeOf(unsigned char control);
// Sequence numbers are 3 bits.
unsigned char InformationControl(unsigned int sendSequence, unsigned int receiveSequence);
unsigned char ReceiveReadyControl(unsigned int receiveSequence);
unsigned char ReceiveNotReadyControl(unsigned int receiveSequence);
unsigned int SendSequenceOf(unsigned char control);
unsigned int ReceiveSequenceOf(unsigned char control);

// One frame between the flags. Addresses are values (see hdlcaddress.h); a size of 0 means the width
// the value needs.
struct HdlcFrame {
    unsigned int destination = 0;
    int destinationSize = 0;
    unsigned int source = 0;
    int sourceSize = 0;
    unsigned char control = 0;
    // Format field S bit: more segments of the same APDU follow.
    bool segmented = false;
    CGXByteBuffer info;
};

// Appends the whole frame, flags and check sequences included. The information field must fit the
// 11-bit length; the builders in this layer keep it within the negotiated maximum.
void EncodeFrame(const HdlcFrame& frame, CGXByteBuffer& out);

// The header of a frame from its opening flag: the length field, where the control byte is (counted
// from the flag; the two bytes after it check the header) and the two addresses.
struct FrameHeader {
    unsigned long length = 0;
    unsigned long control = 0;
    unsigned int destination = 0;
    int destinationSize = 0;
    unsigned int source = 0;
    int sourceSize = 0;
};

// The layout of the header that data[0] (a flag) opens, its check not yet made: the format type, a
// length within maxLength, two addresses that end, room for control and checks. Returns 0 with
// header once the control byte's place is known, -1 while the addresses are still coming in,
// DLMS_ERROR_CODE_INVALID_DATA_FORMAT when the bytes can begin no frame.
int ParseHeader(const unsigned char* data, unsigned long count, unsigned long maxLength, FrameHeader& header);

// IEC 62056-46: a frame has begun once its header (format, addresses, control) is in and passes its
// check; a length beyond maxLength begins none. data[0] is the opening flag. Returns 0 with header,
// -1 while the header is still coming in, DLMS_ERROR_CODE_WRONG_CRC or
// DLMS_ERROR_CODE_INVALID_DATA_FORMAT when the bytes begin no frame.
int CheckHeader(const unsigned char* data, unsigned long count, unsigned long maxLength, FrameHeader& header);

// The frame begun last in data (whose first byte may be the flag that closed the frame before), for
// a receiver that must know whether an answer is under way. A header that checks begins a frame
// wherever it stands, also inside a frame cut short; a header still coming in does so only past the
// span of the frame before it, where no payload byte can pass for it. Returns 1 once its header has
// checked (the frame may be whole already), 0 while its header is still coming in (a flag that ends
// the bytes included), -1 when none has begun (no flag, false starts); with offset, where its
// opening flag stands, and size, the frame with both flags (from its length field, or maxLength's
// when that has not come).
int FrameBegunLast(const unsigned char* data, unsigned long count, unsigned long maxLength, unsigned long& offset,
                   unsigned long& size);

// Parses one frame starting at data[0]; bytes before the first flag are skipped.
// Returns 0 with frame and consumed (bytes up to and including the closing flag, except a flag
// that also opens the next frame),
// -1 when the bytes end before the frame does, DLMS_ERROR_CODE_INVALID_DATA_FORMAT when the
// format type is not 0xA, the length exceeds maxLength or the closing flag is missing, or when the
// frame has not ended but a whole frame that passes its checks stands behind its start (a frame cut
// short, then the meter's whole one),
// DLMS_ERROR_CODE_WRONG_CRC for a wrong HCS or FCS. Only a return of 0 touches frame and consumed;
// on a fault resume (if given) is where the search for the next frame goes on: the whole frame behind
// a cut start, the closing flag of a frame whose header checked, else the false start's next flag
// (or count when none has come).
int DecodeFrame(const unsigned char* data, unsigned long count, HdlcFrame& frame, unsigned long& consumed,
                unsigned long maxLength = kMaxFrameLength, unsigned long* resume = nullptr);

} // namespace dlms::hdlc
