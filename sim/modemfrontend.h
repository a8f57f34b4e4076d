#pragma once

#include <QByteArray>

// An AT-command modem in front of the meter's serial line, as a pure byte machine: the line's
// bytes go in, the modem's answers and the bytes meant for the meter come out. In command mode it
// answers AT, ATE0/ATE1, ATH0 and ATD<number>; once connected it passes bytes through until
// "+++" brings it back to command mode.
class ModemFrontEnd
{
public:
    enum DialAnswer { Connect, NoCarrier, Busy, NoAnswer };

    struct Output {
        QByteArray toLine;     // the modem's own answers (and echo)
        QByteArray toMeter;    // data bytes once connected
        bool connected = false;   // the call was set up by this input
        bool hungUp = false;      // the call ended by this input
    };

    void setDialAnswer(DialAnswer answer) { dialAnswer = answer; }
    void setConnectText(const QByteArray& text) { connectText = text; }

    Output receive(const QByteArray& bytes);
    // Carrier lost from the meter's side: the modem reports it and returns to command mode.
    QByteArray dropCarrier();
    bool isOnline() const { return online; }
    bool hasCall() const { return call; }
    QByteArray lastNumber() const { return number; }

private:
    QByteArray answer(const QByteArray& command, Output& out);

    DialAnswer dialAnswer = Connect;
    QByteArray connectText = "CONNECT 9600";
    QByteArray pending;
    QByteArray number;
    bool echo = true;
    bool online = false;   // data mode
    bool call = false;     // a call is up (data mode or escaped to command mode)
};
