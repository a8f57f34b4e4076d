// Feeds the modem front-end the command sequences of the configurator's modem transport and checks
// its answers, the dial outcomes, data pass-through and the escape back to command mode.
#include "sim/modemfrontend.h"

#include "testregistry.h"

#include <QtTest>

// Registers the dial answer type so it can be a column of dial_data.
Q_DECLARE_METATYPE(ModemFrontEnd::DialAnswer)

class TestModemFrontEnd : public QObject
{
    Q_OBJECT
private slots:
    void dial_data();
    void dial();
    void commandSplitAcrossReads();
    void dataPassesOnceConnected();
    void escapeAndHangUp();
    void carrierLost();
    void echoOff();
};

void TestModemFrontEnd::dial_data()
{
    QTest::addColumn<ModemFrontEnd::DialAnswer>("answer");
    QTest::addColumn<QByteArray>("expected");
    QTest::addColumn<bool>("online");
    QTest::newRow("connect") << ModemFrontEnd::Connect << QByteArray("CONNECT 9600") << true;
    QTest::newRow("no carrier") << ModemFrontEnd::NoCarrier << QByteArray("NO CARRIER") << false;
    QTest::newRow("busy") << ModemFrontEnd::Busy << QByteArray("BUSY") << false;
    // With no answer, the modem sends back only the echo of the dial command and stays offline.
    QTest::newRow("no answer") << ModemFrontEnd::NoAnswer << QByteArray() << false;
}

void TestModemFrontEnd::dial()
{
    QFETCH(ModemFrontEnd::DialAnswer, answer);
    QFETCH(QByteArray, expected);
    QFETCH(bool, online);
    ModemFrontEnd modem;
    modem.setDialAnswer(answer);
    QVERIFY(modem.receive("AT\r\n").toLine.contains("OK"));
    const ModemFrontEnd::Output out = modem.receive("ATD0123456789\r\n");
    if (expected.isEmpty())
        QCOMPARE(out.toLine, QByteArray("ATD0123456789\r"));
    else
        QVERIFY2(out.toLine.contains("\r\n" + expected + "\r\n"), out.toLine.constData());
    QCOMPARE(out.connected, online);
    QCOMPARE(modem.isOnline(), online);
    // The number is kept without the ATD prefix or the line end, whatever the dial outcome.
    QCOMPARE(modem.lastNumber(), QByteArray("0123456789"));
}

void TestModemFrontEnd::commandSplitAcrossReads()
{
    ModemFrontEnd modem;
    // Partial bytes produce no output; the command is only taken once its line end arrives.
    QVERIFY(modem.receive("A").toLine.isEmpty());
    QVERIFY(modem.receive("T").toLine.isEmpty());
    // The echo "AT\r" comes first, then the framed OK.
    QCOMPARE(modem.receive("\r\n").toLine, QByteArray("AT\r\r\nOK\r\n"));
}

void TestModemFrontEnd::dataPassesOnceConnected()
{
    ModemFrontEnd modem;
    // Bytes that follow the dial command in the same read already belong to the meter.
    const QByteArray snrm = QByteArray::fromHex("7EA00802212193 05D17E");
    // A dial and a frame arrive in one read: the dial connects, and the frame is passed on whole
    // to the meter.
    ModemFrontEnd::Output out = modem.receive("ATD5\r\n" + snrm);
    QCOMPARE(out.toMeter, snrm);
    // Once online, every byte goes to the meter, and nothing goes back to the line.
    out = modem.receive(snrm);
    QCOMPARE(out.toMeter, snrm);
    QVERIFY(out.toLine.isEmpty());
    // "+++" inside a frame is data, not an escape.
    out = modem.receive("7E+++7E");
    QCOMPARE(out.toMeter, QByteArray("7E+++7E"));
    QVERIFY(modem.isOnline());
}

void TestModemFrontEnd::escapeAndHangUp()
{
    ModemFrontEnd modem;
    modem.receive("ATD5\r\n");
    // "+++" arriving as a read of its own is the escape. The modem answers OK and leaves data mode
    // but keeps the call.
    ModemFrontEnd::Output out = modem.receive("+++");
    QCOMPARE(out.toLine, QByteArray("\r\nOK\r\n"));
    QVERIFY(!modem.isOnline());
    QVERIFY(modem.hasCall());
    // In command mode, data bytes are not passed on to the meter.
    QVERIFY(modem.receive("data").toMeter.isEmpty());
    // ATH0 ends the call; hungUp tells the caller the call is over.
    out = modem.receive("ATH0\r\n");
    QVERIFY(out.toLine.contains("OK"));
    QVERIFY(out.hungUp);
    QVERIFY(!modem.hasCall());
}

void TestModemFrontEnd::carrierLost()
{
    ModemFrontEnd modem;
    // Without a call, dropping the carrier sends nothing to the line.
    QVERIFY(modem.dropCarrier().isEmpty());
    modem.receive("ATD5\r\n");
    QCOMPARE(modem.dropCarrier(), QByteArray("\r\nNO CARRIER\r\n"));
    QVERIFY(!modem.isOnline());
}

void TestModemFrontEnd::echoOff()
{
    ModemFrontEnd modem;
    // ATE0 is still echoed itself. From then on commands get only their result code, and an
    // unknown line gets ERROR.
    QCOMPARE(modem.receive("ATE0\r\n").toLine, QByteArray("ATE0\r\r\nOK\r\n"));
    QCOMPARE(modem.receive("AT\r\n").toLine, QByteArray("\r\nOK\r\n"));
    QCOMPARE(modem.receive("HELLO\r\n").toLine, QByteArray("\r\nERROR\r\n"));
}

KORVANE_TEST(TestModemFrontEnd)
#include "tst_modemfrontend.moc"
