#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/hdlc/hdlcframe.h"
#include "dlms/server/faults.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dlms::server {

struct SessionSettings;
using Frame = std::vector<std::uint8_t>;

// What the link hands up: whole request APDUs (LLC header removed) and the end of a connection.
class ApduHandler {
public:
    virtual ~ApduHandler();
    // Fills reply with the answer APDU; false sends nothing back (a fault, or a cut transfer).
    virtual bool HandleApdu(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply) = 0;
    // SNRM, DISC or a new client: whatever was associated over the old link is gone.
    virtual void LinkReset() = 0;
};

// The secondary station of IEC 62056-46 with window 1: address filtering, SNRM/UA negotiation,
// N(S)/N(R), segmentation both ways, DISC, DM and FRMR, and the link-level fault hooks.
class HdlcServer {
public:
    HdlcServer(ApduHandler& handler, const SessionSettings& settings, Faults& faults);

    std::vector<Frame> Receive(const std::uint8_t* data, std::size_t size);
    // Sent (I-frame, or UI when asUi) just before the next answer to a request APDU; kept across
    // reconnections until then.
    void QueueNotification(const CGXByteBuffer& apdu, bool asUi);

    bool IsConnected() const { return connected; }
    int GetClientSap() const { return connected ? static_cast<int>(clientAddress) : 0; }

private:
    void HandleFrame(const hdlc::HdlcFrame& frame, std::vector<Frame>& out);
    void HandleInformation(const hdlc::HdlcFrame& frame, std::vector<Frame>& out);
    void HandleReceiveReady(unsigned int receiveSequence, std::vector<Frame>& out);
    void Connect(const hdlc::HdlcFrame& frame, std::vector<Frame>& out);
    void Disconnect();
    void SendReply(const CGXByteBuffer& apdu, std::vector<Frame>& out);
    void SendNextSegment(std::vector<Frame>& out);
    void Emit(unsigned char control, bool segmented, const CGXByteBuffer* info, std::vector<Frame>& out);
    void EmitUnnumbered(unsigned char control, unsigned int clientAddress, unsigned int serverAddress,
                        int serverAddressSize, std::vector<Frame>& out);

    ApduHandler& handler;
    const SessionSettings& settings;
    Faults& faults;

    CGXByteBuffer input;
    bool connected = false;
    unsigned int clientAddress = 0;
    unsigned int serverAddress = 0;     // as the client addressed us; replies use the same form
    int serverAddressSize = 0;
    unsigned int maxInfoTransmit = 128;
    unsigned int maxInfoReceive = 128;
    unsigned int sendSequence = 0;      // V(S)
    unsigned int receiveSequence = 0;   // V(R)
    int framesSeen = 0;
    int requestsSeen = 0;
    int receiveReadyAnswers = 0;        // RR answers to RR since SNRM, for pollCountedInReceive
    CGXByteBuffer request;              // segments of the request APDU so far
    std::vector<CGXByteBuffer> pendingSegments; // reply segments waiting for the client's RR
    Frame lastFrame;                    // the last numbered frame sent, for a repeat
    struct Notification {
        CGXByteBuffer apdu;
        bool asUi;
    };
    std::vector<Notification> notifications;
};

}
