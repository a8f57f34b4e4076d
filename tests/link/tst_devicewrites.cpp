// Drives OrlitDLMSDevice's writes and methods against the in-process meter simulator: the read-back,
// the outcome a refusal or a failed method leaves, a meter that asks to be asked again, and the
// pauses a meter relies on.

#include "devicefixture.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxcommunicator.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "sim/meterobjectmodel.h"
#include "testregistry.h"

#include <QtTest>

#include <chrono>

class tst_DeviceWrites : public DeviceFixture
{
    Q_OBJECT

private slots:
    void writeThenReadBack();
    void failedWriteStopsBatch();
    void methodWithReadBack();
    void failedMethodReported();
    void unmadeRequestAfterRefusal();
    void readBehindWriteKeepsWriting();
    void refusalNotRepeated_data();
    void refusalNotRepeated();
    void commandReplyBrokenOff_data();
    void commandReplyBrokenOff();
    void temporaryFailure_data();
    void temporaryFailure();
    void writeBatchPaced();
};

void tst_DeviceWrites::writeThenReadBack()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 900);
    server->model().clearRequests();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))});
    QCOMPARE(requests(), (QStringList{"set 1.0.0.8.4.255/2", "get 1.0.0.8.4.255/2"}));
    QCOMPARE(period.GetValue().ToInteger(), 900);
    QCOMPARE(state(), DeviceConnected);
}

void tst_DeviceWrites::failedWriteStopsBatch()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    TwoPeriods settings;
    CGXDLMSData& period = settings.period;
    CGXDLMSData& other = settings.other;
    server->model().clearRequests();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 1)), QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 1))});
    QTRY_VERIFY(state() == DeviceConnected);
    // Nothing more is written (the refusal comes before the meter's model sees the set); only what
    // was sent is read back, so the refused object holds the meter's value and the unsent one what
    // was typed.
    QCOMPARE(requests(), (QStringList{"get 1.0.0.8.4.255/2"}));
    QCOMPARE(period.GetValue().ToInteger(), 1800);
    QCOMPARE(other.GetValue().ToInteger(), 300);
    // The worker leaves the one message of the write to the dispatcher.
    QVERIFY(errors.isEmpty());
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries[0].logicalName, QStringLiteral("1.0.0.8.4.255"));
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Refused);
    QCOMPARE(outcome.entries[0].code, 3);
    QCOMPARE(outcome.entries[1].state, KRWriteOutcome::NotSent);
    QCOMPARE(outcome.entries[1].code, 0);
    QVERIFY(!outcome.entries[1].readBack);
    QVERIFY(outcome.readBackComplete);
    QVERIFY(!outcome.linkLost);
}

void tst_DeviceWrites::methodWithReadBack()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    CGXDLMSClock clock("0.0.1.0.0.255");
    server->model().clearRequests();
    runWrite({QVariant::fromValue<GxDlmsObjectWrite>(GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3))});
    QCOMPARE(requests(), (QStringList{"action 0.0.1.0.0.255/6", "get 0.0.1.0.0.255/2"}));
    QVERIFY(errors.isEmpty());
}

void tst_DeviceWrites::failedMethodReported()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSClock clock("0.0.1.0.0.255");
    server->model().clearRequests();
    const QVariant shift =
        QVariant::fromValue<GxDlmsObjectWrite>(GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 1));
    runWrite({shift, shift});
    // The batch goes on after a failed method (refused before the meter's model sees it); the
    // attribute both list is read back once, at the end.
    QCOMPARE(requests(), (QStringList{"get 0.0.1.0.0.255/2"}));
    QVERIFY(errors.isEmpty());
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 2);
    for (const KRWriteOutcome::Entry& failure : outcome.entries) {
        QCOMPARE(failure.method, 6);
        QCOMPARE(failure.state, KRWriteOutcome::Refused);
    }
}

