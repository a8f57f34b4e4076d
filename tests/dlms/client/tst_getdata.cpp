// Drives CGXDLMSClient::GetData with meter frames built by a server-role HDLC station: single replies
// with their result codes, damaged and foreign frames, and the multi-step flows (HDLC segments, GET
// blocks, notifications, RR answers to request segments).
#include "dlms/client/cgxdlmsclient.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/hdlc/hdlcframe.h"
#include "dlms/hdlc/hdlclink.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "tests/dlms/dlmstestsupport.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::hdlc;

using dlmstest::ToBytes;
using dlmstest::ToBuffer;

namespace {

constexpr int kClient = 16;
constexpr int kServer = 144;

// A meter frame from server 144 to client 16.
QByteArray ServerFrame(unsigned char control, const QByteArray& info = QByteArray(), bool segmented = false,
                       unsigned int destination = kClient, unsigned int source = kServer)
{
    HdlcFrame frame;
    frame.destination = destination;
    frame.source = source;
    frame.control = control;
    frame.segmented = segmented;
    frame.info = ToBuffer(info);
    CGXByteBuffer out;
    EncodeFrame(frame, out);
    return ToBytes(out);
}

// An I-frame carrying an APDU from the meter (LLC added when first is set).
QByteArray ServerI(unsigned int ns, unsigned int nr, const QByteArray& apduHex, bool segmented = false, bool first = true)
{
    QByteArray info = QByteArray::fromHex(apduHex);
    if (first)
        info.prepend(QByteArray::fromHex("E6E700"));
    return ServerFrame(InformationControl(ns, nr), info, segmented);
}

// A client that has just sent its first GET (V(S) 1, V(R) 0).
struct Fixture {
    CGXDLMSClient client{true, kClient, kServer};
    CGXDLMSData data{"0.0.96.1.0.255"};

    Fixture()
    {
        std::vector<CGXByteBuffer> packets;
        client.Read(&data, 2, packets);
    }
};

// The client associated with a meter granting block transfer with set and a 64-byte PDU, and a SET
// of 100 bytes built: blocks of it, all at once.
bool BuildBlockWrite(CGXDLMSClient& client, std::vector<CGXByteBuffer>& packets)
{
    if (client.SNRMRequest(packets) != 0)
        return false;
    packets.clear();
    if (client.AARQRequest(packets) != 0)
        return false;
    CGXReplyData reply;
    CGXReplyData notify;
    CGXByteBuffer aare = ToBuffer(ServerI(0, 1, "6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000181D00400007"));
    if (client.GetData(aare, reply, notify) != 0 || client.ParseAAREResponse(reply.GetData()) != 0
        || client.GetServerMaxPDUSize() != 64)
        return false;
    CGXDLMSData data("0.0.96.1.0.255");
    CGXDLMSVariant value(std::string(100, 'x'));
    if (data.SetValue(2, value) != 0)
        return false;
    packets.clear();
    return client.Write(&data, 2, packets) == 0 && packets.size() >= 2;
}

// A client that numbers its requests and a meter that answers them in turn, HDLC numbers and all.
struct NumberedLink {
    CGXDLMSClient client{true, kClient, kServer};
    CGXDLMSData data{"0.0.96.1.0.255"};
    unsigned int meterSent = 0;
    unsigned int requests = 0;
    // The invoke-id of the request on the line: 1, 2, ... 15, 0, 1, ...
    int id = 0;

    NumberedLink() { client.SetAutoIncreaseInvokeID(true); }
    void Request()
    {
        std::vector<CGXByteBuffer> packets;
        client.Read(&data, 2, packets);
        id = (id + 1) & 0x0F;
        ++requests;
    }
    // The meter's next frame: the request's number as value, or object undefined, under the
    // invoke-id given (-1: the request's own).
    QByteArray Answer(int answerId = -1, bool refused = false)
    {
        const int carried = answerId < 0 ? id : answerId;
        const QByteArray value = "0011" + QByteArray::number(0x100 | requests, 16).mid(1);
        const QByteArray apdu
            = QByteArray("C401") + QByteArray::number(0xC0 | carried, 16) + (refused ? QByteArray("0104") : value);
        const QByteArray frame = ServerI(meterSent, requests, apdu);
        meterSent = (meterSent + 1) & 7;
        return frame;
    }
    int Take(const QByteArray& frames, CGXReplyData& reply)
    {
        CGXByteBuffer buffer = ToBuffer(frames);
        CGXReplyData notify;
        reply.Clear();
        return client.GetData(buffer, reply, notify);
    }
    // Two requests answered each under its own invoke-id, so the client knows the meter echoes
    // ids: 0, or the first code an answer was taken with.
    int EchoTwoRequests(CGXReplyData& reply)
    {
        for (int i = 0; i < 2; ++i) {
            Request();
            if (const int code = Take(Answer(), reply))
                return code;
        }
        return 0;
    }
};

} // namespace

class TestGetData : public QObject {
    Q_OBJECT
private slots:
    void stoppedRequestInStep_data();
    void stoppedRequestInStep();
    void singleReply_data();
    void singleReply();
    void positionAfterNoise();
    void segmentedReply();
    void getBlocks();
    void getBlocksWrongNumber();
    void getBlocksFirstNumberOne();
    void lateAnswerDropped_data();
    void lateAnswerDropped();
    void answerWithAnotherInvokeId_data();
    void answerWithAnotherInvokeId();
    void refusalUnderAnotherInvokeId_data();
    void refusalUnderAnotherInvokeId();
    void requestBuiltAnew_data();
    void requestBuiltAnew();
    void blockRepeatedToRequestBuiltAnew();
    void notificationBeforeReply_data();
    void notificationBeforeReply();
    void segmentedNotification();
    void uiNotification();
    void requestSegmentsAcknowledged();
    void repeatedFrameSkipped();
    void answerOfItsKind_data();
    void answerOfItsKind();
    void brokenReplyAskedAnew_data();
    void brokenReplyAskedAnew();
    void setBlocks();
    void setBlockAnswerAfterLoss();
    void pollAfterSilence_data();
    void pollAfterSilence();
};

