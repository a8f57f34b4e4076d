// Drives the HDLC side of dlms::server::Session with client frames built by the HDLC codec: address
// forms, SNRM/UA negotiation, DM and FRMR, sequence numbers, segmentation both ways, the link-level
// fault hooks, and the strict meters that take no frame out of turn.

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

// Feeds raw client frames into a fresh Session for each test and checks the frames it returns,
// decoding them with the same HDLC codec. Build encodes a frame from the reader address to the
// server. Parse and TypeOf decode a reply, and Describe and Hex flatten a whole reply list into
// one string, so an exchange compares in one step. Most tests call Connect first, because frames
// sent before an SNRM only draw DM. Tests that vary HdlcStrictness rebuild the session with their
// own settings and run each case once for every entry of kStrictnesses.
constexpr unsigned int kServer = (1u << 7) | 17u; // logical 1, physical 17, two-byte form
// The client address, always sent in the one-byte form Build uses for the source; the session
// reports it back as its client SAP.
constexpr unsigned int kReader = 32;

// Encodes one client frame with the codec and returns bytes ready for Session::Receive. By default
// the frame goes from kReader to kServer in the two-byte form, so tests name only the control and
// the information field. segmented sets the bit that says more segments follow.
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
    // The count of bytes consumed is not used; each call parses a single reply frame from its
    // start.
    unsigned long consumed = 0;
    return dlms::hdlc::DecodeFrame(bytes.data(), static_cast<unsigned long>(bytes.size()), frame, consumed);
}

// Unknown stands for a reply that does not decode, so a spoilt frame still compares as a type; the
// FCS row of faults relies on this.
dlms::hdlc::FrameType TypeOf(const Frame& bytes)
{
    HdlcFrame frame;
    if (Parse(bytes, frame) != 0)
        return dlms::hdlc::FrameType::Unknown;
    return dlms::hdlc::TypeOf(frame.control);
}

// An association request with mechanism id 1 and the password 12345678, preceded by the three LLC
// bytes a client puts before each request. The tests that split it at byte 30 rely on its encoding
// being longer than that.
CGXByteBuffer LlsAarq()
{
    dlms::association::Aarq aarq;
    aarq.mechanismId = 1;
    aarq.callingAuthenticationValue.AddString("12345678");
    CGXByteBuffer info = CGXByteBuffer::FromHexString("E6 E6 00");
    dlms::association::BuildAarq(aarq, info);
    return info;
}

// The proposal for the SNRM information field: transmit is what the client sends per frame,
// receive is what it accepts. The UA answers with the crossed minimum, as negotiation checks.
CGXByteBuffer SnrmInfo(unsigned int transmit, unsigned int receive)
{
    dlms::hdlc::HdlcParameters parameters;
    parameters.maxInfoTX = transmit;
    parameters.maxInfoRX = receive;
    CGXByteBuffer info;
    dlms::hdlc::EncodeParameters(parameters, info);
    return info;
}

// GET of the serial number's value, invoke-id 1.
CGXByteBuffer GetSerial()
{
    return CGXByteBuffer::FromHexString("E6 E6 00 C0 01 C1 00 01 00 00 60 01 00 FF 02 00");
}

// The frames as the sequence numbers show them: "I<N(S)><N(R)>", "RR<N(R)>", "FRMR" (with "+info"
// for an information field where none belongs), space-separated.
QString Describe(const std::vector<Frame>& frames)
{
    QStringList names;
    for (const Frame& bytes : frames) {
        HdlcFrame frame;
        // An undecodable reply becomes "bad" instead of stopping the test, so the whole string
        // still compares and shows in a failure.
        if (Parse(bytes, frame) != 0) {
            names << "bad";
            continue;
        }
        QString name;
        switch (dlms::hdlc::TypeOf(frame.control)) {
        case dlms::hdlc::FrameType::Information:
            names << QString("I%1%2")
                         .arg(dlms::hdlc::SendSequenceOf(frame.control))
                         .arg(dlms::hdlc::ReceiveSequenceOf(frame.control));
            // I-frames leave through continue and skip the +info suffix, since an information
            // field belongs there.
            continue;
        case dlms::hdlc::FrameType::ReceiveReady:
            name = QString("RR%1").arg(dlms::hdlc::ReceiveSequenceOf(frame.control));
            break;
        case dlms::hdlc::FrameType::Frmr:
            name = "FRMR";
            break;
        default:
            // Any other type shows its control byte as two hex digits, so an unexpected frame is
            // still visible in the failure text.
            name = QString("control %1").arg(frame.control, 2, 16, QChar('0'));
            break;
        }
        names << (frame.info.GetSize() == 0 ? name : name + "+info");
    }
    // No frames give an empty string, which is how a silent answer compares.
    return names.join(' ');
}

