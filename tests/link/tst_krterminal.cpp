// Dials through krTerminal to a scripted AT modem played on the far end of a socat
// pseudo-terminal pair; the modem's waits are cut to fractions of a second.

#include "testregistry.h"
#include "link/krterminal.h"
#include "ptypair.h"
#include "scriptedmodem.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

namespace {

// Command wait for every test terminal, also used to bound timings: silentModem expects at least 2
// × 200 = 400 ms and under 4 × 200 + 1000 = 1800 ms, and lateAnswerCountsAsUnanswered answers at
// 200 + 250 = 450 ms, past the 200 ms wait and its 100 ms read.
constexpr int commandWaitMs = 200;
// Connection wait for the dial; echoingModem delays the dial's result by 400 / 2 + 100 = 300 ms,
// inside this wait.
constexpr int connectionWaitMs = 400;

} // namespace

class tst_krTerminal : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a fresh pseudo-terminal pair; a failed start fails the test with the pair's
    // own error text.
    void init();
    // Closes the terminal before deleting it, and deletes the pair only after the terminal, so the
    // port still exists while the terminal closes.
    void cleanup();

    void dialStrings_data();
    void dialStrings();
    void waitsComeFromSettings();
    void commandOnClosedPortSendsNothing();
    void commandTraceTexts();
    void dialConnects();
    void secondATAnswered();
    void dialRefused_data();
    void dialRefused();
    void echoingModem_data();
    void echoingModem();
    void silentModem();
    void lateAnswerCountsAsUnanswered();
    void injectedPhoneNumberRefused();
    void hangUp();

private:
    // The default number is the one dialConnects, echoingModem and hangUp expect after ATD.
    krTerminal* openTerminal(const QByteArray& phone = QByteArrayLiteral("+7 495 1234567"));

    // Owned by the fixture, created in init and deleted in cleanup.
    PtyPair* pty = nullptr;
    // Set by openTerminal even when Open fails, so cleanup still closes and deletes it.
    krTerminal* terminal = nullptr;
};

void tst_krTerminal::init()
{
    pty = new PtyPair;
    QVERIFY2(pty->start(), qPrintable(pty->errorText()));
    // The peer end is the one ScriptedModem plays on; the terminal gets portA.
    QVERIFY(pty->openPeer());
}

void tst_krTerminal::cleanup()
{
    if (terminal)
        terminal->Close();
    delete terminal;
    terminal = nullptr;
    delete pty;
    pty = nullptr;
}

krTerminal* tst_krTerminal::openTerminal(const QByteArray& phone)
{
    SerialParams params;
    params.PortName = pty->portA();
    params.IsModemConnection = true;
    params.PhoneNumber = QString::fromUtf8(phone);
    terminal = new krTerminal(params);
    terminal->setCommandWaitMs(commandWaitMs);
    terminal->setConnectionWaitMs(connectionWaitMs);
    // Line reset and escape guard cut to 10 ms so hangUp and each open stay quick.
    terminal->setLineResetWaitMs(10);
    terminal->setEscapeGuardMs(10);
    // On failure the terminal stays in the member for cleanup; callers only see nullptr.
    if (!terminal->Open(params))
        return nullptr;
    return terminal;
}

void tst_krTerminal::dialStrings_data()
{
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("digits") << QByteArrayLiteral("84951234567") << true;
    QTest::newRow("international with blanks") << QByteArrayLiteral("+7 495 123 45 67") << true;
    QTest::newRow("pause, tone, pulse, wait") << QByteArrayLiteral("9,W T123P45") << true;
    QTest::newRow("lower-case modifiers") << QByteArrayLiteral("9,w t123p45") << true;
    QTest::newRow("star and hash") << QByteArrayLiteral("*99#") << true;
    // An empty or blank-only number is refused outright rather than dialled as a bare ATD.
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("blanks only") << QByteArrayLiteral("   ") << false;
    // Any line end is refused, since it would end the ATD command and start another one.
    QTest::newRow("line end and a command") << QByteArrayLiteral("123\r\nAT&F") << false;
    QTest::newRow("carriage return") << QByteArrayLiteral("123\rATH") << false;
    QTest::newRow("semicolon stays in command mode") << QByteArrayLiteral("123;") << false;
    QTest::newRow("hyphen") << QByteArrayLiteral("123-45") << false;
    QTest::newRow("letter") << QByteArrayLiteral("12a3") << false;
    QTest::newRow("hook flash") << QByteArrayLiteral("123!") << false;
    // The explicit length keeps the zero byte and the 3 after it; without it the array would stop
    // at the zero and "12" would pass.
    QTest::newRow("zero byte") << QByteArray("12\0" "3", 4) << false;
    QTest::newRow("cyrillic") << QStringLiteral("8495ТЕЛ").toUtf8() << false;
}

