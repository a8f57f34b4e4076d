#pragma once

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/server/faults.h"
#include "dlms/server/hdlcserver.h"
#include "dlms/server/objectmodel.h"
#include "dlms/server/requestlog.h"
#include "dlms/services/cosemdescriptor.h"

#include <cstdint>
#include <vector>

namespace dlms::server {

struct SessionSettings;

// The COSEM side of the meter (IEC 62056-53): AARQ/AARE with LLS and HLS mechanism 2, RLRQ, and
// GET/SET/ACTION with block transfer, selective access and access rights, on top of the model.
class ApplicationServer : public ApduHandler {
public:
    ApplicationServer(ObjectModel& model, const SessionSettings& settings, Faults& faults,
                      std::vector<RequestRecord>& log);

    bool HandleApdu(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply) override;
    void LinkReset() override;

    bool IsAssociated() const { return state == State::Open; }

private:
    enum class State { None, HlsPending, Open };

    bool Associate(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply);
    bool Release(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply);
    bool Get(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply);
    bool Set(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply);
    bool Action(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply);
    bool ReplyToHls(unsigned char invokeId, const CGXByteBuffer& parameter, CGXByteBuffer& reply);

    // 0, or the Data-Access-Result that refuses the operation before the model's value is asked.
    int CheckAccess(int clientSap, unsigned short classId, const LogicalName& name, Operation operation,
                    int index, CGXDLMSObject*& object);
    int ReadAttribute(int clientSap, const services::CosemAttributeDescriptor& attribute,
                      unsigned char selector, CGXByteBuffer& parameters, CGXByteBuffer& data);
    int WriteAttribute(int clientSap, const services::CosemAttributeDescriptor& attribute,
                       CGXByteBuffer& data);
    void SendGetBlock(unsigned char invokeId, CGXByteBuffer& reply);
    // The invoke-id-and-priority of the answer to a request that carried requested.
    unsigned char InvokeIdOfAnswer(unsigned char requested, bool refused);
    bool Granted(std::uint32_t conformanceBits) const;

    ObjectModel& model;
    const SessionSettings& settings;
    Faults& faults;
    std::vector<RequestRecord>& log;

    State state = State::None;
    bool highLevel = false;             // the association uses HLS: pass 3 is the session's own
    std::uint32_t conformance = 0;
    int answersGiven = 0;               // xDLMS answers of the association, for echoedAnswers
    unsigned long clientMaxPdu = 0xFFFF;
    CGXByteBuffer clientChallenge;      // CtoS
    CGXByteBuffer serverChallenge;      // StoC
    CGXByteBuffer secret;

    struct GetTransfer {
        bool active = false;
        CGXByteBuffer data;             // the whole encoded Data; its position is the next byte to send
        std::uint32_t lastBlock = 0;
    } getTransfer;
    struct SetTransfer {
        bool active = false;
        services::CosemAttributeDescriptor attribute;
        CGXByteBuffer data;
        std::uint32_t lastBlock = 0;
    } setTransfer;
};

}