void TestGetData::singleReply_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("unread"); // bytes left for a frame still to come
    QTest::addColumn<QByteArray>("data");

    const QByteArray get = ServerI(0, 1, "C401C100090341 4243");
    QByteArray badFcs = get;
    badFcs[badFcs.size() - 2] = char(badFcs.at(badFcs.size() - 2) ^ 0x01);
    QByteArray badHcs = get;
    badHcs[8] = char(badHcs.at(8) ^ 0x01);
    // A length field that does not end at the closing flag.
    QByteArray badLength = get;
    badLength[2] = char(badLength.at(2) - 3);
    QTest::newRow("GET data") << get << 0 << int(DLMS_COMMAND_GET_RESPONSE) << 0 << QByteArray::fromHex("0903414243");
    QTest::newRow("GET without LLC") << ServerI(0, 1, "C401C100090341 4243", false, false) << 0
                                     << int(DLMS_COMMAND_GET_RESPONSE) << 0 << QByteArray::fromHex("0903414243");
    QTest::newRow("GET read-write denied") << ServerI(0, 1, "C401C10103") << 3 << int(DLMS_COMMAND_GET_RESPONSE) << 0 << QByteArray();
    QTest::newRow("GET object unavailable") << ServerI(0, 1, "C401C1010B") << 11 << int(DLMS_COMMAND_GET_RESPONSE) << 0 << QByteArray();
    QTest::newRow("SET result") << ServerI(0, 1, "C501C104") << 4 << int(DLMS_COMMAND_SET_RESPONSE) << 0 << QByteArray();
    QTest::newRow("SET success") << ServerI(0, 1, "C501C100") << 0 << int(DLMS_COMMAND_SET_RESPONSE) << 0 << QByteArray();
    QTest::newRow("ACTION without return") << ServerI(0, 1, "C701C10000") << 0 << int(DLMS_COMMAND_METHOD_RESPONSE) << 0 << QByteArray();
    QTest::newRow("ACTION result") << ServerI(0, 1, "C701C10B00") << 11 << int(DLMS_COMMAND_METHOD_RESPONSE) << 0 << QByteArray();
    QTest::newRow("ACTION return data") << ServerI(0, 1, "C701C10001001101") << 0 << int(DLMS_COMMAND_METHOD_RESPONSE) << 0
                                        << QByteArray::fromHex("1101");
    QTest::newRow("ACTION return access result") << ServerI(0, 1, "C701C100010103") << 3 << int(DLMS_COMMAND_METHOD_RESPONSE)
                                                 << 0 << QByteArray();
    QTest::newRow("exception response") << ServerI(0, 1, "D80102") << int(0x80000102u) << int(DLMS_COMMAND_EXCEPTION_RESPONSE)
                                        << 0 << QByteArray();
    QTest::newRow("exception with counter") << ServerI(0, 1, "D8010600000005") << int(0x80000106u)
                                            << int(DLMS_COMMAND_EXCEPTION_RESPONSE) << 0 << QByteArray();
    QTest::newRow("confirmed service error") << ServerI(0, 1, "0E060503") << 0x40060503 << int(DLMS_COMMAND_CONFIRMED_SERVICE_ERROR)
                                             << 0 << QByteArray();
    // A UA answers an SNRM or DISC: while a GET is answered it is a late answer to an SNRM.
    QTest::newRow("UA") << ServerFrame(0x73, QByteArray::fromHex("818012050180060180070400000001080400000001")) << -1
                        << 0 << 0 << QByteArray();
    QTest::newRow("DM") << ServerFrame(0x1F) << 0 << int(DLMS_COMMAND_DISCONNECT_MODE) << 0 << QByteArray();
    QTest::newRow("FRMR") << ServerFrame(0x97, QByteArray::fromHex("102000")) << -3 << 0 << 0 << QByteArray();
    QTest::newRow("RNR") << ServerFrame(0x35) << -2 << 0 << 0 << QByteArray();
    QTest::newRow("REJ") << ServerFrame(0x39) << -2 << 0 << 0 << QByteArray();
    // Frames that are not received: consumed, and the reply is still awaited. The closing flag of
    // a damaged frame stays, as it may open the next one.
    QTest::newRow("RR while reply awaited") << ServerFrame(0x31) << -1 << 0 << 0 << QByteArray();
    QTest::newRow("bad FCS") << badFcs << -1 << 0 << 1 << QByteArray();
    QTest::newRow("bad HCS") << badHcs << -1 << 0 << 1 << QByteArray();
    QTest::newRow("bad length") << badLength << -1 << 0 << 1 << QByteArray();
    QTest::newRow("not HDLC") << QByteArray::fromHex("7E B0 08 21 02 21 73 CA 70 7E") << -1 << 0 << 1 << QByteArray();
    QTest::newRow("for another client") << ServerFrame(0x1F, QByteArray(), false, 32) << -1 << 0 << 0 << QByteArray();
    QTest::newRow("from another server") << ServerFrame(0x1F, QByteArray(), false, kClient, 145) << -1 << 0 << 0 << QByteArray();
    // ... and the answer behind them is taken.
    QTest::newRow("bad FCS, then the answer") << badFcs + get << 0 << int(DLMS_COMMAND_GET_RESPONSE) << 0
                                              << QByteArray::fromHex("0903414243");
    QTest::newRow("bad length, then the answer") << badLength + get << 0 << int(DLMS_COMMAND_GET_RESPONSE) << 0
                                                 << QByteArray::fromHex("0903414243");
    QTest::newRow("garbage, then the answer") << QByteArray::fromHex("7E B0 08 21 7E 55") + get << 0
                                              << int(DLMS_COMMAND_GET_RESPONSE) << 0 << QByteArray::fromHex("0903414243");
    QTest::newRow("from another server, then the answer")
        << ServerFrame(0x1F, QByteArray(), false, kClient, 145) + get << 0 << int(DLMS_COMMAND_GET_RESPONSE) << 0
        << QByteArray::fromHex("0903414243");
    // A false start (a flag and a format byte on a line that chatters) is given up at its header,
    // whatever length it claims, and the answer behind it is taken.
    const QByteArray beyondTheLink = QByteArray::fromHex("7EA7FF032110");
    const QByteArray withinTheLink = QByteArray::fromHex("7EA060032110");
    QTest::newRow("false start of 2047 bytes, then the answer") << beyondTheLink + get << 0
                                                                << int(DLMS_COMMAND_GET_RESPONSE) << 0
                                                                << QByteArray::fromHex("0903414243");
    QTest::newRow("false start of 96 bytes, then the answer") << withinTheLink + get << 0
                                                              << int(DLMS_COMMAND_GET_RESPONSE) << 0
                                                              << QByteArray::fromHex("0903414243");
    QTest::newRow("false starts, then DM") << beyondTheLink + withinTheLink + ServerFrame(0x1F) << 0
                                           << int(DLMS_COMMAND_DISCONNECT_MODE) << 0 << QByteArray();
    // A long frame cut short after its header, and the meter's whole answer right behind it, before
    // the cut frame's length has come: the answer is taken, not left to fill the cut frame.
    const QByteArray longFrame = ServerI(0, 1, "C401C10009640000" + QByteArray(200, '0'));
    QTest::newRow("a cut frame, then the answer") << longFrame.left(12) + get << 0 << int(DLMS_COMMAND_GET_RESPONSE) << 0
                                                  << QByteArray::fromHex("0903414243");
    // Its header still coming in: nothing is given up yet.
    QTest::newRow("a header coming in") << withinTheLink.left(4) << -1 << 0 << 4 << QByteArray();
    // Longer than the link's frames (128 bytes of information): the closing flag may open the next.
    QTest::newRow("frame longer than the link's") << ServerI(0, 1, "C401C100098200C8" + QByteArray(400, 'B')) << -1 << 0
                                                  << 1 << QByteArray();
    QTest::newRow("truncated frame") << get.left(get.size() - 3) << -1 << 0 << int(get.size() - 3) << QByteArray();
    QTest::newRow("unknown APDU") << ServerI(0, 1, "E00000") << 270 << 0 << 0 << QByteArray();
    QTest::newRow("empty information") << ServerI(0, 1, "") << 270 << 0 << 0 << QByteArray();
    QTest::newRow("APDU cut short") << ServerI(0, 1, "C401C10009054142") << 272 << 0 << 0 << QByteArray();
    QTest::newRow("unknown data tag") << ServerI(0, 1, "C401C100FF") << 271 << 0 << 0 << QByteArray();
    QTest::newRow("huge count") << ServerI(0, 1, "C401C1000184FFFFFFFF") << 272 << 0 << 0 << QByteArray();
    QTest::newRow("server SNRM") << ServerFrame(0x93) << 270 << 0 << 0 << QByteArray();
}

