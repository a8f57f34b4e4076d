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
QByteArray meterFrame(const QByteArray& info, bool segmented, bool llc)
{
    const QByteArray body = (llc ? QByteArray::fromHex("E6E700") : QByteArray()) + info;
    dlms::hdlc::HdlcFrame frame;
    frame.destination = 32;
    unsigned int server = 0;
    dlms::hdlc::PackServerAddress(1, 16, 2, server);
    frame.source = server;
    frame.sourceSize = 2;
    frame.control = 0x30;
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
        while (i < size) {
            const long length = data[i] == flag ? SecretScanner::frameLength(data + i, size - i, frameLimit) : -1;
            if (length < 0) {
                if (data[i] == flag)
                    scanner.scanDamaged(data + i, size - i, mask, i);
                ++i;
                continue;
            }
            if (length == 0)
                break;
            scanner.scanFrame(data + i, size - i, mask, i);
            if (i + static_cast<unsigned long>(length) > size)
                break;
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

// A GET reply with a 12-byte secret over two segments, among stray bytes, behind a damaged copy of
// an earlier frame, a copy of its first segment whose header was damaged on the way and a false
// start.
QByteArray chatteringReply()
{
    const QByteArray apdu = QByteArray::fromHex("C401C100090C") + QByteArray("0123456789AB");
    const QByteArray first = meterFrame(apdu.left(10), true, true);
    const QByteArray second = meterFrame(apdu.mid(10), false, false);
    const QByteArray earlier = meterFrame(QByteArray::fromHex("C401C10006000001F4"), false, true);
    return QByteArray::fromHex("0155") + spoiledCheck(earlier) + spoiledHeader(first) + QByteArray::fromHex("7EA0")
           + first + second + QByteArray::fromHex("33");
}

}  // namespace

class tst_RxTraceText : public QObject
{
    Q_OBJECT

private slots:
    void readsAnywhere_data();
    void readsAnywhere();
    void scannerFollowsTries();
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
    // The secret and its first segment's damaged copy, the checksums of their three frames with
    // them; nothing of it in clear.
    if (secret) {
        QCOMPARE(expected.count(QStringLiteral("**_")), 12 + 4 + 3 * 4);
        QVERIFY(!expected.contains(QStringLiteral("30_31_")));
    } else {
        QVERIFY(!expected.contains(QStringLiteral("*")));
    }
    const unsigned long size = static_cast<unsigned long>(stream.size());
    QVERIFY2(text.formattedBytes() >= size && text.formattedBytes() <= size + (secret ? 16 : 0),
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

KORVANE_TEST(tst_RxTraceText)

#include "tst_rxtracetext.moc"
