// Replays recorded client-server HDLC sessions against dlms::server::Session (each recorded request
// in, the recorded frames out, byte for byte), then runs the project's client against the session in
// memory: every access level, every service, access rights and the fault hooks as the client sees them.

#include "dlms/client/cgxdlmsclient.h"
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/errorcodes.h"
#include "dlms/server/session.h"
#include "servertestmodel.h"
#include "tests/dlms/server/sessionexchange.h"

#include <QFile>
#include <QRegularExpression>
#include "testregistry.h"

#include <QtTest>

#include <memory>
#include <string>
#include <vector>

using dlms::server::Faults;
using dlms::server::Frame;
using dlms::server::Operation;
using dlms::server::Service;
using dlms::server::Session;
using dlms::server::SessionSettings;

namespace {

// One client frame from the log with every server frame logged after it, up to the next client
// frame; replay() expects the session to answer request with exactly these frames, in this order.
struct RecordedExchange {
    QString name;
    Frame request;
    std::vector<Frame> replies;
};

// Turns the hex text captured from a log line into the raw bytes of a Frame by going through
// CGXByteBuffer.
Frame FromHex(const QString& text)
{
    return CGXByteBuffer::FromHexString(text.toStdString()).GetBytes();
}

// Both the frames the session sends and the recorded frames pass through this one rendering, so
// replay() can compare them as strings and print both sides when they differ.
QString ToHex(const Frame& frame)
{
    return QString::fromStdString(CGXByteBuffer(frame).ToHexString(false));
}

}

// The fixture members are shared by Connect() and Exchange(). Each test builds a new model and
// session before it connects, and client is replaced on each connection. notify is passed to every
// exchange, and notification() reads it afterwards.
class tst_Session : public QObject {
    Q_OBJECT

private slots:
    // Each *_data slot declares rows that QtTest feeds to the slot of the same name, which runs
    // once per row.
    void replay_data();
    void replay();

    void associate_data();
    void associate();
    void read_data();
    void read();
    void readRowsByRange();
    void write_data();
    void write();
    void method();
    void accessRights_data();
    void accessRights();
    void faults_data();
    void faults();
    void notification();

private:
    // Sends the packets in order as the application's link does (window 1): each answered by the
    // session, RR or GET-Next for whatever the reply leaves pending. The last GetData result, or
    // 253 when the session stayed silent.
    int Exchange(std::vector<CGXByteBuffer>& packets, CGXReplyData& reply);
    // Creates a new client for the given SAP and credentials and runs SNRM/UA and AARQ/AARE
    // against the session. Only for authentication above LOW does it also run the HLS pass 3/4
    // exchange. It returns the first nonzero code from any step, so a test can compare that code
    // with the refusal it expects.
    int Connect(int clientSap, DLMS_AUTHENTICATION authentication, const char* password);

    // Session is built on *model, so the model has to stay alive as long as a session that uses
    // it.
    std::unique_ptr<ServerTestModel> model;
    std::unique_ptr<Session> session;
    std::unique_ptr<CGXDLMSClient> client;
    // Collects any notification that arrives during an exchange, apart from the reply itself.
    CGXReplyData notify;
};

// Forwards to the shared helper with this fixture's session, client and notify.
int tst_Session::Exchange(std::vector<CGXByteBuffer>& packets, CGXReplyData& reply)
{
    return ExchangeWithSession(*session, *client, notify, packets, reply);
}

int tst_Session::Connect(int clientSap, DLMS_AUTHENTICATION authentication, const char* password)
{
    // The server address uses logical 1 and physical 17, the same pair that replay() sets
    // explicitly in SessionSettings.
    client = std::make_unique<CGXDLMSClient>(true, clientSap, CGXDLMSClient::GetServerAddress(1, 17),
                                             authentication, password);
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    client->SNRMRequest(packets);
    int ret = Exchange(packets, reply);
    if (ret != 0)
        return ret;
    if ((ret = client->ParseUAResponse(reply.GetData())) != 0)
        return ret;
    packets.clear();
    client->AARQRequest(packets);
    if ((ret = Exchange(packets, reply)) != 0)
        return ret;
    // If the AARE does not parse, its code is returned here. With NONE or LOW authentication the
    // association is already complete, and ret is 0. This relies on the other authentication
    // levels ordering above DLMS_AUTHENTICATION_LOW.
    if ((ret = client->ParseAAREResponse(reply.GetData())) != 0 || authentication <= DLMS_AUTHENTICATION_LOW)
        return ret;
    packets.clear();
    // Builds the HLS pass 3 method call. Parsing the answer then checks the server's pass 4.
    if ((ret = client->GetApplicationAssociationRequest(packets)) != 0)
        return ret;
    if ((ret = Exchange(packets, reply)) != 0)
        return ret;
    return client->ParseApplicationAssociationResponse(reply.GetData());
}