// Each frame as unseparated hex, with frames separated by one space, in the form of the recorded
// strings in recordedRepeatOfLostAnswer; no frames give an empty string.
QString Hex(const std::vector<Frame>& frames)
{
    QStringList texts;
    for (const Frame& frame : frames)
        texts << QString::fromStdString(CGXByteBuffer(frame).ToHexString(false));
    return texts.join(' ');
}

using Strictness = SessionSettings::HdlcStrictness;

// What a strict meter gives a frame it does not take.
QString Refusal(Strictness strictness)
{
    // Silent maps to the empty string, which is the Describe text of no frames at all.
    return strictness == Strictness::Frmr ? "FRMR" : "";
}

const char* NameOf(Strictness strictness)
{
    switch (strictness) {
    case Strictness::Lenient:
        return "lenient";
    case Strictness::Silent:
        return "silent";
    case Strictness::Frmr:
        return "FRMR";
    }
    return "";
}

// The order in which every strictness-driven test generates its rows.
const Strictness kStrictnesses[] = {Strictness::Lenient, Strictness::Silent, Strictness::Frmr};

// What comes just before the frame the meter does not expect.
enum class Unexpected {
    RepeatedRequest,         // the AARQ again: its AARE was lost
    RequestNotAcknowledging, // the next request, N(R) still 0 though the AARE went
    SegmentNotAcknowledging, // the AARQ's second segment, N(R) 1 though the meter sent only RR
    PollNotAcknowledging,    // RR 0 after the AARE
    PollAcknowledging,       // RR 1 after the AARE
    ReplySegmentMissed,      // the AARE in 16-byte segments; RR 1 again after the second
};

}
// Registered so that QTest data columns and QFETCH can carry Strictness and Unexpected values.
Q_DECLARE_METATYPE(Strictness)
Q_DECLARE_METATYPE(Unexpected)

class tst_HdlcServer : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls init before each test function, and each _data slot fills the rows that its
    // namesake fetches.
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
    void unexpectedFrame_data();
    void unexpectedFrame();
    void pollCountedInReceive_data();
    void pollCountedInReceive();
    void recordedRepeatOfLostAnswer_data();
    void recordedRepeatOfLostAnswer();

private:
    // Opens the link with an SNRM that carries snrmInfo and requires exactly one UA back. It is
    // also called again mid-test to set the link up afresh.
    void Connect(const CGXByteBuffer& snrmInfo = CGXByteBuffer());

    // Declared before session, so it is destroyed after the session built from it.
    std::unique_ptr<ServerTestModel> model;
    std::unique_ptr<Session> session;
};

void tst_HdlcServer::init()
{
    // A fresh model and session for each test function, so sequence numbers, faults and decoded
    // requests never carry over. Tests that need other settings replace session afterwards.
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

    // kServer is 145: logical 1 shifted into the upper seven bits, physical 17 in the lower seven.
    QTest::newRow("two-byte, logical 1 physical 17") << kServer << 2 << true;
    QTest::newRow("one-byte, logical 1 alone") << 1u << 1 << true;
    // The four-byte form gives logical and physical 14 bits each: 1 << 14 | 17.
    QTest::newRow("four-byte, logical 1 physical 17") << ((1u << 14) | 17u) << 4 << true;
    QTest::newRow("two-byte, other physical") << ((1u << 7) | 18u) << 2 << false;
    QTest::newRow("one-byte, other logical") << 2u << 1 << false;
    QTest::newRow("four-byte, other logical") << ((2u << 14) | 17u) << 4 << false;
    // 0x7F in the one-byte form is not taken as this server's address, so the SNRM is ignored and
    // the link stays down.
    QTest::newRow("one-byte all-station") << 0x7Fu << 1 << false;
}

