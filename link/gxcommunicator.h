#pragma once

#include "app/appsettings.h"
#include "dlms/codec/enums.h"
#include "link/rxtracetext.h"
#include "link/tracefile.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QObject>
#include <QString>
#include <QVector>

#include <atomic>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CGXByteBuffer;
class CGXDateTime;
class CGXDLMSObject;
class CGXDLMSProfileGeneric;
class CGXDLMSSecureClient;
class CGXDLMSVariant;
class CGXReplyData;
class krNet;
class krSerial;
class SecretScanner;

// One DLMS/COSEM client association with one meter, HDLC framed on every medium. The client object
// builds the requests and parses the replies; this class moves the bytes, gathers long replies,
// repeats failed exchanges, traces every frame to "trace.txt" and regMessage, and turns failures into
// result codes, user texts and the reconnect or disconnect signals.
//
// Everything but PermitOperationReadWrite and IsPermitReadWrite runs on the device worker's thread,
// and the transports are created there, lazily, by Open and Connect. The client and the settings are
// borrowed from the device. Codes: 0 success, the library's DLMS_ERROR_CODE values unchanged, the
// flag 0x20000000 for a lost line, and the link's own 1, 3, 251, 252, 253, -2 and -3.
//
// Secrets never reach the trace in clear: the low-level password in the AARQ, both challenges and
// both answers of the high-level authentication, and the secret of an Association LN object
// (attribute 7) written or read are shown as "**_" per byte, with the checksums of their frames;
// how a frame cut by a try's end is masked is RxTraceText's.
class GXCommunicator : public QObject
{
    Q_OBJECT

    enum class SecretContext { None, Association, SecretWrite, SecretRead, HlsAnswer };

public:
    // Builds a request's frames; every build takes the next HDLC sequence numbers.
    using RequestBuilder = std::function<int(std::vector<CGXByteBuffer>& packets)>;

    // One GET, range read, SET or ACTION, built at its first try. A try after one whose frame went
    // unanswered first asks the meter where it stands (an RR poll): the answer it sends again is
    // taken, and the very frame of the first try goes again only where the meter shows it never
    // took it, so nothing is served twice. Where it took the frame and sends nothing again, refuses
    // a frame with FRMR, or its numbers cannot be known, the link is set up anew and a read asked
    // again on it within the same tries; a write or command whose last frame may have been acted
    // on is never sent again. It is built anew once the meter has begun to
    // answer it: after "temporary failure", which asks for a new request, and after a read's reply
    // that broke off or could not be taken, whose frames the meter would take for repeats. A new
    // build carries an invoke-id of its own (a meter that echoes ids tells its late answers so) and is
    // numbered from what the meter acknowledged last. A write or command whose reply broke off is
    // never sent again: it has been served.
    //
    // A try the meter answered (or began to answer) always counts, however often the request is
    // built; tries it left unanswered count from its last frame, also across builds, so that every
    // frame of a long request has tries of its own as its segments are acknowledged, and a meter
    // fallen silent midway gets no more tries than one silent from the start.
    class Request
    {
    public:
        enum Kind { Get, Set, Action, RangeRead };
        Request(Kind kind, CGXDLMSObject* object, int index, const CGXDLMSVariant& parameter);
        // A range read of the profile's buffer (attribute 2), its rows moved into the profile.
        Request(CGXDLMSProfileGeneric* profile, RequestBuilder build);
        Request(const Request&) = delete;
        Request& operator=(const Request&) = delete;
        ~Request();

        // A frame of it went out on the line, in any try: the meter may have served it.
        bool HasLeft() const { return left; }
        // The last try's line went while the meter's answer was awaited.
        bool AnswerCutOff() const { return cutOff; }
        // The meter has neither answered nor been silent since its last frame as often as the tries
        // allow, nor left the reply to a write or command broken off.
        bool TriesLeft(int retries) const;
        // A write or command whose reply began and broke off: served, never sent again, and what
        // the meter answered is not known.
        bool ServedUnanswered() const { return servedUnanswered; }
        // A frame from the meter that passed its checks arrived in one of its tries, whatever it
        // was: a meter that is not heard at all is not there, or its line is too noisy to use.
        bool Heard() const { return heard; }
        // A write or command the meter showed it took, whose answer was lost and that it will not
        // send again: never sent again, and what it answered is not known. The link is set up anew
        // before the next request.
        bool TakenUnanswered() const { return takenUnanswered; }

