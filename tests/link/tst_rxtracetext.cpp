// The Rx text of a try kept from read to read: after every read it is the text the whole buffer
// walked afresh gives (as the exchange log's rows were made before), secrets and the checksums of
// their frames masked wherever the reads cut the frames, and each byte is formatted about once.

#include "link/rxtracetext.h"
#include "link/secretscanner.h"

#include "dlms/hdlc/hdlcaddress.h"
#include "dlms/hdlc/hdlcframe.h"

#include "testregistry.h"

#include <QtTest>

#include <cstring>
#include <memory>

namespace {

const unsigned char flag = 0x7E;
const unsigned long frameLimit = 2048;

// A frame of the meter (server 1/16) to client 32; llc on an APDU's first frame.
QByteArray meterFrame(const QByteArray& info, bool segmented, bool llc, unsigned char control = 0x30)
{
    const QByteArray body = (llc ? QByteArray::fromHex("E6E700") : QByteArray()) + info;
    dlms::hdlc::HdlcFrame frame;
    frame.destination = 32;
    unsigned int server = 0;
    dlms::hdlc::PackServerAddress(1, 16, 2, server);
    frame.source = server;
    frame.sourceSize = 2;
    frame.control = control;
    frame.segmented = segmented;
    frame.info.Set(reinterpret_cast<const unsigned char*>(body.constData()), static_cast<unsigned long>(body.size()));
    CGXByteBuffer out;
    dlms::hdlc::EncodeFrame(frame, out);
    return QByteArray(reinterpret_cast<const char*>(out.GetData()), static_cast<int>(out.GetSize()));
}

QByteArray spoiledCheck(QByteArray frame)
{
    frame[frame.size() - 2] = char(frame[frame.size() - 2] ^ 0x5A);
    return frame;
}

QByteArray spoiledHeader(QByteArray frame)
{
    frame[8] = char(frame[8] ^ 0xFF);
    return frame;
}

// The text as it was made before it was kept: the whole buffer walked and formatted afresh.
QString walkedAfresh(const QByteArray& buffer, const QVector<RxTraceText::Chunk>& chunks, SecretScanner* rxScanner)
{
    const auto* data = reinterpret_cast<const unsigned char*>(buffer.constData());
    const unsigned long size = static_cast<unsigned long>(buffer.size());
    std::vector<bool> mask;
    if (rxScanner) {
        mask.assign(size, false);
        SecretScanner scanner(*rxScanner);
        unsigned long i = 0;
        // Bytes before it belong to a frame whose header checks; any other byte may be a secret's.
        unsigned long placedEnd = 0;
        while (i < size) {
            const long length = data[i] == flag ? SecretScanner::frameLength(data + i, size - i, frameLimit) : -1;
            if (length < 0) {
                if (data[i] == flag)
                    scanner.scanDamaged(data + i, size - i, mask, i);
                if (i >= placedEnd)
                    mask[i] = true;
                ++i;
                continue;
            }
            if (length == 0) {
                for (unsigned long j = std::max(i, placedEnd); j < size; ++j)
                    mask[j] = true;
                break;
            }
            scanner.scanFrame(data + i, size - i, mask, i);
            // A frame under way hides its checksums until its end: the header's after the flag,
            // format, length, three address bytes and control, the frame's before its closing flag.
            const unsigned long total = static_cast<unsigned long>(length);
            if (i + total > size) {
                for (unsigned long j : {i + 7, i + 8, i + total - 3, i + total - 2}) {
                    if (j < size)
                        mask[j] = true;
                }
                break;
            }
            placedEnd = i + static_cast<unsigned long>(length);
            i += static_cast<unsigned long>(length) - 1;
        }
    }
    QString text;
    for (const RxTraceText::Chunk& chunk : chunks) {
        if (chunk.prefixed)
            text += text.isEmpty() ? QStringLiteral(" Rx: ") : QStringLiteral(" ");
        for (unsigned long j = chunk.start; j < chunk.start + chunk.count; ++j)
            text += !mask.empty() && mask[j] ? QStringLiteral("**_") : QString::asprintf("%02X_", data[j]);
    }
    return text;
}

QByteArray secretReplyFirst()
{
    return meterFrame(QByteArray::fromHex("C401C100090C") + QByteArray("0123"), true, true);
}

// A GET reply with a 12-byte secret over two segments, among stray bytes, behind a damaged copy of
// an earlier frame, a copy of its first segment whose header was damaged on the way and a false
// start.
QByteArray chatteringReply()
{
    const QByteArray first = secretReplyFirst();
    const QByteArray second = meterFrame(QByteArray("456789AB"), false, false);
    const QByteArray earlier = meterFrame(QByteArray::fromHex("C401C10006000001F4"), false, true);
    return QByteArray::fromHex("0155") + spoiledCheck(earlier) + spoiledHeader(first) + QByteArray::fromHex("7EA0")
           + first + second + QByteArray::fromHex("33");
}

// The meter's AARE with its 16-byte challenge, and the reply to the client's answer with the
// meter's own. The challenge holds a flag with bytes laid out as a frame's header behind it.
const QByteArray challenge = QByteArray::fromHex("5A7EA01F43032152E61700C39D2B44C8");
const QByteArray answer = QByteArray::fromHex("E0E1E2E3E4E5E6E7E8E9EAEBECEDEEEF");

QByteArray aareFrame()
{
    return meterFrame(QByteArray::fromHex("614AA109060760857405080101A203020100A305A10302010E"
                                          "88020780890760857405080202AA128010")
                          + challenge + QByteArray::fromHex("BE10040E0800065F1F040000181D01000007"),
                      false, true);
}

QByteArray answerFrame()
{
    return meterFrame(QByteArray::fromHex("C701C10001000910") + answer, false, true);
}

// The try's bytes read step at a time, each read a chunk of its own: the text after each read, the
// last being the try's final text.
QStringList readInSteps(RxTraceText& text, const QByteArray& bytes, int step, SecretScanner* scanner)
{
    text.clear();
    QVector<RxTraceText::Chunk> chunks;
    QStringList texts;
    for (int at = 0; at < bytes.size(); at += step) {
        const int count = std::min(step, bytes.size() - at);
        chunks.append({static_cast<unsigned long>(at), static_cast<unsigned long>(count), true});
        texts << text.update(reinterpret_cast<const unsigned char*>(bytes.constData()),
                             static_cast<unsigned long>(at + count), chunks, {}, scanner, frameLimit, false);
    }
    texts << text.update(reinterpret_cast<const unsigned char*>(bytes.constData()),
                         static_cast<unsigned long>(bytes.size()), chunks, {}, scanner, frameLimit, true);
    return texts;
}

// Where a text shows four bytes in a row of the secret in clear, or a growing text shows a byte the
// final text masks: empty when neither.
QString shownSecret(const QStringList& texts, const QByteArray& secret)
{
    const QString& last = texts.last();
    for (const QString& text : texts) {
        for (int c = 0; c < text.size(); ++c) {
            if (last.at(c) == QLatin1Char('*') && text.at(c) != QLatin1Char('*'))
                return QStringLiteral("shown, then masked: ") + text;
        }
        QString bytes = text.mid(5);
        bytes.remove(QLatin1Char(' '));
        QByteArray run;
        for (const QString& byte : bytes.split(QLatin1Char('_'), Qt::SkipEmptyParts)) {
            run = byte == QLatin1String("**") ? QByteArray() : run + char(byte.toInt(nullptr, 16));
            if (run.size() >= 4 && secret.contains(run.right(4)))
                return QStringLiteral("in clear: ") + text;
        }
    }
    return QString();
}

QString hexOf(const QByteArray& bytes)
{
    QString text;
    for (unsigned char b : bytes)
        text += QString::asprintf("%02X_", b);
    return text;
}

// The meter's UA to an SNRM: its information field holds the link's parameters, no APDU.
QByteArray uaFrame()
{
    return meterFrame(QByteArray::fromHex("818012050180060180070400000001080400000001"), false, false, 0x73);
}

// A GET reply of the clock after the association, a frame that carries no secret.
QByteArray clockFrame()
{
    return meterFrame(QByteArray::fromHex("C401C100090C07E8020F040C0000008000FF"), false, true, 0x52);
}

}  // namespace

