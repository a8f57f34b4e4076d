#include "link/gxcommunicator.h"

#include "dlms/client/cgxdlmssecureclient.h"
#include "dlms/client/cgxreplydata.h"
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/cgxdlmsconverter.h"
#include "dlms/codec/cgxdlmstranslator.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/codec/errorcodes.h"
#include "dlms/hdlc/hdlcframe.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/krnet.h"
#include "link/krserial.h"
#include "link/krterminal.h"
#include "link/replywait.h"
#include "link/secretscanner.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QThread>
#include <QTime>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

const char* const readFailedText = QT_TRANSLATE_NOOP("GXCommunicator", "Ошибка чтения данных");
const char* const writeFailedText = QT_TRANSLATE_NOOP("GXCommunicator", "Ошибка записи данных");
const char* const accessErrorText = QT_TRANSLATE_NOOP("GXCommunicator", "Ошибка доступа: Проверьте параметры подключения");

const QString traceFileName = QStringLiteral("trace.txt");
// A refused port answers at once; the pause keeps the attempts few while the wait time runs.
const int connectRetryPauseMs = 100;
// A line that stays quiet this long after an abandoned exchange holds nothing more of it.
const int staleQuietMs = 100;
const int staleDrainLimitMs = 2000;
const unsigned char hdlcFlag = 0x7E;
// The frame format field's segmentation bit is set: more of the same APDU follows.
bool segmentFollows(const CGXByteBuffer& frame)
{
    return frame.GetSize() > 1 && (frame.GetData()[1] & 0x08) != 0;
}
// GetData results: more bytes needed (or a notification was split off), and the meter's
// receive-not-ready or reject frame.
const int moreBytesNeeded = -1;
const int receiverNotReady = -2;
// The meter's answers "read-write denied", "object undefined" and "object unavailable".
bool isAccessRefusal(int code)
{
    return code == DLMS_ERROR_CODE_READ_WRITE_DENIED || code == DLMS_ERROR_CODE_UNDEFINED_OBJECT
           || code == DLMS_ERROR_CODE_UNAVAILABLE_OBJECT;
}

QString stampNow()
{
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss:zzz"));
}

// Two upper-case digits and "_" per byte; a masked byte shows as "**_".
void appendHex(QString& text, const unsigned char* data, unsigned long from, unsigned long count,
               const std::vector<bool>* mask)
{
    static const char digits[] = "0123456789ABCDEF";
    text.reserve(text.size() + static_cast<int>(count) * 3);
    for (unsigned long i = from; i < from + count; ++i) {
        if (mask && i < mask->size() && (*mask)[i]) {
            text += QLatin1String("**_");
            continue;
        }
        text += QLatin1Char(digits[data[i] >> 4]);
        text += QLatin1Char(digits[data[i] & 0x0F]);
        text += QLatin1Char('_');
    }
}

}  // namespace

// Sets the secret context for the requests of one operation and restores the previous one, also
// when a reconnect runs inside the operation.
class GXCommunicator::SecretScope
{
public:
    SecretScope(GXCommunicator* owner, SecretContext context) : owner(owner), previous(owner->secretContext)
    {
        owner->secretContext = context;
    }
    ~SecretScope() { owner->secretContext = previous; }
    SecretScope(const SecretScope&) = delete;
    SecretScope& operator=(const SecretScope&) = delete;

    // Association LN (class 15) attribute 7 is the secret of an association.
    static bool carriesSecret(CGXDLMSObject* object, int attribute)
    {
        return object && object->GetObjectType() == DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME && attribute == 7;
    }
    // Its method 1 (reply_to_HLS_authentication) carries a challenge's answer each way, method 2
    // (change_HLS_secret) a new secret.
    static bool carriesAnswer(CGXDLMSObject* object, int method)
    {
        return object && object->GetObjectType() == DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME
               && (method == 1 || method == 2);
    }

private:
    GXCommunicator* owner;
    SecretContext previous;
};

GXCommunicator::GXCommunicator(CGXDLMSSecureClient* client, ConnectionParams* params, GX_TRACE_LEVEL traceLevel)
    : QObject(nullptr),
      traceLevel(traceLevel),
      client(client),
      waitTime(params ? static_cast<int>(params->dlmsParams.MaxWaitTime) : 15),
      connectionParams(params),
      trace(traceFileName, [this](const QString& text) { emit regMessage(text); })
{
    std::memset(receiveBuffer, 0, sizeof(receiveBuffer));
}

GXCommunicator::~GXCommunicator()
{
    delete serial;
    delete net;
}

int GXCommunicator::Connect(QString host, unsigned int port)
{
    // No parent: the communicator belongs to the thread that built it, the transport to this one.
    if (!net)
        net = new krNet();
    else if (net->GetStateConnected())
        net->Disconnect();

    QElapsedTimer timer;
    timer.start();
    const qint64 waitMs = static_cast<qint64>(waitTime) * 1000;
    connectAttempts = 0;
    while (permitReadWrite) {
        ++connectAttempts;
        if (net->Connect(host, static_cast<int>(port)))
            break;
        const qint64 left = waitMs - timer.elapsed();
        if (left <= 0) {
            qDebug().noquote() << QString::asprintf("TCP connection failed after %d attempts.", connectAttempts);
            Close();
            return CommunicationError;
        }
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(connectRetryPauseMs, left)));
    }
    return 0;
}

int GXCommunicator::Open(SerialParams serialParams)
{
    if (!serial) {
        if (serialParams.IsModemConnection) {
            auto* terminal = new krTerminal(serialParams);
            connect(terminal, &krSerial::regSpecialMessage, this, &GXCommunicator::regMessage, Qt::DirectConnection);
            serial = terminal;
        } else {
            serial = new krSerial();
        }
    }
    if (!serial->Open(serialParams)) {
        // An unplugged adapter: without this the connect ends without a word.
        emit sendErrorMessage(tr("Не удалось открыть порт %1: %2").arg(serialParams.PortName, serial->errorString()));
        return CommunicationError;
    }
    if (auto* terminal = qobject_cast<krTerminal*>(serial)) {
        if (!terminal->InitTerminal()) {
            serial->Close();
            emit sendErrorMessage(terminal->errorText());
            return CommunicationError;
        }
    }
    return 0;
}

bool GXCommunicator::IsOpenPort()
{
    if (serial)
        return serial->isOpen();
    if (net)
        return net->GetStateConnected();
    return false;
}

