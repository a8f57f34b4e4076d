// Drives the HDLC side of dlms::server::Session with client frames built by the HDLC codec: address
// forms, SNRM/UA negotiation, DM and FRMR, sequence numbers, segmentation both ways and the
// link-level fault hooks.

#include "dlms/server/session.h"

#include "dlms/association/aarq.h"
#include "dlms/hdlc/hdlcframe.h"
#include "dlms/hdlc/hdlcparameters.h"
#include "servertestmodel.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

using namespace dlms::server;
using dlms::hdlc::HdlcFrame;

namespace {

constexpr unsigned int kServer = (1u << 7) | 17u; // logical 1, physical 17, two-byte form
constexpr unsigned int kReader = 32;

Frame Build(unsigned char control, const CGXByteBuffer& info = CGXByteBuffer(), bool segmented = false,
            unsigned int destination = kServer, int destinationSize = 2, unsigned int source = kReader)
{
    HdlcFrame frame;
    frame.destination = destination;
    frame.destinationSize = destinationSize;
    frame.source = source;
    frame.sourceSize = 1;
    frame.control = control;
    frame.segmented = segmented;
    frame.info = info;
    CGXByteBuffer bytes;
    dlms::hdlc::EncodeFrame(frame, bytes);
    return bytes.GetBytes();
}

// 0 with the frame, or the decoder's code.
int Parse(const Frame& bytes, HdlcFrame& frame)
{
    unsigned long consumed = 0;
    return dlms::hdlc::DecodeFrame(bytes.data(), static_cast<unsigned long>(bytes.size()), frame, consumed);
}

dlms::hdlc::FrameType TypeOf(const Frame& bytes)
{
    HdlcFrame frame;
    if (Parse(bytes, frame) != 0)
        return dlms::hdlc::FrameType::Unknown;
    return dlms::hdlc::TypeOf(frame.control);
}

CGXByteBuffer LlsAarq()
{
    dlms::association::Aarq aarq;
    aarq.mechanismId = 1;
    aarq.callingAuthenticationValue.AddString("12345678");
    CGXByteBuffer info = CGXByteBuffer::FromHexString("E6 E6 00");
    dlms::association::BuildAarq(aarq, info);
    return info;
}

CGXByteBuffer SnrmInfo(unsigned int transmit, unsigned int receive)
{
    dlms::hdlc::HdlcParameters parameters;
    parameters.maxInfoTX = transmit;
    parameters.maxInfoRX = receive;
    CGXByteBuffer info;
    dlms::hdlc::EncodeParameters(parameters, info);
    return info;
}

}

class tst_HdlcServer : public QObject {
    Q_OBJECT

private slots:
    void init();

    void addresses_data();
    void addresses();
    void negotiation_data();
    void negotiation();
    void notConnected_data();
    void notConnected();
    void badFrames_data();
    void badFrames();
    void segmentedRequest();
    void segmentedReply();
    void repeatedFrame();
    void lostReplyPolledByReceiveReady();
    void disconnect();
    void faults_data();
    void faults();
    void silenceEnds();
    void notification_data();
    void notification();
    void splitAndJoinedBytes();

private:
    void Connect(const CGXByteBuffer& snrmInfo = CGXByteBuffer());

    std::unique_ptr<ServerTestModel> model;
    std::unique_ptr<Session> session;
};

void tst_HdlcServer::init()
{
    model = std::make_unique<ServerTestModel>();
    session = std::make_unique<Session>(*model);
}

void tst_HdlcServer::Connect(const CGXByteBuffer& snrmInfo)
{
    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::kControlSnrm, snrmInfo));
    QCOMPARE(int(replies.size()), 1);
    QCOMPARE(TypeOf(replies[0]), dlms::hdlc::FrameType::Ua);
}

void tst_HdlcServer::addresses_data()
{
    QTest::addColumn<unsigned int>("destination");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("answered");

    QTest::newRow("two-byte, logical 1 physical 17") << kServer << 2 << true;
    QTest::newRow("one-byte, logical 1 alone") << 1u << 1 << true;
    QTest::newRow("four-byte, logical 1 physical 17") << ((1u << 14) | 17u) << 4 << true;
    QTest::newRow("two-byte, other physical") << ((1u << 7) | 18u) << 2 << false;
    QTest::newRow("one-byte, other logical") << 2u << 1 << false;
    QTest::newRow("four-byte, other logical") << ((2u << 14) | 17u) << 4 << false;
    QTest::newRow("one-byte all-station") << 0x7Fu << 1 << false;
}

