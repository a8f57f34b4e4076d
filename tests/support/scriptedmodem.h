#pragma once

#include "ptypair.h"

#include <QByteArray>
#include <QByteArrayList>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

// What the modem sends back for one command: nothing at all when text is empty.
struct ModemReply
{
    QByteArray text;
    int delayMs = 0;
};

// An AT modem played on the far end of a PtyPair by a thread of its own. Commands end with a
// carriage return; "+++" stands alone. index counts the commands received so far, from 0.
// With echo, every command but "+++" comes back at once, as a modem in its factory setting does.
class ScriptedModem
{
public:
    using Script = std::function<ModemReply(const QByteArray& command, int index)>;

    ScriptedModem(PtyPair& line, Script script, bool echo = false);
    ~ScriptedModem();

    QByteArrayList commands() const;

    // A modem that answers "OK" to every command and dialResult to "ATD...".
    static Script answering(const QByteArray& dialResult, int dialDelayMs = 0);

private:
    void run();

    PtyPair& line;
    Script script;
    bool echo;
    mutable std::mutex mutex;
    QByteArrayList received;
    std::atomic<bool> stopping {false};
    std::thread worker;
};
