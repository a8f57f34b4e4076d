// Drives dlms::server::ApplicationServer with request APDUs (no HDLC) over the fixture model and
// checks the answer APDUs, the association outcome and the request log.

#include "dlms/server/applicationserver.h"

#include "dlms/association/aare.h"
#include "dlms/association/aarq.h"
#include "dlms/association/authentication.h"
#include "dlms/codec/axdr.h"
#include "dlms/server/session.h"
#include "dlms/services/setrequest.h"
#include "servertestmodel.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

using namespace dlms::server;

namespace {

// Turns spaced hex text, the form used by every table row below, into a byte buffer through the
// library's FromHexString.
CGXByteBuffer Hex(const char* text)
{
    return CGXByteBuffer::FromHexString(text);
}

// Renders a buffer in the same spaced uppercase form as the table strings, so replies compare as
// text; each byte takes three characters, so left(8) keeps three bytes ("C4 02 C1") and left(14)
// keeps five ("C4 01 C1 00 09").
QString ToHex(const CGXByteBuffer& data)
{
    return QString::fromStdString(data.ToHexString());
}

// Puts the characters of a C string into a buffer; the tests use it for LLS passwords and for
// secrets written to or presented to the association objects.
CGXByteBuffer Text(const char* text)
{
    CGXByteBuffer bytes;
    bytes.AddString(text);
    return bytes;
}

}

// Each test function drives one ApplicationServer built over the fixture model, settings, faults
// and request log held here; Associate opens an association under a client SAP and Request sends
// further APDUs under that same SAP.
class tst_ApplicationServer : public QObject {
    Q_OBJECT

private slots:
    // QtTest calls this before every test function and every data row, so no row sees another
    // row's association, model changes, faults or log entries.
    void init();

    void associate_data();
    void associate();
    void refusedInitiate_data();
    void refusedInitiate();
    void highLevelPass3_data();
    void highLevelPass3();
    void writtenSecretNextAssociation_data();
    void writtenSecretNextAssociation();

    void get_data();
    void get();
    void getByBlocks();
    void getBlockErrors_data();
    void getBlockErrors();
    void invokeIdEchoed_data();
    void invokeIdEchoed();
    void invokeIdFixed_data();
    void invokeIdFixed();
    void invokeIdFixedAfterEchoes();
    void set_data();
    void set();
    void setByBlocks();
    void action_data();
    void action();
    void withoutAssociation();
    void requestLog();

private:
    CGXByteBuffer Request(const CGXByteBuffer& apdu, bool* answered = nullptr);
    CGXByteBuffer Associate(int clientSap, unsigned char mechanism, const CGXByteBuffer& value,
                            unsigned short maxPdu = 0xFFFF);

    // Rebuilt in init so model edits made by one row (rights, rows, written secrets) never leak
    // into the next.
    std::unique_ptr<ServerTestModel> model;
    // Tests change these settings after init and before associating, and expect the server to act
    // on the new values.
    SessionSettings settings;
    // Fault switches such as cutAfterBlock and accessFaults; they are set the same way as
    // settings, after init.
    Faults faults;
    // Every handled request appends a RequestRecord here; requestLog and setByBlocks read it back.
    std::vector<RequestRecord> log;
    std::unique_ptr<ApplicationServer> server;
    // Client SAP under which Request hands APDUs to the server; Associate overwrites it, and
    // refusedInitiate sets it directly.
    int clientSap = 32;
};

void tst_ApplicationServer::init()
{
    model = std::make_unique<ServerTestModel>();
    // A fixed 16-byte server challenge, so rows with diagnostic 14 can compare it with the AARE's
    // responding authentication value, and the HLS pass-3 answer can be computed ahead of time.
    model->challenge = Hex("10 11 12 13 14 15 16 17 18 19 1A 1B 1C 1D 1E 1F").GetBytes();
    settings = SessionSettings();
    faults = Faults();
    log.clear();
    // Built last, after everything it is given has been reset.
    server = std::make_unique<ApplicationServer>(*model, settings, faults, log);
    clientSap = 32;
}

// Copies the APDU into a fresh buffer because HandleApdu reads from a non-const one; the reply
// stays empty when the server sends nothing, which the "transfer cut after block 1" row checks
// through answered.
CGXByteBuffer tst_ApplicationServer::Request(const CGXByteBuffer& apdu, bool* answered)
{
    CGXByteBuffer request(apdu.GetBytes());
    CGXByteBuffer reply;
    // The return value tells whether an answer was produced at all; the reply contents are
    // returned whether or not the caller asks for this flag.
    bool sent = server->HandleApdu(clientSap, request, reply);
    if (answered != nullptr)
        *answered = sent;
    return reply;
}

// Builds an AARQ carrying only the mechanism, the calling authentication value and the proposed
// maximum receive PDU (0xFFFF unless a test asks for 128), and sends it under sap, which also
// becomes the SAP of every later Request.
CGXByteBuffer tst_ApplicationServer::Associate(int sap, unsigned char mechanism, const CGXByteBuffer& value,
                                               unsigned short maxPdu)
{
    clientSap = sap;
    dlms::association::Aarq aarq;
    aarq.mechanismId = mechanism;
    aarq.callingAuthenticationValue = value;
    aarq.initiate.maxReceivePduSize = maxPdu;
    CGXByteBuffer apdu;
    dlms::association::BuildAarq(aarq, apdu);
    return Request(apdu);
}

