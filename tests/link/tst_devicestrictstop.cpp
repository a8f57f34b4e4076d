// Стоп and lost frames against meters strict on HDLC sequence numbers, which never send a frame
// again and take no frame numbered otherwise than they expect, beside the lenient simulator: the
// link is brought back in step by its own means, and no request goes to the meter with another
// request's bytes.

#include "devicefixture.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/server/faults.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "sim/meterobjectmodel.h"
#include "testregistry.h"

#include <QtTest>

#include <atomic>

namespace {

// The meters the tests run against: the lenient simulator, and the two strict kinds met in the
// field, one silent to a frame out of turn that counts its polls into its receive state (S), one
// that refuses it with FRMR (F).
enum MeterKind { Lenient, MeterS, MeterF };

const char* meterName(int kind)
{
    return kind == MeterS ? "meter S" : kind == MeterF ? "meter F" : "lenient meter";
}

const QString calendarName = QStringLiteral("0.0.13.0.0.255");

}  // namespace

class tst_DeviceStrictStop : public DeviceFixture
{
    Q_OBJECT

private slots:
    void stopMidAnswerThenRead_data();
    void stopMidAnswerThenRead();
    void stopOnUnreceivedRequestThenRead_data();
    void stopOnUnreceivedRequestThenRead();
    void stoppedSegmentedWriteNeverCompleted_data();
    void stoppedSegmentedWriteNeverCompleted();
    void setByBlocksLosesOneFrame_data();
    void setByBlocksLosesOneFrame();
    void refusedSegmentedWriteKeepsLink_data();
    void refusedSegmentedWriteKeepsLink();

private:
    // The next connect's meter is of this kind; maxReceivePdu 0 keeps the meter file's.
    void makeMeter(int kind, int maxReceivePdu = 0);
    // From now on: when the meter took the first request frame of the client whose information
    // field starts with apduStart (0 until it has).
    std::shared_ptr<std::atomic<qint64>> clockRequest(const QByteArray& apduStart);
    // Stops the running batch once seconds have passed since at; false when the request never came.
    bool stopAfter(const std::atomic<qint64>& at, double seconds);
    // Stray bytes toward the client for a second after a press: the line is there, and the stopped
    // wait ends. More than one: a byte the worker reads before it sees the press counts for nothing.
    void strayBytes();
    // Waits for the stopped batch: it ends with the link kept and no box.
    void checkStoppedKept();
};

void tst_DeviceStrictStop::makeMeter(int kind, int maxReceivePdu)
{
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.hdlcStrictness = kind == MeterS   ? dlms::server::SessionSettings::HdlcStrictness::Silent
                              : kind == MeterF ? dlms::server::SessionSettings::HdlcStrictness::Frmr
                                               : dlms::server::SessionSettings::HdlcStrictness::Lenient;
    settings.pollCountedInReceive = kind == MeterS;
    if (maxReceivePdu > 0)
        settings.maxReceivePdu = maxReceivePdu;
    server->sessions().setSettings(settings);
}

std::shared_ptr<std::atomic<qint64>> tst_DeviceStrictStop::clockRequest(const QByteArray& apduStart)
{
    auto at = std::make_shared<std::atomic<qint64>>(0);
    const QByteArray marker = QByteArray::fromHex("E6E600") + apduStart;
    server->setExchangeObserver([at, marker](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && exchange.frame.contains(marker) && at->load() == 0)
            *at = Clock::now().time_since_epoch().count();
    });
    return at;
}

bool tst_DeviceStrictStop::stopAfter(const std::atomic<qint64>& at, double seconds)
{
    if (!QTest::qWaitFor([&] { return at.load() != 0; }, 15000))
        return false;
    const Clock::time_point from{Clock::duration(at.load())};
    QTest::qWait(qMax(0, int(1000 * (seconds - secondsBetween(from, Clock::now())))));
    device->StopReadWrite();
    server->setExchangeObserver(nullptr);
    return true;
}

void tst_DeviceStrictStop::strayBytes()
{
    LineFaultPlan stray;
    stray.strayEveryMs = 100;
    stray.strayForMs = 1000;
    server->setLineFaults(stray);
}