void TestGetData::singleReply()
{
    QFETCH(QByteArray, input);
    QFETCH(int, code);
    QFETCH(int, command);
    QFETCH(int, unread);
    QFETCH(QByteArray, data);
    Fixture f;
    CGXByteBuffer buffer = ToBuffer(input);
    CGXReplyData reply;
    CGXReplyData notify;
    QCOMPARE(f.client.GetData(buffer, reply, notify), code);
    QCOMPARE(buffer.GetSize() - buffer.GetPosition(), static_cast<unsigned long>(unread));
    QCOMPARE(int(reply.GetCommand()), command);
    QCOMPARE(ToBytes(reply.GetData()), data);
    QVERIFY(!reply.IsMoreData());
    QVERIFY(!notify.IsComplete());
}

void TestGetData::positionAfterNoise()
{
    Fixture f;
    const QByteArray first = ServerI(0, 1, "C401C100110A");
    CGXByteBuffer buffer = ToBuffer(QByteArray::fromHex("00FF") + first + QByteArray::fromHex("7EA0"));
    CGXReplyData reply;
    CGXReplyData notify;
    QCOMPARE(f.client.GetData(buffer, reply, notify), 0);
    QCOMPARE(buffer.GetPosition(), static_cast<unsigned long>(first.size() + 2));
    QCOMPARE(reply.GetValue().ToInteger(), 10);
}

void TestGetData::segmentedReply()
{
    Fixture f;
    CGXReplyData reply;
    CGXReplyData notify;
    CGXByteBuffer part1 = ToBuffer(ServerI(0, 1, "C401C100090A3031", true));
    QCOMPARE(f.client.GetData(part1, reply, notify), 0);
    QCOMPARE(int(reply.GetMoreData()), int(DLMS_DATA_REQUEST_TYPES_FRAME));
    QVERIFY(!reply.IsComplete());
    CGXByteBuffer rr;
    QCOMPARE(f.client.ReceiverReady(reply.GetMoreData(), rr), 0);
    QCOMPARE(ToBytes(rr), QByteArray::fromHex("7EA00802212131 1D577E"));
    CGXByteBuffer part2 = ToBuffer(ServerI(1, 1, "3233343536373839", false, false));
    QCOMPARE(f.client.GetData(part2, reply, notify), 0);
    QVERIFY(!reply.IsMoreData());
    QVERIFY(reply.IsComplete());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(reply.GetValue().byteArr.data()), 10), QByteArray("0123456789"));
}

void TestGetData::getBlocks()
{
    Fixture f;
    CGXReplyData reply;
    CGXReplyData notify;
    CGXByteBuffer block1 = ToBuffer(ServerI(0, 1, "C402C1 00 00000001 00 04 090A3031"));
    QCOMPARE(f.client.GetData(block1, reply, notify), 0);
    QCOMPARE(int(reply.GetMoreData()), int(DLMS_DATA_REQUEST_TYPES_BLOCK));
    CGXByteBuffer next;
    QCOMPARE(f.client.ReceiverReady(DLMS_DATA_REQUEST_TYPES_BLOCK, next), 0);
    HdlcFrame frame;
    unsigned long consumed = 0;
    QCOMPARE(DecodeFrame(next.GetData(), next.GetSize(), frame, consumed), 0);
    QCOMPARE(int(frame.control), 0x32);
    QCOMPARE(ToBytes(frame.info), QByteArray::fromHex("E6E600C002C100000001"));
    CGXByteBuffer block2 = ToBuffer(ServerI(1, 2, "C402C1 01 00000002 00 08 3233343536373839"));
    QCOMPARE(f.client.GetData(block2, reply, notify), 0);
    QVERIFY(!reply.IsMoreData());
    QVERIFY(reply.IsComplete());
    QCOMPARE(ToBytes(reply.GetData()), QByteArray::fromHex("090A30313233343536373839"));
    QCOMPARE(int(reply.GetValue().vt), int(DLMS_DATA_TYPE_OCTET_STRING));
}

void TestGetData::getBlocksWrongNumber()
{
    Fixture f;
    CGXReplyData reply;
    CGXReplyData notify;
    CGXByteBuffer block1 = ToBuffer(ServerI(0, 1, "C402C1 00 00000001 00 04 090A3031"));
    QCOMPARE(f.client.GetData(block1, reply, notify), 0);
    CGXByteBuffer next;
    QCOMPARE(f.client.ReceiverReady(DLMS_DATA_REQUEST_TYPES_BLOCK, next), 0);
    // Not the block asked for: a late one, dropped as a frame not received is.
    CGXByteBuffer block3 = ToBuffer(ServerI(1, 2, "C402C1 01 00000003 00 08 3233343536373839"));
    QCOMPARE(f.client.GetData(block3, reply, notify), -1);
    QCOMPARE(block3.Available(), 0ul);
    QCOMPARE(ToBytes(reply.GetData()), QByteArray::fromHex("090A3031"));
    QVERIFY(reply.IsMoreData());
    CGXByteBuffer failed = ToBuffer(ServerI(2, 2, "C402C1 01 00000002 01 0E"));
    QCOMPARE(f.client.GetData(failed, reply, notify), 14);
}

// A new GET's reply starts with block 1: a block numbered otherwise belongs to a reply given up
// (HDLC numbers come round every 8 frames) and is dropped.
void TestGetData::getBlocksFirstNumberOne()
{
    Fixture f;
    CGXReplyData reply;
    CGXReplyData notify;
    CGXByteBuffer block5 = ToBuffer(ServerI(0, 1, "C402C1 00 00000005 00 02 1101"));
    QCOMPARE(f.client.GetData(block5, reply, notify), -1);
    QVERIFY(!reply.IsMoreData());
    CGXByteBuffer block1 = ToBuffer(ServerI(1, 1, "C402C1 00 00000001 00 02 1102"));
    QCOMPARE(f.client.GetData(block1, reply, notify), 0);
    CGXByteBuffer next;
    QCOMPARE(f.client.ReceiverReady(DLMS_DATA_REQUEST_TYPES_BLOCK, next), 0);
    QVERIFY(ToBytes(next).contains(QByteArray::fromHex("C002C100000001")));
    // The data of block 1 was a whole value; block 2 brings a second one which is left over.
    CGXByteBuffer block2 = ToBuffer(ServerI(2, 2, "C402C1 01 00000002 00 00"));
    QCOMPARE(f.client.GetData(block2, reply, notify), 0);
    QCOMPARE(reply.GetValue().ToInteger(), 2);
}