// Each row gives the client SAP, the mechanism id, the calling authentication text, the expected
// AARE result and diagnostic, and whether the association is open afterwards.
void tst_ApplicationServer::associate_data()
{
    QTest::addColumn<int>("sap");
    QTest::addColumn<int>("mechanism");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("diagnostic");
    QTest::addColumn<bool>("open");

    QTest::newRow("public client, no authentication") << 16 << 0 << "" << 0 << 0 << true;
    QTest::newRow("reader, right password") << 32 << 1 << "12345678" << 0 << 0 << true;
    QTest::newRow("reader, wrong password") << 32 << 1 << "12345679" << 1 << 13 << false;
    QTest::newRow("reader, empty password") << 32 << 1 << "" << 1 << 13 << false;
    QTest::newRow("reader, no mechanism") << 32 << 0 << "" << 1 << 12 << false;
    QTest::newRow("reader, HLS mechanism") << 32 << 2 << "0123456789ABCDEF" << 1 << 11 << false;
    QTest::newRow("public client with a password") << 16 << 1 << "12345678" << 1 << 11 << false;
    // HLS pass 2 is accepted with result 0 but diagnostic 14, and the association stays closed
    // until pass 3 succeeds, so open is false.
    QTest::newRow("configurator, HLS pass 2") << 48 << 2 << "0123456789ABCDEF" << 0 << 14 << false;
    QTest::newRow("configurator, LLS mechanism") << 48 << 1 << "12345678" << 1 << 11 << false;
    // A 4-character challenge is refused with the same diagnostic as a wrong password.
    QTest::newRow("configurator, challenge too short") << 48 << 2 << "0123" << 1 << 13 << false;
    QTest::newRow("unknown client") << 1 << 0 << "" << 1 << 1 << false;
}

// Parses the AARE and checks result, diagnostic and association state; the conformance and PDU
// size are checked only when the result is 0.
void tst_ApplicationServer::associate()
{
    QFETCH(int, sap);
    QFETCH(int, mechanism);
    QFETCH(QString, value);
    QFETCH(int, result);
    QFETCH(int, diagnostic);
    QFETCH(bool, open);

    CGXByteBuffer reply = Associate(sap, static_cast<unsigned char>(mechanism), Text(qPrintable(value)));
    dlms::association::Aare aare;
    QCOMPARE(dlms::association::ParseAare(reply, aare), 0);
    QCOMPARE(int(aare.result), result);
    QCOMPARE(int(aare.diagnostic), diagnostic);
    QCOMPARE(server->IsAssociated(), open);
    // When the server asks for pass 3, the challenge it sends back must be the model's fixed
    // challenge set in init.
    if (diagnostic == 14)
        QCOMPARE(aare.respondingAuthenticationValue.GetBytes(), model->challenge);
    if (result == 0) {
        // Grant = proposal (00 1E 5D) AND the offer for that client.
        QCOMPARE(aare.initiate.conformance, sap == 16 ? 0x00101Cu : 0x001E1Du);
        // The server answers 512 even though Associate proposed 0xFFFF.
        QCOMPARE(int(aare.initiate.maxReceivePduSize), 512);
    }
}

// Each row gives the proposed application context name and DLMS version, the expected diagnostic,
// and whether the AARE carries a confirmed service error.
void tst_ApplicationServer::refusedInitiate_data()
{
    QTest::addColumn<int>("context");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("diagnostic");
    QTest::addColumn<bool>("serviceError");

    QTest::newRow("short-name referencing") << 2 << 6 << 2 << false;
    QTest::newRow("ciphered context") << 3 << 6 << 2 << false;
    QTest::newRow("DLMS version 5") << 1 << 5 << 1 << true;
}

// Uses SAP 16 with the AARQ's default mechanism, so neither authentication nor the password can be
// the reason for the refusal.
void tst_ApplicationServer::refusedInitiate()
{
    QFETCH(int, context);
    QFETCH(int, version);
    QFETCH(int, diagnostic);
    QFETCH(bool, serviceError);

    clientSap = 16;
    dlms::association::Aarq aarq;
    aarq.applicationContextName = static_cast<unsigned char>(context);
    aarq.initiate.dlmsVersion = static_cast<unsigned char>(version);
    CGXByteBuffer apdu;
    QCOMPARE(dlms::association::BuildAarq(aarq, apdu), 0);
    CGXByteBuffer reply = Request(apdu);
    dlms::association::Aare aare;
    QCOMPARE(dlms::association::ParseAare(reply, aare), 0);
    QCOMPARE(int(aare.result), 1);
    QCOMPARE(int(aare.diagnostic), diagnostic);
    // The refusal still echoes the context name the client proposed.
    QCOMPARE(int(aare.applicationContextName), context);
    QCOMPARE(aare.hasConfirmedServiceError, serviceError);
    if (serviceError) {
        // Initiate error, DLMS version too low: the client reports 0x40010601.
        QCOMPARE(int(aare.errorService), 1);
        QCOMPARE(int(aare.errorType), 6);
        QCOMPARE(int(aare.errorValue), 1);
    }
    QVERIFY(!server->IsAssociated());
}

// answer is appended after the method-1 request head, denyOnFailure sets hlsFailureAsDenied, and
// reply is the whole expected action response.
void tst_ApplicationServer::highLevelPass3_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("denyOnFailure");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<bool>("open");

    // f(StoC) and f(CtoS) with the secret "12345678" (AES-128-ECB known answers).
    QTest::newRow("right answer") << "09 10 53 40 3C B0 6D 70 9C E6 F6 14 A3 E6 51 87 85 DA" << false
                                  << "C7 01 C1 00 01 00 09 10 94 95 02 F8 D6 22 A5 97 67 C6 C7 D0 1A 33 1C 2B" << true;
    // Differs from the right answer only in its last byte (DB instead of DA), and is answered
    // without opening the association.
    QTest::newRow("wrong answer") << "09 10 53 40 3C B0 6D 70 9C E6 F6 14 A3 E6 51 87 85 DB" << false
                                  << "C7 01 C1 00 00" << false;
    // With hlsFailureAsDenied set, the failed pass 3 comes back as "C7 01 C1 03 00" instead of "C7
    // 01 C1 00 00".
    QTest::newRow("wrong answer, refused") << "09 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00" << true
                                           << "C7 01 C1 03 00" << false;
    // An answer that starts with a different tag gets the same reply as a wrong answer.
    QTest::newRow("answer not an octet string") << "06 00 00 00 01" << false << "C7 01 C1 00 00" << false;
}

