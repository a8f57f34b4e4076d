// Drives OrlitDLMSDevice against the in-process meter simulator on lines that lose, delay, damage
// or cut the frames of a write or a read, chatter between them or pause inside them: the meter is
// served once, the values are the meter's, and each try ends at its wait.

#include "devicefixture.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdisconnectcontrol.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "dlms/server/session.h"
#include "sim/meterobjectmodel.h"
#include "testregistry.h"

#include <QtTest>

namespace {

// A write or a command of a settings page, as the write road carries it; the last one a SET whose
// request goes out in several HDLC frames, each acknowledged by the meter with an RR.
enum TroubledRequest { SetLimit, ClockShift, RelayOn, CalendarActivation, SegmentedSet };

}  // namespace

class tst_DeviceLineFaults : public DeviceFixture
{
    Q_OBJECT

private slots:
    void answerLost_data();
    void answerLost();
    void firstAnswerLate_data();
    void firstAnswerLate();
    void everyAnswerLate_data();
    void everyAnswerLate();
    void answerLostOnNoisyLine_data();
    void answerLostOnNoisyLine();
    void answerLostOnChatteringLine_data();
    void answerLostOnChatteringLine();
    void answerSpoiled_data();
    void answerSpoiled();
    void readBackAnswerSpoiled_data();
    void readBackAnswerSpoiled();
    void segmentedRequestLate_data();
    void segmentedRequestLate();
    void segmentedRequestAcknowledgementTroubled_data();
    void segmentedRequestAcknowledgementTroubled();
    void requestSpoiled_data();
    void requestSpoiled();
    void frameOutlastsTheWait_data();
    void frameOutlastsTheWait();
    void answerBeginsLateInTheWait_data();
    void answerBeginsLateInTheWait();
    void cutFrameOnChatteringLine_data();
    void cutFrameOnChatteringLine();
    void everyAnswerCut_data();
    void everyAnswerCut();
    void pauseInsideFrame_data();
    void pauseInsideFrame();
    void longPauseNearSlowFrameStart_data();
    void longPauseNearSlowFrameStart();
    void answerInReadsAcrossTheWait_data();
    void answerInReadsAcrossTheWait();
    void slowMeterBehindGateway_data();
    void slowMeterBehindGateway();
    void falseStartBeforeEachFrame_data();
    void falseStartBeforeEachFrame();

private:
    // A second past the wait the next connect sets: an answer this late comes while the next try
    // waits for it.
    int pastTheWaitMs() const;
    void checkSameRows(CGXDLMSProfileGeneric& got, CGXDLMSProfileGeneric& clean);
    // A range read on a slow line (wait 1 s) whose adapter holds the meter's bytes once inside its
    // first answer frame: the rows of a read on a quick line, at so many tries again at most (the
    // request itself with tries of its own).
    void readThroughPause(int baud, int pauseAfter, int pauseMs, int triesAgain, int tries = 1);
    // The rows of a write or command whose answer the line loses or delays.
    void troubledAnswerRows();
    // The same, and the segmented SET, against the simulator and against meters that never send
    // an answer again (a "kind" column: HdlcStrictness, with the poll counted into the N(R) of
    // a silent one's RR).
    void troubledAnswerRowsOfEveryKind();
    void segmentedSetRow();
    // Runs the row's write with the line's trouble on its answers and checks that the meter served
    // it once, the write was confirmed and the link stayed, each after about one wait.
    // lost: answers lost; late: answers a wait and a second late, 0 for every one.
    void servedOnceDespite(int lost, bool lateToo, int late = 0);
    // The same with any line faults: served once, confirmed only by the meter's answer, the
    // read-back equal to what was sent, and the next reads give the meter's own values. Returns
    // the seconds the write took. A meter that never sends an answer again leaves a write whose
    // answer was lost unknown, told by its read-back, and the link is set up anew for it.
    double servedOnceWith(const LineFaultPlan& plan);
    // The kind of meter servedOnceWith talks to.
    dlms::server::SessionSettings::HdlcStrictness meterKind = dlms::server::SessionSettings::HdlcStrictness::Lenient;
};

int tst_DeviceLineFaults::pastTheWaitMs() const
{
    return int(linkSettings(48).connectionParams.dlmsParams.MaxWaitTime) * 1000 + 1000;
}

void tst_DeviceLineFaults::checkSameRows(CGXDLMSProfileGeneric& got, CGXDLMSProfileGeneric& clean)
{
    QVERIFY(!clean.GetBuffer().empty());
    QCOMPARE(got.GetBuffer().size(), clean.GetBuffer().size());
    for (size_t row = 0; row < clean.GetBuffer().size(); ++row)
        QVERIFY2(got.GetBuffer()[row] == clean.GetBuffer()[row], qPrintable(QString::number(row)));
}