    private:
        friend class GXCommunicator;
        Kind kind;
        CGXDLMSObject* object;
        int index;
        std::unique_ptr<CGXDLMSVariant> parameter;
        RequestBuilder build;
        std::vector<CGXByteBuffer> packets;
        size_t answered = 0;
        // Tries left unanswered since the meter's last frame, in any build.
        int silentTries = 0;
        // Tries the meter answered, or began to answer, in any build.
        int answeredTries = 0;
        bool built = false;
        bool buildAgain = false;
        bool left = false;
        bool cutOff = false;
        // The meter's reply came whole but its value could not be taken: asked again, it would
        // give the same.
        bool valueRefused = false;
        // Where a GET's value goes as text too, when asked for.
        std::string* valueText = nullptr;
        bool servedUnanswered = false;
        bool heard = false;
        bool takenUnanswered = false;
        // The last try's frame went unanswered: the next asks the meter where it stands first.
        bool pollFirst = false;
        // The association could not be made again: no link to try on.
        bool linkRefused = false;
        // Tells the request apart from those before it, whose half-sent frames the meter may hold.
        const unsigned long serial;
    };

    enum LinkCode {
        CommunicationError = 0x20000000,
        StoppedInExchange = 252,
        NoReply = 253,
        StoppedBetweenTries = 3,
        NoTransport = 1,
        RangeReadRefused = 251,
        EmptyPacketList = -2,
        DisconnectedMode = -3
    };

    GXCommunicator(CGXDLMSSecureClient* client, ConnectionParams* params, GX_TRACE_LEVEL traceLevel);
    ~GXCommunicator() override;

    int Connect(QString host, unsigned int port);
    int Open(SerialParams serialParams);
    bool IsOpenPort();
    int InitializeConnection();

    // With heardNothing given, a read whose tries waited out without a frame from the meter that
    // passed its checks sets it and ends with neither a box nor a signal: the caller tells it.
    bool ReadValue(CGXDLMSObject* object, int attribute, int retries, bool* heardNothing = nullptr);
    bool TryRead(CGXDLMSObject* object, int attribute, int retries);
    // A GET through the loop of tries, as ReadValue's, with its value also as text; the code of
    // Exchange, and neither a box nor a signal: the caller goes on as it sees fit. heardNothing,
    // when given, tells a read whose tries waited out without a frame from the meter.
    int Read(CGXDLMSObject* object, int attribute, QString& value, int retries, bool* heardNothing = nullptr);
    int Write(CGXDLMSObject* object, int attribute, int retries);
    bool TryWrite(CGXDLMSObject* object, int attribute, int retries);
    int Method(CGXDLMSObject* object, int methodIndex, CGXDLMSVariant& parameter, int retries);
    int ReadRowsByRange(CGXDLMSProfileGeneric* profile, CGXDateTime from, CGXDateTime to, CGXDLMSVariant& rows,
                        int retries);
    int ReadRowsByRange(CGXDLMSProfileGeneric* profile, struct tm* from, struct tm* to, CGXDLMSVariant& rows,
                        int retries);
    // One try of a request: 0 when the meter answered it with success (a GET's value is then in its
    // object); the codes of Write otherwise.
    int Send(Request& request);
    // The one loop of tries of every request that reads or writes objects. After each failed try
    // another(code), when given, records it and says whether one more may follow; the tries end
    // also when the meter answered other than "temporary failure" or its value could not be taken,
    // when the request could not be made, the line went or a stop came, and when the request has
    // no tries left (at least one is made).
    int Exchange(Request& request, int retries, const std::function<bool(int code)>& another = nullptr);
    int Disconnect(bool closeModem);
    int Close();

