#pragma once

#include "link/krserial.h"

#include <QByteArray>
#include <QString>

// The modem transport: an AT-command modem on a serial port that dials the meter's line.
// Each exchange text goes out through regSpecialMessage. Blocks the calling thread like krSerial.
class krTerminal : public krSerial
{
    Q_OBJECT

public:
    // Takes the phone number and the two waits (seconds in the settings) from params.
    explicit krTerminal(const SerialParams& params);

    // Resets the modem's line state with DTR, wakes it with "AT" (twice at most) and dials.
    // True once the modem reports CONNECT. A phone number with anything but dial characters is
    // refused before the line is touched: false, with InvalidPhoneNumberText() as the exchange text.
    // On false, errorText() says for the user why (the number, no answer, BUSY, NO CARRIER, ...).
    bool InitTerminal();
    // Leaves the data mode ("+++", once the line has been quiet for the escape guard time) and
    // hangs up ("ATH0"); the answers are not checked.
    void CloseTerminal();
    // Waits up to waitMs (plus 100 ms for its rest) for the modem's final result code (OK,
    // CONNECT..., NO CARRIER, BUSY, ERROR, NO DIALTONE, NO ANSWER), passing over the echo of the
    // command and any other line. True when that code starts with expected; resultCode() keeps it,
    // empty when none came. False at once on a closed port.
    bool SendATCommand(const QByteArray& command, int waitMs, const QByteArray& expected);
    QByteArray resultCode() const { return lastResultCode; }
    QString errorText() const { return lastErrorText; }

    // Digits, '+', '*', '#', ',', the dial modifiers P, T and W (either case) and blanks, with at
    // least one character that is not a blank. Nothing else may follow "ATD", or a setting could
    // append commands of its own.
    static bool IsDialString(const QByteArray& number);
    bool HasValidPhoneNumber() const;
    static QString InvalidPhoneNumberText();
    // The user's text for a command that ended with code (empty: no answer at all).
    static QString FailureText(const QByteArray& code);
    // The first final result code among the answer's lines; the unfinished last line counts only
    // when withTail is set. The echo of the command and information lines are passed over.
    static QByteArray FinalResultCode(const QByteArray& answer, bool withTail);

    void setCommandWaitMs(int ms);
    void setConnectionWaitMs(int ms);
    // The DTR drop before dialling and the escape guard time before and after "+++"; 1000 ms each.
    void setLineResetWaitMs(int ms);
    void setEscapeGuardMs(int ms);

private:
    bool Fail(const QString& text);

    QByteArray phoneNumber;
    QByteArray lastResultCode;
    QString lastErrorText;
    int connectionWaitMs;
    int commandWaitMs;
    int lineResetWaitMs = 1000;
    int escapeGuardMs = 1000;
};
