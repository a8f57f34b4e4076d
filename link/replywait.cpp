#include "link/replywait.h"

#include "dlms/hdlc/hdlcframe.h"

#include <algorithm>

namespace {

// How much slower than the port's set speed a frame may come: parity and stop bits, adapters and
// modems that pass bytes on in bursts.
const long paceMargin = 3;
// A stop waits this long for a frame under way on a line whose speed does not bound it longer.
const long stopGraceMs = 1000;
// Past the wait's end, and after a stop, the bytes are looked at this often.
const int holdCheckMs = 100;
const int longestReadMs = 1000;

}  // namespace

ReplyWait::ReplyWait(const Settings& settings)
    : waitMs(settings.waitMs), byteMicros(std::max(0L, settings.byteMicros)), frameLimit(settings.frameLimit)
{
}

long ReplyWait::bytesTimeMs(unsigned long count, long byteMicros)
{
    return static_cast<long>(count * static_cast<unsigned long>(std::max(0L, byteMicros)) * paceMargin / 1000);
}

void ReplyWait::stop(bool hard, long nowMs)
{
    if (stopAt < 0)
        stopAt = nowMs;
    hardStop = hardStop || hard;
}

long ReplyWait::arrivalOf(unsigned long offset) const
{
    // The read that brought the byte: the last one that began at or before it.
    const auto after = std::upper_bound(arrivals.begin(), arrivals.end(), offset,
                                        [](unsigned long value, const Arrival& a) { return value < a.offset; });
    return after == arrivals.begin() ? 0 : (after - 1)->atMs;
}

void ReplyWait::received(const unsigned char* data, unsigned long size, unsigned long position, unsigned long before,
                         long nowMs)
{
    if (before < size) {
        arrivals.append({before, nowMs});
        lastByteMs = nowMs;
        if (stopAt >= 0)
            bytesSinceStop = true;
    }
    // The flag that closed the frame taken last may open the next one.
    unsigned long from = position;
    if (from > 0 && from <= size && data[from - 1] == dlms::hdlc::kFlag)
        --from;
    unsigned long offset = 0;
    unsigned long length = 0;
    const int begun = from < size ? dlms::hdlc::FrameBegunLast(data + from, size - from, frameLimit, offset, length) : -1;
    const bool found = begun >= 0;
    headerChecked = begun == 1;
    offset += from;
    if (!found) {
        underWay = false;
        return;
    }
    if (!underWay || offset != frameOffset) {
        // A frame cut short by a new start inside it since the stop: bytes that begin no answer.
        if (underWay && stopAt >= 0 && frameIn < frameSize && offset < frameOffset + frameSize)
            cutSinceStop = true;
        frameStartMs = arrivalOf(offset);
    }
    underWay = true;
    frameOffset = offset;
    frameSize = length;
    frameIn = size - offset;
}

long ReplyWait::paceMicros(long nowMs) const
{
    const long elapsedMicros = (nowMs - frameStartMs) * 1000;
    return std::max(byteMicros, elapsedMicros / static_cast<long>(std::max(1UL, frameIn)));
}

bool ReplyWait::holds(long nowMs, long boundFromMs, long leastMs) const
{
    // Only a frame begun within the wait is the meter's answer to this request.
    if (!underWay || frameStartMs >= waitMs || frameIn >= frameSize)
        return false;
    const unsigned long remaining = frameSize - frameIn;
    // The pace the frame has come at so far, its silence since the last byte included, never
    // quicker than the port allows.
    const long endsMs = nowMs + static_cast<long>(remaining * static_cast<unsigned long>(paceMicros(nowMs)) / 1000);
    // One more wait, or on a slow line the frame's whole time at the port's speed with the margin.
    const long lineBound = byteMicros > 0 ? frameStartMs + bytesTimeMs(frameSize, byteMicros) : 0;
    return endsMs <= std::max(boundFromMs + leastMs, lineBound);
}

bool ReplyWait::over(long nowMs) const
{
    const bool waitOver = nowMs >= waitMs && !holds(nowMs, waitMs, waitMs);
    if (stopAt < 0)
        return waitOver;
    // The user's disconnect lets in only a frame begun before it; the stop of a read or write also
    // one begun after it, the answer of a meter slow to start, unless frames cut short came since.
    const bool begunBefore = frameStartMs <= stopAt;
    const bool stopHolds = (begunBefore || (!hardStop && !cutSinceStop)) && holds(nowMs, stopAt, stopGraceMs);
    if (hardStop)
        return !stopHolds;
    // A silent meter may still answer within its wait; bytes that begin no answer in time tell
    // that none is coming.
    return waitOver || (bytesSinceStop && !stopHolds);
}

int ReplyWait::nextCheckMs(long nowMs) const
{
    if (stopAt >= 0 || nowMs >= waitMs)
        return holdCheckMs;
    return static_cast<int>(std::clamp<long>(waitMs - nowMs, 10, longestReadMs));
}

long ReplyWait::restOfFrameMs(long nowMs) const
{
    // A header still coming in may be noise; a frame whose header checked is the meter's.
    if (!headerChecked || !underWay || frameIn >= frameSize || lastByteMs < 0
        || nowMs - lastByteMs > std::max<long>(holdCheckMs, 4 * byteMicros / 1000))
        return 0;
    const unsigned long remaining = frameSize - frameIn;
    return std::min(std::max(waitMs, bytesTimeMs(remaining, byteMicros)),
                    static_cast<long>(remaining * static_cast<unsigned long>(paceMicros(nowMs)) / 1000));
}

