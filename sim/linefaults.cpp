#include "sim/linefaults.h"

#include "sim/hdlcscanner.h"

#include <algorithm>

namespace {

// The xDLMS request that opens an exchange, not the next block of one under way.
bool opensRequest(const QByteArray& info)
{
    if (!info.startsWith(QByteArray::fromHex("E6E600")))
        return false;
    const quint8 service = info.size() > 3 ? quint8(info[3]) : 0;
    const quint8 choice = info.size() > 4 ? quint8(info[4]) : 0;
    return !((service == 0xC0 && choice == 2) || (service == 0xC1 && choice == 3)
             || (service == 0xC3 && (choice == 2 || choice == 6)));
}

// The xDLMS response that ends an exchange, not a block of it or the acknowledgement of one.
bool endsResponse(const QByteArray& info)
{
    if (!info.startsWith(QByteArray::fromHex("E6E700")))
        return false;
    const quint8 service = info.size() > 3 ? quint8(info[3]) : 0;
    const quint8 choice = info.size() > 4 ? quint8(info[4]) : 0;
    // GET with datablock and ACTION with pblock: <invoke-id> <last-block> ...
    if ((service == 0xC4 || service == 0xC7) && choice == 2)
        return info.size() > 6 && info[6] != 0;
    return !((service == 0xC5 && choice == 2) || (service == 0xC7 && choice == 4));
}

}  // namespace


void LineFaults::setPlan(const LineFaultPlan& plan)
{
    std::lock_guard<std::mutex> lock(mutex);
    current = plan;
    frameCount = 0;
    responseCount = 0;
    answersOfService = 0;
    acknowledgements = 0;
    informationFrames = 0;
    replyFrameFaults = 0;
    lastInformation.clear();
    replyFrameHeldLate = false;
    requestFrames = 0;
    requestFrameFaults = 0;
    lastRequest.clear();
    troubledRequest.clear();
    requestCount = 0;
    requestsSpoiled = 0;
    falseStartCount = 0;
    strayCount = 0;
    paused = false;
    planAge.start();
    reorderedHeld = false;
    requestsSinceReordered = 0;
    lastOpeningRequest.clear();
}

LineFaultPlan LineFaults::plan() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return current;
}

int LineFaults::onFrame()
{
    std::lock_guard<std::mutex> lock(mutex);
    ++frameCount;
    return frameCount >= current.delayFromFrame ? current.delayMs : 0;
}

bool LineFaults::holdsReplies() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return current.holdFromFrame > 0 && frameCount >= current.holdFromFrame;
}

bool LineFaults::allowsRequest(const QByteArray& bytes)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (current.dropAtRequest <= 0)
        return true;
    // Every xDLMS request starts with the LLC bytes E6 E6 00; a request in segments only its first.
    return !opensRequest(HdlcScanner::parse(bytes).information) || ++requestCount != current.dropAtRequest;
}

bool LineFaults::losesRequest(const QByteArray& frame)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (current.requestFrame <= 0)
        return false;
    // Its repeats are the same frame also where others (a poll) came between.
    if (frame != lastRequest && frame != troubledRequest)
        ++requestFrames;
    lastRequest = frame;
    if (requestFrames == current.requestFrame && troubledRequest.isEmpty())
        troubledRequest = frame;
    const bool troubled = frame == troubledRequest
        || (current.requestFramesOnward && requestFrames >= current.requestFrame);
    if (!troubled || requestFrameFaults >= current.requestFrameTimes)
        return false;
    ++requestFrameFaults;
    return true;
}

bool LineFaults::spoilsRequest()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (requestsSpoiled >= current.spoilRequests)
        return false;
    ++requestsSpoiled;
    return true;
}

