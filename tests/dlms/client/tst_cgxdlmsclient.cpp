// Drives the client's request builders and reply parsers with the derived vectors: association
// (none, LLS, HLS mechanism 2), GET, range read, SET and ACTION APDUs and frames, settings and
// the state a DISC restores. Meter frames come from a server-role HDLC station.
#include "dlms/client/cgxdlmssecureclient.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/hdlc/hdlcframe.h"
#include "dlms/objects/cgxdlmsassociationlogicalname.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsiechdlcsetup.h"
#include "dlms/objects/cgxdlmslimiter.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmspushsetup.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "tests/dlms/dlmstestsupport.h"

#include "testregistry.h"

#include <QtTest>

// Lets CGXDLMSVariant travel in the QTest data columns of write_data and action_data.
Q_DECLARE_METATYPE(CGXDLMSVariant)

using namespace dlms::hdlc;

using dlmstest::ToBytes;
using dlmstest::ToBuffer;

namespace {

// Turns bytes into spaced uppercase hex, so expected frames compare as text and a mismatch prints
// readably.
QString Hex(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

QString Hex(const CGXByteBuffer& buffer)
{
    return Hex(ToBytes(buffer));
}

// QByteArray::fromHex skips characters that are not hex digits, so the spaces left inside expected
// hex literals do not change the bytes.
QString Hex(const char* text)
{
    return Hex(QByteArray::fromHex(text));
}

// The APDU of a single client I-frame (LLC removed).
QByteArray ApduOf(const CGXByteBuffer& packet)
{
    // A decoding failure yields the bytes "bad frame", which no expected APDU matches, so the
    // caller's comparison fails visibly.
    HdlcFrame frame;
    unsigned long consumed = 0;
    if (DecodeFrame(packet.GetData(), packet.GetSize(), frame, consumed) != 0)
        return QByteArray("bad frame");
    // mid(3) drops the three LLC bytes, E6 E6 00 in the client frames here, leaving the APDU.
    return ToBytes(frame.info).mid(3);
}

// Builds a meter-to-client I-frame from server address 144 with the LLC prefix E6 E7 00. ns and nr
// become its send and receive sequence numbers.
QByteArray ServerI(unsigned int ns, unsigned int nr, const QByteArray& apdu, unsigned int client)
{
    HdlcFrame frame;
    frame.destination = client;
    frame.source = 144;
    frame.control = InformationControl(ns, nr);
    frame.info = ToBuffer(QByteArray::fromHex("E6E700") + apdu);
    CGXByteBuffer out;
    EncodeFrame(frame, out);
    return ToBytes(out);
}

// Shared accepted AARE. associationNone shows this APDU yields conformance 0x00181D and a server
// max PDU of 512.
const char* kAareAccepted = "6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000181D02000007";

// A client 16 on server 144 with its AARQ answered (V(S) 1, V(R) 1), as the link leaves it.
struct Associated {
    CGXDLMSSecureClient client{true, 16, 144, DLMS_AUTHENTICATION_NONE, nullptr, DLMS_INTERFACE_TYPE_HDLC};
    int result = -100;

    // The SNRM and AARQ packets are built but never decoded, and no UA is parsed, so the HDLC
    // settings stay as constructed.
    Associated()
    {
        client.SetDateTimeSkips(static_cast<DATETIME_SKIPS>(0x300));
        std::vector<CGXByteBuffer> packets;
        client.SNRMRequest(packets);
        packets.clear();
        client.AARQRequest(packets);
        // The AARE arrives as the meter's first I-frame, N(S) 0, whose N(R) 1 acknowledges the
        // AARQ.
        result = Feed(ServerI(0, 1, QByteArray::fromHex(kAareAccepted), 16));
        CGXByteBuffer aare = reply.GetData();
        // ParseAAREResponse runs only when GetData succeeded, so result ends as the first failing
        // code, or 0.
        if (result == 0)
            result = client.ParseAAREResponse(aare);
    }

    // Clears reply before each frame, so a caller sees only this frame's data; the return value is
    // GetData's code.
    int Feed(const QByteArray& frame)
    {
        reply.Clear();
        CGXByteBuffer buffer = ToBuffer(frame);
        return client.GetData(buffer, reply, notify);
    }

    CGXReplyData reply;
    CGXReplyData notify;
};

} // namespace

class TestCGXDLMSClient : public QObject {
    Q_OBJECT
private slots:
    void serverAddress_data();
    void serverAddress();
    void settings();
    void snrm_data();
    void snrm();
    void parseUa_data();
    void parseUa();
    void associationNone();
    void associationLow();
    void aareCodes_data();
    void aareCodes();
    void associationHigh();
    void highFailures();
    void readClock();
    void rangeRead();
    void rangeReadTm();
    void storeRows();
    void write_data();
    void write();
    void writeBlocksNotGranted();
    void action_data();
    void action();
    void actionFrame();
    void receiverReady();
    void disconnect();
    void securityNotImplemented();
};

// While physical stays under 128, the values fit logical × 128 + physical: 1 × 128 + 16 = 144 and
// 127 × 128 + 127 = 16383. A physical address of 128 shifts the logical part by 14 bits: 1 × 16384
// + 128 = 16512, and 16383 × 16384 + 16383 = 268435455. A logical address of 16384 gives 258.
void TestCGXDLMSClient::serverAddress_data()
{
    QTest::addColumn<int>("logical");
    QTest::addColumn<int>("physical");
    QTest::addColumn<int>("value");
    QTest::newRow("0/1") << 0 << 1 << 1;
    QTest::newRow("1/16") << 1 << 16 << 144;
    QTest::newRow("127/127") << 127 << 127 << 16383;
    QTest::newRow("1/128") << 1 << 128 << 16512;
    QTest::newRow("16383/16383") << 16383 << 16383 << 268435455;
    QTest::newRow("16384/1") << 16384 << 1 << 258;
}

void TestCGXDLMSClient::serverAddress()
{
    QFETCH(int, logical);
    QFETCH(int, physical);
    QFETCH(int, value);
    QCOMPARE(CGXDLMSClient::GetServerAddress(logical, physical, 0), value);
}

// Refused setters return 258 and keep the old value, as the unchanged PDU size of 65535 and
// MaxInfoTX of 128 show. The bounds accepted here are PDU size 64, receive window 7 and MaxInfoTX
// 2030. The refused values are 63, window 8 and 0, and MaxInfo 31 and 2031.
void TestCGXDLMSClient::settings()
{
    CGXDLMSSecureClient client(true, 16, 144, DLMS_AUTHENTICATION_NONE, nullptr, DLMS_INTERFACE_TYPE_HDLC);
    QCOMPARE(client.SetMaxReceivePDUSize(63), 258);
    QCOMPARE(int(client.GetMaxReceivePDUSize()), 65535);
    QCOMPARE(client.SetMaxReceivePDUSize(64), 0);
    CGXHdlcSettings& hdlc = client.GetHdlcSettings();
    QCOMPARE(hdlc.SetMaxInfoTX(31), 258);
    QCOMPARE(hdlc.SetMaxInfoRX(2031), 258);
    QCOMPARE(int(hdlc.GetMaxInfoTX()), 128);
    QCOMPARE(hdlc.SetWindowSizeTX(0), 258);
    QCOMPARE(hdlc.SetWindowSizeRX(8), 258);
    QCOMPARE(hdlc.SetWindowSizeRX(7), 0);
    QCOMPARE(hdlc.SetMaxInfoTX(2030), 0);
    QCOMPARE(int(client.GetAuthentication()), int(DLMS_AUTHENTICATION_NONE));
    CGXDLMSSecureClient high(true, 48, 144, DLMS_AUTHENTICATION_HIGH, "secret", DLMS_INTERFACE_TYPE_HDLC);
    QCOMPARE(ToBytes(high.GetPassword()), QByteArray("secret"));
    // A five-byte fixed challenge is refused, while associationHigh sets a 16-byte one
    // successfully.
    QCOMPARE(high.SetFixedChallenge(CGXByteBuffer::FromHexString("0001020304")), 258);
}

// At 128 both ways, the size an empty UA leaves, the expected SNRM carries no information field.
// At 64 both ways the negotiation parameters are added.
void TestCGXDLMSClient::snrm_data()
{
    QTest::addColumn<int>("maxInfo");
    QTest::addColumn<QString>("frame");
    QTest::newRow("defaults") << 128 << Hex("7EA00802212193 05D17E");
    QTest::newRow("64 both ways") << 64 << Hex("7EA01F0221219399558180120501400601400704000000010804000000 01B72C7E");
}

void TestCGXDLMSClient::snrm()
{
    QFETCH(int, maxInfo);
    QFETCH(QString, frame);
    CGXDLMSClient client(true, 16, 144);
    QCOMPARE(client.GetHdlcSettings().SetMaxInfoTX(static_cast<unsigned short>(maxInfo)), 0);
    QCOMPARE(client.GetHdlcSettings().SetMaxInfoRX(static_cast<unsigned short>(maxInfo)), 0);
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.SNRMRequest(packets), 0);
    QCOMPARE(packets.size(), size_t(1));
    QCOMPARE(Hex(packets[0]), frame);
}