    // Thread-safe: false stops every running exchange at its next check; true also lifts a
    // StopAfterExchange.
    void PermitOperationReadWrite(bool permit);
    bool IsPermitReadWrite() const;
    // Thread-safe: the exchange under way is still answered or waits out its time, but no further
    // try, block, segment or request follows; bytes that begin no answer end its wait sooner. A
    // read left unanswered so is given up as on a lost line: its message and signalDisconnect, as
    // after its last try.
    void StopAfterExchange();
    // Lifts a StopAfterExchange alone, for reads that follow a stopped write.
    void ClearStopAfterExchange();
    // Thread-safe: while on, each try waits for its answer as one that a StopAfterExchange met as
    // its frame left: on a line whose bytes keep coming an answer not begun within the stop's grace
    // ends the try as stopped, not as a silent meter's. For the read-back after a stopped write.
    void WaitAsStopped(bool on);

    // The Russian user text of a result code (UTF-8); callers pass it through tr() in this class's
    // context.
    static const char* GetDLMSErrorMessage(int code);
    // The result with which the meter refused the last request (its data-access-result or
    // action-result, or the code of its exception or service-error answer); 0 when the meter
    // accepted it or did not answer. Such an answer is never sent again, but for "temporary
    // failure"; meterAnswerText() words it.
    int LastMeterAnswer() const;
    // The meter's last answer was "temporary failure": it asks to be asked again, within the tries.
    bool LastAnswerAsksAgain() const;
    // Moves fileName aside to "<base name>_old.txt" once it is larger than 1 MiB.
    static void ControlSizeLogFile(QString fileName);

signals:
    void regMessage(QString text);
    void sendErrorMessage(QString text);
    void signalDisconnect();
    void signalReConnect();
    // The reply to the request under way has begun and comes on in further blocks or segments.
    void signalReplyInBlocks();

private:
    friend class tst_GXCommunicator;

    // SecretContext says which secret the frames of the current request carry: the password or the
    // challenges in the AARQ and the AARE, an Association LN secret sent by SET or coming back in a
    // GET reply, or the answers to the challenges in an ACTION on its method 1 and in the reply (for
    // method 2, the new secret).
    class SecretScope;

    using RxChunk = RxTraceText::Chunk;

    int SNRMRequest();
    // SNRM, the AARQ and the high-level authentication's pass: the link and the association as the
    // connect makes them; stopped tells a disconnect that came between two steps.
    int Associate(bool& stopped);
    // Sets the link up anew where the meter's frame numbers cannot be brought in step otherwise: a
    // strict meter takes no frame numbered otherwise than it expects and sends no frame again.
    int ResetLink();
    // The try after one whose frame went unanswered: the meter is asked where it stands, and the
    // frame goes again only where the meter never took it. kOutOfStep where only a new link helps.
    int AskAgain(CGXByteBuffer& packet, CGXReplyData& reply, const std::vector<bool>& txMask,
                 SecretScanner* rxScanner);
    // After a stop that left the link out of step: asks the meter for its receive state before the
    // request is built. 0 when the request may go; StoppedBetweenTries when a stop came first; the
    // line's code when it went.
    int BringInStep(Request& request);
    // One try of a request built: its frames, its answer taken, its tries counted.
    int SendBuilt(Request& request);
    // Sends the packets from *answered on (from the first when null), counting there each packet
    // whose reply came complete; *replyBegun tells whether a reply in blocks had begun when it failed.
    // With pollFirst the meter is asked where it stands before the first packet goes again.
    int ReadDataBlock(std::vector<CGXByteBuffer>& packets, CGXReplyData& reply, size_t* answered = nullptr,
                      bool* replyBegun = nullptr, bool pollFirst = false);
    int ReadDLMSPacket(CGXByteBuffer& packet, CGXReplyData& reply, const std::vector<bool>& txMask,
                       SecretScanner* rxScanner);
    // One read, which waits no longer than the deadline for bytes: 0 for bytes that end in a flag,
    // NoReply for none or bytes still short of one; every chunk is handed on as it comes, so that
    // the wait knows when each frame began.
    int ReadData(CGXByteBuffer& buffer, QVector<RxChunk>& chunks, const QDeadlineTimer& deadline);
    int Read(unsigned char flagByte, CGXByteBuffer& buffer);
    int SendData(CGXByteBuffer& packet);
    // Traces the frame and sends it; 0, or CommunicationError when it did not leave.
    int SendTraced(CGXByteBuffer& packet, const std::vector<bool>& txMask);
    // The user's disconnect or stop has come.
    bool stopped() const;
    // Reads and drops what the line brings, unless a stop comes: for forMs when given; else until it
    // falls quiet, on a line that does not at most for quietWithinMs, by default 2 s or, on a slow
    // line, the time the link's longest frame needs at the port's speed.
    void DiscardStale(int forMs = 0, long quietWithinMs = 0);
    // Reads and drops the rest of a frame a try gave up for its silence: until its bytes have come,
    // for forMs at most, unless a stop comes.
    void LetFrameBy(long forMs, unsigned long bytes);
    // A byte's time at the serial port's settings, 0 over TCP.
    long byteMicros() const;
    bool hasTransport() const;
    int buildFrames(Request& request);
    // A GET's reply value into its object, as Send takes it.
    int TakeValue(CGXDLMSObject* object, int attribute, CGXReplyData& reply);
    SecretContext secretContextOf(const Request& request) const;
    int readRows(CGXDLMSProfileGeneric* profile, const RequestBuilder& build, int retries);