void tst_HdlcServer::addresses()
{
    QFETCH(unsigned int, destination);
    QFETCH(int, size);
    QFETCH(bool, answered);

    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::kControlSnrm, CGXByteBuffer(), false, destination, size));
    QCOMPARE(!replies.empty(), answered);
    QCOMPARE(session->IsConnected(), answered);
    if (!answered)
        return;
    HdlcFrame ua;
    QCOMPARE(Parse(replies[0], ua), 0);
    // The answer comes from the address in the form the client used.
    QCOMPARE(ua.source, destination);
    QCOMPARE(ua.sourceSize, size);
    QCOMPARE(ua.destination, kReader);
    QCOMPARE(session->GetClientSap(), 32);
}

void tst_HdlcServer::negotiation_data()
{
    QTest::addColumn<int>("ownTransmit");
    QTest::addColumn<int>("ownReceive");
    QTest::addColumn<int>("clientTransmit");
    QTest::addColumn<int>("clientReceive");
    QTest::addColumn<int>("uaTransmit");
    QTest::addColumn<int>("uaReceive");

    QTest::newRow("no proposal: defaults") << 128 << 128 << 0 << 0 << 128 << 128;
    QTest::newRow("client limits both to 64") << 128 << 128 << 64 << 64 << 64 << 64;
    QTest::newRow("client receives 32, sends 128") << 128 << 128 << 128 << 32 << 32 << 128;
    QTest::newRow("client proposes more than the server can") << 128 << 128 << 1024 << 512 << 128 << 128;
    QTest::newRow("two-byte values both ways") << 512 << 1024 << 2030 << 300 << 300 << 1024;
}

void tst_HdlcServer::negotiation()
{
    QFETCH(int, ownTransmit);
    QFETCH(int, ownReceive);
    QFETCH(int, clientTransmit);
    QFETCH(int, clientReceive);
    QFETCH(int, uaTransmit);
    QFETCH(int, uaReceive);

    SessionSettings settings;
    settings.maxInfoTransmit = ownTransmit;
    settings.maxInfoReceive = ownReceive;
    session = std::make_unique<Session>(*model, settings);
    CGXByteBuffer info;
    if (clientTransmit != 0)
        info = SnrmInfo(static_cast<unsigned int>(clientTransmit), static_cast<unsigned int>(clientReceive));
    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::kControlSnrm, info));
    QCOMPARE(int(replies.size()), 1);
    HdlcFrame ua;
    QCOMPARE(Parse(replies[0], ua), 0);
    dlms::hdlc::HdlcParameters granted;
    QCOMPARE(dlms::hdlc::DecodeParameters(ua.info.GetData(), ua.info.GetSize(), granted), 0);
    QCOMPARE(int(granted.maxInfoTX), uaTransmit);
    QCOMPARE(int(granted.maxInfoRX), uaReceive);
    QCOMPARE(int(granted.windowSizeTX), 1);
    QCOMPARE(int(granted.windowSizeRX), 1);
}

void tst_HdlcServer::notConnected_data()
{
    QTest::addColumn<int>("control");
    QTest::newRow("DISC") << int(dlms::hdlc::kControlDisc);
    QTest::newRow("I-frame") << int(dlms::hdlc::InformationControl(0, 0));
    QTest::newRow("RR") << int(dlms::hdlc::ReceiveReadyControl(0));
}

void tst_HdlcServer::notConnected()
{
    QFETCH(int, control);
    CGXByteBuffer info = (control & 1) == 0 ? LlsAarq() : CGXByteBuffer();
    std::vector<Frame> replies = session->Receive(Build(static_cast<unsigned char>(control), info));
    QCOMPARE(int(replies.size()), 1);
    QCOMPARE(TypeOf(replies[0]), dlms::hdlc::FrameType::Dm);
    QVERIFY(session->GetRequests().empty());
}

