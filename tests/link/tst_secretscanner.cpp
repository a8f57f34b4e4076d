// Feeds SecretScanner the frames of one direction of a request, built around recorded APDUs, and
// compares the masked hexadecimal form with the frames' bytes, the secret's bytes and the checksums
// of a frame that carries any shown as "**".

#include "link/secretscanner.h"

#include "dlms/hdlc/crc16.h"

#include "testregistry.h"

#include <QtTest>

namespace {

// The check sequence of the frame's bytes from its format byte on.
QByteArray checkOf(const QByteArray& out)
{
    // Starts one byte in, past the opening flag; when frame() calls this a second time, the sum
    // also takes in the header check and the information, which gives the frame check.
    const unsigned short crc
        = dlms::hdlc::Crc16(reinterpret_cast<const unsigned char*>(out.constData()) + 1, static_cast<unsigned long>(out.size() - 1));
    // Low byte first, then high byte: the order in which frame() appends both checks and
    // checksumsMasked() expects them.
    return QByteArray(1, char(crc & 0xFF)) + char(crc >> 8);
}

// An HDLC frame to client 32 or from it; a frame begins only at a header that checks.
QByteArray frame(const QByteArray& info, bool segmented = false, bool llc = true, bool fromClient = true)
{
    QByteArray body;
    // Only a first segment carries these three LLC bytes; the later segments in scan_data pass llc
    // as false. The middle byte differs with the direction.
    if (llc)
        body += QByteArray::fromHex(fromClient ? "E6E600" : "E6E700");
    body += info;
    // Counts every byte between the two flags: format and length (2), three address bytes,
    // control, header check (2), body and frame check (2). An eight-byte body gives 18.
    const int length = 2 + 3 + 1 + 2 + body.size() + 2;
    QByteArray out;
    out += char(0x7E);
    // Format 0xA0, plus 0x08 when more segments follow, with bits 8 to 10 of the length in the low
    // three bits. A length of 300 (0x12C) would put 1 here and 0x2C in the next byte.
    out += char(0xA0 | (segmented ? 0x08 : 0) | ((length >> 8) & 7));
    out += char(length & 0xFF);
    // Toward the meter, the two server address bytes come first and the client's 0x41 last; from
    // the meter the order is turned round. Both directions keep three address bytes, so the
    // offsets that checksumsMasked() relies on hold for either.
    out += fromClient ? QByteArray::fromHex("022141") : QByteArray::fromHex("410221");
    // A control byte with its lowest bit clear, an I-frame; damagedHeader flips that bit.
    out += char(0x10);
    // Header check over format to control, so in every frame built here it sits at bytes 7 and 8.
    out += checkOf(out);
    out += body;
    // Frame check over everything after the opening flag, header check included; it ends two bytes
    // before the closing flag.
    out += checkOf(out);
    out += char(0x7E);
    return out;
}

// The frame as hex, each secret byte as "**"; scanned as damaged, or as a frame by the scanner.
QString maskedText(SecretScanner& scanner, const QByteArray& f, bool damaged = false)
{
    // One flag per frame byte, all clear at first; the scanner sets the flags of the bytes it
    // hides.
    std::vector<bool> mask(size_t(f.size()), false);
    const auto* data = reinterpret_cast<const unsigned char*>(f.constData());
    // With damaged set, the bytes go to scanDamaged, as damagedHeader does for a frame with a
    // spoiled header; otherwise they go to scanFrame.
    if (damaged)
        scanner.scanDamaged(data, static_cast<unsigned long>(f.size()), mask, 0);
    else
        scanner.scanFrame(data, static_cast<unsigned long>(f.size()), mask, 0);
    QString text;
    for (int i = 0; i < f.size(); ++i)
        text += mask[size_t(i)] ? QStringLiteral("**") : QString::asprintf("%02X", static_cast<unsigned char>(f[i]));
    return text;
}

// The frames as hex, one text per frame.
QStringList masked(SecretScanner::Kind kind, const QList<QByteArray>& frames)
{
    // One scanner serves every frame in the list, so the state carried from one segment or data
    // block to the next is part of what scan() checks.
    SecretScanner scanner(kind);
    QStringList texts;
    for (const QByteArray& f : frames)
        texts << maskedText(scanner, f);
    return texts;
}

QString hex(const QByteArray& bytes)
{
    // Upper case, to match the %02X of maskedText().
    return QString::fromLatin1(bytes.toHex().toUpper());
}

// The hexadecimal form of a frame() with its header and frame checksums masked.
QString checksumsMasked(QString text)
{
    // Hex offset 14 is byte 7, the first header check byte, as frame() lays it out with three
    // address bytes.
    text.replace(14, 4, QStringLiteral("****"));
    // The last six characters are the two frame check bytes and the closing flag 7E; only the four
    // of the check are replaced.
    text.replace(text.size() - 6, 4, QStringLiteral("****"));
    return text;
}

}  // namespace

