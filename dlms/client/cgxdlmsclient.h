#pragma once

#include "dlms/client/cgxhdlcsettings.h"
#include "dlms/client/cgxreplydata.h"
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/codec/enums.h"
#include "dlms/hdlc/hdlclink.h"

#include <ctime>
#include <string>
#include <vector>

class CGXDLMSObject;
class CGXDLMSProfileGeneric;

namespace dlms::services {
struct CosemAttributeDescriptor;
}

// A DLMS/COSEM client with logical-name referencing over HDLC (IEC 62056-46/-53). It builds request
// packets and parses reply bytes; it never performs I/O. Every request builder appends complete
// HDLC frames, one packet per frame, to the caller's vector and returns 0 or a DLMS_ERROR_CODE; a
// failing builder appends nothing. Nothing throws.
//
// Frame numbering assumes the caller sends the packets in order, each intermediate HDLC segment being
// answered by an RR and each complete request APDU by one reply APDU, as the link of the application
// does with window size 1.
class CGXDLMSClient {
public:
    // password: the bytes up to the terminating zero (null for none). Only logical-name referencing
    // over HDLC is implemented; other choices make the request builders return 254.
    CGXDLMSClient(bool useLogicalNameReferencing = true, int clientAddress = 16, int serverAddress = 1,
                  DLMS_AUTHENTICATION authentication = DLMS_AUTHENTICATION_NONE, const char* password = nullptr,
                  DLMS_INTERFACE_TYPE interfaceType = DLMS_INTERFACE_TYPE_HDLC);
    virtual ~CGXDLMSClient();
    CGXDLMSClient(const CGXDLMSClient&) = delete;
    CGXDLMSClient& operator=(const CGXDLMSClient&) = delete;

    // IEC 62056-46 server address of a logical and a physical address: logical << 7 | physical when
    // both are below 0x80 and size is below 4, else logical << 14 | physical when both are below
    // 0x4000, else 258 (which is also a valid address; callers keep both within 1..16383).
    static int GetServerAddress(int logicalAddress, int physicalAddress, int addressSize = 0);

    bool GetUseLogicalNameReferencing() const { return useLogicalNameReferencing; }
    DLMS_INTERFACE_TYPE GetInterfaceType() const { return interfaceType; }
    int GetClientAddress() const { return clientAddress; }
    void SetClientAddress(int value);
    int GetServerAddress() const { return serverAddress; }
    void SetServerAddress(int value);
    DLMS_AUTHENTICATION GetAuthentication() const { return authentication; }
    void SetAuthentication(DLMS_AUTHENTICATION value) { authentication = value; }
    const CGXByteBuffer& GetPassword() const { return password; }
    void SetPassword(const CGXByteBuffer& value) { password = value; }

    // Each request built carries an invoke-id of its own, one on from the last (modulo 16); off,
    // every request carries 1.
    bool GetAutoIncreaseInvokeID() const { return autoIncreaseInvokeId; }
    void SetAutoIncreaseInvokeID(bool value) { autoIncreaseInvokeId = value; }
    unsigned char GetGbtWindowSize() const { return gbtWindowSize; }
    void SetGbtWindowSize(unsigned char value) { gbtWindowSize = value; }
    CGXHdlcSettings& GetHdlcSettings() { return hdlcSettings; }
    unsigned short GetMaxReceivePDUSize() const { return maxReceivePduSize; }
    // Below 64 gives 258: too small for any AARE.
    int SetMaxReceivePDUSize(unsigned short value);
    const std::string& GetManufacturerId() const { return manufacturerId; }
    void SetManufacturerId(const std::string& value) { manufacturerId = value; }
    DATETIME_SKIPS GetDateTimeSkips() const { return dateTimeSkips; }
    // OR-ed into the skips of every date-time the client encodes.
    void SetDateTimeSkips(DATETIME_SKIPS value) { dateTimeSkips = value; }
    // The conformance block of the AARQ; 00 1E 5D unless changed.
    DLMS_CONFORMANCE GetProposedConformance() const { return proposedConformance; }
    void SetProposedConformance(DLMS_CONFORMANCE value) { proposedConformance = value; }
    // What the AARE granted; NONE before an association.
    DLMS_CONFORMANCE GetNegotiatedConformance() const { return negotiatedConformance; }
    // The meter's maximum receive PDU size from the AARE (0 before an association).
    unsigned short GetServerMaxPDUSize() const { return serverMaxPduSize; }
    // HLS: a fixed client challenge (8..64 bytes) replaces the random one for reproducible exchanges;
    // an empty buffer restores the random challenge. Anything else gives 258.
    int SetFixedChallenge(const CGXByteBuffer& challenge);
    const CGXByteBuffer& GetClientChallenge() const { return clientChallenge; }