LineFaults::Reply LineFaults::replyFate(const QByteArray& bytes, int& lateMs) const
{
    std::lock_guard<std::mutex> lock(mutex);
    lateMs = 0;
    if (current.dropAtBlock <= 0 && current.dropAtResponse <= 0 && current.holdFromResponse <= 0
        && current.answerService <= 0 && current.acknowledgement <= 0 && current.replyFrame <= 0)
        return Reply::Send;
    const HdlcScanner::Frame frame = HdlcScanner::parse(bytes);
    const QByteArray& info = frame.information;
    // An I-frame: a control byte whose lowest bit is 0. A repeat leaves with the same bytes.
    if (current.replyFrame > 0 && (frame.control & 0x01) == 0) {
        if (bytes != lastInformation) {
            ++informationFrames;
            lastInformation = bytes;
        }
        const bool faulted = informationFrames == current.replyFrame
            || (current.replyFramesOnward && informationFrames > current.replyFrame);
        if (faulted && replyFrameFaults < current.replyFrameTimes) {
            ++replyFrameFaults;
            if (current.restartAfterBytes > 0)
                return Reply::Restart;
            if (current.cutReplyFrameAt > 0)
                return Reply::Cut;
            return current.spoilReplyFrame ? Reply::Spoil : Reply::Lose;
        }
        if (informationFrames == current.replyFrame && current.replyFrameLateAfter && !replyFrameHeldLate) {
            replyFrameHeldLate = true;
            return Reply::AfterNextRequest;
        }
    }
    // An RR: a control byte of the form xxx10001.
    if (current.acknowledgement > 0 && (frame.control & 0x0F) == 0x01 && ++acknowledgements == current.acknowledgement) {
        if (current.spoilAcknowledgement)
            return Reply::Spoil;
        if (current.acknowledgementLateMs > 0) {
            lateMs = current.acknowledgementLateMs;
            return Reply::Late;
        }
    }
    if (current.answerService > 0 && info.size() > 3 && info.startsWith(QByteArray::fromHex("E6E700"))
        && quint8(info[3]) == current.answerService) {
        ++answersOfService;
        const int nth = answersOfService - std::max(0, current.answerFrom - 1);
        if (nth == 1 && current.answerLateByRequests > 0) {
            reorderedHeld = true;
            requestsSinceReordered = 0;
            return Reply::AfterRequests;
        }
        if (nth >= 1 && nth <= current.loseAnswers)
            return Reply::Lose;
        if (nth >= 1 && nth <= current.loseAnswers + current.spoilAnswers)
            return Reply::Spoil;
        if (nth >= 1 && current.lateAnswerMs > 0 && (current.lateAnswers <= 0 || nth <= current.lateAnswers)) {
            lateMs = current.lateAnswerMs;
            return Reply::Late;
        }
    }
    // Counted by request: a reply in blocks counts once, with its last block.
    if (endsResponse(info)) {
        ++responseCount;
        if (responseCount == current.dropAtResponse)
            return Reply::Drop;
        if (current.holdFromResponse > 0 && responseCount >= current.holdFromResponse)
            return Reply::Hold;
    }
    if (current.dropAtBlock <= 0)
        return Reply::Send;
    // GET-Response-With-Datablock: E6 E7 00 C4 02 <invoke> <last> <block number, 4 bytes>.
    if (info.size() < 11 || !info.startsWith(QByteArray::fromHex("E6E700C402")))
        return Reply::Send;
    const quint32 block = (quint32(quint8(info[7])) << 24) | (quint32(quint8(info[8])) << 16)
        | (quint32(quint8(info[9])) << 8) | quint8(info[10]);
    return int(block) == current.dropAtBlock ? Reply::Drop : Reply::Send;
}

QByteArray LineFaults::spoiled(const QByteArray& frame, int headerByte)
{
    QByteArray damaged = frame;
    // The byte before the closing flag belongs to the FCS of every frame. The bits spoiled leave an
    // address's end bit and the control's I-frame bit as they were.
    const int at = headerByte > 0 ? headerByte : damaged.size() - 2;
    if (damaged.size() >= 4 && at < damaged.size())
        damaged[at] = char(damaged[at] ^ 0x5A);
    return damaged;
}