void tst_DeviceLineFaults::troubledAnswerRows()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("served");
    QTest::newRow("SET of a voltage limit")
        << int(SetLimit) << QStringList{"set 1.0.12.35.0.255/2", "get 1.0.12.35.0.255/2"};
    QTest::newRow("clock shift_time") << int(ClockShift)
                                      << QStringList{"action 0.0.1.0.0.255/6", "get 0.0.1.0.0.255/2"};
    QTest::newRow("relay reconnect") << int(RelayOn)
                                     << QStringList{"action 0.0.96.3.10.255/2", "get 0.0.96.3.10.255/3"};
    QTest::newRow("passive calendar activation")
        << int(CalendarActivation) << QStringList{"action 0.0.13.0.0.255/1", "get 0.0.13.0.0.255/1"};
}

void tst_DeviceLineFaults::troubledAnswerRowsOfEveryKind()
{
    using Kind = dlms::server::SessionSettings::HdlcStrictness;
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<int>("kind");
    const QList<QPair<Kind, const char*>> kinds{
        {Kind::Lenient, ""}, {Kind::Silent, ", a meter silent to a repeat"}, {Kind::Frmr, ", a meter refusing a repeat"}};
    for (const auto& kind : kinds) {
        QTest::addRow("SET of a voltage limit%s", kind.second)
            << int(SetLimit) << QStringList{"set 1.0.12.35.0.255/2", "get 1.0.12.35.0.255/2"} << int(kind.first);
        QTest::addRow("clock shift_time%s", kind.second)
            << int(ClockShift) << QStringList{"action 0.0.1.0.0.255/6", "get 0.0.1.0.0.255/2"} << int(kind.first);
        QTest::addRow("SET in four segments%s", kind.second)
            << int(SegmentedSet) << QStringList{"set 0.0.13.0.0.255/9", "get 0.0.13.0.0.255/9"} << int(kind.first);
    }
    QTest::addRow("relay reconnect") << int(RelayOn) << QStringList{"action 0.0.96.3.10.255/2", "get 0.0.96.3.10.255/3"}
                                     << int(Kind::Lenient);
    QTest::addRow("passive calendar activation")
        << int(CalendarActivation) << QStringList{"action 0.0.13.0.0.255/1", "get 0.0.13.0.0.255/1"} << int(Kind::Lenient);
}

void tst_DeviceLineFaults::segmentedSetRow()
{
    QTest::newRow("SET in four segments")
        << int(SegmentedSet) << QStringList{"set 0.0.13.0.0.255/9", "get 0.0.13.0.0.255/9"};
}

void tst_DeviceLineFaults::servedOnceDespite(int lost, bool lateToo, int late)
{
    QFETCH(int, request);
    LineFaultPlan plan;
    plan.answerService = request == SetLimit || request == SegmentedSet ? 0xC5 : 0xC7;
    plan.loseAnswers = lost;
    plan.lateAnswerMs = lateToo ? pastTheWaitMs() : 0;
    plan.lateAnswers = late;
    const double took = servedOnceWith(plan);
    // One wait for the troubled answer, and no more than one for the read-back's late duplicate.
    QVERIFY2(took < 3 * waitTime() + 2, qPrintable(QString::number(took)));
}

