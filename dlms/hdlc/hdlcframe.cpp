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

namespace {

// Where a frame may open: the last of a run of flags, or count when there is no flag.
unsigned long OpeningFlag(const unsigned char* data, unsigned long count)
{
    unsigned long start = 0;
    while (start < count && !(data[start] == kFlag && (start + 1 >= count || data[start + 1] != kFlag)))
        ++start;
    return start;
}

} // namespace

int ParseHeader(const unsigned char* data, unsigned long count, unsigned long maxLength, FrameHeader& header)
{
    if (count < 3)
        return DLMS_ERROR_CODE_FALSE;
    const unsigned char* p = data + 1;
    if ((p[0] & 0xF0) != 0xA0)
        return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
    const unsigned long length = (static_cast<unsigned long>(p[0] & 0x07) << 8) | p[1];
    if (length > maxLength)
        return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
    // The frame's bytes in hand: an address that runs past them needs more, past the length it is a
    // format fault.
    const unsigned long available = count - 1;
    const unsigned long inHand = available < length ? available : length;
    unsigned long index = 2;
    FrameHeader parsed;
    unsigned int* values[2] = {&parsed.destination, &parsed.source};
    int* sizes[2] = {&parsed.destinationSize, &parsed.sourceSize};
    for (int address = 0; address < 2; ++address) {
        const int ret = ReadAddress(p + index, inHand > index ? inHand - index : 0, *values[address], *sizes[address]);
        if (ret == DLMS_ERROR_CODE_FALSE && inHand < length)
            return DLMS_ERROR_CODE_FALSE;
        if (ret != 0)
            return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
        index += *sizes[address];
    }
    // Control and two check bytes follow the addresses; an information field needs two more.
    if (index + 3 > length || (index + 3 != length && index + 5 > length))
        return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
    parsed.length = length;
    parsed.control = index + 1;
    header = parsed;
    return DLMS_ERROR_CODE_OK;
}

int CheckHeader(const unsigned char* data, unsigned long count, unsigned long maxLength, FrameHeader& header)
{
    FrameHeader layout;
    const int ret = ParseHeader(data, count, maxLength, layout);
    if (ret != 0)
        return ret;
    const unsigned char* p = data + 1;
    const unsigned long control = layout.control - 1;
    if (count - 1 < control + 3)
        return DLMS_ERROR_CODE_FALSE;
    if (Crc16(p, control + 1) != static_cast<unsigned short>(p[control + 1] | (p[control + 2] << 8)))
        return DLMS_ERROR_CODE_WRONG_CRC;
    header = layout;
    return DLMS_ERROR_CODE_OK;
}

int FrameBegunLast(const unsigned char* data, unsigned long count, unsigned long maxLength, unsigned long& offset,
                   unsigned long& size)
{
    int found = -1;
    unsigned long spanEnd = 0;
    for (unsigned long f = 0; f < count; ++f) {
        // A flag that ends the bytes may be a frame's first byte, on a slow line the only one in.
        if (data[f] != kFlag || (f + 1 < count && (data[f + 1] & 0xF0) != 0xA0))
            continue;
        FrameHeader header;
        const int ret = CheckHeader(data + f, count - f, maxLength, header);
        if (ret == DLMS_ERROR_CODE_OK) {
            found = 1;
            offset = f;
            size = header.length + 2;
            spanEnd = f + size;
        } else if (ret == DLMS_ERROR_CODE_FALSE && f >= spanEnd) {
            found = 0;
            offset = f;
            size = (count - f >= 3 ? ((static_cast<unsigned long>(data[f + 1]) & 0x07) << 8 | data[f + 2]) : maxLength) + 2;
            spanEnd = f + size;
        }
    }
    return found;
}

namespace {

// Where a whole frame that passes both its checks begins behind the start at data[0], or count.
unsigned long WholeFrameBehind(const unsigned char* data, unsigned long count, unsigned long maxLength)
{
    for (unsigned long f = 1; f + 1 < count; ++f) {
        if (data[f] != kFlag || (data[f + 1] & 0xF0) != 0xA0)
            continue;
        FrameHeader header;
        if (CheckHeader(data + f, count - f, maxLength, header) != 0 || f + header.length + 2 > count
            || data[f + 1 + header.length] != kFlag)
            continue;
        const unsigned char* p = data + f + 1;
        const unsigned long length = header.length;
        if (header.control + 2 == length
            || Crc16(p, length - 2) == static_cast<unsigned short>(p[length - 2] | (p[length - 1] << 8)))
            return f;
    }
    return count;
}

} // namespace

int DecodeFrame(const unsigned char* data, unsigned long count, HdlcFrame& frame, unsigned long& consumed,
                unsigned long maxLength, unsigned long* resume)
{
    // Skip noise and repeated (idle) flags up to the flag that opens a frame.
    const unsigned long start = OpeningFlag(data, count);
    if (start + 3 > count)
        return DLMS_ERROR_CODE_FALSE;
    // A false start is given up as soon as its header fails, not after the length it claims: the
    // frame behind it is found from its next flag.
    // The search resumes at the false start's next flag, or past the bytes when none has come yet.
    const auto nextFlag = [data, count, start] {
        unsigned long next = start + 1;
        while (next < count && data[next] != kFlag)
            ++next;
        return next;
    };
    // A frame that has not ended gives way to a whole frame behind it: the meter's frame was cut
    // short and sent again.
    const auto unended = [data, count, start, maxLength, resume] {
        const unsigned long whole = start + WholeFrameBehind(data + start, count - start, maxLength);
        if (whole >= count)
            return static_cast<int>(DLMS_ERROR_CODE_FALSE);
        if (resume)
            *resume = whole;
        return static_cast<int>(DLMS_ERROR_CODE_INVALID_DATA_FORMAT);
    };
    FrameHeader header;
    int ret = CheckHeader(data + start, count - start, maxLength, header);
    if (ret == DLMS_ERROR_CODE_FALSE)
        return unended();
    if (ret != 0) {
        if (resume)
            *resume = nextFlag();
        return ret;
    }
    const unsigned char* p = data + start + 1;
    const unsigned long length = header.length;
    if (count - start - 1 < length + 1)
        return unended();
    if (p[length] != kFlag) {
        if (resume)
            *resume = nextFlag();
        return DLMS_ERROR_CODE_INVALID_DATA_FORMAT;
    }
    // The header checked: its length holds, and the search goes on at its closing flag.
    unsigned long index = header.control;
    if (index + 2 == length) {
        frame.info.Clear();
    } else {
        if (Crc16(p, length - 2) != static_cast<unsigned short>(p[length - 2] | (p[length - 1] << 8))) {
            if (resume)
                *resume = start + 1 + length;
            return DLMS_ERROR_CODE_WRONG_CRC;
        }
        frame.info.Clear();
        frame.info.Set(p + index + 2, length - 2 - (index + 2));
    }
    frame.destination = header.destination;
    frame.destinationSize = header.destinationSize;
    frame.source = header.source;
    frame.sourceSize = header.sourceSize;
    frame.control = p[index - 1];
    frame.segmented = (p[0] & 0x08) != 0;
    consumed = start + 1 + length + 1;
    // IEC 62056-46 allows one flag to close this frame and open the next: leave it for that frame.
    if (consumed < count && (data[consumed] & 0xF0) == 0xA0)
        --consumed;
    return DLMS_ERROR_CODE_OK;
}

} // namespace dlms::hdlc