void TestCGXDLMSClient::parseUa_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("maxInfoTX");
    QTest::addColumn<int>("maxInfoRX");
    QTest::addColumn<int>("windowTX");
    QTest::addColumn<int>("windowRX");
    QTest::newRow("128 both ways") << QByteArray::fromHex("818012050180060180070400000001080400000001") << 0 << 128 << 128 << 1 << 1;
    // The UA states the meter's values. The meter's transmit size 256 and window 7 become the
    // client's receive values, and its receive size 248 and window 3 become the client's transmit
    // values.
    QTest::newRow("directions swapped") << QByteArray::fromHex("81801405020100060200F8070400000007080400000003") << 0
                                        << 248 << 256 << 3 << 7;
    QTest::newRow("empty: defaults") << QByteArray() << 0 << 128 << 128 << 1 << 1;
    QTest::newRow("three-byte value") << QByteArray::fromHex("81800505030000 80") << 258 << 64 << 64 << 1 << 1;
    QTest::newRow("unknown parameter") << QByteArray::fromHex("818003090180") << 258 << 64 << 64 << 1 << 1;
    QTest::newRow("length below 32") << QByteArray::fromHex("818006050110060110") << 258 << 64 << 64 << 1 << 1;
    QTest::newRow("window 0") << QByteArray::fromHex("818006070400000000") << 258 << 64 << 64 << 1 << 1;
}