    // SNRM (parameters only when they differ from the defaults); resets the frame counters. Until
    // the next request is built only a UA or DM is taken for an answer.
    int SNRMRequest(std::vector<CGXByteBuffer>& packets);
    // Adopts the UA's parameters with the directions swapped; an empty field leaves the defaults.
    // 258 for a malformed field or a value outside the CGXHdlcSettings ranges (settings unchanged).
    int ParseUAResponse(CGXByteBuffer& data);
    int AARQRequest(std::vector<CGXByteBuffer>& packets);
    // 0, or the codes of an AARE refusal (266, 273-279, 0x40000000 | ...), 271/272 for a bad APDU.
    int ParseAAREResponse(CGXByteBuffer& data);
    // HLS pass 3: 258 for an empty password, 279 when the AARE brought no server challenge.
    int GetApplicationAssociationRequest(std::vector<CGXByteBuffer>& packets);
    // HLS pass 4 on the encoded Data of the ACTION reply: 0, or 279.
    int ParseApplicationAssociationResponse(CGXByteBuffer& data);

    int Read(CGXDLMSObject* object, int attribute, std::vector<CGXByteBuffer>& packets);
    // SET of what the object holds: one request, or data blocks when it exceeds the meter's PDU size
    // (258 when block transfer with set was not granted or the value does not fit).
    int Write(CGXDLMSObject* object, int attribute, std::vector<CGXByteBuffer>& packets);
    // A NONE parameter is sent as absent.
    int Method(CGXDLMSObject* object, int method, CGXDLMSVariant& parameter, std::vector<CGXByteBuffer>& packets);
    // Range read of the buffer by the first clock column (0.0.1.0.0.255 when there is none). Empties
    // the profile's buffer first.
    int ReadRowsByRange(CGXDLMSProfileGeneric* profile, CGXDateTime& from, CGXDateTime& to,
                        std::vector<CGXByteBuffer>& packets);
    // The same with the hundredths sent as FF (no value).
    int ReadRowsByRange(CGXDLMSProfileGeneric* profile, struct tm* from, struct tm* to,
                        std::vector<CGXByteBuffer>& packets);
    // FRAME set: an RR frame; else BLOCK: GET-Request-Next for the last block received; else 258.
    int ReceiverReady(DLMS_DATA_REQUEST_TYPES type, CGXByteBuffer& packet);
    // An RR with the poll bit, which asks the meter for its receive state (IEC 62056-46) when it is
    // not known whether it took the last request. Its answer is the meter's next frame that carries
    // an N(R): an RR or RNR, or an I-frame it still had to send (a late answer, whose content is
    // dropped). GetData then returns 0 with the reply complete, and the next request is numbered
    // from that N(R). The next I-frame received sets V(R), as after ResynchronizeReceive.
    int PollReceiveState(CGXByteBuffer& packet);
    // An RR with the poll bit after the answer to the frame sent last did not come in time: the
    // meter tells where it stands (IEC 62056-46). GetData takes an I-frame it sends now as the answer
    // to that frame, and an RR acknowledging a request segment as that acknowledgement; it returns
    // kNotTaken where the meter shows it never took that frame (it goes again as it is), and
    // kOutOfStep where it took it but sends no answer again, or where its numbers cannot be known (an
    // N(R) outside what was sent, a UA): only a new link brings it in step. FRMR, RNR and DM answer
    // it as they answer any frame.
    int PollAfterSilence(CGXByteBuffer& packet);
    static constexpr int kNotTaken = -6;
    static constexpr int kOutOfStep = -7;
    // Every frame as it leaves: an answer acknowledges the last I-frame sent, whatever was built after
    // it (the later blocks of a SET go only once the meter answered the one before).
    void NoteFrameSent(const CGXByteBuffer& packet);
    // One DISC frame; the negotiated state is dropped and the settings made before the SNRM restored.
    // Its answer is a UA or DM, as the SNRM's.
    int DisconnectRequest(std::vector<CGXByteBuffer>& packets);