void tst_HdlcServer::addresses()
{
    QFETCH(unsigned int, destination);
    QFETCH(int, size);
    QFETCH(bool, answered);

    // Only the destination changes between rows; an address that is not taken draws no reply and
    // leaves the link down.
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
    // 32 is kReader, taken from the SNRM's source address.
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

    // A zero client transmit means the SNRM carries no information field at all, and clientReceive
    // is then ignored.
    QTest::newRow("no proposal: defaults") << 128 << 128 << 0 << 0 << 128 << 128;
    QTest::newRow("client limits both to 64") << 128 << 128 << 64 << 64 << 64 << 64;
    // The UA's transmit is the lesser of the server's transmit and the client's receive, and its
    // receive is the lesser of the server's receive and the client's transmit: here min(128, 32) =
    // 32 and min(128, 128) = 128.
    QTest::newRow("client receives 32, sends 128") << 128 << 128 << 128 << 32 << 32 << 128;
    QTest::newRow("client proposes more than the server can") << 128 << 128 << 1024 << 512 << 128 << 128;
    // min(512, 300) = 300 to send and min(1024, 2030) = 1024 to take.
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
    // The session is rebuilt with the server's own limits before the SNRM arrives.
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
    // Every row expects a window of 1 both ways, whatever the client proposed.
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
    // The I-frame row is picked by its low control bit being 0, so only it carries the AARQ; DISC
    // and RR go out empty.
    CGXByteBuffer info = (control & 1) == 0 ? LlsAarq() : CGXByteBuffer();
    std::vector<Frame> replies = session->Receive(Build(static_cast<unsigned char>(control), info));
    QCOMPARE(int(replies.size()), 1);
    QCOMPARE(TypeOf(replies[0]), dlms::hdlc::FrameType::Dm);
    // The AARQ in the I-frame row is not decoded while the link is down.
    QVERIFY(session->GetRequests().empty());
}