void tst_ApplicationServer::highLevelPass3()
{
    QFETCH(QString, answer);
    QFETCH(bool, denyOnFailure);
    QFETCH(QString, reply);
    QFETCH(bool, open);

    // Must be set before Associate, because the server consults it while the association is
    // pending.
    settings.hlsFailureAsDenied = denyOnFailure;
    // Pass 2 under the configurator SAP with a 16-byte client challenge; the association stays
    // closed until pass 3.
    Associate(48, 2, Hex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
    QVERIFY(!server->IsAssociated());
    // While pass 3 is pending, a GET of the serial number is refused exactly as an unassociated
    // read would be, with "C4 01 C1 01 03".
    QCOMPARE(ToHex(Request(Hex("C0 01 C1 00 01 00 00 60 01 00 FF 02 00"))), QString("C4 01 C1 01 03"));

    // Method 1 call on the current association object; the row's answer bytes are appended as its
    // parameter.
    CGXByteBuffer apdu = Hex("C3 01 C1 00 0F 00 00 28 00 00 FF 01 01");
    apdu.Set(Hex(qPrintable(answer)));
    QCOMPARE(ToHex(Request(apdu)), reply);
    QCOMPARE(server->IsAssociated(), open);
    // After pass 3 the same GET either succeeds, shown by its first five bytes "C4 01 C1 00 09",
    // or is still refused.
    QCOMPARE(ToHex(Request(Hex("C0 01 C1 00 01 00 00 60 01 00 FF 02 00"))).left(14),
             QString(open ? "C4 01 C1 00 09" : "C4 01 C1 01 03"));
}

// sap selects HLS (48) or LLS (32), association holds the logical name of the object whose
// attribute 7 is written, and secret is what the second connection presents.
void tst_ApplicationServer::writtenSecretNextAssociation_data()
{
    QTest::addColumn<int>("sap");
    QTest::addColumn<QString>("association");
    QTest::addColumn<QString>("secret");
    QTest::addColumn<bool>("open");

    // The configurator writes attribute 7 instead of calling method 2; the meter must take it.
    QTest::newRow("HLS, new secret") << 48 << "00 00 28 00 03 FF" << "ABCDEFGH" << true;
    QTest::newRow("HLS, old secret refused") << 48 << "00 00 28 00 03 FF" << "12345678" << false;
    QTest::newRow("LLS, new secret") << 32 << "00 00 28 00 02 FF" << "ABCDEFGH" << true;
    QTest::newRow("LLS, old secret refused") << 32 << "00 00 28 00 02 FF" << "12345678" << false;
}

void tst_ApplicationServer::writtenSecretNextAssociation()
{
    QFETCH(int, sap);
    QFETCH(QString, association);
    QFETCH(QString, secret);
    QFETCH(bool, open);

    // Configurator SAP 48 uses mechanism 2, any other SAP uses mechanism 1 with a password.
    const unsigned char mechanism = sap == 48 ? 2 : 1;
    const CGXByteBuffer challenge = Hex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F");
    // Opens an association with the given secret; for HLS pass 3 answers f(StoC) under that secret.
    const auto connect = [&](const CGXByteBuffer& key) {
        // A new server over the same model, settings, faults and log, so only what the model
        // stores carries over into the next association.
        server = std::make_unique<ApplicationServer>(*model, settings, faults, log);
        // HLS sends the fixed client challenge in pass 2; LLS sends the key itself as the
        // password.
        Associate(sap, mechanism, mechanism == 2 ? challenge : key);
        if (mechanism != 2)
            return;
        CGXByteBuffer answer;
        // Computes f(StoC) under key from the model's challenge; with the old secret this gives
        // the same bytes as the "right answer" row of highLevelPass3.
        QCOMPARE(dlms::association::Mechanism2Function(key, CGXByteBuffer(model->challenge), answer), 0);
        // Same method-1 head as highLevelPass3, already followed by the "09 10" head that its
        // answers begin with, so only the 16 computed bytes are appended.
        CGXByteBuffer apdu = Hex("C3 01 C1 00 0F 00 00 28 00 00 FF 01 01 09 10");
        apdu.Set(answer);
        Request(apdu);
    };

    connect(Text("12345678"));
    QVERIFY(server->IsAssociated());
    // Builds a SET of attribute 7 of the row's association object with the 8 characters
    // "ABCDEFGH"; "C5 01 C1 00" is the expected success reply.
    CGXByteBuffer write = Hex("C1 01 C1 00 0F");
    write.Set(Hex(qPrintable(association)));
    write.Set(Hex("07 00 09 08"));
    write.Set(Text("ABCDEFGH"));
    QCOMPARE(ToHex(Request(write)), QString("C5 01 C1 00"));

    // The second association succeeds only with the newly written secret; "12345678" is refused
    // because the write replaced it.
    connect(Text(qPrintable(secret)));
    QCOMPARE(server->IsAssociated(), open);
}

// Each row gives the client SAP, a full GET request and the full expected reply.
void tst_ApplicationServer::get_data()
{
    QTest::addColumn<int>("sap");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");

    QTest::newRow("serial number") << 32 << "C0 01 C1 00 01 00 00 60 01 00 FF 02 00"
        << "C4 01 C1 00 09 0F 50 45 45 52 2D 30 30 30 31 32 33 34 35 36 37";
    // Invoke byte C7 in the request must come back as C7 in the reply.
    QTest::newRow("invoke id echoed") << 32 << "C0 01 C7 00 01 01 02 03 04 05 FF 02 00" << "C4 01 C7 00 06 00 00 00 00";
    QTest::newRow("no such object") << 32 << "C0 01 C1 00 01 00 00 60 01 09 FF 02 00" << "C4 01 C1 01 04";
    QTest::newRow("class differs from the object") << 32 << "C0 01 C1 00 03 00 00 60 01 00 FF 02 00" << "C4 01 C1 01 04";
    QTest::newRow("attribute past the class") << 32 << "C0 01 C1 00 01 00 00 60 01 00 FF 03 00" << "C4 01 C1 01 04";
    // Depends on the rights entry get() adds for SAP 16 on attribute 7 of 0.0.40.0.2.255; the next
    // row reads the same attribute under SAP 32 and gets the secret.
    QTest::newRow("denied by the model") << 16 << "C0 01 C1 00 0F 00 00 28 00 02 FF 07 00" << "C4 01 C1 01 03";
    QTest::newRow("secret readable by another client") << 32 << "C0 01 C1 00 0F 00 00 28 00 02 FF 07 00"
        << "C4 01 C1 00 09 08 31 32 33 34 35 36 37 38";
    // Range selection on the profile from 01:00 to 02:00 returns two rows of three columns.
    QTest::newRow("range 01:00 to 02:00") << 32
        << "C0 01 C1 00 07 01 00 63 01 00 FF 02 01 01 02 04 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 "
           "09 0C 07 E8 01 0F 01 01 00 00 00 80 00 FF 09 0C 07 E8 01 0F 01 02 00 00 00 80 00 FF 01 00"
        << "C4 01 C1 00 01 02 "
           "02 03 09 0C 07 E8 01 0F 01 01 00 00 00 80 00 FF 11 00 06 00 00 00 65 "
           "02 03 09 0C 07 E8 01 0F 01 02 00 00 00 80 00 FF 11 80 06 00 00 00 66";
    // A range with one selected column returns one row holding only that column's value.
    QTest::newRow("range, one selected column") << 32
        << "C0 01 C1 00 07 01 00 63 01 00 FF 02 01 01 02 04 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 "
           "09 0C 07 E8 01 0F 01 03 00 00 00 80 00 FF 09 0C 07 E8 01 10 02 00 00 00 00 80 00 FF "
           "01 01 02 04 12 00 01 09 06 01 00 01 08 00 FF 0F 02 12 00 00"
        << "C4 01 C1 00 01 01 02 01 06 00 00 00 67";
    QTest::newRow("range outside the buffer") << 32
        << "C0 01 C1 00 07 01 00 63 01 00 FF 02 01 01 02 04 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 "
           "09 0C 07 E9 01 0F 01 01 00 00 00 80 00 FF 09 0C 07 E9 01 0F 01 02 00 00 00 80 00 FF 01 00"
        << "C4 01 C1 00 01 00";
    // Selecting a column the profile does not have is refused with result FA, like selector 3 and
    // selective access on a Data object.
    QTest::newRow("range, unknown selected column") << 32
        << "C0 01 C1 00 07 01 00 63 01 00 FF 02 01 01 02 04 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 "
           "09 0C 07 E8 01 0F 01 03 00 00 00 80 00 FF 09 0C 07 E8 01 10 02 00 00 00 00 80 00 FF "
           "01 01 02 04 12 00 03 09 06 01 00 01 08 00 FF 0F 02 12 00 00"
        << "C4 01 C1 01 FA";
    QTest::newRow("entries 2 to 3, columns 2 to 3") << 32
        << "C0 01 C1 00 07 01 00 63 01 00 FF 02 01 02 02 04 06 00 00 00 02 06 00 00 00 03 12 00 02 12 00 03"
        << "C4 01 C1 00 01 02 02 02 11 00 06 00 00 00 65 02 02 11 80 06 00 00 00 66";
    QTest::newRow("entries 4 to the last, all columns") << 32
        << "C0 01 C1 00 07 01 00 63 01 00 FF 02 01 02 02 04 06 00 00 00 04 06 00 00 00 00 12 00 01 12 00 00"
        << "C4 01 C1 00 01 01 02 03 09 0C 07 E8 01 0F 01 03 00 00 00 80 00 FF 11 00 06 00 00 00 67";
    QTest::newRow("selector 3") << 32
        << "C0 01 C1 00 07 01 00 63 01 00 FF 02 01 03 00" << "C4 01 C1 01 FA";
    QTest::newRow("selective access on a Data object") << 32
        << "C0 01 C1 00 01 00 00 60 01 00 FF 02 01 02 02 04 06 00 00 00 01 06 00 00 00 00 12 00 01 12 00 00"
        << "C4 01 C1 01 FA";
    // Requests the server does not serve, or cannot parse, are answered with a D8 APDU instead of
    // a Get response.
    QTest::newRow("with-list is not served") << 32 << "C0 03 C1 01 00 01 00 00 60 01 00 FF 02 00" << "D8 01 02";
    QTest::newRow("truncated request") << 32 << "C0 01 C1 00 01 00 00" << "D8 01 03";
    QTest::newRow("public client reads the serial") << 16 << "C0 01 C1 00 01 00 00 60 01 00 FF 02 00"
        << "C4 01 C1 00 09 0F 50 45 45 52 2D 30 30 30 31 32 33 34 35 36 37";
}

// The SAP comes from the row, so each row runs in its own association.
void tst_ApplicationServer::get()
{
    QFETCH(int, sap);
    QFETCH(QString, request);
    QFETCH(QString, reply);

    // Added before Associate; only the "denied by the model" row, under SAP 16, depends on it.
    model->rights[{16, "0.0.40.0.2.255", Operation::Read, 7}] = 3;
    // SAP 16 associates with no authentication; any other SAP uses LLS with "12345678".
    Associate(sap, sap == 16 ? 0 : 1, Text(sap == 16 ? "" : "12345678"));
    QVERIFY(server->IsAssociated());
    QCOMPARE(ToHex(Request(Hex(qPrintable(request)))), reply);
}

void tst_ApplicationServer::getByBlocks()
{
    // 1000 bytes of octet string against a 128-byte client PDU: blocks of at most 128 bytes.
    Associate(32, 1, Text("12345678"), 128);
    // The first request asks for the 1000-byte attribute; the reply opens a block transfer because
    // the client PDU is only 128 bytes.
    CGXByteBuffer reply = Request(Hex("C0 01 C1 00 01 00 00 60 01 01 FF 02 00"));
    CGXByteBuffer joined;
    std::uint32_t block = 1;
    for (;;) {
        QVERIFY(reply.GetSize() <= 128);
        QCOMPARE(ToHex(reply).left(8), QString("C4 02 C1"));
        unsigned char last = 0;
        std::uint32_t number = 0;
        // Skips the three head bytes, then reads the last-block flag, the 32-bit block number, the
        // result and the raw-data length; that length must equal what is left in the reply.
        reply.SetPosition(3);
        QCOMPARE(reply.GetUInt8(&last), 0);
        QCOMPARE(reply.GetUInt32(&number), 0);
        QCOMPARE(number, block);
        unsigned char result = 0xFF;
        QCOMPARE(reply.GetUInt8(&result), 0);
        QCOMPARE(int(result), 0);
        unsigned long length = 0;
        QCOMPARE(dlms::axdr::GetObjectCount(reply, length), 0);
        QCOMPARE(length, reply.Available());
        // Appends only the bytes after the length, so joined ends up holding the whole encoded
        // value.
        joined.Set(reply, reply.GetPosition());
        if (last != 0)
            break;
        CGXByteBuffer next = Hex("C0 02 C1");
        // Acknowledges the block just received by its number, for example "C0 02 C1 00 00 00 01"
        // after block 1, then counts up to the number expected next.
        next.SetUInt32(block++);
        reply = Request(next);
    }
    // block ends equal to the last block's number; seven replies of at most 128 bytes hold at most
    // 896 bytes, fewer than the 1000 data bytes, so there must be at least 8 blocks.
    QVERIFY(block > 7);
    CGXDLMSVariant value;
    QCOMPARE(dlms::axdr::Decode(joined, value), 0);
    QCOMPARE(value.GetSize(), 1000);
    // Checks the last byte: 999 & 0xFF is 231.
    QCOMPARE(int(value.byteArr[999]), 999 & 0xFF);
}

// cutAfter goes into faults.cutAfterBlock (0 leaves transfers alone), next is the request sent
// after block 1, answered says whether the server replies, and reply is the expected head.
void tst_ApplicationServer::getBlockErrors_data()
{
    QTest::addColumn<int>("cutAfter");
    QTest::addColumn<QString>("next");
    QTest::addColumn<bool>("answered");
    QTest::addColumn<QString>("reply");

    QTest::newRow("next after block 1") << 0 << "C0 02 C1 00 00 00 01" << true << "C4 02 C1 00 00 00 00 02 00";
    // Asking for block 5, which was never sent, is refused with result 01 and the requested block
    // number.
    QTest::newRow("wrong block number") << 0 << "C0 02 C1 00 00 00 05" << true << "C4 02 C1 01 00 00 00 05 01 13";
    // With the cut after block 1, the server sends nothing for the acknowledgement of block 1.
    QTest::newRow("transfer cut after block 1") << 1 << "C0 02 C1 00 00 00 01" << false << "";
    QTest::newRow("cut later than this block") << 2 << "C0 02 C1 00 00 00 01" << true << "C4 02 C1 00 00 00 00 02 00";
}

// Starts the 1000-byte transfer with a 128-byte PDU, then sends the row's request.
void tst_ApplicationServer::getBlockErrors()
{
    QFETCH(int, cutAfter);
    QFETCH(QString, next);
    QFETCH(bool, answered);
    QFETCH(QString, reply);

    faults.cutAfterBlock = cutAfter;
    Associate(32, 1, Text("12345678"), 128);
    // The first block's reply is not checked here.
    Request(Hex("C0 01 C1 00 01 00 00 60 01 01 FF 02 00"));
    bool sent = false;
    QString got = ToHex(Request(Hex(qPrintable(next)), &sent));
    QCOMPARE(sent, answered);
    // Only the head of the reply is compared; for the cut row the expected string is empty, so the
    // answered flag is what that row checks.
    QCOMPARE(got.left(reply.size()), reply);
}

// reply holds only the head of the expected answer; the invoke byte of each request differs from
// C1.
void tst_ApplicationServer::invokeIdEchoed_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply"); // its head
    QTest::newRow("GET") << "C0 01 C7 00 01 00 00 60 01 00 FF 02 00" << "C4 01 C7 00";
    QTest::newRow("GET refused") << "C0 01 C7 00 01 00 00 60 01 09 FF 02 00" << "C4 01 C7 01 04";
    QTest::newRow("GET, first block") << "C0 01 C8 00 01 00 00 60 01 01 FF 02 00" << "C4 02 C8 00 00 00 00 01";
    QTest::newRow("GET, next block") << "C0 02 C9 00 00 00 01" << "C4 02 C9 00 00 00 00 02";
    QTest::newRow("GET, a block never sent") << "C0 02 CA 00 00 00 05" << "C4 02 CA 01 00 00 00 05";
    QTest::newRow("SET") << "C1 01 C2 00 01 01 02 03 04 05 FF 02 00 06 00 00 00 01" << "C5 01 C2 00";
    // A SET block with no transfer in progress is refused, yet still carries the request's invoke
    // id.
    QTest::newRow("SET, a block without a transfer") << "C1 03 CF 01 00 00 00 02 01 00" << "C5 03 CF 12";
    QTest::newRow("ACTION") << "C3 01 C3 00 07 01 00 63 01 00 FF 01 01 0F 00" << "C7 01 C3 00";
}

