#include "dlms/hdlc/hdlclink.h"

#include "dlms/hdlc/hdlcaddress.h"

#include <algorithm>

namespace dlms::hdlc {

void HdlcLink::SetOwnAddress(unsigned int value, int size)
{
    ownAddress = value;
    ownSize = size;
}

void HdlcLink::SetPeerAddress(unsigned int value, int size)
{
    peerAddress = value;
    peerSize = size;
}

void HdlcLink::Reset()
{
    sendSequence = 0;
    receiveSequence = 0;
    acknowledged = 0;
    resynchronize = false;
    unreceived = 0;
}

void HdlcLink::NoteAcknowledgement(unsigned int value)
{
    value &= 7;
    if (((value - acknowledged) & 7) <= ((sendSequence - acknowledged) & 7))
        acknowledged = value;
}

void HdlcLink::RestoreReceiveState(const ReceiveState& state)
{
    receiveSequence = state.receiveSequence;
    acknowledged = state.acknowledged;
    resynchronize = state.resynchronize;
    unreceived = state.unreceived;
}

void HdlcLink::BuildFrame(unsigned char control, const CGXByteBuffer* info, CGXByteBuffer& out) const
{
    HdlcFrame frame;
    frame.destination = peerAddress;
    frame.destinationSize = peerSize;
    frame.source = ownAddress;
    frame.sourceSize = ownSize;
    frame.control = control;
    if (info)
        frame.info.Set(*info);
    EncodeFrame(frame, out);
}

void HdlcLink::BuildReceiveReady(CGXByteBuffer& out) const
{
    BuildFrame(ReceiveReadyControl(receiveSequence), nullptr, out);
}

void HdlcLink::BuildReceiveNotReady(CGXByteBuffer& out) const
{
    BuildFrame(ReceiveNotReadyControl(receiveSequence), nullptr, out);
}

void HdlcLink::BuildInformationFrame(const unsigned char* data, unsigned long count, bool segmented, CGXByteBuffer& out)
{
    HdlcFrame frame;
    frame.destination = peerAddress;
    frame.destinationSize = peerSize;
    frame.source = ownAddress;
    frame.sourceSize = ownSize;
    frame.control = InformationControl(sendSequence, receiveSequence);
    frame.segmented = segmented;
    frame.info.Set(data, count);
    EncodeFrame(frame, out);
    sendSequence = (sendSequence + 1) & 7;
}

void HdlcLink::BuildInformationFrames(const CGXByteBuffer& apdu, unsigned int maxInfo,
                                      std::vector<CGXByteBuffer>& packets, std::vector<unsigned int>* segmentedSequences)
{
    CGXByteBuffer whole;
    whole.Set(role == Role::Client ? kLlcFromClient : kLlcFromServer, 3);
    whole.Set(apdu);
    // The 11-bit length field bounds the information field whatever was negotiated.
    const unsigned long limit = std::max(1ul, std::min<unsigned long>(maxInfo, kMaxFrameLength - 16));
    unsigned long offset = 0;
    const unsigned long size = whole.GetSize();
    do {
        const unsigned long chunk = std::min(limit, size - offset);
        const bool more = offset + chunk < size;
        if (more && segmentedSequences)
            segmentedSequences->push_back(sendSequence);
        CGXByteBuffer packet;
        BuildInformationFrame(whole.GetData() + offset, chunk, more, packet);
        packets.push_back(packet);
        offset += chunk;
    } while (offset < size);
}

bool HdlcLink::AcceptInformation(unsigned char control)
{
    if (resynchronize) {
        resynchronize = false;
        unreceived = 0;
        receiveSequence = SendSequenceOf(control);
    } else if (unreceived > 0 && ((SendSequenceOf(control) - receiveSequence) & 7) <= unreceived) {
        unreceived = 0;
        receiveSequence = SendSequenceOf(control);
    }
    if (SendSequenceOf(control) != receiveSequence)
        return false;
    receiveSequence = (receiveSequence + 1) & 7;
    return true;
}

bool HdlcLink::IsForMe(const HdlcFrame& frame) const
{
    if (role == Role::Server)
        return MatchesServer(ownAddress, frame.destination, frame.destinationSize);
    return frame.destination == ownAddress;
}

bool HdlcLink::IsFromPeer(const HdlcFrame& frame) const
{
    if (role == Role::Client)
        return MatchesServer(peerAddress, frame.source, frame.sourceSize);
    return frame.source == peerAddress;
}

bool HdlcLink::HasLlc(const CGXByteBuffer& info)
{
    const unsigned char* data = info.GetData();
    return info.GetSize() >= 3 && data[0] == 0xE6 && (data[1] == 0xE6 || data[1] == 0xE7) && data[2] == 0x00;
}

bool HdlcLink::StripLlc(CGXByteBuffer& info)
{
    if (!HasLlc(info))
        return false;
    CGXByteBuffer rest;
    rest.Set(info, 3);
    info = rest;
    return true;
}

} // namespace dlms::hdlc