void tst_DeviceStrictStop::checkStoppedKept()
{
    QVERIFY(QTest::qWaitFor([this] { return !device->IsBatchRunning(); }, 30000));
    QCoreApplication::processEvents();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QVERIFY2(state() == DeviceConnected, qPrintable(QString::number(int(state()))));
}

void tst_DeviceStrictStop::stopMidAnswerThenRead_data()
{
    QTest::addColumn<int>("meter");
    for (const int kind : {MeterS, MeterF, Lenient})
        QTest::newRow(meterName(kind)) << kind;
}

// Over TCP the line cuts the meter's answer to a read after its header, Стоп comes 1 s into the
// wait for the rest, and stray bytes follow. The meter sent its frame and the client never took
// it: whether the meter sends it again or only tells its receive state, the next reads give its own
// values with no box, the link kept.
void tst_DeviceStrictStop::stopMidAnswerThenRead()
{
    QFETCH(int, meter);
    startMeterFile("single-fw417.json");
    makeMeter(meter);
    waitSeconds = 2;
    QVERIFY(connectAt(32));
    LineFaultPlan plan;
    plan.replyFrame = 1;
    plan.replyFrameTimes = 1;
    plan.cutReplyFrameAt = 12;
    server->setLineFaults(plan);
    const auto requested = clockRequest(QByteArray::fromHex("C001"));
    CGXDLMSData stopped("1.0.0.8.7.255");
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&stopped, 2, 3))});
    QVERIFY(stopAfter(*requested, 1));
    strayBytes();
    checkStoppedKept();
    if (QTest::currentTestFailed())
        return;

    checkPeriodRead(32, 3);
    QCOMPARE(state(), DeviceConnected);
    // And the one after it, on a link in step.
    CGXDLMSData serial("0.0.96.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 1))});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(QString::fromStdString(serial.GetValue().ToString()), QStringLiteral("30 31 31 32 30 30 34 31 37 31"));
    QCOMPARE(state(), DeviceConnected);
}

void tst_DeviceStrictStop::stopOnUnreceivedRequestThenRead_data()
{
    QTest::addColumn<int>("meter");
    QTest::addColumn<bool>("pollLost"); // else the meter answers the poll with DM
    for (const int kind : {Lenient, MeterS, MeterF}) {
        QTest::addRow("%s, the poll lost", meterName(kind)) << kind << true;
        QTest::addRow("%s, the poll answered DM", meterName(kind)) << kind << false;
    }
}

// The line loses a read's GET, Стоп comes 1 s into its wait, stray bytes on the line end it. The poll
// that asks the meter where it stands is lost too, or answered DM: the meter's numbers are not known.
// The next read gives the meter's own value, the stopped GET never served, and the link is kept.
void tst_DeviceStrictStop::stopOnUnreceivedRequestThenRead()
{
    QFETCH(int, meter);
    QFETCH(bool, pollLost);
    startMeterFile("single-fw417.json");
    makeMeter(meter);
    waitSeconds = 2;
    QVERIFY(connectAt(32));
    LineFaultPlan plan;
    plan.requestFrame = 1;
    // The GET, then the poll.
    plan.requestFrameTimes = pollLost ? 2 : 1;
    plan.requestFramesOnward = pollLost;
    plan.strayEveryMs = 100;
    plan.strayForMs = 120000;
    server->setLineFaults(plan);
    server->sessions().clearRequests();
    auto requested = std::make_shared<std::atomic<qint64>>(0);
    server->setExchangeObserver([requested](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && requested->load() == 0)
            *requested = Clock::now().time_since_epoch().count();
    });
    CGXDLMSData stopped("1.0.0.8.7.255");
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&stopped, 2, 3))});
    QVERIFY(stopAfter(*requested, 1));
    checkStoppedKept();
    if (QTest::currentTestFailed())
        return;
    if (!pollLost) {
        dlms::server::Faults faults;
        faults.dmReplies = 1;
        server->sessions().setFaults(faults);
    }

    checkPeriodRead(32, 3);
    QCOMPARE(state(), DeviceConnected);
    // The session's own log: the model's logs the test's look at the value too.
    QCOMPARE(decoded(dlms::server::Service::Get, "1.0.0.8.7.255", 2), 0);
    QCOMPARE(decoded(dlms::server::Service::Get, "1.0.0.8.4.255", 2), 1);
    checkPeriodRead(32, 1);
    QCOMPARE(state(), DeviceConnected);
}