class tst_RxTraceText : public QObject
{
    Q_OBJECT

private slots:
    void readsAnywhere_data();
    void readsAnywhere();
    void scannerFollowsTries();
    void cutSecretFrames_data();
    void cutSecretFrames();
    void secretsSeenBefore();
    void lateSecret_data();
    void lateSecret();
    void ordinaryAfterAssociation_data();
    void ordinaryAfterAssociation();
};

void tst_RxTraceText::readsAnywhere_data()
{
    QTest::addColumn<int>("step");     // bytes a read
    QTest::addColumn<int>("gathered"); // serial reads without their closing flag, this many gathered
                                       // into one until a read ends in a flag (0: every read its own)
    QTest::addColumn<bool>("secret");  // the reply carries a secret the try masks

    for (bool secret : {true, false}) {
        const char* what = secret ? "secret read" : "nothing masked";
        QTest::addRow("%s, a byte a read", what) << 1 << 0 << secret;
        QTest::addRow("%s, 7 bytes a read", what) << 7 << 0 << secret;
        QTest::addRow("%s, 23 bytes a read", what) << 23 << 0 << secret;
        QTest::addRow("%s, serial reads of 3 bytes gathered", what) << 3 << 4 << secret;
    }
}

// The reads cut the frames at every place (a header, the secret, a checksum): after each one the
// text is what walking the whole buffer afresh gives, and each byte is formatted once, the few
// checksums that a secret later in their frame masks written over once more.
void tst_RxTraceText::readsAnywhere()
{
    QFETCH(int, step);
    QFETCH(int, gathered);
    QFETCH(bool, secret);
    const QByteArray stream = chatteringReply();
    std::unique_ptr<SecretScanner> scanner;
    if (secret)
        scanner = std::make_unique<SecretScanner>(SecretScanner::SecretRead);
    const SecretScanner before = secret ? *scanner : SecretScanner(SecretScanner::SecretRead);

    RxTraceText text;
    text.clear();
    QByteArray buffer;
    QVector<RxTraceText::Chunk> chunks;
    const std::vector<bool> noMask;
    int reads = 0;
    for (int at = 0; at < stream.size(); at += step) {
        const QByteArray bytes = stream.mid(at, step);
        const bool gatheredRead = gathered > 0 && ++reads % gathered != 0;
        if (!chunks.isEmpty() && chunks.last().open) {
            chunks.last().count += static_cast<unsigned long>(bytes.size());
            chunks.last().prefixed = !gatheredRead;
            chunks.last().open = gatheredRead;
        } else {
            chunks.append({static_cast<unsigned long>(buffer.size()), static_cast<unsigned long>(bytes.size()),
                           !gatheredRead, gatheredRead});
        }
        buffer += bytes;
        const QString shown = text.update(reinterpret_cast<const unsigned char*>(buffer.constData()),
                                          static_cast<unsigned long>(buffer.size()), chunks, {}, scanner.get(),
                                          frameLimit, false);
        SecretScanner fresh(before);
        QCOMPARE(shown, walkedAfresh(buffer, chunks, secret ? &fresh : nullptr));
    }
    SecretScanner fresh(before);
    const QString expected = walkedAfresh(buffer, chunks, secret ? &fresh : nullptr);
    QCOMPARE(text.update(reinterpret_cast<const unsigned char*>(buffer.constData()),
                         static_cast<unsigned long>(buffer.size()), chunks, {}, scanner.get(), frameLimit, true),
             expected);
    // The secret with the checksums of its two frames, and every byte no frame whose header checks
    // carries: the stray bytes, the false start and the copy whose header was damaged, whole;
    // nothing of the secret in clear.
    if (secret) {
        QCOMPARE(expected.count(QStringLiteral("**_")), 12 + 2 * 4 + 2 + secretReplyFirst().size() + 2 + 1);
        QVERIFY(!expected.contains(QStringLiteral("30_31_")));
    } else {
        QVERIFY(!expected.contains(QStringLiteral("*")));
    }
    // The three headers that check were hidden until they did.
    const unsigned long size = static_cast<unsigned long>(stream.size());
    QVERIFY2(text.formattedBytes() >= size && text.formattedBytes() <= size + (secret ? 16 + 3 * 9 : 0),
             qPrintable(QStringLiteral("%1 bytes formatted for %2").arg(text.formattedBytes()).arg(size)));
}