// Sizes are set to 64 first, so a refused UA is seen to leave them at 64 with windows of 1. An
// empty UA instead resets them to 128 and 1.
void TestCGXDLMSClient::parseUa()
{
    QFETCH(QByteArray, info);
    QFETCH(int, code);
    QFETCH(int, maxInfoTX);
    QFETCH(int, maxInfoRX);
    QFETCH(int, windowTX);
    QFETCH(int, windowRX);
    CGXDLMSClient client(true, 16, 144);
    client.GetHdlcSettings().SetMaxInfoTX(64);
    client.GetHdlcSettings().SetMaxInfoRX(64);
    CGXByteBuffer data = ToBuffer(info);
    QCOMPARE(client.ParseUAResponse(data), code);
    QCOMPARE(int(client.GetHdlcSettings().GetMaxInfoTX()), maxInfoTX);
    QCOMPARE(int(client.GetHdlcSettings().GetMaxInfoRX()), maxInfoRX);
    QCOMPARE(int(client.GetHdlcSettings().GetWindowSizeTX()), windowTX);
    QCOMPARE(int(client.GetHdlcSettings().GetWindowSizeRX()), windowRX);
}

// No SNRM or UA precedes this AARQ. The AARE's conformance 0x00181D and its PDU size 0x0200 = 512
// become the negotiated values.
void TestCGXDLMSClient::associationNone()
{
    CGXDLMSSecureClient client(true, 16, 144, DLMS_AUTHENTICATION_NONE, nullptr, DLMS_INTERFACE_TYPE_HDLC);
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.AARQRequest(packets), 0);
    QCOMPARE(packets.size(), size_t(1));
    QCOMPARE(Hex(packets[0]), Hex("7EA02C0221211017 2AE6E600601DA109060760857405080101BE10040E01000000065F1F0400001E5DFFFFB3E27E"));
    CGXByteBuffer aare = ToBuffer(QByteArray::fromHex("7EA0382102213084D4E6E7006129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000181D02000007 80F57E"));
    CGXReplyData reply;
    CGXReplyData notify;
    QCOMPARE(client.GetData(aare, reply, notify), 0);
    QCOMPARE(int(reply.GetCommand()), int(DLMS_COMMAND_AARE));
    QCOMPARE(client.ParseAAREResponse(reply.GetData()), 0);
    QCOMPARE(int(client.GetNegotiatedConformance()), 0x00181D);
    QCOMPARE(int(client.GetServerMaxPDUSize()), 512);
}

void TestCGXDLMSClient::associationLow()
{
    CGXDLMSSecureClient client(true, 32, 144, DLMS_AUTHENTICATION_LOW, "12345678", DLMS_INTERFACE_TYPE_HDLC);
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.AARQRequest(packets), 0);
    QCOMPARE(Hex(packets[0]), Hex("7EA045022141 1095BFE6E6006036A1090607608574050801018A0207808B0760857405080201AC0A80083132333435363738BE10040E01000000065F1F0400001E5DFFFFA9FD7E"));
    // GetData still accepts this frame; only ParseAAREResponse reports the refusal, with 279, and
    // the negotiated conformance stays 0.
    CGXByteBuffer refused = ToBuffer(QByteArray::fromHex("7EA0384102213060 4DE6E7006129A109060760857405080101A203020101A305A10302010DBE10040E0800065F1F040000181D02000007934C7E"));
    CGXReplyData reply;
    CGXReplyData notify;
    QCOMPARE(client.GetData(refused, reply, notify), 0);
    QCOMPARE(client.ParseAAREResponse(reply.GetData()), 279);
    QCOMPARE(int(client.GetNegotiatedConformance()), 0);
}

// Every row must leave the server PDU size at 0, so nothing from a failed AARE is kept.
void TestCGXDLMSClient::aareCodes_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");
    QTest::newRow("context refused") << QByteArray::fromHex("6129A109060760857405080101A203020101A305A103020102BE10040E0800065F1F040000181D02000007") << 276;
    QTest::newRow("transient") << QByteArray::fromHex("6129A109060760857405080101A203020102A305A103020101BE10040E0800065F1F040000181D02000007") << 275;
    QTest::newRow("initiate error") << QByteArray::fromHex("611FA109060760857405080101A203020101A305A103020100BE0604040E010601") << 0x40010601;
    QTest::newRow("version 5") << QByteArray::fromHex("6129A109060760857405080101A203020100A305A103020100BE10040E0800055F1F040000181D02000007") << 266;
    QTest::newRow("truncated") << QByteArray::fromHex("6129A109060760857405080101A2030201") << 272;
}

void TestCGXDLMSClient::aareCodes()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);
    CGXDLMSClient client(true, 16, 144);
    CGXByteBuffer data = ToBuffer(apdu);
    QCOMPARE(client.ParseAAREResponse(data), code);
    QCOMPARE(int(client.GetServerMaxPDUSize()), 0);
}