void tst_HdlcServer::badFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("frmr");

    Frame rr = Build(dlms::hdlc::ReceiveReadyControl(0));
    Frame badFcs = rr;
    badFcs[badFcs.size() - 2] ^= 0x01;
    // A frame that fails its checks is not received: no answer at all, as from a meter.
    QTest::newRow("wrong FCS") << QByteArray(reinterpret_cast<const char*>(badFcs.data()), int(badFcs.size())) << false;
    QTest::newRow("format type not A") << QByteArray::fromHex("7EB00802234193E8017E") << false;
    Frame unknown = Build(0xE3);
    QTest::newRow("unknown control") << QByteArray(reinterpret_cast<const char*>(unknown.data()), int(unknown.size())) << true;
    CGXByteBuffer big = CGXByteBuffer::FromHexString("E6 E6 00");
    for (int i = 0; i < 130; ++i)
        big.SetUInt8(0);
    Frame tooLong = Build(dlms::hdlc::InformationControl(0, 0), big);
    QTest::newRow("information longer than negotiated") << QByteArray(reinterpret_cast<const char*>(tooLong.data()), int(tooLong.size())) << true;
    Frame noLlc = Build(dlms::hdlc::InformationControl(0, 0), CGXByteBuffer::FromHexString("C0 01 C1"));
    QTest::newRow("I-frame without LLC header") << QByteArray(reinterpret_cast<const char*>(noLlc.data()), int(noLlc.size())) << true;
    QTest::newRow("noise without a flag") << QByteArray::fromHex("0102030405") << false;
    // A false start whose length covers the next request hides it not: its header fails.
    QTest::newRow("false start beyond the link") << QByteArray::fromHex("7EA7FF032110") << false;
    QTest::newRow("false start within the link") << QByteArray::fromHex("7EA060032110") << false;
}

void tst_HdlcServer::badFrames()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, frmr);

    Connect();
    std::vector<Frame> replies = session->Receive(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                                  static_cast<std::size_t>(bytes.size()));
    QCOMPARE(!replies.empty(), frmr);
    if (frmr) {
        QCOMPARE(int(replies.size()), 1);
        QCOMPARE(TypeOf(replies[0]), dlms::hdlc::FrameType::Frmr);
    }
    // The link survives: the association still goes through.
    replies = session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq()));
    QCOMPARE(int(replies.size()), 1);
    QCOMPARE(TypeOf(replies[0]), dlms::hdlc::FrameType::Information);
    QVERIFY(session->IsAssociated());
}

void tst_HdlcServer::segmentedRequest()
{
    Connect();
    CGXByteBuffer aarq = LlsAarq();
    CGXByteBuffer first;
    CGXByteBuffer second;
    aarq.SubArray(0, 30, first);
    aarq.SubArray(30, aarq.GetSize() - 30, second);

    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::InformationControl(0, 0), first, true));
    QCOMPARE(int(replies.size()), 1);
    HdlcFrame rr;
    QCOMPARE(Parse(replies[0], rr), 0);
    QCOMPARE(rr.control, dlms::hdlc::ReceiveReadyControl(1));
    QVERIFY(session->GetRequests().empty());

    replies = session->Receive(Build(dlms::hdlc::InformationControl(1, 0), second));
    QCOMPARE(int(replies.size()), 1);
    HdlcFrame aare;
    QCOMPARE(Parse(replies[0], aare), 0);
    QCOMPARE(aare.control, dlms::hdlc::InformationControl(0, 2));
    QVERIFY(session->IsAssociated());
}

void tst_HdlcServer::segmentedReply()
{
    // The client receives at most 32 bytes per frame; the AARE (LLC included) needs two frames.
    Connect(SnrmInfo(128, 32));
    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq()));
    QCOMPARE(int(replies.size()), 1);
    HdlcFrame segment;
    QCOMPARE(Parse(replies[0], segment), 0);
    QVERIFY(segment.segmented);
    QCOMPARE(int(segment.info.GetSize()), 32);
    QCOMPARE(segment.control, dlms::hdlc::InformationControl(0, 1));
    CGXByteBuffer joined = segment.info;

    std::vector<Frame> rest = session->Receive(Build(dlms::hdlc::ReceiveReadyControl(1)));
    QCOMPARE(int(rest.size()), 1);
    QCOMPARE(Parse(rest[0], segment), 0);
    QVERIFY(!segment.segmented);
    QCOMPARE(segment.control, dlms::hdlc::InformationControl(1, 1));
    joined.Set(segment.info);
    QCOMPARE(joined.ToHexString(0, 5), std::string("E6 E7 00 61 29"));
    QCOMPARE(int(joined.GetSize()), 3 + 2 + 0x29);

    // Nothing is left to send: an RR is answered with RR.
    rest = session->Receive(Build(dlms::hdlc::ReceiveReadyControl(2)));
    QCOMPARE(int(rest.size()), 1);
    QCOMPARE(TypeOf(rest[0]), dlms::hdlc::FrameType::ReceiveReady);
}