void tst_HdlcServer::badFrames_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("frmr");

    // An RR to spoil: flipping one bit of the FCS byte just before the closing flag makes the
    // frame fail its check.
    Frame rr = Build(dlms::hdlc::ReceiveReadyControl(0));
    Frame badFcs = rr;
    badFcs[badFcs.size() - 2] ^= 0x01;
    // A frame that fails its checks is not received: no answer at all, as from a meter.
    QTest::newRow("wrong FCS") << QByteArray(reinterpret_cast<const char*>(badFcs.data()), int(badFcs.size())) << false;
    QTest::newRow("format type not A") << QByteArray::fromHex("7EB00802234193E8017E") << false;
    // 0xE3 is not a control byte this server takes; unlike a frame that fails its checks, it is
    // answered with FRMR.
    Frame unknown = Build(0xE3);
    QTest::newRow("unknown control") << QByteArray(reinterpret_cast<const char*>(unknown.data()), int(unknown.size())) << true;
    // 3 LLC bytes plus 130 zeros make 133 bytes, over the 128 that a plain SNRM leaves the link.
    CGXByteBuffer big = CGXByteBuffer::FromHexString("E6 E6 00");
    for (int i = 0; i < 130; ++i)
        big.SetUInt8(0);
    Frame tooLong = Build(dlms::hdlc::InformationControl(0, 0), big);
    QTest::newRow("information longer than negotiated") << QByteArray(reinterpret_cast<const char*>(tooLong.data()), int(tooLong.size())) << true;
    // The information field starts straight with the request, with no LLC bytes in front.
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

    // Each row runs on a live link, so frames that are refused get FRMR rather than DM.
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
    // Split at byte 30: the first part goes out with the segmented bit set, and the rest in a
    // plain I-frame.
    aarq.SubArray(0, 30, first);
    aarq.SubArray(30, aarq.GetSize() - 30, second);

    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::InformationControl(0, 0), first, true));
    QCOMPARE(int(replies.size()), 1);
    HdlcFrame rr;
    QCOMPARE(Parse(replies[0], rr), 0);
    // The meter acknowledges segment 0 with RR 1, and nothing is decoded until the last segment
    // arrives.
    QCOMPARE(rr.control, dlms::hdlc::ReceiveReadyControl(1));
    QVERIFY(session->GetRequests().empty());

    // N(S) 1 follows the first segment; N(R) stays 0 because the meter has sent no I-frame yet.
    replies = session->Receive(Build(dlms::hdlc::InformationControl(1, 0), second));
    QCOMPARE(int(replies.size()), 1);
    HdlcFrame aare;
    QCOMPARE(Parse(replies[0], aare), 0);
    // The AARE carries N(S) 0 and N(R) 2, because both segments counted into V(R).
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
    // The first segment holds exactly the negotiated 32 bytes and is flagged as segmented.
    QCOMPARE(int(segment.info.GetSize()), 32);
    QCOMPARE(segment.control, dlms::hdlc::InformationControl(0, 1));
    CGXByteBuffer joined = segment.info;

    // RR 1 acknowledges segment 0 and polls for the next one.
    std::vector<Frame> rest = session->Receive(Build(dlms::hdlc::ReceiveReadyControl(1)));
    QCOMPARE(int(rest.size()), 1);
    QCOMPARE(Parse(rest[0], segment), 0);
    QVERIFY(!segment.segmented);
    QCOMPARE(segment.control, dlms::hdlc::InformationControl(1, 1));
    joined.Set(segment.info);
    QCOMPARE(joined.ToHexString(0, 5), std::string("E6 E7 00 61 29"));
    // 3 LLC bytes, a tag byte, the length byte 0x29, then 41 bytes: 46 in all, so the last segment
    // held 14.
    QCOMPARE(int(joined.GetSize()), 3 + 2 + 0x29);

    // Nothing is left to send: an RR is answered with RR.
    rest = session->Receive(Build(dlms::hdlc::ReceiveReadyControl(2)));
    QCOMPARE(int(rest.size()), 1);
    QCOMPARE(TypeOf(rest[0]), dlms::hdlc::FrameType::ReceiveReady);
}

void tst_HdlcServer::repeatedFrame()
{
    Connect();
    // The same bytes sent twice, as when a client resends a request whose answer it never saw.
    Frame aarq = Build(dlms::hdlc::InformationControl(0, 0), LlsAarq());
    std::vector<Frame> first = session->Receive(aarq);
    std::vector<Frame> again = session->Receive(aarq);
    QCOMPARE(int(again.size()), 1);
    // The repeat is answered with exactly the bytes of the first answer.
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
    // The kept answer goes out again unchanged, not an RR.
    QVERIFY(again[0] == first[0]);
}