double tst_DeviceLineFaults::servedOnceWith(const LineFaultPlan& plan)
{
    QFETCH(int, request);
    QFETCH(QStringList, served);
    startMeterFile("single-fw512.json");
    if (request == SegmentedSet)
        packetSize = segmentingPacketSize;
    using Kind = dlms::server::SessionSettings::HdlcStrictness;
    // Set by the test function for this call alone.
    const Kind kind = meterKind;
    meterKind = Kind::Lenient;
    const bool strict = kind != Kind::Lenient;
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.hdlcStrictness = kind;
    settings.pollCountedInReceive = kind == Kind::Silent;
    server->sessions().setSettings(settings);
    [&] { QVERIFY(connectAt(48)); }();
    if (QTest::currentTestFailed())
        return 0;
    CGXDLMSRegister limit("1.0.12.35.0.255");
    limit.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    limit.SetValue(CGXDLMSVariant(static_cast<unsigned int>(2610)));
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSDisconnectControl relay("0.0.96.3.10.255");
    CGXDLMSActivityCalendar calendar("0.0.13.0.0.255");
    GxDlmsObjectWrite write;
    switch (request) {
    case SetLimit:
        write = GxDlmsObjectWrite(&limit, 2, 3);
        break;
    case ClockShift:
        write = GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3);
        break;
    case RelayOn:
        write = GxDlmsObjectMethod(&relay, 2, CGXDLMSVariant(), 3, 3);
        break;
    case CalendarActivation:
        write = GxDlmsObjectMethod(&calendar, 1, CGXDLMSVariant(static_cast<signed char>(0)), 1, 3);
        break;
    case SegmentedSet:
        calendar.SetDayProfileTablePassive(sixPointDays());
        write = GxDlmsObjectWrite(&calendar, 9, 3);
        break;
    }
    server->model().clock().setRunning(false);
    const QDateTime clockBefore = server->model().clock().now();
    server->setLineFaults(plan);
    server->model().clearRequests();
    server->clearExchanges();
    const auto started = Clock::now();
    runWrite({QVariant::fromValue(write)});
    const double took = secondsBetween(started, Clock::now());

    [&] {
        QCOMPARE(requests(), served);
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        QCOMPARE(outcome.entries.size(), 1);
        // A meter that took the write and never answers it again: unknown, never sent again.
        const bool answered = !strict || plan.loseAnswers + plan.spoilAnswers == 0;
        QVERIFY2(outcome.entries[0].state == (answered ? KRWriteOutcome::Written : KRWriteOutcome::Unknown),
                 qPrintable(QStringLiteral("state %1, code %2").arg(outcome.entries[0].state).arg(outcome.entries[0].code)));
        QVERIFY(!outcome.linkLost);
        QVERIFY(outcome.readBackComplete);
        if (request == SetLimit || request == SegmentedSet)
            QVERIFY(outcome.entries[0].readBack && outcome.entries[0].holdsSent);
        if (request == ClockShift)
            QCOMPARE(clockBefore.secsTo(server->model().clock().now()), 30);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);

        // The link kept step with the meter: the next reads give the meter's own values, not the
        // answers to the requests before them.
        CGXDLMSData period("1.0.0.8.4.255");
        CGXDLMSData other("1.0.0.8.7.255");
        server->model().clearRequests();
        runRead({QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3)),
                 QVariant::fromValue(GxDlmsObjectRead(&other, 2, 3))});
        QCOMPARE(requests(), QStringList({"get 1.0.0.8.4.255/2", "get 1.0.0.8.7.255/2"}));
        AxdrValue held;
        QCOMPARE(server->model().get(48, 1, "1.0.0.8.4.255", 2, held), 0);
        QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
        QCOMPARE(server->model().get(48, 1, "1.0.0.8.7.255", 2, held), 0);
        QCOMPARE(other.GetValue().ToInteger(), int(held.toInteger()));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);
    }();
    return took;
}

// The meter serves a write or command whose answer the line loses: the next try sends the same
// frames, which the meter takes for a repeat and answers again without serving it twice.
void tst_DeviceLineFaults::answerLost_data()
{
    troubledAnswerRowsOfEveryKind();
}

void tst_DeviceLineFaults::answerLost()
{
    QFETCH(int, kind);
    meterKind = dlms::server::SessionSettings::HdlcStrictness(kind);
    servedOnceDespite(1, false);
}

// The answer comes after its try gave up: the late answer or the answer to the repeat is taken,
// whichever comes first, and the other one is dropped without costing the read-back a wait.
void tst_DeviceLineFaults::firstAnswerLate_data()
{
    troubledAnswerRows();
}

void tst_DeviceLineFaults::firstAnswerLate()
{
    servedOnceDespite(0, true, 1);
}

void tst_DeviceLineFaults::everyAnswerLate_data()
{
    troubledAnswerRows();
}

void tst_DeviceLineFaults::everyAnswerLate()
{
    servedOnceDespite(0, true);
}

// The line damages the meter's answer once: the frame fails its check, so it is not received.
// The wait runs out and the same frames go again, which the meter answers as a repeat; the
// client's frame count stays in step with the meter's for every request after it.
// The answer is lost while damaged frames arrive every 0.3 s: they move no wait on, so the try ends
// at its time and the repeat is answered.
void tst_DeviceLineFaults::answerLostOnNoisyLine_data()
{
    troubledAnswerRows();
    segmentedSetRow();
}

void tst_DeviceLineFaults::answerLostOnNoisyLine()
{
    QFETCH(int, request);
    LineFaultPlan plan;
    plan.answerService = request == SetLimit || request == SegmentedSet ? 0xC5 : 0xC7;
    plan.loseAnswers = 1;
    plan.noiseEveryMs = 300;
    plan.noiseForMs = 60000;
    const double took = servedOnceWith(plan);
    // One wait for the lost answer; the repeat's answer and the read-back come at once.
    QVERIFY2(took < waitTime() + 1.5, qPrintable(QString::number(took)));
}

void tst_DeviceLineFaults::answerLostOnChatteringLine_data()
{
    troubledAnswerRows();
    segmentedSetRow();
}

// The same on a line that chatters every 50 ms, each meter's frame and each damaged one behind a
// false start: bytes that begin no frame with a good header hold no wait past its time.
void tst_DeviceLineFaults::answerLostOnChatteringLine()
{
    QFETCH(int, request);
    LineFaultPlan plan;
    plan.answerService = request == SetLimit || request == SegmentedSet ? 0xC5 : 0xC7;
    plan.loseAnswers = 1;
    plan.noiseEveryMs = 50;
    plan.noiseForMs = 60000;
    plan.falseStarts = true;
    const double took = servedOnceWith(plan);
    QVERIFY2(took < waitTime() + 1.5, qPrintable(QString::number(took)));
}