void tst_krTerminal::dialStrings()
{
    QFETCH(QByteArray, number);
    QFETCH(bool, accepted);
    // IsDialString is static, so these rows need no open port.
    QCOMPARE(krTerminal::IsDialString(number), accepted);
}

void tst_krTerminal::waitsComeFromSettings()
{
    SerialParams params;
    params.PortName = pty->portA();
    // Both waits at zero and no setters called: InitTerminal runs on the values taken from the
    // parameters.
    params.CommandWaitTime = 0;
    params.ConnectionWaitTime = 0;
    params.PhoneNumber = QStringLiteral("1");
    krTerminal quick(params);
    // No line reset pause, so only the read's own time is left for the answer.
    quick.setLineResetWaitMs(0);
    QVERIFY(quick.Open(params));
    // With both waits at zero the answer still has the 100 ms of the read to arrive.
    ScriptedModem modem(*pty, ScriptedModem::answering(QByteArrayLiteral("CONNECT"), 0));
    QVERIFY(quick.InitTerminal());
}

void tst_krTerminal::commandOnClosedPortSendsNothing()
{
    SerialParams params;
    params.PortName = pty->portA();
    krTerminal closed(params);
    QSignalSpy trace(&closed, &krSerial::regSpecialMessage);
    // The port was never opened: the send fails at once, with no trace and no byte on the line, as
    // the 150 ms peer read shows.
    QVERIFY(!closed.SendATCommand(QByteArrayLiteral("AT\r\n"), 10, QByteArrayLiteral("OK")));
    QCOMPARE(trace.count(), 0);
    QCOMPARE(pty->peerRead(150), QByteArray());
}

void tst_krTerminal::commandTraceTexts()
{
    QVERIFY(openTerminal());
    ScriptedModem modem(*pty, [](const QByteArray&, int) {
        return ModemReply {QByteArrayLiteral("\r\nOK\r\n"), 0};
    });
    QSignalSpy trace(terminal, &krSerial::regSpecialMessage);
    // Ten bytes with a zero after the line end: the trace shows the command up to the zero, with
    // CR LF drawn as dots.
    QVERIFY(terminal->SendATCommand(QByteArray("ATI\r\n\0junk", 10), commandWaitMs, QByteArrayLiteral("OK")));
    QCOMPARE(trace.count(), 2);
    QCOMPARE(trace.at(0).at(0).toString(), QStringLiteral("Tx: ATI.."));
    QCOMPARE(trace.at(1).at(0).toString(), QStringLiteral("Rx: ..OK.."));
    // The modem still answers OK, so waiting for ERROR fails.
    QVERIFY(!terminal->SendATCommand(QByteArrayLiteral("ATI\r\n"), commandWaitMs, QByteArrayLiteral("ERROR")));
}

void tst_krTerminal::dialConnects()
{
    QVERIFY(openTerminal());
    ScriptedModem modem(*pty, ScriptedModem::answering(QByteArrayLiteral("CONNECT 9600"), 50));
    QSignalSpy trace(terminal, &krSerial::regSpecialMessage);
    QVERIFY(terminal->InitTerminal());
    QCOMPARE(modem.commands(), QByteArrayList({"AT", "ATD+7 495 1234567"}));
    // Four messages: the AT exchange at indexes 0 and 1, then the dial's send and its CONNECT.
    QCOMPARE(trace.count(), 4);
    QCOMPARE(trace.at(2).at(0).toString(), QStringLiteral("Tx: ATD+7 495 1234567.."));
    QCOMPARE(trace.at(3).at(0).toString(), QStringLiteral("Rx: ..CONNECT 9600.."));
}