void tst_HdlcServer::disconnect()
{
    Connect();
    session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq()));
    QVERIFY(session->IsAssociated());
    // DISC on a live link ends the association along with the link and is confirmed with UA.
    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::kControlDisc));
    QCOMPARE(int(replies.size()), 1);
    QCOMPARE(TypeOf(replies[0]), dlms::hdlc::FrameType::Ua);
    QVERIFY(!session->IsConnected());
    QVERIFY(!session->IsAssociated());
    // A second DISC finds the link down and gets DM.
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

    // Frame types are stored as ints so the data table can hold them in int columns.
    const int ua = int(dlms::hdlc::FrameType::Ua);
    const int info = int(dlms::hdlc::FrameType::Information);
    const int dm = int(dlms::hdlc::FrameType::Dm);
    const int frmr = int(dlms::hdlc::FrameType::Frmr);
    const int rnr = int(dlms::hdlc::FrameType::ReceiveNotReady);
    const int bad = int(dlms::hdlc::FrameType::Unknown);
    QTest::newRow("none") << "none" << 1 << ua << 1 << info << true;
    // Nothing is ever answered, so the retry fails too.
    QTest::newRow("always silent") << "silent" << 0 << 0 << 0 << 0 << false;
    QTest::newRow("silent from the second frame") << "silentFrom2" << 1 << ua << 0 << 0 << false;
    QTest::newRow("silent from the first request") << "silentRequest1" << 1 << ua << 0 << 0 << false;
    // DM refuses the SNRM. The AARQ then meets a link that is down and gets DM as well, so the
    // retry must reconnect first.
    QTest::newRow("DM once") << "dm" << 1 << dm << 1 << dm << true;
    // The single FRMR goes to the SNRM. The link never comes up, so the AARQ gets DM.
    QTest::newRow("FRMR once") << "frmr" << 1 << frmr << 1 << dm << true;
    QTest::newRow("RNR once") << "rnr" << 1 << ua << 1 << rnr << true;
    // Both the UA and the AARE arrive spoilt and decode as Unknown; the resent AARQ is then
    // answered.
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

    // Each row sets one fault and clears all the others to zero or false.
    Faults& faults = session->GetFaults();
    faults.silent = fault == "silent";
    // The SNRM is frame 1 and is still answered; silence starts with the AARQ.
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
    // Silence starts at the second request: the AARQ, request 1, is answered and the GET is not.
    session->GetFaults().silentFromRequest = 2;
    Connect();
    QCOMPARE(int(session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq())).size()), 1);
    // I(1,1), because after the AARE the meter holds V(R) 1 and V(S) 1.
    Frame get = Build(dlms::hdlc::InformationControl(1, 1),
                      CGXByteBuffer::FromHexString("E6 E6 00 C0 01 C1 00 01 00 00 60 01 00 FF 02 00"));
    QVERIFY(session->Receive(get).empty());
    // Lifting the fault lets the very same frame through on the retry.
    session->GetFaults().silentFromRequest = 0;
    // The client's retry is answered as the request it is, not as a repeat of the AARQ.
    std::vector<Frame> replies = session->Receive(get);
    QCOMPARE(int(replies.size()), 1);
    HdlcFrame answer;
    QCOMPARE(Parse(replies[0], answer), 0);
    // Six bytes tell this answer apart from the AARE, whose fourth byte is 61 as segmentedReply
    // shows.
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
    // Queued before the AARQ and sent ahead of the next reply, which is why the AARQ draws two
    // frames.
    session->PushEventNotification(1, {0, 1, 96, 11, 0, 255}, 2, {0x12, 0x00, 0x05}, asUi);
    std::vector<Frame> replies = session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq()));
    QCOMPARE(int(replies.size()), 2);
    HdlcFrame event;
    QCOMPARE(Parse(replies[0], event), 0);
    QCOMPARE(event.info.ToHexString(), std::string("E6 E7 00 C2 00 00 01 00 01 60 0B 00 FF 02 12 00 05"));
    HdlcFrame aare;
    QCOMPARE(Parse(replies[1], aare), 0);
    // A UI frame carries no sequence numbers, so the AARE still goes out as N(S) 0. As an I-frame,
    // the event takes N(S) 0 and moves the AARE to 1.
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
    // One read holding the whole SNRM and the first 10 bytes of the AARQ frame.
    Frame both = snrm;
    both.insert(both.end(), aarq.begin(), aarq.begin() + 10);
    std::vector<Frame> replies = session->Receive(both);
    // Only the UA comes back, because the partial AARQ frame waits for its remaining bytes.
    QCOMPARE(int(replies.size()), 1);
    // The remaining bytes complete the AARQ frame, which is answered with the AARE.
    replies = session->Receive(aarq.data() + 10, aarq.size() - 10);
    QCOMPARE(int(replies.size()), 1);
    QVERIFY(session->IsAssociated());
}