// The secret's APDU goes on in the next try's frame (a long reply's next segment): the try that is
// over moves the scanner on over its frames as a fresh walk of its bytes would, and the next try
// masks the rest of the secret.
void tst_RxTraceText::scannerFollowsTries()
{
    const QByteArray apdu = QByteArray::fromHex("C401C100090C") + QByteArray("0123456789AB");
    const QList<QByteArray> tries{meterFrame(apdu.left(12), true, true), meterFrame(apdu.mid(12), false, false)};
    SecretScanner scanner(SecretScanner::SecretRead);
    RxTraceText text;
    for (const QByteArray& frame : tries) {
        text.clear();
        QVector<RxTraceText::Chunk> chunks;
        QString shown;
        for (int at = 0; at < frame.size(); at += 5) {
            chunks.append({static_cast<unsigned long>(at), static_cast<unsigned long>(frame.mid(at, 5).size()), true});
            const unsigned long size = static_cast<unsigned long>(at + frame.mid(at, 5).size());
            shown = text.update(reinterpret_cast<const unsigned char*>(frame.constData()), size, chunks, {}, &scanner,
                                frameLimit, at + 5 >= frame.size());
        }
        // Six bytes of the secret in each frame, and the frame's four checksum bytes.
        QCOMPARE(shown.count(QStringLiteral("**_")), 6 + 4);
        QVERIFY(!shown.contains(QStringLiteral("_30_31_")));
        QVERIFY(!shown.contains(QStringLiteral("_36_37_")));
    }
}

