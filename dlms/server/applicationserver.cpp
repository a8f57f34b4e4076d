/*
 * Answers the application-layer requests of one link. It reads the first byte of each APDU and
 * hands the request to association, release, get, set or action handling, which write their answer
 * into reply. The association moves from None to Open, or to HlsPending until HLS pass 3 in
 * ReplyToHls succeeds. The negotiated conformance, the client's PDU size and the challenges stay
 * in the object until LinkReset. Requests are appended to the shared log as they are handled, and
 * configured faults can override access results or cut a get block transfer. Long get answers and
 * long set values carry over between calls in getTransfer and setTransfer.
 */
#include "dlms/server/applicationserver.h"

#include "dlms/association/aare.h"
#include "dlms/association/aarq.h"
#include "dlms/association/authentication.h"
#include "dlms/association/rlrq.h"
#include "dlms/codec/axdr.h"
#include "dlms/codec/errorcodes.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "dlms/server/profileselection.h"
#include "dlms/server/session.h"
#include "dlms/services/actionrequest.h"
#include "dlms/services/actionresponse.h"
#include "dlms/services/exceptionresponse.h"
#include "dlms/services/getrequest.h"
#include "dlms/services/getresponse.h"
#include "dlms/services/setrequest.h"
#include "dlms/services/setresponse.h"

#include <algorithm>