// Every answer carries the invoke-id of the request it answers, GET blocks and refusals included,
// as a meter's do: the client takes an answer only for the request it answers.
void tst_ApplicationServer::invokeIdEchoed()
{
    QFETCH(QString, request);
    QFETCH(QString, reply);
    Associate(32, 1, Text("12345678"), 128);
    // Block rows need a transfer in progress, so one is started under invoke byte C1 before the
    // row's request, which uses another id.
    if (request.startsWith("C0 02"))
        Request(Hex("C0 01 C1 00 01 00 00 60 01 01 FF 02 00"));
    QCOMPARE(ToHex(Request(Hex(qPrintable(request)))).left(reply.size()), reply);
}

// Both modes run the same requests: fixedOrEcho is "C1" when every answer uses the fixed id and
// "C7" (the request's own id) when only refusals do, and refusal rows expect C1 in both modes.
void tst_ApplicationServer::invokeIdFixed_data()
{
    QTest::addColumn<bool>("everyAnswer"); // else refusals only
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply"); // its head
    for (const bool every : {false, true}) {
        const QString fixedOrEcho = every ? "C1" : "C7";
        const QString mode = every ? "every answer: " : "refusals: ";
        QTest::newRow(qPrintable(mode + "GET")) << every << "C0 01 C7 00 01 00 00 60 01 00 FF 02 00"
                                                << "C4 01 " + fixedOrEcho + " 00";
        QTest::newRow(qPrintable(mode + "GET refused")) << every << "C0 01 C7 00 01 00 00 60 01 09 FF 02 00"
                                                        << "C4 01 C1 01 04";
        QTest::newRow(qPrintable(mode + "GET, next block"))
            << every << "C0 02 C7 00 00 00 01" << "C4 02 " + fixedOrEcho + " 00 00 00 00 02";
        QTest::newRow(qPrintable(mode + "GET, a block never sent"))
            << every << "C0 02 C7 00 00 00 05" << "C4 02 C1 01 00 00 00 05";
        QTest::newRow(qPrintable(mode + "SET")) << every << "C1 01 C7 00 01 01 02 03 04 05 FF 02 00 06 00 00 00 01"
                                                << "C5 01 " + fixedOrEcho + " 00";
        QTest::newRow(qPrintable(mode + "SET refused"))
            << every << "C1 01 C7 00 01 01 02 03 04 06 FF 02 00 11 01" << "C5 01 C1 04";
        QTest::newRow(qPrintable(mode + "ACTION")) << every << "C3 01 C7 00 07 01 00 63 01 00 FF 01 01 0F 00"
                                                   << "C7 01 " + fixedOrEcho + " 00";
        QTest::newRow(qPrintable(mode + "ACTION refused")) << every << "C3 01 C7 00 07 01 00 63 01 00 FF 09 00"
                                                           << "C7 01 C1 04";
    }
}