class tst_SecretScanner : public QObject
{
    Q_OBJECT

private slots:
    void scan_data();
    void scan();
    void partialFrame();
    void damagedHeader_data();
    void damagedHeader();
    void frameLength_data();
    void frameLength();
};

void tst_SecretScanner::scan_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QByteArray>>("frames");
    QTest::addColumn<QStringList>("expected");

    const QByteArray password = "12345678";
    // Each of the eight bytes shows as "**", so 16 stars, the same length as the password's hex.
    const QByteArray stars = QByteArray(8, '*') + QByteArray(8, '*');
    const QByteArray aarqHead = QByteArray::fromHex("6036A109060760857405080101" "8A0207808B0760857405080201" "AC0A8008");
    const QByteArray aarqTail = QByteArray::fromHex("BE10040E01000000065F1F0400001E5DFFFF");
    // The password sits between a fixed head and tail, so replacing its hex in the frame's text
    // marks exactly its eight bytes.
    const QByteArray aarq = aarqHead + password + aarqTail;
    QTest::newRow("AARQ with a low-level password")
        << int(SecretScanner::CallingAuthentication) << QList<QByteArray>{frame(aarq)}
        << QStringList{checksumsMasked(hex(frame(aarq)).replace(hex(password), QString::fromLatin1(stars)))};
    // With no secret, nothing is masked, not even the header and frame checks.
    const QByteArray publicAarq = QByteArray::fromHex("601DA109060760857405080101BE10040E01000000065F1F0400001E5DFFFF");
    QTest::newRow("AARQ without authentication")
        << int(SecretScanner::CallingAuthentication) << QList<QByteArray>{frame(publicAarq)}
        << QStringList{hex(frame(publicAarq))};

    const QByteArray setHead = QByteArray::fromHex("C101C1000F0000280002FF07000908");
    QTest::newRow("SET of a secret")
        << int(SecretScanner::SecretWrite) << QList<QByteArray>{frame(setHead + password)}
        << QStringList{checksumsMasked(hex(frame(setHead + password)).replace(hex(password), QString::fromLatin1(stars)))};
    // 36 characters; the header below ends in 0x24, which is 36.
    const QByteArray longSecret = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    const QByteArray longSet = QByteArray::fromHex("C1C1F9BBAF7F0D803697B536C1FB1C") + longSecret;
    // That header is 15 bytes. The first segment therefore carries 15 + 5 secret bytes (10 stars),
    // and the second carries the other 31 (62 stars) without LLC bytes.
    const QByteArray firstPart = longSet.left(20);
    const QByteArray secondPart = longSet.mid(20);
    QTest::newRow("SET of a secret over two segments")
        << int(SecretScanner::SecretWrite)
        << QList<QByteArray>{frame(firstPart, true), frame(secondPart, false, false)}
        << QStringList{checksumsMasked(hex(frame(firstPart, true)).replace(hex(longSecret.left(5)), QString(10, QLatin1Char('*')))),
                       checksumsMasked(hex(frame(secondPart, false, false)).replace(hex(longSecret.mid(5)), QString(62, QLatin1Char('*'))))};
    // A block that is not the first, scanned by a fresh scanner: its four secret bytes are still
    // masked.
    const QByteArray nextBlock = QByteArray::fromHex("C103C10100000002") + QByteArray::fromHex("04") + QByteArray("WXYZ");
    QTest::newRow("SET data block after the first")
        << int(SecretScanner::SecretWrite) << QList<QByteArray>{frame(nextBlock)}
        << QStringList{checksumsMasked(hex(frame(nextBlock)).replace(hex("WXYZ"), QString(8, QLatin1Char('*'))))};

    const QByteArray getReply = QByteArray::fromHex("C401C1000908") + password;
    QTest::newRow("GET reply with a secret")
        << int(SecretScanner::SecretRead) << QList<QByteArray>{frame(getReply, false, true, false)}
        << QStringList{checksumsMasked(hex(frame(getReply, false, true, false)).replace(hex(password), QString::fromLatin1(stars)))};
    // A refusal carries no secret, so the whole frame stays readable, checksums included.
    const QByteArray denied = QByteArray::fromHex("C401C10103");
    QTest::newRow("GET reply refused")
        << int(SecretScanner::SecretRead) << QList<QByteArray>{frame(denied, false, true, false)}
        << QStringList{hex(frame(denied, false, true, false))};
    // The secret arrives as 1234 in the first block and 5678 in the last. The same scanner must
    // carry over from one block to the next to mask both.
    const QByteArray firstBlock = QByteArray::fromHex("C402C1000000000100060908") + QByteArray("1234");
    const QByteArray lastBlock = QByteArray::fromHex("C402C1010000000200") + QByteArray::fromHex("04") + QByteArray("5678");
    QTest::newRow("GET reply in two data blocks")
        << int(SecretScanner::SecretRead)
        << QList<QByteArray>{frame(firstBlock, false, true, false), frame(lastBlock, false, true, false)}
        << QStringList{checksumsMasked(hex(frame(firstBlock, false, true, false)).replace(hex("1234"), QString(8, QLatin1Char('*')))),
                       checksumsMasked(hex(frame(lastBlock, false, true, false)).replace(hex("5678"), QString(8, QLatin1Char('*'))))};

    // High-level authentication: both challenges and both answers.
    const QByteArray clientChallenge = QByteArray::fromHex("C0C1C2C3C4C5C6C7C8C9CACBCCCDCECF");
    const QByteArray serverChallenge = QByteArray::fromHex("D0D1D2D3D4D5D6D7D8D9DADBDCDDDEDF");
    const QByteArray answer = QByteArray::fromHex("E0E1E2E3E4E5E6E7E8E9EAEBECEDEEEF");
    // Star counts: 32 for sixteen secret bytes, 16 for eight.
    const QString sixteen(32, QLatin1Char('*'));
    const QString eight(16, QLatin1Char('*'));
    const QByteArray hlsAarq = QByteArray::fromHex("603EA109060760857405080101"
                                                   "8A0207808B0760857405080202"
                                                   "AC128010")
                               + clientChallenge + aarqTail;
    QTest::newRow("AARQ with the client challenge")
        << int(SecretScanner::CallingAuthentication) << QList<QByteArray>{frame(hlsAarq)}
        << QStringList{checksumsMasked(hex(frame(hlsAarq)).replace(hex(clientChallenge), sixteen))};
    const QByteArray aare = QByteArray::fromHex("614AA109060760857405080101"
                                                "A203020100"
                                                "A305A10302010E"
                                                "88020780890760857405080202"
                                                "AA128010")
                            + serverChallenge + QByteArray::fromHex("BE10040E0800065F1F040000181D01000007");
    QTest::newRow("AARE with the meter challenge")
        << int(SecretScanner::RespondingAuthentication) << QList<QByteArray>{frame(aare, false, true, false)}
        << QStringList{checksumsMasked(hex(frame(aare, false, true, false)).replace(hex(serverChallenge), sixteen))};
    // Splits the meter challenge after its eighth byte. Each segment then masks eight of its
    // sixteen bytes, and the second segment begins with secret bytes.
    const int cut = aare.indexOf(serverChallenge) + 8;
    const QByteArray aareHead = aare.left(cut);
    const QByteArray aareRest = aare.mid(cut);
    QTest::newRow("AARE over two segments, the challenge cut")
        << int(SecretScanner::RespondingAuthentication)
        << QList<QByteArray>{frame(aareHead, true, true, false), frame(aareRest, false, false, false)}
        << QStringList{
               checksumsMasked(hex(frame(aareHead, true, true, false)).replace(hex(serverChallenge.left(8)), eight)),
               checksumsMasked(hex(frame(aareRest, false, false, false)).replace(hex(serverChallenge.mid(8)), eight))};
    // No challenge, so the meter's reply stays unmasked.
    const QByteArray lowAare = QByteArray::fromHex("6129A109060760857405080101A203020100A305A103020100"
                                                   "BE10040E0800065F1F040000181D01000007");
    QTest::newRow("AARE without a challenge")
        << int(SecretScanner::RespondingAuthentication) << QList<QByteArray>{frame(lowAare, false, true, false)}
        << QStringList{hex(frame(lowAare, false, true, false))};
    const QByteArray action = QByteArray::fromHex("C301C1000F0000280000FF01010910") + answer;
    QTest::newRow("ACTION with the answer to the meter challenge")
        << int(SecretScanner::ActionParameter) << QList<QByteArray>{frame(action)}
        << QStringList{checksumsMasked(hex(frame(action)).replace(hex(answer), sixteen))};
    const QByteArray actionReply = QByteArray::fromHex("C701C10001000910") + answer;
    QTest::newRow("ACTION reply with the meter's answer")
        << int(SecretScanner::ActionReturn) << QList<QByteArray>{frame(actionReply, false, true, false)}
        << QStringList{checksumsMasked(hex(frame(actionReply, false, true, false)).replace(hex(answer), sixteen))};
    // The four bytes before the answer are masked along with it: 4 + 16 = 20 bytes, 40 stars.
    const QByteArray structured = QByteArray::fromHex("C701C100010002010910") + answer;
    QTest::newRow("ACTION reply with an answer not a string, hidden whole")
        << int(SecretScanner::ActionReturn) << QList<QByteArray>{frame(structured, false, true, false)}
        << QStringList{checksumsMasked(
               hex(frame(structured, false, true, false))
                   .replace(hex(QByteArray::fromHex("02010910") + answer), QString(40, QLatin1Char('*'))))};
    // Three replies with nothing returned; each stays whole, checksums included.
    for (const char* refusal : {"C701C10000", "C701C100010103", "C701C10300"}) {
        const QByteArray reply = QByteArray::fromHex(refusal);
        QTest::addRow("ACTION reply %s, nothing returned", refusal)
            << int(SecretScanner::ActionReturn) << QList<QByteArray>{frame(reply, false, true, false)}
            << QStringList{hex(frame(reply, false, true, false))};
    }
}