void tst_HdlcServer::repeatedFrame()
{
    Connect();
    Frame aarq = Build(dlms::hdlc::InformationControl(0, 0), LlsAarq());
    std::vector<Frame> first = session->Receive(aarq);
    std::vector<Frame> again = session->Receive(aarq);
    QCOMPARE(int(again.size()), 1);
    QVERIFY(again[0] == first[0]);
    // The repeat was not decoded a second time.
    QCOMPARE(int(session->GetRequests().size()), 1);
}

void tst_HdlcServer::lostReplyPolledByReceiveReady()
{
    Connect();
    std::vector<Frame> first = session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq()));
    // N(R) 0: the client never saw the server's I-frame 0.
    std::vector<Frame> again = session->Receive(Build(dlms::hdlc::ReceiveReadyControl(0)));
    QCOMPARE(int(again.size()), 1);
    QVERIFY(again[0] == first[0]);
}

void tst_HdlcServer::disconnect()
{
    Connect();
    session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq()));
    QVERIFY(session->IsAssociated());
    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::kControlDisc));
    QCOMPARE(int(replies.size()), 1);
    QCOMPARE(TypeOf(replies[0]), dlms::hdlc::FrameType::Ua);
    QVERIFY(!session->IsConnected());
    QVERIFY(!session->IsAssociated());
    replies = session->Receive(Build(dlms::hdlc::kControlDisc));
    QCOMPARE(TypeOf(replies[0]), dlms::hdlc::FrameType::Dm);
}

void tst_HdlcServer::faults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("snrmReplies");
    QTest::addColumn<int>("snrmType");
    QTest::addColumn<int>("aarqReplies");
    QTest::addColumn<int>("aarqType");
    QTest::addColumn<bool>("retryAnswered");

    const int ua = int(dlms::hdlc::FrameType::Ua);
    const int info = int(dlms::hdlc::FrameType::Information);
    const int dm = int(dlms::hdlc::FrameType::Dm);
    const int frmr = int(dlms::hdlc::FrameType::Frmr);
    const int rnr = int(dlms::hdlc::FrameType::ReceiveNotReady);
    const int bad = int(dlms::hdlc::FrameType::Unknown);
    QTest::newRow("none") << "none" << 1 << ua << 1 << info << true;
    QTest::newRow("always silent") << "silent" << 0 << 0 << 0 << 0 << false;
    QTest::newRow("silent from the second frame") << "silentFrom2" << 1 << ua << 0 << 0 << false;
    QTest::newRow("silent from the first request") << "silentRequest1" << 1 << ua << 0 << 0 << false;
    QTest::newRow("DM once") << "dm" << 1 << dm << 1 << dm << true;
    QTest::newRow("FRMR once") << "frmr" << 1 << frmr << 1 << dm << true;
    QTest::newRow("RNR once") << "rnr" << 1 << ua << 1 << rnr << true;
    QTest::newRow("FCS spoilt twice") << "fcs" << 1 << bad << 1 << bad << true;
}