void tst_krTerminal::secondATAnswered()
{
    QVERIFY(openTerminal());
    ScriptedModem modem(*pty, [](const QByteArray& command, int index) {
        // The first AT goes unanswered, so InitTerminal sends AT once more before dialling.
        if (index == 0)
            return ModemReply {};
        if (command.startsWith("ATD"))
            return ModemReply {QByteArrayLiteral("\r\nCONNECT\r\n"), 0};
        return ModemReply {QByteArrayLiteral("\r\nOK\r\n"), 0};
    });
    QVERIFY(terminal->InitTerminal());
    QCOMPARE(modem.commands(), QByteArrayList({"AT", "AT", "ATD+7 495 1234567"}));
}

void tst_krTerminal::dialRefused_data()
{
    QTest::addColumn<QByteArray>("dialResult");
    QTest::addColumn<QString>("text");
    QTest::newRow("no carrier") << QByteArrayLiteral("NO CARRIER")
                                << "Модем прибора учета не установил соединение (NO CARRIER)";
    QTest::newRow("busy") << QByteArrayLiteral("BUSY") << "Телефонная линия прибора учета занята (BUSY)";
    QTest::newRow("no dial tone") << QByteArrayLiteral("NO DIALTONE")
                                  << "Нет сигнала готовности телефонной линии (NO DIALTONE)";
    QTest::newRow("no answer from the far end") << QByteArrayLiteral("NO ANSWER")
                                                << "Модем прибора учета не отвечает на вызов (NO ANSWER)";
    QTest::newRow("error") << QByteArrayLiteral("ERROR") << "Модем отклонил команду (ERROR)";
    // An empty result means no line came back to the dial at all, which has its own text and an
    // empty result code.
    QTest::newRow("no answer to the dial") << QByteArray() << "Не удалось получить ответ от модема";
}

void tst_krTerminal::dialRefused()
{
    QFETCH(QByteArray, dialResult);
    QFETCH(QString, text);
    QVERIFY(openTerminal());
    ScriptedModem modem(*pty, ScriptedModem::answering(dialResult));
    QVERIFY(!terminal->InitTerminal());
    // Two commands, AT and ATD: a refused dial is not tried again.
    QCOMPARE(modem.commands().size(), 2);
    QVERIFY(modem.commands().last().startsWith("ATD"));
    QCOMPARE(terminal->resultCode(), dialResult);
    QCOMPARE(terminal->errorText(), text);
}

// The echo of each command arrives at once; the dial's result only when the far end has answered,
// well after the 100 ms in which the echo's tail is read.
void tst_krTerminal::echoingModem_data()
{
    QTest::addColumn<QByteArray>("dialResult");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("text");
    QTest::newRow("connect") << QByteArrayLiteral("CONNECT 9600") << true << QString();
    QTest::newRow("busy") << QByteArrayLiteral("BUSY") << false << "Телефонная линия прибора учета занята (BUSY)";
    QTest::newRow("no carrier") << QByteArrayLiteral("NO CARRIER") << false
                                << "Модем прибора учета не установил соединение (NO CARRIER)";
}

void tst_krTerminal::echoingModem()
{
    QFETCH(QByteArray, dialResult);
    QFETCH(bool, connected);
    QFETCH(QString, text);
    QVERIFY(openTerminal());
    // The third argument makes the modem echo each command at once; the result follows 300 ms
    // later.
    ScriptedModem modem(*pty, ScriptedModem::answering(dialResult, connectionWaitMs / 2 + 100), true);
    QSignalSpy trace(terminal, &krSerial::regSpecialMessage);
    QCOMPARE(terminal->InitTerminal(), connected);
    QCOMPARE(terminal->resultCode(), dialResult);
    QCOMPARE(terminal->errorText(), text);
    QCOMPARE(modem.commands(), QByteArrayList({"AT", "ATD+7 495 1234567"}));
    // The last trace holds the echo, its line end as dots, and the result, so the dial's wait kept
    // reading after the echo.
    QCOMPARE(trace.last().at(0).toString(), QStringLiteral("Rx: ATD+7 495 1234567...") + dialResult + "..");
}

