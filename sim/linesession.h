#pragma once

#include <QByteArray>
#include <QVector>

// What a line hands its received bytes to: the DLMS server session, or a scripted peer in tests.
// Sans-IO: bytes in, frames to send out; "nothing yet" is an empty answer.
class LineSession
{
public:
    virtual ~LineSession() = default;
    // The line (or the call on a modem) was opened or dropped: start from a disconnected link.
    virtual void reset() = 0;
    virtual QVector<QByteArray> receive(const QByteArray& frame) = 0;
    // How late the replies to the frame just received should leave (a slow object), in ms.
    virtual int replyDelayMs() const { return 0; }
};
