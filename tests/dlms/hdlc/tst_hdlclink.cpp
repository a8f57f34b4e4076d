// Drives one HDLC station in both roles: I-frame numbering, segmentation with the LLC header, RR and
// the acceptance of received frames.
#include "dlms/hdlc/hdlclink.h"

#include "dlms/hdlc/hdlcframe.h"
#include "tests/dlms/dlmstestsupport.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::hdlc;

using dlmstest::ToBytes;

namespace {

// On a decode failure the returned frame has control 0.
HdlcFrame Parse(const CGXByteBuffer& buffer)
{
    HdlcFrame frame;
    unsigned long consumed = 0;
    if (DecodeFrame(buffer.GetData(), buffer.GetSize(), frame, consumed) != 0)
        frame.control = 0;
    return frame;
}

} // namespace

class TestHdlcLink : public QObject {
    Q_OBJECT
private slots:
    void clientIFrame();
    void segmentation_data();
    void segmentation();
    void serverFrames();
    void acceptance();
    void unreceivedAllowed_data();
    void unreceivedAllowed();
    void sendFromAcknowledged_data();
    void sendFromAcknowledged();
    void stripLlc_data();
    void stripLlc();
};

void TestHdlcLink::clientIFrame()
{
    HdlcLink link(Role::Client);
    link.SetOwnAddress(16);
    link.SetPeerAddress(144);
    link.SetSendSequence(1);
    link.SetReceiveSequence(1);
    CGXByteBuffer apdu = CGXByteBuffer::FromHexString("C001C100080000010000FF0200");
    std::vector<CGXByteBuffer> packets;
    // The link puts the LLC header E6 E6 00 before the APDU; V(S) 1 and V(R) 1 give control 0x32,
    // byte for byte the GET clock frame of the frame tests.
    link.BuildInformationFrames(apdu, 128, packets);
    QCOMPARE(packets.size(), size_t(1));
    QCOMPARE(ToBytes(packets[0]), QByteArray::fromHex("7EA01A022121324EC7E6E600C001C100080000010000FF0200601A7E"));
    // Sending the I-frame advances V(S) from 1 to 2.
    QCOMPARE(link.GetSendSequence(), 2u);
    CGXByteBuffer rr;
    link.BuildReceiveReady(rr);
    // RR carries only V(R): 1 gives control 0x31.
    QCOMPARE(ToBytes(rr), QByteArray::fromHex("7EA00802212131 1D577E"));
}

void TestHdlcLink::segmentation_data()
{
    QTest::addColumn<int>("apduSize");
    QTest::addColumn<int>("maxInfo");
    QTest::addColumn<int>("frames");
    // The three LLC bytes travel in the first segment: 61 + 3 = 64 fits one frame, 62 + 3 = 65
    // needs two, 303 needs three of 128, and 13 needs four of 4.
    QTest::newRow("fits exactly") << 61 << 64 << 1;
    QTest::newRow("one byte over") << 62 << 64 << 2;
    QTest::newRow("three frames") << 300 << 128 << 3;
    QTest::newRow("tiny segments") << 10 << 4 << 4;
}