void tst_RxTraceText::cutSecretFrames_data()
{
    QTest::addColumn<int>("kind");           // the secret awaited, -1 none
    QTest::addColumn<QByteArray>("bytes");   // the try's bytes
    QTest::addColumn<QByteArray>("secret");

    const QByteArray aare = aareFrame();
    const int challengeAt = aare.indexOf(challenge);
    const int aareKind = SecretScanner::RespondingAuthentication;
    // Each cut copy is followed by a whole one, its check sequence damaged, as a line that repeats
    // the meter's last frame brings it.
    QTest::newRow("AARE copy's tail from inside the challenge")
        << aareKind << aare.mid(challengeAt + 3) + spoiledCheck(aare) << challenge;
    QTest::newRow("AARE copy's tail at the flag inside the challenge")
        << aareKind << aare.mid(challengeAt + 1) + spoiledCheck(aare) << challenge;
    QTest::newRow("AARE copy's tail from its length byte") << aareKind << aare.mid(2) + spoiledCheck(aare)
                                                           << challenge;
    QTest::newRow("AARE copy whose opening flag came before the try")
        << aareKind << aare.mid(1) + spoiledCheck(aare) << challenge;
    QTest::newRow("AARE copy whose header was damaged")
        << aareKind << spoiledHeader(aare) + spoiledCheck(aare) << challenge;
    const QByteArray reply = answerFrame();
    const int answerAt = reply.indexOf(answer);
    const int replyKind = SecretScanner::ActionReturn;
    QTest::newRow("answer's tail from inside the answer")
        << replyKind << reply.mid(answerAt + 5) + spoiledCheck(reply) << answer;
    QTest::newRow("answer whose opening flag came before the try") << replyKind << reply.mid(1) + reply << answer;
    QTest::newRow("answer's tail from its header's check")
        << replyKind << reply.mid(7) + spoiledCheck(reply) + reply << answer;
    // Nothing new is masked where no secret is awaited.
    QTest::newRow("no secret awaited") << -1 << reply.mid(answerAt + 5) + reply << QByteArray();
}