void tst_DeviceLineFaults::answerSpoiled_data()
{
    troubledAnswerRowsOfEveryKind();
}

void tst_DeviceLineFaults::answerSpoiled()
{
    QFETCH(int, request);
    QFETCH(int, kind);
    meterKind = dlms::server::SessionSettings::HdlcStrictness(kind);
    LineFaultPlan plan;
    plan.answerService = request == SetLimit || request == SegmentedSet ? 0xC5 : 0xC7;
    plan.spoilAnswers = 1;
    servedOnceWith(plan);
}

// The same for the read-back of what was written.
void tst_DeviceLineFaults::readBackAnswerSpoiled_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("served");
    QTest::newRow("SET of a voltage limit")
        << int(SetLimit) << QStringList{"set 1.0.12.35.0.255/2", "get 1.0.12.35.0.255/2"};
    segmentedSetRow();
}

void tst_DeviceLineFaults::readBackAnswerSpoiled()
{
    LineFaultPlan plan;
    plan.answerService = 0xC4;
    plan.spoilAnswers = 1;
    servedOnceWith(plan);
}

// A request in segments on a line whose acknowledgements come late or damaged: an RR counts only
// for the segment just sent. One that repeats an acknowledgement already taken (the late answer to
// a try, or the answer to its repeat) is skipped, so no segment, and no last segment above all,
// passes for answered before the meter answered it.
void tst_DeviceLineFaults::segmentedRequestLate_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("served");
    segmentedSetRow();
}

// Every answer, each RR too, comes half a wait after its try gave up.
void tst_DeviceLineFaults::segmentedRequestLate()
{
    // A short wait keeps the many late exchanges short.
    waitSeconds = 1;
    LineFaultPlan plan;
    plan.delayMs = 1500;
    servedOnceWith(plan);
}

void tst_DeviceLineFaults::segmentedRequestAcknowledgementTroubled_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<int>("acknowledgement"); // the RR that is troubled, from 1
    QTest::addColumn<bool>("spoiled");        // else late, and the last segment's answer late too
    const QStringList served{"set 0.0.13.0.0.255/9", "get 0.0.13.0.0.255/9"};
    // The late RR comes while the last segment's answer is still on its way.
    QTest::newRow("the middle RR late, the answer too") << int(SegmentedSet) << served << 2 << false;
    QTest::newRow("the last RR late, the answer too") << int(SegmentedSet) << served << 3 << false;
    QTest::newRow("the first RR spoiled") << int(SegmentedSet) << served << 1 << true;
}

void tst_DeviceLineFaults::segmentedRequestAcknowledgementTroubled()
{
    QFETCH(int, acknowledgement);
    QFETCH(bool, spoiled);
    LineFaultPlan plan;
    plan.acknowledgement = acknowledgement;
    plan.spoilAcknowledgement = spoiled;
    if (!spoiled) {
        plan.acknowledgementLateMs = pastTheWaitMs();
        plan.answerService = 0xC5;
        plan.lateAnswerMs = pastTheWaitMs();
        plan.lateAnswers = 1;
    }
    servedOnceWith(plan);
}

// The line damages the client's request on its way: the meter does not receive it and answers
// nothing. The wait runs out, the same frames go again, and the meter serves them once.
void tst_DeviceLineFaults::requestSpoiled_data()
{
    troubledAnswerRows();
    segmentedSetRow();
}

void tst_DeviceLineFaults::requestSpoiled()
{
    LineFaultPlan plan;
    plan.spoilRequests = 1;
    const double took = servedOnceWith(plan);
    QVERIFY2(took < 2 * waitTime() + 2, qPrintable(QString::number(took)));
}

void tst_DeviceLineFaults::frameOutlastsTheWait_data()
{
    QTest::addColumn<int>("meterBaud"); // the pace of the meter's bytes
    QTest::addColumn<int>("portBaud");  // the rate the client's port is set to
    QTest::addColumn<int>("wait");      // seconds
    QTest::addColumn<int>("hours");     // of load profile rows read
    // The association's answer alone takes longer than the wait on the line.
    QTest::newRow("300 Bd, wait 3 s") << 300 << 300 << 3 << 1;
    // So do the profile's frames of 128 bytes.
    QTest::newRow("1200 Bd, wait 1 s") << 1200 << 1200 << 1 << 6;
    // A meter that trickles, but whose frame takes less than two waits.
    QTest::newRow("a meter's byte every 9 ms on a 9600 Bd line, wait 1 s") << 1111 << 9600 << 1 << 6;
    QTest::newRow("a meter's byte every 16 ms on a 9600 Bd line, wait 2 s") << 625 << 9600 << 2 << 6;
}

