// Drives the HDLC frame codec and CRC with the derived frames: building gives the bytes, parsing them
// gives the fields back; the error rows feed damaged frames.
#include "dlms/hdlc/hdlcframe.h"

#include "dlms/codec/errorcodes.h"
#include "dlms/hdlc/crc16.h"
#include "dlms/hdlc/hdlcparameters.h"
#include "tests/dlms/dlmstestsupport.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::hdlc;

using dlmstest::ToBytes;

namespace {

// Views the array's bytes in the unsigned form the codec takes; the pointer lives only as long as
// the array.
const unsigned char* Raw(const QByteArray& bytes)
{
    return reinterpret_cast<const unsigned char*>(bytes.constData());
}

} // namespace

class TestHdlcFrame : public QObject {
    Q_OBJECT
private slots:
    void crc();
    void frames_data();
    void frames();
    void faults_data();
    void faults();
    void skipsNoiseAndIdleFlags();
    void sharedFlagOpensTheNextFrame();
    void frameBegunLast_data();
    void frameBegunLast();
    void searchResumesBehindAFault_data();
    void searchResumesBehindAFault();
    void control_data();
    void control();
};

void TestHdlcFrame::crc()
{
    // One known-answer check: the usual nine-digit CRC check string must give 0x906E.
    const QByteArray check("123456789");
    QCOMPARE(Crc16(Raw(check), check.size()), static_cast<unsigned short>(0x906E));
}

void TestHdlcFrame::frames_data()
{
    QTest::addColumn<uint>("destination");
    QTest::addColumn<uint>("source");
    QTest::addColumn<int>("control");
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QByteArray>("frame");
    // The parameter fields come from EncodeParameters itself, tying these rows to the parameter
    // codec; default HdlcParameters give the 128-byte field.
    CGXByteBuffer parameters64;
    HdlcParameters p;
    p.maxInfoTX = 64;
    p.maxInfoRX = 64;
    EncodeParameters(p, parameters64);
    CGXByteBuffer parameters128;
    EncodeParameters(HdlcParameters(), parameters128);
    // QByteArray::fromHex skips non-hex characters, so spaces only group bytes. Here A0 07 holds
    // length 7, the nine bytes less both flags; with no information only the frame check 0F 01
    // precedes the closing flag.
    QTest::newRow("trace SNRM to server 03") << 1u << 16u << 0x93 << QByteArray() << QByteArray::fromHex("7EA0070321930F017E");
    QTest::newRow("SNRM defaults") << 144u << 16u << 0x93 << QByteArray() << QByteArray::fromHex("7EA00802212193 05D17E");
    QTest::newRow("SNRM 64") << 144u << 16u << 0x93 << ToBytes(parameters64)
                             << QByteArray::fromHex("7EA01F0221219399558180120501400601400704000000010804000000 01B72C7E");
    QTest::newRow("UA 128") << 16u << 144u << 0x73 << ToBytes(parameters128)
                            << QByteArray::fromHex("7EA01F21022173 56F48180120501800601800704000000010804000000 01533B7E");
    QTest::newRow("UA empty") << 16u << 144u << 0x73 << QByteArray() << QByteArray::fromHex("7EA00821022173CA707E");
    QTest::newRow("UA to client 32") << 32u << 144u << 0x73 << QByteArray() << QByteArray::fromHex("7EA00841022173 2EE97E");
    QTest::newRow("DM") << 16u << 144u << 0x1F << QByteArray() << QByteArray::fromHex("7EA0082102211FA0D97E");
    QTest::newRow("DISC 16") << 144u << 16u << 0x53 << QByteArray() << QByteArray::fromHex("7EA0080221215309177E");
    QTest::newRow("DISC 48") << 144u << 48u << 0x53 << QByteArray() << QByteArray::fromHex("7EA00802216153 6F517E");
    QTest::newRow("RR 1") << 144u << 16u << 0x31 << QByteArray() << QByteArray::fromHex("7EA0080221213 11D577E");
    QTest::newRow("RR 2") << 144u << 16u << 0x51 << QByteArray() << QByteArray::fromHex("7EA0080221215 11B347E");
    // With information, a header check (4E C7) follows the control byte and the frame check (60
    // 1A) follows the information.
    QTest::newRow("GET clock") << 144u << 16u << 0x32 << QByteArray::fromHex("E6E600C001C100080000010000FF0200")
                               << QByteArray::fromHex("7EA01A022121324EC7E6E600C001C100080000010000FF0200601A7E");
}