// A meter that answers with invoke-id 1 where the request carried another: on its refusals only,
// as a server that sets the request's id only for an object it finds, or on every answer.
void tst_ApplicationServer::invokeIdFixed()
{
    QFETCH(bool, everyAnswer);
    QFETCH(QString, request);
    QFETCH(QString, reply);
    // Maps the row's flag to the two fixed-id modes.
    settings.answerInvokeId = everyAnswer ? SessionSettings::AnswerInvokeId::Fixed
                                          : SessionSettings::AnswerInvokeId::FixedOnRefusal;
    Associate(32, 1, Text("12345678"), 128);
    if (request.startsWith("C0 02"))
        Request(Hex("C0 01 C7 00 01 00 00 60 01 01 FF 02 00"));
    QCOMPARE(ToHex(Request(Hex(qPrintable(request)))).left(reply.size()), reply);
}

// A meter that turns to invoke-id 1 after its first two answers of an association.
void tst_ApplicationServer::invokeIdFixedAfterEchoes()
{
    // Used together with echoedAnswers, so the fixed id applies only after the echoed answers.
    settings.answerInvokeId = SessionSettings::AnswerInvokeId::Fixed;
    // The first two answers echo C7 and C8, and the third carries C1 instead of C9.
    settings.echoedAnswers = 2;
    // Associating twice on the same server and expecting the same heads shows that the count
    // restarts with each association.
    for (int association = 0; association < 2; ++association) {
        Associate(32, 1, Text("12345678"), 128);
        QStringList heads;
        for (const char* id : {"C7", "C8", "C9"})
            heads << ToHex(Request(Hex(qPrintable(QString("C0 01 %1 00 01 00 00 60 01 00 FF 02 00").arg(id))))).left(8);
        QCOMPARE(heads, QStringList({"C4 01 C7", "C4 01 C8", "C4 01 C1"}));
    }
}