// A frame still arriving when the wait ends is received whole: the wait counts the meter's silence
// before its answer begins, not the time the answer takes on a slow line or from a slow meter. The
// connect and a range read give the rows of a read on a quick line.
void tst_DeviceLineFaults::frameOutlastsTheWait()
{
    QFETCH(int, meterBaud);
    QFETCH(int, portBaud);
    QFETCH(int, wait);
    QFETCH(int, hours);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    CGXDLMSProfileGeneric paced("1.0.99.1.0.255");
    runRead({profileRead(clean, hours, true), QVariant::fromValue(GxDlmsObjectRead(&paced, 3, 1))});
    QVERIFY(errors.isEmpty());
    device->Disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);

    waitSeconds = wait;
    QVERIFY(connectOverLine(32, false, meterBaud, portBaud));
    runRead({profileRead(paced, hours, false)});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    checkSameRows(paced, clean);
    QCOMPARE(server->repeatedClientFrames(), 0);
}

void tst_DeviceLineFaults::answerBeginsLateInTheWait_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("wait");   // seconds
    QTest::addColumn<int>("lateMs"); // the meter's answer begins this long after the request
    // The header alone takes a third of a second at 300 Bd: it is still coming in at the wait's end.
    QTest::newRow("300 Bd, wait 1 s, 800 ms") << 300 << 1 << 800;
    QTest::newRow("300 Bd, wait 1 s, 850 ms") << 300 << 1 << 850;
    QTest::newRow("1200 Bd, wait 1 s, 940 ms") << 1200 << 1 << 940;
    QTest::newRow("300 Bd, wait 3 s, 2900 ms") << 300 << 3 << 2900;
}

// An answer whose first byte came within the wait is received whole, its header too: each read is
// taken at its first try.
void tst_DeviceLineFaults::answerBeginsLateInTheWait()
{
    QFETCH(int, baud);
    QFETCH(int, wait);
    QFETCH(int, lateMs);
    startMeterFile("single-fw417.json");
    waitSeconds = wait;
    QVERIFY(connectOverLine(32, false, baud, baud));
    LineFaultPlan plan;
    plan.delayMs = lateMs;
    server->setLineFaults(plan);
    server->clearExchanges();
    CGXDLMSData serial("0.0.96.1.0.255");
    CGXDLMSData period("1.0.0.8.4.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 1)), QVariant::fromValue(GxDlmsObjectRead(&period, 2, 1))});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(server->repeatedClientFrames(), 0);
    QCOMPARE(state(), DeviceConnected);
    AxdrValue held;
    QCOMPARE(server->model().get(32, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
    QCOMPARE(server->model().get(32, 1, "0.0.96.1.0.255", 2, held), 0);
    const std::vector<unsigned char>& bytes = serial.GetValue().byteArr;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), held.toBytes());
}

void tst_DeviceLineFaults::cutFrameOnChatteringLine_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<int>("strayMs"); // a stray byte this often
    QTest::addColumn<int>("wait");    // seconds
    QTest::newRow("TCP, a stray byte every 300 ms") << false << 300 << 2;
    QTest::newRow("TCP, a stray byte every 450 ms") << false << 450 << 2;
    QTest::newRow("9600 Bd, a stray byte every 300 ms") << true << 300 << 2;
    QTest::newRow("TCP, a stray byte every 300 ms, wait 6 s") << false << 300 << 6;
}

// The first segment of a range read arrives with its header whole and the rest lost (a head moved,
// a bus collision), and stray bytes keep the line busy at a pace that could never fill the frame:
// the try ends at its wait, not once the strays have filled the length the header claimed, and the
// read costs one wait more than on a quiet line.
void tst_DeviceLineFaults::cutFrameOnChatteringLine()
{
    QFETCH(bool, pty);
    QFETCH(int, strayMs);
    QFETCH(int, wait);
    startMeterFile("single-fw417.json");
    waitSeconds = wait;
    QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    CGXDLMSProfileGeneric troubled("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&clean, 3, 1)), QVariant::fromValue(GxDlmsObjectRead(&troubled, 3, 1))});
    Clock::time_point started = Clock::now();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&clean, 2, rowsFrom, rowsTo, 3))});
    const double cleanRead = secondsBetween(started, Clock::now());
    QVERIFY(errors.isEmpty());
    LineFaultPlan plan;
    plan.replyFrame = 1;
    plan.replyFrameTimes = 1;
    plan.cutReplyFrameAt = 12;
    plan.strayEveryMs = strayMs;
    plan.strayForMs = 60000;
    server->setLineFaults(plan);
    started = Clock::now();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&troubled, 2, rowsFrom, rowsTo, 3))});
    const double took = secondsBetween(started, Clock::now());
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    checkSameRows(troubled, clean);
    QVERIFY2(took < cleanRead + waitTime() + 1, qPrintable(QStringLiteral("%1 (clean %2)").arg(took).arg(cleanRead)));
}

