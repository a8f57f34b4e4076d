#pragma once

#include <QByteArray>

#include <mutex>

// Faults of the line itself, beside the protocol faults of the server core: late replies, and a
// line that drops while a long reply is under way. Frames count from 1 since the plan was set.
struct LineFaultPlan
{
    int delayMs = 0;            // replies leave this late ...
    int delayFromFrame = 0;     // ... from this received frame on (0: every frame)
    int dropAtBlock = 0;        // drop the line instead of sending GET data block number n
    int dropAtResponse = 0;     // drop the line instead of sending the n-th xDLMS response: the
                                // meter has served that request, the client never learns it
};

class LineFaults
{
public:
    void setPlan(const LineFaultPlan& plan);
    LineFaultPlan plan() const;

    // Delay for the replies to the frame just received.
    int onFrame();
    // False when the line must drop instead of sending this reply frame.
    bool allowsReply(const QByteArray& frame) const;

private:
    mutable std::mutex mutex;
    LineFaultPlan current;
    int frameCount = 0;
    mutable int responseCount = 0;
};