bool GXCommunicator::hasTransport() const
{
    return serial || net;
}

int GXCommunicator::SNRMRequest()
{
    if (connectionParams && connectionParams->dlmsParams.LimitPacketSize) {
        client->GetHdlcSettings().SetMaxInfoTX(connectionParams->dlmsParams.PacketSize);
        client->GetHdlcSettings().SetMaxInfoRX(connectionParams->dlmsParams.PacketSize);
    }
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    int ret = client->SNRMRequest(packets);
    if (ret == 0)
        ret = ReadDataBlock(packets, reply);
    if (ret == 0)
        ret = client->ParseUAResponse(reply.GetData());
    if (ret != 0) {
        qDebug().noquote() << QString::asprintf("SNRMRequest failed %d.", ret);
        return ret;
    }
    qDebug() << "SNRMRequest Ok";
    return 0;
}

int GXCommunicator::InitializeConnection()
{
    PermitOperationReadWrite(true);
    if (!permitReadWrite) {
        qDebug().noquote() << "InitializeConnection: Exit no permition!\n";
        return 0;
    }
    // An attempt given up may still be answered. Its late answers are no UA and this SNRM drops
    // them; but the UA to an SNRM that waited out passes for the next SNRM's, whose own UA comes
    // after it. When an attempt went on past such a UA, its late answers are given a wait to come
    // and go before the next SNRM.
    if (lastWaitedOut) {
        const bool lateUa = associationUnanswered && snrmUnanswered;
        DiscardStale(lateUa ? waitTime * 1000 : 0);
        if (lateUa)
            snrmUnanswered = false;
        lastWaitedOut = false;
    }
    associationUnanswered = false;
    bool stopped = false;
    const int ret = Associate(stopped);
    return stopped ? 0 : ret;
}

int GXCommunicator::Associate(bool& stopped)
{
    stopped = false;
    currentRequest = 0;
    int ret = SNRMRequest();
    if (ret != 0) {
        snrmUnanswered = snrmUnanswered || lastWaitedOut;
        return ret;
    }
    associationUnanswered = true;
    // The configured size wins over what the meter's UA proposed.
    if (connectionParams && connectionParams->dlmsParams.LimitPacketSize) {
        client->GetHdlcSettings().SetMaxInfoTX(connectionParams->dlmsParams.PacketSize);
        client->GetHdlcSettings().SetMaxInfoRX(connectionParams->dlmsParams.PacketSize);
    }
    if (!permitReadWrite) {
        stopped = true;
        return StoppedBetweenTries;
    }

    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    ret = client->AARQRequest(packets);
    if (ret == 0) {
        SecretScope scope(this, SecretContext::Association);
        ret = ReadDataBlock(packets, reply);
    }
    if (ret == 0)
        ret = client->ParseAAREResponse(reply.GetData());
    if (ret != 0) {
        if (ret == DLMS_ERROR_CODE_APPLICATION_CONTEXT_NAME_NOT_SUPPORTED) {
            qDebug() << "Use Logical Name referencing is wrong. Change it!";
            return ret;
        }
        qDebug().noquote() << QString::asprintf("AARQRequest failed (%d) %s", ret, CGXDLMSConverter::GetErrorMessage(ret));
        return ret;
    }
    qDebug() << "AARQRequest Ok";

    if (!permitReadWrite) {
        stopped = true;
        return StoppedBetweenTries;
    }
    if (client->GetAuthentication() > DLMS_AUTHENTICATION_LOW) {
        packets.clear();
        reply.Clear();
        ret = client->GetApplicationAssociationRequest(packets);
        if (ret == 0) {
            SecretScope scope(this, SecretContext::HlsAnswer);
            ret = ReadDataBlock(packets, reply);
        }
        if (ret == 0)
            ret = client->ParseApplicationAssociationResponse(reply.GetData());
        if (ret != 0) {
            qDebug().noquote() << QString::asprintf("Authentication failed (%d) %s\n", ret,
                                                    CGXDLMSConverter::GetErrorMessage(ret));
            return ret;
        }
    }
    associationUnanswered = false;
    snrmUnanswered = false;
    resetNeeded = false;
    partialRequest = 0;
    outOfStep = false;
    return 0;
}

int GXCommunicator::ResetLink()
{
    qDebug() << "The link is set up anew: the meter's frame numbers are not known";
    restOfFrameMs = 0;
    bool stopped = false;
    const int ret = Associate(stopped);
    if (ret != 0)
        resetNeeded = true;
    return stopped ? StoppedBetweenTries : ret;
}

bool GXCommunicator::ReadValue(CGXDLMSObject* object, int attribute, int retries, bool* heardNothing)
{
    if (heardNothing)
        *heardNothing = false;
    // Asked before the request is made: made, it has taken the next frame sequence number, and left
    // unsent it would leave a gap the meter answers no request after.
    if (!permitReadWrite || stopAfterExchange)
        return false;
    Request request(Request::Get, object, attribute, CGXDLMSVariant());
    // After a stop only a meter that let the last try wait out its time has something to tell.
    const int ret = Exchange(request, retries, [this](int) { return !stopAfterExchange; });
    // A refused read leaves the object as it was; the caller goes on with the next.
    if (ret == 0 || isAccessRefusal(ret))
        return true;
    // The user's stop: nothing went wrong that a box should tell.
    if (ret == StoppedInExchange || ret == StoppedBetweenTries)
        return false;
    if (heardNothing && ret == NoReply && !request.Heard()) {
        *heardNothing = true;
        return false;
    }
    if (!request.built) {
        emit sendErrorMessage(tr(GetDLMSErrorMessage(ret)));
        emit signalReConnect();
        return false;
    }
    if (ret == DisconnectedMode) {
        emit sendErrorMessage(tr(readFailedText));
        emit signalReConnect();
        return false;
    }
    if (request.valueRefused) {
        emit sendErrorMessage(tr(GetDLMSErrorMessage(ret)));
        return false;
    }
    // Any other answer of the meter would only be given again; the line is alive.
    if (meterAnswer != 0 && !LastAnswerAsksAgain()) {
        emit sendErrorMessage(tr(readFailedText));
        return false;
    }
    if (ret == NoTransport) {
        if (hasTransport())
            emit signalDisconnect();
        return false;
    }
    if (stopAfterExchange && ret != NoReply && ret != CommunicationError)
        return false;
    emit sendErrorMessage(tr(readFailedText));
    // A meter still answering "temporary failure" after every try is there: the link stays.
    if (hasTransport() && !LastAnswerAsksAgain())
        emit signalDisconnect();
    return false;
}

