/*
 * Simulates an AT modem as a state machine over two flags, call and online, plus a buffer of
 * partial command text. receive() passes data straight to the meter while online. Otherwise it
 * splits the buffered bytes into CR-ended commands that answer() acts on, and a command that goes
 * online partway through a block sends the rest of that block to the meter.
 */
#include "sim/modemfrontend.h"

namespace {

const QByteArray escape = "+++";

QByteArray line(const QByteArray& text)
{
    return "\r\n" + text + "\r\n";
}

}

ModemFrontEnd::Output ModemFrontEnd::receive(const QByteArray& bytes)
{
    Output out;
    QByteArray input = bytes;
    while (!input.isEmpty()) {
        if (online) {
            // The escape counts only as a block of its own; "+++" inside frame data stays data.
            if (input == escape) {
                online = false;
                out.toLine += line("OK");
                return out;
            }
            out.toMeter += input;
            return out;
        }
        pending += input;
        input.clear();
        // In command mode a leading escape is only acknowledged; bytes after it in the same block
        // stay in pending until the next receive.
        if (pending.startsWith(escape)) {
            pending.remove(0, escape.size());
            out.toLine += line("OK");
            continue;
        }
        const int end = pending.indexOf('\r');
        if (end < 0)
            break;
        QByteArray command = pending.left(end).trimmed();
        // Line noise before a command (bytes the meter side sent after an escape) is dropped.
        const int at = command.toUpper().lastIndexOf("AT");
        // Only the last AT counts, so junk followed by ATD keeps just the ATD.
        if (at > 0)
            command = command.mid(at);
        int consumed = end + 1;
        if (consumed < pending.size() && pending[consumed] == '\n')
            ++consumed;
        input = pending.mid(consumed);
        pending.clear();
        if (echo)
            out.toLine += command + "\r";
        out.toLine += answer(command, out);
        // A command that went online hands the rest of the block to the meter unparsed.
        if (online && !input.isEmpty()) {
            out.toMeter += input;
            input.clear();
        }
    }
    return out;
}

QByteArray ModemFrontEnd::answer(const QByteArray& raw, Output& out)
{
    const QByteArray command = raw.toUpper();
    if (command.isEmpty())
        return QByteArray();
    if (!command.startsWith("AT"))
        return line("ERROR");
    const QByteArray body = command.mid(2);
    if (body.isEmpty() || body == "Z" || body.startsWith("&F"))
        return line("OK");
    if (body == "E0" || body == "E1") {
        echo = body == "E1";
        return line("OK");
    }
    if (body == "H" || body == "H0") {
        if (call)
            out.hungUp = true;
        call = false;
        online = false;
        return line("OK");
    }
    if (body == "O" && call) {
        online = true;
        return line(connectText);
    }
    if (body.startsWith('D')) {
        // The number is taken from the raw text, case kept, after the three characters of ATD.
        number = raw.mid(3).trimmed();
        switch (dialAnswer) {
        case Connect:
            call = true;
            online = true;
            out.connected = true;
            return line(connectText);
        case NoCarrier: return line("NO CARRIER");
        case Busy: return line("BUSY");
        // NoAnswer yields no result text at all.
        case NoAnswer: return QByteArray();
        }
    }
    // Any other command that starts with AT is accepted with OK.
    return line("OK");
}

QByteArray ModemFrontEnd::dropCarrier()
{
    const bool hadCall = call;
    call = false;
    online = false;
    // NO CARRIER is reported only when a call was up.
    return hadCall ? line("NO CARRIER") : QByteArray();
}