// A request that cannot even be made after a refusal was never sent: the earlier answer is not its own.
void tst_DeviceWrites::unmadeRequestAfterRefusal()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSData serial("0.0.96.1.0.255");
    const QVariant shift =
        QVariant::fromValue<GxDlmsObjectWrite>(GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 0, 1));
    // A Data object has no attribute 9 to encode.
    const QVariant unmade = QVariant::fromValue(GxDlmsObjectWrite(&serial, 9, 1));
    runWrite({shift, unmade});
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries.at(0).state, KRWriteOutcome::Refused);
    QVERIFY(outcome.entries.at(0).code != 0);
    QCOMPARE(outcome.entries.at(1).state, KRWriteOutcome::NotSent);
    QVERIFY(outcome.entries.at(1).code != outcome.entries.at(0).code);
}

void tst_DeviceWrites::readBehindWriteKeepsWriting()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    CGXDLMSClock clock("0.0.1.0.0.255");
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&clock, 2, 3))});
    device->WriteObjects({QVariant::fromValue<GxDlmsObjectWrite>(GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(5)), 2, 3))});
    DeviceState current;
    DeviceState previous;
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 20000);
    device->GetStatus(current, previous);
    QCOMPARE(current, DeviceConnected);
    QCOMPARE(previous, DeviceWriting);
}

void tst_DeviceWrites::refusalNotRepeated_data()
{
    QTest::addColumn<bool>("method");
    QTest::newRow("ACTION refused") << true;
    QTest::newRow("SET refused") << false;
}

// The meter's answer is not asked for again, and stays known for the box that names it.
void tst_DeviceWrites::refusalNotRepeated()
{
    QFETCH(bool, method);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    dlms::server::AccessFault access;
    access.name
        = method ? dlms::server::LogicalName{0, 0, 1, 0, 0, 255} : dlms::server::LogicalName{1, 0, 0, 8, 4, 255};
    access.operation = method ? dlms::server::Operation::Invoke : dlms::server::Operation::Write;
    access.index = method ? 6 : 2;
    access.result = 3;
    dlms::server::Faults faults;
    faults.accessFaults.push_back(access);
    server->sessions().setFaults(faults);
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 900);
    server->clearExchanges();
    if (method)
        runWrite({QVariant::fromValue<GxDlmsObjectWrite>(
            GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(5)), 0, 3))});
    else
        runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))});
    // ACTION-Request-Normal or SET-Request-Normal behind the LLC header, as often as the client sent it.
    const QByteArray request = QByteArray::fromHex(method ? "E6E600C301" : "E6E600C101");
    int sent = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges())
        sent += exchange.fromClient && exchange.frame.contains(request) ? 1 : 0;
    QCOMPARE(sent, 1);
    // The meter's answer reaches the write's one message, which the dispatcher composes.
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 1);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Refused);
    QCOMPARE(outcome.entries[0].code, 3);
    QCOMPARE(meterAnswerText(3), QStringLiteral("чтение или запись запрещены (3)"));
    QVERIFY(errors.isEmpty());
    QCOMPARE(state(), DeviceConnected);
}

void tst_DeviceWrites::commandReplyBrokenOff_data()
{
    QTest::addColumn<bool>("fixedIds"); // every answer with invoke-id 1
    QTest::newRow("ids echoed") << false;
    QTest::newRow("fixed ids") << true;
}