bool GXCommunicator::TryRead(CGXDLMSObject* object, int attribute, int retries)
{
    return ReadValue(object, attribute, retries);
}

int GXCommunicator::Read(CGXDLMSObject* object, int attribute, QString& value, int retries, bool* heardNothing)
{
    value.clear();
    if (heardNothing)
        *heardNothing = false;
    // As in ReadValue: a request made and left unsent would leave a gap in the frame numbers.
    if (!permitReadWrite || stopAfterExchange)
        return StoppedBetweenTries;
    Request request(Request::Get, object, attribute, CGXDLMSVariant());
    std::string text;
    request.valueText = &text;
    const int ret = Exchange(request, retries, [this](int) { return !stopAfterExchange; });
    if (ret == 0)
        value = QString::fromStdString(text);
    if (heardNothing)
        *heardNothing = ret == NoReply && !request.Heard();
    return ret;
}

int GXCommunicator::TakeValue(CGXDLMSObject* object, int attribute, CGXReplyData& reply)
{
    const int ret = client->UpdateValue(*object, attribute, reply.GetValue());
    if (ret != 0)
        return ret;
    // An object that did not know its attribute's type learns it from the meter.
    DLMS_DATA_TYPE type = DLMS_DATA_TYPE_NONE;
    object->GetDataType(attribute, type);
    if (type == DLMS_DATA_TYPE_NONE)
        object->SetDataType(attribute, reply.GetValue().vt);
    return 0;
}

namespace {
std::atomic<unsigned long> requestSerials{0};
}

GXCommunicator::Request::Request(Kind kind, CGXDLMSObject* object, int index, const CGXDLMSVariant& parameter)
    : kind(kind), object(object), index(index), parameter(std::make_unique<CGXDLMSVariant>(parameter)),
      serial(++requestSerials)
{
}

GXCommunicator::Request::Request(CGXDLMSProfileGeneric* profile, RequestBuilder build)
    : kind(RangeRead), object(profile), index(2), parameter(std::make_unique<CGXDLMSVariant>()),
      build(std::move(build)), serial(++requestSerials)
{
}

GXCommunicator::Request::~Request() = default;

bool GXCommunicator::Request::TriesLeft(int retries) const
{
    const int tries = std::max(1, retries);
    return !servedUnanswered && !takenUnanswered && !linkRefused && answeredTries < tries && silentTries < tries;
}

int GXCommunicator::buildFrames(Request& request)
{
    // A new request: the meter's answer to the one before is not its answer, also when this one
    // cannot be made.
    meterAnswer = 0;
    request.packets.clear();
    request.answered = 0;
    request.buildAgain = false;
    request.built = true;
    switch (request.kind) {
    case Request::Get:
        return client->Read(request.object, request.index, request.packets);
    case Request::Set:
        return client->Write(request.object, request.index, request.packets);
    case Request::Action:
        return client->Method(request.object, request.index, *request.parameter, request.packets);
    case Request::RangeRead:
        return request.build(request.packets);
    }
    return DLMS_ERROR_CODE_INVALID_PARAMETER;
}

GXCommunicator::SecretContext GXCommunicator::secretContextOf(const Request& request) const
{
    switch (request.kind) {
    case Request::Get:
    case Request::RangeRead:
        return SecretScope::carriesSecret(request.object, request.index) ? SecretContext::SecretRead
                                                                         : SecretContext::None;
    case Request::Set:
        return SecretScope::carriesSecret(request.object, request.index) ? SecretContext::SecretWrite
                                                                         : SecretContext::None;
    case Request::Action:
        return SecretScope::carriesAnswer(request.object, request.index) ? SecretContext::HlsAnswer
                                                                         : SecretContext::None;
    }
    return SecretContext::None;
}

int GXCommunicator::BringInStep(Request& request)
{
    outOfStep = false;
    client->ResynchronizeReceive();
    // No request leaves after the press, nor the poll before it.
    if (!permitReadWrite || stopAfterExchange) {
        outOfStep = true;
        return StoppedBetweenTries;
    }
    CGXByteBuffer poll;
    if (client->PollReceiveState(poll) != 0) {
        DiscardStale();
        return 0;
    }
    CGXReplyData reply;
    const std::vector<bool> noMask;
    // The rest of a frame the stop left coming goes by before the poll (its wait lets it by): the
    // poll's answer would come behind it, past the poll's wait.
    pollUnderWay = true;
    const int ret = ReadDLMSPacket(poll, reply, noMask, nullptr);
    pollUnderWay = false;
    if (ret == StoppedInExchange || ret == StoppedBetweenTries) {
        outOfStep = true;
        return StoppedBetweenTries;
    }
    if (ret == NoReply) {
        // A meter that did not answer the poll may not answer the request either: its silence is
        // one of the request's tries. Where it stands is not known: the link is set up anew.
        request.silentTries = 1;
        resetNeeded = true;
        return 0;
    }
    // It took the stopped request and sends nothing again, or its numbers cannot be known.
    if (ret == CGXDLMSClient::kOutOfStep || ret == DisconnectedMode) {
        resetNeeded = true;
        return 0;
    }
    return ret == 0 || reply.IsComplete() ? 0 : ret;
}

int GXCommunicator::AskAgain(CGXByteBuffer& packet, CGXReplyData& reply, const std::vector<bool>& txMask,
                             SecretScanner* rxScanner)
{
    CGXByteBuffer poll;
    int ret = client->PollAfterSilence(poll);
    if (ret != 0)
        return ret;
    const std::vector<bool> noMask;
    const unsigned long heardBefore = client->GetReceivedFrames();
    ret = ReadDLMSPacket(poll, reply, noMask, rxScanner);
    if (ret == CGXDLMSClient::kNotTaken) {
        reply.Clear();
        return ReadDLMSPacket(packet, reply, txMask, rxScanner);
    }
    // The poll or its answer lost, a disconnected meter: where it stands is not known. A meter
    // whose late frames came meanwhile is only slow: its answer to this poll answers the next.
    const bool slow = ret == NoReply && client->GetReceivedFrames() != heardBefore;
    if ((ret == NoReply && !slow) || ret == DisconnectedMode)
        resetNeeded = true;
    return ret == DisconnectedMode ? CGXDLMSClient::kOutOfStep : ret;
}