// readBack is the expected GET reply after the write; when it is empty, no read-back is done.
void tst_ApplicationServer::set_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<QString>("readBack");

    QTest::newRow("factory mode, UINT32") << "C1 01 C1 00 01 01 02 03 04 05 FF 02 00 06 00 00 00 01"
                                          << "C5 01 C1 00" << "C4 01 C1 00 06 00 00 00 01";
    // A value of the wrong type is refused with result 0C, and the attribute keeps its value 0.
    QTest::newRow("factory mode, wrong type") << "C1 01 C1 00 01 01 02 03 04 05 FF 02 00 11 01"
                                              << "C5 01 C1 0C" << "C4 01 C1 00 06 00 00 00 00";
    QTest::newRow("no such object") << "C1 01 C1 00 01 01 02 03 04 06 FF 02 00 11 01" << "C5 01 C1 04" << "";
    // Refused with result 03 only because of the access fault that set() adds for this attribute.
    QTest::newRow("write denied by a fault") << "C1 01 C1 00 01 00 00 60 01 00 FF 02 00 11 01" << "C5 01 C1 03" << "";
    QTest::newRow("LLS secret") << "C1 01 C1 00 0F 00 00 28 00 02 FF 07 00 09 04 61 62 63 64" << "C5 01 C1 00"
                                << "C4 01 C1 00 09 04 61 62 63 64";
    QTest::newRow("LLS secret as a number") << "C1 01 C1 00 0F 00 00 28 00 02 FF 07 00 11 04" << "C5 01 C1 0C"
                                            << "C4 01 C1 00 09 08 31 32 33 34 35 36 37 38";
    // A SET block with no transfer in progress gets result 12 and the block number.
    QTest::newRow("block without a transfer") << "C1 03 C1 01 00 00 00 02 01 00" << "C5 03 C1 12 00 00 00 02" << "";
}