// A command whose answer comes in HDLC segments, a later segment lost on all its tries: the meter
// has carried it out, so it is not sent again; it is told as an answer broken off, the link stays,
// and the read-back and the next read give the meter's values.
void tst_DeviceWrites::commandReplyBrokenOff()
{
    QFETCH(bool, fixedIds);
    startMeterFile("single-fw512.json");
    if (fixedIds)
        fixInvokeIds();
    QVERIFY(connectAt(48));
    ObjectFault longAnswer;
    longAnswer.operation = MeterModel::Invoke;
    longAnswer.returned = AxdrValue::bytes(AxdrValue::OctetString, QByteArray(200, 'x'));
    server->model().setFault("0.0.1.0.0.255", 6, 0, longAnswer);
    CGXDLMSClock clock("0.0.1.0.0.255");
    server->model().clock().setRunning(false);
    const QDateTime clockBefore = server->model().clock().now();
    LineFaultPlan plan;
    plan.replyFrame = 2;
    plan.replyFrameTimes = 10;
    server->setLineFaults(plan);
    server->model().clearRequests();
    runWrite({QVariant::fromValue<GxDlmsObjectWrite>(
        GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3))});
    QCOMPARE(requests(), (QStringList{"action 0.0.1.0.0.255/6", "get 0.0.1.0.0.255/2"}));
    QCOMPARE(clockBefore.secsTo(server->model().clock().now()), 30);
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 1);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
    QVERIFY(outcome.entries[0].answerBrokenOff);
    QVERIFY(!outcome.linkLost);
    QVERIFY(outcome.readBackComplete);
    QCOMPARE(state(), DeviceConnected);

    server->setLineFaults(LineFaultPlan());
    checkPeriodRead(48, 3);
}

void tst_DeviceWrites::temporaryFailure_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("times"); // answers of "temporary failure" before the meter serves; 0: every one
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("late"); // every frame of the meter a wait and a half late

    enum { Read, Write, Method, Rows, SegmentedWrite };
    QTest::newRow("read, answered once") << int(Read) << 1 << 2 << false;
    QTest::newRow("write, answered once") << int(Write) << 1 << 2 << false;
    QTest::newRow("method, answered once") << int(Method) << 1 << 2 << false;
    QTest::newRow("profile rows, answered once") << int(Rows) << 1 << 2 << false;
    QTest::newRow("read, every time") << int(Read) << 0 << 3 << false;
    QTest::newRow("write, every time") << int(Write) << 0 << 3 << false;
    QTest::newRow("method, every time") << int(Method) << 0 << 3 << false;
    QTest::newRow("profile rows, every time") << int(Rows) << 0 << 3 << false;
    // Each try has every segment acknowledged anew: that moves the tries on no further.
    QTest::newRow("write in segments, every time") << int(SegmentedWrite) << 0 << 3 << false;
    // The late acknowledgements of each new build move its segments on; the meter's answers still
    // count, so the tries end.
    QTest::newRow("write in segments, every time, every frame late") << int(SegmentedWrite) << 0 << 3 << true;
}