int GXCommunicator::Send(Request& request)
{
    if (!permitReadWrite)
        return StoppedBetweenTries;
    // Another request's frames would complete the one whose segments the meter holds.
    if (partialRequest != 0 && partialRequest != request.serial)
        resetNeeded = true;
    // After a stop that left the meter's answer unheard, whether the meter took the stopped
    // request is not known: its receive state, polled for, numbers this one as it expects it.
    if (outOfStep && !resetNeeded && (!request.built || request.buildAgain)) {
        const int inStep = BringInStep(request);
        if (inStep != 0)
            return inStep;
    }
    // A write or command whose last frame left may have been acted on: never sent again.
    const auto mayHaveActed = [&request] {
        return (request.kind == Request::Set || request.kind == Request::Action) && request.left
               && request.answered + 1 >= request.packets.size();
    };
    bool resetDone = false;
    for (;;) {
        if (resetNeeded) {
            if (request.built && mayHaveActed()) {
                request.takenUnanswered = true;
                return CGXDLMSClient::kOutOfStep;
            }
            resetDone = true;
            const int reset = ResetLink();
            if (reset != 0) {
                if (reset == NoReply)
                    ++request.silentTries;
                else
                    ++request.answeredTries;
                // A meter that refuses the association, or a disconnect: no link to ask on.
                request.linkRefused = reset != NoReply && reset != CommunicationError;
                // The request is made on the new link, should a try follow; it fails as the link's.
                request.built = true;
                request.buildAgain = true;
                return reset;
            }
            request.pollFirst = false;
            if (request.built)
                request.buildAgain = true;
        }
        if (!request.built || request.buildAgain) {
            // Numbered from what the meter acknowledged last: a frame of the try before that never
            // reached it would leave a gap it answers nothing after. A new link numbers from 0.
            if (request.buildAgain && !resetDone)
                client->SendFromAcknowledged();
            const int built = buildFrames(request);
            if (built != 0) {
                // Made again at the next try, should one follow.
                request.built = false;
                return built;
            }
        }
        const int ret = SendBuilt(request);
        if (ret != CGXDLMSClient::kOutOfStep)
            return ret;
        resetNeeded = true;
        if (mayHaveActed()) {
            request.takenUnanswered = true;
            return ret;
        }
        if (resetDone) {
            ++request.answeredTries;
            request.buildAgain = true;
            return ret;
        }
    }
}

int GXCommunicator::SendBuilt(Request& request)
{
    SecretScope scope(this, secretContextOf(request));
    currentRequest = request.serial;
    CGXReplyData reply;
    bool replyBegun = false;
    const size_t answeredBefore = request.answered;
    const unsigned long framesBefore = framesLeft;
    const unsigned long heardBefore = client->GetReceivedFrames();
    lineLostAwaiting = false;
    request.valueRefused = false;
    const bool pollFirst = request.pollFirst;
    request.pollFirst = false;
    int ret = ReadDataBlock(request.packets, reply, &request.answered, &replyBegun, pollFirst);
    request.left = request.left || framesLeft != framesBefore;
    request.heard = request.heard || client->GetReceivedFrames() != heardBefore;
    request.cutOff = ret == CommunicationError && lineLostAwaiting;
    if (ret == 0 && reply.GetCommand() == DLMS_COMMAND_DISCONNECT_MODE)
        ret = DisconnectedMode;
    if (ret == 0 && request.kind == Request::Get)
        request.valueRefused = (ret = TakeValue(request.object, request.index, reply)) != 0;
    else if (ret == 0 && request.kind == Request::RangeRead)
        // The rows move into the profile rather than being copied.
        request.valueRefused
            = (ret = client->UpdateValue(*request.object, request.index, std::move(reply.GetValue()))) != 0;
    if (ret == 0 && request.valueText)
        *request.valueText = reply.GetValue().ToString();
    if (ret == 0)
        return 0;
    // Its answer may still come, or may have been sent and lost: the client tells either from the
    // meter's next answer (and a reply broken off from the start of the one asked anew).
    if (framesLeft != framesBefore && !reply.IsComplete())
        client->NoteRequestUnanswered();
    // A write or command whose reply began has been served: sent again, it would be served twice.
    // The rest of its reply was asked for; what it said stays unknown.
    if (replyBegun && (request.kind == Request::Set || request.kind == Request::Action)) {
        request.servedUnanswered = true;
        return ret;
    }
    // Only a new link tells: the caller sets it up.
    if (ret == CGXDLMSClient::kOutOfStep)
        return ret;
    // The meter asks for a new request; and the frames of a reply that broke off or came whole
    // were answered already, so sent again they would pass for repeats of requests long served.
    request.buildAgain = LastAnswerAsksAgain() || replyBegun || request.valueRefused;
    if (request.buildAgain) {
        ++request.answeredTries;
        // A reply that broke off: the meter has been silent since its last frame, for one try.
        request.silentTries = replyBegun ? 1 : 0;
        return ret;
    }
    // Silence counts from the meter's last frame, whatever was built since: a frame of this try it
    // acknowledged starts the count again, for the frame that follows.
    request.silentTries = request.answered > answeredBefore ? 1 : request.silentTries + 1;
    // The meter is asked where it stands before the frame goes again.
    request.pollFirst = ret == NoReply && framesLeft != framesBefore && !resetNeeded;
    return ret;
}

int GXCommunicator::Exchange(Request& request, int retries, const std::function<bool(int)>& another)
{
    for (;;) {
        const int ret = Send(request);
        if (ret == 0)
            return 0;
        const bool goOn = !another || another(ret);
        // Tries are for silence, damaged frames and a meter asking to be asked again: a refusal
        // would only be refused again, and a request that cannot be made is not tried again.
        if (!goOn || !request.built || request.valueRefused || (meterAnswer != 0 && !LastAnswerAsksAgain())
            || ret == StoppedBetweenTries || ret == StoppedInExchange || ret == CommunicationError
            || ret == DisconnectedMode || ret == NoTransport || !request.TriesLeft(retries))
            return ret;
    }
}

int GXCommunicator::Write(CGXDLMSObject* object, int attribute, int retries)
{
    Request request(Request::Set, object, attribute, CGXDLMSVariant());
    return Exchange(request, retries);
}

