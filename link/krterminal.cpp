/*
 * Drives an AT-command modem on the serial port. InitTerminal checks the dial string, drops and
 * raises DTR, wakes the modem with "AT" and dials; CloseTerminal escapes to command mode and hangs
 * up. Both go through SendATCommand, which writes a command and gathers bytes until
 * FinalResultCode finds a verbose final code on a complete line. That code stays in
 * lastResultCode, and FailureText turns it into the user's text. Every command and answer is also
 * emitted as a one-line exchange text, and Fail keeps the user's text for errorText().
 */
#include "link/krterminal.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

namespace {

// The text of a command or answer on one line: up to its first zero byte, line ends as dots.
QString exchangeText(const QByteArray& bytes)
{
    const int end = bytes.indexOf('\0');
    QByteArray text = end < 0 ? bytes : bytes.left(end);
    text.replace('\r', '.');
    text.replace('\n', '.');
    return QString::fromLatin1(text);
}

// Added to each command's wait in SendATCommand, so a code that arrives just as the wait ends is
// still gathered.
constexpr int answerTailMs = 100;

// The final result codes of V.250 in their verbose form; CONNECT may carry the line speed.
const char* const finalCodes[] = {"OK", "CONNECT", "NO CARRIER", "ERROR", "NO DIALTONE", "NO DIAL TONE",
                                  "BUSY", "NO ANSWER"};

bool isFinalCode(const QByteArray& line)
{
    for (const char* code : finalCodes) {
        const QByteArray text(code);
        // Only CONNECT may carry a suffix: "CONNECT 9600" matches through the "CONNECT " prefix,
        // while "CONNECTED" matches nothing.
        if (line == text || (text == "CONNECT" && line.startsWith("CONNECT ")))
            return true;
    }
    return false;
}

} // namespace

QByteArray krTerminal::FinalResultCode(const QByteArray& answer, bool withTail)
{
    QByteArray line;
    // Lines end at CR or at LF, so "AT\r\r\nOK\r\n" yields "AT", "", "" and "OK". The echo and the
    // empty lines fail the match, and "OK" is returned.
    for (const char c : answer) {
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        if (isFinalCode(line.trimmed()))
            return line.trimmed();
        line.clear();
    }
    // The unterminated tail is left out while bytes may still come: a half-received "CONNECT 9600"
    // would otherwise pass early as "CONNECT 96".
    return withTail && isFinalCode(line.trimmed()) ? line.trimmed() : QByteArray();
}

krTerminal::krTerminal(const SerialParams& params)
    : phoneNumber(params.PhoneNumber.toUtf8())
    , connectionWaitMs(int(params.ConnectionWaitTime) * 1000)
    , commandWaitMs(int(params.CommandWaitTime) * 1000)
{
}

bool krTerminal::InitTerminal()
{
    lastErrorText.clear();
    if (!HasValidPhoneNumber()) {
        qDebug() << "Phone number refused:" << phoneNumber;
        emit regSpecialMessage(InvalidPhoneNumberText());
        return Fail(InvalidPhoneNumberText());
    }

    // DTR held low for the reset wait before being raised again resets the modem's line state
    // before it is woken.
    driveDtr(false);
    QThread::msleep(ulong(lineResetWaitMs));
    driveDtr(true);

    // The second "AT" is sent only when the first fails.
    if (!SendATCommand(QByteArrayLiteral("AT\r\n"), commandWaitMs, QByteArrayLiteral("OK"))
        && !SendATCommand(QByteArrayLiteral("AT\r\n"), commandWaitMs, QByteArrayLiteral("OK")))
        return Fail(FailureText(lastResultCode));

    // The dial gets the longer connection wait, because the result comes only once the far end has
    // answered.
    if (!SendATCommand("ATD" + phoneNumber + "\r\n", connectionWaitMs, QByteArrayLiteral("CONNECT")))
        return Fail(FailureText(lastResultCode));
    return true;
}

bool krTerminal::Fail(const QString& text)
{
    lastErrorText = text;
    return false;
}

