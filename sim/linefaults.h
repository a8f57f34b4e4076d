#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <mutex>

// Faults of the line itself, beside the protocol faults of the server core: late replies, a line
// that drops while a long reply is under way, before a request or instead of its answer, and
// answers held back. Frames count from 1 since the plan was set; requests and responses count one
// per exchange, whatever blocks carry them.
struct LineFaultPlan
{
    int delayMs = 0;            // replies leave this late ...
    int delayFromFrame = 0;     // ... from this received frame on (0: every frame)
    int dropAtBlock = 0;        // drop the line instead of sending GET data block number n
    int dropAtResponse = 0;     // drop the line instead of sending the n-th xDLMS response: the
                                // meter has served that request, the client never learns it
    int dropAtRequest = 0;      // drop the line as the n-th xDLMS request arrives, before the meter
                                // serves it
    int holdFromResponse = 0;   // keep the n-th xDLMS response and all that follow back until they
                                // are released: the meter has served those requests and stalls
    int answerService = 0;      // the xDLMS response tag (0xC5 SET, 0xC7 ACTION, ...) whose answers
                                // the next fields concern; the meter's repeats of an answer count too
    int loseAnswers = 0;        // the first n such answers are lost on the way; the line stays up
    int lateAnswerMs = 0;       // such answers leave this late ...
    int lateAnswers = 0;        // ... the first n of them (0: every one)
    int spoilAnswers = 0;       // the first n such answers leave with their check sequence spoiled
                                // (after the lost ones): the client's line takes a damaged frame
    int acknowledgement = 0;    // the n-th RR the meter sends (from 1) since the plan was set ...
    int acknowledgementLateMs = 0;  // ... leaves this late
    bool spoilAcknowledgement = false; // ... or leaves with its check sequence spoiled
    int replyFrame = 0;         // the n-th I-frame the meter sends (from 1, its repeats not counted
                                // apart) since the plan was set: a segment or block of a reply ...
    int replyFrameTimes = 0;    // ... is lost the first n times it leaves, its repeats included ...
    bool spoilReplyFrame = false; // ... or leaves with its check sequence spoiled those times
    bool replyFramesOnward = false; // ... and so does every I-frame after it, within the same times
    int spoilHeaderByte = 0;    // a damaged answer or reply frame has this byte (from its opening
                                // flag: an address, the control, the header's check) spoiled
                                // instead, its information field intact
    int spoilRequests = 0;      // the first n frames from the client reach the meter damaged
    int noiseEveryMs = 0;       // a damaged frame toward the client this often on the lines open
                                // when the plan is set ...
    int noiseForMs = 0;         // ... for this long
    int answerFrom = 0;         // the faults of answerService begin with its n-th answer (0 or 1:
                                // the first); those before it pass, as the connect's serial number
                                // before its firmware version
    // A line that chatters before the meter speaks (a bus, an optical head in light):
    bool falseStarts = false;   // each frame toward the client (the noise's too) comes behind a
                                // false start, a flag and a format byte 0xA0-0xAF whose header does
                                // not check
    bool replyFrameLateAfter = false; // replyFrame, once lost its times, leaves late the next time:
                                // held until the client's next frame arrives, and delivered before
                                // the answer to that one
    int requestFrame = 0;       // the n-th frame from the client (from 1, its repeats not counted
                                // apart) since the plan was set ...
    int requestFrameTimes = 0;  // ... is lost on its way the first n times it is sent
    bool requestFramesOnward = false; // ... and so is every frame after it, within the same times
    int holdFromFrame = 0;      // keep the replies to the n-th received frame and all after back
                                // until they are released (a stall of the line)
    // The meter's frames cut short, as when an optical head is moved or an RS-485 bus collides. A
    // frame's first n bytes keep its header whole and never reach its last two bytes, so no flag
    // that follows can close them into a frame. A frame both cut and begun again begins again.
    int cutReplyFrameAt = 0;    // replyFrame, the times it is lost (replyFrameTimes), leaves only its
                                // first n bytes instead, the rest lost
    int restartAfterBytes = 0;  // replyFrame, the times it is lost, leaves as its first n bytes over
                                // and over instead, each run a new frame start (a frame cut short and
                                // begun again), until restartForMs has passed since the plan was set;
                                // a run every 20 ms on a line without a pace. Its repeats while the
                                // runs go on continue them; once the time is over it is lost, and any
                                // other frame of the meter ends the runs
    int restartForMs = 0;
    int strayEveryMs = 0;       // a stray byte toward the client this often on the lines open when the
    int strayForMs = 0;         // plan is set, for this long: never a flag (0x7E), so it begins no frame
    bool strayFalseStarts = false; // each stray is a false start instead (as falseStarts gives them):
                                // on a paced line they come between the meter's frames
    int cutCopyBefore = 0;      // every reply frame comes right behind the first n bytes of a longer
                                // frame, in the same write: its own header claiming its length and
                                // its whole size more (its check made anew), a cut start whose length
                                // would pass over the whole frame after it
    int pauseAfterBytes = 0;    // on a paced line (baudRate > 0), the first reply frame longer than
    int pauseMs = 0;            // pauseAfterBytes holds its bytes once, that many bytes in, for pauseMs,
                                // then goes on at its pace (an adapter or modem passing bytes on in
                                // bursts)
    int readsPerFrame = 0;      // on a line without a pace, each frame toward the client passed on in
    int readGapMs = 0;          // this many pieces, readGapMs apart (a modem or gateway passing bytes
                                // on in bursts); later frames wait behind
    int answerLateByRequests = 0; // a line that reorders: the first answer answerService and
                                // answerFrom select is held until the client's n-th new request
                                // after it (its repeats not counted apart) and delivered just
                                // before the meter's answer to that one; the meter's repeat of it
                                // to the client's retry passes
    bool answerCopied = false;  // answerLateByRequests holds a copy: the answer itself leaves at
                                // its time
};