void tst_HdlcServer::faults()
{
    QFETCH(QString, fault);
    QFETCH(int, snrmReplies);
    QFETCH(int, snrmType);
    QFETCH(int, aarqReplies);
    QFETCH(int, aarqType);
    QFETCH(bool, retryAnswered);

    Faults& faults = session->GetFaults();
    faults.silent = fault == "silent";
    faults.silentFromFrame = fault == "silentFrom2" ? 2 : 0;
    faults.silentFromRequest = fault == "silentRequest1" ? 1 : 0;
    faults.dmReplies = fault == "dm" ? 1 : 0;
    faults.frmrReplies = fault == "frmr" ? 1 : 0;
    faults.rnrReplies = fault == "rnr" ? 1 : 0;
    faults.corruptFcsReplies = fault == "fcs" ? 2 : 0;

    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::kControlSnrm));
    QCOMPARE(int(replies.size()), snrmReplies);
    if (snrmReplies != 0)
        QCOMPARE(int(TypeOf(replies[0])), snrmType);
    Frame aarq = Build(dlms::hdlc::InformationControl(0, 0), LlsAarq());
    replies = session->Receive(aarq);
    QCOMPARE(int(replies.size()), aarqReplies);
    if (aarqReplies != 0)
        QCOMPARE(int(TypeOf(replies[0])), aarqType);

    // The client's retry: reconnect when the link was refused, else resend the same frame.
    if (!session->IsConnected())
        session->Receive(Build(dlms::hdlc::kControlSnrm));
    replies = session->Receive(aarq);
    QCOMPARE(!replies.empty() && TypeOf(replies[0]) == dlms::hdlc::FrameType::Information, retryAnswered);
    QCOMPARE(session->IsAssociated(), retryAnswered);
}

void tst_HdlcServer::silenceEnds()
{
    session->GetFaults().silentFromRequest = 2;
    Connect();
    QCOMPARE(int(session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq())).size()), 1);
    Frame get = Build(dlms::hdlc::InformationControl(1, 1),
                      CGXByteBuffer::FromHexString("E6 E6 00 C0 01 C1 00 01 00 00 60 01 00 FF 02 00"));
    QVERIFY(session->Receive(get).empty());
    session->GetFaults().silentFromRequest = 0;
    // The client's retry is answered as the request it is, not as a repeat of the AARQ.
    std::vector<Frame> replies = session->Receive(get);
    QCOMPARE(int(replies.size()), 1);
    HdlcFrame answer;
    QCOMPARE(Parse(replies[0], answer), 0);
    QCOMPARE(answer.info.ToHexString(0, 6), std::string("E6 E7 00 C4 01 C1"));
}

void tst_HdlcServer::notification_data()
{
    QTest::addColumn<bool>("asUi");
    QTest::newRow("in an I-frame") << false;
    QTest::newRow("in a UI frame") << true;
}

void tst_HdlcServer::notification()
{
    QFETCH(bool, asUi);

    Connect();
    session->PushEventNotification(1, {0, 1, 96, 11, 0, 255}, 2, {0x12, 0x00, 0x05}, asUi);
    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq()));
    QCOMPARE(int(replies.size()), 2);
    HdlcFrame event;
    QCOMPARE(Parse(replies[0], event), 0);
    QCOMPARE(event.info.ToHexString(), std::string("E6 E7 00 C2 00 00 01 00 01 60 0B 00 FF 02 12 00 05"));
    HdlcFrame aare;
    QCOMPARE(Parse(replies[1], aare), 0);
    if (asUi) {
        QCOMPARE(event.control, dlms::hdlc::kControlUi);
        QCOMPARE(aare.control, dlms::hdlc::InformationControl(0, 1));
    } else {
        QCOMPARE(event.control, dlms::hdlc::InformationControl(0, 1));
        QCOMPARE(aare.control, dlms::hdlc::InformationControl(1, 1));
    }
    // Sent once only.
    replies = session->Receive(Build(dlms::hdlc::InformationControl(1, asUi ? 1 : 2),
                                     CGXByteBuffer::FromHexString("E6 E6 00 C0 01 C1 00 01 00 00 60 01 00 FF 02 00")));
    QCOMPARE(int(replies.size()), 1);
}

void tst_HdlcServer::splitAndJoinedBytes()
{
    Frame snrm = Build(dlms::hdlc::kControlSnrm);
    Frame aarq = Build(dlms::hdlc::InformationControl(0, 0), LlsAarq());
    Frame both = snrm;
    both.insert(both.end(), aarq.begin(), aarq.begin() + 10);
    std::vector<Frame> replies = session->Receive(both);
    QCOMPARE(int(replies.size()), 1);
    replies = session->Receive(aarq.data() + 10, aarq.size() - 10);
    QCOMPARE(int(replies.size()), 1);
    QVERIFY(session->IsAssociated());
}

KORVANE_TEST(tst_HdlcServer)

#include "tst_hdlcserver.moc"