void tst_DeviceLineFaults::everyAnswerCut_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<bool>("restart"); // cut frames begun again and again instead of stray bytes
    QTest::addColumn<int>("wait");     // seconds
    QTest::addColumn<bool>("rows");    // a range read, else a register's value
    QTest::addColumn<int>("cutAt");    // the answer's bytes kept (0: the range read's own cut)
    QTest::addColumn<int>("strayMs");  // a stray byte this often (0: none)
    QTest::addColumn<int>("slack");    // seconds the read may take past its three waits
    QTest::newRow("TCP, stray bytes") << false << false << 2 << true << 0 << 0 << 2;
    QTest::newRow("9600 Bd, stray bytes") << true << false << 2 << true << 0 << 0 << 2;
    QTest::newRow("TCP, frames cut and begun again") << false << true << 2 << true << 0 << 0 << 2;
    QTest::newRow("TCP, a value's answer cut after 16 bytes, a stray byte every 0.6 s") << false << false << 2 << false << 16 << 600 << 2;
    // Each try within its wait and about a second, and the disconnect.
    QTest::newRow("TCP, a value's answer cut after 16 bytes, a stray byte every 0.3 s") << false << false << 2 << false << 16 << 300 << 4;
    QTest::newRow("9600 Bd, a value's answer cut after 16 bytes, a stray byte every 0.3 s") << true << false << 2 << false << 16 << 300 << 4;
    QTest::newRow("9600 Bd, a value's answer cut short of its end") << true << false << 2 << false << 500 << 0 << 2;
    // Some 75 stray bytes within each wait, each gap still longer than the 0.1 s of quiet that ends
    // a drain: a hold or a drain that grew with the wait outlasts the tries' waits. The strays' pace
    // goes with the wait; at a stray byte every 0.2 s the row would need a wait of 15 s.
    QTest::newRow("TCP, every segment cut, a stray byte every 0.133 s, wait 10 s") << false << false << 10 << true << 12 << 133 << 2;
}

// Every answer comes cut short: the read ends with one box within its tries' waits and about a
// frame's time, as for a silent meter.
void tst_DeviceLineFaults::everyAnswerCut()
{
    QFETCH(bool, pty);
    QFETCH(bool, restart);
    QFETCH(int, wait);
    QFETCH(bool, rows);
    QFETCH(int, cutAt);
    QFETCH(int, strayMs);
    QFETCH(int, slack);
    startMeterFile("single-fw417.json");
    waitSeconds = wait;
    QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QVERIFY(errors.isEmpty());
    LineFaultPlan plan = cutAnswers(restart);
    if (cutAt > 0) {
        plan.cutReplyFrameAt = cutAt;
        plan.strayEveryMs = strayMs;
        plan.strayForMs = strayMs > 0 ? 120000 : 0;
    }
    server->setLineFaults(plan);
    CGXDLMSData period("1.0.0.8.4.255");
    const Clock::time_point started = Clock::now();
    runRead({rows ? QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))
                  : QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    const double took = secondsBetween(started, Clock::now());
    QCOMPARE(errors, QStringList{readFailed});
    QVERIFY2(took < 3 * waitTime() + slack, qPrintable(QString::number(took)));
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
}

void tst_DeviceLineFaults::pauseInsideFrame_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("pauseAfter"); // bytes
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("triesAgain"); // at most
    QTest::newRow("300 Bd, 0.7 s after 60 bytes") << 300 << 60 << 700 << 0;
    QTest::newRow("300 Bd, 0.5 s after 10 bytes") << 300 << 10 << 500 << 1;
    QTest::newRow("300 Bd, 1.0 s after 10 bytes") << 300 << 10 << 1000 << 1;
    QTest::newRow("1200 Bd, 1.5 s after 60 bytes") << 1200 << 60 << 1500 << 1;
}

// On a slow line (wait 1 s) an adapter holds the meter's bytes once inside its first answer frame:
// the read is right, and costs one try more at most; the rest of a frame given up goes by before
// the request is sent again.
void tst_DeviceLineFaults::pauseInsideFrame()
{
    QFETCH(int, baud);
    QFETCH(int, pauseAfter);
    QFETCH(int, pauseMs);
    QFETCH(int, triesAgain);
    readThroughPause(baud, pauseAfter, pauseMs, triesAgain);
}

