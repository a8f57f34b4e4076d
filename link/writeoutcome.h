#pragma once

#include <QList>
#include <QString>

// What a write batch left undone, as the worker found it; the dispatcher turns it into the one
// message of the write and decides whether the container may decode its objects.
struct KRWriteOutcome
{
    enum Reason {
        Refused,  // the meter answered with a data-access or action result
        NoAnswer, // the request left, no answer came: the meter may have acted on it
        NotSent,  // the client could not make the request (code: the link's result code)
        NotTried  // an earlier failure, a stop or a lost link ended the batch before it
    };

    struct Failure
    {
        QString logicalName;
        int attribute = 0; // the written attribute; 0 for a method
        int method = 0;
        Reason reason = NotTried;
        int code = 0; // the meter's result for Refused
        // An association's secret: a lost answer may hide a password the meter already took.
        bool secret = false;
    };

    QList<Failure> notWritten;
    // Every attribute the batch listed was read from the meter after the writes; only then do the
    // container's objects hold nothing but the meter's values.
    bool readBackComplete = true;
    bool linkLost = false;
    bool stopped = false;
};

// The meter's data-access-result or action-result in the user's words.
QString meterAnswerText(int code);
