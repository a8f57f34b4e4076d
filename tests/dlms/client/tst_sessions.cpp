// Replays the recorded sessions of an independent client and server byte for byte: the client must
// build each recorded request exactly and parse each recorded reply to the recorded values. The
// session files are read from tests/data/sessions under KORVANE_SOURCE_DIR.
#include "dlms/client/cgxdlmssecureclient.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "tests/dlms/dlmstestsupport.h"

#include "testregistry.h"

#include <QtTest>

using dlmstest::ToBytes;
using dlmstest::ToBuffer;

namespace {

// One line of a session file: the direction, the exchange name made of the words between the
// direction marker and the last word, and the frame bytes decoded from that last hex word.
struct Exchange {
    bool fromClient = false;
    QString name;
    QByteArray frame;
};

// Reads the session file line by line and keeps only lines that start with C>S or S>C, in file
// order. If the file cannot be opened the list comes back empty, and replay reports that through
// its size check. For example, a line "S>C GET.res refused" followed by a hex word gives
// fromClient false, the name "GET.res refused" and the bytes of that word.
QList<Exchange> LoadSession(const QString& fileName)
{
    QList<Exchange> exchanges;
    QFile file(qEnvironmentVariable("KORVANE_SOURCE_DIR") + "/tests/data/sessions/" + fileName);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return exchanges;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.startsWith("C>S") && !line.startsWith("S>C"))
            continue;
        // SkipEmptyParts lets a line have extra spaces between words. The last word is always
        // taken as the frame, so every word between the first and the last belongs to the name.
        const QStringList words = line.split(' ', Qt::SkipEmptyParts);
        Exchange exchange;
        exchange.fromClient = words.first() == "C>S";
        exchange.name = words.mid(1, words.size() - 2).join(' ');
        exchange.frame = QByteArray::fromHex(words.last().toLatin1());
        exchanges.append(exchange);
    }
    return exchanges;
}

} // namespace

// The test is data driven: replay_data lists one row per recorded session and replay runs once for
// each row.
class TestSessions : public QObject {
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
};

// Each row names a session file and gives the client address, the server's logical and physical
// address parts, the authentication level as an integer cast to DLMS_AUTHENTICATION, the password,
// and whether invoke-ids auto-increase. In these rows client address 16 goes with level 0, 32 with
// level 1 and 48 with level 2.
void TestSessions::replay_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("clientAddress");
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("physical");
    QTest::addColumn<int>("authentication");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<bool>("numbered"); // each request its own invoke-id
    const QByteArray secret("12345678");
    QTest::newRow("none") << "hdlc-session-none.txt" << 16 << 1 << 17 << 0 << QByteArray() << false;
    QTest::newRow("none, one-byte server") << "hdlc-session-none-1byte.txt" << 16 << 0 << 1 << 0 << QByteArray()
                                           << false;
    QTest::newRow("low") << "hdlc-session-low.txt" << 32 << 1 << 17 << 1 << secret << false;
    QTest::newRow("low, one-byte server") << "hdlc-session-low-1byte.txt" << 32 << 0 << 1 << 1 << secret << false;
    QTest::newRow("high") << "hdlc-session-high.txt" << 48 << 1 << 17 << 2 << secret << false;
    QTest::newRow("high, one-byte server") << "hdlc-session-high-1byte.txt" << 48 << 0 << 1 << 2 << secret << false;
    QTest::newRow("high, 16-byte secret") << "hdlc-session-high-16byte-secret.txt" << 48 << 1 << 17 << 2
                                          << QByteArray("0123456789ABCDEF") << false;
    // A server that answers the read of an object it lacks with invoke-id 1, whatever the request's.
    QTest::newRow("low, a refusal with another invoke-id") << "hdlc-session-low-refusal-other-id.txt" << 32 << 1
                                                            << 17 << 1 << secret << true;
}

