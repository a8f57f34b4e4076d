#pragma once

#include "dlms/server/faults.h"
#include "dlms/server/objectmodel.h"
#include "dlms/server/requestlog.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace dlms::server {

using Frame = std::vector<std::uint8_t>;

struct SessionSettings {
    int logicalAddress = 1;
    int physicalAddress = 17;
    int maxInfoTransmit = 128;      // the server's capability; UA carries min(own, client's proposal)
    int maxInfoReceive = 128;
    int maxReceivePdu = 512;        // the server's max receive PDU size in the InitiateResponse
    int maxSendPdu = 0;             // 0: only the client's max receive PDU limits a GET reply (blocks)
    // Conformance blocks (24 bits) the server offers per client SAP; the grant is proposal AND offer.
    std::uint32_t conformancePublic = 0x00101C;     // client 16
    std::uint32_t conformanceReader = 0x001E1D;     // client 32
    std::uint32_t conformanceConfigurator = 0x001E1D; // client 48
    // A failed HLS check answers action-result 3 instead of success without return parameters.
    bool hlsFailureAsDenied = false;
    // The client SAPs the meter answers; a frame from any other gets no answer at all, as it is
    // not for this meter. Empty: every client.
    std::vector<int> servedClients;
    // The invoke-id of an answer: the request's, or 1 on refusals only (a server that sets the
    // request's id only for an object it finds) or on every answer, as some meters in the field do.
    enum class AnswerInvokeId { Echo, FixedOnRefusal, Fixed };
    AnswerInvokeId answerInvokeId = AnswerInvokeId::Echo;
    // The first n answers of each association echo the request's id whatever answerInvokeId says
    // (a meter that turns to a fixed id after a while).
    int echoedAnswers = 0;
    // How the meter takes an I-frame it does not expect: an N(S) other than its V(R), or an N(R) that
    // does not acknowledge its last I-frame. Lenient answers a repeat with its last frame again and
    // an RR that missed its I-frame with that I-frame; the strict ones, as some meters in the field,
    // never send a frame again: they take nothing of such an I-frame and answer it with nothing
    // (Silent) or FRMR (Frmr), and answer such an RR with RR and their receive state.
    enum class HdlcStrictness { Lenient, Silent, Frmr };
    HdlcStrictness hdlcStrictness = HdlcStrictness::Lenient;
    // Its RR answer to a poll counts the polls into its N(R): V(R) plus the RR answers given since
    // SNRM, this one included, as a meter in the field does. Its V(R) stays what it took.
    bool pollCountedInReceive = false;
};

// The meter end of one HDLC link (IEC 62056-46) with its COSEM association (IEC 62056-53).
// Feed it every byte received; it returns the frames to send back, in order, at once. It does no
// I/O and keeps no clock: pacing and timeouts belong to the caller. The model must outlive the
// session. Not thread-safe; use it from one thread.
class Session {
public:
    Session(ObjectModel& model, const SessionSettings& settings = SessionSettings());
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Bytes may split or join frames anyhow; an incomplete frame waits for the next call.
    std::vector<Frame> Receive(const std::uint8_t* data, std::size_t size);
    std::vector<Frame> Receive(const std::vector<std::uint8_t>& data);

    // An EventNotification-Request (`C2 00 <class> <LN> <attr> <Data>`) sent just before the next
    // reply, in an I-frame or (asUi) a UI frame. `encodedValue` is the value's A-XDR bytes.
    void PushEventNotification(int classId, const LogicalName& name, int attribute,
                               const std::vector<std::uint8_t>& encodedValue, bool asUi = false);

    Faults& GetFaults();
    const std::vector<RequestRecord>& GetRequests() const;
    void ClearRequests();

    bool IsConnected() const;       // between UA to SNRM and DISC
    bool IsAssociated() const;      // association open (HLS: after a successful pass 3)
    int GetClientSap() const;       // of the current connection, 0 when none

    SessionSettings& GetSettings(); // read at the next SNRM / AARQ

private:
    class Private;
    std::unique_ptr<Private> d;
};

}
