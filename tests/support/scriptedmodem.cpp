/*
 * Plays a modem on the far end of a PtyPair from a worker thread that the constructor starts.
 * run() gathers bytes, splits them into commands, logs each one under the mutex, echoes it when
 * asked, and sends the script's reply after its delay. The destructor raises stopping and joins
 * the thread, so the PtyPair must outlive the modem.
 */
#include "scriptedmodem.h"

#include <chrono>

ScriptedModem::ScriptedModem(PtyPair& line, Script script, bool echo)
    : line(line)
    , script(std::move(script))
    , echo(echo)
    , worker([this] { run(); })
{
}

ScriptedModem::~ScriptedModem()
{
    // run() sees the flag within about 20 ms of a read wait or 2 ms of a reply delay, so the join
    // does not sit out a long dial delay.
    stopping = true;
    worker.join();
}

QByteArrayList ScriptedModem::commands() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return received;
}

ScriptedModem::Script ScriptedModem::answering(const QByteArray& dialResult, int dialDelayMs)
{
    // An empty dialResult leaves ATD with no reply at all, like a call that never connects.
    return [dialResult, dialDelayMs](const QByteArray& command, int) {
        if (command.startsWith("ATD"))
            return ModemReply {dialResult.isEmpty() ? QByteArray() : "\r\n" + dialResult + "\r\n", dialDelayMs};
        return ModemReply {QByteArrayLiteral("\r\nOK\r\n"), 0};
    };
}

void ScriptedModem::run()
{
    QByteArray pending;
    int index = 0;
    while (!stopping) {
        pending += line.peerRead(20);
        for (;;) {
            // CR and LF left over from earlier lines are dropped, so "\r\n" never becomes an empty
            // command.
            while (pending.startsWith('\n') || pending.startsWith('\r'))
                pending.remove(0, 1);
            QByteArray command;
            // "+++" comes with no carriage return, so it is taken as a command as soon as its
            // three bytes start the buffer.
            if (pending.startsWith("+++")) {
                command = pending.left(3);
                pending.remove(0, 3);
            } else {
                const int end = pending.indexOf('\r');
                // A command whose carriage return has not arrived stays in pending until more
                // bytes come.
                if (end < 0)
                    break;
                command = pending.left(end);
                pending.remove(0, end + 1);
            }
            {
                std::lock_guard<std::mutex> lock(mutex);
                received.append(command);
            }
            if (echo && command != "+++")
                line.peerWrite(command + '\r');
            // index counts every command, including those whose reply is empty and sends nothing.
            const ModemReply reply = script(command, index++);
            if (reply.text.isEmpty())
                continue;
            const auto due = std::chrono::steady_clock::now() + std::chrono::milliseconds(reply.delayMs);
            while (!stopping && std::chrono::steady_clock::now() < due)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (!stopping)
                line.peerWrite(reply.text);
        }
    }
}