void tst_DeviceStrictStop::stoppedSegmentedWriteNeverCompleted_data()
{
    QTest::addColumn<int>("meter");
    QTest::addColumn<bool>("action");       // else the SET of the passive day profiles
    QTest::addColumn<int>("acknowledgement"); // the segment whose RR the line loses, from 1
    for (const int kind : {Lenient, MeterS, MeterF}) {
        QTest::addRow("%s, SET, the first segment's RR lost", meterName(kind)) << kind << false << 1;
        QTest::addRow("%s, SET, the third segment's RR lost", meterName(kind)) << kind << false << 3;
    }
    QTest::newRow("lenient meter, ACTION, the second segment's RR lost") << int(Lenient) << true << 2;
    QTest::newRow("meter S, ACTION, the second segment's RR lost") << int(MeterS) << true << 2;
}

// A write in four HDLC segments (a command in three) whose n-th segment's RR the line loses; Стоп in
// that wait, stray bytes after it. What was sent is read back, as after any Стоп, and a read
// follows: the meter holds the first segments without the last, and another request's frames must
// not complete them. It never serves the stopped request, with foreign bytes or otherwise, and no
// request it cannot decode reaches it; the outcome tells the write not done, and the reads give
// the meter's values.
void tst_DeviceStrictStop::stoppedSegmentedWriteNeverCompleted()
{
    QFETCH(int, meter);
    QFETCH(bool, action);
    QFETCH(int, acknowledgement);
    startMeterFile("single-fw512.json");
    makeMeter(meter);
    packetSize = segmentingPacketSize;
    waitSeconds = 2;
    QVERIFY(connectAt(48));
    AxdrValue before;
    QCOMPARE(server->model().get(48, 20, calendarName, action ? 2 : 9, before), 0);

    CGXDLMSActivityCalendar calendar(calendarName.toStdString());
    GxDlmsObjectWrite write;
    if (action) {
        // Activating the passive calendar takes any parameter: a long one stands for a command
        // whose parameter does not fit one frame.
        const QByteArray parameter(260, '\x5A');
        write = GxDlmsObjectMethod(&calendar, 1,
                                   CGXDLMSVariant(reinterpret_cast<const unsigned char*>(parameter.constData()),
                                                  parameter.size(), DLMS_DATA_TYPE_OCTET_STRING),
                                   1, 3);
    } else {
        calendar.SetDayProfileTablePassive(sixPointDays());
        write = GxDlmsObjectWrite(&calendar, 9, 3);
    }
    LineFaultPlan plan;
    plan.acknowledgement = acknowledgement;
    // Lost for the test's time.
    plan.acknowledgementLateMs = 120000;
    server->setLineFaults(plan);
    server->model().clearRequests();
    server->sessions().clearRequests();
    server->clearExchanges();
    const auto requested = clockRequest(QByteArray::fromHex(action ? "C3" : "C1"));
    device->WriteObjects({QVariant::fromValue(write)});
    // The segments before the troubled one are acknowledged at once.
    QVERIFY(stopAfter(*requested, 1));
    strayBytes();
    checkStoppedKept();
    if (QTest::currentTestFailed())
        return;
    // The segments up to the troubled one left, each with more to follow; the last never did.
    int segments = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges())
        segments += exchange.fromClient && exchange.frame.size() > 1 && (quint8(exchange.frame[1]) & 0x08) != 0;
    QCOMPARE(segments, acknowledgement);

    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.stopped);
    QVERIFY(!outcome.linkLost);
    QCOMPARE(outcome.entries.size(), 1);
    QVERIFY2(outcome.entries[0].state == KRWriteOutcome::Unknown || outcome.entries[0].state == KRWriteOutcome::NotSent,
             qPrintable(QString::number(outcome.entries[0].state)));
    QVERIFY(!outcome.entries[0].stored());

    CGXDLMSData period("1.0.0.8.4.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    AxdrValue held;
    QCOMPARE(server->model().get(48, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));

    // Its last segment never left: the meter served no part of it, nor anything it could not make out.
    QCOMPARE(decoded(dlms::server::Service::Set, QString(), 0), 0);
    // A new link's high-level pass is an ACTION too.
    QCOMPARE(decoded(dlms::server::Service::Action, calendarName, 1), 0);
    QCOMPARE(decoded(dlms::server::Service::Unknown, QString(), 0), 0);
    for (const QString& request : requests())
        QVERIFY2(request.startsWith(QLatin1String("get ")), qPrintable(requests().join(',')));
    QVERIFY(server->model().get(48, 20, calendarName, action ? 2 : 9, held) == 0 && held == before);
}