void TestGetData::lateAnswerDropped_data()
{
    QTest::addColumn<QByteArray>("late");   // the answer to the request given up (invoke-id 3)
    QTest::addColumn<QByteArray>("answer"); // the answer to the one on the line (invoke-id 4)
    QTest::newRow("GET") << QByteArray("C401C3001103") << QByteArray("C401C4001104");
    QTest::newRow("GET, first block") << QByteArray("C402C3 00 00000001 00 02 1101")
                                      << QByteArray("C402C4 00 00000001 00 02 1102");
    QTest::newRow("GET, refused") << QByteArray("C401C30103") << QByteArray("C401C4001104");
    QTest::newRow("SET") << QByteArray("C501C300") << QByteArray("C501C400");
    QTest::newRow("ACTION") << QByteArray("C701C30000") << QByteArray("C701C40000");
}

// A meter that has echoed the invoke-ids of two requests answers a request given up after its wait:
// that answer, coming late in sequence, carries the id of the request given up and is dropped as a
// frame not received is, and the awaited answer behind it, numbered one on, is still taken.
void TestGetData::lateAnswerDropped()
{
    QFETCH(QByteArray, late);
    QFETCH(QByteArray, answer);
    NumberedLink link;
    CGXReplyData reply;
    QCOMPARE(link.EchoTwoRequests(reply), 0);
    link.Request();
    link.client.NoteRequestUnanswered();
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(link.client.Read(&link.data, 2, packets), 0);
    HdlcFrame frame;
    unsigned long consumed = 0;
    QCOMPARE(DecodeFrame(packets[0].GetData(), packets[0].GetSize(), frame, consumed), 0);
    QVERIFY(ToBytes(frame.info).startsWith(QByteArray::fromHex("E6E600C001C4")));
    CGXReplyData notify;
    reply.Clear();
    CGXByteBuffer lateFrame = ToBuffer(ServerI(2, 3, late));
    QCOMPARE(link.client.GetData(lateFrame, reply, notify), -1);
    QCOMPARE(lateFrame.Available(), 0ul);
    QVERIFY(!reply.IsComplete());
    QVERIFY(!reply.IsMoreData());
    CGXByteBuffer answerFrame = ToBuffer(ServerI(3, 4, answer));
    QCOMPARE(link.client.GetData(answerFrame, reply, notify), 0);
    QVERIFY(reply.IsComplete() || reply.IsMoreData());
}

void TestGetData::answerWithAnotherInvokeId_data()
{
    // Each step a request and what becomes of it: "ok" answered with its own invoke-id, "ok Cn"
    // with the id n, "refused Cn" refused with the id n; "lost" its first try's answer held back
    // by the line, the client notes it unanswered, and the meter's repeat of it answers the retry;
    // "unanswered" the same, but the request is given up after its tries; "late" the answer held
    // back comes just before its own answer, the same HDLC numbers; "copy of n" the line delivers
    // the answer to step n again just before this one's.
    QTest::addColumn<QStringList>("steps");
    // The value taken from each step's answer, or "refused"; "at its retry" when the first answer
    // is dropped and the meter's repeat of it taken; "-" for a request given up.
    QTest::addColumn<QStringList>("taken");
    // Before a meter has shown how it numbers, the first answer with an id that went unanswered is
    // that request's late answer; the next is the awaited one's.
    QTest::newRow("every answer with id 1, also where id 1 went unanswered")
        << QStringList{"lost", "ok C1", "ok C1", "refused C1", "ok C1"}
        << QStringList{"1", "2 at its retry", "3", "refused", "5"};
    QTest::newRow("every answer with id 5, also where id 5 went unanswered")
        << QStringList{"ok C5", "ok C5", "ok C5", "ok C5", "lost C5", "ok C5", "ok C5", "refused C5"}
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "refused"};
    QTest::newRow("ids echoed on success only: a refusal with id 1")
        << QStringList{"ok", "ok", "refused C1", "ok", "refused C1"}
        << QStringList{"1", "2", "refused", "4", "refused"};
    QTest::newRow("refusals with ids that went unanswered in no request")
        << QStringList{"ok", "lost", "ok", "refused C9", "refused C1"}
        << QStringList{"1", "2", "3", "refused", "refused"};
    QStringList sixteen;
    QStringList sixteenTaken;
    for (int n = 1; n <= 16; ++n) {
        sixteen << "ok";
        sixteenTaken << QString::number(n);
    }
    QTest::newRow("refusals with id 1 after a request with id 1 lost an answer")
        << (QStringList(sixteen) << "lost" << "ok" << "refused C1" << "ok" << "refused C1")
        << (QStringList(sixteenTaken) << "17" << "18" << "refused at its retry" << "20" << "refused");
    QStringList turning{"ok", "ok", "ok C1"};
    QStringList turningTaken{"1", "2", "3 at its retry"};
    for (int n = 4; n <= 16; ++n) {
        turning << "ok C1";
        turningTaken << QString::number(n);
    }
    QTest::newRow("two ids echoed, then every answer with id 1")
        << (turning << "lost C1" << "ok C1" << "refused C1" << "ok C1")
        << (turningTaken << "17" << "18" << "refused" << "20");
    QStringList lateBy8{"ok", "ok", "lost"};
    QStringList lateBy8Taken{"1", "2", "3"};
    for (int n = 4; n <= 10; ++n) {
        lateBy8 << "ok";
        lateBy8Taken << QString::number(n);
    }
    QTest::newRow("an answer late by 8 requests") << (lateBy8 << "late" << "ok") << (lateBy8Taken << "11" << "12");
    QStringList eight = sixteen.mid(0, 8);
    QStringList eightTaken = sixteenTaken.mid(0, 8);
    QTest::newRow("a copy of an answer numbered as the eighth request's after it")
        << (eight << "copy of 1" << "ok") << (eightTaken << "9" << "10");
    QTest::newRow("the link's first request given up, its answer late")
        << QStringList{"unanswered", "late", "ok"} << QStringList{"-", "2", "3"};
    // Sixteen requests on, id 1 is taken again: an answer with it is no longer late.
    QStringList reused{"lost"};
    QStringList reusedTaken{"1"};
    for (int n = 2; n <= 17; ++n) {
        reused << "ok";
        reusedTaken << QString::number(n);
    }
    QTest::newRow("an id taken again by a request") << (reused << "refused C1" << "ok")
                                                     << (reusedTaken << "refused" << "19");
}