    // Parses everything received for the current packet from the buffer's position, advancing the
    // position past each frame it consumes (bytes of an incomplete frame stay). Returns -1 while a
    // frame is incomplete or after moving a notification into notify; 0 for a complete reply, a
    // segment or block that needs ReceiverReady, a UA or DM (see the reply's command), or the RR
    // acknowledging the request segment sent last; -2 for RNR/REJ, -3 for FRMR; kTakenAsRepeat;
    // 1-250 for the meter's result; 257, 270, 271, 272 for faults of the reply's content;
    // exception-response and confirmed-service-error codes. Frames that are not received are
    // consumed and change nothing: a frame with a bad check sequence or format, one for another
    // station or from a station that is not the peer, a repeated I-frame, any other RR, and a frame
    // that answers another kind of request (an I-frame to an SNRM or DISC, a UA to anything else).
    // So is an answer to another request: one its invoke-id tells (see NoteRequestUnanswered), a
    // GET block other than the one asked for (a new GET's first: 1).
    int GetData(CGXByteBuffer& buffer, CGXReplyData& reply, CGXReplyData& notify);
    // The N(R) an answer to the last frame sent carries.
    unsigned int ExpectedAcknowledgement() const;
    // The longest frame (its length field) the meter may send on this link: one longer is a false
    // start.
    unsigned long ReceivedFrameLimit() const;
    // GetData's result when a request built anew (SendFromAcknowledged) went with a number the
    // meter had already taken: it answered with its last answer to the request before. The request
    // goes again, renumbered by RenumberRequest.
    static constexpr int kTakenAsRepeat = -4;
    // Before a request is built anew: its frames are numbered from what the meter acknowledged
    // last, so a request frame that never reached it is not counted.
    void SendFromAcknowledged();
    // The request frame (one I-frame) numbered as the meter expects it now; 258 for another frame.
    int RenumberRequest(CGXByteBuffer& packet);
    // After an exchange given up before its answer came: the next I-frame received sets V(R),
    // whether or not the meter sent the answer that was not waited for. Until then an I-frame
    // whose N(R) does not acknowledge the last frame sent is not an answer to it (the answer to a
    // request the meter took before it) and is dropped.
    void ResynchronizeReceive() { link.ResynchronizeReceive(); }
    // The request on the line went unanswered in time (a try waited out; it goes again or is given
    // up). The meter may have sent its answer unreceived, so the next I-frame may be numbered one
    // on, and its invoke-id is outstanding until a new request takes it: the first answer carrying
    // it is that request's late answer, dropped, unless the meter is known to number its answers
    // its own way (then the id tells nothing). A late answer comes once: the next answer with that
    // id is the awaited one's.
    // A meter that echoes ids (it has answered requests of two ids with a value, each under its
    // request's own) shows which request a value answers: one under another id is dropped. Should
    // the next answer carry that same id again, the meter has turned to numbering its own way, and
    // it is taken. A refusal shows no value: under an id not outstanding it is the awaited one's.
    // What the meter showed of its numbering is forgotten with the link (SNRM, DISC).
    void NoteRequestUnanswered();
    // Frames received that passed their checks (addressed to this client, from its peer): a
    // request that moved the count has heard from the meter.
    unsigned long GetReceivedFrames() const { return receivedFrames; }

