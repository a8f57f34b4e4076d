#include "dlms/hdlc/hdlcframe.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/hdlc/crc16.h"
#include "dlms/hdlc/hdlcaddress.h"

namespace dlms::hdlc {

FrameType TypeOf(unsigned char control)
{
    if ((control & 0x01) == 0)
        return FrameType::Information;
    switch (control & 0x0F) {
    case 0x01:
        return FrameType::ReceiveReady;
    case 0x05:
        return FrameType::ReceiveNotReady;
    case 0x09:
        return FrameType::Reject;
    default:
        break;
    }
    switch (control & 0xEF) {
    case kControlSnrm & 0xEF:
        return FrameType::Snrm;
    case kControlDisc & 0xEF:
        return FrameType::Disc;
    case kControlUa & 0xEF:
        return FrameType::Ua;
    case kControlDm & 0xEF:
        return FrameType::Dm;
    case kControlFrmr & 0xEF:
        return FrameType::Frmr;
    case kControlUi & 0xEF:
        return FrameType::Ui;
    default:
        return FrameType::Unknown;
    }
}

unsigned char InformationControl(unsigned int sendSequence, unsigned int receiveSequence)
{
    return static_cast<unsigned char>((receiveSequence & 7) << 5 | 0x10 | (sendSequence & 7) << 1);
}

unsigned char ReceiveReadyControl(unsigned int receiveSequence)
{
    return static_cast<unsigned char>((receiveSequence & 7) << 5 | 0x11);
}

unsigned char ReceiveNotReadyControl(unsigned int receiveSequence)
{
    return static_cast<unsigned char>((receiveSequence & 7) << 5 | 0x15);
}

unsigned int SendSequenceOf(unsigned char control)
{
    return (control >> 1) & 7;
}

unsigned int ReceiveSequenceOf(unsigned char control)
{
    return (control >> 5) & 7;
}

void EncodeFrame(const HdlcFrame& frame, CGXByteBuffer& out)
{
    const int destinationSize = frame.destinationSize ? frame.destinationSize : AddressSize(frame.destination);
    const int sourceSize = frame.sourceSize ? frame.sourceSize : AddressSize(frame.source);
    const unsigned long infoSize = frame.info.GetSize();
    const unsigned long length = 2 + destinationSize + sourceSize + 1 + 2 + (infoSize ? infoSize + 2 : 0);
    // Written in place: the frame is its flags around the body, and the checks cover the body so far.
    out.Reserve(out.GetSize() + length + 2);
    out.SetUInt8(kFlag);
    const unsigned long start = out.GetSize();
    CGXByteBuffer& body = out;
    const auto bodySoFar = [&body, start] { return Crc16(body.GetData() + start, body.GetSize() - start); };
    body.SetUInt8(static_cast<unsigned char>(0xA0 | (frame.segmented ? 0x08 : 0) | ((length >> 8) & 0x07)));
    body.SetUInt8(static_cast<unsigned char>(length & 0xFF));
    AppendAddress(body, frame.destination, destinationSize);
    AppendAddress(body, frame.source, sourceSize);
    body.SetUInt8(frame.control);
    if (infoSize) {
        const unsigned short hcs = bodySoFar();
        body.SetUInt8(static_cast<unsigned char>(hcs & 0xFF));
        body.SetUInt8(static_cast<unsigned char>(hcs >> 8));
        body.Set(frame.info);
    }
    const unsigned short fcs = bodySoFar();
    body.SetUInt8(static_cast<unsigned char>(fcs & 0xFF));
    body.SetUInt8(static_cast<unsigned char>(fcs >> 8));
    out.SetUInt8(kFlag);
}

int DecodeFrame(const unsigned char* data, unsigned long count, HdlcFrame& frame, unsigned long& consumed)
{
    unsigned long start = 0;
    // Skip noise and repeated (idle) flags up to the flag that opens a frame.
    while (start < count && !(data[start] == kFlag && (start + 1 >= count || data[start + 1] != kFlag)))
        ++start;
    if (start + 3 > count)
        return DLMS_ERROR_CODE_FALSE;
    const unsigned char* p = data + start + 1;
    if ((p[0] & 0xF0) != 0xA0)
        return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
    const unsigned long length = (static_cast<unsigned long>(p[0] & 0x07) << 8) | p[1];
    const unsigned long available = count - start - 1;
    if (available < length + 1)
        return DLMS_ERROR_CODE_FALSE;
    if (p[length] != kFlag)
        return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;

    unsigned int destination = 0;
    unsigned int source = 0;
    int destinationSize = 0;
    int sourceSize = 0;
    unsigned long index = 2;
    // Inside a complete frame a missing address end bit is a format fault, not a short read.
    if (ReadAddress(p + index, length > index ? length - index : 0, destination, destinationSize) != 0)
        return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
    index += destinationSize;
    if (ReadAddress(p + index, length > index ? length - index : 0, source, sourceSize) != 0)
        return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
    index += sourceSize;
    // Control and two check bytes must follow the addresses.
    if (index + 3 > length)
        return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
    const unsigned char control = p[index];
    ++index;
    const auto checkAt = [p](unsigned long at) {
        return static_cast<unsigned short>(p[at] | (p[at + 1] << 8));
    };
    if (index + 2 == length) {
        if (Crc16(p, index) != checkAt(index))
            return DLMS_ERROR_CODE_WRONG_CRC;
        frame.info.Clear();
    } else {
        // IEC 62056-46: the HCS covers the header only; an information field needs HCS and FCS.
        if (index + 4 > length)
            return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
        if (Crc16(p, index) != checkAt(index))
            return DLMS_ERROR_CODE_WRONG_CRC;
        if (Crc16(p, length - 2) != checkAt(length - 2))
            return DLMS_ERROR_CODE_WRONG_CRC;
        frame.info.Clear();
        frame.info.Set(p + index + 2, length - 2 - (index + 2));
    }
    frame.destination = destination;
    frame.destinationSize = destinationSize;
    frame.source = source;
    frame.sourceSize = sourceSize;
    frame.control = control;
    frame.segmented = (p[0] & 0x08) != 0;
    consumed = start + 1 + length + 1;
    // IEC 62056-46 allows one flag to close this frame and open the next: leave it for that frame.
    if (consumed < count && (data[consumed] & 0xF0) == 0xA0)
        --consumed;
    return DLMS_ERROR_CODE_OK;
}

} // namespace dlms::hdlc