// The fixed challenge is sent as CtoS in the AARQ, and the AARE carries the meter's StoC 10..1F.
// The follow-up request then sends f(StoC), and the meter's reply carries f(CtoS). Both match
// tst_authentication's known answers for secret 12345678.
void TestCGXDLMSClient::associationHigh()
{
    CGXDLMSSecureClient client(true, 48, 144, DLMS_AUTHENTICATION_HIGH, "12345678", DLMS_INTERFACE_TYPE_HDLC);
    QCOMPARE(client.SetFixedChallenge(CGXByteBuffer::FromHexString("000102030405060708090A0B0C0D0E0F")), 0);
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.AARQRequest(packets), 0);
    QCOMPARE(Hex(packets[0]), Hex("7EA04D02216110 86C6E6E600603EA1090607608574050801018A0207808B0760857405080202AC128010000102030405060708090A0B0C0D0E0FBE10040E01000000065F1F0400001E5DFFFF4EE57E"));
    CGXReplyData reply;
    CGXReplyData notify;
    CGXByteBuffer aare = ToBuffer(ServerI(0, 1, QByteArray::fromHex("614AA109060760857405080101A203020100A305A10302010E88020780890760857405080202AA128010101112131415161718191A1B1C1D1E1FBE10040E0800065F1F040000181D02000007"), 48));
    QCOMPARE(client.GetData(aare, reply, notify), 0);
    QCOMPARE(client.ParseAAREResponse(reply.GetData()), 0);
    packets.clear();
    QCOMPARE(client.GetApplicationAssociationRequest(packets), 0);
    QCOMPARE(Hex(packets[0]), Hex("7EA02C02216132616EE6E600C301C1000F0000280000FF0101091053403CB06D709CE6F614A3E6518785DA74DB7E"));
    reply.Clear();
    CGXByteBuffer answer = ToBuffer(QByteArray::fromHex("7EA02561022152134AE6E700C701C10001000910949502F8D622A59767C6C7D01A331C2BBDE17E"));
    QCOMPARE(client.GetData(answer, reply, notify), 0);
    QCOMPARE(client.ParseApplicationAssociationResponse(reply.GetData()), 0);
    // Changing only the last byte of f(CtoS) must fail with 279, as must a reply that is not an
    // octet string and an empty one.
    CGXByteBuffer wrong = CGXByteBuffer::FromHexString("0910949502F8D622A59767C6C7D01A331C2C");
    QCOMPARE(client.ParseApplicationAssociationResponse(wrong), 279);
    CGXByteBuffer notOctets = CGXByteBuffer::FromHexString("1100");
    QCOMPARE(client.ParseApplicationAssociationResponse(notOctets), 279);
    CGXByteBuffer empty;
    QCOMPARE(client.ParseApplicationAssociationResponse(empty), 279);
}

// With an empty password the request is refused before any packet is built. Without a fixed
// challenge, AARQRequest still draws a 16-byte one. The accepted AARE used here lacks the
// mechanism fields of associationHigh's AARE, and the follow-up request then fails with 279 and
// builds nothing.
void TestCGXDLMSClient::highFailures()
{
    CGXDLMSSecureClient noPassword(true, 48, 144, DLMS_AUTHENTICATION_HIGH, "", DLMS_INTERFACE_TYPE_HDLC);
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(noPassword.GetApplicationAssociationRequest(packets), 258);
    QVERIFY(packets.empty());
    CGXDLMSSecureClient noChallenge(true, 48, 144, DLMS_AUTHENTICATION_HIGH, "12345678", DLMS_INTERFACE_TYPE_HDLC);
    QCOMPARE(noChallenge.AARQRequest(packets), 0);
    QCOMPARE(int(noChallenge.GetClientChallenge().GetSize()), 16);
    CGXByteBuffer aare = CGXByteBuffer::FromHexString(kAareAccepted);
    QCOMPARE(noChallenge.ParseAAREResponse(aare), 0);
    packets.clear();
    QCOMPARE(noChallenge.GetApplicationAssociationRequest(packets), 279);
    QVERIFY(packets.empty());
}

void TestCGXDLMSClient::readClock()
{
    Associated a;
    QCOMPARE(a.result, 0);
    CGXDLMSClock clock("0.0.1.0.0.255");
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(a.client.Read(&clock, 2, packets), 0);
    QCOMPARE(Hex(packets[0]), Hex("7EA01A022121324EC7E6E600C001C100080000010000FF0200601A7E"));
    // The meter's reply to the GET is a pre-encoded frame. UpdateValue stores the decoded
    // date-time in the clock, checked through hour 12 and day 15.
    QCOMPARE(a.Feed(QByteArray::fromHex("7EA01F21022152DDC4E6E700C401C100090C07E8010F010C0000008000FF1F8A7E")), 0);
    QCOMPARE(a.client.UpdateValue(clock, 2, a.reply.GetValue()), 0);
    QCOMPARE(clock.GetTime().GetValue().tm_hour, 12);
    QCOMPARE(clock.GetTime().GetValue().tm_mday, 15);
}

