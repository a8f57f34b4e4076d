#include "link/replywait.h"

#include "dlms/hdlc/hdlcframe.h"

#include <algorithm>
#include <iterator>

namespace {

// How much slower than the port's set speed a frame may come: parity and stop bits, adapters and
// modems that pass bytes on in bursts.
const long paceMargin = 3;
// A stop waits this long for a frame under way on a line whose speed does not bound it longer.
const long stopGraceMs = 1000;
// After the stop of a read or write an answer begun this long after the press is taken, whatever
// other bytes a noisy line brings meanwhile; none begun, the try ends.
const long answerGraceMs = 1400;
// A slow meter behind a TCP gateway (300 Bd and slower) passes a byte on this often at most ...
const long gatewayByteMicros = 45000;
// ... and never falls silent this long within a frame, but for one stall of the gateway up to a
// second, once the frame has come a byte at a time for this many reads.
const long gatewayGapMs = 150;
const long gatewayStallMs = 1000;
const int gatewayStallReads = 8;
// A modem or gateway passing a frame on in bursts over TCP brings at least this many bytes a read;
// stray bytes come one by one.
const unsigned long burstBytes = 2;
// A frame silent this long past the wait's end comes no more; an adapter or modem passing bytes on
// in bursts holds them for less.
const long silentFrameMs = 2000;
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
    if (stopAt < 0) {
        stopAt = nowMs;
        restAtStop = underWay && frameIn < frameSize ? frameSize - frameIn : 0;
    }
    hardStop = hardStop || hard;
}

QVector<ReplyWait::Arrival>::const_iterator ReplyWait::readOf(unsigned long offset) const
{
    // The read that brought the byte: the last one that began at or before it.
    const auto after = std::upper_bound(arrivals.begin(), arrivals.end(), offset,
                                        [](unsigned long value, const Arrival& a) { return value < a.offset; });
    return after == arrivals.begin() ? after : after - 1;
}

long ReplyWait::arrivalOf(unsigned long offset) const
{
    const auto read = readOf(offset);
    return read == arrivals.end() ? 0 : read->atMs;
}

long ReplyWait::pauseCapMs() const
{
    return std::max<long>(holdCheckMs, 4 * byteMicros / 1000);
}

void ReplyWait::spanSince(unsigned long offset, long& span, long& longestGap) const
{
    // The reads from the one that brought the byte on, each gap no longer than a pause's cap.
    span = 0;
    longestGap = 0;
    for (auto next = readOf(offset); next != arrivals.end() && next + 1 != arrivals.end(); ++next) {
        const long gap = std::min((next + 1)->atMs - next->atMs, pauseCapMs());
        span += gap;
        longestGap = std::max(longestGap, gap);
    }
}

void ReplyWait::readsSince(unsigned long offset, unsigned long size)
{
    // The frame's first read, and the longest gap between its reads, whatever its length.
    const auto first = readOf(offset);
    frameReads = 0;
    frameLongestReadGapMs = 0;
    frameFirstReadBytes = 0;
    if (first == arrivals.end())
        return;
    frameFirstReadBytes = (first + 1 != arrivals.end() ? (first + 1)->offset : size) - offset;
    for (auto next = first; next != arrivals.end(); ++next) {
        ++frameReads;
        if (next + 1 != arrivals.end())
            frameLongestReadGapMs = std::max(frameLongestReadGapMs, (next + 1)->atMs - next->atMs);
    }
}

void ReplyWait::received(const unsigned char* data, unsigned long size, unsigned long position, unsigned long before,
                         long nowMs)
{
    const long previousByteMs = lastByteMs;
    const bool newBytes = before < size;
    if (newBytes) {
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
        spanSince(offset, frameSpanMs, frameLongestGapMs);
        readsSince(offset, size);
    } else if (newBytes) {
        const long gap = std::min(nowMs - previousByteMs, pauseCapMs());
        frameSpanMs += gap;
        frameLongestGapMs = std::max(frameLongestGapMs, gap);
        ++frameReads;
        frameLongestReadGapMs = std::max(frameLongestReadGapMs, nowMs - previousByteMs);
    }
    underWay = true;
    frameOffset = offset;
    frameSize = length;
    frameIn = size - offset;
}