bool LineFaults::releasesReordered(const QByteArray& frame)
{
    std::lock_guard<std::mutex> lock(mutex);
    // A retry leaves with the same bytes: the held answer's own request's too.
    if (frame == lastOpeningRequest || !opensRequest(HdlcScanner::parse(frame).information))
        return false;
    lastOpeningRequest = frame;
    if (!reorderedHeld || ++requestsSinceReordered < current.answerLateByRequests)
        return false;
    reorderedHeld = false;
    return true;
}

void LineFaults::release()
{
    std::lock_guard<std::mutex> lock(mutex);
    current.holdFromResponse = 0;
    current.holdFromFrame = 0;
}

QByteArray LineFaults::falseStart()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (!current.falseStarts)
        return QByteArray();
    return falseStartBytes(falseStartCount++);
}

QByteArray LineFaults::falseStartBytes(int n)
{
    // In turn a length within the link's frames (format A0 or A8, 96 bytes), which only the header's
    // check tells from a frame, and one beyond any (A1-AF, up to 2047 bytes). The bytes behind the
    // format are a one-byte address pair and a control byte, as noise that looks like a frame has.
    const bool within = n % 2 == 0;
    const char format = within ? char((n & 2) ? 0xA8 : 0xA0) : char(0xA0 | (n & 0x0F));
    const char length = within ? char(0x60) : char(0xFF);
    QByteArray bytes;
    bytes.append(char(0x7E)).append(format).append(length);
    bytes.append(QByteArray::fromHex("0321")).append(char(0x10 | (n & 0x0E)));
    return bytes;
}

QByteArray LineFaults::frameStart(const QByteArray& frame, int n)
{
    // A receiver that finds a header which checks waits for the length it claims; one cut before
    // its header is a false start, which falseStarts already gives. Cut later than all but the
    // last two bytes, the next flag on the line would close a whole frame.
    const HdlcScanner::Frame parsed = HdlcScanner::parse(frame);
    const int header = 3 + parsed.destination.size() + parsed.source.size() + 1
        + (parsed.information.isEmpty() ? 0 : 2);
    return frame.left(std::min(std::max(n, header), frame.size() - 2));
}

QByteArray LineFaults::copyBefore(const QByteArray& frame) const
{
    std::lock_guard<std::mutex> lock(mutex);
    if (current.cutCopyBefore <= 0 || frame.size() < 9)
        return QByteArray();
    QByteArray start = frameStart(frame, current.cutCopyBefore);
    // The length field (11 bits after the format type) grown by the frame's whole size, and the
    // header's check made anew, so that the cut start still begins a frame.
    const int length = std::min(((quint8(start[1]) & 0x07) << 8 | quint8(start[2])) + int(frame.size()), 0x7FF);
    start[1] = char((quint8(start[1]) & 0xF8) | (length >> 8));
    start[2] = char(length & 0xFF);
    const HdlcScanner::Frame parsed = HdlcScanner::parse(frame);
    const int control = 3 + parsed.destination.size() + parsed.source.size();
    if (!parsed.information.isEmpty() && control + 3 <= start.size()) {
        const quint16 hcs = HdlcScanner::crc(start, 1, control);
        start[control + 1] = char(hcs & 0xFF);
        start[control + 2] = char(hcs >> 8);
    }
    return start;
}

bool LineFaults::restarts() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return current.restartAfterBytes > 0 && planAge.elapsed() < current.restartForMs;
}

QByteArray LineFaults::strayByte()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (current.strayEveryMs <= 0 || planAge.elapsed() >= current.strayForMs)
        return QByteArray();
    if (current.strayFalseStarts)
        return falseStartBytes(falseStartCount++);
    // A flag's bits turned by the line, an idle line's marks and a space: bytes that begin no frame.
    static const char bytes[] = {char(0x7F), char(0xFF), char(0x3E), char(0x00), char(0xFE)};
    return QByteArray(1, bytes[strayCount++ % int(sizeof bytes)]);
}

bool LineFaults::pausesFrame(int frameSize)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (paused || current.pauseMs <= 0 || frameSize <= current.pauseAfterBytes)
        return false;
    paused = true;
    return true;
}