void TestCGXDLMSClient::rangeRead()
{
    Associated a;
    CGXDLMSClock clock("0.0.1.0.0.255");
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(a.client.Read(&clock, 2, packets), 0);
    // This read and its reply advance the link's sequence numbers before the range read is built.
    QCOMPARE(a.Feed(QByteArray::fromHex("7EA01F21022152DDC4E6E700C401C100090C07E8010F010C0000008000FF1F8A7E")), 0);

    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    profile.GetBuffer().push_back({CGXDLMSVariant(1)});
    profile.SetEntriesInUse(1);
    // from and to are 86400 s, one day, apart.
    CGXDateTime from(static_cast<time_t>(1705276800));
    CGXDateTime to(static_cast<time_t>(1705363200));
    packets.clear();
    QCOMPARE(a.client.ReadRowsByRange(&profile, from, to, packets), 0);
    // ReadRowsByRange empties the profile's buffer and sets entries in use to 0 before any reply
    // arrives.
    QVERIFY(profile.GetBuffer().empty());
    QCOMPARE(int(profile.GetEntriesInUse()), 0);
    QCOMPARE(Hex(packets[0]), Hex("7EA04D02212154C084E6E600C001C100070100630100FF0201010204020412000809060000010000FF0F02120000090C07E8010F0100000000 8000FF090C07E80110020000000080 00FF0100D2347E"));

    // The restricting object is the first clock column, not the first column.
    CGXDLMSData status("0.0.96.10.1.255");
    CGXDLMSClock secondClock("0.0.1.0.1.255");
    profile.AddCaptureObject(&status, 2, 0);
    profile.AddCaptureObject(&secondClock, 2, 0);
    packets.clear();
    QCOMPARE(a.client.ReadRowsByRange(&profile, from, to, packets), 0);
    QVERIFY(ApduOf(packets[0]).contains(QByteArray::fromHex("12000809060000010001FF0F02")));
}

void TestCGXDLMSClient::rangeReadTm()
{
    CGXDLMSClient client(true, 16, 144);
    client.SetDateTimeSkips(static_cast<DATETIME_SKIPS>(0x300));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    struct tm from = {};
    // struct tm counts years from 1900 and months from 0; from and to differ only in the day, 15
    // and 16.
    from.tm_year = 124;
    from.tm_mon = 0;
    from.tm_mday = 15;
    struct tm to = from;
    to.tm_mday = 16;
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.ReadRowsByRange(&profile, &from, &to, packets), 0);
    QVERIFY(ApduOf(packets[0]).contains(QByteArray::fromHex("090C07E8010F01000000FF8000FF090C07E8011002000000FF8000FF0100")));
    // A null bound or a null profile is refused with 258.
    QCOMPARE(client.ReadRowsByRange(&profile, nullptr, &to, packets), 258);
    QCOMPARE(client.ReadRowsByRange(nullptr, &from, &to, packets), 258);
}

// Capture order is clock, status, energy, so each stored row holds the date-time at index 0, the
// status at 1 and the energy at 2. The second row's 0x80 and 110 check that mapping.
void TestCGXDLMSClient::storeRows()
{
    CGXDLMSClient client(true, 16, 144);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSData status("0.0.96.10.1.255");
    CGXDLMSRegister energy("1.0.1.8.0.255");
    profile.AddCaptureObject(&clock, 2, 0);
    profile.AddCaptureObject(&status, 2, 0);
    profile.AddCaptureObject(&energy, 2, 0);
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.Read(&profile, 2, packets), 0);
    const QByteArray apdu = QByteArray::fromHex("C401C100010202030"
                                                "9 0C07E8010F01001E0000800 0FF 1100 0600000064"
                                                "0203 090C07E8010F01010000008000FF 1180 060000006E");
    HdlcFrame frame;
    frame.destination = 16;
    frame.source = 144;
    frame.control = InformationControl(0, 1);
    frame.info = ToBuffer(QByteArray::fromHex("E6E700") + apdu);
    CGXByteBuffer bytes;
    EncodeFrame(frame, bytes);
    CGXReplyData reply;
    CGXReplyData notify;
    QCOMPARE(client.GetData(bytes, reply, notify), 0);
    QCOMPARE(client.UpdateValue(profile, 2, reply.GetValue()), 0);
    QCOMPARE(profile.GetBuffer().size(), size_t(2));
    QCOMPARE(int(profile.GetBuffer()[0][0].vt), int(DLMS_DATA_TYPE_DATETIME));
    QCOMPARE(profile.GetBuffer()[1][1].ToInteger(), 0x80);
    QCOMPARE(profile.GetBuffer()[1][2].ToInteger(), 110);
    // A profile without capture objects cannot take these rows, and UpdateValue returns 258.
    CGXDLMSProfileGeneric empty("1.0.99.1.0.255");
    QCOMPARE(client.UpdateValue(empty, 2, reply.GetValue()), 258);
}