long ReplyWait::paceMicros(long nowMs) const
{
    // On a serial line the time the bytes took, each gap no longer than a pause's cap and the longest
    // left out: one pause of an adapter passing bytes on in bursts is no pace, even a few bytes in,
    // and the frame's silence has a bound of its own; stray bytes pause again and again.
    // Over TCP a frame comes in a few reads, whose span tells nothing, so its silence counts.
    const long spanMs = byteMicros > 0 ? frameSpanMs - frameLongestGapMs : nowMs - frameStartMs;
    return std::max(byteMicros, std::max(0L, spanMs) * 1000 / static_cast<long>(std::max(1UL, frameIn)));
}

unsigned long ReplyWait::pieceBytes() const
{
    // The bytes a read brought on the whole, the first read left out: it may hold all a frame cut
    // short had, which stray bytes follow one by one.
    if (frameReads < 2)
        return std::max(1UL, frameIn);
    const unsigned long later = frameIn > frameFirstReadBytes ? frameIn - frameFirstReadBytes : 0;
    return std::max(1UL, later / static_cast<unsigned long>(frameReads - 1));
}

long ReplyWait::endsMs(long nowMs) const
{
    const unsigned long remaining = frameSize - frameIn;
    if (byteMicros == 0) {
        // Over TCP the frame comes in reads: as many more as its rest needs at the bytes a read
        // brought, each as far from the one before as the longest gap so far or its silence now.
        const unsigned long piece = pieceBytes();
        const long reads = static_cast<long>((remaining + piece - 1) / piece);
        return lastByteMs + reads * std::max(frameLongestReadGapMs, nowMs - lastByteMs);
    }
    return nowMs + static_cast<long>(remaining * static_cast<unsigned long>(paceMicros(nowMs)) / 1000);
}

long ReplyWait::lineBoundMs() const
{
    return byteMicros > 0 ? frameStartMs + bytesTimeMs(frameSize, byteMicros) : 0;
}

bool ReplyWait::comingWithinWait() const
{
    // Only a frame begun within the wait is the meter's answer to this request.
    return underWay && frameStartMs < waitMs && frameIn < frameSize;
}

long ReplyWait::silenceBoundMs() const
{
    // On a slow line an adapter may hold a frame's bytes for as long as its rest takes to come.
    return std::max(silentFrameMs, bytesTimeMs(frameSize - frameIn, byteMicros) / paceMargin);
}

bool ReplyWait::comesThroughGateway(long nowMs) const
{
    // A slow meter behind a TCP gateway: its bytes one by one at a steady pace, the frame within its
    // time at the slowest such pace from its start and the one stall it may have had.
    if (byteMicros > 0)
        return false;
    const long silence = nowMs - lastByteMs;
    const bool stalledBefore = frameLongestReadGapMs > gatewayGapMs;
    const bool stallsNow = silence > gatewayGapMs;
    if (stallsNow && (stalledBefore || frameReads < gatewayStallReads))
        return false;
    const long stallMs = stallsNow ? silence : stalledBefore ? frameLongestReadGapMs : 0;
    if (stallMs > gatewayStallMs)
        return false;
    const long comingMs = lastByteMs - frameStartMs - (stalledBefore ? frameLongestReadGapMs : 0);
    const unsigned long pace = static_cast<unsigned long>(std::max(0L, comingMs)) * 1000 / std::max(1UL, frameIn);
    const long ends = std::max(nowMs, lastByteMs) + static_cast<long>((frameSize - frameIn) * pace / 1000);
    return ends <= frameStartMs + stallMs
                       + static_cast<long>(frameSize * static_cast<unsigned long>(gatewayByteMicros) / 1000);
}

bool ReplyWait::comesInBursts() const
{
    return pieceBytes() >= burstBytes;
}