void krTerminal::CloseTerminal()
{
    // A modem takes "+++" for its escape only after a guard time of silence: sent right behind the
    // last frame (a disconnect request whose answer is not awaited), it would pass to the meter as
    // data and the call would stay up.
    WaitLineQuiet(escapeGuardMs);
    // "+++" carries no line end, and the modem needs a second guard time of silence after it
    // before "ATH0".
    SendATCommand(QByteArrayLiteral("+++"), commandWaitMs, QByteArrayLiteral("OK"));
    QThread::msleep(ulong(escapeGuardMs));
    SendATCommand(QByteArrayLiteral("ATH0\r\n"), commandWaitMs, QByteArrayLiteral("OK"));
}

bool krTerminal::SendATCommand(const QByteArray& command, int waitMs, const QByteArray& expected)
{
    if (!isOpen())
        return false;

    // Cleared first so that a command with no answer leaves an empty code, which FailureText
    // reports as no answer at all.
    lastResultCode.clear();
    emit regSpecialMessage(QStringLiteral("Tx: ") + exchangeText(command));
    SendData(command);
    // A modem that echoes its commands (the factory setting) sends the echo at once and the
    // result, for a dial, only when the far end has answered.
    QElapsedTimer timer;
    timer.start();
    QByteArray answer;
    while (isOpen()) {
        // The time left is recomputed on each pass: with a 1000 ms wait and an echo after 300 ms,
        // the next wait is about 800 ms.
        const qint64 left = waitMs + answerTailMs - timer.elapsed();
        if (left <= 0)
            break;
        if (bytesAvailable() == 0)
            waitForReadyRead(int(left));
        answer += readAll();
        lastResultCode = FinalResultCode(answer, false);
        if (!lastResultCode.isEmpty())
            break;
    }
    // The wait has run out, so a final code without a line end is accepted now.
    if (lastResultCode.isEmpty())
        lastResultCode = FinalResultCode(answer, true);
    // With no bytes at all nothing is logged or emitted.
    if (answer.isEmpty())
        return false;

    qDebug().noquote() << QStringLiteral("Modem answer [%1] %2").arg(QString::fromLatin1(answer.toHex()),
                                                                      QString::fromLatin1(lastResultCode));
    emit regSpecialMessage(QStringLiteral("Rx: ") + exchangeText(answer));
    return !lastResultCode.isEmpty() && lastResultCode.startsWith(expected);
}

bool krTerminal::IsDialString(const QByteArray& number)
{
    bool hasDialCharacter = false;
    for (const char c : number) {
        if (c == ' ')
            continue;
        // A blank is skipped but does not count, so an empty or all-blank number is refused.
        const bool dial = (c >= '0' && c <= '9') || c == '+' || c == '*' || c == '#' || c == ','
            || c == 'P' || c == 'T' || c == 'W' || c == 'p' || c == 't' || c == 'w';
        if (!dial)
            return false;
        hasDialCharacter = true;
    }
    return hasDialCharacter;
}

bool krTerminal::HasValidPhoneNumber() const
{
    return IsDialString(phoneNumber);
}

QString krTerminal::InvalidPhoneNumberText()
{
    return tr("Номер телефона модема может содержать только цифры, пробелы и символы + * # , P T W");
}

QString krTerminal::FailureText(const QByteArray& code)
{
    if (code.isEmpty())
        return tr("Не удалось получить ответ от модема");
    if (code == "BUSY")
        return tr("Телефонная линия прибора учета занята (BUSY)");
    if (code == "NO CARRIER")
        return tr("Модем прибора учета не установил соединение (NO CARRIER)");
    if (code == "NO ANSWER")
        return tr("Модем прибора учета не отвечает на вызов (NO ANSWER)");
    if (code.startsWith("NO DIAL"))
        return tr("Нет сигнала готовности телефонной линии (NO DIALTONE)");
    if (code == "ERROR")
        return tr("Модем отклонил команду (ERROR)");
    // Any other code, such as "OK" in answer to a dial, is shown as it came.
    return tr("Модем не установил соединение (%1)").arg(QString::fromLatin1(code));
}

void krTerminal::setCommandWaitMs(int ms)
{
    commandWaitMs = ms;
}

void krTerminal::setConnectionWaitMs(int ms)
{
    connectionWaitMs = ms;
}

void krTerminal::setLineResetWaitMs(int ms)
{
    lineResetWaitMs = ms;
}

void krTerminal::setEscapeGuardMs(int ms)
{
    escapeGuardMs = ms;
}