// One log per authentication level, each with both address sizes, plus a high-level session that
// uses a longer secret.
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
    // The logs are found under KORVANE_SOURCE_DIR. If that variable is unset, the path begins at
    // "/tests", open fails, and the message names the file.
    QFile input(qEnvironmentVariable("KORVANE_SOURCE_DIR") + "/tests/data/sessions/" + file);
    QVERIFY2(input.open(QIODevice::ReadOnly | QIODevice::Text), qPrintable(file));

    ServerTestModel model;
    std::vector<RecordedExchange> exchanges;
    // Captures the direction, a free-text label that is matched lazily up to the frame, and the
    // frame from one 7E flag to the next. For a line such as "C>S SNRM 7E...7E", captured(2) is
    // "SNRM".
    const QRegularExpression frameLine(R"(^(C>S|S>C)\s+(.+?)\s+(7E[0-9A-F]+7E)\s*$)");
    const QRegularExpression secretLine(R"re(^# Secret/password: ASCII "([^"]+)")re");
    // The recorded server-to-client challenge is put into the model so that the replies which
    // carry it can match the log byte for byte.
    const QRegularExpression challengeLine(R"(^# StoC .*: ([0-9A-F]+)\s*$)");
    // Every line is tried against all three patterns. Comment lines start with '#', so they never
    // match frameLine and fall through to continue.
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
        // A C>S line opens a new exchange, and each S>C line joins the latest one, so several S>C
        // lines give a multi-frame reply. Server frames logged before any request are dropped.
        if (match.captured(1) == "C>S")
            exchanges.push_back({match.captured(2), FromHex(match.captured(3)), {}});
        else if (!exchanges.empty())
            exchanges.back().replies.push_back(FromHex(match.captured(3)));
    }
    // Without this check, a log with no client frames would pass without testing anything.
    QVERIFY(!exchanges.empty());

    SessionSettings settings;
    settings.logicalAddress = 1;
    settings.physicalAddress = 17;
    Session session(model, settings);
    // Exchanges are fed strictly in log order, because the session carries its link and
    // association state from one frame to the next.
    for (const RecordedExchange& exchange : exchanges) {
        std::vector<Frame> replies = session.Receive(exchange.request);
        QStringList got;
        for (const Frame& frame : replies)
            got << ToHex(frame);
        QStringList expected;
        for (const Frame& frame : exchange.replies)
            expected << ToHex(frame);
        // The whole lists are compared, so a missing or extra frame fails just as a wrong byte
        // does. The message names the exchange.
        QVERIFY2(got == expected, qPrintable(exchange.name + ": got " + got.join(' ') + ", expected "
                                             + expected.join(' ')));
    }
    // The logs end with a disconnect, so after the replay the session must no longer be connected.
    QVERIFY(!session.IsConnected());
}

// Each row gives a client SAP, an authentication level, a password and the code that Connect()
// must return. The nonzero codes are taken as numbers, exactly as the client reports each refusal.
void tst_Session::associate_data()
{
    QTest::addColumn<int>("sap");
    QTest::addColumn<int>("authentication");
    QTest::addColumn<QString>("password");
    QTest::addColumn<int>("code");

    QTest::newRow("public client") << 16 << 0 << "" << 0;
    QTest::newRow("reader, right password") << 32 << 1 << "12345678" << 0;
    QTest::newRow("reader, wrong password") << 32 << 1 << "87654321" << 279;
    QTest::newRow("reader without a password") << 32 << 0 << "" << 278;
    QTest::newRow("configurator, right secret") << 48 << 2 << "12345678" << 0;
    QTest::newRow("configurator, wrong secret") << 48 << 2 << "12345670" << 279;
    QTest::newRow("configurator with a password") << 48 << 1 << "12345678" << 277;
}