bool ReplyWait::holds(long nowMs) const
{
    if (!comingWithinWait())
        return false;
    // Past the wait's end a frame that has fallen silent is cut short, however little of it is left.
    if (nowMs - lastByteMs > silenceBoundMs())
        return false;
    // A second more (over TCP, for a frame passed on in bursts some hundreds of ms apart; half a
    // second for one whose bytes come one by one), or on a slow line the frame's whole time at the
    // port's speed with the margin.
    const bool fullGrace = byteMicros > 0 || comesInBursts();
    const long moreMs = std::min(waitMs, fullGrace ? stopGraceMs : stopGraceMs / 2);
    return endsMs(nowMs) <= std::max(waitMs + moreMs, lineBoundMs()) || comesThroughGateway(nowMs);
}

bool ReplyWait::holdsStop(long nowMs) const
{
    if (!comingWithinWait())
        return false;
    // A frame under way at the press: its remaining bytes at the port's speed from there, and the
    // grace.
    if (frameStartMs <= stopAt)
        return endsMs(nowMs)
               <= stopAt + stopGraceMs + static_cast<long>(restAtStop * static_cast<unsigned long>(byteMicros) / 1000);
    // The user's disconnect waits for no answer that had not begun; frames cut short since the stop
    // of a read or write are bytes that begin no answer.
    if (hardStop || cutSinceStop)
        return false;
    // A slow meter's answer begun after the stop: the time one begun at the press would have.
    return endsMs(nowMs) <= std::max(frameStartMs + stopGraceMs, lineBoundMs());
}

bool ReplyWait::over(long nowMs) const
{
    const bool waitOver = nowMs >= waitMs && !holds(nowMs);
    if (stopAt < 0)
        return waitOver;
    if (hardStop)
        return !holdsStop(nowMs);
    // A silent meter may still answer within its wait; on a line whose bytes keep coming an answer
    // is taken within the grace, and after it only while a frame holds the stop.
    return waitOver || (bytesSinceStop && nowMs - stopAt >= answerGraceMs && !holdsStop(nowMs));
}

bool ReplyWait::stoppedWhileHeard() const
{
    return stopAt >= 0 && !hardStop && bytesSinceStop;
}

int ReplyWait::nextCheckMs(long nowMs) const
{
    if (stopAt >= 0 || nowMs >= waitMs)
        return holdCheckMs;
    return static_cast<int>(std::clamp<long>(waitMs - nowMs, 10, longestReadMs));
}

long ReplyWait::restOfFrameMs(long nowMs) const
{
    if (!underWay || frameIn >= frameSize || lastByteMs < 0)
        return 0;
    // A header still coming in may be noise; a frame whose header checked is the meter's, and on a
    // serial line so is one whose start came and then fell silent past its bound: an adapter holding
    // its bytes. Its length is the format field's, or the frame limit's while that has not come.
    const bool fellSilent = byteMicros > 0 && nowMs - lastByteMs > silenceBoundMs();
    if (!headerChecked && !fellSilent)
        return 0;
    const unsigned long remaining = frameSize - frameIn;
    // Given up for its silence: an adapter may still pass its rest on, which takes its time at the
    // port's speed once it comes; one that held it past the silence's bound may hold it a while more,
    // as long as the whole frame takes with the margin.
    if (nowMs - lastByteMs > pauseCapMs()) {
        const long restMs = bytesTimeMs(remaining, byteMicros) / paceMargin;
        return fellSilent ? restMs + std::min(bytesTimeMs(frameSize, byteMicros), 2 * silenceBoundMs()) : restMs;
    }
    return std::min(std::max(waitMs, bytesTimeMs(remaining, byteMicros)),
                    static_cast<long>(remaining * static_cast<unsigned long>(paceMicros(nowMs)) / 1000));
}

unsigned long ReplyWait::pausedRestBytes(long nowMs) const
{
    return restOfFrameMs(nowMs) > 0 && nowMs - lastByteMs > pauseCapMs() ? frameSize - frameIn : 0;
}