void TestHdlcFrame::frames()
{
    QFETCH(uint, destination);
    QFETCH(uint, source);
    QFETCH(int, control);
    QFETCH(QByteArray, info);
    QFETCH(QByteArray, frame);
    HdlcFrame built;
    built.destination = destination;
    built.source = source;
    built.control = static_cast<unsigned char>(control);
    built.info.Set(Raw(info), info.size());
    CGXByteBuffer out;
    EncodeFrame(built, out);
    QCOMPARE(ToBytes(out).toHex(' ').toUpper(), frame.toHex(' ').toUpper());

    HdlcFrame parsed;
    unsigned long consumed = 0;
    // Parsing the expected frame must use all of it and return every field set on the built one;
    // none of these frames is segmented.
    QCOMPARE(DecodeFrame(Raw(frame), frame.size(), parsed, consumed), 0);
    QCOMPARE(consumed, static_cast<unsigned long>(frame.size()));
    QCOMPARE(parsed.destination, destination);
    QCOMPARE(parsed.source, source);
    QCOMPARE(int(parsed.control), control);
    QCOMPARE(ToBytes(parsed.info), info);
    QVERIFY(!parsed.segmented);
}

void TestHdlcFrame::faults_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("code");
    // This UA is 33 bytes: flag, two format bytes, addresses 21 and 02 21, control 73, header
    // check at 7 and 8, 21 information bytes from 9, frame check, flag.
    const QByteArray ua = QByteArray::fromHex("7EA01F2102217356F4818012050180060180070400000001080400000001533B7E");
    QByteArray badFcs = ua;
    // Each copy changes one byte: the second FCS byte, the first HCS byte, a byte inside the
    // information, the format byte and the closing flag.
    badFcs[badFcs.size() - 2] = char(0x3C);
    QByteArray badHcs = ua;
    badHcs[7] = char(0x57);
    QByteArray badInfo = ua;
    badInfo[12] = char(0x07);
    QByteArray badFormat = ua;
    badFormat[1] = char(0xB0);
    QByteArray noClosingFlag = ua;
    noClosingFlag[noClosingFlag.size() - 1] = char(0x7D);
    QTest::newRow("complete") << ua << 0;
    // Input that stops before the frame ends returns -1, meaning more bytes are needed, rather
    // than an error code.
    QTest::newRow("truncated") << ua.left(20) << -1;
    QTest::newRow("flag only") << QByteArray::fromHex("7E") << -1;
    QTest::newRow("empty") << QByteArray() << -1;
    QTest::newRow("bad FCS") << badFcs << int(DLMS_ERROR_CODE_WRONG_CRC);
    QTest::newRow("bad HCS") << badHcs << int(DLMS_ERROR_CODE_WRONG_CRC);
    QTest::newRow("information changed") << badInfo << int(DLMS_ERROR_CODE_WRONG_CRC);
    QTest::newRow("format type not A") << badFormat << int(DLMS_ERROR_CODE_INVALID_DATA_FORMAT);
    QTest::newRow("closing byte not 7E") << noClosingFlag << int(DLMS_ERROR_CODE_INVALID_DATA_FORMAT);
    // A length of 4 cannot hold the addresses, control and check that follow the format bytes.
    QTest::newRow("length shorter than header") << QByteArray::fromHex("7EA004210273 7E") << int(DLMS_ERROR_CODE_INVALID_DATA_FORMAT);
    // No address byte has its low bit set, so the address never ends.
    QTest::newRow("address without end bit") << QByteArray::fromHex("7EA00802020202020202 7E") << int(DLMS_ERROR_CODE_INVALID_DATA_FORMAT);
}

