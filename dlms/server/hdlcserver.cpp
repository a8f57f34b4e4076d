#include "dlms/server/hdlcserver.h"

#include "dlms/hdlc/hdlcaddress.h"
#include "dlms/hdlc/hdlcparameters.h"
#include "dlms/server/session.h"

#include <algorithm>

namespace dlms::server {

namespace {

// A meter reads a one-byte destination as its upper (logical) address alone; wider forms must
// name both parts. All-station addresses are not answered: they would make several meters talk.
bool AddressedToUs(const SessionSettings& settings, unsigned int received, int size)
{
    // With a one-byte destination only the upper part is compared, so any physical address passes.
    hdlc::AddressParts parts = hdlc::SplitServerAddress(received, size);
    if (size == 1)
        return parts.upper == static_cast<unsigned int>(settings.logicalAddress);
    return parts.upper == static_cast<unsigned int>(settings.logicalAddress)
        && parts.lower == static_cast<unsigned int>(settings.physicalAddress);
}

// IEC 62056-46 LLC headers: the first segment of every APDU carries one.
const unsigned char kRequestLlc[] = {0xE6, 0xE6, 0x00};
// The reply LLC leads the first segment of every answer and every notification.
const unsigned char kReplyLlc[] = {0xE6, 0xE7, 0x00};

}

ApduHandler::~ApduHandler() = default;

HdlcServer::HdlcServer(ApduHandler& handler, const SessionSettings& settings, Faults& faults)
    : handler(handler), settings(settings), faults(faults)
{
}

// A queued notification is not sent alone; it goes out just ahead of the next reply to a request.
void HdlcServer::QueueNotification(const CGXByteBuffer& apdu, bool asUi)
{
    notifications.push_back({apdu, asUi});
}

std::vector<Frame> HdlcServer::Receive(const std::uint8_t* data, std::size_t size)
{
    std::vector<Frame> out;
    // A call with no bytes still works through whatever earlier calls left buffered.
    if (size != 0)
        input.Set(data, static_cast<unsigned long>(size));
    while (input.Available() != 0) {
        const unsigned char* start = input.GetData() + input.GetPosition();
        hdlc::HdlcFrame frame;
        unsigned long consumed = 0;
        unsigned long resume = 0;
        // Before the link is set up the frames are as long as the meter can take at all.
        const unsigned long limit = hdlc::FrameLengthFor(
            std::max<unsigned long>(maxInfoReceive, static_cast<unsigned long>(std::max(settings.maxInfoReceive, 0))));
        // On -1 the bytes stay buffered for the next call. Any other failure skips resume bytes
        // and decoding carries on.
        int ret = hdlc::DecodeFrame(start, input.Available(), frame, consumed, limit, &resume);
        if (ret == -1) {
            // Noise without any flag can never start a frame.
            if (std::find(start, start + input.Available(), hdlc::kFlag) == start + input.Available())
                input.SetPosition(input.GetSize());
            break;
        }
        if (ret != 0) {
            // IEC 62056-46: a frame that fails its checks is not received, and goes unanswered; the
            // client's wait runs out and it sends the frame again.
            input.SetPosition(input.GetPosition() + resume);
            continue;
        }
        input.SetPosition(input.GetPosition() + consumed);
        HandleFrame(frame, out);
    }
    // Trim drops the consumed bytes, so a partly received frame stays at the front of input.
    input.Trim();

    for (Frame& frame : out) {
        // This flips the byte before the closing flag, part of the frame check sequence; each
        // spoiled frame uses up one count.
        if (faults.corruptFcsReplies > 0 && frame.size() >= 4) {
            --faults.corruptFcsReplies;
            frame[frame.size() - 2] ^= 0xFF;
        }
    }
    return out;
}

void HdlcServer::HandleFrame(const hdlc::HdlcFrame& frame, std::vector<Frame>& out)
{
    // A frame from a two-byte client address, or one for another server, is ignored without even a
    // DM.
    if (frame.sourceSize != 1 || !AddressedToUs(settings, frame.destination, frame.destinationSize))
        return;
    const std::vector<int>& served = settings.servedClients;
    // An empty servedClients list serves every client.
    if (!served.empty() && std::find(served.begin(), served.end(), static_cast<int>(frame.source)) == served.end())
        return;

    // Only frames that passed the address checks are counted. With silentFromFrame 3, frames 1 and
    // 2 are answered and every frame from the third on is not.
    ++framesSeen;
    if (faults.silent || (faults.silentFromFrame > 0 && framesSeen >= faults.silentFromFrame))
        return;
    // DM and FRMR faults replace all other handling, so even an SNRM gets no connection while they
    // last.
    if (faults.dmReplies > 0) {
        --faults.dmReplies;
        EmitUnnumbered(hdlc::kControlDm, frame.source, frame.destination, frame.destinationSize, out);
        return;
    }
    if (faults.frmrReplies > 0) {
        --faults.frmrReplies;
        EmitUnnumbered(hdlc::kControlFrmr, frame.source, frame.destination, frame.destinationSize, out);
        return;
    }

    hdlc::FrameType type = hdlc::TypeOf(frame.control);
    // SNRM is taken from any served client, connected or not, and replaces an existing connection.
    if (type == hdlc::FrameType::Snrm) {
        Connect(frame, out);
        return;
    }
    bool ours = connected && frame.source == clientAddress;
    switch (type) {
    case hdlc::FrameType::Disc:
        if (ours) {
            // The UA to DISC reports the sizes in force before Disconnect puts them back to 128.
            hdlc::HdlcParameters parameters;
            parameters.maxInfoTX = maxInfoTransmit;
            parameters.maxInfoRX = maxInfoReceive;
            CGXByteBuffer info;
            hdlc::EncodeParameters(parameters, info);
            Emit(hdlc::kControlUa, false, &info, out);
            Disconnect();
        } else {
            EmitUnnumbered(hdlc::kControlDm, frame.source, frame.destination, frame.destinationSize, out);
        }
        return;
    case hdlc::FrameType::Information:
        if (!ours) {
            EmitUnnumbered(hdlc::kControlDm, frame.source, frame.destination, frame.destinationSize, out);
            return;
        }
        HandleInformation(frame, out);
        return;
    case hdlc::FrameType::ReceiveReady:
    case hdlc::FrameType::Reject:
        if (!ours) {
            EmitUnnumbered(hdlc::kControlDm, frame.source, frame.destination, frame.destinationSize, out);
            return;
        }
        // RR and REJ are handled alike: both only report the client's N(R).
        HandleReceiveReady(hdlc::ReceiveSequenceOf(frame.control), out);
        return;
    case hdlc::FrameType::ReceiveNotReady:
    case hdlc::FrameType::Ui:
    case hdlc::FrameType::Ua:
    case hdlc::FrameType::Dm:
    case hdlc::FrameType::Frmr:
        // These frames never get an answer.
        return;
    default:
        // An unknown frame gets FRMR from the connected client and DM from anyone else.
        if (ours)
            EmitUnnumbered(hdlc::kControlFrmr, frame.source, frame.destination, frame.destinationSize, out);
        else
            EmitUnnumbered(hdlc::kControlDm, frame.source, frame.destination, frame.destinationSize, out);
        return;
    }
}

void HdlcServer::Connect(const hdlc::HdlcFrame& frame, std::vector<Frame>& out)
{
    hdlc::HdlcParameters proposed;
    const unsigned char* info = frame.info.GetData();
    // Parameters that fail to decode get FRMR and leave any current connection as it was.
    if (hdlc::DecodeParameters(info, frame.info.GetSize(), proposed) != 0) {
        EmitUnnumbered(hdlc::kControlFrmr, frame.source, frame.destination, frame.destinationSize, out);
        return;
    }
    // Disconnect comes first, so a repeated SNRM resets the handler's association and both
    // sequence numbers.
    Disconnect();
    connected = true;
    clientAddress = frame.source;
    serverAddress = frame.destination;
    serverAddressSize = frame.destinationSize;
    // What the client receives bounds what the server transmits, and the other way round.
    maxInfoTransmit = std::min<unsigned int>(static_cast<unsigned int>(settings.maxInfoTransmit), proposed.maxInfoRX);
    // With a meter setting of 128 and a client that proposes 64 for the matching direction, the
    // link uses 64.
    maxInfoReceive = std::min<unsigned int>(static_cast<unsigned int>(settings.maxInfoReceive), proposed.maxInfoTX);

    hdlc::HdlcParameters granted;
    granted.maxInfoTX = maxInfoTransmit;
    granted.maxInfoRX = maxInfoReceive;
    CGXByteBuffer reply;
    hdlc::EncodeParameters(granted, reply);
    Emit(hdlc::kControlUa, false, &reply, out);
}

void HdlcServer::Disconnect()
{
    if (connected)
        handler.LinkReset();
    connected = false;
    sendSequence = 0;
    receiveSequence = 0;
    // Both sizes fall back to 128 until the next SNRM negotiates them.
    maxInfoTransmit = 128;
    maxInfoReceive = 128;
    receiveReadyAnswers = 0;
    request.Clear();
    pendingSegments.clear();
    lastFrame.clear();
}

void HdlcServer::HandleInformation(const hdlc::HdlcFrame& frame, std::vector<Frame>& out)
{
    // sent is the client's N(S). In lenient mode the frame before V(R) is (receiveSequence + 7) &
    // 7, for example 7 when V(R) is 0.
    unsigned int sent = hdlc::SendSequenceOf(frame.control);
    if (settings.hdlcStrictness != SessionSettings::HdlcStrictness::Lenient) {
        // A strict meter takes only the next frame that acknowledges its own last one, segments
        // included; a repeat is refused, never answered with what it sent before.
        if (sent != receiveSequence || hdlc::ReceiveSequenceOf(frame.control) != sendSequence) {
            // In Frmr mode an out-of-order frame gets FRMR; in the other strict mode it is dropped
            // without an answer.
            if (settings.hdlcStrictness == SessionSettings::HdlcStrictness::Frmr)
                Emit(hdlc::kControlFrmr, false, nullptr, out);
            return;
        }
    } else if (sent != receiveSequence) {
        // The client missed our answer and repeats its frame: answer it again, once.
        if (sent == ((receiveSequence + 7) & 7) && !lastFrame.empty())
            out.push_back(lastFrame);
        return;
    }
    // An oversized info field is refused before V(R) moves, so the frame counts as not received.
    if (frame.info.GetSize() > maxInfoReceive) {
        Emit(hdlc::kControlFrmr, false, nullptr, out);
        return;
    }
    // V(R) stays unchanged, so the client's resend of this frame is accepted as new.
    if (faults.rnrReplies > 0) {
        --faults.rnrReplies;
        Emit(hdlc::ReceiveNotReadyControl(receiveSequence), false, nullptr, out);
        return;
    }
    CGXByteBuffer info = frame.info;
    // Only the first segment of a request, found while request is still empty, must begin with the
    // LLC header.
    if (request.GetSize() == 0 && !info.Compare(kRequestLlc, sizeof(kRequestLlc))) {
        Emit(hdlc::kControlFrmr, false, nullptr, out);
        return;
    }
    // A silent meter leaves V(R) alone, so the client's retry is a new request once the fault ends.
    if (!frame.segmented && faults.silentFromRequest > 0 && requestsSeen + 1 >= faults.silentFromRequest)
        return;
    // Only the final segment counts, so a request in several segments counts once. With
    // silentFromRequest 2, the second request and every one after it go unanswered.
    if (!frame.segmented)
        ++requestsSeen;
    // V(R) advances for every accepted segment, including the final one.
    receiveSequence = (receiveSequence + 1) & 7;
    // A new request abandons whatever part of the previous reply the client did not fetch.
    pendingSegments.clear();
    request.Set(info, info.GetPosition());
    if (frame.segmented) {
        // The RR carries the new V(R) and so asks for the next segment. lastFrame is set by hand
        // here because Emit records only I-frames.
        Emit(hdlc::ReceiveReadyControl(receiveSequence), false, nullptr, out);
        // A repeat of this segment is acknowledged again.
        lastFrame = out.back();
        return;
    }
    CGXByteBuffer apdu;
    // The buffer is cleared, so the next I-frame starts a new APDU and needs the LLC header again.
    apdu.Set(request);
    request.Clear();
    CGXByteBuffer reply;
    // When the handler returns false nothing is sent, and the request is acknowledged only by the
    // client's next frame.
    if (handler.HandleApdu(static_cast<int>(clientAddress), apdu, reply))
        SendReply(reply, out);
}

void HdlcServer::HandleReceiveReady(unsigned int acknowledged, std::vector<Frame>& out)
{
    // The client has everything only when its N(R) equals our V(S).
    bool lastArrived = acknowledged == sendSequence;
    // In lenient mode a missed frame is sent again as it was, whether it was a segment or an RR.
    if (!lastArrived && !lastFrame.empty() && settings.hdlcStrictness == SessionSettings::HdlcStrictness::Lenient) {
        out.push_back(lastFrame);
        return;
    }
    // A strict meter sends no segment whose predecessor the client missed: it answers RR below.
    if (!pendingSegments.empty() && lastArrived) {
        SendNextSegment(out);
        return;
    }
    // With nothing pending, the RR reports V(R). With pollCountedInReceive set, the count of such
    // answers is added, so V(R) 2 on the third answer reports 5.
    unsigned int reported = receiveSequence;
    if (settings.pollCountedInReceive)
        reported += static_cast<unsigned int>(++receiveReadyAnswers);
    Emit(hdlc::ReceiveReadyControl(reported), false, nullptr, out);
}

void HdlcServer::SendReply(const CGXByteBuffer& apdu, std::vector<Frame>& out)
{
    // Notifications leave before the reply. Each one sent as an I-frame takes a send number; one
    // sent as UI takes none.
    for (const Notification& notification : notifications) {
        CGXByteBuffer info;
        info.Set(kReplyLlc, sizeof(kReplyLlc));
        info.Set(notification.apdu);
        if (notification.asUi) {
            Emit(hdlc::kControlUi, false, &info, out);
            continue;
        }
        // Kept to one frame each: a notification is short, and window 1 allows no second segment.
        Emit(hdlc::InformationControl(sendSequence, receiveSequence), false, &info, out);
        sendSequence = (sendSequence + 1) & 7;
    }
    notifications.clear();

    CGXByteBuffer whole;
    whole.Set(kReplyLlc, sizeof(kReplyLlc));
    whole.Set(apdu);
    pendingSegments.clear();
    // With maxInfoTransmit 128, a 300-byte APDU becomes 303 bytes with the LLC, sent as 128, 128
    // and 47.
    for (unsigned long pos = 0; pos < whole.GetSize(); pos += maxInfoTransmit) {
        CGXByteBuffer segment;
        whole.SubArray(pos, std::min<unsigned long>(maxInfoTransmit, whole.GetSize() - pos), segment);
        pendingSegments.push_back(segment);
    }
    SendNextSegment(out);
}

void HdlcServer::SendNextSegment(std::vector<Frame>& out)
{
    // The list is never empty here: SendReply always queues at least the LLC, and
    // HandleReceiveReady calls this only when segments remain.
    CGXByteBuffer segment = pendingSegments.front();
    pendingSegments.erase(pendingSegments.begin());
    // The segmentation bit stays set while any segment is still queued after this one.
    Emit(hdlc::InformationControl(sendSequence, receiveSequence), !pendingSegments.empty(), &segment, out);
    sendSequence = (sendSequence + 1) & 7;
}

void HdlcServer::Emit(unsigned char control, bool segmented, const CGXByteBuffer* info, std::vector<Frame>& out)
{
    hdlc::HdlcFrame frame;
    // Answers go to the client and server addresses that the SNRM established.
    frame.destination = clientAddress;
    frame.destinationSize = 1;
    frame.source = serverAddress;
    frame.sourceSize = serverAddressSize;
    frame.control = control;
    frame.segmented = segmented;
    if (info != nullptr)
        frame.info = *info;
    CGXByteBuffer bytes;
    hdlc::EncodeFrame(frame, bytes);
    out.push_back(bytes.GetBytes());
    // Only I-frames are kept as lastFrame for a resend; UA, RR and FRMR replace nothing.
    if (hdlc::TypeOf(control) == hdlc::FrameType::Information)
        lastFrame = out.back();
}

// The addresses come from the received frame, so this works with no connection and leaves
// lastFrame alone.
void HdlcServer::EmitUnnumbered(unsigned char control, unsigned int client, unsigned int server,
                                int serverSize, std::vector<Frame>& out)
{
    hdlc::HdlcFrame frame;
    frame.destination = client;
    frame.destinationSize = 1;
    frame.source = server;
    frame.sourceSize = serverSize;
    frame.control = control;
    CGXByteBuffer bytes;
    hdlc::EncodeFrame(frame, bytes);
    out.push_back(bytes.GetBytes());
}

}