void tst_HdlcServer::unexpectedFrame_data()
{
    QTest::addColumn<Strictness>("strictness");
    QTest::addColumn<Unexpected>("unexpected");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<int>("served");       // requests decoded
    QTest::addColumn<int>("receiveState"); // V(R) and V(S) after it, the numbers of the next frame taken
    QTest::addColumn<int>("sendState");

    // "refused": a strict meter takes nothing of the frame and leaves its states as they were; a
    // silent one answers nothing, the other FRMR.
    struct Outcome
    {
        const char* answer;
        int served;
        int receiveState;
        int sendState;
    };
    // Each case gives the lenient outcome and one outcome shared by the silent and FRMR meters.
    struct Case
    {
        const char* name;
        Unexpected unexpected;
        Outcome lenient;
        Outcome strict;
    };
    // In the second case, a lenient meter takes the GET despite its N(R) 0, answers I12 and ends
    // at V(R) 2, V(S) 2. A strict meter keeps V(R) 1 and V(S) 1 and has decoded only the AARQ.
    const Case cases[] = {
        {"repeat of a request whose answer was lost",
         Unexpected::RepeatedRequest,
         {"I01", 1, 1, 1},
         {"refused", 1, 1, 1}},
        {"request whose N(R) misses the last I-frame",
         Unexpected::RequestNotAcknowledging,
         {"I12", 2, 2, 2},
         {"refused", 1, 1, 1}},
        {"segment whose N(R) counts the meter's RR",
         Unexpected::SegmentNotAcknowledging,
         {"I02", 1, 2, 1},
         {"refused", 0, 1, 0}},
        {"poll missing the last I-frame", Unexpected::PollNotAcknowledging, {"I01", 1, 1, 1}, {"RR1", 1, 1, 1}},
        {"poll acknowledging the last I-frame", Unexpected::PollAcknowledging, {"RR1", 1, 1, 1}, {"RR1", 1, 1, 1}},
        {"poll missing a reply segment", Unexpected::ReplySegmentMissed, {"I11", 1, 1, 2}, {"RR1", 1, 1, 2}},
    };
    // Six cases times three strictnesses give 18 rows, each named by strictness and case.
    for (const Case& row : cases) {
        for (Strictness strictness : kStrictnesses) {
            const Outcome& outcome = strictness == Strictness::Lenient ? row.lenient : row.strict;
            const QString answer = qstrcmp(outcome.answer, "refused") == 0 ? Refusal(strictness) : outcome.answer;
            QTest::newRow(qPrintable(QString("%1, %2").arg(NameOf(strictness), row.name)))
                << strictness << row.unexpected << answer << outcome.served << outcome.receiveState
                << outcome.sendState;
        }
    }
}