// An answer with another invoke-id than its request's is another request's when that id went
// unanswered in time and no request has taken it since, once; from a meter that has echoed the ids
// of two requests, also when it carries a value, unless the meter's next answer carries that id
// again. Any other is the answer to the request on the line.
void TestGetData::answerWithAnotherInvokeId()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, taken);
    NumberedLink link;
    QByteArray held;
    QList<QByteArray> answers;
    for (int i = 0; i < steps.size(); ++i) {
        const QStringList words = steps[i].split(' ');
        const int answerId = words.size() == 2 ? words[1].mid(1).toInt(nullptr, 16) : -1;
        link.Request();
        CGXReplyData reply;
        QByteArray frames;
        if (words[0] == "lost" || words[0] == "unanswered") {
            held = link.Answer(answerId);
            link.client.NoteRequestUnanswered();
            frames = held;
        } else if (words[0] == "late") {
            frames = held + link.Answer(answerId);
        } else if (words[0] == "copy") {
            frames = answers.value(words[2].toInt() - 1) + link.Answer(answerId);
        } else {
            frames = link.Answer(answerId, words[0] == "refused");
        }
        answers << frames;
        const QString step = QString::number(i + 1) + ": " + steps[i];
        if (taken[i] == "-")
            continue;
        int code = link.Take(frames, reply);
        const QStringList expected = taken[i].split(' ');
        if (expected.size() > 1) {
            QVERIFY2(code == -1 && !reply.IsComplete(), qPrintable(step + " gave " + QString::number(code)));
            link.client.NoteRequestUnanswered();
            code = link.Take(frames, reply);
        }
        QVERIFY2(reply.IsComplete(), qPrintable(step));
        if (expected[0] == "refused") {
            QVERIFY2(code == DLMS_ERROR_CODE_UNDEFINED_OBJECT, qPrintable(step + " gave " + QString::number(code)));
            continue;
        }
        QVERIFY2(code == 0, qPrintable(step + " gave " + QString::number(code)));
        QCOMPARE(reply.GetValue().ToInteger(), expected[0].toInt());
    }
}

void TestGetData::refusalUnderAnotherInvokeId_data()
{
    QTest::addColumn<QByteArray>("answer"); // under invoke-id 9, which no request went unanswered with
    QTest::addColumn<int>("code");          // the refusal taken; 0: dropped as another request's
    QTest::newRow("GET, a value") << QByteArray("C401C9001109") << 0;
    QTest::newRow("GET, refused") << QByteArray("C401C90104") << 4;
    QTest::newRow("GET, a first block") << QByteArray("C402C9 00 00000001 00 02 1109") << 0;
    QTest::newRow("GET, a block refused") << QByteArray("C402C9 01 00000001 01 04") << 4;
    QTest::newRow("SET, done") << QByteArray("C501C900") << 0;
    QTest::newRow("SET, refused") << QByteArray("C501C903") << 3;
    QTest::newRow("ACTION, done") << QByteArray("C701C90000") << 0;
    QTest::newRow("ACTION, refused") << QByteArray("C701C90B00") << 11;
    QTest::newRow("ACTION, its return value refused") << QByteArray("C701C900 01 01 04") << 4;
}

// A meter that has echoed the invoke-ids of two requests answers the third under an id that went
// unanswered in no request: a refusal shows no value, so it is taken, as from a meter that sets the
// request's id only for an object it finds; any other answer is another request's, and the
// meter's own answer behind it, the same HDLC numbers, is taken. The check reads only the answer.
void TestGetData::refusalUnderAnotherInvokeId()
{
    QFETCH(QByteArray, answer);
    QFETCH(int, code);
    NumberedLink link;
    CGXReplyData reply;
    QCOMPARE(link.EchoTwoRequests(reply), 0);
    link.Request();
    const QByteArray other = ServerI(2, 3, answer);
    if (code != 0) {
        QCOMPARE(link.Take(other, reply), code);
        QVERIFY(reply.IsComplete());
        return;
    }
    QCOMPARE(link.Take(other + link.Answer(), reply), 0);
    QVERIFY(reply.IsComplete());
    QCOMPARE(reply.GetValue().ToInteger(), 3);
}

void TestGetData::requestBuiltAnew_data()
{
    QTest::addColumn<bool>("taken"); // the meter took the request whose answer never came
    QTest::newRow("the request before never reached the meter") << false;
    QTest::newRow("the meter took it and its answer was lost") << true;
}

// A request whose answer never came is built anew, numbered from what the meter acknowledged last.
// A meter that never got the request before takes it; one that had taken it answers the new one
// as a repeat, with its answer to the one before: the request then goes again, numbered on. The
// meter has echoed the ids of the two requests answered before.
void TestGetData::requestBuiltAnew()
{
    QFETCH(bool, taken);
    NumberedLink link;
    CGXReplyData reply;
    QCOMPARE(link.EchoTwoRequests(reply), 0);
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(link.client.Read(&link.data, 2, packets), 0);
    link.client.NoteRequestUnanswered();
    packets.clear();
    link.client.SendFromAcknowledged();
    QCOMPARE(link.client.Read(&link.data, 2, packets), 0);
    const auto control = [](const CGXByteBuffer& packet) {
        HdlcFrame frame;
        unsigned long consumed = 0;
        return DecodeFrame(packet.GetData(), packet.GetSize(), frame, consumed) == 0 ? int(frame.control) : -1;
    };
    QCOMPARE(control(packets[0]), int(InformationControl(2, 2)));
    unsigned int sent = 2;
    if (taken) {
        QCOMPARE(link.Take(ServerI(2, 3, "C401C3001103"), reply), CGXDLMSClient::kTakenAsRepeat);
        QCOMPARE(link.client.RenumberRequest(packets[0]), 0);
        QCOMPARE(control(packets[0]), int(InformationControl(3, 3)));
        sent = 3;
    }
    QCOMPARE(link.Take(ServerI(sent, sent + 1, "C401C4001104"), reply), 0);
    QVERIFY(reply.IsComplete());
    QCOMPARE(reply.GetValue().ToInteger(), 4);
}

// A meter that answers with one fixed invoke-id took the next-block request whose answer, a
// block in HDLC segments, never came; the read built anew goes with that request's number. The
// meter's repeat of the block's first segment is told by its block number at once, and the read
// goes again, numbered on, without asking for the later segments.
void TestGetData::blockRepeatedToRequestBuiltAnew()
{
    NumberedLink link;
    CGXReplyData reply;
    link.Request();
    QCOMPARE(link.Take(ServerI(0, 1, "C402C1 00 00000001 00 02 1101"), reply), 0);
    QVERIFY(reply.IsMoreData());
    CGXByteBuffer next;
    QCOMPARE(link.client.ReceiverReady(DLMS_DATA_REQUEST_TYPES_BLOCK, next), 0);
    link.client.NoteRequestUnanswered();
    link.client.SendFromAcknowledged();
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(link.client.Read(&link.data, 2, packets), 0);
    QCOMPARE(link.Take(ServerI(1, 2, "C402C1 00 00000002 00 40" + QByteArray(40, '3'), true), reply),
             CGXDLMSClient::kTakenAsRepeat);
    QCOMPARE(link.client.RenumberRequest(packets[0]), 0);
    QCOMPARE(link.Take(ServerI(2, 3, "C402C1 01 00000001 00 02 1102"), reply), 0);
    QVERIFY(reply.IsComplete());
    QCOMPARE(reply.GetValue().ToInteger(), 2);
}

