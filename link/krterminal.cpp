#include "link/krterminal.h"

#include <QDebug>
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

} // namespace

krTerminal::krTerminal(const SerialParams& params)
    : phoneNumber(params.PhoneNumber.toUtf8())
    , connectionWaitMs(int(params.ConnectionWaitTime) * 1000)
    , commandWaitMs(int(params.CommandWaitTime) * 1000)
{
}

bool krTerminal::InitTerminal()
{
    if (!HasValidPhoneNumber()) {
        qDebug() << "Phone number refused:" << phoneNumber;
        emit regSpecialMessage(InvalidPhoneNumberText());
        return false;
    }

    driveDtr(false);
    QThread::msleep(ulong(lineResetWaitMs));
    driveDtr(true);

    if (!SendATCommand(QByteArrayLiteral("AT\r\n"), commandWaitMs, QByteArrayLiteral("OK"))
        && !SendATCommand(QByteArrayLiteral("AT\r\n"), commandWaitMs, QByteArrayLiteral("OK")))
        return false;

    return SendATCommand("ATD" + phoneNumber + "\r\n", connectionWaitMs, QByteArrayLiteral("CONNECT"));
}

void krTerminal::CloseTerminal()
{
    SendATCommand(QByteArrayLiteral("+++"), commandWaitMs, QByteArrayLiteral("OK"));
    QThread::msleep(ulong(escapeGuardMs));
    SendATCommand(QByteArrayLiteral("ATH0\r\n"), commandWaitMs, QByteArrayLiteral("OK"));
}

bool krTerminal::SendATCommand(const QByteArray& command, int waitMs, const QByteArray& expected)
{
    if (!isOpen())
        return false;

    emit regSpecialMessage(QStringLiteral("Tx: ") + exchangeText(command));
    SendData(command);
    waitForReadyRead(waitMs);
    QByteArray answer;
    ReadData(answer);
    if (answer.isEmpty())
        return false;

    emit regSpecialMessage(QStringLiteral("Rx: ") + exchangeText(answer));
    return answer.contains(expected);
}

bool krTerminal::IsDialString(const QByteArray& number)
{
    bool hasDialCharacter = false;
    for (const char c : number) {
        if (c == ' ')
            continue;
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