    void writeTraceLine(const QString& stamp, const QString& text);
    // The try's Rx text so far; with commit the try is over and the scanner follows all its frames.
    QString rxText(const CGXByteBuffer& buffer, const QVector<RxChunk>& chunks, const CGXByteBuffer& packet,
                   const std::vector<bool>& txMask, SecretScanner* rxScanner, bool commit);

    GX_TRACE_LEVEL traceLevel;
    unsigned char receiveBuffer[2000];
    CGXDLMSSecureClient* client;
    int waitTime;
    std::atomic<bool> permitReadWrite{true};
    std::atomic<bool> stopAfterExchange{false};
    std::atomic<bool> waitAsStopped{false};
    ConnectionParams* connectionParams;
    krSerial* serial = nullptr;
    krNet* net = nullptr;

    SecretContext secretContext = SecretContext::None;
    TraceFile trace;
    // The Rx text of the try under way, kept from read to read.
    RxTraceText rxTrace;
    // Attempts the last Connect made (a debug line reports them when it gives up).
    int connectAttempts = 0;
    int meterAnswer = 0;
    // An exchange was given up before the meter's answer came in: the answer may still arrive, so
    // the next exchange discards what is waiting and takes the meter's frame sequence as it finds it.
    bool outOfStep = false;
    // The wait under way is for the answer to a poll of the meter's receive state.
    bool pollUnderWay = false;
    // The meter's frame numbers are not known to match this end's: the link is set up anew before
    // the next request.
    bool resetNeeded = false;
    // The request some of whose segments the meter may hold without the last: another request's
    // frames would complete it. 0: none.
    unsigned long partialRequest = 0;
    // The request whose frames go now; 0 for the link's own (SNRM, AARQ, DISC).
    unsigned long currentRequest = 0;
    // A stop came while a reply frame was arriving: the frame is taken in before the exchange ends.
    bool draining = false;
    // The time the rest of a frame the last try gave up while its bytes were coming still needs.
    long restOfFrameMs = 0;
    // Of that frame's rest, the bytes still to come after a pause; 0 when it was still coming.
    unsigned long pausedRestBytes = 0;
    // The last exchange waited out its time without the meter's complete answer.
    bool lastWaitedOut = false;
    // The connect's attempt under way has sent a request after its SNRM, whose answers may come late.
    bool associationUnanswered = false;
    // An SNRM of this line waited out, and its UA may still come.
    bool snrmUnanswered = false;
    // Frames handed to the line so far; a request that moved it has left.
    unsigned long framesLeft = 0;
    // The last exchange lost its line while the answer was awaited.
    bool lineLostAwaiting = false;
};
