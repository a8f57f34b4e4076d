#pragma once

#include "dlms/codec/cgxbytebuffer.h"

namespace dlms::hdlc {

constexpr unsigned char kFlag = 0x7E;
// IEC 62056-46: the length field has 11 bits.
constexpr unsigned long kMaxFrameLength = 0x7FF;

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

// Parses one frame starting at data[0]; bytes before the first flag are skipped.
// Returns 0 with frame and consumed (bytes up to and including the closing flag, except a flag
// that also opens the next frame),
// -1 when the bytes end before the frame does, DLMS_ERROR_CODE_INVALID_DATA_FORMAT when the
// format type is not 0xA or the closing flag is missing, DLMS_ERROR_CODE_WRONG_CRC for a wrong HCS or
// FCS. Only a return of 0 touches frame and consumed.
int DecodeFrame(const unsigned char* data, unsigned long count, HdlcFrame& frame, unsigned long& consumed);

} // namespace dlms::hdlc