// A modem that never answers costs two command waits (plus the read's 100 ms each) and no dial.
void tst_krTerminal::silentModem()
{
    QVERIFY(openTerminal());
    // No reply to anything: both AT tries time out and no ATD is sent.
    ScriptedModem modem(*pty, [](const QByteArray&, int) { return ModemReply {}; });
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!terminal->InitTerminal());
    QVERIFY2(timer.elapsed() >= 2 * commandWaitMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(timer.elapsed() < 4 * commandWaitMs + 1000, qPrintable(QString::number(timer.elapsed())));
    QCOMPARE(modem.commands(), QByteArrayList({"AT", "AT"}));
    QCOMPARE(terminal->errorText(), QStringLiteral("Не удалось получить ответ от модема"));
}

void tst_krTerminal::lateAnswerCountsAsUnanswered()
{
    QVERIFY(openTerminal());
    ScriptedModem modem(*pty, [](const QByteArray&, int) {
        return ModemReply {QByteArrayLiteral("\r\nOK\r\n"), commandWaitMs + 250};
    });
    QSignalSpy trace(terminal, &krSerial::regSpecialMessage);
    QVERIFY(!terminal->SendATCommand(QByteArrayLiteral("AT\r\n"), commandWaitMs, QByteArrayLiteral("OK")));
    // Only the Tx line is traced; the OK that comes after the wait is never taken as the answer.
    QCOMPARE(trace.count(), 1);
}

// A number that would carry commands of its own never reaches the line.
void tst_krTerminal::injectedPhoneNumberRefused()
{
    // The number carries CR LF and further commands, so IsDialString refuses it.
    QVERIFY(openTerminal(QByteArrayLiteral("123\r\nAT&F&W")));
    QVERIFY(!terminal->HasValidPhoneNumber());
    ScriptedModem modem(*pty, ScriptedModem::answering(QByteArrayLiteral("CONNECT")));
    QSignalSpy trace(terminal, &krSerial::regSpecialMessage);
    QElapsedTimer timer;
    timer.start();
    QVERIFY(!terminal->InitTerminal());
    // Refused before any command goes out, so well under one command wait.
    QVERIFY(timer.elapsed() < commandWaitMs);
    QCOMPARE(trace.count(), 1);
    QCOMPARE(trace.at(0).at(0).toString(), krTerminal::InvalidPhoneNumberText());
    QCOMPARE(terminal->errorText(), krTerminal::InvalidPhoneNumberText());
    // Gives any stray bytes time to reach the modem before checking that it received nothing.
    QTest::qWait(100);
    QVERIFY(modem.commands().isEmpty());
    // The refusal leaves the port open.
    QVERIFY(terminal->isOpen());
}

void tst_krTerminal::hangUp()
{
    QVERIFY(openTerminal());
    ScriptedModem modem(*pty, ScriptedModem::answering(QByteArrayLiteral("CONNECT")));
    QVERIFY(terminal->InitTerminal());
    // The spy starts after the connect, so its first entry is the escape.
    QSignalSpy trace(terminal, &krSerial::regSpecialMessage);
    terminal->CloseTerminal();
    QCOMPARE(modem.commands(), QByteArrayList({"AT", "ATD+7 495 1234567", "+++", "ATH0"}));
    // The escape is traced with no dots: no line end follows +++.
    QCOMPARE(trace.at(0).at(0).toString(), QStringLiteral("Tx: +++"));
    QCOMPARE(trace.at(2).at(0).toString(), QStringLiteral("Tx: ATH0.."));
}

KORVANE_TEST(tst_krTerminal)
#include "tst_krterminal.moc"