void tst_DeviceLineFaults::readThroughPause(int baud, int pauseAfter, int pauseMs, int triesAgain, int tries)
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    CGXDLMSProfileGeneric paced("1.0.99.1.0.255");
    runRead({profileRead(clean, 1, true), QVariant::fromValue(GxDlmsObjectRead(&paced, 3, 1))});
    QVERIFY(errors.isEmpty());
    device->Disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);

    waitSeconds = 1;
    QVERIFY(connectOverLine(32, false, baud, baud));
    LineFaultPlan plan;
    plan.pauseAfterBytes = pauseAfter;
    plan.pauseMs = pauseMs;
    server->setLineFaults(plan);
    server->clearExchanges();
    runRead({profileRead(paced, 1, false, tries)});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    checkSameRows(paced, clean);
    QVERIFY2(server->repeatedClientFrames() <= triesAgain, qPrintable(QString::number(server->repeatedClientFrames())));
}

void tst_DeviceLineFaults::longPauseNearSlowFrameStart_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("pauseAfter"); // bytes
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("tries"); // of the range read's request
    QTest::newRow("300 Bd, 2.1 s after 5 bytes") << 300 << 5 << 2100 << 1;
    QTest::newRow("300 Bd, 3.0 s after 10 bytes") << 300 << 10 << 3000 << 1;
    QTest::newRow("300 Bd, 3.0 s after 20 bytes") << 300 << 20 << 3000 << 1;
    // Inside the header.
    QTest::newRow("1200 Bd, 1.0 s after 3 bytes") << 1200 << 3 << 1000 << 1;
    // Longer than a frame's silence elsewhere: the frame is given up before its header checked, and
    // its rest goes by before the request goes again, which is answered at that try; no answer to it
    // is left for the requests after.
    QTest::newRow("1200 Bd, 3.0 s after 3 bytes, 3 tries") << 1200 << 3 << 3000 << 3;
    QTest::newRow("1200 Bd, 5.0 s after 3 bytes, 3 tries") << 1200 << 3 << 5000 << 3;
}

// The adapter holds a slow frame's bytes for seconds near its start, longer than the wait and than
// a frame's silence elsewhere: the read is right at one try again at most, and nothing of the frame
// is left on the line for the next connect, which is answered at its first SNRM.
void tst_DeviceLineFaults::longPauseNearSlowFrameStart()
{
    QFETCH(int, baud);
    QFETCH(int, pauseAfter);
    QFETCH(int, pauseMs);
    QFETCH(int, tries);
    readThroughPause(baud, pauseAfter, pauseMs, 1, tries);
    if (QTest::currentTestFailed())
        return;
    device->Disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
    server->clearExchanges();
    device->ReinitializationDevice();
    device->InitConnection();
    QVERIFY(QTest::qWaitFor([this] { return state() == DeviceConnected || state() == DeviceDisconnected; }, 60000));
    QVERIFY2(state() == DeviceConnected, qPrintable(errors.join('|')));
    int snrms = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges())
        snrms += exchange.fromClient && frameType(exchange.frame) == dlms::hdlc::FrameType::Snrm ? 1 : 0;
    QCOMPARE(snrms, 1);
}

void tst_DeviceLineFaults::answerInReadsAcrossTheWait_data()
{
    QTest::addColumn<int>("lateMs"); // the answer begins this long after its request
    QTest::addColumn<int>("reads");  // in this many reads ...
    QTest::addColumn<int>("gapMs");  // ... this far apart
    QTest::addColumn<bool>("rows");  // a range read, else a value and the serial number
    QTest::newRow("1.7 s late, values") << 1700 << 3 << 300 << false;
    QTest::newRow("1.9 s late, values") << 1900 << 3 << 300 << false;
    QTest::newRow("1.7 s late, a range read") << 1700 << 3 << 300 << true;
    QTest::newRow("1.9 s late, a range read") << 1900 << 3 << 300 << true;
    // Whole 2.85 s and 2.6 s after the request; short answers in pieces of a few bytes.
    QTest::newRow("1.85 s late, 0.5 s apart, values") << 1850 << 3 << 500 << false;
    QTest::newRow("1.6 s late, 0.5 s apart, a range read") << 1600 << 3 << 500 << true;
    QTest::newRow("1.7 s late, 4 reads, values") << 1700 << 4 << 300 << false;
}

// Over TCP, wait 2 s, a gateway passes each of the meter's late frames on in a few reads some hundreds
// of ms apart, across the wait's end: each answer is read at its first try, with the meter's values.
void tst_DeviceLineFaults::answerInReadsAcrossTheWait()
{
    QFETCH(int, lateMs);
    QFETCH(int, reads);
    QFETCH(int, gapMs);
    QFETCH(bool, rows);
    startMeterFile("single-fw417.json");
    waitSeconds = 2;
    QVERIFY(connectAt(32));
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    CGXDLMSProfileGeneric troubled("1.0.99.1.0.255");
    if (rows) {
        runRead({profileRead(clean, 4, true), QVariant::fromValue(GxDlmsObjectRead(&troubled, 3, 1))});
        QVERIFY(errors.isEmpty());
    }
    LineFaultPlan plan;
    plan.delayMs = lateMs;
    plan.readsPerFrame = reads;
    plan.readGapMs = gapMs;
    server->setLineFaults(plan);
    server->clearExchanges();
    CGXDLMSData serial("0.0.96.1.0.255");
    CGXDLMSData period("1.0.0.8.4.255");
    if (rows)
        runRead({profileRead(troubled, 4, false)});
    else
        runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3)), QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    QCOMPARE(server->repeatedClientFrames(), 0);
    if (rows) {
        checkSameRows(troubled, clean);
        return;
    }
    AxdrValue held;
    QCOMPARE(server->model().get(32, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
    QCOMPARE(server->model().get(32, 1, "0.0.96.1.0.255", 2, held), 0);
    const std::vector<unsigned char>& bytes = serial.GetValue().byteArr;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), held.toBytes());
}