// After association, a GET of the serial number checks that only a successful association can
// read. Any refused association must make that read fail.
void tst_Session::associate()
{
    QFETCH(int, sap);
    QFETCH(int, authentication);
    QFETCH(QString, password);
    QFETCH(int, code);

    model = std::make_unique<ServerTestModel>();
    session = std::make_unique<Session>(*model);
    QCOMPARE(Connect(sap, static_cast<DLMS_AUTHENTICATION>(authentication), qPrintable(password)), code);
    // The session's own association flag must agree with the client's outcome.
    QCOMPARE(session->IsAssociated(), code == 0);

    CGXDLMSData serial("0.0.96.1.0.255");
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client->Read(&serial, 2, packets), 0);
    int ret = Exchange(packets, reply);
    // Which step of the exchange fails after a refusal is not pinned, only that it fails.
    if (code != 0) {
        QVERIFY(ret != 0);
        return;
    }
    QCOMPARE(ret, 0);
    QCOMPARE(client->UpdateValue(serial, 2, reply.GetValue()), 0);
    QCOMPARE(serial.GetValue().ToString(), std::string("50 45 45 52 2D 30 30 30 31 32 33 34 35 36 37"));

    packets.clear();
    // A disconnect must be answered with command 0x73 and must leave the session disconnected.
    client->DisconnectRequest(packets);
    QCOMPARE(Exchange(packets, reply), 0);
    QCOMPARE(int(reply.GetCommand()), 0x73);
    QVERIFY(!session->IsConnected());
}

// nextRequests is the exact number of GetNext requests the session logs while the client reads
// longText. It changes if the model's text length or the way blocks are sized changes. clientInfo
// sets the client's maximum HDLC receive information field.
void tst_Session::read_data()
{
    QTest::addColumn<int>("serverPdu");
    QTest::addColumn<int>("clientPdu");
    QTest::addColumn<int>("clientInfo");
    QTest::addColumn<int>("nextRequests");

    QTest::newRow("one APDU in HDLC segments") << 0 << 0xFFFF << 128 << 0;
    QTest::newRow("GET blocks by the client's PDU") << 0 << 200 << 128 << 5;
    QTest::newRow("GET blocks by the server's block size") << 100 << 0xFFFF << 128 << 11;
    QTest::newRow("GET blocks in small frames") << 300 << 0xFFFF << 32 << 3;
}

void tst_Session::read()
{
    QFETCH(int, serverPdu);
    QFETCH(int, clientPdu);
    QFETCH(int, clientInfo);
    QFETCH(int, nextRequests);

    model = std::make_unique<ServerTestModel>();
    SessionSettings settings;
    // Caps the size of the blocks the session sends. The first and last rows use 0 and 300.
    settings.maxSendPdu = serverPdu;
    session = std::make_unique<Session>(*model, settings);
    // The connection is set up by hand rather than through Connect(), because Connect() would
    // replace this client and lose its PDU and HDLC limits before the SNRM and AARQ carry them.
    client = std::make_unique<CGXDLMSClient>(true, 32, CGXDLMSClient::GetServerAddress(1, 17),
                                             DLMS_AUTHENTICATION_LOW, "12345678");
    QCOMPARE(client->SetMaxReceivePDUSize(static_cast<unsigned short>(clientPdu)), 0);
    QCOMPARE(client->GetHdlcSettings().SetMaxInfoRX(static_cast<unsigned short>(clientInfo)), 0);
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    client->SNRMRequest(packets);
    QCOMPARE(Exchange(packets, reply), 0);
    QCOMPARE(client->ParseUAResponse(reply.GetData()), 0);
    packets.clear();
    client->AARQRequest(packets);
    QCOMPARE(Exchange(packets, reply), 0);
    QCOMPARE(client->ParseAAREResponse(reply.GetData()), 0);

    CGXDLMSData text("0.0.96.1.1.255");
    packets.clear();
    QCOMPARE(client->Read(&text, 2, packets), 0);
    QCOMPARE(Exchange(packets, reply), 0);
    QCOMPARE(client->UpdateValue(text, 2, reply.GetValue()), 0);
    // The whole text must arrive intact, however the session split it into blocks or frames.
    QCOMPARE(text.GetValue().byteArr, model->longText->GetValue().byteArr);
    int next = 0;
    // Counts GetNext entries in the session's request log.
    for (const dlms::server::RequestRecord& record : session->GetRequests())
        next += record.service == Service::GetNext ? 1 : 0;
    QCOMPARE(next, nextRequests);
}