void TestGetData::notificationBeforeReply_data()
{
    QTest::addColumn<bool>("sharedFlag");
    QTest::addColumn<bool>("laterRead");
    QTest::newRow("a flag each") << false << false;
    // IEC 62056-46 lets the closing flag of one frame open the next.
    QTest::newRow("one flag between the frames") << true << false;
    QTest::newRow("one flag, reply in a later read") << true << true;
}

void TestGetData::notificationBeforeReply()
{
    QFETCH(bool, sharedFlag);
    QFETCH(bool, laterRead);
    Fixture f;
    CGXReplyData reply;
    CGXReplyData notify;
    const QByteArray event = ServerI(0, 0, "C2 00 0001 0000600B00FF 02 1105");
    const QByteArray answer = sharedFlag ? ServerI(1, 1, "C401C1001107").mid(1) : ServerI(1, 1, "C401C1001107");
    CGXByteBuffer buffer = ToBuffer(laterRead ? event : event + answer);
    QCOMPARE(f.client.GetData(buffer, reply, notify), -1);
    QVERIFY(notify.IsComplete());
    QCOMPARE(int(notify.GetCommand()), int(DLMS_COMMAND_EVENT_NOTIFICATION));
    QCOMPARE(notify.GetValue().ToInteger(), 5);
    // A flag that also opens the reply stays unconsumed until the reply is parsed.
    QCOMPARE(buffer.GetPosition(), static_cast<unsigned long>(sharedFlag && !laterRead ? event.size() - 1 : event.size()));
    QVERIFY(!reply.IsComplete());
    if (laterRead)
        buffer.Set(ToBuffer(answer));
    notify.Clear();
    QCOMPARE(f.client.GetData(buffer, reply, notify), 0);
    QCOMPARE(reply.GetValue().ToInteger(), 7);
    QVERIFY(!notify.IsComplete());
}

void TestGetData::segmentedNotification()
{
    Fixture f;
    CGXReplyData reply;
    CGXReplyData notify;
    CGXByteBuffer part1 = ToBuffer(ServerI(0, 0, "0F 00000001 00 0906 3031", true));
    QCOMPARE(f.client.GetData(part1, reply, notify), -1);
    QVERIFY(!notify.IsComplete());
    QCOMPARE(int(notify.GetMoreData()), int(DLMS_DATA_REQUEST_TYPES_FRAME));
    CGXByteBuffer part2 = ToBuffer(ServerI(1, 0, "32333435", false, false));
    QCOMPARE(f.client.GetData(part2, reply, notify), -1);
    QVERIFY(notify.IsComplete());
    QCOMPARE(int(notify.GetCommand()), int(DLMS_COMMAND_DATA_NOTIFICATION));
    QCOMPARE(ToBytes(notify.GetData()), QByteArray::fromHex("0906303132333435"));
    QVERIFY(!reply.IsComplete());
    QVERIFY(!reply.IsMoreData());
}

void TestGetData::uiNotification()
{
    Fixture f;
    CGXReplyData reply;
    CGXReplyData notify;
    CGXByteBuffer ui = ToBuffer(ServerFrame(0x13, QByteArray::fromHex("E6E7000F0000000100 1101")));
    QCOMPARE(f.client.GetData(ui, reply, notify), -1);
    QVERIFY(notify.IsComplete());
    // A UI frame does not advance V(R): the reply still comes as N(S) 0.
    CGXByteBuffer answer = ToBuffer(ServerI(0, 1, "C401C1001102"));
    QCOMPARE(f.client.GetData(answer, reply, notify), 0);
    QCOMPARE(reply.GetValue().ToInteger(), 2);
}

void TestGetData::requestSegmentsAcknowledged()
{
    CGXDLMSClient client(true, kClient, kServer);
    QCOMPARE(client.GetHdlcSettings().SetMaxInfoTX(32), 0);
    CGXDLMSData data("0.0.96.1.0.255");
    CGXDLMSVariant parameter(CGXByteBuffer::FromHexString("000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F"));
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.Method(&data, 1, parameter, packets), 0);
    QCOMPARE(packets.size(), size_t(2));
    CGXReplyData reply;
    CGXReplyData notify;
    CGXByteBuffer rr = ToBuffer(ServerFrame(0x31));
    QCOMPARE(client.GetData(rr, reply, notify), 0);
    QVERIFY(!reply.IsMoreData());
    // While the last segment is on the line only the whole answer answers it: an RR that would
    // acknowledge it, and the meter's repeat of the first segment's RR (its answer to that segment
    // sent again, or a late one), are skipped.
    CGXByteBuffer wrongRr = ToBuffer(ServerFrame(0x51));
    QCOMPARE(client.GetData(wrongRr, reply, notify), -1);
    CGXByteBuffer repeatedRr = ToBuffer(ServerFrame(0x31));
    QCOMPARE(client.GetData(repeatedRr, reply, notify), -1);
    QCOMPARE(repeatedRr.GetPosition(), repeatedRr.GetSize());
    QVERIFY(!reply.IsComplete());
    CGXByteBuffer answer = ToBuffer(ServerI(0, 2, "C701C10000"));
    QCOMPARE(client.GetData(answer, reply, notify), 0);
    QVERIFY(reply.IsComplete());
}

void TestGetData::repeatedFrameSkipped()
{
    Fixture f;
    CGXReplyData reply;
    CGXReplyData notify;
    const QByteArray answer = ServerI(0, 1, "C401C1001103");
    CGXByteBuffer first = ToBuffer(answer);
    QCOMPARE(f.client.GetData(first, reply, notify), 0);
    reply.Clear();
    CGXByteBuffer repeat = ToBuffer(answer);
    QCOMPARE(f.client.GetData(repeat, reply, notify), -1);
    QCOMPARE(repeat.GetPosition(), repeat.GetSize());
    QVERIFY(!reply.IsComplete());
}