namespace {

// The object a SET row writes, holding the row's value.
std::unique_ptr<CGXDLMSObject> MakeWriteObject(const QString& kind, const QString& logicalName, const CGXDLMSVariant& value)
{
    const std::string name = logicalName.toStdString();
    if (kind == "data") {
        auto data = std::make_unique<CGXDLMSData>(name);
        data->SetValue(value);
        return data;
    }
    if (kind == "register") {
        auto reg = std::make_unique<CGXDLMSRegister>(name);
        // With scaler 0.1, the value 50.4 is sent as 504 = 0x1F8, the last bytes of the expected
        // APDU.
        reg->SetScaler(0.1);
        reg->SetValue(value);
        return reg;
    }
    if (kind == "clock") {
        auto clock = std::make_unique<CGXDLMSClock>(name);
        // The clock ignores the row's value and always writes this fixed time.
        clock->GetTime() = CGXDateTime(2024, 3, 13, 15, 20, 30, 0);
        return clock;
    }
    if (kind == "limiter") {
        auto limiter = std::make_unique<CGXDLMSLimiter>(name);
        // One value feeds both limiter attributes; the row's attribute number picks which one is
        // written.
        limiter->SetThresholdNormal(value);
        limiter->SetMinOverThresholdDuration(value.ToInteger());
        return limiter;
    }
    if (kind == "hdlc setup") {
        auto setup = std::make_unique<CGXDLMSIecHdlcSetup>(name);
        setup->SetCommunicationSpeed(DLMS_BAUD_RATE_9600);
        // The speed is fixed and the value becomes the device address; attribute 2 or 9 chooses
        // which is written.
        setup->SetDeviceAddress(value.ToInteger());
        return setup;
    }
    if (kind == "push setup") {
        auto push = std::make_unique<CGXDLMSPushSetup>(name);
        push->SetRandomisationStartInterval(value.ToInteger());
        push->SetNumberOfRetries(value.ToInteger());
        return push;
    }
    // Any kind not matched above builds an association object whose secret is the value's bytes.
    auto association = std::make_unique<CGXDLMSAssociationLogicalName>(name);
    association->SetSecret(CGXByteBuffer(value.byteArr));
    return association;
}

} // namespace

void TestCGXDLMSClient::write_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("logicalName");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<CGXDLMSVariant>("value");
    // A declared type of 0 means none is set. Rows expecting 258 also expect no packets, so their
    // APDU is empty.
    QTest::addColumn<int>("declared");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("apdu");
    QTest::newRow("register 50.4") << "register" << "1.0.14.35.0.255" << 2 << CGXDLMSVariant(50.4) << int(DLMS_DATA_TYPE_UINT32) << 0
                                   << Hex("C101C100030100 0E2300FF020006000001F8");
    QTest::newRow("limiter threshold 40000") << "limiter" << "0.0.17.0.0.255" << 4 << CGXDLMSVariant(40000)
                                             << int(DLMS_DATA_TYPE_UINT32) << 0 << Hex("C101C100470000110000FF04000600009C40");
    // -1 goes out as FFFFFFFF, its 32-bit two's complement.
    QTest::newRow("limiter duration off") << "limiter" << "0.0.17.0.0.255" << 6 << CGXDLMSVariant(-1) << 0 << 0
                                          << Hex("C101C100470000110000FF060006FFFFFFFF");
    QTest::newRow("Data UINT8 255") << "data" << "0.1.96.11.98.255" << 2 << CGXDLMSVariant(255) << int(DLMS_DATA_TYPE_UINT8) << 0
                                   << Hex("C101C100010001600B62FF02001 1FF");
    QTest::newRow("Data UINT32 0") << "data" << "1.2.3.4.5.255" << 2 << CGXDLMSVariant(0) << int(DLMS_DATA_TYPE_UINT32) << 0
                                  << Hex("C101C100010102030405FF02000600000000");
    QTest::newRow("Data UINT32 1800") << "data" << "1.0.0.8.4.255" << 2 << CGXDLMSVariant(1800) << int(DLMS_DATA_TYPE_UINT32) << 0
                                     << Hex("C101C100010100000804FF02000600000708");
    QTest::newRow("serial as hex text") << "data" << "0.0.96.1.0.255" << 2 << CGXDLMSVariant("31323334353637383930313233")
                                        << int(DLMS_DATA_TYPE_OCTET_STRING) << 0
                                        << Hex("C101C100010000600100FF0200090D31323334353637383930313233");
    QTest::newRow("LLS secret") << "association" << "0.0.40.0.2.255" << 7
                                << CGXDLMSVariant(reinterpret_cast<const unsigned char*>("12345678"), 8) << 0 << 0
                                << Hex("C101C1000F0000280002FF0700090831323334353637 38");
    // Although UINT32 is declared, the expected APDU carries the speed in two bytes, not as a
    // 32-bit value.
    QTest::newRow("HDLC speed 9600, declared type ignored") << "hdlc setup" << "0.0.22.0.0.255" << 2 << CGXDLMSVariant(16)
                                                            << int(DLMS_DATA_TYPE_UINT32) << 0 << Hex("C101C100170000160000FF02001605");
    QTest::newRow("HDLC device address 16") << "hdlc setup" << "0.1.22.0.0.255" << 9 << CGXDLMSVariant(16) << 0 << 0
                                            << Hex("C101C100170001160000FF0900120010");
    QTest::newRow("push randomisation 10 s") << "push setup" << "0.0.25.9.0.255" << 5 << CGXDLMSVariant(10) << 0 << 0
                                             << Hex("C101C100280000190900FF050012000A");
    QTest::newRow("push retries 3") << "push setup" << "0.0.25.9.0.255" << 6 << CGXDLMSVariant(3) << 0 << 0
                                    << Hex("C101C100280000190900FF06001103");
    QTest::newRow("clock") << "clock" << "0.0.1.0.0.255" << 2 << CGXDLMSVariant() << 0 << 0
                           << Hex("C101C100080000010000FF0200090C07E8030D030F141E008000FF");
    // 200 exceeds INT8's maximum of 127, and -5 in the next row is below UINT32's minimum of 0;
    // both are refused with 258 before any packet is built.
    QTest::newRow("200 under INT8") << "data" << "1.0.0.4.2.255" << 2 << CGXDLMSVariant(200) << int(DLMS_DATA_TYPE_INT8) << 258 << QString();
    QTest::newRow("register -5 under UINT32") << "register" << "1.0.14.35.0.255" << 2 << CGXDLMSVariant(-5.0)
                                              << int(DLMS_DATA_TYPE_UINT32) << 258 << QString();
}

