#pragma once

#include <QVector>

// When the wait for one answer of the meter is over, and what the bytes that keep coming may hold
// of it. Times are milliseconds since the request's frame left.
//
// The wait bounds the meter's silence: it ends at its time unless a frame under way began before
// then (its opening flag came within the wait), has not fallen silent, and still comes at a pace
// that ends it within a second more, or, when that is later (a slow line), within the frame's time
// at the port's set speed with a wide margin from its start. Over TCP a frame comes in reads: its
// pace is that of as many more reads as its rest needs at the bytes a read brought, each as far
// apart as the longest gap so far or its silence now, so that pieces a modem or gateway passes on up
// to about a second apart, whatever their size, are waited for; bytes that come one by one have half
// a second. Over TCP also while its bytes come one by one at the steady pace of a slow meter behind a
// gateway, within the frame's time at that pace and one stall of the gateway up to a second.
// Only the frame begun last counts: a frame cut short and begun again holds nothing once the new
// start came after the wait's end.
// Stray bytes that keep a cut frame "coming" slow its pace until it holds no more; on a serial line
// a pause of an adapter passing bytes on in bursts does not, and on a slow one such a pause may last
// as long as the frame's rest takes at the port's speed. A frame given up for its silence still has
// its rest let by before the request goes again; on a serial line so has one whose header had not
// checked yet, and the rest of one held past the silence's bound may begin a while later still.
//
// A stop: a frame under way at the press holds the try only while it can end within the time its
// remaining bytes then needed at the port's speed and a grace. The user's disconnect ends the try
// otherwise at once. The user's stop of a read or write leaves a silent meter its wait, whose answer
// may still come; on a line whose bytes keep coming it takes an answer begun within a grace after
// the press, noise or no noise, and a slow meter's answer begun later as it would without the stop,
// and otherwise ends the try once that grace is over.
class ReplyWait
{
public:
    struct Settings {
        int waitMs;
        // A byte's time at the port's set speed, 0 where the line has none (TCP).
        long byteMicros;
        // The longest frame the meter may send (its length field).
        unsigned long frameLimit;
    };
    explicit ReplyWait(const Settings& settings);

    // What the receive buffer holds now (data[position..size) not yet taken), after a read at
    // nowMs brought its bytes from `before` on (none when before == size).
    void received(const unsigned char* data, unsigned long size, unsigned long position, unsigned long before,
                  long nowMs);
    // A stop came: hard for the user's disconnect, soft for the stop of a read or write.
    void stop(bool hard, long nowMs);

    // The try is over: no answer can be taken any more within the bounds.
    bool over(long nowMs) const;
    // How long a read may block before the next decision, in ms.
    int nextCheckMs(long nowMs) const;
    // How long the rest of a frame whose bytes were coming when the try ended still needs, at the
    // pace it came (never quicker than the port's speed) and within the bound of its hold, or, for a
    // frame given up for its silence, its time at the port's speed; 0 for none. It is the meter's,
    // and no answer to a request sent now, which would come behind it.
    long restOfFrameMs(long nowMs) const;
    // The bytes the rest of a frame given up for its silence still lacks: it goes by once they have
    // come; 0 for a frame still coming when the try ended, which goes by once the line falls quiet.
    unsigned long pausedRestBytes(long nowMs) const;

    // The time count bytes may take at the port's speed, with the margin, in ms.
    static long bytesTimeMs(unsigned long count, long byteMicros);

    // The try ended by a stop of a read or write after the meter's bytes came: the meter is there,
    // only no answer came in time.
    bool stoppedWhileHeard() const;

private:
    bool comingWithinWait() const;
    // When the frame under way ends at the pace it came.
    long endsMs(long nowMs) const;
    // When the frame under way ends at the port's speed with the margin, from its start; 0 over TCP.
    long lineBoundMs() const;
    // Past the wait's end: the frame under way began within the wait, has not fallen silent and
    // comes at a pace that ends it within a second more (half a second over TCP for bytes that come
    // one by one), or within its time at the port's speed with the margin, or through a gateway.
    bool holds(long nowMs) const;
    // After a stop: a frame under way at the press ends within the time its remaining bytes then
    // needed at the port's speed and the grace; one begun after the stop of a read or write, as the
    // meter's slow answer, within the grace or its time at the port's speed from its start.
    bool holdsStop(long nowMs) const;
    // The pace the frame under way has come at so far, its silence since the last byte included,
    // never quicker than the port allows; microseconds a byte.
    long paceMicros(long nowMs) const;
    // Where a read's bytes began in the buffer and when they came.
    struct Arrival {
        unsigned long offset;
        long atMs;
    };
    // The read that brought the byte at offset; end() where none did.
    QVector<Arrival>::const_iterator readOf(unsigned long offset) const;
    long arrivalOf(unsigned long offset) const;
    // The longest gap between reads that counts toward a frame's pace.
    long pauseCapMs() const;
    // The time the bytes from offset on took to come, each gap no longer than the cap, and the
    // longest such gap.
    void spanSince(unsigned long offset, long& span, long& longestGap) const;
    // The frame's reads from the one that brought the byte at offset on: how many, what the first
    // one brought of it (size: the buffer's), and the longest gap between them.
    void readsSince(unsigned long offset, unsigned long size);
    // The bytes a read of the frame under way brought on the whole.
    unsigned long pieceBytes() const;
    // How long the frame under way may fall silent past the wait's end.
    long silenceBoundMs() const;
    // Over TCP: the frame under way comes at the steady pace of a slow meter behind a gateway, but
    // for one stall.
    bool comesThroughGateway(long nowMs) const;
    // The frame under way came in reads of several bytes each, as a modem or gateway passes bursts on.
    bool comesInBursts() const;

    long waitMs;
    long byteMicros;
    unsigned long frameLimit;
    // Every read's, in order.
    QVector<Arrival> arrivals;
    // The frame begun last: its opening flag's offset, when the flag came, its whole size with both
    // flags (the frame limit while its length is still coming) and how much of it is in.
    bool underWay = false;
    bool headerChecked = false;
    unsigned long frameOffset = 0;
    long frameStartMs = 0;
    // The time its bytes took so far, each gap no longer than a pause's cap, and the longest gap.
    long frameSpanMs = 0;
    long frameLongestGapMs = 0;
    // Its reads, the bytes its first one brought and the longest gap between them, uncapped.
    int frameReads = 0;
    unsigned long frameFirstReadBytes = 0;
    long frameLongestReadGapMs = 0;
    unsigned long frameSize = 0;
    unsigned long frameIn = 0;
    long lastByteMs = -1;
    long stopAt = -1;
    // What the frame under way still lacked at the stop.
    unsigned long restAtStop = 0;
    bool hardStop = false;
    bool bytesSinceStop = false;
    bool cutSinceStop = false;
};