// A meter answering "temporary failure" asks to be asked again: the request's tries go on, with no box
// while one is left, and one box (or, for a write, one refusal in the outcome) once none is; the link
// stays.
void tst_DeviceWrites::temporaryFailure()
{
    QFETCH(int, request);
    QFETCH(int, times);
    QFETCH(int, sent);
    QFETCH(bool, late);
    enum { Read, Write, Method, Rows, SegmentedWrite };
    const bool served = times > 0;
    startMeterFile("single-fw417.json");
    if (request == SegmentedWrite)
        packetSize = segmentingPacketSize;
    // A short wait keeps the many late exchanges short.
    if (late)
        waitSeconds = 1;
    QVERIFY(connectAt(48));
    if (late) {
        LineFaultPlan plan;
        plan.delayMs = 1500;
        server->setLineFaults(plan);
    }

    CGXDLMSData model("0.0.96.1.1.255");
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 900);
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    CGXDLMSActivityCalendar calendar("0.0.13.0.0.255");
    calendar.SetDayProfileTablePassive(sixPointDays());
    struct Target
    {
        QString logicalName;
        int index;
        MeterModel::Operation operation;
        dlms::server::Service service;
        QVariant batch;
    };
    const Target targets[] = {
        {"0.0.96.1.1.255", 2, MeterModel::Read, dlms::server::Service::Get,
         QVariant::fromValue(GxDlmsObjectRead(&model, 2, 3))},
        {"1.0.0.8.4.255", 2, MeterModel::Write, dlms::server::Service::Set,
         QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))},
        {"0.0.1.0.0.255", 6, MeterModel::Invoke, dlms::server::Service::Action,
         QVariant::fromValue<GxDlmsObjectWrite>(
             GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3))},
        {"1.0.99.1.0.255", 2, MeterModel::Read, dlms::server::Service::Get,
         QVariant::fromValue(
             GxDlmsObjectRead(&profile, QList<AttributesRead>{AttributesRead(3, 3, false, true),
                                                              AttributesRead(2, 3, rowsFrom, rowsTo)}))},
        {"0.0.13.0.0.255", 9, MeterModel::Write, dlms::server::Service::Set,
         QVariant::fromValue(GxDlmsObjectWrite(&calendar, 9, 3))},
    };
    const Target& target = targets[request];
    ObjectFault busy;
    busy.result = MeterModel::TemporaryFailure;
    busy.operation = target.operation;
    busy.times = times;
    server->model().setFault(target.logicalName, target.index, 0, busy);
    server->sessions().clearRequests();

    const bool writes = request == Write || request == Method || request == SegmentedWrite;
    if (writes)
        runWrite({target.batch});
    else
        runRead({target.batch});
    QCOMPARE(decoded(target.service, target.logicalName, target.index), sent);
    QCOMPARE(state(), DeviceConnected);
    QVERIFY(device->dlmsCommunicator->IsOpenPort());
    switch (request) {
    case Read:
        QCOMPARE(model.GetValue().vt != DLMS_DATA_TYPE_NONE, served);
        break;
    case Rows:
        QCOMPARE(!profile.GetBuffer().empty(), served);
        break;
    case Write:
        // Read back: what the meter holds.
        QCOMPARE(period.GetValue().ToInteger() == 900, served);
        break;
    }
    if (writes) {
        // The worker leaves the write's one message to the dispatcher.
        QVERIFY(errors.isEmpty());
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        QCOMPARE(outcome.entries.size(), 1);
        // "Temporary failure" to the last try: the meter may have acted, so unknown, not refused;
        // the read-back tells that it did not.
        QCOMPARE(outcome.entries[0].state, served ? KRWriteOutcome::Written : KRWriteOutcome::Unknown);
        QCOMPARE(outcome.entries[0].code, served ? 0 : 2);
        QCOMPARE(outcome.entries[0].stored(), served);
        QVERIFY(outcome.readBackComplete);
    } else {
        QCoreApplication::processEvents();
        QCOMPARE(errors, served ? QStringList() : QStringList{readFailed});
    }
}

// A meter may rely on a pause after each request that changes it: 100 ms after a write and 1 s after
// a method (a relay switching) before the next request; the read-back still comes at the end.
void tst_DeviceWrites::writeBatchPaced()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 900);
    CGXDLMSData periodAgain("1.0.0.8.4.255");
    holdUint32(periodAgain, 1200);
    CGXDLMSClock clock("0.0.1.0.0.255");
    server->model().clearRequests();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
              QVariant::fromValue<GxDlmsObjectWrite>(
                  GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3)),
              QVariant::fromValue(GxDlmsObjectWrite(&periodAgain, 2, 3))});
    QCOMPARE(requests(), (QStringList{"set 1.0.0.8.4.255/2", "action 0.0.1.0.0.255/6", "set 1.0.0.8.4.255/2",
                                      "get 1.0.0.8.4.255/2", "get 0.0.1.0.0.255/2", "get 1.0.0.8.4.255/2"}));
    // Only lower bounds: the meter's own timestamps, a busy machine can only lengthen the gaps.
    const QVector<RequestRecord> log = server->model().requests();
    const auto gapMs = [&log](int after) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(log[after + 1].at - log[after].at).count();
    };
    QVERIFY2(gapMs(0) >= 100, qPrintable(QString::number(gapMs(0))));
    QVERIFY2(gapMs(1) >= 1000, qPrintable(QString::number(gapMs(1))));
    QVERIFY2(gapMs(2) >= 100, qPrintable(QString::number(gapMs(2))));
    QCOMPARE(periodAgain.GetValue().ToInteger(), 1200);
}

KORVANE_TEST(tst_DeviceWrites)
#include "tst_devicewrites.moc"