    // Stores a read value in the object (its SetValue rule): 0, or 258 when the value does not fit.
    int UpdateValue(CGXDLMSObject& target, int attributeIndex, CGXDLMSVariant& value);
    // The same for a value the caller no longer needs: a profile buffer takes its rows over.
    int UpdateValue(CGXDLMSObject& target, int attributeIndex, CGXDLMSVariant&& value);

protected:
    // The ciphering level in force; a plain client never ciphers.
    virtual DLMS_SECURITY GetSecurityLevel() const { return DLMS_SECURITY_NONE; }

private:
    int CheckReady() const;
    void PrepareLink();
    // Frames one request APDU as I-frames; receiveOffset predicts the replies received before it goes.
    void AddApdu(const CGXByteBuffer& apdu, std::vector<CGXByteBuffer>& packets, unsigned int receiveOffset = 0);
    void StartRequest();
    // A new xDLMS request: its invoke-id, and the byte that carries it.
    unsigned char NextInvokeIdAndPriority();
    // Whether an answer with this invoke-id-and-priority is another request's (see
    // NoteRequestUnanswered), noting what it shows of the meter's numbering. The same answer asked
    // again gives the same.
    bool AnswersAnother(unsigned char invokeIdAndPriority, bool refused);
    // A new request of one APDU: frame counters and block state as a fresh exchange needs them.
    void SendApdu(const CGXByteBuffer& apdu, std::vector<CGXByteBuffer>& packets);
    int HandleFrame(const dlms::hdlc::HdlcFrame& frame, CGXReplyData& reply, CGXReplyData& notify, bool& skip);
    int HandleInformation(const dlms::hdlc::HdlcFrame& frame, bool unnumbered, CGXReplyData& reply,
                          CGXReplyData& notify);
    int HandleNotification(CGXByteBuffer& apdu, CGXReplyData& notify);
    int HandleApdu(CGXByteBuffer& apdu, CGXReplyData& reply);
    int HandleGetResponse(CGXByteBuffer& apdu, CGXReplyData& reply);
    int HandleSetResponse(CGXByteBuffer& apdu);
    int HandleActionResponse(CGXByteBuffer& apdu, CGXReplyData& reply);
    int BuildRangeRead(CGXDLMSProfileGeneric* profile, const CGXDateTime& from, const CGXDateTime& to,
                       std::vector<CGXByteBuffer>& packets);

    bool useLogicalNameReferencing;
    DLMS_INTERFACE_TYPE interfaceType;
    int clientAddress;
    int serverAddress;
    DLMS_AUTHENTICATION authentication;
    CGXByteBuffer password;
    bool autoIncreaseInvokeId = false;
    unsigned char invokeId = 1;
    bool invokeIdUsed = false;
    // A bit per invoke-id: the meter answered a request carrying it with a value under it; a
    // request carrying it went unanswered, and neither a request has taken it since nor an answer
    // carrying it been dropped.
    unsigned int echoedIds = 0;
    unsigned int unansweredIds = 0;
    // A value was taken under another id than its request's: the meter numbers its own way.
    bool ownNumbering = false;
    // The id of the last answer with a value dropped for coming under another id; -1: none.
    int droppedId = -1;
    unsigned long receivedFrames = 0;
    // The request under way was numbered back to what the meter acknowledged.
    bool renumbered = false;
    unsigned char gbtWindowSize = 1;
    CGXHdlcSettings hdlcSettings;
    unsigned short maxReceivePduSize = 0xFFFF;
    std::string manufacturerId;
    DATETIME_SKIPS dateTimeSkips = DATETIME_SKIPS_NONE;
    DLMS_CONFORMANCE proposedConformance;

    // Settings as the application made them before the SNRM, restored by DisconnectRequest.
    CGXHdlcSettings configuredHdlcSettings;
    bool connectionOpen = false;

    DLMS_CONFORMANCE negotiatedConformance = DLMS_CONFORMANCE_NONE;
    unsigned short serverMaxPduSize = 0;
    CGXByteBuffer fixedChallenge;
    CGXByteBuffer clientChallenge;
    CGXByteBuffer serverChallenge;

    dlms::hdlc::HdlcLink link;
    // N(S) of the request frames sent with the segmentation bit; the meter acknowledges each with RR.
    std::vector<unsigned int> segmentedSequences;
    // How many of them the meter has acknowledged: the next is the segment on the line.
    size_t acknowledgedSegments = 0;
    // Number of the last GET block received (0: none yet).
    unsigned long blockIndex = 0;
    // SET with data blocks: blocks of the request and the last block the meter acknowledged.
    unsigned long setBlockCount = 0;
    unsigned long setBlockAcknowledged = 0;
    // The request on the line is an SNRM or DISC, which a UA or DM answers: an I-frame then is the
    // late answer to a request before it, as a UA is while an APDU's answer is awaited.
    bool unnumberedAwaited = false;
    // A poll for the meter's receive state is on the line (PollReceiveState).
    bool pollAwaited = false;
    // A poll after a silent try is on the line (PollAfterSilence).
    bool silencePoll = false;
    // The last frame sent was an I-frame, and its N(S); what a poll asked about.
    bool lastSentInformation = false;
    unsigned int lastSentSequence = 0;
    bool polledInformation = false;
    unsigned int polledSequence = 0;
};