void TestHdlcLink::segmentation()
{
    QFETCH(int, apduSize);
    QFETCH(int, maxInfo);
    QFETCH(int, frames);
    HdlcLink link(Role::Client);
    link.SetOwnAddress(16);
    link.SetPeerAddress(144);
    CGXByteBuffer apdu;
    // Counting bytes mark each position, so the joined information can be compared with the APDU.
    for (int i = 0; i < apduSize; ++i)
        apdu.SetUInt8(static_cast<unsigned char>(i));
    std::vector<CGXByteBuffer> packets;
    std::vector<unsigned int> segmented;
    link.BuildInformationFrames(apdu, maxInfo, packets, &segmented);
    QCOMPARE(int(packets.size()), frames);
    // segmented gets one entry per frame but the last, holding that frame's N(S).
    QCOMPARE(int(segmented.size()), frames - 1);
    CGXByteBuffer joined;
    for (int i = 0; i < frames; ++i) {
        const HdlcFrame frame = Parse(packets[i]);
        // All frames but the last carry the segmentation flag, none exceeds maxInfo information
        // bytes, and N(S) counts 0, 1, 2 modulo 8.
        QCOMPARE(frame.segmented, i + 1 < frames);
        QVERIFY(int(frame.info.GetSize()) <= maxInfo);
        QCOMPARE(SendSequenceOf(frame.control), unsigned(i) & 7);
        if (i + 1 < frames)
            QCOMPARE(segmented[i], unsigned(i));
        joined.Set(frame.info);
    }
    // Only the first segment starts with the LLC header, so stripping the joined information must
    // give back the APDU.
    QVERIFY(HdlcLink::StripLlc(joined));
    QCOMPARE(ToBytes(joined), ToBytes(apdu));
}

void TestHdlcLink::serverFrames()
{
    HdlcLink link(Role::Server);
    link.SetOwnAddress(144);
    link.SetPeerAddress(16);
    link.SetSendSequence(2);
    link.SetReceiveSequence(3);
    std::vector<CGXByteBuffer> packets;
    link.BuildInformationFrames(CGXByteBuffer::FromHexString("C701C10000"), 128, packets);
    const HdlcFrame frame = Parse(packets[0]);
    // A server uses E6 E7 00: N(R) 3 and N(S) 2 give 0x60 + 0x10 + 0x04 = 0x74, and destination
    // and source swap relative to the client.
    QCOMPARE(int(frame.control), 0x74);
    QCOMPARE(frame.destination, 16u);
    QCOMPARE(frame.source, 144u);
    QCOMPARE(ToBytes(frame.info), QByteArray::fromHex("E6E700C701C10000"));
    CGXByteBuffer dm;
    // With no information the DM matches the frame tests' DM byte for byte.
    link.BuildFrame(kControlDm, nullptr, dm);
    QCOMPARE(ToBytes(dm), QByteArray::fromHex("7EA0082102211FA0D97E"));
}

void TestHdlcLink::acceptance()
{
    HdlcLink link(Role::Client);
    link.SetOwnAddress(16);
    link.SetPeerAddress(144);
    // 0x30 carries N(S) 0, the number expected, so V(R) moves to 1; the same frame again is a
    // repeat, refused without moving V(R).
    QVERIFY(link.AcceptInformation(0x30));
    QCOMPARE(link.GetReceiveSequence(), 1u);
    QVERIFY(!link.AcceptInformation(0x30));
    QCOMPARE(link.GetReceiveSequence(), 1u);
    HdlcFrame frame;
    frame.destination = 16;
    frame.destinationSize = 1;
    frame.source = 144;
    frame.sourceSize = 2;
    // IsForMe checks the destination against own address 16, IsFromPeer the source against peer
    // 144.
    QVERIFY(link.IsForMe(frame));
    QVERIFY(link.IsFromPeer(frame));
    frame.destination = 32;
    QVERIFY(!link.IsForMe(frame));
    frame.source = 145;
    QVERIFY(!link.IsFromPeer(frame));
    link.Reset();
    QCOMPARE(link.GetReceiveSequence(), 0u);
    QCOMPARE(link.GetSendSequence(), 0u);
}

void TestHdlcLink::unreceivedAllowed_data()
{
    QTest::addColumn<unsigned int>("sent"); // N(S) of the next I-frame, with V(R) at 2
    QTest::addColumn<bool>("taken");
    QTest::addColumn<unsigned int>("next"); // V(R) after it
    // With V(R) 2 and one unreceived frame allowed, N(S) 2 or 3 is taken, 1 is a repeat and 4 one
    // too far; a taken frame ends resynchronizing.
    QTest::newRow("the frame expected") << 2u << true << 3u;
    QTest::newRow("one on: the frame before never arrived") << 3u << true << 4u;
    QTest::newRow("a repeat of a frame taken") << 1u << false << 2u;
    QTest::newRow("two on") << 4u << false << 2u;
}