// A frame answers only a request of its kind: a UA or DM the SNRM and the DISC, an I-frame an
// APDU. Another is the late answer to an earlier request, and is not received.
void TestGetData::answerOfItsKind_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("command");

    const QByteArray ua = ServerFrame(0x73, QByteArray::fromHex("818012050180060180070400000001080400000001"));
    const QByteArray dm = ServerFrame(0x1F);
    const QByteArray aare
        = ServerI(0, 1, "6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000101D00800007");
    const QByteArray get = ServerI(0, 1, "C401C100090341 4243");
    QTest::newRow("SNRM: UA") << "SNRM" << ua << 0 << int(DLMS_COMMAND_UA);
    QTest::newRow("SNRM: DM") << "SNRM" << dm << 0 << int(DLMS_COMMAND_DISCONNECT_MODE);
    QTest::newRow("SNRM: an AARE, then the UA") << "SNRM" << aare + ua << 0 << int(DLMS_COMMAND_UA);
    QTest::newRow("SNRM: a GET answer") << "SNRM" << get << -1 << 0;
    QTest::newRow("AARQ: a UA, then the AARE") << "AARQ" << ua + aare << 0 << int(DLMS_COMMAND_AARE);
    QTest::newRow("AARQ: a UA") << "AARQ" << ua << -1 << 0;
    QTest::newRow("AARQ: DM") << "AARQ" << dm << 0 << int(DLMS_COMMAND_DISCONNECT_MODE);
    QTest::newRow("GET: a UA, then the answer") << "GET" << ua + get << 0 << int(DLMS_COMMAND_GET_RESPONSE);
    QTest::newRow("DISC: a GET answer, then the UA") << "DISC" << get + ua << 0 << int(DLMS_COMMAND_UA);
    QTest::newRow("DISC: DM") << "DISC" << dm << 0 << int(DLMS_COMMAND_DISCONNECT_MODE);
}

void TestGetData::answerOfItsKind()
{
    QFETCH(QString, request);
    QFETCH(QByteArray, input);
    CGXDLMSClient client{true, kClient, kServer};
    CGXDLMSData data{"0.0.96.1.0.255"};
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(client.SNRMRequest(packets), 0);
    if (request == "AARQ" || request == "GET")
        QCOMPARE(client.AARQRequest(packets), 0);
    if (request == "GET")
        QCOMPARE(client.Read(&data, 2, packets), 0);
    if (request == "DISC")
        QCOMPARE(client.DisconnectRequest(packets), 0);
    CGXByteBuffer buffer = ToBuffer(input);
    CGXReplyData reply;
    CGXReplyData notify;
    QTEST(client.GetData(buffer, reply, notify), "code");
    QTEST(int(reply.GetCommand()), "command");
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
}

void TestGetData::brokenReplyAskedAnew_data()
{
    QTest::addColumn<unsigned int>("answer"); // N(S) of the new reply's frame
    QTest::newRow("the lost segment was sent") << 2u;
    QTest::newRow("the lost segment was never sent") << 1u;
}

// The second segment of a reply never came and the read is asked for anew. Late frames of the reply
// given up (that segment, a repeat of the first) are not taken for the new reply, whichever number
// the meter gives the new reply's frame.
void TestGetData::brokenReplyAskedAnew()
{
    QFETCH(unsigned int, answer);
    Fixture f;
    CGXReplyData reply;
    CGXReplyData notify;
    const QByteArray firstSegment = ServerI(0, 1, "C401C100090A3031", true);
    CGXByteBuffer part1 = ToBuffer(firstSegment);
    QCOMPARE(f.client.GetData(part1, reply, notify), 0);
    QVERIFY(reply.IsMoreData());

    f.client.NoteRequestUnanswered();
    std::vector<CGXByteBuffer> packets;
    QCOMPARE(f.client.Read(&f.data, 2, packets), 0);
    reply.Clear();
    CGXByteBuffer late = ToBuffer(ServerI(1, 1, "3233343536373839", false, false) + firstSegment);
    QCOMPARE(f.client.GetData(late, reply, notify), -1);
    QCOMPARE(late.Available(), 0ul);
    QVERIFY(!reply.IsComplete());
    CGXByteBuffer fresh = ToBuffer(ServerI(answer, 2, "C401C1000903414243"));
    QCOMPARE(f.client.GetData(fresh, reply, notify), 0);
    QVERIFY(reply.IsComplete());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(reply.GetValue().byteArr.data()), 3), QByteArray("ABC"));
}

void TestGetData::setBlocks()
{
    CGXDLMSClient client(true, kClient, kServer);
    std::vector<CGXByteBuffer> packets;
    QVERIFY(BuildBlockWrite(client, packets));
    CGXReplyData reply;
    CGXReplyData notify;
    // Block APDUs after the first carry N(R) advanced by the meter's answers to the earlier blocks.
    for (size_t i = 0; i < packets.size(); ++i) {
        HdlcFrame frame;
        unsigned long consumed = 0;
        QCOMPARE(DecodeFrame(packets[i].GetData(), packets[i].GetSize(), frame, consumed), 0);
        QCOMPARE(int(frame.control), int(InformationControl(unsigned(i + 1), unsigned(i + 1))));
    }
    const int blocks = int(packets.size());
    for (int i = 1; i < blocks; ++i) {
        reply.Clear();
        CGXByteBuffer ack = ToBuffer(ServerI(unsigned(i), unsigned(i + 1), QString("C502C1%1").arg(i, 8, 16, QChar('0')).toLatin1()));
        QCOMPARE(client.GetData(ack, reply, notify), 0);
    }
    reply.Clear();
    CGXByteBuffer wrong = ToBuffer(ServerI(unsigned(blocks), unsigned(blocks + 1), QString("C503C100%1").arg(blocks + 1, 8, 16, QChar('0')).toLatin1()));
    QCOMPARE(client.GetData(wrong, reply, notify), 257);
    CGXByteBuffer last = ToBuffer(ServerI(unsigned(blocks + 1), unsigned(blocks + 1), QString("C503C100%1").arg(blocks, 8, 16, QChar('0')).toLatin1()));
    QCOMPARE(client.GetData(last, reply, notify), 0);
}

void TestGetData::pollAfterSilence_data()
{
    // The GET (N(S) 0) went unanswered; the meter's answer to the poll that follows.
    QTest::addColumn<QByteArray>("pollAnswer");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("value"); // -1: none taken
    QTest::newRow("its answer sent again") << ServerI(0, 1, "C401C1001107") << 0 << 7;
    QTest::newRow("RR: the GET never came") << ServerFrame(ReceiveReadyControl(0)) << int(CGXDLMSClient::kNotTaken) << -1;
    QTest::newRow("RR: the GET taken, its answer not sent again")
        << ServerFrame(ReceiveReadyControl(1)) << int(CGXDLMSClient::kOutOfStep) << -1;
    QTest::newRow("RR counting the poll into its N(R)")
        << ServerFrame(ReceiveReadyControl(2)) << int(CGXDLMSClient::kOutOfStep) << -1;
    QTest::newRow("UA") << ServerFrame(0x73) << int(CGXDLMSClient::kOutOfStep) << -1;
    QTest::newRow("FRMR") << ServerFrame(0x97) << int(DLMS_ERROR_CODE_UNACCEPTABLE_FRAME) << -1;
    QTest::newRow("DM") << ServerFrame(0x1F) << 0 << -1;
    // A repeat of nothing taken yet cannot be told from the answer: N(S) 0 is the one awaited.
    QTest::newRow("damaged answer, then RR: the GET never came")
        << ServerI(0, 1, "C401C1001107").replace(char(0x07), char(0x08)) + ServerFrame(ReceiveReadyControl(0))
        << int(CGXDLMSClient::kNotTaken) << -1;
}

