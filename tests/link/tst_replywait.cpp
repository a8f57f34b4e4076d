// Plays the meter's bytes into a wait on a clock of the test's own, 10 ms a step: when the wait is
// over for silence, slow lines, frames cut short, stray bytes, pauses and stops.
#include "link/replywait.h"

#include "dlms/hdlc/hdlcframe.h"

#include "testregistry.h"

#include <QtTest>

#include <vector>

namespace {

// 9600 Bd with even parity (11 bits a byte), 1200 Bd and 300 Bd, as a port's settings give them.
const long at9600 = 1145;
const long at300 = 36666;
const long at1200 = 9166;
const unsigned long frameLimit = dlms::hdlc::FrameLengthFor(128);

// A reply segment as the meter sends it: 141 bytes between and with its flags (13 more than its
// information field).
QByteArray meterFrame(int infoSize = 128)
{
    dlms::hdlc::HdlcFrame frame;
    frame.destination = 0x21;
    frame.source = 0x0221;
    frame.control = 0x10;
    frame.segmented = true;
    const QByteArray info(infoSize, 'r');
    frame.info.Set(info.constData(), static_cast<unsigned long>(info.size()));
    CGXByteBuffer out;
    dlms::hdlc::EncodeFrame(frame, out);
    return QByteArray(reinterpret_cast<const char*>(out.GetData()), int(out.GetSize()));
}

// What the line brings: bytes, each due at a time of its own.
struct Line
{
    std::vector<std::pair<long, char>> bytes;