// A try that begins inside a frame the meter began before it: nothing of the secret shows in any
// text of the try, nor is a byte shown that the final text masks, however the reads cut it; the
// whole frame behind shows its length, addresses and control.
void tst_RxTraceText::cutSecretFrames()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, secret);

    for (int step : {1, 6, int(bytes.size())}) {
        std::unique_ptr<SecretScanner> scanner;
        if (kind >= 0)
            scanner = std::make_unique<SecretScanner>(static_cast<SecretScanner::Kind>(kind));
        RxTraceText text;
        const QStringList texts = readInSteps(text, bytes, step, scanner.get());
        const QString fault = shownSecret(texts, secret);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 bytes a read: %2").arg(step).arg(fault)));
        const QByteArray whole = bytes.right(kind == SecretScanner::RespondingAuthentication ? aareFrame().size()
                                                                                             : answerFrame().size());
        QVERIFY2(QString(texts.last()).remove(QLatin1Char(' ')).contains(hexOf(whole.left(7))), qPrintable(texts.last()));
        if (kind < 0)
            QVERIFY(!texts.last().contains(QLatin1Char('*')));
    }
}

// The secrets a try found stay masked in the tries after it, whose scanners look for other secrets
// or none: a line that repeats the meter's last frame brings the answer back while the next request
// is under way, whole and cut. The frames around them stay in clear.
void tst_RxTraceText::secretsSeenBefore()
{
    const QByteArray reply = answerFrame();
    const QByteArray clock = meterFrame(QByteArray::fromHex("C401C100090C07E8020F040C0000008000FF"), false, true);
    SecretScanner scanner(SecretScanner::ActionReturn);
    RxTraceText text;
    QVERIFY(readInSteps(text, reply, int(reply.size()), &scanner).last().contains(QStringLiteral("_09_10_**_")));
    const QByteArray next = reply.mid(reply.indexOf(answer) + 2) + spoiledCheck(reply) + clock;
    for (int step : {1, 6, int(next.size())}) {
        const QStringList texts = readInSteps(text, next, step, nullptr);
        const QString fault = shownSecret(texts, answer);
        QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 bytes a read: %2").arg(step).arg(fault)));
        // The copy's checksums with its answer; the clock's reply untouched.
        const QString copy = hexOf(reply.left(7)) + QStringLiteral("**_**_") + hexOf(reply.mid(9, 11))
                             + QString(16 * 3, QLatin1Char('*')).replace(QStringLiteral("***"), QStringLiteral("**_"))
                             + QStringLiteral("**_**_7E_");
        const QString last = QString(texts.last()).remove(QLatin1Char(' '));
        QVERIFY2(last.contains(copy), qPrintable(texts.last()));
        QVERIFY2(last.endsWith(hexOf(clock)), qPrintable(texts.last()));
    }
}