void tst_ApplicationServer::set()
{
    QFETCH(QString, request);
    QFETCH(QString, reply);
    QFETCH(QString, readBack);

    // Adds one access fault on writes of attribute 2 of 0.0.96.1.0.255, which the "write denied by
    // a fault" row expects to be refused.
    faults.accessFaults.push_back({0, {0, 0, 96, 1, 0, 255}, Operation::Write, 2, 3});
    Associate(32, 1, Text("12345678"));
    CGXByteBuffer apdu = Hex(qPrintable(request));
    QCOMPARE(ToHex(Request(apdu)), reply);
    if (readBack.isEmpty())
        return;
    // Builds the read-back GET by copying 9 bytes from offset 3 of the SET (class id, logical name
    // and attribute index) and appending 0; for the first row this gives "C0 01 C1 00 01 01 02 03
    // 04 05 FF 02 00".
    CGXByteBuffer get = Hex("C0 01 C1");
    get.Set(apdu, 3, 9);
    get.SetUInt8(0);
    QCOMPARE(ToHex(Request(get)), readBack);
}

void tst_ApplicationServer::setByBlocks()
{
    Associate(32, 1, Text("12345678"));
    std::vector<unsigned char> bytes(300, 0xA5);
    CGXByteBuffer encoded;
    // 300 bytes of 0xA5, encoded as one value so they can be split across SET blocks.
    QCOMPARE(dlms::axdr::Encode(encoded, CGXDLMSVariant(bytes.data(), 300)), 0);
    dlms::services::CosemAttributeDescriptor attribute{1, {0, 0, 96, 1, 1, 255}, 2};
    std::vector<CGXByteBuffer> apdus;
    // Splits the encoded value into SET APDUs with a 64-byte limit; the check that there are more
    // than 4 makes sure several middle blocks occur.
    QCOMPARE(dlms::services::BuildSetRequests(attribute, encoded, 64, apdus), 0);
    QVERIFY(apdus.size() > 4);
    for (std::size_t i = 0; i < apdus.size(); ++i) {
        // Every block except the last is acknowledged with "C5 02 C1" and its number, and the last
        // with "C5 03 C1 00" and its number.
        CGXByteBuffer expected = Hex(i + 1 < apdus.size() ? "C5 02 C1" : "C5 03 C1 00");
        expected.SetUInt32(static_cast<std::uint32_t>(i + 1));
        QCOMPARE(ToHex(Request(apdus[i])), ToHex(expected));
    }
    // The value is stored only once the transfer completes, and the log records one Set holding
    // the whole encoded value rather than one record per block.
    QCOMPARE(model->longText->GetValue().byteArr, bytes);
    QCOMPARE(log.back().service, Service::Set);
    QCOMPARE(log.back().value, encoded.GetBytes());

    // A block out of order ends the transfer and leaves the value alone.
    model->longText->SetValue(CGXDLMSVariant(static_cast<unsigned char>(1)));
    // Block 1 starts a new transfer; block 3 then skips block 2 and is refused with 13, and block
    // 2 arrives after the transfer has ended, so it gets 12.
    QCOMPARE(ToHex(Request(apdus[0])), QString("C5 02 C1 00 00 00 01"));
    QCOMPARE(ToHex(Request(apdus[2])), QString("C5 03 C1 13 00 00 00 03"));
    QCOMPARE(ToHex(Request(apdus[1])), QString("C5 03 C1 12 00 00 00 02"));
    QCOMPARE(model->longText->GetValue().vt, DLMS_DATA_TYPE_UINT8);
}