void tst_HdlcServer::unexpectedFrame()
{
    QFETCH(Strictness, strictness);
    QFETCH(Unexpected, unexpected);
    QFETCH(QString, answer);
    QFETCH(int, served);
    QFETCH(int, receiveState);
    QFETCH(int, sendState);

    SessionSettings settings;
    settings.hdlcStrictness = strictness;
    // Rebuilt with the row's strictness, which replaces the session made by init.
    session = std::make_unique<Session>(*model, settings);
    const CGXByteBuffer aarq = LlsAarq();
    CGXByteBuffer head;
    CGXByteBuffer tail;
    // The same split at byte 30 as in segmentedRequest.
    aarq.SubArray(0, 30, head);
    aarq.SubArray(30, aarq.GetSize() - 30, tail);
    const Frame request = Build(dlms::hdlc::InformationControl(0, 0), aarq);

    Frame unexpectedFrame;
    switch (unexpected) {
    case Unexpected::RepeatedRequest:
        Connect();
        QCOMPARE(Describe(session->Receive(request)), QString("I01"));
        // Identical bytes to the request that was already answered with I01.
        unexpectedFrame = request;
        break;
    case Unexpected::RequestNotAcknowledging:
        Connect();
        QCOMPARE(Describe(session->Receive(request)), QString("I01"));
        // N(S) 1 is right, but N(R) 0 fails to acknowledge the AARE sent as N(S) 0.
        unexpectedFrame = Build(dlms::hdlc::InformationControl(1, 0), GetSerial());
        break;
    case Unexpected::SegmentNotAcknowledging:
        Connect();
        QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::InformationControl(0, 0), head, true))), QString("RR1"));
        // After only an RR the meter's V(S) is still 0, so N(R) 1 acknowledges a frame that was
        // never sent.
        unexpectedFrame = Build(dlms::hdlc::InformationControl(1, 1), tail);
        break;
    case Unexpected::PollNotAcknowledging:
    case Unexpected::PollAcknowledging:
        Connect();
        QCOMPARE(Describe(session->Receive(request)), QString("I01"));
        // RR 0 asks again for the AARE, while RR 1 acknowledges it.
        unexpectedFrame = Build(dlms::hdlc::ReceiveReadyControl(unexpected == Unexpected::PollAcknowledging ? 1 : 0));
        break;
    case Unexpected::ReplySegmentMissed:
        // The AARE (46 bytes with its LLC header) in three segments; the client missed the second.
        Connect(SnrmInfo(128, 16));
        QCOMPARE(Describe(session->Receive(request)), QString("I01"));
        // RR 1 draws the second segment as N(S) 1. Sending RR 1 again then asks for that segment
        // once more.
        QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::ReceiveReadyControl(1)))), QString("I11"));
        unexpectedFrame = Build(dlms::hdlc::ReceiveReadyControl(1));
        break;
    }
    // Describe of no frames is empty, which matches a silent meter's refusal.
    QCOMPARE(Describe(session->Receive(unexpectedFrame)), answer);
    QCOMPARE(int(session->GetRequests().size()), served);

    // The frame the meter expects is taken as ever: a GET once associated, else the AARQ's rest.
    std::vector<Frame> replies = session->Receive(Build(
        dlms::hdlc::InformationControl(static_cast<unsigned int>(receiveState), static_cast<unsigned int>(sendState)),
        session->IsAssociated() ? GetSerial() : tail));
    // & 7 wraps the three-bit count, so V(R) 7 would be acknowledged as 0.
    QCOMPARE(Describe(replies), QString("I%1%2").arg(sendState).arg((receiveState + 1) & 7));
    QCOMPARE(int(session->GetRequests().size()), served + 1);
}

void tst_HdlcServer::pollCountedInReceive_data()
{
    QTest::addColumn<Strictness>("strictness");
    // One row per strictness, all expecting the same numbers.
    for (Strictness strictness : kStrictnesses)
        QTest::newRow(NameOf(strictness)) << strictness;
}

void tst_HdlcServer::pollCountedInReceive()
{
    QFETCH(Strictness, strictness);

    SessionSettings settings;
    settings.hdlcStrictness = strictness;
    // With this set, each answered poll adds one more to the N(R) the meter reports, on top of
    // V(R).
    settings.pollCountedInReceive = true;
    session = std::make_unique<Session>(*model, settings);
    Connect();
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq()))), QString("I01"));
    // Each answer to a poll counts one more into its N(R); what the meter took stays V(R) 1.
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::ReceiveReadyControl(1)))), QString("RR2"));
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::ReceiveReadyControl(1)))), QString("RR3"));
    // An I-frame reply reports V(R) alone: 2 after taking the GET, with the polls not counted.
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::InformationControl(1, 1), GetSerial()))), QString("I12"));
    QCOMPARE(int(session->GetRequests().size()), 2);
    // V(R) 2 and the third answer: 5. The count goes on across the requests of the link.
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::ReceiveReadyControl(2)))), QString("RR5"));
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::ReceiveReadyControl(2)))), QString("RR6"));
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::ReceiveReadyControl(2)))), QString("RR7"));
    // 2 plus six answered polls makes 8, which wraps to 0 in the three-bit field.
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::ReceiveReadyControl(2)))), QString("RR0"));

    // A new link counts afresh.
    Connect();
    // On the new link, V(R) 0 plus one answered poll gives RR1.
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::ReceiveReadyControl(0)))), QString("RR1"));
    // The AARQ on the new link reports plain V(R) 1.
    QCOMPARE(Describe(session->Receive(Build(dlms::hdlc::InformationControl(0, 0), LlsAarq()))), QString("I01"));
}