void tst_RxTraceText::lateSecret_data()
{
    QTest::addColumn<int>("kind");               // the secret the first try awaits
    QTest::addColumn<QByteArray>("first");       // its bytes: no answer, or one cut
    QTest::addColumn<QList<QByteArray>>("later"); // the bytes of the tries after it, which await none
    QTest::addColumn<QByteArray>("secret");

    const QByteArray aare = aareFrame();
    const QByteArray ua = spoiledCheck(uaFrame());
    const int aareKind = SecretScanner::RespondingAuthentication;
    // The AARQ's try hears only copies of the UA; the AARE comes in the next connect's SNRM try,
    // repeated, and once more in the AARQ's after it.
    QTest::newRow("AARE in the next SNRM's try")
        << aareKind << ua + ua << QList<QByteArray>{ua + aare + spoiledCheck(aare) + uaFrame(), spoiledCheck(aare)}
        << challenge;
    QTest::newRow("AARE begun at the end of the next SNRM's try")
        << aareKind << ua << QList<QByteArray>{ua + aare.left(40), aare.mid(40) + spoiledCheck(aare) + uaFrame()}
        << challenge;
    QTest::newRow("AARE after two tries without it")
        << aareKind << ua << QList<QByteArray>{ua + uaFrame(), ua + aare + spoiledCheck(aare)} << challenge;
    const QByteArray reply = answerFrame();
    QTest::newRow("meter's answer in a read's try") << int(SecretScanner::ActionReturn) << spoiledCheck(aare)
                                                    << QList<QByteArray>{reply + spoiledCheck(reply) + clockFrame()}
                                                    << answer;
}

// The answer that carries a secret comes after its try has ended, in the tries of later requests,
// which await no secret of their own: it is masked there as in its own try, its copies too, whole
// or cut, however the reads cut it.
void tst_RxTraceText::lateSecret()
{
    QFETCH(int, kind);
    QFETCH(QByteArray, first);
    QFETCH(QList<QByteArray>, later);
    QFETCH(QByteArray, secret);

    for (int step : {1, 6, int(first.size() + 100)}) {
        RxTraceText text;
        SecretScanner scanner(static_cast<SecretScanner::Kind>(kind));
        readInSteps(text, first, step, &scanner);
        for (const QByteArray& bytes : later) {
            const QString fault = shownSecret(readInSteps(text, bytes, step, nullptr), secret);
            QVERIFY2(fault.isEmpty(), qPrintable(QStringLiteral("%1 bytes a read: %2").arg(step).arg(fault)));
        }
    }
}

void tst_RxTraceText::ordinaryAfterAssociation_data()
{
    QTest::addColumn<int>("step"); // bytes a read

    QTest::newRow("a byte a read") << 1;
    QTest::newRow("7 bytes a read") << 7;
    QTest::newRow("23 bytes a read") << 23;
}

// After the association the line repeats the reads' answers damaged and brings stray bytes, some
// of them bytes of the secrets the association masked, and the tries end inside a copy: none of
// it is a secret's, and every text, growing or final, shows it all.
void tst_RxTraceText::ordinaryAfterAssociation()
{
    QFETCH(int, step);
    RxTraceText text;
    SecretScanner aare(SecretScanner::RespondingAuthentication);
    readInSteps(text, aareFrame(), 1000, &aare);
    SecretScanner reply(SecretScanner::ActionReturn);
    QVERIFY(readInSteps(text, answerFrame(), 1000, &reply).last().contains(QStringLiteral("**_")));

    // The first read's try may begin inside a copy of the meter's answer.
    const QByteArray clock = clockFrame();
    readInSteps(text, clock, step, nullptr);
    const QByteArray copy = spoiledCheck(clock);
    const QByteArray strays = answer.left(1) + challenge.mid(2, 1) + answer.mid(7, 1);
    const QList<QByteArray> tries{
        clock + copy.left(20),
        copy.mid(20) + clock + strays.left(1) + copy + strays.mid(1) + copy + copy.left(2),
        clock.mid(5) + strays + clock + copy.left(1),
    };
    for (const QByteArray& bytes : tries) {
        const QStringList texts = readInSteps(text, bytes, step, nullptr);
        for (const QString& shown : texts)
            QVERIFY2(!shown.contains(QLatin1Char('*')), qPrintable(shown));
        QCOMPARE(QString(texts.last()).remove(QLatin1Char(' ')), QStringLiteral("Rx:") + hexOf(bytes));
    }
}

KORVANE_TEST(tst_RxTraceText)

#include "tst_rxtracetext.moc"