// Attribute 3 (the capture objects) is read first because ReadRowsByRange needs them to build its
// selective access. Then the range is read.
void tst_Session::readRowsByRange()
{
    model = std::make_unique<ServerTestModel>();
    session = std::make_unique<Session>(*model);
    QCOMPARE(Connect(32, DLMS_AUTHENTICATION_LOW, "12345678"), 0);
    client->SetDateTimeSkips(static_cast<DATETIME_SKIPS>(DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS));

    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client->Read(&profile, 3, packets), 0);
    QCOMPARE(Exchange(packets, reply), 0);
    QCOMPARE(client->UpdateValue(profile, 3, reply.GetValue()), 0);
    QCOMPARE(int(profile.GetCaptureObjects().size()), 3);

    // The range 01:00–02:30 on the model's profile must yield two rows. The first row starts at
    // hour 1, and the third column of the second row is 102.
    CGXDateTime from(2024, 1, 15, 1, 0, 0);
    CGXDateTime to(2024, 1, 15, 2, 30, 0);
    packets.clear();
    QCOMPARE(client->ReadRowsByRange(&profile, from, to, packets), 0);
    QCOMPARE(Exchange(packets, reply), 0);
    QCOMPARE(client->UpdateValue(profile, 2, reply.GetValue()), 0);
    QCOMPARE(int(profile.GetBuffer().size()), 2);
    QCOMPARE(profile.GetBuffer()[0][0].dateTime.GetValue().tm_hour, 1);
    QCOMPARE(profile.GetBuffer()[1][2].ToInteger(), 102);
    // The session must record selective access by range, which is selector 1.
    QCOMPARE(session->GetRequests().back().selector, 1);
}

// Rows: 40 bytes fit one SET. 300 bytes exceed the 64-byte receive PDU and force SET blocks. 1500
// bytes exceed 512, so the blocks also span HDLC segments.
void tst_Session::write_data()
{
    QTest::addColumn<int>("serverPdu");
    QTest::addColumn<int>("size");

    QTest::newRow("SET normal") << 512 << 40;
    QTest::newRow("SET by blocks") << 64 << 300;
    QTest::newRow("SET by blocks in HDLC segments") << 512 << 1500;
}

void tst_Session::write()
{
    QFETCH(int, serverPdu);
    QFETCH(int, size);

    model = std::make_unique<ServerTestModel>();
    SessionSettings settings;
    // This is the largest PDU the session accepts, so it decides whether the client must write in
    // blocks.
    settings.maxReceivePdu = serverPdu;
    session = std::make_unique<Session>(*model, settings);
    QCOMPARE(Connect(32, DLMS_AUTHENTICATION_LOW, "12345678"), 0);

    std::vector<unsigned char> bytes(static_cast<std::size_t>(size), 0x3C);
    CGXDLMSData text("0.0.96.1.1.255");
    text.SetValue(CGXDLMSVariant(bytes.data(), size));
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client->Write(&text, 2, packets), 0);
    QCOMPARE(Exchange(packets, reply), 0);
    // The model's value must be replaced by exactly the bytes that were written.
    QCOMPARE(model->longText->GetValue().byteArr, bytes);
    QCOMPARE(session->GetRequests().back().service, Service::Set);
}

// Method 1 of the profile is called with a long (32-bit) integer parameter over a high-level
// association on SAP 48. The call must empty model->rows and pass the parameter type through
// unchanged.
void tst_Session::method()
{
    model = std::make_unique<ServerTestModel>();
    session = std::make_unique<Session>(*model);
    QCOMPARE(Connect(48, DLMS_AUTHENTICATION_HIGH, "12345678"), 0);

    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    CGXDLMSVariant parameter(static_cast<int>(0));
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client->Method(&profile, 1, parameter, packets), 0);
    QCOMPARE(Exchange(packets, reply), 0);
    QVERIFY(model->rows.empty());
    QCOMPARE(model->lastParameter.vt, DLMS_DATA_TYPE_INT32);
}

// result is the code Exchange() must return, and also the code the fault reports unless result is
// 0. faultSap is the client the fault applies to. In the last row the fault targets SAP 16, while
// the client connects as 32, so the read succeeds.
void tst_Session::accessRights_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("sap");
    QTest::addColumn<int>("faultSap");

    QTest::newRow("read-write denied") << 3 << 32 << 32;
    QTest::newRow("object undefined") << 4 << 32 << 32;
    QTest::newRow("object unavailable") << 11 << 32 << 0;
    QTest::newRow("denied for another client only") << 0 << 32 << 16;
}