void TestHdlcFrame::faults()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, code);
    HdlcFrame parsed;
    // The sentinels show that a failed parse writes neither the frame nor the consumed count.
    parsed.control = 0x55;
    unsigned long consumed = 12345;
    QCOMPARE(DecodeFrame(Raw(bytes), bytes.size(), parsed, consumed), code);
    if (code != 0) {
        QCOMPARE(int(parsed.control), 0x55);
        QCOMPARE(consumed, 12345ul);
    }
}

void TestHdlcFrame::skipsNoiseAndIdleFlags()
{
    // Two noise bytes and two idle flags precede the DM; consumed covers them too, so the caller
    // can drop everything up to the frame's end.
    const QByteArray bytes = QByteArray::fromHex("00FF7E7E7EA0082102211FA0D97E");
    HdlcFrame parsed;
    unsigned long consumed = 0;
    QCOMPARE(DecodeFrame(Raw(bytes), bytes.size(), parsed, consumed), 0);
    QCOMPARE(int(parsed.control), 0x1F);
    QCOMPARE(consumed, static_cast<unsigned long>(bytes.size()));
}

void TestHdlcFrame::sharedFlagOpensTheNextFrame()
{
    // DM and UA with one flag between them, as IEC 62056-46 permits.
    const QByteArray bytes = QByteArray::fromHex("7EA0082102211FA0D9 7EA00821022173 CA 70 7E");
    HdlcFrame parsed;
    unsigned long consumed = 0;
    QCOMPARE(DecodeFrame(Raw(bytes), bytes.size(), parsed, consumed), 0);
    QCOMPARE(int(parsed.control), 0x1F);
    // The first frame ends before the shared flag, at 9 bytes, so the second call starts on that
    // flag and takes it as the UA's opening.
    QCOMPARE(consumed, 9ul);
    unsigned long second = 0;
    QCOMPARE(DecodeFrame(Raw(bytes) + consumed, bytes.size() - consumed, parsed, second), 0);
    QCOMPARE(int(parsed.control), 0x73);
    QCOMPARE(consumed + second, static_cast<unsigned long>(bytes.size()));
}

namespace {
const QByteArray ua = QByteArray::fromHex("7EA01F2102217356F4818012050180060180070400000001080400000001533B7E");
const QByteArray dm = QByteArray::fromHex("7EA0082102211FA0D97E");
// The longest frame length a link with 128-byte information fields allows; rows with no length
// read yet expect it plus 2 for the flags.
const unsigned long linkOf128 = FrameLengthFor(128);
} // namespace