void tst_SecretScanner::scan()
{
    QFETCH(int, kind);
    QFETCH(QList<QByteArray>, frames);
    QFETCH(QStringList, expected);
    // The kind travels as an int in the data table and is cast back here.
    QCOMPARE(masked(static_cast<SecretScanner::Kind>(kind), frames), expected);
}

void tst_SecretScanner::partialFrame()
{
    // A reply shown while its bytes arrive: the part received is masked with the header checksum,
    // and the scanner is not moved on until the frame is complete.
    const QByteArray reply = frame(QByteArray::fromHex("C401C100090A") + QByteArray("0123456789"), false, true, false);
    SecretScanner scanner(SecretScanner::SecretRead);
    std::vector<bool> mask(size_t(reply.size()), false);
    const auto* data = reinterpret_cast<const unsigned char*>(reply.constData());
    // Passes bytes only up to the first four characters of the secret, as though the rest had not
    // yet arrived.
    const unsigned long cut = static_cast<unsigned long>(reply.indexOf("0123") + 4);
    scanner.scanFrame(data, cut, mask, 0);
    // The four secret bytes seen so far plus the two header check bytes; the frame check has not
    // arrived yet.
    QCOMPARE(std::count(mask.begin(), mask.end(), true), 4L + 2);
    // Cleared so that the second count covers only the full scan.
    std::fill(mask.begin(), mask.end(), false);
    scanner.scanFrame(data, static_cast<unsigned long>(reply.size()), mask, 0);
    // All ten secret bytes, two header check bytes and two frame check bytes: 14.
    QCOMPARE(std::count(mask.begin(), mask.end(), true), 10L + 4);
}