// Walks the session in order with one client, so the client's state carries from one exchange to
// the next. The UA after SNRM sets the HDLC sizes and the AARE sets the server PDU size, and later
// requests are built from that state. A client request is regenerated and compared byte for byte,
// and a server reply is fed to GetData and checked against the recorded values.
void TestSessions::replay()
{
    QFETCH(QString, file);
    QFETCH(int, clientAddress);
    QFETCH(int, logical);
    QFETCH(int, physical);
    QFETCH(int, authentication);
    QFETCH(QByteArray, password);
    QFETCH(bool, numbered);
    const QList<Exchange> session = LoadSession(file);
    // A file that cannot be read yields an empty list, so this check also catches a missing or
    // misplaced file. Eight is the smallest session accepted.
    QVERIFY2(session.size() >= 8, qPrintable("cannot read " + file));

    const int serverAddress = CGXDLMSClient::GetServerAddress(logical, physical, 0);
    // An empty password becomes nullptr, so the rows without authentication pass no password at
    // all.
    CGXDLMSSecureClient client(true, clientAddress, serverAddress, static_cast<DLMS_AUTHENTICATION>(authentication),
                               password.isEmpty() ? nullptr : password.constData(), DLMS_INTERFACE_TYPE_HDLC);
    client.GetCiphering()->SetSecurity(DLMS_SECURITY_NONE);
    client.SetAutoIncreaseInvokeID(numbered);
    client.SetDateTimeSkips(static_cast<DATETIME_SKIPS>(0x300));
    // The recorded client also proposes general protection (bit 1 of the conformance block).
    client.SetProposedConformance(static_cast<DLMS_CONFORMANCE>(0x401E5D));
    // A fixed challenge makes the client's generated challenge repeat on every run, which keeps
    // the regenerated requests comparable to the recorded bytes.
    QCOMPARE(client.SetFixedChallenge(CGXByteBuffer::FromHexString("000102030405060708090A0B0C0D0E0F")), 0);

    // serial is the object read by the ordinary GET.req exchanges and updated from their replies.
    // missing is read only by "GET.req missing", whose reply is the refusal.
    CGXDLMSData serial("0.0.96.1.0.255");
    CGXDLMSRegister missing("1.0.52.7.0.255");
    // Remembers the name of the latest request so that a UA is parsed as a connection reply only
    // when it answers SNRM, and not when it answers DISC.
    QString lastRequest;
    for (const Exchange& exchange : session) {
        if (exchange.fromClient) {
            lastRequest = exchange.name;
            std::vector<CGXByteBuffer> packets;
            // The branches are tried in order, so the exact "GET.req missing" match must stay
            // ahead of the broader startsWith("GET.req") test. Otherwise the missing object would
            // never be read.
            if (exchange.name == "SNRM")
                QCOMPARE(client.SNRMRequest(packets), 0);
            else if (exchange.name == "AARQ")
                QCOMPARE(client.AARQRequest(packets), 0);
            else if (exchange.name.startsWith("ACTION.req"))
                QCOMPARE(client.GetApplicationAssociationRequest(packets), 0);
            else if (exchange.name == "GET.req missing")
                QCOMPARE(client.Read(&missing, 2, packets), 0);
            else if (exchange.name.startsWith("GET.req"))
                QCOMPARE(client.Read(&serial, 2, packets), 0);
            else if (exchange.name == "DISC")
                QCOMPARE(client.DisconnectRequest(packets), 0);
            else if (exchange.name == "RLRQ")
                continue; // The client releases with DISC alone; the meter's RLRE is still parsed below.
            else
                QFAIL(qPrintable("unexpected request " + exchange.name));
            // Each request must fit one HDLC frame. Both sides are shown as uppercase spaced hex,
            // so a mismatch prints the differing bytes in a readable form.
            QCOMPARE(packets.size(), size_t(1));
            QCOMPARE(ToBytes(packets[0]).toHex(' ').toUpper(), exchange.frame.toHex(' ').toUpper());
            continue;
        }
        CGXByteBuffer buffer = ToBuffer(exchange.frame);
        CGXReplyData reply;
        CGXReplyData notify;
        // A refused read is expected to make GetData return DLMS_ERROR_CODE_UNDEFINED_OBJECT while
        // still yielding a complete GET response. Every other reply must return 0.
        const bool refused = exchange.name == "GET.res refused";
        QCOMPARE(client.GetData(buffer, reply, notify), refused ? int(DLMS_ERROR_CODE_UNDEFINED_OBJECT) : 0);
        // The whole recorded frame must be consumed, with no further block pending and no
        // notification produced.
        QCOMPARE(buffer.GetPosition(), buffer.GetSize());
        QVERIFY(!reply.IsMoreData());
        QVERIFY(!notify.IsComplete());
        if (exchange.name == "UA") {
            QCOMPARE(int(reply.GetCommand()), int(DLMS_COMMAND_UA));
            // Only the UA that answers SNRM carries the negotiated HDLC parameters. The recorded
            // server settles on 128 bytes for both the receive and the transmit information field.
            if (lastRequest == "SNRM") {
                QCOMPARE(client.ParseUAResponse(reply.GetData()), 0);
                QCOMPARE(int(client.GetHdlcSettings().GetMaxInfoRX()), 128);
                QCOMPARE(int(client.GetHdlcSettings().GetMaxInfoTX()), 128);
            }
        } else if (exchange.name == "AARE") {
            QCOMPARE(int(reply.GetCommand()), int(DLMS_COMMAND_AARE));
            QCOMPARE(client.ParseAAREResponse(reply.GetData()), 0);
            // The AARE must leave the client with a server maximum PDU size of 512.
            QCOMPARE(int(client.GetServerMaxPDUSize()), 512);
        } else if (exchange.name == "ACTION.res") {
            QCOMPARE(int(reply.GetCommand()), int(DLMS_COMMAND_METHOD_RESPONSE));
            // The method response is checked as the reply to the association request built for the
            // ACTION.req exchanges.
            QCOMPARE(client.ParseApplicationAssociationResponse(reply.GetData()), 0);
        } else if (refused) {
            QCOMPARE(int(reply.GetCommand()), int(DLMS_COMMAND_GET_RESPONSE));
            QVERIFY(reply.IsComplete());
        } else if (exchange.name.startsWith("GET.res")) {
            QCOMPARE(int(reply.GetCommand()), int(DLMS_COMMAND_GET_RESPONSE));
            QCOMPARE(int(reply.GetValue().vt), int(DLMS_DATA_TYPE_OCTET_STRING));
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(reply.GetValue().byteArr.data()),
                                int(reply.GetValue().byteArr.size())),
                     QByteArray("PEER-0001234567"));
            // Stores the decoded octet string as attribute 2 of serial, and this must succeed for
            // the recorded value.
            QCOMPARE(client.UpdateValue(serial, 2, reply.GetValue()), 0);
        } else if (exchange.name == "RLRE") {
            QCOMPARE(int(reply.GetCommand()), int(DLMS_COMMAND_RELEASE_RESPONSE));
        } else {
            QFAIL(qPrintable("unexpected reply " + exchange.name));
        }
    }
}

KORVANE_TEST(TestSessions)
#include "tst_sessions.moc"