void TestHdlcFrame::frameBegunLast_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("begun"); // 1: a header that checked, 0: a header coming in, -1: none
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("size");
    const int uaSize = ua.size();
    // whole is the format length plus both flags: the UA's 0x1F = 31 gives 33.
    QTest::newRow("UA whole") << ua << int(linkOf128) << 1 << 0 << uaSize;
    // Nine bytes reach the end of the header check, enough to trust the length; eight are not.
    QTest::newRow("UA to its header's check") << ua.left(9) << int(linkOf128) << 1 << 0 << uaSize;
    QTest::newRow("UA's header short of its check") << ua.left(8) << int(linkOf128) << 0 << 0 << uaSize;
    QTest::newRow("UA behind noise and idle flags") << QByteArray::fromHex("55AA7E7E") + ua.left(12) << int(linkOf128) << 1 << 4 << uaSize;
    // With no information field the frame check is the only check, so a complete DM counts as
    // begun and checked.
    QTest::newRow("DM, no information field, on the smallest link") << dm << int(FrameLengthFor(32)) << 1 << 0 << int(dm.size());
    // On a slow line a frame's flag may come alone at first.
    QTest::newRow("a flag alone") << QByteArray::fromHex("7E") << int(linkOf128) << 0 << 0 << int(linkOf128) + 2;
    QTest::newRow("idle flags") << QByteArray::fromHex("7E7E7E") << int(linkOf128) << 0 << 2 << int(linkOf128) + 2;
    QTest::newRow("noise without a flag") << QByteArray::fromHex("01A0A7FF") << int(linkOf128) << -1 << 0 << 0;
    // A7 FF gives length 0x7FF = 2047, beyond the 128-byte link, so that flag begins nothing; on
    // the longest link the same bytes are a header coming in, whole 2049.
    QTest::newRow("a length beyond the link") << QByteArray::fromHex("7EA7FF") << int(linkOf128) << -1 << 0 << 0;
    QTest::newRow("the same within the longest link") << QByteArray::fromHex("7EA7FF") << int(FrameLengthFor(2030)) << 0 << 0 << 0x7FF + 2;
    QTest::newRow("format type not A") << QByteArray::fromHex("7EB01F") << int(linkOf128) << -1 << 0 << 0;
    // A false start gives way to the flag behind it, whose length has not come yet.
    QTest::newRow("a header that fails its check, then a flag") << QByteArray::fromHex("7EA0600321107EA0") << int(linkOf128) << 0 << 6 << int(linkOf128) + 2;
    // A frame cut short and begun again: the start that checks last is the frame under way.
    QTest::newRow("a cut frame, then the next start") << ua.left(12) + ua.left(10) << int(linkOf128) << 1 << 12 << uaSize;
    // Stray bytes holding no flag leave the cut UA, begun at 0, as the frame under way.
    QTest::newRow("a cut frame, then stray bytes") << ua.left(12) + QByteArray::fromHex("5533") << int(linkOf128) << 1 << 0 << uaSize;
    // Inside a frame under way, payload bytes that look like a start still coming in are payload.
    QTest::newRow("payload like a start coming in") << ua.left(14) + QByteArray::fromHex("7EA0") << int(linkOf128) << 1 << 0 << uaSize;
    // Once the DM has closed, the start behind it is the frame under way, at offset 10 with its
    // length still unread.
    QTest::newRow("a start coming in past a whole frame") << dm + QByteArray::fromHex("7EA0") << int(linkOf128) << 0 << int(dm.size()) << int(linkOf128) + 2;
}

// Which frame a receiver has under way: the one begun last, where a header that checks begins one;
// no length beyond the link's frames begins one.
void TestHdlcFrame::frameBegunLast()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, maxLength);
    QFETCH(int, begun);
    QFETCH(int, offset);
    QFETCH(int, size);
    unsigned long at = 0;
    unsigned long whole = 0;
    QCOMPARE(FrameBegunLast(Raw(bytes), bytes.size(), maxLength, at, whole), begun);
    if (begun >= 0) {
        QCOMPARE(int(at), offset);
        QCOMPARE(int(whole), size);
    }
}

void TestHdlcFrame::searchResumesBehindAFault_data()
{
    QTest::addColumn<QByteArray>("fault");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("resume");
    QByteArray badFcs = ua;
    badFcs[badFcs.size() - 2] = char(0x3C);
    // The length of a false start covers the frame behind it.
    QTest::newRow("false start beyond the link") << QByteArray::fromHex("7EA7FF032110") << int(DLMS_ERROR_CODE_INVALID_DATA_FORMAT) << 6;
    // Length 0x60 fits the link, but the bytes read as the header check are the UA's 7E A0, so the
    // check fails.
    QTest::newRow("false start within the link") << QByteArray::fromHex("7EA060032110") << int(DLMS_ERROR_CODE_WRONG_CRC) << 6;
    // The search resumes on the flag inside the false start, at 3; the next parse passes it as an
    // idle flag before the UA.
    QTest::newRow("false start with flags inside") << QByteArray::fromHex("7EA0307E") << int(DLMS_ERROR_CODE_WRONG_CRC) << 3;
    // A frame whose header checked is passed over to its closing flag, which may open the next.
    QTest::newRow("bad FCS") << badFcs.left(badFcs.size() - 1) << int(DLMS_ERROR_CODE_WRONG_CRC) << int(badFcs.size() - 1);
    // A long frame cut short with the whole frame right behind it, before the cut start's length
    // has come: the whole frame is not left to pass for the cut one's payload.
    HdlcFrame segment;
    segment.destination = 0x21;
    segment.source = 0x0221;
    segment.control = 0x10;
    segment.info.Set(QByteArray(100, 'x').constData(), 100);
    CGXByteBuffer encoded;
    EncodeFrame(segment, encoded);
    // Twelve bytes take the cut frame past its header check, so its length is known when the whole
    // UA begins at offset 12.
    QTest::newRow("a cut start") << ToBytes(encoded).left(12) << int(DLMS_ERROR_CODE_INVALID_DATA_FORMAT) << 12;
}