void tst_HdlcServer::recordedRepeatOfLostAnswer_data()
{
    QTest::addColumn<Strictness>("strictness");
    QTest::addColumn<QString>("repeatAnswer");

    // Recorded with strict meters, client 32 and server logical 1 physical 16 (two-byte 02 21): the
    // meter's GET answer (N(S) 5, N(R) 6) was lost, and the client repeated its request.
    QTest::newRow("lenient: the answer again")
        << Strictness::Lenient << "7EA022410221DADCFDE6E700C401C500090F504545522D3030303132333435363762617E";
    QTest::newRow("silent: nothing") << Strictness::Silent << "";
    QTest::newRow("FRMR: FRMR without information") << Strictness::Frmr << "7EA0084102219704487E";
}

void tst_HdlcServer::recordedRepeatOfLostAnswer()
{
    QFETCH(Strictness, strictness);
    QFETCH(QString, repeatAnswer);

    // The recorded frames are compared byte for byte through Hex.
    const char* snrm = "7EA01F02214193CC3081801205016C06016C0704000000010804000000016C917E";
    const char* ua = "7EA01F41022173B26D81801205016C06016C0704000000010804000000016C917E";
    const char* aarq = "7EA0450221411095BFE6E6006036A1090607608574050801018A0207808B0760857405080201AC0A8008"
                       "3132333435363738BE10040E01000000065F1F0400001E5DFFFFA9FD7E";
    const char* aare = "7EA03841022130604DE6E7006129A109060760857405080101A203020100A305A103020100BE10040E08"
                       "00065F1F0400001E1D020000077AED7E";
    const char* get = "7EA01A022141BA5BAAE6E600C001C500010000600100FF0200DCFE7E";
    const char* answer = "7EA022410221DADCFDE6E700C401C500090F504545522D3030303132333435363762617E";

    SessionSettings settings;
    // Physical 16, to match the server address in the recording.
    settings.physicalAddress = 16;
    settings.hdlcStrictness = strictness;
    session = std::make_unique<Session>(*model, settings);
    // Sends one recorded frame and returns the replies as Hex text, comparable to the recorded
    // strings.
    const auto exchange
        = [this](const char* hex) { return Hex(session->Receive(CGXByteBuffer::FromHexString(hex).GetBytes())); };
    QCOMPARE(exchange(snrm), QString(ua));
    QCOMPARE(exchange(aarq), QString(aare));
    // The requests between, to bring the numbers where they were.
    const unsigned int server = (1u << 7) | 16u;
    // Four GETs I(n,n), each answered I(n, n+1), leave V(R) 5 and V(S) 5 for the recorded GET.
    for (unsigned int n = 1; n < 5; ++n) {
        std::vector<Frame> replies
            = session->Receive(Build(dlms::hdlc::InformationControl(n, n), GetSerial(), false, server));
        QCOMPARE(Describe(replies), QString("I%1%2").arg(n).arg(n + 1));
    }
    QCOMPARE(exchange(get), QString(answer));
    // On the repeat, a lenient meter resends the recorded answer, a silent one sends nothing and
    // an FRMR one sends an FRMR.
    QCOMPARE(exchange(get), repeatAnswer);
    // 6 = the AARQ, four GETs and the first recorded GET; no strictness decodes the repeat.
    QCOMPARE(int(session->GetRequests().size()), 6);
    // The client sets the link up again, as after the FRMR.
    QCOMPARE(exchange(snrm), QString(ua));
    // The same AARE bytes as before, because the new link restarted the sequence numbers at 0.
    QCOMPARE(exchange(aarq), QString(aare));
}

KORVANE_TEST(tst_HdlcServer)

#include "tst_hdlcserver.moc"