void tst_DeviceLineFaults::slowMeterBehindGateway_data()
{
    QTest::addColumn<int>("baud"); // the pace the gateway passes the meter's bytes on at
    QTest::addColumn<int>("wait"); // seconds
    QTest::addColumn<int>("association");
    QTest::addColumn<bool>("rows"); // a range read after the connect
    QTest::addColumn<int>("stallMs"); // the gateway stalls once this long inside a frame of the connect
    QTest::newRow("30 ms a byte, wait 2 s, a range read") << 333 << 2 << 32 << true << 0;
    QTest::newRow("30 ms a byte, wait 3 s, a range read") << 333 << 3 << 32 << true << 0;
    // The high-level authentication's answers are the connect's longest frames.
    QTest::newRow("40 ms a byte, wait 2 s, connect at level 48") << 250 << 2 << 48 << false << 0;
    QTest::newRow("30 ms a byte, wait 1 s, a 0.5 s stall, connect") << 333 << 1 << 32 << false << 500;
}

// A slow meter behind a TCP gateway: its frames take more than two waits, its bytes one by one at a
// steady pace, or with one stall inside a frame. The connect and a range read in several frames are
// right at their first tries.
void tst_DeviceLineFaults::slowMeterBehindGateway()
{
    QFETCH(int, baud);
    QFETCH(int, wait);
    QFETCH(int, association);
    QFETCH(bool, rows);
    QFETCH(int, stallMs);
    startMeterFile("single-fw417.json");
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    CGXDLMSProfileGeneric paced("1.0.99.1.0.255");
    if (rows) {
        QVERIFY(connectAt(association));
        runRead({profileRead(clean, 2, true), QVariant::fromValue(GxDlmsObjectRead(&paced, 3, 1))});
        QVERIFY(errors.isEmpty());
        device->Disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
    }
    LineSettings line;
    line.baudRate = baud;
    server->setLineSettings(line);
    LineFaultPlan plan;
    plan.pauseAfterBytes = 20;
    plan.pauseMs = stallMs;
    server->setLineFaults(plan);
    server->clearExchanges();
    waitSeconds = wait;
    QVERIFY2(connectAt(association), qPrintable(errors.join('|')));
    QCOMPARE(server->repeatedClientFrames(), 0);
    if (!rows)
        return;
    runRead({profileRead(paced, 2, false)});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    checkSameRows(paced, clean);
    QCOMPARE(server->repeatedClientFrames(), 0);
}

void tst_DeviceLineFaults::falseStartBeforeEachFrame_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<bool>("cutStart"); // a cut start of a longer frame, else a false start
    QTest::newRow("TCP") << false << false;
    QTest::newRow("pseudo-terminal at 9600 Bd") << true << false;
    QTest::newRow("TCP, cut starts") << false << true;
    QTest::newRow("pseudo-terminal at 9600 Bd, cut starts") << true << true;
}

// A line that chatters: before each of the meter's frames a flag and a format byte claiming a length
// up to 2047 bytes, or the cut start of a longer frame, whose header checks and whose length would
// pass over the frame behind it. Neither hides the frame: every answer of the connect and of a range
// read in GET blocks is taken at its first try, with the rows of a read on a quiet line.
void tst_DeviceLineFaults::falseStartBeforeEachFrame()
{
    QFETCH(bool, pty);
    QFETCH(bool, cutStart);
    startMeterFile("single-fw417.json");
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.maxSendPdu = 128;
    server->sessions().setSettings(settings);
    LineFaultPlan plan;
    plan.falseStarts = !cutStart;
    plan.cutCopyBefore = cutStart ? 12 : 0;
    server->setLineFaults(plan);
    QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    CGXDLMSProfileGeneric troubled("1.0.99.1.0.255");
    runRead({profileRead(troubled, 6, true)});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    QCOMPARE(server->repeatedClientFrames(), 0);

    server->setLineFaults(LineFaultPlan());
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    runRead({profileRead(clean, 6, true)});
    QVERIFY(errors.isEmpty());
    checkSameRows(troubled, clean);
}

KORVANE_TEST(tst_DeviceLineFaults)
#include "tst_devicelinefaults.moc"