// A fault is known at the header of a false start, and the search for the next frame goes on from
// its next flag: the UA behind it is found.
void TestHdlcFrame::searchResumesBehindAFault()
{
    QFETCH(QByteArray, fault);
    QFETCH(int, code);
    QFETCH(int, resume);
    const QByteArray bytes = fault + ua;
    HdlcFrame parsed;
    unsigned long consumed = 0;
    unsigned long from = 0;
    // linkOf128 bounds the lengths that may begin a frame, and from receives where the search for
    // the next frame goes on.
    QCOMPARE(DecodeFrame(Raw(bytes), bytes.size(), parsed, consumed, linkOf128, &from), code);
    QCOMPARE(from, static_cast<unsigned long>(resume));
    // Decoding from the resume point must find the UA and end exactly at the buffer's end.
    QCOMPARE(DecodeFrame(Raw(bytes) + from, bytes.size() - from, parsed, consumed, linkOf128, &from), 0);
    QCOMPARE(int(parsed.control), 0x73);
    QCOMPARE(from + consumed, static_cast<unsigned long>(bytes.size()));
}

void TestHdlcFrame::control_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<int>("type");
    QTest::newRow("I 10") << 0x10 << int(FrameType::Information);
    // Any control byte with the low bit clear is an I-frame, whatever its sequence numbers.
    QTest::newRow("I FE") << 0xFE << int(FrameType::Information);
    QTest::newRow("RR 31") << 0x31 << int(FrameType::ReceiveReady);
    QTest::newRow("RNR 35") << 0x35 << int(FrameType::ReceiveNotReady);
    QTest::newRow("REJ 39") << 0x39 << int(FrameType::Reject);
    QTest::newRow("SNRM") << 0x93 << int(FrameType::Snrm);
    QTest::newRow("DISC") << 0x53 << int(FrameType::Disc);
    QTest::newRow("UA") << 0x73 << int(FrameType::Ua);
    // The poll/final bit 0x10 does not change the type: 0x63 and 0x73 are both UA.
    QTest::newRow("UA without final bit") << 0x63 << int(FrameType::Ua);
    QTest::newRow("DM") << 0x1F << int(FrameType::Dm);
    QTest::newRow("FRMR") << 0x97 << int(FrameType::Frmr);
    QTest::newRow("UI") << 0x13 << int(FrameType::Ui);
}

void TestHdlcFrame::control()
{
    QFETCH(int, control);
    QFETCH(int, type);
    QCOMPARE(int(TypeOf(static_cast<unsigned char>(control))), type);
    // N(R) sits in the top three bits, the poll bit at 0x10, N(S) in bits 1 to 3: N(S) 1, N(R) 2
    // gives 0x40 + 0x10 + 0x02 = 0x52; RR with N(R) 1 gives 0x20 + 0x10 + 0x01 = 0x31.
    QCOMPARE(int(InformationControl(1, 2)), 0x52);
    QCOMPARE(int(ReceiveReadyControl(1)), 0x31);
}

KORVANE_TEST(TestHdlcFrame)
#include "tst_hdlcframe.moc"
