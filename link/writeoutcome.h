#pragma once

#include <QList>
#include <QString>

class CGXDLMSObject;

// What became of each request of a write batch, as the meter's answers decided it; the dispatcher
// turns it into the one message of the write and into what the page shows.
struct KRWriteOutcome
{
    enum State {
        Written, // the meter answered success
        Refused, // the meter answered with a result that says no
        Unknown, // the request left and no answer came, or the meter answered "temporary failure":
                 // it may have acted on it
        NotSent  // never left: a stop, the lost line or an earlier failure ended the batch before it,
                 // or the client could not make it (code: the link's result code)
    };

    struct Entry
    {
        CGXDLMSObject* object = nullptr; // the container's, borrowed
        QString logicalName;
        int attribute = 0; // the written attribute; 0 for a method
        int method = 0;
        State state = NotSent;
        int code = 0; // the meter's answer (Refused, or Unknown after "temporary failure"); the link's for NotSent
        // An association's secret: never read back, and a lost answer may hide a password the meter took.
        bool secret = false;
        // Read after the batch: the object holds the meter's value, not the one sent.
        bool readBack = false;
        // Read back and equal to what was sent.
        bool holdsSent = false;
        // Unknown because the user's disconnect ended the link while its answer was awaited.
        bool cutOff = false;
        // Unknown because the user's stop ended the wait for its answer on a line that kept
        // bringing bytes: the meter is there, its answer had not come.
        bool stoppedBeforeAnswer = false;
        // The meter's answer began and broke off: it was served, and what it answered is not known.
        bool answerBrokenOff = false;

        bool isMethod() const { return method > 0; }
        // The meter holds what was sent: it said so, or the read-back shows it.
        bool stored() const { return state == Written ? !readBack || holdsSent : readBack && holdsSent; }
    };

    QList<Entry> entries;
    // Every attribute the batch listed was read from the meter after the writes.
    bool readBackComplete = true;
    bool linkLost = false;
    bool stopped = false;
    // The user disconnected while the batch ran.
    bool disconnected = false;

    // Every request was answered with success and, where read back, the meter holds what was sent.
    bool allStored() const;
    QList<Entry> inState(State state) const;
};

// The meter's data-access-result or action-result in the user's words.
QString meterAnswerText(int code);