bool GXCommunicator::TryWrite(CGXDLMSObject* object, int attribute, int retries)
{
    const int ret = Write(object, attribute, retries);
    if (ret != 0) {
        emit sendErrorMessage(tr(writeFailedText));
        // A refusal comes from a working association.
        if (meterAnswer == 0)
            emit signalReConnect();
    }
    return ret == 0;
}

int GXCommunicator::Method(CGXDLMSObject* object, int methodIndex, CGXDLMSVariant& parameter, int retries)
{
    Request request(Request::Action, object, methodIndex, parameter);
    return Exchange(request, retries);
}

int GXCommunicator::ReadRowsByRange(CGXDLMSProfileGeneric* profile, CGXDateTime from, CGXDateTime to,
                                    CGXDLMSVariant& rows, int retries)
{
    rows.Clear();
    if (!permitReadWrite || stopAfterExchange)
        return RangeReadRefused;
    return readRows(
        profile,
        [this, profile, &from, &to](std::vector<CGXByteBuffer>& packets) {
            return client->ReadRowsByRange(profile, from, to, packets);
        },
        retries);
}

int GXCommunicator::ReadRowsByRange(CGXDLMSProfileGeneric* profile, struct tm* from, struct tm* to,
                                    CGXDLMSVariant& rows, int retries)
{
    rows.Clear();
    if (!permitReadWrite || stopAfterExchange)
        return RangeReadRefused;
    return readRows(
        profile,
        [this, profile, from, to](std::vector<CGXByteBuffer>& packets) {
            return client->ReadRowsByRange(profile, from, to, packets);
        },
        retries);
}

int GXCommunicator::readRows(CGXDLMSProfileGeneric* profile, const RequestBuilder& build, int retries)
{
    Request request(profile, build);
    const int ret = Exchange(request, retries, [this](int) { return !stopAfterExchange; });
    if (ret == 0)
        return 0;
    if (isAccessRefusal(ret)) {
        qDebug() << "DLMS_ERROR_CODE_UNAVAILABLE_OBJECT";
        return 1;
    }
    if (ret == StoppedInExchange || ret == StoppedBetweenTries)
        return 0;
    if (!request.built)
        return ret;
    if (ret == DisconnectedMode || (ret == NoTransport && meterAnswer == 0)) {
        // A transport closed meanwhile has had its loss reported already.
        if (!hasTransport())
            return 0;
        emit sendErrorMessage(tr(GetDLMSErrorMessage(1)));
        emit signalDisconnect();
        return 0;
    }
    // The caller reports an answer; it would only be given again.
    if (meterAnswer != 0 || request.valueRefused)
        return ret;
    if (stopAfterExchange && ret != NoReply && ret != CommunicationError)
        return 0;
    // A line gone or silent through every try: as for a plain read, the link is given up.
    if (hasTransport()) {
        emit sendErrorMessage(tr(readFailedText));
        emit signalDisconnect();
    }
    return ret;
}

int GXCommunicator::Disconnect(bool closeModem)
{
    if (!hasTransport())
        return 0;
    PermitOperationReadWrite(true);
    QThread::msleep(200);
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    int ret = client->DisconnectRequest(packets);
    if (ret == 0 && lastWaitedOut) {
        // A meter that has just let a request wait out its time would most likely let this one
        // too, and the link's end would wait as long again: the request goes, as a courtesy to a
        // meter that is only slow, and its answer is not waited for (the port's close still gives
        // the frame its time on the line).
        const std::vector<bool> noMask;
        for (size_t i = 0; i < packets.size() && ret == 0; ++i)
            ret = SendTraced(packets[i], noMask);
        outOfStep = true;
    } else if (ret == 0) {
        ret = ReadDataBlock(packets, reply);
    }
    if (ret != 0)
        qDebug().noquote() << QString::asprintf("DisconnectRequest failed (%d) %s.\n", ret,
                                                CGXDLMSConverter::GetErrorMessage(ret));
    // A meter that no longer answers must not keep the telephone line busy.
    if (closeModem) {
        if (auto* terminal = qobject_cast<krTerminal*>(serial))
            terminal->CloseTerminal();
    }
    return ret;
}

int GXCommunicator::Close()
{
    permitReadWrite = false;
    // Nothing late of this line reaches the next one.
    lastWaitedOut = false;
    resetNeeded = false;
    partialRequest = 0;
    associationUnanswered = false;
    snrmUnanswered = false;
    restOfFrameMs = 0;
    rxTrace.lineEnded();
    trace.close();
    if (serial) {
        serial->Close();
        delete serial;
        serial = nullptr;
    }
    if (net) {
        net->Disconnect();
        delete net;
        net = nullptr;
    }
    return 0;
}

void GXCommunicator::PermitOperationReadWrite(bool permit)
{
    if (permit)
        stopAfterExchange = false;
    permitReadWrite = permit;
}

void GXCommunicator::StopAfterExchange()
{
    stopAfterExchange = true;
}

void GXCommunicator::ClearStopAfterExchange()
{
    stopAfterExchange = false;
}

void GXCommunicator::WaitAsStopped(bool on)
{
    waitAsStopped = on;
}

bool GXCommunicator::stopped() const
{
    return !permitReadWrite || stopAfterExchange;
}

bool GXCommunicator::IsPermitReadWrite() const
{
    return permitReadWrite;
}

