#include "dlms/client/cgxdlmsclient.h"

#include "dlms/association/aare.h"
#include "dlms/association/aarq.h"
#include "dlms/association/authentication.h"
#include "dlms/codec/axdr.h"
#include "dlms/codec/errorcodes.h"
#include "dlms/hdlc/hdlcaddress.h"
#include "dlms/hdlc/hdlcframe.h"
#include "dlms/hdlc/hdlcparameters.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/services/actionrequest.h"
#include "dlms/services/actionresponse.h"
#include "dlms/services/confirmedserviceerror.h"
#include "dlms/services/exceptionresponse.h"
#include "dlms/services/getrequest.h"
#include "dlms/services/getresponse.h"
#include "dlms/services/notification.h"
#include "dlms/services/selectiveaccess.h"
#include "dlms/services/setrequest.h"
#include "dlms/services/setresponse.h"

#include <algorithm>
#include <cstring>
#include <utility>

using namespace dlms;

namespace {

constexpr unsigned char kClockLogicalName[6] = {0, 0, 1, 0, 0, 0xFF};
constexpr unsigned char kCurrentAssociation[6] = {0, 0, 40, 0, 0, 0xFF};
constexpr int kReplyToHlsAuthentication = 1;
// GET blocks of one reply are joined in memory; a meter that never ends a transfer must not
// exhaust it.
constexpr unsigned long kMaxReplySize = 64ul * 1024 * 1024;
// Results of an answer to another request, dropped as a frame not received is: one that carries its
// invoke-id, which leaves the frame counts as they were, and a GET block of a reply given up or
// asked for before, which the meter numbered in turn.
constexpr int kOtherRequestsAnswer = DLMS_ERROR_CODE_INVALID_INVOKE_ID;
constexpr int kLateBlock = -5;

services::LogicalName NameOf(const CGXDLMSObject& object)
{
    services::LogicalName name{};
    const auto& bytes = object.GetLogicalNameBytes();
    std::copy(bytes.begin(), bytes.end(), name.begin());
    return name;
}

services::CosemAttributeDescriptor AttributeOf(const CGXDLMSObject& object, int attribute)
{
    services::CosemAttributeDescriptor descriptor;
    descriptor.classId = static_cast<unsigned short>(object.GetObjectType());
    descriptor.logicalName = NameOf(object);
    descriptor.attributeId = static_cast<unsigned char>(attribute);
    return descriptor;
}

bool IsNotificationTag(unsigned char tag)
{
    return tag == DLMS_COMMAND_DATA_NOTIFICATION || tag == DLMS_COMMAND_EVENT_NOTIFICATION;
}

DLMS_DATA_REQUEST_TYPES Without(DLMS_DATA_REQUEST_TYPES mask, DLMS_DATA_REQUEST_TYPES bit)
{
    return static_cast<DLMS_DATA_REQUEST_TYPES>(static_cast<int>(mask) & ~static_cast<int>(bit));
}

// Whether the GET, SET or ACTION answer these bytes begin with (its tag first) refuses: a refusal
// shows no value that could be another request's. A block or list answer counts as a value.
bool Refuses(const unsigned char* bytes, unsigned long size)
{
    if (size < 4 || bytes[1] == 0 || bytes[1] > 3)
        return false;
    switch (bytes[0]) {
    case DLMS_COMMAND_GET_RESPONSE:
        // C4 01 <invoke-id> 01 <result>; C4 02 <invoke-id> <last> <block number, 4 bytes> 01 <result>.
        return bytes[1] == 1 ? bytes[3] == 1 : bytes[1] == 2 && size > 8 && bytes[8] == 1;
    case DLMS_COMMAND_SET_RESPONSE:
        // C5 01 and C5 03 <invoke-id> <result>; C5 02 acknowledges a block.
        return bytes[1] != 2 && bytes[3] != 0;
    case DLMS_COMMAND_METHOD_RESPONSE:
        // C7 01 <invoke-id> <action result> [01 01 <data-access-result>].
        return bytes[1] == 1 && (bytes[3] != 0 || (size > 6 && bytes[4] == 1 && bytes[5] == 1 && bytes[6] != 0));
    default:
        return false;
    }
}

// An octet-string(12) date-time as selective-access bounds carry it.
int DateTimeOctets(const CGXDateTime& value, DATETIME_SKIPS skips, CGXByteBuffer& out)
{
    CGXByteBuffer bytes;
    const int ret = axdr::EncodeDateTime(bytes, value, skips);
    if (ret != 0)
        return ret;
    out.SetUInt8(DLMS_DATA_TYPE_OCTET_STRING);
    axdr::SetObjectCount(bytes.GetSize(), out);
    out.Set(bytes);
    return DLMS_ERROR_CODE_OK;
}

} // namespace

CGXDLMSClient::CGXDLMSClient(bool useLogicalNameReferencing, int clientAddress, int serverAddress,
                             DLMS_AUTHENTICATION authentication, const char* password,
                             DLMS_INTERFACE_TYPE interfaceType)
    : useLogicalNameReferencing(useLogicalNameReferencing),
      interfaceType(interfaceType),
      clientAddress(clientAddress),
      serverAddress(serverAddress),
      authentication(authentication),
      proposedConformance(static_cast<DLMS_CONFORMANCE>(0x001E5D)),
      link(hdlc::Role::Client)
{
    if (password)
        this->password.Set(password, static_cast<unsigned long>(std::strlen(password)));
}

CGXDLMSClient::~CGXDLMSClient() = default;

int CGXDLMSClient::GetServerAddress(int logicalAddress, int physicalAddress, int addressSize)
{
    unsigned int value = 0;
    const int ret = hdlc::PackServerAddress(logicalAddress, physicalAddress, addressSize, value);
    if (ret != 0)
        return ret;
    return static_cast<int>(value);
}

void CGXDLMSClient::SetClientAddress(int value)
{
    clientAddress = value;
}

void CGXDLMSClient::SetServerAddress(int value)
{
    serverAddress = value;
}