// After a reply given up midway the meter may or may not have sent the segment that never came:
// the next reply may number its first frame either way, but no repeat passes for it.
void TestHdlcLink::unreceivedAllowed()
{
    QFETCH(unsigned int, sent);
    QFETCH(bool, taken);
    QFETCH(unsigned int, next);
    HdlcLink link(Role::Client);
    link.SetReceiveSequence(2);
    link.AllowUnreceived(1);
    QVERIFY(link.Resynchronizing());
    QCOMPARE(link.AcceptInformation(InformationControl(sent, 0)), taken);
    QCOMPARE(link.GetReceiveSequence(), next);
    QCOMPARE(link.Resynchronizing(), !taken);
    // Once taken, the count runs as before.
    if (taken) {
        QVERIFY(!link.AcceptInformation(InformationControl(sent, 0)));
        QVERIFY(link.AcceptInformation(InformationControl(next, 0)));
    }
}

void TestHdlcLink::sendFromAcknowledged_data()
{
    QTest::addColumn<QList<int>>("acknowledgements"); // N(R) of the peer's frames, in turn
    QTest::addColumn<int>("next");                    // N(S) of the frame sent after them
    QTest::newRow("nothing acknowledged") << QList<int>{} << 0;
    QTest::newRow("all acknowledged") << QList<int>{7} << 7;
    QTest::newRow("the last frame never arrived") << QList<int>{6} << 6;
    QTest::newRow("a late copy of the frame before") << QList<int>{7, 6} << 7;
    QTest::newRow("a late copy of an older frame") << QList<int>{4, 2} << 4;
}

// Seven frames sent: the peer's N(R) tells which of them have arrived, and a late copy of an older
// frame of the peer changes nothing. A request built anew is numbered from there.
void TestHdlcLink::sendFromAcknowledged()
{
    QFETCH(QList<int>, acknowledgements);
    QFETCH(int, next);
    HdlcLink link(Role::Client);
    link.SetOwnAddress(0x10);
    link.SetPeerAddress(0x90);
    std::vector<CGXByteBuffer> packets;
    // Each empty APDU still sends one I-frame, so V(S) reaches 7 with frames 0 to 6 outstanding.
    for (int i = 0; i < 7; ++i)
        link.BuildInformationFrames(CGXByteBuffer(), 128, packets);
    for (const int value : acknowledgements)
        link.NoteAcknowledgement(unsigned(value));
    link.SendFromAcknowledged();
    packets.clear();
    link.BuildInformationFrames(CGXByteBuffer(), 128, packets);
    QCOMPARE(int(SendSequenceOf(Parse(packets[0]).control)), next);
}

void TestHdlcLink::stripLlc_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<bool>("stripped");
    QTest::addColumn<QByteArray>("rest");
    QTest::newRow("from server") << QByteArray::fromHex("E6E700C4") << true << QByteArray::fromHex("C4");
    QTest::newRow("from client") << QByteArray::fromHex("E6E600C0") << true << QByteArray::fromHex("C0");
    // Without the E6 prefix, or with fewer than three bytes, StripLlc returns false and leaves the
    // buffer as it was.
    QTest::newRow("none") << QByteArray::fromHex("C401C1") << false << QByteArray::fromHex("C401C1");
    QTest::newRow("too short") << QByteArray::fromHex("E6E7") << false << QByteArray::fromHex("E6E7");
}

void TestHdlcLink::stripLlc()
{
    QFETCH(QByteArray, info);
    QFETCH(bool, stripped);
    QFETCH(QByteArray, rest);
    CGXByteBuffer buffer(reinterpret_cast<const unsigned char*>(info.constData()), info.size());
    QCOMPARE(HdlcLink::StripLlc(buffer), stripped);
    QCOMPARE(ToBytes(buffer), rest);
}

KORVANE_TEST(TestHdlcLink)
#include "tst_hdlclink.moc"