int GXCommunicator::ReadDataBlock(std::vector<CGXByteBuffer>& packets, CGXReplyData& reply, size_t* answered,
                                 bool* replyBegun, bool pollFirst)
{
    meterAnswer = 0;
    if (replyBegun)
        *replyBegun = false;
    if (packets.empty())
        return EmptyPacketList;
    if (!hasTransport())
        return NoTransport;

    std::unique_ptr<SecretScanner> txScanner;
    std::unique_ptr<SecretScanner> rxScanner;
    switch (secretContext) {
    case SecretContext::None:
        break;
    case SecretContext::Association:
        txScanner = std::make_unique<SecretScanner>(SecretScanner::CallingAuthentication);
        // Only the high-level authentication's AARE carries a secret, the meter's challenge.
        if (client->GetAuthentication() > DLMS_AUTHENTICATION_LOW)
            rxScanner = std::make_unique<SecretScanner>(SecretScanner::RespondingAuthentication);
        break;
    case SecretContext::SecretWrite:
        txScanner = std::make_unique<SecretScanner>(SecretScanner::SecretWrite);
        break;
    case SecretContext::SecretRead:
        rxScanner = std::make_unique<SecretScanner>(SecretScanner::SecretRead);
        break;
    case SecretContext::HlsAnswer:
        txScanner = std::make_unique<SecretScanner>(SecretScanner::ActionParameter);
        rxScanner = std::make_unique<SecretScanner>(SecretScanner::ActionReturn);
        break;
    }
    std::vector<std::vector<bool>> txMasks(packets.size());
    if (txScanner) {
        for (size_t i = 0; i < packets.size(); ++i) {
            txMasks[i].assign(packets[i].GetSize(), false);
            if (packets[i].GetSize() > 0)
                txScanner->scanFrame(packets[i].GetData(), packets[i].GetSize(), txMasks[i], 0);
        }
    }

    // A complete reply that carries an error code is the meter's answer, not a failed exchange.
    const auto finish = [this, &reply](int code) {
        if (code != 0 && code != DisconnectedMode && code != StoppedInExchange && reply.IsComplete())
            meterAnswer = code;
        return code;
    };
    int ret = 0;
    const std::vector<bool> noMask;
    const size_t first = answered ? std::min(*answered, packets.size() - 1) : 0;
    for (size_t i = first; i < packets.size(); ++i) {
        reply.Clear();
        if (!permitReadWrite)
            return StoppedInExchange;
        // A segment with more to follow: the meter holds it until the last comes.
        if (segmentFollows(packets[i]))
            partialRequest = currentRequest;
        if (pollFirst && i == first)
            ret = AskAgain(packets[i], reply, txMasks[i], rxScanner.get());
        else
            ret = ReadDLMSPacket(packets[i], reply, txMasks[i], rxScanner.get());
        // A request built anew went with a number the meter had taken already: it goes once more,
        // numbered as the meter expects it.
        if (ret == CGXDLMSClient::kTakenAsRepeat && packets.size() == 1 && client->RenumberRequest(packets[i]) == 0)
            ret = ReadDLMSPacket(packets[i], reply, txMasks[i], rxScanner.get());
        // Its answer, whatever it says, shows the meter holds no part of a request.
        if ((ret == 0 || reply.IsComplete() || reply.IsMoreData()) && !segmentFollows(packets[i]))
            partialRequest = 0;
        if (ret != 0)
            return finish(ret);
        if (reply.IsMoreData()) {
            emit signalReplyInBlocks();
            if (replyBegun)
                *replyBegun = true;
        }
        // A long reply: ask for each further segment or block, three times at most each; a meter
        // that falls silent midway ends the reply with the last try's code.
        while (reply.IsMoreData()) {
            // Before the request is built: a next-block request takes the next frame sequence
            // number, and one left unsent would leave a gap the meter answers no request after.
            if (!permitReadWrite || stopAfterExchange)
                return StoppedInExchange;
            CGXByteBuffer request;
            if (!reply.IsStreaming()) {
                ret = client->ReceiverReady(reply.GetMoreData(), request);
                if (ret != 0)
                    break;
            }
            // The next segment or block asked for again only as a poll shows the meter wants it:
            // a meter that sends no frame again is set in step by a new link.
            ret = ReadDLMSPacket(request, reply, noMask, rxScanner.get());
            for (int attempt = 1; attempt < 3 && ret == NoReply && !reply.IsComplete() && !resetNeeded
                                  && !stopAfterExchange;
                 ++attempt)
                ret = AskAgain(request, reply, noMask, rxScanner.get());
            if (ret != 0)
                return finish(ret);
        }
        if (answered)
            *answered = i + 1;
        if (replyBegun)
            *replyBegun = false;
    }
    return finish(ret);
}

int GXCommunicator::ReadDLMSPacket(CGXByteBuffer& packet, CGXReplyData& reply, const std::vector<bool>& txMask,
                                   SecretScanner* rxScanner)
{
    QElapsedTimer notReadySince;
    notReadySince.start();
    for (;;) {
        if (packet.GetSize() == 0 && !reply.IsStreaming())
            return 0;
        if (outOfStep) {
            DiscardStale();
            if (!stopped()) {
                client->ResynchronizeReceive();
                outOfStep = false;
                restOfFrameMs = 0;
            }
        } else if (restOfFrameMs > 0) {
            // The rest of a frame given up is on its way: sent now, the request's answer would
            // come behind it, past its wait.
            if (pausedRestBytes > 0)
                LetFrameBy(restOfFrameMs, pausedRestBytes);
            else
                DiscardStale(0, restOfFrameMs);
            restOfFrameMs = 0;
        }
        // A press while the line was let by or drained: nothing leaves after it. The frames may
        // have been numbered for this send, so the next request polls for the meter's receive
        // state first.
        if (stopped()) {
            outOfStep = true;
            return StoppedBetweenTries;
        }
        CGXByteBuffer buffer;
        CGXReplyData notify;
        QVector<RxChunk> chunks;
        lastWaitedOut = false;
        if (SendTraced(packet, txMask) != 0)
            return CommunicationError;
        // The wait runs from the frame that left: damaged frames, frames for another station and
        // noise move no answer on, and a frame under way holds it only within its bounds.
        QElapsedTimer sent;
        sent.start();
        ReplyWait wait({waitTime * 1000, byteMicros(), client->ReceivedFrameLimit()});

        int ret = NoReply;
        bool stoppedHard = false;
        for (;;) {
            // A poll answers nothing the user asked for: a stop ends its wait as a disconnect does.
            const bool hardStop = !permitReadWrite || (pollUnderWay && stopAfterExchange);
            if (hardStop)
                wait.stop(true, sent.elapsed());
            else if (stopAfterExchange || waitAsStopped)
                wait.stop(false, sent.elapsed());
            // A frame half received would be left on the line for the next exchange and its
            // sequence number lost to this end: the user's disconnect lets it in first.
            draining = stoppedHard = hardStop;
            if (wait.over(sent.elapsed()))
                break;
            const unsigned long sizeBefore = buffer.GetSize();
            const int got = ReadData(buffer, chunks, QDeadlineTimer(wait.nextCheckMs(sent.elapsed())));
            if (got == 0) {
                emit regMessage(rxText(buffer, chunks, packet, txMask, rxScanner, false));
            } else if (got != NoReply) {
                lineLostAwaiting = got == CommunicationError;
                ret = got;
                break;
            }
            bool replyEnded = false;
            // A notification pushed in the same read as the reply is followed at once by the
            // reply's frames; they are parsed without waiting for another read.
            for (;;) {
                const unsigned long position = buffer.GetPosition();
                ret = client->GetData(buffer, reply, notify);
                if (reply.GetCommand() == DLMS_COMMAND_DISCONNECT_MODE) {
                    qDebug().noquote() << "\n**** << ERROR - DISCONNECT ANSWER 1>> ****\n";
                    draining = false;
                    return DisconnectedMode;
                }
                // A frame the meter refused: its numbers and this end's no longer match.
                if (ret == DLMS_ERROR_CODE_UNACCEPTABLE_FRAME)
                    ret = CGXDLMSClient::kOutOfStep;
                if (ret != moreBytesNeeded) {
                    replyEnded = true;
                    break;
                }
                if (notify.IsComplete()) {
                    CGXDLMSTranslator translator(DLMS_TRANSLATOR_OUTPUT_TYPE_SIMPLE_XML);
                    std::string xml;
                    if (translator.DataToXml(notify.GetData(), xml) == 0)
                        qDebug().noquote() << QString::fromStdString(xml);
                    else
                        qDebug() << "ERROR! DataToXml failed.";
                    notify.Clear();
                }
                if (buffer.GetPosition() == position || buffer.Available() == 0)
                    break;
            }
            if (replyEnded)
                break;
            ret = NoReply;
            wait.received(buffer.GetData(), buffer.GetSize(), buffer.GetPosition(), sizeBefore, sent.elapsed());
        }
        draining = false;
        if (stoppedHard && buffer.GetSize() == 0) {
            // Nothing came: the meter may still answer, or not; the next exchange sorts that out.
            outOfStep = true;
            return StoppedInExchange;
        }
        writeTraceLine(stampNow(), rxText(buffer, chunks, packet, txMask, rxScanner, true));
        // The stop of a read or write on a line whose bytes kept coming: the meter is there, and the
        // read or write is told as stopped rather than as a silent meter's.
        const bool stoppedHeard = ret == NoReply && wait.stoppedWhileHeard();
        lastWaitedOut = ret == NoReply && !stoppedHeard;
        if (ret == NoReply) {
            restOfFrameMs = wait.restOfFrameMs(sent.elapsed());
            pausedRestBytes = wait.pausedRestBytes(sent.elapsed());
        }
        if (stoppedHard || stoppedHeard) {
            if (ret == NoReply || ret == moreBytesNeeded)
                outOfStep = true;
            return StoppedInExchange;
        }
        // The meter answered "receive not ready" or rejected the frame: give it a moment and resend,
        // for as long as one reply may be waited for.
        if (ret != receiverNotReady || notReadySince.elapsed() >= static_cast<qint64>(waitTime) * 1000)
            return ret;
        QThread::msleep(1000);
    }
}