    // bytes from startMs on, one every paceMicros; a pause of pauseMs after pauseAfter of them.
    Line& send(const QByteArray& data, long startMs, long paceMicros, int pauseAfter = -1, long pauseMs = 0)
    {
        long micros = startMs * 1000;
        for (int i = 0; i < data.size(); ++i) {
            if (i == pauseAfter)
                micros += pauseMs * 1000;
            bytes.emplace_back(micros / 1000, data[i]);
            micros += paceMicros;
        }
        return *this;
    }
    // A byte that begins nothing every everyMs, from fromMs to toMs.
    Line& strays(long fromMs, long everyMs, long toMs)
    {
        for (long t = fromMs; t < toMs; t += everyMs)
            bytes.emplace_back(t, char(0x55));
        return *this;
    }
    // data passed on in reads pieces, gapMs apart, from startMs on (a modem or gateway over TCP).
    Line& inReads(const QByteArray& data, long startMs, int reads, long gapMs)
    {
        const int piece = (data.size() + reads - 1) / reads;
        for (int i = 0; i < reads; ++i)
            send(data.mid(i * piece, piece), startMs + i * gapMs, 0);
        return *this;
    }
    // data, whole, every everyMs from fromMs to toMs (damaged copies, false starts).
    Line& repeat(const QByteArray& data, long fromMs, long everyMs, long toMs, long paceMicros)
    {
        for (long t = fromMs; t < toMs; t += everyMs)
            send(data, t, paceMicros);
        return *this;
    }
};

struct Stop
{
    long atMs = -1;
    bool hard = false;
};

// The step at which the wait was first over, or -1 when it was not by untilMs.
long overAt(const ReplyWait::Settings& settings, Line line, Stop stop, long untilMs)
{
    std::stable_sort(line.bytes.begin(), line.bytes.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ReplyWait wait(settings);
    QByteArray buffer;
    size_t next = 0;
    for (long t = 0; t <= untilMs; t += 10) {
        const int before = buffer.size();
        while (next < line.bytes.size() && line.bytes[next].first <= t)
            buffer.append(line.bytes[next++].second);
        if (stop.atMs >= 0 && t >= stop.atMs)
            wait.stop(stop.hard, t);
        wait.received(reinterpret_cast<const unsigned char*>(buffer.constData()), buffer.size(), 0, before, t);
        if (wait.over(t))
            return t;
    }
    return -1;
}

}  // namespace

Q_DECLARE_METATYPE(Line)

class tst_ReplyWait : public QObject
{
    Q_OBJECT

private slots:
    void over_data();
    void over();
    void restOfFrame();
};

void tst_ReplyWait::over_data()
{
    QTest::addColumn<int>("waitMs");
    QTest::addColumn<long>("byteMicros");
    QTest::addColumn<Line>("line");
    QTest::addColumn<int>("stopMs");
    QTest::addColumn<bool>("hardStop");
    QTest::addColumn<int>("earliest"); // the wait is over no sooner than this ...
    QTest::addColumn<int>("latest");   // ... and no later; -1: not over within latest's absolute value
    const QByteArray frame = meterFrame();
    const QByteArray cut = frame.left(12);

    QTest::newRow("silent meter") << 2000 << 0L << Line() << -1 << false << 2000 << 2000;
    QTest::newRow("noise that begins no frame") << 2000 << 0L << Line().strays(100, 50, 5000) << -1 << false << 2000 << 2000;
    // The wait counts the meter's silence before its answer, not the time the answer takes.
    QTest::newRow("300 Bd, the answer begun at once") << 1000 << at300 << Line().send(frame, 10, at300) << -1 << false << -6000 << 0;
    QTest::newRow("300 Bd, the answer begun 800 ms in") << 1000 << at300 << Line().send(frame, 800, at300) << -1 << false << -6000 << 0;
    QTest::newRow("300 Bd, a header straddling the wait's end") << 1000 << at300 << Line().send(frame, 980, at300) << -1 << false << -6500 << 0;
    QTest::newRow("300 Bd, wait 3 s, the answer begun 2.9 s in") << 3000 << at300 << Line().send(frame, 2900, at300) << -1 << false << -8000 << 0;
    QTest::newRow("a byte every 16 ms on a 9600 Bd port") << 2000 << at9600 << Line().send(frame, 20, 16000) << -1 << false << -2500 << 0;
    QTest::newRow("a byte every 9 ms, wait 1 s") << 1000 << at9600 << Line().send(frame, 20, 9000) << -1 << false << -1400 << 0;
    QTest::newRow("300 Bd, 0.7 s pause 60 bytes in") << 1000 << at300 << Line().send(frame, 10, at300, 60, 700) << -1 << false << -6500 << 0;
    // A pause near a slow frame's start, or a long one at 1200 Bd: the frame is still coming.
    QTest::newRow("300 Bd, 1.0 s pause 10 bytes in") << 1000 << at300 << Line().send(frame, 10, at300, 10, 1000) << -1 << false << -6500 << 0;
    QTest::newRow("1200 Bd, 1.5 s pause 60 bytes in") << 1000 << at1200 << Line().send(frame, 10, at1200, 60, 1500) << -1 << false << -3000 << 0;
    // A meter slower than the wait: its frame would take more than two waits.
    QTest::newRow("a byte every 20 ms, wait 1 s") << 1000 << at9600 << Line().send(frame, 20, 20000) << -1 << false << 1000 << 1000;
    // A frame cut after its header: stray bytes keep it "coming", but at a pace that cannot end it.
    QTest::newRow("cut frame, a stray byte every 300 ms, TCP") << 2000 << 0L << Line().send(cut, 50, 0).strays(300, 300, 60000) << -1 << false << 2000 << 2000;
    QTest::newRow("cut frame, a stray byte every 450 ms, 9600 Bd") << 2000 << at9600 << Line().send(cut, 50, at9600).strays(450, 450, 60000) << -1 << false << 2000 << 2000;
    QTest::newRow("cut frame late in the wait, then silence, TCP") << 2000 << 0L << Line().send(cut, 1990, 0) << -1 << false << 2000 << 2200;
    // Frames cut short and begun again, a byte every 20 ms: the start after the wait's end holds nothing.
    {
        Line restarts;
        for (long t = 10; t < 60000; t += 24 * 20)
            restarts.send(frame.left(24), t, 20000);
        QTest::newRow("frames cut and begun again") << 2000 << at9600 << restarts << -1 << false << 2000 << 2500;
        QTest::newRow("frames cut and begun again, stop") << 15000 << at9600 << restarts << 3000 << false << 3000 << 5000;
        QTest::newRow("frames cut and begun again, disconnect") << 15000 << at9600 << restarts << 3000 << true << 3000 << 5000;
    }
    // Over TCP each start comes whole at once: fresh as it is, it holds a stop no longer than its grace.
    {
        Line restarts;
        for (long t = 10; t < 60000; t += 10)
            restarts.send(frame.left(24), t, 0);
        QTest::newRow("TCP, frames cut and begun again, stop") << 15000 << 0L << restarts << 3000 << false << 3000 << 4500;
        QTest::newRow("TCP, frames cut and begun again, disconnect") << 15000 << 0L << restarts << 3000 << true << 3000 << 4100;
    }
    // At 9600 Bd each start comes quicker than the port's time for the frame it claims: a start
    // after the stop holds nothing once a frame was cut short.
    {
        Line restarts;
        const long runMs = 24 * at9600 / 1000 + 1;
        for (long t = 10; t < 60000; t += runMs)
            restarts.send(frame.left(24), t, at9600);
        QTest::newRow("9600 Bd, frames cut and begun again, stop") << 15000 << at9600 << restarts << 3000 << false << 3000 << 4500;
        QTest::newRow("9600 Bd, frames cut and begun again, disconnect") << 15000 << at9600 << restarts << 3000 << true << 3000 << 3600;
    }
    // A meter slow to answer, whose answer begins after the stop of a read, is heard out; the user's
    // disconnect waits for no answer that had not begun.
    QTest::newRow("stop, 300 Bd answer begun after it") << 15000 << at300 << Line().send(frame, 3500, at300) << 3000 << false << -9000 << 0;
    QTest::newRow("disconnect, 300 Bd answer begun after it") << 15000 << at300 << Line().send(frame, 3500, at300) << 3000 << true << 3000 << 3000;
    // The user's stop: a silent meter keeps its wait; bytes that begin no answer end it once the
    // grace for an answer after the press is over.
    QTest::newRow("stop, silent meter") << 15000 << 0L << Line() << 3000 << false << 15000 << 15000;
    QTest::newRow("disconnect, silent meter") << 15000 << 0L << Line() << 3000 << true << 3000 << 3000;
    QTest::newRow("stop, cut frame and stray bytes") << 15000 << 0L << Line().send(cut, 50, 0).strays(300, 300, 60000) << 3000 << false << 3000 << 4500;
    QTest::newRow("disconnect, cut frame and stray bytes") << 15000 << 0L << Line().send(cut, 50, 0).strays(300, 300, 60000) << 3000 << true << 3000 << 3000;
    // A frame under way at a slow line's pace is let in.
    QTest::newRow("stop, 300 Bd frame under way") << 15000 << at300 << Line().send(frame, 2500, at300) << 3000 << false << -8000 << 0;
    QTest::newRow("disconnect, 300 Bd frame under way") << 15000 << at300 << Line().send(frame, 2500, at300) << 3000 << true << -8000 << 0;
    // A slow meter's answer begun after the stop of a read, within the wait, is heard out as it would
    // be without the stop, over TCP as over a serial line.
    QTest::newRow("stop, TCP answer 2 s after it, a byte every 1 ms") << 8000 << 0L << Line().send(frame, 4000, 1000) << 2000 << false << -4200 << 0;
    QTest::newRow("stop, TCP answer 5 s late, wait 15 s") << 15000 << 0L << Line().send(frame, 5000, 1000) << 2000 << false << -5200 << 0;
    // A header whose frame never ends, a byte every 100 ms behind it on a 300 Bd line: a stop lets it
    // in no longer than its remaining bytes need at the port's speed from the press, and a second.
    {
        const Line trickle = Line().send(frame.left(12), 10, at300).strays(450, 100, 60000);
        const long restMs = (frame.size() - 12 - (4000 - 450) / 100 - 1) * at300 / 1000;
        QTest::newRow("stop, 300 Bd header, then a byte every 100 ms") << 3000 << at300 << trickle << 4000 << false << 4000 << int(4000 + restMs + 1000);
        QTest::newRow("disconnect, 300 Bd header, then a byte every 100 ms") << 3000 << at300 << trickle << 4000 << true << 4000 << int(4000 + restMs + 1000);
    }
    // Frames cut short past the wait's end hold no more than a frame's time at the port's speed
    // (over TCP a second at most), so every try of a read whose answers all come cut ends close to
    // its wait.
    {
        const QByteArray answer = meterFrame(15);
        QTest::newRow("answer cut after 16 bytes, a stray byte every 600 ms, TCP") << 2000 << 0L << Line().send(answer.left(16), 50, 0).strays(600, 600, 60000) << -1 << false << 2000 << 2500;
        QTest::newRow("segment cut after 12 bytes, a stray byte every 200 ms, TCP, wait 15 s") << 15000 << 0L << Line().send(cut, 50, 0).strays(200, 200, 60000) << -1 << false << 15000 << 15500;
        QTest::newRow("answer one byte short, 9600 Bd") << 2000 << at9600 << Line().send(frame.left(frame.size() - 1), 50, at9600) << -1 << false << 2000 << 2300;
    }
    // Over TCP a modem or gateway passes the frame on in reads some hundreds of ms apart across the
    // wait's end: it keeps coming and is read at its try.
    QTest::newRow("TCP, answer 1.7 s late in 3 reads 0.3 s apart") << 2000 << 0L << Line().inReads(frame, 1700, 3, 300) << -1 << false << -2400 << 0;
    QTest::newRow("TCP, answer 1.9 s late in 3 reads 0.3 s apart") << 2000 << 0L << Line().inReads(frame, 1900, 3, 300) << -1 << false << -2600 << 0;
    QTest::newRow("TCP, wait 8 s, answer 7.7 s late in 3 reads 0.3 s apart") << 8000 << 0L << Line().inReads(frame, 7700, 3, 300) << -1 << false << -8400 << 0;
    // Pieces up to about a second apart, of a few bytes each too: whole within the wait and a second.
    QTest::newRow("TCP, answer 1.85 s late in 3 reads 0.5 s apart") << 2000 << 0L << Line().inReads(frame, 1850, 3, 500) << -1 << false << -2900 << 0;
    QTest::newRow("TCP, answer 1.55 s late in 3 reads 0.5 s apart") << 2000 << 0L << Line().inReads(frame, 1550, 3, 500) << -1 << false << -2600 << 0;
    QTest::newRow("TCP, a short answer 1.7 s late in 4 reads 0.3 s apart") << 2000 << 0L << Line().inReads(meterFrame(15), 1700, 4, 300) << -1 << false << -2700 << 0;
    QTest::newRow("TCP, wait 1 s, answer 0.7 s late in 2 reads 0.9 s apart") << 1000 << 0L << Line().inReads(frame, 700, 2, 900) << -1 << false << -1700 << 0;
    // A slow meter behind a TCP gateway: its frame takes more than two waits, at a steady pace.
    QTest::newRow("TCP, a byte every 30 ms, wait 2 s") << 2000 << 0L << Line().send(frame, 50, 30000) << -1 << false << -4300 << 0;
    QTest::newRow("TCP, a byte every 40 ms, wait 2 s") << 2000 << 0L << Line().send(frame, 50, 40000) << -1 << false << -5700 << 0;
    QTest::newRow("TCP, a byte every 33 ms from 0.5 s, wait 1 s") << 1000 << 0L << Line().send(frame, 500, 33000) << -1 << false << -5200 << 0;
    QTest::newRow("TCP, a byte every 30 ms, a 0.5 s stall 12 bytes in, wait 1 s") << 1000 << 0L << Line().send(frame, 50, 30000, 12, 500) << -1 << false << -4800 << 0;
    // An adapter holding a slow frame's bytes for seconds near its start, in its header too.
    for (const int after : {5, 10, 20}) {
        for (const long pause : {2100L, 3000L}) {
            QTest::addRow("300 Bd, %.1f s pause %d bytes in", pause / 1000.0, after)
                << 1000 << at300 << Line().send(frame, 10, at300, after, pause) << -1 << false << -9000 << 0;
        }
    }
    QTest::newRow("1200 Bd, 1.0 s pause 3 bytes in") << 1000 << at1200 << Line().send(frame, 10, at1200, 3, 1000) << -1 << false << -2500 << 0;
    // Frames that do not keep coming stay bounded: a cut answer behind stray bytes, over TCP and at
    // 9600 Bd, ends its try within its wait and about a second.
    {
        const QByteArray answer = meterFrame(15);
        for (const long wait : {2000L, 15000L}) {
            for (const long every : {300L, 600L}) {
                QTest::addRow("TCP, wait %ld s, answer cut after 16 bytes, a stray byte every %ld ms", wait / 1000, every)
                    << int(wait) << 0L << Line().send(answer.left(16), 50, 0).strays(every, every, 60000) << -1 << false << int(wait) << int(wait + 600);
                QTest::addRow("9600 Bd, wait %ld s, answer cut after 16 bytes, a stray byte every %ld ms", wait / 1000, every)
                    << int(wait) << at9600 << Line().send(answer.left(16), 50, at9600).strays(every, every, 60000) << -1 << false << int(wait) << int(wait + 1100);
            }
        }
    }
    // The stop of a read or write on a noisy line: the answer that comes within the stop's grace is
    // taken as on a quiet line; none coming, the try ends within 2 s of the press.
    {
        const QByteArray answer = meterFrame(15);
        const QByteArray damaged = answer.left(answer.size() - 3) + QByteArray("\x00\x00\x7E", 3);
        const QByteArray falseStart = QByteArray::fromHex("7EA3");
        QTest::newRow("stop, answer 1 s after it, damaged copies every 300 ms, TCP") << 15000 << 0L << Line().repeat(damaged, 100, 300, 4000, 0).send(answer, 4000, 0) << 3000 << false << -4000 << 0;
        QTest::newRow("stop, answer 1 s after it, a false start every 50 ms, TCP") << 15000 << 0L << Line().repeat(falseStart, 100, 50, 4000, 0).send(answer, 4000, 0) << 3000 << false << -4000 << 0;
        QTest::newRow("stop, answer 1 s after it, a false start every 50 ms, 9600 Bd") << 15000 << at9600 << Line().repeat(falseStart, 100, 50, 4000, at9600).send(answer, 4000, at9600) << 3000 << false << -4100 << 0;
        QTest::newRow("stop, no answer, damaged copies every 300 ms, TCP") << 15000 << 0L << Line().repeat(damaged, 100, 300, 60000, 0) << 3000 << false << 4000 << 5000;
        QTest::newRow("stop, no answer, a false start every 50 ms, 9600 Bd") << 15000 << at9600 << Line().repeat(falseStart, 100, 50, 60000, at9600) << 3000 << false << 4000 << 5000;
        QTest::newRow("disconnect, damaged copies every 300 ms, TCP") << 15000 << 0L << Line().repeat(damaged, 100, 300, 60000, 0) << 3000 << true << 3000 << 3000;
    }
}

void tst_ReplyWait::over()
{
    QFETCH(int, waitMs);
    QFETCH(long, byteMicros);
    QFETCH(Line, line);
    QFETCH(int, stopMs);
    QFETCH(bool, hardStop);
    QFETCH(int, earliest);
    QFETCH(int, latest);
    const ReplyWait::Settings settings{waitMs, byteMicros, frameLimit};
    if (earliest < 0) {
        // Held to the frame's end: its last byte has come and the wait is still not over.
        const long lastByte = line.bytes.empty() ? 0 : line.bytes.back().first;
        QVERIFY2(lastByte <= -earliest, qPrintable(QString::number(lastByte)));
        // Its last byte makes it whole, for the decoder to take.
        QCOMPARE(overAt(settings, line, Stop{stopMs, hardStop}, lastByte - 10), -1L);
        return;
    }
    const long at = overAt(settings, line, Stop{stopMs, hardStop}, latest + 10);
    QVERIFY2(at >= earliest && at <= latest, qPrintable(QString::number(at)));
}

// What is left of a frame still coming when the try ends goes by before the request is sent again,
// and so does the rest of one given up for its silence, within its time at the port's speed; a
// header still coming in may be noise.
void tst_ReplyWait::restOfFrame()
{
    const QByteArray frame = meterFrame();
    ReplyWait wait(ReplyWait::Settings{1000, at300, frameLimit});
    const auto receive = [&wait](const QByteArray& in, long atMs) {
        wait.received(reinterpret_cast<const unsigned char*>(in.constData()), in.size(), 0, 0, atMs);
    };
    receive(frame.left(5), 990);
    QCOMPARE(wait.restOfFrameMs(1000), 0L);
    receive(frame.left(30), 1000);
    // 110 bytes at the port's 36.7 ms: they came quicker than the port allows.
    QCOMPARE(wait.restOfFrameMs(1010), 4033L);
    QCOMPARE(wait.restOfFrameMs(1200), 4033L);
    QCOMPARE(wait.pausedRestBytes(1010), 0UL);
    QCOMPARE(wait.pausedRestBytes(1200), static_cast<unsigned long>(frame.size() - 30));

    // 300 Bd, wait 1 s, an adapter holding the bytes 6 s after the 10th: the try gives the frame up
    // for its silence once its rest could have come, and lets that rest by: its time at the port's
    // speed, which may begin as late again as twice the silence's bound, the rest's time itself.
    const ReplyWait::Settings settings{1000, at300, frameLimit};
    const Line paused = Line().send(frame, 10, at300, 10, 6000);
    const long over = overAt(settings, paused, Stop(), 20000);
    QVERIFY2(over > 5000 && over < 5500, qPrintable(QString::number(over)));
    ReplyWait given(settings);
    given.received(reinterpret_cast<const unsigned char*>(frame.constData()), 10, 0, 0, 340);
    QVERIFY(given.over(over));
    const unsigned long rest = static_cast<unsigned long>(frame.size() - 10);
    QCOMPARE(given.pausedRestBytes(over), rest);
    QCOMPARE(given.restOfFrameMs(over), 3 * (static_cast<long>(rest) * at300 / 1000));

    // 1200 Bd, the bytes held 3 s after the third, before the header could check: the frame's length
    // is known from its format field, and its rest goes by as well.
    const ReplyWait::Settings at1200Settings{1000, at1200, frameLimit};
    const long overEarly = overAt(at1200Settings, Line().send(frame, 10, at1200, 3, 3000), Stop(), 20000);
    QVERIFY2(overEarly > 1000 && overEarly < 3000, qPrintable(QString::number(overEarly)));
    ReplyWait early(at1200Settings);
    early.received(reinterpret_cast<const unsigned char*>(frame.constData()), 3, 0, 0, 30);
    QVERIFY(early.over(overEarly));
    QCOMPARE(early.pausedRestBytes(overEarly), static_cast<unsigned long>(frame.size() - 3));
    QVERIFY(early.restOfFrameMs(overEarly) > 0);
}

KORVANE_TEST(tst_ReplyWait)
#include "tst_replywait.moc"
