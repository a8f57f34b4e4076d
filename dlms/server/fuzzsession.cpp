/*
 * Runs the same input bytes through two sessions that share one in-memory model and one settings
 * object, each first given the frames of Associate. The first session gets the bytes as raw link
 * input, framing and all. The second gets them as one request APDU behind the request LLC header,
 * cut into numbered I-frames of at most 120 info bytes. Any segmented answer is then pulled out
 * with RR polls. The model answers a fixed set of class ids with fixed values, so what comes back
 * depends on the session code alone.
 */
#include "dlms/server/fuzzsession.h"

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/hdlc/hdlcframe.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "dlms/server/session.h"

#include <algorithm>
#include <memory>

namespace dlms::server {

namespace {

// One object of every class id the requests name, each with a few attributes and methods.
class FuzzObject : public CGXDLMSObject {
public:
    FuzzObject(DLMS_OBJECT_TYPE type, const LogicalName& name)
    {
        SetObjectType(type);
        SetLogicalNameBytes(name);
    }
    // Attribute 9 is the last attribute counted here, and it is also the index that
    // FuzzModel::Access answers with 3.
    int GetAttributeCount() const override { return 9; }
    int GetMethodCount() const override { return 2; }
};

class FuzzModel : public ObjectModel {
public:
    CGXDLMSObject* FindObject(int classId, const LogicalName& name) override
    {
        // Only class ids the enumeration names: anything else is no object of this meter.
        for (DLMS_OBJECT_TYPE type : {DLMS_OBJECT_TYPE_DATA, DLMS_OBJECT_TYPE_REGISTER, DLMS_OBJECT_TYPE_PROFILE_GENERIC,
                                      DLMS_OBJECT_TYPE_CLOCK, DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME}) {
            // The model holds one object at a time: each match builds a new FuzzObject under the
            // asked name and frees the one from the match before.
            if (type == classId) {
                object = std::make_unique<FuzzObject>(type, name);
                return object.get();
            }
        }
        return nullptr;
    }
    int Access(int, CGXDLMSObject&, Operation, int index) override { return index == 9 ? 3 : 0; }
    int GetAttribute(int, CGXDLMSObject&, int attribute, CGXDLMSVariant& value) override
    {
        // Attribute 3 of any object reads as an array holding one structure: a long-unsigned 8,
        // the six bytes of clock, an integer 2 and a long-unsigned 0.
        if (attribute == 3) {
            std::vector<CGXDLMSVariant> entry{CGXDLMSVariant(static_cast<unsigned short>(8)),
                                              CGXDLMSVariant(clock.data(), 6), CGXDLMSVariant(static_cast<signed char>(2)),
                                              CGXDLMSVariant(static_cast<unsigned short>(0))};
            CGXDLMSVariant structure = CGXDLMSVariant::Make(DLMS_DATA_TYPE_STRUCTURE);
            structure.Arr = entry;
            value = CGXDLMSVariant::Make(DLMS_DATA_TYPE_ARRAY);
            value.Arr.push_back(structure);
            return 0;
        }
        // One stored value serves every object and attribute, so a SET on one is seen by a GET on
        // any other; it starts as 1234.
        value = stored;
        return 0;
    }
    int SetAttribute(int, CGXDLMSObject&, int, CGXDLMSVariant& value) override
    {
        stored = value;
        return 0;
    }
    int Invoke(int, CGXDLMSObject&, int method, CGXDLMSVariant& parameter, CGXDLMSVariant& returnValue) override
    {
        // Method 2 echoes its parameter; any other method succeeds and leaves returnValue as it
        // was.
        if (method == 2)
            returnValue = parameter;
        return 0;
    }
    int ProfileRowsByRange(int, CGXDLMSObject&, int, const LogicalName&, int, const CGXDateTime& from,
                           const CGXDateTime&, std::vector<ProfileRow>& rows) override
    {
        // Always three rows, each the range's start and 7, whatever range was asked for.
        rows.assign(3, ProfileRow{CGXDLMSVariant(from), CGXDLMSVariant(7u)});
        return 0;
    }
    int ProfileRowsByEntry(int, CGXDLMSObject&, std::uint32_t fromEntry, std::uint32_t toEntry,
                           std::vector<ProfileRow>& rows) override
    {
        // The inner min keeps the unsigned subtraction from wrapping. From 5 to 3 gives 3 - 3 = 0
        // rows, from 0 to 10 gives 10 rows, and from 2 to 100 gives 98 rows, capped to 50.
        std::uint32_t count = std::min<std::uint32_t>(toEntry - std::min(fromEntry, toEntry), 50);
        rows.assign(count, ProfileRow{CGXDLMSVariant(fromEntry), CGXDLMSVariant(toEntry)});
        return 0;
    }
    std::vector<std::uint8_t> Secret(const LogicalName&) override { return {'1', '2', '3', '4', '5', '6', '7', '8'}; }
    // Every challenge is the asked number of 0x5A bytes, so an HLS exchange repeats byte for byte
    // from run to run.
    std::vector<std::uint8_t> NewChallenge(std::size_t length) override { return std::vector<std::uint8_t>(length, 0x5A); }

private:
    std::unique_ptr<CGXDLMSObject> object;
    CGXDLMSVariant stored = CGXDLMSVariant(static_cast<unsigned int>(1234));
    LogicalName clock{0, 0, 1, 0, 0, 255};
};

std::vector<std::uint8_t> Hex(const char* text)
{
    return CGXByteBuffer::FromHexString(text).GetBytes();
}

// SNRM and an LLS AARQ from client 32 to logical address 1 (one-byte form).
void Associate(Session& session)
{
    session.Receive(Hex("7EA0070341935A647E"));
    session.Receive(Hex("7EA044034110B3E1E6E6006036A1090607608574050801018A0207808B0760857405080201AC0A80"
                        "083132333435363738BE10040E01000000065F1F0400401E5DFFFF8B3C7E"));
}

}

int FuzzSession(const std::uint8_t* data, std::size_t size)
{
    FuzzModel model;
    SessionSettings settings;
    settings.maxSendPdu = 64;

    // Link level: the bytes as they come, framing included.
    Session raw(model, settings);
    Associate(raw);
    // The input reaches a connected, associated link, so whatever it contains is read as link
    // traffic.
    raw.Receive(data, size);

    // Application level: the bytes as one request APDU, segmented like a client would.
    Session wrapped(model, settings);
    Associate(wrapped);
    CGXByteBuffer apdu;
    // This is the same header HdlcServer demands at the start of a request's first segment;
    // without it the first frame is refused with FRMR.
    const unsigned char llc[] = {0xE6, 0xE6, 0x00};
    apdu.Set(llc, sizeof(llc));
    apdu.Set(data, static_cast<unsigned long>(size));
    // These are the client's N(S) and N(R). Both start at 1, the numbers that follow the single
    // I-frame exchange of Associate.
    unsigned int sent = 1;
    unsigned int received = 1;
    // A 250-byte APDU, for example, goes out as 120, 120 and 10 bytes, with the segmentation bit
    // on the first two; N(S) wraps modulo 8.
    for (unsigned long pos = 0; pos < apdu.GetSize(); pos += 120, sent = (sent + 1) & 7) {
        hdlc::HdlcFrame frame;
        frame.destination = 1;
        frame.destinationSize = 1;
        frame.source = 32;
        frame.sourceSize = 1;
        frame.control = hdlc::InformationControl(sent, received);
        frame.segmented = pos + 120 < apdu.GetSize();
        apdu.SubArray(pos, std::min<unsigned long>(120, apdu.GetSize() - pos), frame.info);
        CGXByteBuffer bytes;
        hdlc::EncodeFrame(frame, bytes);
        std::vector<Frame> replies = wrapped.Receive(bytes.GetBytes());
        // Fetch every segment of a long answer.
        for (int i = 0; i < 64 && !replies.empty(); ++i) {
            for (const Frame& reply : replies) {
                // Control byte after 7E, format (2), client and one-byte server address.
                if (reply.size() > 5 && (reply[5] & 1) == 0)
                    received = (((reply[5] >> 1) & 7) + 1) & 7;
            }
            hdlc::HdlcFrame rr;
            rr.destination = 1;
            rr.destinationSize = 1;
            rr.source = 32;
            rr.sourceSize = 1;
            rr.control = hdlc::ReceiveReadyControl(received);
            CGXByteBuffer poll;
            hdlc::EncodeFrame(rr, poll);
            const Frame& last = replies.back();
            // Bit 3 of the first format byte is the segmentation bit. When the last reply lacks
            // it, the answer is complete and the polling stops.
            if (last.size() < 2 || (last[1] & 0x08) == 0)
                break;
            // The RR acknowledges everything received so far, which lets HdlcServer send its next
            // pending segment.
            replies = wrapped.Receive(poll.GetBytes());
        }
    }
    return 0;
}

}