long GXCommunicator::byteMicros() const
{
    return serial ? serial->ByteMicros() : 0;
}

void GXCommunicator::DiscardStale(int forMs, long quietWithinMs)
{
    // The meter's late answer may still be on its way: read until the line falls quiet, bounded
    // against a line that never does, on a slow line by the time the link's longest frame needs at
    // the port's speed; or all that comes for the time given, unless a stop comes.
    QElapsedTimer timer;
    timer.start();
    if (net)
        net->setReadWaitMs(staleQuietMs);
    const qint64 limit = forMs > 0        ? forMs
                         : quietWithinMs > 0 ? quietWithinMs
                                             : std::max<qint64>(staleDrainLimitMs,
                                                                ReplyWait::bytesTimeMs(client->ReceivedFrameLimit() + 2,
                                                                                       byteMicros()));
    qint64 got = 1;
    while ((got > 0 || (got == 0 && forMs > 0)) && !stopped() && timer.elapsed() < limit) {
        char* data = reinterpret_cast<char*>(receiveBuffer);
        if (serial)
            got = serial->isOpen() ? serial->ReadData(data, sizeof(receiveBuffer)) : -1;
        else if (net)
            got = net->GetStateConnected() ? net->ReadData(data, sizeof(receiveBuffer)) : -1;
        else
            got = -1;
    }
    if (net)
        net->setReadWaitMs(krNet::defaultReadWaitMs);
}

void GXCommunicator::LetFrameBy(long forMs, unsigned long bytes)
{
    QElapsedTimer timer;
    timer.start();
    unsigned long passed = 0;
    while (passed < bytes && timer.elapsed() < forMs && !stopped()) {
        char* data = reinterpret_cast<char*>(receiveBuffer);
        qint64 got = -1;
        if (serial && serial->isOpen()) {
            got = serial->ReadData(data, sizeof(receiveBuffer));
        } else if (net && net->GetStateConnected()) {
            net->setReadWaitMs(staleQuietMs);
            got = net->ReadData(data, sizeof(receiveBuffer));
            net->setReadWaitMs(krNet::defaultReadWaitMs);
        }
        if (got < 0)
            return;
        passed += static_cast<unsigned long>(got);
    }
}