void tst_SecretScanner::damagedHeader_data()
{
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("bits");

    // The meter's frames: flag, format, length, client address at 3, server address at 4 and 5,
    // control at 6, header check at 7 and 8.
    QTest::newRow("server address") << 4 << 0x5A;
    QTest::newRow("control that lost the I-frame bit") << 6 << 0x01;
    // Flips every bit of the second header check byte.
    QTest::newRow("header check") << 8 << 0xFF;
}

void tst_SecretScanner::damagedHeader()
{
    // The first of a GET reply's two segments arrives with a damaged header, then whole: the damaged
    // one is masked as the whole one is, and the scanner still finds the secret in the whole pair.
    QFETCH(int, at);
    QFETCH(int, bits);
    // Six bytes of head and a twelve-byte secret; cut at 10, the first segment holds four secret
    // bytes and the second eight.
    const QByteArray reply = QByteArray::fromHex("C401C100090C") + QByteArray("0123456789AB");
    const QList<QByteArray> frames{frame(reply.left(10), true, true, false), frame(reply.mid(10), false, false, false)};
    // The reference: both segments, whole, through one scanner.
    const QStringList whole = masked(SecretScanner::SecretRead, frames);
    // Guards that the first segment carries masked bytes; without them the comparisons below would
    // show nothing.
    QVERIFY(whole[0].contains(QLatin1String("**")));
    QByteArray damaged = frames[0];
    damaged[at] = char(damaged[at] ^ bits);
    QString expected = whole[0];
    // A byte the whole frame shows in clear is shown with its damaged value. A masked one, such as
    // the header check at 8 in a frame that carries a secret, stays "**".
    if (expected.mid(2 * at, 2) != QLatin1String("**"))
        expected.replace(2 * at, 2, hex(damaged.mid(at, 1)));

    // A fresh scanner, so the damaged scan is the first thing it sees.
    SecretScanner scanner(SecretScanner::SecretRead);
    QCOMPARE(maskedText(scanner, damaged, true), expected);
    // Scanning the damaged copy must leave the scanner where it was: the pair after it comes out
    // as it would from a fresh scanner.
    QCOMPARE((QStringList{maskedText(scanner, frames[0]), maskedText(scanner, frames[1])}), whole);
}