// rowsLeft is the number of profile rows after the request; the rows that leave the profile
// untouched expect 4.
void tst_ApplicationServer::action_data()
{
    QTest::addColumn<int>("sap");
    QTest::addColumn<QString>("request");
    QTest::addColumn<QString>("reply");
    QTest::addColumn<int>("rowsLeft");

    QTest::newRow("profile reset, double-long 0") << 32 << "C3 01 C1 00 07 01 00 63 01 00 FF 01 01 05 00 00 00 00"
                                                  << "C7 01 C1 00 00" << 0;
    QTest::newRow("profile reset, integer 0") << 32 << "C3 01 C1 00 07 01 00 63 01 00 FF 01 01 0F 00"
                                              << "C7 01 C1 00 00" << 0;
    // A reset with stray parameter bytes still succeeds and empties the profile.
    QTest::newRow("profile reset, stray byte") << 32 << "C3 01 C1 00 07 01 00 63 01 00 FF 01 00 00"
                                               << "C7 01 C1 00 00" << 0;
    QTest::newRow("return data") << 32 << "C3 01 C1 00 07 01 00 63 01 00 FF 02 01 0F 00"
                                 << "C7 01 C1 00 01 00 06 00 00 00 04" << 4;
    QTest::newRow("method past the class") << 32 << "C3 01 C1 00 07 01 00 63 01 00 FF 03 00" << "C7 01 C1 04 00" << 4;
    QTest::newRow("denied by the model") << 48 << "C3 01 C1 00 07 01 00 63 01 00 FF 01 00" << "C7 01 C1 03 00" << 4;
    // The public client gets a D8 answer instead of an action response, and no rows are removed.
    QTest::newRow("public client: no action granted") << 16 << "C3 01 C1 00 07 01 00 63 01 00 FF 01 00"
                                                     << "D8 01 02" << 4;
}

void tst_ApplicationServer::action()
{
    QFETCH(int, sap);
    QFETCH(QString, request);
    QFETCH(QString, reply);
    QFETCH(int, rowsLeft);

    // Rights entry for method 1 of the profile under SAP 48, which the "denied by the model" row
    // expects to refuse.
    model->rights[{48, "1.0.99.1.0.255", Operation::Invoke, 1}] = 3;
    if (sap == 48) {
        // SAP 48 needs the full HLS exchange: pass 2 with the fixed client challenge, then the
        // pass-3 answer from highLevelPass3's "right answer" row.
        Associate(48, 2, Hex("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F"));
        Request(Hex("C3 01 C1 00 0F 00 00 28 00 00 FF 01 01 09 10 53 40 3C B0 6D 70 9C E6 F6 14 A3 E6 51 87 85 DA"));
    } else {
        Associate(sap, sap == 16 ? 0 : 1, Text(sap == 16 ? "" : "12345678"));
    }
    QVERIFY(server->IsAssociated());
    QCOMPARE(ToHex(Request(Hex(qPrintable(request)))), reply);
    QCOMPARE(int(model->rows.size()), rowsLeft);
}

// Before association, GET gets "D8 01 01" and another APDU type gets "D8 01 02"; after the release
// answer "63 …" the association is closed, and GET gets "D8 01 01" again.
void tst_ApplicationServer::withoutAssociation()
{
    QCOMPARE(ToHex(Request(Hex("C0 01 C1 00 01 00 00 60 01 00 FF 02 00"))), QString("D8 01 01"));
    QCOMPARE(ToHex(Request(Hex("CC 01 02"))), QString("D8 01 02"));
    Associate(32, 1, Text("12345678"));
    QVERIFY(server->IsAssociated());
    QCOMPARE(ToHex(Request(Hex("62 03 80 01 00"))), QString("63 03 80 01 00"));
    QVERIFY(!server->IsAssociated());
    QCOMPARE(ToHex(Request(Hex("C0 01 C1 00 01 00 00 60 01 00 FF 02 00"))), QString("D8 01 01"));
}

// One association and three requests give exactly four records, in the order they were sent.
void tst_ApplicationServer::requestLog()
{
    Associate(32, 1, Text("12345678"));
    Request(Hex("C0 01 C1 00 07 01 00 63 01 00 FF 02 01 02 02 04 06 00 00 00 02 06 00 00 00 03 12 00 02 12 00 03"));
    Request(Hex("C1 01 C1 00 01 01 02 03 04 05 FF 02 00 06 00 00 00 01"));
    Request(Hex("C3 01 C1 00 07 01 00 63 01 00 FF 01 01 0F 00"));

    QCOMPARE(int(log.size()), 4);
    QCOMPARE(log[0].service, Service::Associate);
    QCOMPARE(log[0].authentication, 1);
    QCOMPARE(log[1].service, Service::Get);
    QCOMPARE(log[1].classId, 7);
    QCOMPARE(log[1].name, (LogicalName{1, 0, 99, 1, 0, 255}));
    QCOMPARE(log[1].index, 2);
    QCOMPARE(log[1].selector, 2);
    // 18 is the size of the entry descriptor after the selector: 2 bytes of structure head, two
    // 5-byte double-long-unsigned values and two 3-byte long-unsigned values.
    QCOMPARE(int(log[1].selection.size()), 18);
    QCOMPARE(log[2].service, Service::Set);
    QCOMPARE(log[2].valueTag, 6);
    // The value keeps its tag byte, and valueTag is that first byte (6).
    QCOMPARE(log[2].value, Hex("06 00 00 00 01").GetBytes());
    QCOMPARE(log[3].service, Service::Action);
    QCOMPARE(log[3].index, 1);
    // Tag 15 is the first byte of the "0F 00" parameter.
    QCOMPARE(log[3].valueTag, 15);
    // The association record carries SAP 32 as well, like the records of the later requests.
    for (const RequestRecord& record : log)
        QCOMPARE(record.clientSap, 32);
}

KORVANE_TEST(tst_ApplicationServer)

#include "tst_applicationserver.moc"