int GXCommunicator::ReadData(CGXByteBuffer& buffer, QVector<RxChunk>& chunks, const QDeadlineTimer& deadline)
{
    if (serial) {
        const unsigned long before = buffer.GetSize();
        const int ret = Read(hdlcFlag, buffer);
        const unsigned long added = buffer.GetSize() - before;
        if (!chunks.isEmpty() && chunks.last().open) {
            chunks.last().count += added;
            chunks.last().prefixed = ret == 0;
            chunks.last().open = ret != 0;
        } else if (added > 0 || ret == 0) {
            chunks.append({before, added, ret == 0, ret != 0});
        }
        // A port that has gone (an adapter pulled out, a line hung up) will not answer in time.
        if (ret != 0 && !serial->isOpen())
            return CommunicationError;
        return ret == 0 ? 0 : NoReply;
    }
    if (net) {
        net->setReadWaitMs(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
        const qint64 count = net->ReadData(reinterpret_cast<char*>(receiveBuffer), sizeof(receiveBuffer));
        net->setReadWaitMs(krNet::defaultReadWaitMs);
        // A connection the meter has closed will not answer in time either.
        if (count < 0 || (count == 0 && !net->GetStateConnected()))
            return CommunicationError;
        if (count == 0)
            return NoReply;
        chunks.append({buffer.GetSize(), static_cast<unsigned long>(count), true});
        buffer.Set(receiveBuffer, static_cast<unsigned long>(count));
        return 0;
    }
    // Neither transport: the same code as a read cut short by the stop flag.
    return StoppedBetweenTries;
}

int GXCommunicator::Read(unsigned char flagByte, CGXByteBuffer& buffer)
{
    if (!serial) {
        qDebug() << "GXCommunicator::Read   Serial == NULL";
        return CommunicationError;
    }
    const unsigned long start = buffer.GetPosition();
    if (!permitReadWrite && !draining) {
        qDebug() << "PermitOperationReadWrite 1";
        return StoppedBetweenTries;
    }
    QString errorText;
    qint64 waiting = 0;
    if (!serial->ClearCommError(errorText, waiting)) {
        qDebug().noquote() << "Error: " + errorText;
        return CommunicationError;
    }
    const int count = waiting <= 0 ? 1 : static_cast<int>(std::min<qint64>(waiting, sizeof(receiveBuffer)));
    const qint64 got = serial->ReadData(reinterpret_cast<char*>(receiveBuffer), count);
    if (got < 0) {
        qDebug().noquote() << QString::asprintf("[%s] Read failed. %llu.", qPrintable(stampNow()),
                                                static_cast<unsigned long long>(count));
        return CommunicationError;
    }
    if (got == 0)
        return NoReply;
    const unsigned long before = buffer.GetSize();
    buffer.Set(receiveBuffer, static_cast<unsigned long>(got));
    const unsigned long size = buffer.GetSize();
    // A flag among the bytes just read may close a frame.
    if (size >= 6) {
        const unsigned char* data = buffer.GetData();
        for (unsigned long i = size - 1; i >= before && i > start; --i) {
            if (data[i] == flagByte)
                return 0;
        }
    }
    return NoReply;
}

int GXCommunicator::SendTraced(CGXByteBuffer& packet, const std::vector<bool>& txMask)
{
    // A new try: what it receives has a text of its own.
    rxTrace.clear();
    QString txText = QStringLiteral(" Tx: ");
    appendHex(txText, packet.GetData(), 0, packet.GetSize(), &txMask);
    writeTraceLine(stampNow(), txText);
    if (SendData(packet) != 0)
        return CommunicationError;
    client->NoteFrameSent(packet);
    ++framesLeft;
    emit regMessage(txText);
    return 0;
}

int GXCommunicator::SendData(CGXByteBuffer& packet)
{
    const int size = static_cast<int>(packet.GetSize());
    const char* data = reinterpret_cast<const char*>(packet.GetData());
    if (serial) {
        // Bytes left from an earlier exchange would pass for the answer to this one.
        if (serial->isOpen())
            serial->clear(QSerialPort::Input);
        return serial->SendData(data, size) == size ? 0 : CommunicationError;
    }
    if (net) {
        if (!net->GetStateConnected())
            return CommunicationError;
        return net->SendData(data, size) == -1 ? CommunicationError : 0;
    }
    return 0;
}

QString GXCommunicator::rxText(const CGXByteBuffer& buffer, const QVector<RxChunk>& chunks,
                               const CGXByteBuffer& packet, const std::vector<bool>& txMask,
                               SecretScanner* rxScanner, bool commit)
{
    return rxTrace.update(buffer.GetData(), buffer.GetSize(), chunks, {packet.GetData(), packet.GetSize(), &txMask},
                          rxScanner, client->ReceivedFrameLimit(), commit);
}

void GXCommunicator::writeTraceLine(const QString& stamp, const QString& text)
{
    if (traceLevel > GX_TRACE_LEVEL_INFO)
        qDebug().noquote() << stamp + QStringLiteral(": ") + text;
    trace.writeLine(stamp + QStringLiteral(": ") + text);
}

void GXCommunicator::ControlSizeLogFile(QString fileName)
{
    TraceFile::rotateIfTooLarge(fileName);
}

int GXCommunicator::LastMeterAnswer() const
{
    return meterAnswer;
}

bool GXCommunicator::LastAnswerAsksAgain() const
{
    return meterAnswer == DLMS_ERROR_CODE_TEMPORARY_FAILURE;
}

const char* GXCommunicator::GetDLMSErrorMessage(int code)
{
    if (code < 0)
        return QT_TRANSLATE_NOOP("GXCommunicator", "Ошибка сервиса DLMS");
    if (code & 0x40000000)
        return QT_TRANSLATE_NOOP("GXCommunicator", "Подтвержденная служебная ошибка DLMS");
    if (code & 0x20000000)
        return QT_TRANSLATE_NOOP("GXCommunicator", "Ошибка соединения");
    switch (code) {
    case 0:
        return "OK";
    case 1:
    case 2:
    case 3:
    case 4:
    case 9:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 250:
    case 276:
        return accessErrorText;
    case 252:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Не удалось отправить данные");
    case 253:
        return readFailedText;
    case 254:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Не реализовано");
    case 258:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Недопустимый параметр");
    case 259:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Сервер не инициализирован");
    case 260:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Недостаточно доступной памяти");
    case 261:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Пакет не является ответом на отправленный пакет");
    case 262:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Недопустимое логическое имя");
    case 263:
        return QT_TRANSLATE_NOOP("GXCommunicator", "HDLC-адрес клиента не задан");
    case 264:
        return QT_TRANSLATE_NOOP("GXCommunicator", "HDLC-адрес сервера не задан");
    case 265:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Не HDLC кадр");
    case 266:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Неверный номер версии DLMS");
    case 267:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Адреса клиентов не совпадают");
    case 268:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Адреса серверов не совпадают");
    case 269:
        return QT_TRANSLATE_NOOP("GXCommunicator", "CRC не совпадает");
    case 270:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Неверный ответ");
    case 271:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Недопустимый тег");
    case 272:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Ошибка кодирования. Недостаточно данных");
    case 273:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Отклонено");
    case 274:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Временно отклонено");
    case 275:
        return QT_TRANSLATE_NOOP("GXCommunicator", "DLMS error: Причина не указана");
    case 277:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Имя механизма аутентификации не распознано");
    case 278:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Требуется имя механизма аутентификации");
    case 279:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Сбой аутентификации");
    case 280:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Требуется аутентификация");
    case 283:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Недопустимый идентификатор вызова");
    case 284:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Значение счетчика вызовов слишком мало");
    case 285:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Ошибка расшифровки");
    case 286:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Клиент пытается подключиться к неправильному пакету безопасности");
    default:
        return QT_TRANSLATE_NOOP("GXCommunicator", "Неизвестная ошибка");
    }
}