void TestCGXDLMSClient::write()
{
    QFETCH(QString, kind);
    QFETCH(QString, logicalName);
    QFETCH(int, attribute);
    QFETCH(CGXDLMSVariant, value);
    QFETCH(int, declared);
    QFETCH(int, code);
    QFETCH(QString, apdu);
    CGXDLMSClient client(true, 16, 144);
    client.SetDateTimeSkips(static_cast<DATETIME_SKIPS>(0x300));
    std::unique_ptr<CGXDLMSObject> object = MakeWriteObject(kind, logicalName, value);
    // Only rows with a declared type call SetDataType; rows with 0 keep the object's own type.
    if (declared)
        object->SetDataType(attribute, static_cast<DLMS_DATA_TYPE>(declared));
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.Write(object.get(), attribute, packets), code);
    if (code != 0) {
        QVERIFY(packets.empty());
        return;
    }
    QCOMPARE(packets.size(), size_t(1));
    QCOMPARE(Hex(ApduOf(packets[0])), apdu);
}

void TestCGXDLMSClient::writeBlocksNotGranted()
{
    CGXDLMSClient client(true, 16, 144);
    // Granted: get, set, action and block transfer with get only; server PDU 64.
    CGXByteBuffer aare = CGXByteBuffer::FromHexString(
        "6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000101D00400007");
    QCOMPARE(client.ParseAAREResponse(aare), 0);
    CGXDLMSData data("0.0.96.1.0.255");
    data.SetValue(CGXDLMSVariant(std::string(100, 'x')));
    std::vector<CGXByteBuffer> packets;
    // 100 characters cannot fit the 64-byte PDU, and SET may not use blocks, so Write refuses with
    // 258 and builds nothing; ten characters fit one packet.
    QCOMPARE(client.Write(&data, 2, packets), 258);
    QVERIFY(packets.empty());
    data.SetValue(CGXDLMSVariant(std::string(10, 'x')));
    QCOMPARE(client.Write(&data, 2, packets), 0);
    QCOMPARE(packets.size(), size_t(1));
    // A null object and attribute 0 are both refused with 258.
    QCOMPARE(client.Write(nullptr, 2, packets), 258);
    QCOMPARE(client.Read(&data, 0, packets), 258);
}

void TestCGXDLMSClient::action_data()
{
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("logicalName");
    QTest::addColumn<int>("method");
    QTest::addColumn<CGXDLMSVariant>("parameter");
    QTest::addColumn<QString>("apdu");
    // The parameter's C++ type sets its encoded width: short gives two bytes, with -30 as 0xFFE2;
    // int gives four bytes; signed char gives one. An empty variant adds no parameter value.
    QTest::newRow("clock shift -30 s") << 8 << "0.0.1.0.0.255" << 6 << CGXDLMSVariant(static_cast<short>(-30))
                                       << Hex("C301C100080000010000FF060110FFE2");
    QTest::newRow("reconnect, empty parameter") << 70 << "0.0.96.3.10.255" << 2 << CGXDLMSVariant()
                                                << Hex("C301C100460000 60030AFF0200");
    QTest::newRow("profile reset, double-long 0") << 7 << "1.0.99.1.0.255" << 1 << CGXDLMSVariant(0)
                                                  << Hex("C301C100070100630100FF01010500000000");
    QTest::newRow("calendar activation, integer 0") << 20 << "0.0.13.0.0.255" << 1 << CGXDLMSVariant(static_cast<signed char>(0))
                                                    << Hex("C301C100140000 0D0000FF01010F00");
}

void TestCGXDLMSClient::action()
{
    QFETCH(int, classId);
    QFETCH(QString, logicalName);
    QFETCH(int, method);
    QFETCH(CGXDLMSVariant, parameter);
    QFETCH(QString, apdu);
    CGXDLMSClient client(true, 16, 144);
    // A plain CGXDLMSObject with only class id and logical name is enough for Method to build the
    // request.
    CGXDLMSObject object(static_cast<DLMS_OBJECT_TYPE>(classId), logicalName.toStdString());
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.Method(&object, method, parameter, packets), 0);
    QCOMPARE(Hex(ApduOf(packets[0])), apdu);
}

void TestCGXDLMSClient::actionFrame()
{
    Associated a;
    CGXDLMSClock clock("0.0.1.0.0.255");
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(a.client.Read(&clock, 2, packets), 0);
    QCOMPARE(a.Feed(QByteArray::fromHex("7EA01F21022152DDC4E6E700C401C100090C07E8010F010C0000008000FF1F8A7E")), 0);
    packets.clear();
    CGXDLMSVariant shift(static_cast<short>(-30));
    QCOMPARE(a.client.Method(&clock, 6, shift, packets), 0);
    QCOMPARE(Hex(packets[0]), Hex("7EA01D02212154A2F1E6E600C301C100080000010000FF060110FFE2A3BE7E"));
    // The meter's answer is its third I-frame, N(S) 2, after the AARE and the clock reply. Its
    // N(R) 3 acknowledges the client's AARQ, GET and ACTION.
    QCOMPARE(a.Feed(ServerI(2, 3, QByteArray::fromHex("C701C10000"), 16)), 0);
    QCOMPARE(int(a.reply.GetCommand()), int(DLMS_COMMAND_METHOD_RESPONSE));
}

