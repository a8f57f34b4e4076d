// Replays recorded client-server HDLC sessions against dlms::server::Session: each recorded request
// goes in, and the session must answer with the recorded frames byte for byte.

#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/server/session.h"
#include "servertestmodel.h"

#include <QFile>
#include <QRegularExpression>
#include <QtTest>

#include <string>
#include <vector>

using dlms::server::Frame;
using dlms::server::Session;
using dlms::server::SessionSettings;

namespace {

struct Exchange {
    QString name;
    Frame request;
    std::vector<Frame> replies;
};

Frame FromHex(const QString& text)
{
    return CGXByteBuffer::FromHexString(text.toStdString()).GetBytes();
}

QString ToHex(const Frame& frame)
{
    return QString::fromStdString(CGXByteBuffer(frame).ToHexString(false));
}

}

class tst_Session : public QObject {
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
};

void tst_Session::replay_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("no authentication, two-byte address") << "hdlc-session-none.txt";
    QTest::newRow("no authentication, one-byte address") << "hdlc-session-none-1byte.txt";
    QTest::newRow("low level, two-byte address") << "hdlc-session-low.txt";
    QTest::newRow("low level, one-byte address") << "hdlc-session-low-1byte.txt";
    QTest::newRow("high level, two-byte address") << "hdlc-session-high.txt";
    QTest::newRow("high level, one-byte address") << "hdlc-session-high-1byte.txt";
    QTest::newRow("high level, 16-byte secret") << "hdlc-session-high-16byte-secret.txt";
}

void tst_Session::replay()
{
    QFETCH(QString, file);
    QFile input(QFINDTESTDATA("data/" + file));
    QVERIFY2(input.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file));

    ServerTestModel model;
    std::vector<Exchange> exchanges;
    const QRegularExpression frameLine(R"(^(C>S|S>C)\s+(.+?)\s+(7E[0-9A-F]+7E)\s*$)");
    const QRegularExpression secretLine(R"re(^# Secret/password: ASCII "([^"]+)")re");
    const QRegularExpression challengeLine(R"(^# StoC .*: ([0-9A-F]+)\s*$)");
    while (!input.atEnd()) {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        QRegularExpressionMatch match = secretLine.match(line);
        if (match.hasMatch())
            model.SetSecrets(match.captured(1).toStdString());
        match = challengeLine.match(line);
        if (match.hasMatch())
            model.challenge = FromHex(match.captured(1));
        match = frameLine.match(line);
        if (!match.hasMatch())
            continue;
        if (match.captured(1) == "C>S")
            exchanges.push_back({match.captured(2), FromHex(match.captured(3)), {}});
        else if (!exchanges.empty())
            exchanges.back().replies.push_back(FromHex(match.captured(3)));
    }
    QVERIFY(!exchanges.empty());

    SessionSettings settings;
    settings.logicalAddress = 1;
    settings.physicalAddress = 17;
    Session session(model, settings);
    for (const Exchange& exchange : exchanges) {
        std::vector<Frame> replies = session.Receive(exchange.request);
        QStringList got;
        for (const Frame& frame : replies)
            got << ToHex(frame);
        QStringList expected;
        for (const Frame& frame : exchange.replies)
            expected << ToHex(frame);
        QVERIFY2(got == expected, qPrintable(exchange.name + ": got " + got.join(' ') + ", expected "
                                             + expected.join(' ')));
    }
    QVERIFY(!session.IsConnected());
}

QTEST_APPLESS_MAIN(tst_Session)

#include "tst_session.moc"