class LineFaults
{
public:
    void setPlan(const LineFaultPlan& plan);
    LineFaultPlan plan() const;

    // Delay for the replies to the frame just received.
    int onFrame();
    // Whether the replies to the frame just received are held back.
    bool holdsReplies() const;
    // False when the line must drop instead of passing this received frame to the meter.
    bool allowsRequest(const QByteArray& frame);
    // True when the line damages this received frame on its way to the meter.
    bool spoilsRequest();
    // True when the line loses this frame from the client before it reaches the meter.
    bool losesRequest(const QByteArray& frame);
    enum class Reply { Send, Drop, Hold, Lose, Late, Spoil, AfterNextRequest, Cut, Restart, AfterRequests };
    // What becomes of this reply frame; lateMs is set for a late one.
    Reply replyFate(const QByteArray& frame, int& lateMs) const;
    // The frame as a line that damaged it delivers it: the check sequence no longer checks, or the
    // header's when the byte at headerByte is spoiled instead.
    static QByteArray spoiled(const QByteArray& frame, int headerByte = 0);
    // Called with every frame from the client: whether the reply held for answerLateByRequests
    // leaves now, ahead of the answer to this one.
    bool releasesReordered(const QByteArray& frame);
    // Held replies may leave now; later ones are no longer held.
    void release();
    // The bytes that go ahead of the next frame toward the client: a false start, or none.
    QByteArray falseStart();
    // The first n bytes of a frame cut short: at least its header, never its last two bytes.
    static QByteArray frameStart(const QByteArray& frame, int n);
    // The cut start that goes right ahead of this reply frame, or none.
    QByteArray copyBefore(const QByteArray& frame) const;
    // Whether a cut frame still begins again: restartForMs has not passed since the plan was set.
    bool restarts() const;
    // The next stray byte (or false start), or none once the plan's strays are over.
    QByteArray strayByte();
    // True, once per plan, for the first reply frame long enough to be held midway.
    bool pausesFrame(int frameSize);

private:
    mutable std::mutex mutex;
    LineFaultPlan current;
    int frameCount = 0;
    mutable int responseCount = 0;
    mutable int answersOfService = 0;
    mutable int acknowledgements = 0;
    mutable int informationFrames = 0;
    mutable int replyFrameFaults = 0;
    mutable QByteArray lastInformation;
    mutable bool replyFrameHeldLate = false;
    int requestFrames = 0;
    int requestFrameFaults = 0;
    QByteArray lastRequest;
    QByteArray troubledRequest;
    int requestCount = 0;
    int requestsSpoiled = 0;
    int falseStartCount = 0;
    int strayCount = 0;
    // The n-th false start.
    static QByteArray falseStartBytes(int n);
    bool paused = false;
    QElapsedTimer planAge;
    mutable bool reorderedHeld = false;
    mutable int requestsSinceReordered = 0;
    QByteArray lastOpeningRequest;
};
