/*
 * Splits an incoming byte stream into HDLC frames, verifies and takes apart single frames, and
 * builds new ones. feed keeps unconsumed bytes in buffer between calls and relies on the library's
 * header check to find where a frame ends. parse checks length, address ends, HCS and FCS
 * independently, using the same crc that build writes.
 */
#include "sim/hdlcscanner.h"

#include "dlms/hdlc/hdlcframe.h"

namespace {

// Address fields end with the byte whose low bit is set (IEC 62056-46, 4.3).
int addressLength(const QByteArray& frame, int from)
{
    for (int i = from; i < frame.size() && i < from + 4; ++i) {
        if (quint8(frame[i]) & 1)
            return i - from + 1;
    }
    return -1;
}

}

// A reflected CRC-16 (polynomial 0x8408) starting at 0xFFFF and returning the complement. Callers
// store it low byte first.
quint16 HdlcScanner::crc(const QByteArray& data, int from, int length)
{
    quint16 value = 0xFFFF;
    for (int i = from; i < from + length; ++i) {
        value ^= quint8(data[i]);
        for (int bit = 0; bit < 8; ++bit)
            value = (value & 1) ? quint16((value >> 1) ^ 0x8408) : quint16(value >> 1);
    }
    return quint16(~value);
}

QVector<QByteArray> HdlcScanner::feed(const QByteArray& bytes)
{
    buffer += bytes;
    QVector<QByteArray> frames;
    for (;;) {
        const int start = buffer.indexOf(char(0x7E));
        if (start < 0) {
            buffer.clear();
            break;
        }
        buffer.remove(0, start);
        // Back-to-back frames may share a flag; skip empty ones.
        while (buffer.size() >= 2 && quint8(buffer[1]) == 0x7E)
            buffer.remove(0, 1);
        if (buffer.size() < 3)
            break;
        // A false start (a flag and bytes whose header does not check) hides no frame behind it.
        dlms::hdlc::FrameHeader header;
        const int ret = dlms::hdlc::CheckHeader(reinterpret_cast<const unsigned char*>(buffer.constData()),
                                                static_cast<unsigned long>(buffer.size()),
                                                dlms::hdlc::kMaxFrameLength, header);
        // On -1 the buffer is kept and the scan stops until more bytes arrive. Any other nonzero
        // result drops just this flag and rescans.
        if (ret == -1)
            break;
        if (ret != 0) {
            buffer.remove(0, 1);
            continue;
        }
        const int length = int(header.length);
        // header.length excludes both flags, so a frame of length 0x1E needs 32 buffered bytes.
        if (buffer.size() < length + 2)
            break;
        frames << buffer.left(length + 2);
        buffer.remove(0, length + 2);
    }
    return frames;
}

HdlcScanner::Frame HdlcScanner::parse(const QByteArray& bytes)
{
    Frame frame;
    frame.bytes = bytes;
    if (bytes.size() < 9 || quint8(bytes[0]) != 0x7E || quint8(bytes[bytes.size() - 1]) != 0x7E)
        return frame;
    // An 11-bit length made from the low three bits of the format byte and the next byte. It must
    // equal the frame size minus both flags.
    const int length = ((quint8(bytes[1]) & 0x07) << 8) | quint8(bytes[2]);
    if (length != bytes.size() - 2)
        return frame;
    frame.segmented = quint8(bytes[1]) & 0x08;
    const int destinationLength = addressLength(bytes, 3);
    if (destinationLength < 0)
        return frame;
    const int sourceLength = addressLength(bytes, 3 + destinationLength);
    if (sourceLength < 0)
        return frame;
    frame.destination = bytes.mid(3, destinationLength);
    frame.source = bytes.mid(3 + destinationLength, sourceLength);
    const int controlAt = 3 + destinationLength + sourceLength;
    // Requires room for the control byte plus the two FCS bytes before the closing flag.
    if (controlAt + 3 > bytes.size() - 1)
        return frame;
    frame.control = quint8(bytes[controlAt]);
    const int fcsAt = bytes.size() - 3;
    const quint16 fcs = quint16(quint8(bytes[fcsAt]) | (quint8(bytes[fcsAt + 1]) << 8));
    if (crc(bytes, 1, fcsAt - 1) != fcs)
        return frame;
    // Bytes between control and FCS form an information field, which needs its own HCS over the
    // format, addresses and control. Without such bytes, information stays empty.
    if (fcsAt > controlAt + 1) {
        const int hcsAt = controlAt + 1;
        if (hcsAt + 2 > fcsAt)
            return frame;
        const quint16 hcs = quint16(quint8(bytes[hcsAt]) | (quint8(bytes[hcsAt + 1]) << 8));
        if (crc(bytes, 1, hcsAt - 1) != hcs)
            return frame;
        frame.information = bytes.mid(hcsAt + 2, fcsAt - hcsAt - 2);
    }
    frame.valid = true;
    return frame;
}

QByteArray HdlcScanner::build(const QByteArray& destination, const QByteArray& source, quint8 control,
                              const QByteArray& information, bool segmented)
{
    // Counts format, addresses, control and FCS, plus HCS and information when present. One-byte
    // addresses and no information give 7.
    const int headerLength = 2 + destination.size() + source.size() + 1;
    const int length = information.isEmpty() ? headerLength + 2 : headerLength + 2 + information.size() + 2;
    QByteArray frame;
    frame.append(char(0x7E));
    // The segmentation bit and the length's top three bits are ORed into 0xA0.
    frame.append(char(0xA0 | (segmented ? 0x08 : 0) | ((length >> 8) & 0x07)));
    frame.append(char(length & 0xFF));
    frame.append(destination).append(source).append(char(control));
    if (!information.isEmpty()) {
        // The HCS covers everything after the opening flag up to and including the control byte.
        const quint16 hcs = crc(frame, 1, frame.size() - 1);
        frame.append(char(hcs & 0xFF)).append(char(hcs >> 8));
        frame.append(information);
    }
    const quint16 fcs = crc(frame, 1, frame.size() - 1);
    frame.append(char(fcs & 0xFF)).append(char(fcs >> 8));
    frame.append(char(0x7E));
    return frame;
}