void tst_SecretScanner::frameLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length");

    // QByteArray::fromHex skips the space, so these are ten bytes, both flags included, and the
    // whole frame's length is 10.
    QTest::newRow("SNRM") << QByteArray::fromHex("7EA00802212193 05D17E") << 10;
    // Zero: too few bytes to judge yet.
    QTest::newRow("only the flag and the format") << QByteArray::fromHex("7EA008") << 0;
    // -1: a flag followed by another flag is not a frame start.
    QTest::newRow("flag followed by a flag") << QByteArray::fromHex("7E7EA008") << -1;
    // The address bytes 02 never set the lowest bit, so the address never ends within the bytes
    // given.
    QTest::newRow("address without end bit") << QByteArray::fromHex("7EA0080202020202") << -1;
    // As the receiver: a false start is no frame, though the meter's frame behind it makes its header.
    QTest::newRow("header that fails its check") << QByteArray::fromHex("7EA0600321107EA0") << -1;
}

void tst_SecretScanner::frameLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    // frameLength returns a long; the data column holds an int, which is widened for the
    // comparison.
    QCOMPARE(SecretScanner::frameLength(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                        static_cast<unsigned long>(bytes.size())),
             long(length));
}

KORVANE_TEST(tst_SecretScanner)
#include "tst_secretscanner.moc"