void tst_DeviceStrictStop::setByBlocksLosesOneFrame_data()
{
    QTest::addColumn<int>("meter");
    QTest::addColumn<bool>("answerLost"); // else the first block's frame is lost on its way
    for (const int kind : {Lenient, MeterS}) {
        QTest::addRow("%s, the first block lost", meterName(kind)) << kind << false;
        QTest::addRow("%s, the first block's answer lost", meterName(kind)) << kind << true;
    }
}

// A meter taking PDUs of 100 bytes is written the passive day profiles (about 370 bytes) by SET
// blocks, one frame each; the line loses the first block once, or the meter's answer to it. The
// write is told written and read back, the meter stored it once, and the link is kept.
void tst_DeviceStrictStop::setByBlocksLosesOneFrame()
{
    QFETCH(int, meter);
    QFETCH(bool, answerLost);
    startMeterFile("single-fw512.json");
    makeMeter(meter, 100);
    waitSeconds = 1;
    QVERIFY(connectAt(48));
    CGXDLMSActivityCalendar calendar(calendarName.toStdString());
    calendar.SetDayProfileTablePassive(sixPointDays());
    LineFaultPlan plan;
    if (answerLost) {
        plan.answerService = 0xC5;
        plan.loseAnswers = 1;
    } else {
        plan.requestFrame = 1;
        plan.requestFrameTimes = 1;
    }
    server->setLineFaults(plan);
    server->model().clearRequests();
    server->sessions().clearRequests();
    server->clearExchanges();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&calendar, 9, 3))});
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(!outcome.linkLost);
    QCOMPARE(outcome.entries.size(), 1);
    QVERIFY2(outcome.entries[0].state == KRWriteOutcome::Written,
             qPrintable(QStringLiteral("state %1, code %2").arg(outcome.entries[0].state).arg(outcome.entries[0].code)));
    QVERIFY(outcome.entries[0].readBack && outcome.entries[0].holdsSent);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    // By blocks, the whole value served once.
    QVERIFY(decoded(dlms::server::Service::SetBlock, calendarName, 9) >= 1);
    QCOMPARE(decoded(dlms::server::Service::Set, calendarName, 9), 1);
    QCOMPARE(requests(), (QStringList{"set 0.0.13.0.0.255/9", "get 0.0.13.0.0.255/9"}));
    checkPeriodRead(48, 1);
    QCOMPARE(state(), DeviceConnected);
}

void tst_DeviceStrictStop::refusedSegmentedWriteKeepsLink_data()
{
    QTest::addColumn<int>("meter");
    for (const int kind : {Lenient, MeterS})
        QTest::newRow(meterName(kind)) << kind;
}

// A write in four HDLC segments that the meter refuses: it answered the request whole, so it holds
// no part of it, and its read-back and a read go on the same link, with no new one set up.
void tst_DeviceStrictStop::refusedSegmentedWriteKeepsLink()
{
    QFETCH(int, meter);
    startMeterFile("single-fw512.json");
    makeMeter(meter);
    packetSize = segmentingPacketSize;
    QVERIFY(connectAt(48));
    CGXDLMSActivityCalendar calendar(calendarName.toStdString());
    calendar.SetDayProfileTablePassive(sixPointDays());
    ObjectFault denied;
    denied.result = MeterModel::ReadWriteDenied;
    denied.operation = MeterModel::Write;
    server->model().setFault(calendarName, 9, 0, denied);
    server->clearExchanges();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&calendar, 9, 3))});
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 1);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Refused);
    QVERIFY(outcome.readBackComplete);
    checkPeriodRead(48, 1);
    QCOMPARE(state(), DeviceConnected);
    int snrm = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges())
        snrm += exchange.fromClient && frameType(exchange.frame) == dlms::hdlc::FrameType::Snrm;
    QCOMPARE(snrm, 0);
}

KORVANE_TEST(tst_DeviceStrictStop)
#include "tst_devicestrictstop.moc"
