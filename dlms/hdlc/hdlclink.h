#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/hdlc/hdlcframe.h"

#include <vector>

namespace dlms::hdlc {

// IEC 62056-46 LLC header that opens the first information field of every APDU.
constexpr unsigned char kLlcFromClient[3] = {0xE6, 0xE6, 0x00};
constexpr unsigned char kLlcFromServer[3] = {0xE6, 0xE7, 0x00};

enum class Role { Client, Server };

// One end of an HDLC connection: its own and the peer's address and the sequence variables V(S) and
// V(R). It builds frames to the peer for either role and tracks received I-frames; it knows nothing
// of APDUs beyond the LLC header.
class HdlcLink {
public:
    explicit HdlcLink(Role role = Role::Client) : role(role) {}

    Role GetRole() const { return role; }
    // Address values as in hdlcaddress.h; a size of 0 means the width the value needs.
    void SetOwnAddress(unsigned int value, int size = 0);
    void SetPeerAddress(unsigned int value, int size = 0);
    unsigned int GetOwnAddress() const { return ownAddress; }
    unsigned int GetPeerAddress() const { return peerAddress; }

    // A UA to an SNRM (or the SNRM itself) starts both counters at 0.
    void Reset();
    unsigned int GetSendSequence() const { return sendSequence; }
    unsigned int GetReceiveSequence() const { return receiveSequence; }
    void SetSendSequence(unsigned int value) { sendSequence = value & 7; }
    void SetReceiveSequence(unsigned int value) { receiveSequence = value & 7; }
    // The N(R) of a frame received from the peer: the frames it acknowledges are known to have
    // arrived. One outside what was sent since the last acknowledgement (a late copy of an old
    // frame) is ignored.
    void NoteAcknowledgement(unsigned int value);
    // What the peer acknowledged last: the N(S) of the first frame it may not have received.
    unsigned int GetAcknowledged() const { return acknowledged; }
    // The next frame sent is numbered from what the peer acknowledged: a frame that never reached
    // it does not count.
    void SendFromAcknowledged() { sendSequence = acknowledged; }
    // The peer's own word of the frames it took (its answer to a poll): the next frame sent is
    // numbered from it, whatever was sent or acknowledged before.
    void TakePeerReceiveState(unsigned int value) { sendSequence = acknowledged = value & 7; }

    // A frame to the peer with the given control byte (U- and S-frames); info may be null.
    void BuildFrame(unsigned char control, const CGXByteBuffer* info, CGXByteBuffer& out) const;
    void BuildReceiveReady(CGXByteBuffer& out) const;
    void BuildReceiveNotReady(CGXByteBuffer& out) const;

    // The APDU behind this role's LLC header in I-frames of at most maxInfo information bytes (LLC
    // included); every frame but the last has the segmentation bit. Each frame is appended to packets
    // as its own packet and advances V(S). Returns the N(S) values of the segmented frames through
    // segmentedSequences when given (the peer acknowledges those with RR).
    void BuildInformationFrames(const CGXByteBuffer& apdu, unsigned int maxInfo, std::vector<CGXByteBuffer>& packets,
                                std::vector<unsigned int>* segmentedSequences = nullptr);
    // A later segment of the same APDU (no LLC header): one I-frame, V(S) advances.
    void BuildInformationFrame(const unsigned char* data, unsigned long count, bool segmented, CGXByteBuffer& out);

    // A received I-frame: true when its N(S) is the expected V(R) (V(R) then advances), false for a
    // repeat that must be skipped.
    bool AcceptInformation(unsigned char control);
    // The next I-frame is taken whatever its N(S), and V(R) follows it: after an exchange given up
    // midway it is not known whether the peer's answer was sent.
    void ResynchronizeReceive() { resynchronize = true; }
    // A reply given up midway: the peer may have sent up to count I-frames that never arrived, so
    // the next I-frame is taken with an N(S) from V(R) to V(R) + count, and V(R) follows it. A
    // repeat of a frame taken before stays a repeat.
    void AllowUnreceived(unsigned int count) { unreceived = count & 7; }
    // The next I-frame sets V(R): it must open an APDU, as only the first frame of a reply does.
    bool Resynchronizing() const { return resynchronize || unreceived > 0; }

    // What frames received have set: V(R), the resynchronising, and the peer's last N(R).
    struct ReceiveState {
        unsigned int receiveSequence = 0;
        unsigned int acknowledged = 0;
        bool resynchronize = false;
        unsigned int unreceived = 0;
    };
    ReceiveState GetReceiveState() const { return {receiveSequence, acknowledged, resynchronize, unreceived}; }
    // As before a frame that turned out not to be received.
    void RestoreReceiveState(const ReceiveState& state);

    // True when the frame is addressed to this station and comes from its peer.
    bool IsForMe(const HdlcFrame& frame) const;
    bool IsFromPeer(const HdlcFrame& frame) const;

    // Removes the peer's LLC header (either direction's header is accepted) from the start of the
    // first information field of an APDU; false when none is there.
    static bool StripLlc(CGXByteBuffer& info);
    // Whether the information field opens with either direction's LLC header, as only the first
    // frame of an APDU does.
    static bool HasLlc(const CGXByteBuffer& info);

private:
    Role role;
    unsigned int ownAddress = 0;
    int ownSize = 0;
    unsigned int peerAddress = 0;
    int peerSize = 0;
    unsigned int sendSequence = 0;
    unsigned int receiveSequence = 0;
    unsigned int acknowledged = 0;
    bool resynchronize = false;
    unsigned int unreceived = 0;
};

} // namespace dlms::hdlc