namespace dlms::server {

namespace {

// The first byte of each APDU the server serves. Any other tag gets an exception-response.
constexpr unsigned char kTagAarq = 0x60;
constexpr unsigned char kTagRlrq = 0x62;
constexpr unsigned char kTagGetRequest = 0xC0;
constexpr unsigned char kTagSetRequest = 0xC1;
constexpr unsigned char kTagActionRequest = 0xC3;

// Data-Access-Result values sent back to the client.
constexpr int kReadWriteDenied = 3;
constexpr int kObjectUndefined = 4;
constexpr int kTypeUnmatched = 12;
constexpr int kNoLongGetInProgress = 16;
constexpr int kNoLongSetInProgress = 18;
constexpr int kDataBlockNumberInvalid = 19;
constexpr int kOtherReason = 250;

// IEC 62056-53 exception-response: state-error service-not-allowed with the given service-error.
void Exception(unsigned char serviceError, CGXByteBuffer& reply)
{
    services::ExceptionResponse response;
    response.stateError = 1;
    response.serviceError = serviceError;
    services::BuildExceptionResponse(response, reply);
}
// service-error values handed to Exception.
constexpr unsigned char kOperationNotPossible = 1;
constexpr unsigned char kServiceNotSupported = 2;
constexpr unsigned char kOtherServiceError = 3;

// The model speaks in Data-Access-Results; anything else (a library code such as 258) is no
// result the client could read, so it travels as other-reason.
unsigned char WireResult(int code)
{
    // Example: 3 stays 3, 258 becomes 250, and a negative code becomes 250.
    if (code == 0)
        return 0;
    return code > 0 && code <= kOtherReason ? static_cast<unsigned char>(code) : kOtherReason;
}

// Builds a log entry from the request's addressing. Fields not set here keep their defaults until
// the caller fills them.
RequestRecord Record(int clientSap, Service service, unsigned short classId, const LogicalName& name, int index)
{
    RequestRecord record;
    record.clientSap = clientSap;
    record.service = service;
    record.classId = classId;
    record.name = name;
    record.index = index;
    return record;
}

// valueTag is the first encoded byte, or -1 when no bytes were sent.
void RecordValue(RequestRecord& record, const CGXByteBuffer& value)
{
    record.value = value.GetBytes();
    record.valueTag = record.value.empty() ? -1 : record.value.front();
}

}

// Only references are kept, so the model, settings, faults and log must outlive the server.
ApplicationServer::ApplicationServer(ObjectModel& model, const SessionSettings& settings, Faults& faults,
                                     std::vector<RequestRecord>& log)
    : model(model), settings(settings), faults(faults), log(log)
{
}

// Drops the association and any unfinished block transfer. Associate calls it before parsing, so a
// new AARQ ends the old association even when the new one is rejected.
void ApplicationServer::LinkReset()
{
    state = State::None;
    highLevel = false;
    conformance = 0;
    answersGiven = 0;
    getTransfer = GetTransfer();
    setTransfer = SetTransfer();
}

// All requested bits must be granted; zero bits is always granted.
bool ApplicationServer::Granted(std::uint32_t bits) const
{
    return (conformance & bits) == bits;
}

bool ApplicationServer::HandleApdu(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply)
{
    unsigned char tag = 0;
    // A request too short to hold a tag gets other service-error, and nothing is logged.
    if (request.GetUInt8(request.GetPosition(), &tag) != 0) {
        Exception(kOtherServiceError, reply);
        return true;
    }
    switch (tag) {
    case kTagAarq:
        return Associate(clientSap, request, reply);
    case kTagRlrq:
        return Release(clientSap, request, reply);
    case kTagGetRequest:
    case kTagSetRequest:
    case kTagActionRequest:
        break;
    default:
        log.push_back(Record(clientSap, Service::Unknown, 0, LogicalName{}, 0));
        Exception(kServiceNotSupported, reply);
        return true;
    }
    // Get, set and action before any association get operation-not-possible and are logged as
    // Unknown.
    if (state == State::None) {
        log.push_back(Record(clientSap, Service::Unknown, 0, LogicalName{}, 0));
        Exception(kOperationNotPossible, reply);
        return true;
    }
    if (tag == kTagGetRequest)
        return Get(clientSap, request, reply);
    if (tag == kTagSetRequest)
        return Set(clientSap, request, reply);
    return Action(clientSap, request, reply);
}

bool ApplicationServer::Associate(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply)
{
    LinkReset();
    association::Aarq aarq;
    int parsed = association::ParseAarq(request, aarq);
    RequestRecord record = Record(clientSap, Service::Associate, 0, LogicalName{}, 0);
    // The proposed mechanism is logged only when the AARQ parsed; otherwise -1 is logged.
    record.authentication = parsed == 0 ? aarq.mechanismId : -1;
    log.push_back(record);

    association::Aare aare;
    aare.initiate.dlmsVersion = 6;
    aare.initiate.maxReceivePduSize = static_cast<unsigned short>(settings.maxReceivePdu);
    // Client SAP 16 is offered the public conformance, 32 the reader's, and any other SAP the
    // configurator's. The result is the intersection with the client's proposal. Example: offered
    // GET|SET and proposed GET|ACTION gives GET.
    std::uint32_t offered = clientSap == 16 ? settings.conformancePublic
                          : clientSap == 32 ? settings.conformanceReader
                          : settings.conformanceConfigurator;
    aare.initiate.conformance = offered & aarq.initiate.conformance;

    // Sends the AARE as filled so far, including the conformance already computed, with the given
    // result and diagnostic.
    auto reject = [&](unsigned char result, unsigned char diagnostic) {
        aare.result = result;
        aare.diagnostic = diagnostic;
        association::BuildAare(aare, reply);
        return true;
    };
    constexpr unsigned char permanent = DLMS_ASSOCIATION_RESULT_PERMANENT_REJECTED;
    if (parsed != 0 || !aarq.hasInitiateRequest)
        return reject(permanent, DLMS_SOURCE_DIAGNOSTIC_NO_REASON_GIVEN);
    if (aarq.applicationContextName != association::kApplicationContextLn) {
        // The meter echoes the proposed name; only a name of the DLMS family can be echoed.
        if (aarq.applicationContextName != association::kForeignName)
            aare.applicationContextName = aarq.applicationContextName;
        return reject(permanent, DLMS_SOURCE_DIAGNOSTIC_APPLICATION_CONTEXT_NAME_NOT_SUPPORTED);
    }
    // Each SAP has one fixed mechanism: 16 none, 32 low, 48 high. Any other SAP is rejected.
    unsigned char mechanism = clientSap == 16 ? DLMS_AUTHENTICATION_NONE
                            : clientSap == 32 ? DLMS_AUTHENTICATION_LOW
                            : clientSap == 48 ? DLMS_AUTHENTICATION_HIGH : 0xFF;
    if (mechanism == 0xFF)
        return reject(permanent, DLMS_SOURCE_DIAGNOSTIC_NO_REASON_GIVEN);
    // A client that proposes no mechanism to a secured SAP gets name-required rather than
    // not-recognised.
    if (mechanism != DLMS_AUTHENTICATION_NONE && aarq.mechanismId == DLMS_AUTHENTICATION_NONE)
        return reject(permanent, DLMS_SOURCE_DIAGNOSTIC_AUTHENTICATION_MECHANISM_NAME_REQUIRED);
    if (aarq.mechanismId != mechanism)
        return reject(permanent, DLMS_SOURCE_DIAGNOSTIC_AUTHENTICATION_MECHANISM_NAME_NOT_RECOGNISED);
    // A version below 6 is answered with a confirmed-service-error in place of the initiate
    // response.
    if (aarq.initiate.dlmsVersion < 6) {
        aare.hasInitiateResponse = false;
        aare.hasConfirmedServiceError = true;
        aare.errorService = 1;  // initiate
        aare.errorType = 6;     // initiate error
        aare.errorValue = 1;    // dlms-version-too-low
        return reject(permanent, DLMS_SOURCE_DIAGNOSTIC_NO_REASON_GIVEN);
    }
    // Low-level security: the calling authentication value must equal the model's password.
    if (mechanism == DLMS_AUTHENTICATION_LOW) {
        CGXByteBuffer expected(model.Secret(kLowLevelAssociation));
        if (!association::SecretsEqual(aarq.callingAuthenticationValue, expected))
            return reject(permanent, DLMS_SOURCE_DIAGNOSTIC_AUTHENTICATION_FAILURE);
    }
    if (mechanism == DLMS_AUTHENTICATION_HIGH) {
        // High-level security: the client's challenge must be 8 to 64 bytes. A server challenge of
        // a bad length is a transient rejection, because the client is not at fault.
        unsigned long size = aarq.callingAuthenticationValue.GetSize();
        if (size < 8 || size > 64)
            return reject(permanent, DLMS_SOURCE_DIAGNOSTIC_AUTHENTICATION_FAILURE);
        CGXByteBuffer challenge(model.NewChallenge(16));
        if (challenge.GetSize() < 8 || challenge.GetSize() > 64)
            return reject(DLMS_ASSOCIATION_RESULT_TRANSIENT_REJECTED, DLMS_SOURCE_DIAGNOSTIC_NO_REASON_GIVEN);
        // Both challenges and the secret are kept for pass 3 and pass 4 in ReplyToHls.
        clientChallenge = aarq.callingAuthenticationValue;
        serverChallenge = challenge;
        secret = CGXByteBuffer(model.Secret(kHighLevelAssociation));
        aare.diagnostic = DLMS_SOURCE_DIAGNOSTIC_AUTHENTICATION_REQUIRED;
        aare.mechanismId = DLMS_AUTHENTICATION_HIGH;
        aare.respondingAuthenticationValue = serverChallenge;
    }
    // Only HLS leaves the association pending; CheckAccess refuses every object until ReplyToHls
    // opens it.
    state = mechanism == DLMS_AUTHENTICATION_HIGH ? State::HlsPending : State::Open;
    highLevel = mechanism == DLMS_AUTHENTICATION_HIGH;
    conformance = aare.initiate.conformance;
    // A client that sets no limit (0) takes whatever the 16-bit field can say.
    clientMaxPdu = aarq.initiate.maxReceivePduSize == 0 ? 0xFFFF : aarq.initiate.maxReceivePduSize;
    association::BuildAare(aare, reply);
    return true;
}

bool ApplicationServer::Release(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply)
{
    // The release is logged before parsing. A malformed RLRQ keeps the association, because
    // LinkReset is only reached after a successful parse.
    log.push_back(Record(clientSap, Service::Release, 0, LogicalName{}, 0));
    association::ReleaseRequest release;
    if (association::ParseReleaseRequest(request, release) != 0) {
        Exception(kOtherServiceError, reply);
        return true;
    }
    LinkReset();
    association::ReleaseResponse response;
    association::BuildReleaseResponse(response, reply);
    return true;
}

// Steps in order: a configured access fault whose name, operation and index match (SAP 0 matches
// any client) returns its result straight away; then the object must exist and the index must be
// at least 1; then the association must be open; last, the model's access rights decide.
int ApplicationServer::CheckAccess(int clientSap, unsigned short classId, const LogicalName& name,
                                   Operation operation, int index, CGXDLMSObject*& object)
{
    for (const AccessFault& fault : faults.accessFaults) {
        if ((fault.clientSap == 0 || fault.clientSap == clientSap) && fault.name == name
            && fault.operation == operation && fault.index == index)
            return fault.result;
    }
    object = model.FindObject(classId, name);
    if (object == nullptr || index < 1)
        return kObjectUndefined;
    // Until HLS pass 3 succeeds only that pass itself may reach the objects.
    if (state != State::Open)
        return kReadWriteDenied;
    return model.Access(clientSap, *object, operation, index);
}

// Reads one attribute into data as A-XDR bytes and returns a Data-Access-Result or library code.
int ApplicationServer::ReadAttribute(int clientSap, const services::CosemAttributeDescriptor& attribute,
                                     unsigned char selector, CGXByteBuffer& parameters, CGXByteBuffer& data)
{
    CGXDLMSObject* object = nullptr;
    int ret = CheckAccess(clientSap, attribute.classId, attribute.logicalName, Operation::Read,
                          attribute.attributeId, object);
    if (ret != 0)
        return ret;
    // Selective access is served only for attribute 2 of a profile generic, and SelectProfileRows
    // writes the encoded rows itself.
    if (selector != 0) {
        if (attribute.classId != DLMS_OBJECT_TYPE_PROFILE_GENERIC || attribute.attributeId != 2)
            return kOtherReason;
        return SelectProfileRows(model, clientSap, *object, selector, parameters, data);
    }
    CGXDLMSVariant value;
    ret = model.GetAttribute(clientSap, *object, attribute.attributeId, value);
    if (ret != 0)
        return ret;
    // A value that cannot be encoded is reported as other-reason.
    return axdr::Encode(data, value) == 0 ? 0 : kOtherReason;
}

bool ApplicationServer::Get(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply)
{
    services::GetRequest get;
    int parsed = services::ParseGetRequest(request, get);
    if (parsed != 0) {
        log.push_back(Record(clientSap, Service::Unknown, 0, LogicalName{}, 0));
        // A request type the parser does not implement is service-not-supported; any other parse
        // failure is other service-error.
        Exception(parsed == DLMS_ERROR_CODE_NOT_IMPLEMENTED ? kServiceNotSupported : kOtherServiceError, reply);
        return true;
    }
    // Get needs the GET conformance bit, and a request with access selection also needs selective
    // access.
    if (!Granted(DLMS_CONFORMANCE_GET) || (get.hasAccess && !Granted(DLMS_CONFORMANCE_SELECTIVE_ACCESS))) {
        log.push_back(Record(clientSap, Service::Unknown, 0, LogicalName{}, 0));
        Exception(kServiceNotSupported, reply);
        return true;
    }

    services::GetResponse response;
    response.invokeIdAndPriority = get.invokeIdAndPriority;
    if (get.type == services::GetRequestType::Next) {
        RequestRecord record = Record(clientSap, Service::GetNext, 0, LogicalName{}, 0);
        record.blockNumber = get.blockNumber;
        log.push_back(record);
        // Fault injection: once the block number set by cutAfterBlock has been sent, the next
        // request returns false with no reply built. Example: with 2, blocks 1 and 2 go out, and
        // the request after that is dropped.
        if (faults.cutAfterBlock > 0 && getTransfer.active && getTransfer.lastBlock >= static_cast<std::uint32_t>(faults.cutAfterBlock))
            return false;
        // The client must name the last block it received. A wrong number, or no transfer in
        // progress, gets an error result and drops the transfer.
        if (!getTransfer.active || get.blockNumber != getTransfer.lastBlock) {
            response.type = services::GetResponseType::WithDatablock;
            response.blockNumber = get.blockNumber;
            response.dataAccessResult = getTransfer.active ? kDataBlockNumberInvalid : kNoLongGetInProgress;
            response.invokeIdAndPriority = InvokeIdOfAnswer(get.invokeIdAndPriority, true);
            getTransfer = GetTransfer();
            services::BuildGetResponse(response, reply);
            return true;
        }
        SendGetBlock(InvokeIdOfAnswer(get.invokeIdAndPriority, false), reply);
        return true;
    }

    RequestRecord record = Record(clientSap, Service::Get, get.attribute.classId, get.attribute.logicalName,
                                  get.attribute.attributeId);
    if (get.hasAccess) {
        record.selector = get.access.selector;
        record.selection = get.access.parameters.GetBytes();
    }
    log.push_back(record);
    // A new normal get abandons any unfinished block transfer.
    getTransfer = GetTransfer();

    CGXByteBuffer data;
    int ret = ReadAttribute(clientSap, get.attribute, get.hasAccess ? get.access.selector : 0,
                            get.access.parameters, data);
    if (ret != 0) {
        response.dataAccessResult = WireResult(ret);
        response.invokeIdAndPriority = InvokeIdOfAnswer(get.invokeIdAndPriority, true);
        services::BuildGetResponse(response, reply);
        return true;
    }
    response.invokeIdAndPriority = InvokeIdOfAnswer(get.invokeIdAndPriority, false);
    // The reply limit is the client's PDU size, lowered to maxSendPdu when that is set.
    unsigned long limit = clientMaxPdu;
    if (settings.maxSendPdu > 0)
        limit = std::min<unsigned long>(limit, static_cast<unsigned long>(settings.maxSendPdu));
    // C4 01 <invoke id> 00 and the Data.
    if (data.GetSize() + 4 <= limit || !Granted(DLMS_CONFORMANCE_BLOCK_TRANSFER_WITH_GET_OR_READ)) {
        response.data = data;
        services::BuildGetResponse(response, reply);
        return true;
    }
    // The encoded value is kept in getTransfer, and SendGetBlock sends block 1 from its start.
    getTransfer.active = true;
    getTransfer.data = data;
    SendGetBlock(response.invokeIdAndPriority, reply);
    return true;
}

// The first echoedAnswers answers of an association echo the request's invoke id. After that,
// Fixed mode, or FixedOnRefusal for a refused answer, keeps the priority nibble and sets the id to
// 1. Example: 0xC5 becomes 0xC1. answersGiven is only cleared by LinkReset.
unsigned char ApplicationServer::InvokeIdOfAnswer(unsigned char requested, bool refused)
{
    using Mode = SessionSettings::AnswerInvokeId;
    if (++answersGiven <= settings.echoedAnswers)
        return requested;
    const bool fixed = settings.answerInvokeId == Mode::Fixed
        || (settings.answerInvokeId == Mode::FixedOnRefusal && refused);
    return fixed ? static_cast<unsigned char>((requested & 0xF0) | 1) : requested;
}

void ApplicationServer::SendGetBlock(unsigned char invokeId, CGXByteBuffer& reply)
{
    unsigned long limit = clientMaxPdu;
    if (settings.maxSendPdu > 0)
        limit = std::min<unsigned long>(limit, static_cast<unsigned long>(settings.maxSendPdu));
    // C4 02 <invoke id> <last> <block number, 4> 00 <length form> before the raw bytes.
    unsigned long overhead = 9 + static_cast<unsigned long>(axdr::GetObjectCountSizeInBytes(limit));
    unsigned long room = limit > overhead ? limit - overhead : 1;
    CGXByteBuffer& data = getTransfer.data;
    unsigned long count = std::min(room, data.Available());

    services::GetResponse response;
    response.type = services::GetResponseType::WithDatablock;
    response.invokeIdAndPriority = invokeId;
    // Block numbers start at 1 and rise by one per block sent; GetNext compares the client's
    // number against this value.
    response.blockNumber = ++getTransfer.lastBlock;
    data.SubArray(data.GetPosition(), count, response.data);
    data.SetPosition(data.GetPosition() + count);
    // The block that empties the buffer is marked last, and the transfer is cleared after it is
    // built.
    response.lastBlock = data.Available() == 0;
    services::BuildGetResponse(response, reply);
    if (response.lastBlock)
        getTransfer = GetTransfer();
}

int ApplicationServer::WriteAttribute(int clientSap, const services::CosemAttributeDescriptor& attribute,
                                      CGXByteBuffer& data)
{
    CGXDLMSObject* object = nullptr;
    int ret = CheckAccess(clientSap, attribute.classId, attribute.logicalName, Operation::Write,
                          attribute.attributeId, object);
    if (ret != 0)
        return ret;
    CGXDLMSVariant value;
    // The value must decode and use up every byte. Trailing bytes are other-reason.
    if (axdr::Decode(data, value) != 0 || data.Available() != 0)
        return kOtherReason;
    ret = model.SetAttribute(clientSap, *object, attribute.attributeId, value);
    // An object refuses a value that does not fit its attribute with 258: to the client, type-unmatched.
    return ret == DLMS_ERROR_CODE_INVALID_PARAMETER ? kTypeUnmatched : ret;
}

bool ApplicationServer::Set(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply)
{
    services::SetRequest set;
    int parsed = services::ParseSetRequest(request, set);
    if (parsed != 0) {
        log.push_back(Record(clientSap, Service::Unknown, 0, LogicalName{}, 0));
        Exception(parsed == DLMS_ERROR_CODE_NOT_IMPLEMENTED ? kServiceNotSupported : kOtherServiceError, reply);
        return true;
    }
    // Any block form of set also needs the block-transfer-with-set conformance bit.
    bool blocks = set.type != services::SetRequestType::Normal;
    if (!Granted(DLMS_CONFORMANCE_SET) || (blocks && !Granted(DLMS_CONFORMANCE_BLOCK_TRANSFER_WITH_SET_OR_WRITE))) {
        log.push_back(Record(clientSap, Service::Unknown, 0, LogicalName{}, 0));
        Exception(kServiceNotSupported, reply);
        return true;
    }

    services::SetResponse response;
    response.invokeIdAndPriority = set.invokeIdAndPriority;
    if (set.type == services::SetRequestType::Normal) {
        RequestRecord record = Record(clientSap, Service::Set, set.attribute.classId,
                                      set.attribute.logicalName, set.attribute.attributeId);
        RecordValue(record, set.data);
        log.push_back(record);
        // A normal set abandons any unfinished set block transfer.
        setTransfer = SetTransfer();
        response.dataAccessResult = WireResult(WriteAttribute(clientSap, set.attribute, set.data));
        response.invokeIdAndPriority = InvokeIdOfAnswer(set.invokeIdAndPriority, response.dataAccessResult != 0);
        services::BuildSetResponse(response, reply);
        return true;
    }

    // A first block always starts a fresh transfer, numbered from the block the client gives.
    if (set.type == services::SetRequestType::WithFirstDatablock) {
        setTransfer = SetTransfer();
        setTransfer.active = true;
        setTransfer.attribute = set.attribute;
        setTransfer.lastBlock = set.blockNumber;
        setTransfer.data = set.data;
    } else if (!setTransfer.active || set.blockNumber != setTransfer.lastBlock + 1) {
        RequestRecord record = Record(clientSap, Service::SetBlock, 0, LogicalName{}, 0);
        record.blockNumber = set.blockNumber;
        log.push_back(record);
        response.type = services::SetResponseType::LastDatablock;
        response.blockNumber = set.blockNumber;
        response.dataAccessResult = setTransfer.active ? kDataBlockNumberInvalid : kNoLongSetInProgress;
        response.invokeIdAndPriority = InvokeIdOfAnswer(set.invokeIdAndPriority, true);
        setTransfer = SetTransfer();
        services::BuildSetResponse(response, reply);
        return true;
    } else {
        setTransfer.lastBlock = set.blockNumber;
        setTransfer.data.Set(set.data);
    }

    response.blockNumber = set.blockNumber;
    // A block that is not last is only acknowledged and logged as SetBlock. The value is decoded
    // only once the last block arrives.
    if (!set.lastBlock) {
        RequestRecord record = Record(clientSap, Service::SetBlock, setTransfer.attribute.classId,
                                      setTransfer.attribute.logicalName, setTransfer.attribute.attributeId);
        record.blockNumber = set.blockNumber;
        log.push_back(record);
        response.type = services::SetResponseType::Datablock;
        response.invokeIdAndPriority = InvokeIdOfAnswer(set.invokeIdAndPriority, false);
        services::BuildSetResponse(response, reply);
        return true;
    }
    // The last block is logged as a Set carrying the whole collected value, which is then written
    // in one call.
    RequestRecord record = Record(clientSap, Service::Set, setTransfer.attribute.classId,
                                  setTransfer.attribute.logicalName, setTransfer.attribute.attributeId);
    record.blockNumber = set.blockNumber;
    RecordValue(record, setTransfer.data);
    log.push_back(record);
    response.type = services::SetResponseType::LastDatablock;
    response.dataAccessResult = WireResult(WriteAttribute(clientSap, setTransfer.attribute, setTransfer.data));
    response.invokeIdAndPriority = InvokeIdOfAnswer(set.invokeIdAndPriority, response.dataAccessResult != 0);
    setTransfer = SetTransfer();
    services::BuildSetResponse(response, reply);
    return true;
}

bool ApplicationServer::Action(int clientSap, CGXByteBuffer& request, CGXByteBuffer& reply)
{
    services::ActionRequest action;
    if (services::ParseActionRequest(request, action) != 0) {
        log.push_back(Record(clientSap, Service::Unknown, 0, LogicalName{}, 0));
        Exception(kOtherServiceError, reply);
        return true;
    }
    const services::CosemMethodDescriptor& method = action.method;
    RequestRecord record = Record(clientSap, Service::Action, method.classId, method.logicalName, method.methodId);
    // Action is logged before its conformance check, so a refused action still shows its method in
    // the log.
    if (action.hasParameter)
        RecordValue(record, action.parameter);
    log.push_back(record);
    if (!Granted(DLMS_CONFORMANCE_ACTION)) {
        Exception(kServiceNotSupported, reply);
        return true;
    }

    // HLS pass 3 is taken out of normal access when the association used HLS: method 1 of the
    // current association object goes to ReplyToHls, whatever the state.
    if (highLevel && method.classId == DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME
        && method.logicalName == kCurrentAssociation && method.methodId == 1)
        return ReplyToHls(action.invokeIdAndPriority, action.parameter, reply);

    services::ActionResponse response;
    response.invokeIdAndPriority = action.invokeIdAndPriority;
    CGXDLMSObject* object = nullptr;
    int ret = CheckAccess(clientSap, method.classId, method.logicalName, Operation::Invoke, method.methodId, object);
    CGXDLMSVariant parameter;
    // The parameter is decoded only after access is granted, and a decode failure becomes
    // other-reason.
    if (ret == 0 && action.hasParameter && axdr::Decode(action.parameter, parameter) != 0)
        ret = kOtherReason;
    CGXDLMSVariant returned;
    if (ret == 0)
        ret = model.Invoke(clientSap, *object, method.methodId, parameter, returned);
    response.actionResult = WireResult(ret);
    // Return parameters are sent only when the model returned a value. If encoding fails, the
    // answer carries other-reason and no data.
    if (ret == 0 && returned.vt != DLMS_DATA_TYPE_NONE) {
        response.hasReturnParameters = true;
        if (axdr::Encode(response.data, returned) != 0) {
            response.hasReturnParameters = false;
            response.actionResult = kOtherReason;
        }
    }
    response.invokeIdAndPriority = InvokeIdOfAnswer(action.invokeIdAndPriority, response.actionResult != 0);
    services::BuildActionResponse(response, reply);
    return true;
}

bool ApplicationServer::ReplyToHls(unsigned char invokeId, const CGXByteBuffer& parameter, CGXByteBuffer& reply)
{
    services::ActionResponse response;
    response.invokeIdAndPriority = invokeId;
    // Decoding moves the read position, so it works on a copy of the const parameter.
    CGXByteBuffer copy(parameter.GetBytes());
    CGXDLMSVariant received;
    CGXByteBuffer expected;
    // Pass 3 holds only while the association is pending: the client must send an octet string
    // equal to f(secret, server challenge). A repeat after the association opens fails.
    bool passed = state == State::HlsPending && axdr::Decode(copy, received) == 0
        && received.vt == DLMS_DATA_TYPE_OCTET_STRING
        && association::Mechanism2Function(secret, serverChallenge, expected) == 0
        && association::SecretsEqual(CGXByteBuffer(received.byteArr), expected);
    CGXByteBuffer answer;
    // On success the association opens, and the answer carries f(secret, client challenge) for the
    // client to check (pass 4).
    if (passed && association::Mechanism2Function(secret, clientChallenge, answer) == 0) {
        state = State::Open;
        response.hasReturnParameters = true;
        axdr::Encode(response.data, CGXDLMSVariant(answer));
    } else if (settings.hlsFailureAsDenied) {
        response.actionResult = kReadWriteDenied;
    }
    response.invokeIdAndPriority = InvokeIdOfAnswer(invokeId, response.actionResult != 0);
    services::BuildActionResponse(response, reply);
    return true;
}

}