void TestCGXDLMSClient::receiverReady()
{
    CGXDLMSClient client(true, 16, 144);
    CGXByteBuffer packet;
    // The GBT and NONE request types are refused with 258 and leave packet empty; only FRAME
    // builds an RR.
    QCOMPARE(client.ReceiverReady(DLMS_DATA_REQUEST_TYPES_GBT, packet), 258);
    QCOMPARE(client.ReceiverReady(DLMS_DATA_REQUEST_TYPES_NONE, packet), 258);
    QCOMPARE(packet.GetSize(), 0ul);
    QCOMPARE(client.ReceiverReady(DLMS_DATA_REQUEST_TYPES_FRAME, packet), 0);
    HdlcFrame frame;
    unsigned long consumed = 0;
    QCOMPARE(DecodeFrame(packet.GetData(), packet.GetSize(), frame, consumed), 0);
    // 0x11 is an RR with the poll bit set and N(R) 0, as this client has received no I-frame; it
    // goes to server address 144.
    QCOMPARE(int(frame.control), 0x11);
    QCOMPARE(frame.destination, 144u);
}

void TestCGXDLMSClient::disconnect()
{
    CGXDLMSSecureClient client(true, 48, 144, DLMS_AUTHENTICATION_HIGH, "12345678", DLMS_INTERFACE_TYPE_HDLC);
    // These 64-byte sizes are what the DISC must restore, after the UA below raises MaxInfoTX to
    // 128.
    client.GetHdlcSettings().SetMaxInfoTX(64);
    client.GetHdlcSettings().SetMaxInfoRX(64);
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.SNRMRequest(packets), 0);
    CGXByteBuffer ua = CGXByteBuffer::FromHexString("818012050180060180070400000001080400000001");
    QCOMPARE(client.ParseUAResponse(ua), 0);
    QCOMPARE(int(client.GetHdlcSettings().GetMaxInfoTX()), 128);
    packets.clear();
    QCOMPARE(client.AARQRequest(packets), 0);
    CGXByteBuffer aare = CGXByteBuffer::FromHexString(kAareAccepted);
    QCOMPARE(client.ParseAAREResponse(aare), 0);
    packets.clear();
    QCOMPARE(client.DisconnectRequest(packets), 0);
    QCOMPARE(packets.size(), size_t(1));
    QCOMPARE(Hex(packets[0]), Hex("7EA008022161536F517E"));
    // DISC puts back the 64-byte sizes set before the SNRM, and clears the negotiated conformance,
    // the server PDU size and the client challenge.
    QCOMPARE(int(client.GetHdlcSettings().GetMaxInfoTX()), 64);
    QCOMPARE(int(client.GetHdlcSettings().GetMaxInfoRX()), 64);
    QCOMPARE(int(client.GetNegotiatedConformance()), 0);
    QCOMPARE(int(client.GetServerMaxPDUSize()), 0);
    QCOMPARE(int(client.GetClientChallenge().GetSize()), 0);
    // The next association starts again from the first I-frame.
    packets.clear();
    QCOMPARE(client.AARQRequest(packets), 0);
    HdlcFrame frame;
    unsigned long consumed = 0;
    QCOMPARE(DecodeFrame(packets[0].GetData(), packets[0].GetSize(), frame, consumed), 0);
    // 0x10 is an I-frame with N(S) 0, N(R) 0 and the poll bit set.
    QCOMPARE(int(frame.control), 0x10);
    CGXDLMSClient plain(true, 16, 144);
    packets.clear();
    // A client that never sent an SNRM can still build a DISC.
    QCOMPARE(plain.DisconnectRequest(packets), 0);
    QCOMPARE(Hex(packets[0]), Hex("7EA00802212153 09177E"));
}

void TestCGXDLMSClient::securityNotImplemented()
{
    CGXDLMSSecureClient client(true, 16, 144, DLMS_AUTHENTICATION_NONE, nullptr, DLMS_INTERFACE_TYPE_HDLC);
    client.GetCiphering()->SetSecurity(DLMS_SECURITY_ENCRYPTION);
    std::vector<CGXByteBuffer> packets;
    // Each refused call leaves packets empty. The code differs with the cause: 255 for encryption,
    // 254 for short names, 264 for server address 0 and 263 for client address 300.
    QCOMPARE(client.AARQRequest(packets), 255);
    QVERIFY(packets.empty());
    CGXDLMSClient shortNames(false, 16, 144);
    QCOMPARE(shortNames.SNRMRequest(packets), 254);
    CGXDLMSClient noServer(true, 16, 0);
    QCOMPARE(noServer.SNRMRequest(packets), 264);
    CGXDLMSClient badClient(true, 300, 144);
    QCOMPARE(badClient.SNRMRequest(packets), 263);
    QVERIFY(packets.empty());
}

KORVANE_TEST(TestCGXDLMSClient)
#include "tst_cgxdlmsclient.moc"