void tst_Session::accessRights()
{
    QFETCH(int, result);
    QFETCH(int, sap);
    QFETCH(int, faultSap);

    model = std::make_unique<ServerTestModel>();
    session = std::make_unique<Session>(*model);
    // The fault covers a read of attribute 2 of the serial number object. When success is
    // expected, code 3 is still installed so that a real fault exists, just scoped to another
    // client.
    session->GetFaults().accessFaults.push_back({faultSap, {0, 0, 96, 1, 0, 255}, Operation::Read, 2, result == 0 ? 3 : result});
    QCOMPARE(Connect(sap, DLMS_AUTHENTICATION_LOW, "12345678"), 0);

    CGXDLMSData serial("0.0.96.1.0.255");
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client->Read(&serial, 2, packets), 0);
    // The code stored in the fault comes back as Exchange()'s return value.
    QCOMPARE(Exchange(packets, reply), result);
}

void tst_Session::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("code");

    QTest::newRow("silent") << "silent" << int(DLMS_ERROR_CODE_RECEIVE_FAILED);
    QTest::newRow("FRMR") << "frmr" << -3;
    QTest::newRow("RNR") << "rnr" << -2;
    // A frame that fails its check is not received: the client waits as for a silent meter.
    QTest::newRow("FCS spoilt") << "fcs" << int(DLMS_ERROR_CODE_RECEIVE_FAILED);
    QTest::newRow("block transfer cut") << "cut" << int(DLMS_ERROR_CODE_RECEIVE_FAILED);
    QTest::newRow("DM") << "dm" << 0;
}

void tst_Session::faults()
{
    QFETCH(QString, fault);
    QFETCH(int, code);

    model = std::make_unique<ServerTestModel>();
    SessionSettings settings;
    // Capping the PDU at 200 makes the read of longText take several GET blocks, so that "cut" has
    // blocks to stop after.
    settings.maxSendPdu = 200;
    session = std::make_unique<Session>(*model, settings);
    QCOMPARE(Connect(32, DLMS_AUTHENTICATION_LOW, "12345678"), 0);
    // The hooks are set only after Connect(), so the association itself is unaffected.
    Faults& hooks = session->GetFaults();
    hooks.silent = fault == "silent";
    hooks.frmrReplies = fault == "frmr" ? 1 : 0;
    hooks.rnrReplies = fault == "rnr" ? 1 : 0;
    hooks.corruptFcsReplies = fault == "fcs" ? 1 : 0;
    // The session stops after block 2. The last request it logged must therefore carry block
    // number 2.
    hooks.cutAfterBlock = fault == "cut" ? 2 : 0;
    hooks.dmReplies = fault == "dm" ? 1 : 0;

    CGXDLMSData text("0.0.96.1.1.255");
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client->Read(&text, 2, packets), 0);
    QCOMPARE(Exchange(packets, reply), code);
    // A DM leaves Exchange() at 0, so the test checks the command of the reply instead.
    if (fault == "dm")
        QCOMPARE(int(reply.GetCommand()), 0x1F);
    if (fault == "cut")
        QCOMPARE(session->GetRequests().back().blockNumber, 2u);
}

void tst_Session::notification()
{
    model = std::make_unique<ServerTestModel>();
    session = std::make_unique<Session>(*model);
    QCOMPARE(Connect(32, DLMS_AUTHENTICATION_LOW, "12345678"), 0);
    // The event is queued before the read, so it reaches the client during that read's exchange.
    // The read must still complete with its own 15-byte value.
    session->PushEventNotification(1, {0, 1, 96, 11, 0, 255}, 2, {0x12, 0x00, 0x05});

    // Clearing notify first means only a notification from this exchange can satisfy the checks.
    notify.Clear();
    CGXDLMSData serial("0.0.96.1.0.255");
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client->Read(&serial, 2, packets), 0);
    QCOMPARE(Exchange(packets, reply), 0);
    QVERIFY(notify.IsComplete());
    QCOMPARE(notify.GetValue().ToInteger(), 5);
    QCOMPARE(reply.GetValue().GetSize(), 15);
}

KORVANE_TEST(tst_Session)

#include "tst_session.moc"