// A meter that sends no frame again answers a poll with its receive state: the client tells a GET
// it never took (sent again as it is) from one it took (only a new link brings it in step), and
// takes the answer of a meter that does send it again.
void TestGetData::pollAfterSilence()
{
    QFETCH(QByteArray, pollAnswer);
    QFETCH(int, code);
    QFETCH(int, value);
    Fixture f;
    f.client.NoteRequestUnanswered();
    CGXByteBuffer poll;
    QCOMPARE(f.client.PollAfterSilence(poll), 0);
    HdlcFrame frame;
    unsigned long consumed = 0;
    QCOMPARE(DecodeFrame(poll.GetData(), poll.GetSize(), frame, consumed), 0);
    QCOMPARE(int(frame.control), int(ReceiveReadyControl(0)));
    CGXByteBuffer buffer = ToBuffer(pollAnswer);
    CGXReplyData reply;
    CGXReplyData notify;
    QCOMPARE(f.client.GetData(buffer, reply, notify), code);
    if (value >= 0) {
        QVERIFY(reply.IsComplete());
        QCOMPARE(reply.GetValue().ToInteger(), value);
    } else {
        QVERIFY(reply.GetValue().vt == DLMS_DATA_TYPE_NONE);
    }
}

// A SET in three blocks, all built at once: the first block's answer lost, then sent again by the
// meter. It acknowledges the first block, not the last frame built, and is taken.
void TestGetData::setBlockAnswerAfterLoss()
{
    CGXDLMSClient client(true, kClient, kServer);
    std::vector<CGXByteBuffer> packets;
    QVERIFY(BuildBlockWrite(client, packets));
    QVERIFY(packets.size() >= 3);
    CGXReplyData reply;
    CGXReplyData notify;
    client.NoteFrameSent(packets[0]);
    client.NoteRequestUnanswered();
    reply.Clear();
    CGXByteBuffer ack = ToBuffer(ServerI(1, 2, "C502C100000001"));
    QCOMPARE(client.GetData(ack, reply, notify), 0);
    QCOMPARE(ack.GetPosition(), ack.GetSize());
    client.NoteFrameSent(packets[1]);
    reply.Clear();
    CGXByteBuffer second = ToBuffer(ServerI(2, 3, "C502C100000002"));
    QCOMPARE(client.GetData(second, reply, notify), 0);
}

void TestGetData::stoppedRequestInStep_data()
{
    // After the poll, the meter's frames: its answer to the poll, then (hex, or none) what more
    // comes before the answer to the next request. Where the answer shows the stopped request taken
    // and nothing of its answer comes again, or numbers this end never sent, only a new link brings
    // the meter in step: GetData says so (kOutOfStep) and the rest is not played.
    QTest::addColumn<QByteArray>("pollAnswer");
    QTest::addColumn<int>("pollCode");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<int>("nextSent"); // N(S) of the next request
    QTest::addColumn<int>("meterSent"); // N(S) of the meter's answer to it
    const int inStep = 0;
    const int outOfStep = CGXDLMSClient::kOutOfStep;
    QTest::newRow("RR: the stopped request never came") << ServerFrame(ReceiveReadyControl(1)) << inStep << QByteArray()
                                                         << 1 << 1;
    QTest::newRow("RR: the stopped request was taken, its answer not sent again")
        << ServerFrame(ReceiveReadyControl(2)) << outOfStep << QByteArray() << 0 << 0;
    QTest::newRow("RR counting the poll into its N(R)") << ServerFrame(ReceiveReadyControl(3)) << outOfStep
                                                        << QByteArray() << 0 << 0;
    QTest::newRow("UA to the poll") << ServerFrame(0x73) << outOfStep << QByteArray() << 0 << 0;
    QTest::newRow("RNR: the stopped request was taken") << ServerFrame(ReceiveNotReadyControl(2)) << inStep
                                                         << QByteArray() << 2 << 2;
    QTest::newRow("its late answer, then a copy of it")
        << ServerI(1, 2, "C401C1001102") << inStep << ServerI(1, 2, "C401C1001102") << 2 << 2;
    // A line that repeats an answer from the numbers' last round: its N(R) tells nothing of the
    // meter now.
    QTest::newRow("a stale copy, then RR: the stopped request never came")
        << ServerI(7, 0, "C401C1001101") + ServerFrame(ReceiveReadyControl(1)) << inStep << QByteArray() << 1 << 1;
    QTest::newRow("RR, then the late answer") << ServerFrame(ReceiveReadyControl(2)) << outOfStep
                                              << ServerI(1, 2, "C401C1001102") << 0 << 0;
}

// A meter that answers every request with invoke-id 1: the client's second read is stopped before
// its answer, and the link is polled for the meter's receive state. The next read is numbered as the
// meter expects it, and only its own answer is taken, whatever of the stopped read's comes first.
void TestGetData::stoppedRequestInStep()
{
    QFETCH(QByteArray, pollAnswer);
    QFETCH(int, pollCode);
    QFETCH(QByteArray, before);
    QFETCH(int, nextSent);
    QFETCH(int, meterSent);
    NumberedLink link;
    CGXReplyData reply;
    link.Request();
    QCOMPARE(link.Take(ServerI(0, 1, "C401C1001101"), reply), 0);
    link.Request();
    link.client.NoteRequestUnanswered();
    link.client.ResynchronizeReceive();

    CGXByteBuffer poll;
    QCOMPARE(link.client.PollReceiveState(poll), 0);
    HdlcFrame frame;
    unsigned long consumed = 0;
    QCOMPARE(DecodeFrame(poll.GetData(), poll.GetSize(), frame, consumed), 0);
    QCOMPARE(int(frame.control), int(ReceiveReadyControl(1)));
    QCOMPARE(link.Take(pollAnswer, reply), pollCode);
    if (pollCode != 0)
        return;
    QVERIFY(reply.IsComplete());

    std::vector<CGXByteBuffer> packets;
    QCOMPARE(link.client.Read(&link.data, 2, packets), 0);
    QCOMPARE(DecodeFrame(packets[0].GetData(), packets[0].GetSize(), frame, consumed), 0);
    QCOMPARE(int(SendSequenceOf(frame.control)), nextSent);
    QCOMPARE(link.Take(before + ServerI(meterSent, nextSent + 1, "C401C1001103"), reply), 0);
    QVERIFY(reply.IsComplete());
    QCOMPARE(reply.GetValue().ToInteger(), 3);
}

KORVANE_TEST(TestGetData)
#include "tst_getdata.moc"