int CGXDLMSClient::SetMaxReceivePDUSize(unsigned short value)
{
    if (value < 64)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    maxReceivePduSize = value;
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::SetFixedChallenge(const CGXByteBuffer& challenge)
{
    if (challenge.GetSize() != 0 && (challenge.GetSize() < 8 || challenge.GetSize() > 64))
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    fixedChallenge = challenge;
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::CheckReady() const
{
    if (!useLogicalNameReferencing || interfaceType != DLMS_INTERFACE_TYPE_HDLC)
        return DLMS_ERROR_CODE_NOT_IMPLEMENTED;
    if (clientAddress <= 0 || clientAddress > 0x7F)
        return DLMS_ERROR_CODE_INVALID_CLIENT_ADDRESS;
    if (serverAddress <= 0)
        return DLMS_ERROR_CODE_INVALID_SERVER_ADDRESS;
    return DLMS_ERROR_CODE_OK;
}

void CGXDLMSClient::PrepareLink()
{
    link.SetOwnAddress(static_cast<unsigned int>(clientAddress));
    link.SetPeerAddress(static_cast<unsigned int>(serverAddress));
}

void CGXDLMSClient::StartRequest()
{
    segmentedSequences.clear();
    acknowledgedSegments = 0;
    blockIndex = 0;
    setBlockCount = 0;
    setBlockAcknowledged = 0;
    unnumberedAwaited = false;
    pollAwaited = false;
    silencePoll = false;
}

unsigned char CGXDLMSClient::NextInvokeIdAndPriority()
{
    if (autoIncreaseInvokeId && invokeIdUsed)
        invokeId = (invokeId + 1) & 0x0F;
    invokeIdUsed = true;
    unansweredIds &= ~(1u << invokeId);
    return static_cast<unsigned char>((services::kInvokeIdAndPriority & 0xF0) | invokeId);
}

bool CGXDLMSClient::AnswersAnother(unsigned char invokeIdAndPriority, bool refused)
{
    const unsigned int id = invokeIdAndPriority & 0x0F;
    const unsigned int bit = 1u << id;
    const bool echoes = (echoedIds & (echoedIds - 1)) != 0;
    if (id == invokeId) {
        if (!refused) {
            echoedIds |= bit;
            if ((echoedIds & (echoedIds - 1)) != 0)
                ownNumbering = false;
        }
        droppedId = -1;
        return false;
    }
    if (!ownNumbering && (unansweredIds & bit) != 0) {
        unansweredIds &= ~bit;
        return true;
    }
    if (echoes && !refused && droppedId != static_cast<int>(id)) {
        droppedId = static_cast<int>(id);
        return true;
    }
    // A value taken under another id: from here the id tells nothing, until the meter echoes again.
    if (!refused) {
        echoedIds = 0;
        ownNumbering = true;
    }
    droppedId = -1;
    return false;
}

void CGXDLMSClient::NoteRequestUnanswered()
{
    if (invokeIdUsed)
        unansweredIds |= 1u << invokeId;
    link.AllowUnreceived(1);
}

void CGXDLMSClient::SendFromAcknowledged()
{
    renumbered = link.GetSendSequence() != link.GetAcknowledged();
    link.SendFromAcknowledged();
}

int CGXDLMSClient::RenumberRequest(CGXByteBuffer& packet)
{
    hdlc::HdlcFrame frame;
    unsigned long consumed = 0;
    if (hdlc::DecodeFrame(packet.GetData(), packet.GetSize(), frame, consumed) != 0
        || hdlc::TypeOf(frame.control) != hdlc::FrameType::Information)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    frame.control = hdlc::InformationControl(link.GetSendSequence(), link.GetReceiveSequence());
    lastSentInformation = true;
    lastSentSequence = link.GetSendSequence();
    link.SetSendSequence(link.GetSendSequence() + 1);
    packet.Clear();
    hdlc::EncodeFrame(frame, packet);
    return DLMS_ERROR_CODE_OK;
}

void CGXDLMSClient::AddApdu(const CGXByteBuffer& apdu, std::vector<CGXByteBuffer>& packets, unsigned int receiveOffset)
{
    const unsigned int receive = link.GetReceiveSequence();
    link.SetReceiveSequence(receive + receiveOffset);
    link.BuildInformationFrames(apdu, hdlcSettings.GetMaxInfoTX(), packets, &segmentedSequences);
    link.SetReceiveSequence(receive);
    // Until the caller tells which frame left (NoteFrameSent), the last one built is taken for it.
    lastSentInformation = true;
    lastSentSequence = (link.GetSendSequence() + 7) & 7;
}

void CGXDLMSClient::SendApdu(const CGXByteBuffer& apdu, std::vector<CGXByteBuffer>& packets)
{
    PrepareLink();
    StartRequest();
    AddApdu(apdu, packets);
}

int CGXDLMSClient::SNRMRequest(std::vector<CGXByteBuffer>& packets)
{
    int ret = CheckReady();
    if (ret != 0)
        return ret;
    if (!connectionOpen) {
        configuredHdlcSettings = hdlcSettings;
        connectionOpen = true;
    }
    PrepareLink();
    link.Reset();
    StartRequest();
    unnumberedAwaited = true;
    lastSentInformation = false;
    echoedIds = 0;
    unansweredIds = 0;
    ownNumbering = false;
    droppedId = -1;
    hdlc::HdlcParameters parameters;
    parameters.maxInfoTX = hdlcSettings.GetMaxInfoTX();
    parameters.maxInfoRX = hdlcSettings.GetMaxInfoRX();
    parameters.windowSizeTX = hdlcSettings.GetWindowSizeTX();
    parameters.windowSizeRX = hdlcSettings.GetWindowSizeRX();
    CGXByteBuffer info;
    if (!parameters.IsDefault())
        hdlc::EncodeParameters(parameters, info);
    CGXByteBuffer packet;
    link.BuildFrame(hdlc::kControlSnrm, info.GetSize() ? &info : nullptr, packet);
    packets.push_back(packet);
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::ParseUAResponse(CGXByteBuffer& data)
{
    hdlc::HdlcParameters parameters;
    const unsigned long position = data.GetPosition();
    int ret = hdlc::DecodeParameters(data.GetData() ? data.GetData() + position : nullptr, data.Available(), parameters);
    if (ret != 0)
        return ret;
    // The server's transmit values are the client's receive values and the other way round.
    CGXHdlcSettings adopted = hdlcSettings;
    if (parameters.maxInfoTX > 0xFFFF || parameters.maxInfoRX > 0xFFFF || parameters.windowSizeTX > 0xFF
        || parameters.windowSizeRX > 0xFF)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    if (adopted.SetMaxInfoRX(static_cast<unsigned short>(parameters.maxInfoTX)) != 0
        || adopted.SetMaxInfoTX(static_cast<unsigned short>(parameters.maxInfoRX)) != 0
        || adopted.SetWindowSizeRX(static_cast<unsigned char>(parameters.windowSizeTX)) != 0
        || adopted.SetWindowSizeTX(static_cast<unsigned char>(parameters.windowSizeRX)) != 0)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    hdlcSettings = adopted;
    data.SetPosition(data.GetSize());
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::AARQRequest(std::vector<CGXByteBuffer>& packets)
{
    int ret = CheckReady();
    if (ret != 0)
        return ret;
    if (authentication > DLMS_AUTHENTICATION_HIGH)
        return DLMS_ERROR_CODE_NOT_IMPLEMENTED;
    if (GetSecurityLevel() != DLMS_SECURITY_NONE)
        return DLMS_ERROR_CODE_DLMS_SECURITY_NOT_IMPLEMENTED;
    association::Aarq aarq;
    aarq.mechanismId = static_cast<unsigned char>(authentication);
    CGXByteBuffer challenge;
    if (authentication == DLMS_AUTHENTICATION_LOW) {
        aarq.callingAuthenticationValue = password;
    } else if (authentication == DLMS_AUTHENTICATION_HIGH) {
        if (fixedChallenge.GetSize() != 0) {
            challenge = fixedChallenge;
        } else if ((ret = association::GenerateChallenge(16, challenge)) != 0) {
            return ret;
        }
        aarq.callingAuthenticationValue = challenge;
    }
    aarq.initiate.conformance = static_cast<std::uint32_t>(proposedConformance) & 0xFFFFFF;
    aarq.initiate.maxReceivePduSize = maxReceivePduSize;
    CGXByteBuffer apdu;
    if ((ret = association::BuildAarq(aarq, apdu)) != 0)
        return ret;
    negotiatedConformance = DLMS_CONFORMANCE_NONE;
    serverMaxPduSize = 0;
    clientChallenge = challenge;
    serverChallenge.Clear();
    SendApdu(apdu, packets);
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::ParseAAREResponse(CGXByteBuffer& data)
{
    association::Aare aare;
    int ret = association::ParseAare(data, aare);
    if (ret != 0)
        return ret;
    if ((ret = association::AareResultCode(aare)) != 0)
        return ret;
    negotiatedConformance = static_cast<DLMS_CONFORMANCE>(aare.initiate.conformance & 0xFFFFFF);
    serverMaxPduSize = aare.initiate.maxReceivePduSize;
    const unsigned long challengeSize = aare.respondingAuthenticationValue.GetSize();
    if (challengeSize >= 8 && challengeSize <= 64)
        serverChallenge = aare.respondingAuthenticationValue;
    else
        serverChallenge.Clear();
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::GetApplicationAssociationRequest(std::vector<CGXByteBuffer>& packets)
{
    int ret = CheckReady();
    if (ret != 0)
        return ret;
    if (password.GetSize() == 0)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    if (serverChallenge.GetSize() == 0)
        return DLMS_ERROR_CODE_AUTHENTICATION_FAILURE;
    CGXByteBuffer answer;
    if ((ret = association::Mechanism2Function(password, serverChallenge, answer)) != 0)
        return ret;
    services::ActionRequest request;
    request.method.classId = DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME;
    std::copy(std::begin(kCurrentAssociation), std::end(kCurrentAssociation), request.method.logicalName.begin());
    request.method.methodId = kReplyToHlsAuthentication;
    request.invokeIdAndPriority = NextInvokeIdAndPriority();
    request.hasParameter = true;
    if ((ret = axdr::Encode(request.parameter, CGXDLMSVariant(answer))) != 0)
        return ret;
    CGXByteBuffer apdu;
    if ((ret = services::BuildActionRequest(request, apdu)) != 0)
        return ret;
    SendApdu(apdu, packets);
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::ParseApplicationAssociationResponse(CGXByteBuffer& data)
{
    if (clientChallenge.GetSize() == 0 || password.GetSize() == 0)
        return DLMS_ERROR_CODE_AUTHENTICATION_FAILURE;
    const unsigned long position = data.GetPosition();
    CGXDLMSVariant value;
    if (axdr::Decode(data, value) != 0 || value.vt != DLMS_DATA_TYPE_OCTET_STRING) {
        data.SetPosition(position);
        return DLMS_ERROR_CODE_AUTHENTICATION_FAILURE;
    }
    CGXByteBuffer expected;
    CGXByteBuffer received(value.byteArr);
    if (association::Mechanism2Function(password, clientChallenge, expected) != 0
        || !association::SecretsEqual(received, expected)) {
        data.SetPosition(position);
        return DLMS_ERROR_CODE_AUTHENTICATION_FAILURE;
    }
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::Read(CGXDLMSObject* object, int attribute, std::vector<CGXByteBuffer>& packets)
{
    int ret = CheckReady();
    if (ret != 0)
        return ret;
    if (!object || attribute < 1 || attribute > 0xFF)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    services::GetRequest request;
    request.invokeIdAndPriority = NextInvokeIdAndPriority();
    request.attribute = AttributeOf(*object, attribute);
    CGXByteBuffer apdu;
    if ((ret = services::BuildGetRequest(request, apdu)) != 0)
        return ret;
    SendApdu(apdu, packets);
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::Write(CGXDLMSObject* object, int attribute, std::vector<CGXByteBuffer>& packets)
{
    int ret = CheckReady();
    if (ret != 0)
        return ret;
    if (!object || attribute < 1 || attribute > 0xFF)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    CGXDLMSVariant value;
    if ((ret = object->GetValue(attribute, value, dateTimeSkips)) != 0)
        return ret;
    CGXByteBuffer encoded;
    if ((ret = axdr::Encode(encoded, value, dateTimeSkips)) != 0)
        return ret;
    std::vector<CGXByteBuffer> apdus;
    const unsigned long maxPdu = serverMaxPduSize ? serverMaxPduSize : 0xFFFF;
    if ((ret = services::BuildSetRequests(AttributeOf(*object, attribute), encoded, maxPdu, apdus,
                                          NextInvokeIdAndPriority())) != 0)
        return ret;
    if (apdus.empty())
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    if (apdus.size() > 1 && (negotiatedConformance & DLMS_CONFORMANCE_BLOCK_TRANSFER_WITH_SET_OR_WRITE) == 0)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    PrepareLink();
    StartRequest();
    // Each block goes after the meter's answer to the previous one, which advances V(R).
    for (unsigned int i = 0; i < apdus.size(); ++i)
        AddApdu(apdus[i], packets, i);
    if (apdus.size() > 1)
        setBlockCount = apdus.size();
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::Method(CGXDLMSObject* object, int method, CGXDLMSVariant& parameter,
                          std::vector<CGXByteBuffer>& packets)
{
    int ret = CheckReady();
    if (ret != 0)
        return ret;
    if (!object || method < 1 || method > 0xFF)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    services::ActionRequest request;
    request.method.classId = static_cast<unsigned short>(object->GetObjectType());
    request.method.logicalName = NameOf(*object);
    request.method.methodId = static_cast<unsigned char>(method);
    request.invokeIdAndPriority = NextInvokeIdAndPriority();
    if (parameter.vt != DLMS_DATA_TYPE_NONE) {
        request.hasParameter = true;
        if ((ret = axdr::Encode(request.parameter, parameter, dateTimeSkips)) != 0)
            return ret;
    }
    CGXByteBuffer apdu;
    if ((ret = services::BuildActionRequest(request, apdu)) != 0)
        return ret;
    SendApdu(apdu, packets);
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::BuildRangeRead(CGXDLMSProfileGeneric* profile, const CGXDateTime& from, const CGXDateTime& to,
                                  std::vector<CGXByteBuffer>& packets)
{
    int ret = CheckReady();
    if (ret != 0)
        return ret;
    if (!profile)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    // A dated read starts from an empty buffer, also when it then fails.
    profile->ClearBuffer();
    services::RangeDescriptor range;
    range.restrictingObject.attribute.classId = DLMS_OBJECT_TYPE_CLOCK;
    std::copy(std::begin(kClockLogicalName), std::end(kClockLogicalName),
              range.restrictingObject.attribute.logicalName.begin());
    range.restrictingObject.attribute.attributeId = 2;
    for (const auto& column : profile->GetCaptureObjects()) {
        if (column.first && column.second && column.first->GetObjectType() == DLMS_OBJECT_TYPE_CLOCK
            && column.second->GetAttributeIndex() == 2) {
            range.restrictingObject.attribute.logicalName = NameOf(*column.first);
            break;
        }
    }
    if ((ret = DateTimeOctets(from, dateTimeSkips, range.fromValue)) != 0
        || (ret = DateTimeOctets(to, dateTimeSkips, range.toValue)) != 0)
        return ret;
    services::GetRequest request;
    request.invokeIdAndPriority = NextInvokeIdAndPriority();
    request.attribute = AttributeOf(*profile, 2);
    request.hasAccess = true;
    request.access.selector = services::kRangeSelector;
    if ((ret = services::BuildRangeDescriptor(range, request.access.parameters)) != 0)
        return ret;
    CGXByteBuffer apdu;
    if ((ret = services::BuildGetRequest(request, apdu)) != 0)
        return ret;
    SendApdu(apdu, packets);
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::ReadRowsByRange(CGXDLMSProfileGeneric* profile, CGXDateTime& from, CGXDateTime& to,
                                   std::vector<CGXByteBuffer>& packets)
{
    return BuildRangeRead(profile, from, to, packets);
}

int CGXDLMSClient::ReadRowsByRange(CGXDLMSProfileGeneric* profile, struct tm* from, struct tm* to,
                                   std::vector<CGXByteBuffer>& packets)
{
    if (!from || !to)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    CGXDateTime start(*from);
    CGXDateTime end(*to);
    start.SetSkip(static_cast<DATETIME_SKIPS>(start.GetSkip() | DATETIME_SKIPS_MS));
    end.SetSkip(static_cast<DATETIME_SKIPS>(end.GetSkip() | DATETIME_SKIPS_MS));
    return BuildRangeRead(profile, start, end, packets);
}

int CGXDLMSClient::PollReceiveState(CGXByteBuffer& packet)
{
    const int ret = CheckReady();
    if (ret != 0)
        return ret;
    PrepareLink();
    StartRequest();
    link.ResynchronizeReceive();
    pollAwaited = true;
    polledInformation = lastSentInformation;
    polledSequence = lastSentSequence;
    link.BuildReceiveReady(packet);
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::PollAfterSilence(CGXByteBuffer& packet)
{
    const int ret = CheckReady();
    if (ret != 0)
        return ret;
    PrepareLink();
    silencePoll = true;
    polledInformation = lastSentInformation;
    polledSequence = lastSentSequence;
    link.BuildReceiveReady(packet);
    return DLMS_ERROR_CODE_OK;
}

void CGXDLMSClient::NoteFrameSent(const CGXByteBuffer& packet)
{
    hdlc::HdlcFrame frame;
    unsigned long consumed = 0;
    if (hdlc::DecodeFrame(packet.GetData(), packet.GetSize(), frame, consumed) != 0)
        return;
    switch (hdlc::TypeOf(frame.control)) {
    case hdlc::FrameType::Information:
        lastSentInformation = true;
        lastSentSequence = hdlc::SendSequenceOf(frame.control);
        break;
    case hdlc::FrameType::ReceiveReady:
    case hdlc::FrameType::ReceiveNotReady:
        break;
    default:
        lastSentInformation = false;
        break;
    }
}

unsigned int CGXDLMSClient::ExpectedAcknowledgement() const
{
    return lastSentInformation ? (lastSentSequence + 1) & 7 : link.GetSendSequence();
}

int CGXDLMSClient::ReceiverReady(DLMS_DATA_REQUEST_TYPES type, CGXByteBuffer& packet)
{
    int ret = CheckReady();
    if (ret != 0)
        return ret;
    PrepareLink();
    if ((type & DLMS_DATA_REQUEST_TYPES_FRAME) != 0) {
        link.BuildReceiveReady(packet);
        return DLMS_ERROR_CODE_OK;
    }
    if ((type & DLMS_DATA_REQUEST_TYPES_BLOCK) == 0)
        return DLMS_ERROR_CODE_INVALID_PARAMETER;
    services::GetRequest request;
    request.type = services::GetRequestType::Next;
    // Every block of one reply is asked for with its request's invoke-id.
    request.invokeIdAndPriority = static_cast<unsigned char>((services::kInvokeIdAndPriority & 0xF0) | invokeId);
    request.blockNumber = static_cast<std::uint32_t>(blockIndex);
    CGXByteBuffer apdu;
    if ((ret = services::BuildGetRequest(request, apdu)) != 0)
        return ret;
    segmentedSequences.clear();
    std::vector<CGXByteBuffer> frames;
    AddApdu(apdu, frames);
    // GET-Request-Next is a few bytes: it always fits one frame.
    for (const CGXByteBuffer& frame : frames)
        packet.Set(frame);
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::DisconnectRequest(std::vector<CGXByteBuffer>& packets)
{
    int ret = CheckReady();
    if (ret != 0)
        return ret;
    PrepareLink();
    CGXByteBuffer packet;
    link.BuildFrame(hdlc::kControlDisc, nullptr, packet);
    packets.push_back(packet);
    link.Reset();
    StartRequest();
    unnumberedAwaited = true;
    lastSentInformation = false;
    echoedIds = 0;
    unansweredIds = 0;
    ownNumbering = false;
    droppedId = -1;
    if (connectionOpen) {
        hdlcSettings = configuredHdlcSettings;
        connectionOpen = false;
    }
    negotiatedConformance = DLMS_CONFORMANCE_NONE;
    serverMaxPduSize = 0;
    clientChallenge.Clear();
    serverChallenge.Clear();
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::UpdateValue(CGXDLMSObject& target, int attributeIndex, CGXDLMSVariant& value)
{
    return target.SetValue(attributeIndex, value);
}

int CGXDLMSClient::UpdateValue(CGXDLMSObject& target, int attributeIndex, CGXDLMSVariant&& value)
{
    return target.TakeValue(attributeIndex, value);
}

int CGXDLMSClient::GetData(CGXByteBuffer& buffer, CGXReplyData& reply, CGXReplyData& notify)
{
    PrepareLink();
    for (;;) {
        unsigned long position = buffer.GetPosition();
        if (position >= buffer.GetSize())
            return DLMS_ERROR_CODE_FALSE;
        // The flag that closed the previous frame may open this one (IEC 62056-46); it was consumed
        // when the frame arrived in a later read.
        if (position > 0 && buffer.GetData()[position - 1] == 0x7E && (buffer.GetData()[position] & 0xF0) == 0xA0)
            --position;
        hdlc::HdlcFrame frame;
        unsigned long consumed = 0;
        unsigned long resume = 0;
        int ret = hdlc::DecodeFrame(buffer.GetData() + position, buffer.GetSize() - position, frame, consumed,
                                    ReceivedFrameLimit(), &resume);
        if (ret == DLMS_ERROR_CODE_FALSE)
            return ret;
        // IEC 62056-46: a frame that fails its checks is not received. The meter repeats its answer
        // when the request is sent again, and the frame counters stay in step with it.
        if (ret != 0) {
            buffer.SetPosition(position + resume);
            continue;
        }
        // Our own frame echoed by an optical head, a frame for another station, or one from a
        // station that is not our peer.
        if (!link.IsForMe(frame) || !link.IsFromPeer(frame)) {
            buffer.SetPosition(position + consumed);
            continue;
        }
        ++receivedFrames;
        bool skip = false;
        ret = HandleFrame(frame, reply, notify, skip);
        buffer.SetPosition(position + consumed);
        if (ret == kOtherRequestsAnswer || ret == kLateBlock)
            continue;
        if (hdlc::TypeOf(frame.control) == hdlc::FrameType::Information && !skip) {
            renumbered = false;
            silencePoll = false;
        }
        if (!skip)
            return ret;
    }
}

unsigned long CGXDLMSClient::ReceivedFrameLimit() const
{
    return hdlc::FrameLengthFor(hdlcSettings.GetMaxInfoRX());
}

int CGXDLMSClient::HandleFrame(const hdlc::HdlcFrame& frame, CGXReplyData& reply, CGXReplyData& notify, bool& skip)
{
    const hdlc::FrameType type = hdlc::TypeOf(frame.control);
    const hdlc::HdlcLink::ReceiveState before = link.GetReceiveState();
    if (type == hdlc::FrameType::Information || type == hdlc::FrameType::ReceiveReady
        || type == hdlc::FrameType::ReceiveNotReady || type == hdlc::FrameType::Reject)
        link.NoteAcknowledgement(hdlc::ReceiveSequenceOf(frame.control));
    // What the meter took of the request polled about: the request itself, or nothing of it. Any
    // other N(R) is a stale copy's or a meter's that counts otherwise.
    const unsigned int nr = hdlc::ReceiveSequenceOf(frame.control);
    const bool polledNumbers = !polledInformation || nr == polledSequence || nr == ((polledSequence + 1) & 7);
    if (silencePoll && type != hdlc::FrameType::Information) {
        if (type == hdlc::FrameType::ReceiveReady) {
            silencePoll = false;
            if (polledInformation && nr == polledSequence)
                return kNotTaken;
            if (polledInformation && nr == ((polledSequence + 1) & 7) && acknowledgedSegments < segmentedSequences.size()
                && segmentedSequences[acknowledgedSegments] == polledSequence) {
                ++acknowledgedSegments;
                return DLMS_ERROR_CODE_OK;
            }
            // It took the frame and will not answer it again, or it tells numbers this end never
            // sent: a strict meter takes nothing numbered otherwise than it expects.
            return kOutOfStep;
        }
    }
    if ((silencePoll || pollAwaited) && type == hdlc::FrameType::Ua) {
        silencePoll = pollAwaited = false;
        return kOutOfStep;
    }
    if (pollAwaited && (type == hdlc::FrameType::Information || type == hdlc::FrameType::ReceiveReady
                        || type == hdlc::FrameType::ReceiveNotReady)) {
        // A copy of an earlier frame a line repeats tells nothing of where the meter stands now.
        if (type == hdlc::FrameType::Information && !polledNumbers) {
            skip = true;
            return DLMS_ERROR_CODE_OK;
        }
        // An RR that shows the stopped request taken, and no answer to it since: a meter that
        // sends nothing again, or one that counts otherwise; only a new link brings it in step.
        if (type == hdlc::FrameType::ReceiveReady && (!polledInformation || nr != polledSequence)) {
            pollAwaited = false;
            return kOutOfStep;
        }
        // Whatever the meter still had to send answers the poll as well as an RR: every frame it
        // sends carries what it took. A repeat of an I-frame taken before tells the same; the late
        // answer's content is not this link's to show.
        if (type == hdlc::FrameType::Information) {
            link.AcceptInformation(frame.control);
            // The meter answers in order: this is the answer to the last request, come at last.
            unansweredIds &= ~(1u << invokeId);
        }
        link.ResynchronizeReceive();
        link.TakePeerReceiveState(hdlc::ReceiveSequenceOf(frame.control));
        pollAwaited = false;
        reply.SetMoreData(DLMS_DATA_REQUEST_TYPES_NONE);
        reply.SetComplete(true);
        return DLMS_ERROR_CODE_OK;
    }
    switch (type) {
    case hdlc::FrameType::Information:
        if (unnumberedAwaited || pollAwaited) {
            skip = true;
            return DLMS_ERROR_CODE_OK;
        }
        // After an exchange given up midway the next frame taken sets the count; a later segment
        // of the reply given up, late or repeated, must not pass for the start of the new one.
        if (link.Resynchronizing() && !hdlc::HdlcLink::HasLlc(frame.info)) {
            skip = true;
            return DLMS_ERROR_CODE_OK;
        }
        if (!link.AcceptInformation(frame.control)) {
            // IEC 62056-46: a repeated N(S) is a retransmission of a frame already taken.
            skip = true;
            return DLMS_ERROR_CODE_OK;
        }
        // Sent before the meter took the last request frame, it answers an earlier request: the
        // one whose answer a stop or a try's end left unheard. Its number is not taken either.
        if ((before.resynchronize || before.unreceived > 0) && nr != ExpectedAcknowledgement()) {
            link.RestoreReceiveState(before);
            skip = true;
            return DLMS_ERROR_CODE_OK;
        }
        {
            const int ret = HandleInformation(frame, false, reply, notify);
            if (ret != kOtherRequestsAnswer && ret != kLateBlock)
                return ret;
            // The meter's last answer to the request before, sent again: it took the request built
            // anew for a repeat of that one, and will answer nothing else to it.
            if (renumbered && hdlc::ReceiveSequenceOf(frame.control) == link.GetSendSequence()) {
                renumbered = false;
                return kTakenAsRepeat;
            }
            // A line that delays a frame may deliver it when the numbers have come round to it
            // again: the meter's own answer behind it then carries the same N(S).
            if (ret == kOtherRequestsAnswer)
                link.RestoreReceiveState(before);
            return ret;
        }
    case hdlc::FrameType::Ui:
        return HandleInformation(frame, true, reply, notify);
    case hdlc::FrameType::ReceiveReady: {
        // Only the acknowledgement of the segment just sent answers it. Any other RR repeats an
        // acknowledgement already taken (the meter's answer to a resent segment, or the late answer
        // to the try before); taken for the next segment, it would let that one pass unanswered.
        const unsigned int acknowledged = (hdlc::ReceiveSequenceOf(frame.control) + 7) & 7;
        if (acknowledgedSegments < segmentedSequences.size()
            && segmentedSequences[acknowledgedSegments] == acknowledged) {
            ++acknowledgedSegments;
            return DLMS_ERROR_CODE_OK;
        }
        skip = true;
        return DLMS_ERROR_CODE_OK;
    }
    case hdlc::FrameType::ReceiveNotReady:
    case hdlc::FrameType::Reject:
        return DLMS_ERROR_CODE_REJECTED;
    case hdlc::FrameType::Frmr:
        return DLMS_ERROR_CODE_UNACCEPTABLE_FRAME;
    case hdlc::FrameType::Ua:
        if (!unnumberedAwaited) {
            skip = true;
            return DLMS_ERROR_CODE_OK;
        }
        link.Reset();
        reply.SetCommand(DLMS_COMMAND_UA);
        reply.GetData().Clear();
        reply.GetData().Set(frame.info);
        reply.SetMoreData(DLMS_DATA_REQUEST_TYPES_NONE);
        reply.SetComplete(true);
        return DLMS_ERROR_CODE_OK;
    case hdlc::FrameType::Dm:
        reply.SetCommand(DLMS_COMMAND_DISCONNECT_MODE);
        reply.SetMoreData(DLMS_DATA_REQUEST_TYPES_NONE);
        reply.SetComplete(true);
        return DLMS_ERROR_CODE_OK;
    default:
        return DLMS_ERROR_CODE_INVALID_RESPONSE;
    }
}

int CGXDLMSClient::HandleInformation(const hdlc::HdlcFrame& frame, bool unnumbered, CGXReplyData& reply,
                                     CGXReplyData& notify)
{
    const bool notifyPending = (notify.GetMoreData() & DLMS_DATA_REQUEST_TYPES_FRAME) != 0;
    const bool replyPending = (reply.GetMoreData() & DLMS_DATA_REQUEST_TYPES_FRAME) != 0;
    // Only the first segment of an APDU carries the LLC header; the others are taken as they are.
    const CGXByteBuffer* info = &frame.info;
    CGXByteBuffer stripped;
    CGXReplyData* target = nullptr;
    if (notifyPending && (unnumbered || !replyPending)) {
        target = &notify;
    } else if (replyPending && !unnumbered) {
        target = &reply;
    } else {
        stripped = frame.info;
        hdlc::HdlcLink::StripLlc(stripped);
        info = &stripped;
        const unsigned char* bytes = stripped.GetData();
        const bool notification = unnumbered || (stripped.GetSize() > 0 && IsNotificationTag(bytes[0]));
        // The first segment of an answer to another request already tells so, by its invoke-id or
        // a GET block's number: its later segments are not asked for.
        if (!notification && stripped.GetSize() >= 3
            && (bytes[0] == DLMS_COMMAND_GET_RESPONSE || bytes[0] == DLMS_COMMAND_SET_RESPONSE
                || bytes[0] == DLMS_COMMAND_METHOD_RESPONSE)) {
            if (AnswersAnother(bytes[2], Refuses(bytes, stripped.GetSize())))
                return kOtherRequestsAnswer;
            // C4 02 <invoke-id> <last block> <block number, 4 bytes> 00 <raw data>.
            if (bytes[0] == DLMS_COMMAND_GET_RESPONSE && bytes[1] == 2 && stripped.GetSize() >= 9 && bytes[8] == 0
                && ((static_cast<unsigned long>(bytes[4]) << 24) | (static_cast<unsigned long>(bytes[5]) << 16)
                    | (static_cast<unsigned long>(bytes[6]) << 8) | bytes[7])
                       != blockIndex + 1)
                return kLateBlock;
        }
        target = notification ? &notify : &reply;
        if (notification)
            notify.Clear();
        else
            reply.GetFrameData().Clear();
    }
    CGXByteBuffer& gathered = target->GetFrameData();
    if (gathered.GetSize() + info->GetSize() > kMaxReplySize)
        return DLMS_ERROR_CODE_OUTOFMEMORY;
    gathered.Set(*info);
    if (frame.segmented) {
        target->SetMoreData(target->GetMoreData() | DLMS_DATA_REQUEST_TYPES_FRAME);
        return target == &notify ? DLMS_ERROR_CODE_FALSE : DLMS_ERROR_CODE_OK;
    }
    target->SetMoreData(Without(target->GetMoreData(), DLMS_DATA_REQUEST_TYPES_FRAME));
    CGXByteBuffer apdu = std::move(gathered);
    gathered.Clear();
    // Gathering a long reply doubles the buffer as it grows; the values decoded from it come next,
    // so the unused half is given back first.
    if (apdu.GetBytes().capacity() > apdu.GetSize() + apdu.GetSize() / 4)
        apdu = CGXByteBuffer(apdu.GetData(), apdu.GetSize());
    if (target == &notify)
        return HandleNotification(apdu, notify);
    return HandleApdu(apdu, reply);
}

int CGXDLMSClient::HandleNotification(CGXByteBuffer& apdu, CGXReplyData& notify)
{
    CGXByteBuffer body;
    unsigned char tag = 0;
    int ret = apdu.GetUInt8(0, &tag);
    if (ret == 0 && tag == DLMS_COMMAND_DATA_NOTIFICATION) {
        services::DataNotification notification;
        if ((ret = services::ParseDataNotification(apdu, notification)) == 0)
            body = notification.data;
    } else if (ret == 0 && tag == DLMS_COMMAND_EVENT_NOTIFICATION) {
        services::EventNotification notification;
        if ((ret = services::ParseEventNotification(apdu, notification)) == 0)
            body = notification.data;
    } else {
        ret = DLMS_ERROR_CODE_INVALID_TAG;
    }
    CGXDLMSVariant value;
    if (ret == 0)
        ret = axdr::Decode(body, value);
    // A pushed message the meter garbled is dropped; the awaited reply still counts.
    if (ret != 0) {
        notify.Clear();
        return DLMS_ERROR_CODE_FALSE;
    }
    body.SetPosition(0);
    notify.SetCommand(static_cast<DLMS_COMMAND>(tag));
    notify.GetData().Clear();
    notify.GetData().Set(body);
    notify.GetValue() = std::move(value);
    notify.SetMoreData(DLMS_DATA_REQUEST_TYPES_NONE);
    notify.SetComplete(true);
    return DLMS_ERROR_CODE_FALSE;
}

int CGXDLMSClient::HandleApdu(CGXByteBuffer& apdu, CGXReplyData& reply)
{
    unsigned char tag = 0;
    if (apdu.GetUInt8(0, &tag) != 0)
        return DLMS_ERROR_CODE_INVALID_RESPONSE;
    int ret = DLMS_ERROR_CODE_OK;
    switch (tag) {
    case DLMS_COMMAND_GET_RESPONSE:
        return HandleGetResponse(apdu, reply);
    case DLMS_COMMAND_SET_RESPONSE:
        ret = HandleSetResponse(apdu);
        if (ret == kOtherRequestsAnswer)
            return ret;
        break;
    case DLMS_COMMAND_METHOD_RESPONSE:
        return HandleActionResponse(apdu, reply);
    case DLMS_COMMAND_AARE:
    case DLMS_COMMAND_RELEASE_RESPONSE:
        reply.GetData().Clear();
        reply.GetData().Set(apdu);
        break;
    case DLMS_COMMAND_EXCEPTION_RESPONSE: {
        services::ExceptionResponse exception;
        if ((ret = services::ParseExceptionResponse(apdu, exception)) == 0)
            ret = services::ExceptionResponseResultCode(exception);
        break;
    }
    case DLMS_COMMAND_CONFIRMED_SERVICE_ERROR: {
        services::ConfirmedServiceError error;
        if ((ret = services::ParseConfirmedServiceError(apdu, error)) == 0)
            ret = services::ConfirmedServiceErrorResultCode(error);
        break;
    }
    default:
        return DLMS_ERROR_CODE_INVALID_RESPONSE;
    }
    reply.SetCommand(static_cast<DLMS_COMMAND>(tag));
    reply.SetComplete(true);
    return ret;
}

int CGXDLMSClient::HandleGetResponse(CGXByteBuffer& apdu, CGXReplyData& reply)
{
    services::GetResponse response;
    int ret = services::ParseGetResponse(apdu, response);
    if (ret != 0)
        return ret;
    if (AnswersAnother(response.invokeIdAndPriority, Refuses(apdu.GetData(), apdu.GetSize())))
        return kOtherRequestsAnswer;
    // A block of a reply given up, or one asked for before, late: a new GET's first block is 1,
    // a next block the one asked for. A refusal may name the block it refuses to follow.
    if (response.type == services::GetResponseType::WithDatablock && response.dataAccessResult == 0
        && response.blockNumber != blockIndex + 1)
        return kLateBlock;
    if (response.dataAccessResult != 0) {
        reply.SetCommand(DLMS_COMMAND_GET_RESPONSE);
        reply.SetMoreData(Without(reply.GetMoreData(), DLMS_DATA_REQUEST_TYPES_BLOCK));
        reply.SetComplete(true);
        return response.dataAccessResult;
    }
    if (response.type == services::GetResponseType::Normal) {
        response.data.SetPosition(0);
        reply.GetData() = std::move(response.data);
        reply.GetValue() = std::move(response.value);
        reply.SetCommand(DLMS_COMMAND_GET_RESPONSE);
        reply.SetMoreData(DLMS_DATA_REQUEST_TYPES_NONE);
        reply.SetComplete(true);
        return DLMS_ERROR_CODE_OK;
    }
    if (reply.GetData().GetSize() + response.data.GetSize() > kMaxReplySize)
        return DLMS_ERROR_CODE_OUTOFMEMORY;
    if (blockIndex == 0)
        reply.GetData().Clear();
    blockIndex = response.blockNumber;
    reply.GetData().Set(response.data);
    reply.SetCommand(DLMS_COMMAND_GET_RESPONSE);
    if (!response.lastBlock) {
        reply.SetMoreData(reply.GetMoreData() | DLMS_DATA_REQUEST_TYPES_BLOCK);
        return DLMS_ERROR_CODE_OK;
    }
    reply.SetMoreData(Without(reply.GetMoreData(), DLMS_DATA_REQUEST_TYPES_BLOCK));
    reply.GetData().SetPosition(0);
    CGXDLMSVariant value;
    ret = axdr::Decode(reply.GetData(), value);
    reply.GetData().SetPosition(0);
    if (ret != 0)
        return ret;
    reply.GetValue() = std::move(value);
    reply.SetComplete(true);
    return DLMS_ERROR_CODE_OK;
}

int CGXDLMSClient::HandleSetResponse(CGXByteBuffer& apdu)
{
    services::SetResponse response;
    int ret = services::ParseSetResponse(apdu, response);
    if (ret != 0)
        return ret;
    if (AnswersAnother(response.invokeIdAndPriority, Refuses(apdu.GetData(), apdu.GetSize())))
        return kOtherRequestsAnswer;
    switch (response.type) {
    case services::SetResponseType::Normal:
        return response.dataAccessResult;
    case services::SetResponseType::Datablock:
        // The link repeats a whole failed block write from its first block.
        if (response.blockNumber == 1)
            setBlockAcknowledged = 0;
        if (setBlockCount == 0 || response.blockNumber != setBlockAcknowledged + 1
            || response.blockNumber >= setBlockCount)
            return DLMS_ERROR_CODE_INVALID_BLOCK_NUMBER;
        setBlockAcknowledged = response.blockNumber;
        return DLMS_ERROR_CODE_OK;
    case services::SetResponseType::LastDatablock:
        if (response.dataAccessResult != 0)
            return response.dataAccessResult;
        if (response.blockNumber != setBlockCount)
            return DLMS_ERROR_CODE_INVALID_BLOCK_NUMBER;
        return DLMS_ERROR_CODE_OK;
    }
    return DLMS_ERROR_CODE_INVALID_RESPONSE;
}

int CGXDLMSClient::HandleActionResponse(CGXByteBuffer& apdu, CGXReplyData& reply)
{
    services::ActionResponse response;
    int ret = services::ParseActionResponse(apdu, response);
    if (ret != 0)
        return ret;
    if (AnswersAnother(response.invokeIdAndPriority, Refuses(apdu.GetData(), apdu.GetSize())))
        return kOtherRequestsAnswer;
    CGXDLMSVariant value;
    if (response.actionResult == 0 && response.hasReturnParameters && response.dataAccessResult == 0) {
        response.data.SetPosition(0);
        if ((ret = axdr::Decode(response.data, value)) != 0)
            return ret;
        response.data.SetPosition(0);
        reply.GetData().Clear();
        reply.GetData().Set(response.data);
        reply.GetValue() = std::move(value);
    }
    reply.SetCommand(DLMS_COMMAND_METHOD_RESPONSE);
    reply.SetMoreData(DLMS_DATA_REQUEST_TYPES_NONE);
    reply.SetComplete(true);
    if (response.actionResult != 0)
        return response.actionResult;
    if (response.hasReturnParameters && response.dataAccessResult != 0)
        return response.dataAccessResult;
    return DLMS_ERROR_CODE_OK;
}
