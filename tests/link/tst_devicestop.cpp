// Drives OrlitDLMSDevice's Стоп and disconnect, and the end of a link the meter or the line leaves,
// against the in-process meter simulator: silent meters, lines that go, answers still coming after
// the press.

#include "devicefixture.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/gxcommunicator.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/krnet.h"
#include "sim/meterobjectmodel.h"
#include "debuglines.h"
#include "testregistry.h"

#include <QtTest>

#include <atomic>
#include <mutex>
#include <optional>

namespace {

// How a meter leaves a long reply: the line drops, its reads go unanswered, or it falls silent.
enum MeterGone { LineDropped, ReadsUnanswered, MeterSilent };

// When the meter took the client's disconnect request; kept apart from the test's stack, as the
// meter's thread may still report a frame after a failed check has left the test.
class DisconnectClock
{
public:
    void note(const MeterServer::Exchange& exchange)
    {
        if (!exchange.fromClient || frameType(exchange.frame) != dlms::hdlc::FrameType::Disc)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        if (!at)
            at = Clock::now();
    }
    bool seen() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bool(at);
    }
    Clock::time_point when() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return at.value_or(Clock::time_point());
    }

private:
    mutable std::mutex mutex;
    std::optional<Clock::time_point> at;
};

// When the meter took the client's first request of a kind, and the frames the client sent once the
// test pressed a button; kept apart from the test's stack as DisconnectClock is.
class PressWitness
{
public:
    explicit PressWitness(const QByteArray& apduStart) : marker(QByteArray::fromHex("E6E600") + apduStart) {}
    void note(const MeterServer::Exchange& exchange)
    {
        if (!exchange.fromClient)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        if (!requested && exchange.frame.contains(marker))
            requested = Clock::now();
        if (pressed)
            after << frameType(exchange.frame);
    }
    std::optional<Clock::time_point> requestedAt() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return requested;
    }
    void press()
    {
        std::lock_guard<std::mutex> lock(mutex);
        pressed = true;
    }
    QList<dlms::hdlc::FrameType> sentAfterPress() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return after;
    }

private:
    const QByteArray marker;
    mutable std::mutex mutex;
    std::optional<Clock::time_point> requested;
    bool pressed = false;
    QList<dlms::hdlc::FrameType> after;
};

}  // namespace

class tst_DeviceStop : public DeviceFixture
{
    Q_OBJECT

private slots:
    void stopDuringBatch();
    void stopAfterBatchEnded();
    void disconnectDuringBatch();
    void disconnectWhileWriteAnswerAwaited_data();
    void disconnectWhileWriteAnswerAwaited();
    void linkLostDuringBatch();
    void meterGoneDuringRangeRead_data();
    void meterGoneDuringRangeRead();
    void stopInsideLongReplyThenRead_data();
    void stopInsideLongReplyThenRead();
    void silentMeter_data();
    void silentMeter();
    void silentMeterReleased_data();
    void silentMeterReleased();
    void serialLineGone_data();
    void serialLineGone();
    void stopReadsBackWhatWasSent_data();
    void stopReadsBackWhatWasSent();
    void commandReplyBrokenOffStopped();
    void stopOnCutAnswers_data();
    void stopOnCutAnswers();
    void stopOnChatteringLine_data();
    void stopOnChatteringLine();
    void stopWhileSlowAnswerComes_data();
    void stopWhileSlowAnswerComes();
    void stopOnHeaderThatNeverEnds_data();
    void stopOnHeaderThatNeverEnds();
    void stopWhileWriteAnswerDueOnNoisyLine_data();
    void stopWhileWriteAnswerDueOnNoisyLine();
    void stopBeforeSlowAnswerThenReads_data();
    void stopBeforeSlowAnswerThenReads();
    void stopOnSpoiledRequestThenRead_data();
    void stopOnSpoiledRequestThenRead();
    void stopWhileLinkBroughtInStep_data();
    void stopWhileLinkBroughtInStep();
    void meterSilentAfterStop();
    void pressWhileFrameLetBy_data();
    void pressWhileFrameLetBy();
    void pressWhileLineDrained_data();
    void pressWhileLineDrained();
    void stopInPauseThenRead();
    void stopThenReadBackAnswerLost_data();
    void stopThenReadBackAnswerLost();

private:
    // Starts a write of the load profile's period (900) or a read of the serial number, one request
    // of three tries, whose answer the meter keeps back for good.
    void startUnanswered(bool write, CGXDLMSData& period, CGXDLMSData& serial);
    // From now on notes when the meter takes the client's disconnect request.
    std::shared_ptr<DisconnectClock> clockDisconnect();
    // From now on: when the meter took the first request frame of the client whose information
    // field starts with apduStart (0 until it has).
    std::shared_ptr<std::atomic<qint64>> clockRequest(const QByteArray& apduStart);
    // Stops the running batch once seconds have passed since at; when it was pressed.
    Clock::time_point stopAfter(const std::atomic<qint64>& at, double seconds);
    // A silent meter's read ended the link: after a stop within the wait of the request under
    // way, not after the tries left; without one, as soon as the disconnect request had left.
    void checkSilentLinkEnd(bool stopped, Clock::time_point stoppedAt, const DisconnectClock& disconnectRequest,
                            Clock::time_point endedAt);
    // Wait 1 s, a read whose first answer frame the line holds (pauseAfter bytes in, for pauseMs) or,
    // with pauseAfter 0, begins again and again; Стоп or Отключить pressAt seconds after the meter
    // took the GET.
    void pressWhileLineBusy(int baud, int pauseAfter, int pauseMs, double pressAt, bool disconnect);
};

void tst_DeviceStop::startUnanswered(bool write, CGXDLMSData& period, CGXDLMSData& serial)
{
    holdUint32(period, 900);
    LineFaultPlan silence;
    silence.holdFromResponse = 1;
    server->setLineFaults(silence);
    server->clearExchanges();
    if (write)
        device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))});
    else
        device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3))});
}

std::shared_ptr<DisconnectClock> tst_DeviceStop::clockDisconnect()
{
    auto clock = std::make_shared<DisconnectClock>();
    server->setExchangeObserver([clock](const MeterServer::Exchange& exchange) { clock->note(exchange); });
    return clock;
}

std::shared_ptr<std::atomic<qint64>> tst_DeviceStop::clockRequest(const QByteArray& apduStart)
{
    auto at = std::make_shared<std::atomic<qint64>>(0);
    const QByteArray marker = QByteArray::fromHex("E6E600") + apduStart;
    server->setExchangeObserver([at, marker](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && exchange.frame.contains(marker) && at->load() == 0)
            *at = Clock::now().time_since_epoch().count();
    });
    return at;
}

Clock::time_point tst_DeviceStop::stopAfter(const std::atomic<qint64>& at, double seconds)
{
    if (!QTest::qWaitFor([&] { return at.load() != 0; }, 15000))
        return Clock::time_point();
    const Clock::time_point from{Clock::duration(at.load())};
    QTest::qWait(qMax(0, int(1000 * (seconds - secondsBetween(from, Clock::now())))));
    const Clock::time_point pressed = Clock::now();
    device->StopReadWrite();
    return pressed;
}

void tst_DeviceStop::checkSilentLinkEnd(bool stopped, Clock::time_point stoppedAt,
                                             const DisconnectClock& disconnectRequest, Clock::time_point endedAt)
{
    if (stopped) {
        QVERIFY2(secondsBetween(stoppedAt, endedAt) < 1.5 * waitTime(),
                 qPrintable(QString::number(secondsBetween(stoppedAt, endedAt))));
        return;
    }
    // The request has left; the meter's thread notes it as it reads it, on a busy machine later.
    QTRY_VERIFY_WITH_TIMEOUT(disconnectRequest.seen(), 5000);
    QVERIFY2(secondsBetween(disconnectRequest.when(), endedAt) < 0.5 * waitTime(),
             qPrintable(QString::number(secondsBetween(disconnectRequest.when(), endedAt))));
}

void tst_DeviceStop::stopDuringBatch()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    std::vector<std::unique_ptr<CGXDLMSData>> objects;
    QList<QVariant> list;
    // Three tries each: a stop inside the last try would count as a lost line.
    for (int i = 0; i < 6; ++i) {
        objects.push_back(std::make_unique<CGXDLMSData>("0.0.96.1.0.255"));
        list << QVariant::fromValue(GxDlmsObjectRead(objects.back().get(), 2, 3));
    }
    LineFaultPlan plan;
    plan.delayMs = 300;
    server->setLineFaults(plan);
    server->model().clearRequests();
    device->ReadObjects(list);
    QTRY_VERIFY(!progress.isEmpty());
    device->StopReadWrite();
    QCOMPARE(state(), DeviceStopping);
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 20000);
    QCOMPARE(state(), DeviceConnected);
    QVERIFY(requests().size() < 6);
}

// The dispatcher's poll may not have seen the batch end yet when the user's stop arrives.
void tst_DeviceStop::stopAfterBatchEnded()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSData serial("0.0.96.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3))});
    QCOMPARE(state(), DeviceConnected);
    device->StopReadWrite();
    QCOMPARE(state(), DeviceConnected);
    // The next batch runs in full.
    serial.SetValue(CGXDLMSVariant());
    runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3))});
    QCOMPARE(state(), DeviceConnected);
    QVERIFY(serial.GetValue().vt != DLMS_DATA_TYPE_NONE);
}

void tst_DeviceStop::disconnectDuringBatch()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    std::vector<std::unique_ptr<CGXDLMSRegister>> objects;
    QList<QVariant> list;
    for (const char* name : {"1.0.12.31.0.255", "1.0.12.35.0.255", "1.0.12.43.0.255", "1.0.12.44.0.255"}) {
        objects.push_back(std::make_unique<CGXDLMSRegister>(name));
        list << QVariant::fromValue(GxDlmsObjectRead(objects.back().get(), 2, 1));
    }
    LineFaultPlan plan;
    plan.delayMs = 300;
    server->setLineFaults(plan);
    device->ReadObjects(list);
    QTRY_VERIFY(!progress.isEmpty());
    device->Disconnect();
    QCOMPARE(state(), DeviceDisconnecting);
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
    QVERIFY(device->scalerByLogicalName.isEmpty());
}

// The user's disconnect ends the link while the meter's answer to a write is on its way: the meter
// served it, so the write is not confirmed, but neither is it said to have gone unanswered.
void tst_DeviceStop::disconnectWhileWriteAnswerAwaited_data()
{
    QTest::addColumn<bool>("noisy"); // a damaged frame reaches the client every 0.3 s meanwhile
    QTest::newRow("quiet line") << false;
    QTest::newRow("noisy line") << true;
}

// The user's disconnect under a write's unanswered request ends the exchange at once: a damaged
// frame on the line is no answer worth waiting for.
void tst_DeviceStop::disconnectWhileWriteAnswerAwaited()
{
    QFETCH(bool, noisy);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    TwoPeriods settings;
    CGXDLMSData& period = settings.period;
    CGXDLMSData& other = settings.other;
    LineFaultPlan plan;
    plan.holdFromResponse = 1;
    if (noisy) {
        plan.noiseEveryMs = 300;
        plan.noiseForMs = 60000;
    }
    server->setLineFaults(plan);
    const QByteArray setRequest = QByteArray::fromHex("E6E600C101");
    OrlitDLMSDevice* worker = device.get();
    auto sent = std::make_shared<std::atomic<bool>>(false);
    server->setExchangeObserver([worker, setRequest, sent, noisy](const MeterServer::Exchange& exchange) {
        if (!exchange.fromClient || !exchange.frame.contains(setRequest))
            return;
        if (!noisy)
            worker->Disconnect();
        *sent = true;
    });
    server->model().clearRequests();
    device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
                          QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 3))});
    QTRY_VERIFY_WITH_TIMEOUT(*sent, 10000);
    const Clock::time_point askedAt = Clock::now();
    if (noisy) {
        // Half the wait on, with damaged frames taken in meanwhile.
        QTest::qWait(int(waitTime() * 500));
        worker->Disconnect();
    }
    const Clock::time_point endedAt = batchEnd(20000);
    QVERIFY(!device->IsBatchRunning());
    server->setExchangeObserver(nullptr);
    // Within the read under way, as on a quiet line.
    const double took = secondsBetween(askedAt, endedAt) - (noisy ? 0.5 * waitTime() : 0);
    QVERIFY2(took < krNet::defaultReadWaitMs / 1000.0 + 0.5, qPrintable(QString::number(took)));
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
    QCOMPARE(requests(), QStringList{"set 1.0.0.8.4.255/2"});
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.disconnected);
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
    QVERIFY(outcome.entries[0].cutOff);
    QCOMPARE(outcome.entries[1].state, KRWriteOutcome::NotSent);
    QVERIFY(!outcome.entries[1].cutOff);
}

void tst_DeviceStop::linkLostDuringBatch()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    std::vector<std::unique_ptr<CGXDLMSData>> objects;
    QList<QVariant> list;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(std::make_unique<CGXDLMSData>("0.0.96.1.0.255"));
        list << QVariant::fromValue(GxDlmsObjectRead(objects.back().get(), 2, 1));
    }
    LineFaultPlan plan;
    plan.delayMs = 300;
    server->setLineFaults(plan);
    device->ReadObjects(list);
    QTRY_VERIFY(!progress.isEmpty());
    server->close();
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
}

void tst_DeviceStop::meterGoneDuringRangeRead_data()
{
    QTest::addColumn<int>("gone");
    QTest::addColumn<bool>("stop"); // pressed once the first next-block request has gone out
    QTest::newRow("connection closed by the meter") << int(LineDropped) << false;
    QTest::newRow("line open but silent") << int(ReadsUnanswered) << false;
    QTest::newRow("meter silent, also to the disconnect request") << int(MeterSilent) << false;
    QTest::newRow("meter silent, stopped") << int(MeterSilent) << true;
}

// None ends in next-block requests for ever: one box, and the meter is no longer connected. A
// silent meter keeps the link's end waiting neither for the tries a stop has left out nor for
// its answer to the disconnect request.
void tst_DeviceStop::meterGoneDuringRangeRead()
{
    QFETCH(int, gone);
    QFETCH(bool, stop);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    connectPacedWithProfile(profile);
    if (gone == MeterSilent) {
        // Every reply after the first block's leaves only once the test is over.
        LineFaultPlan silence;
        silence.delayMs = 600000;
        silence.delayFromFrame = 2;
        server->setLineFaults(silence);
    } else {
        server->cutAfterFirstBlock(gone == LineDropped);
    }
    const std::shared_ptr<DisconnectClock> disconnectRequest = clockDisconnect();
    // The stop comes from the worker's own trace, as the first next-block request leaves.
    auto stoppedAt = std::make_shared<std::atomic<Clock::rep>>(0);
    auto requestsOut = std::make_shared<std::atomic<int>>(0);
    QMetaObject::Connection stopper;
    if (stop) {
        OrlitDLMSDevice* worker = device.get();
        stopper = connect(
            worker, &OrlitDLMSDevice::onTrace, worker,
            [worker, stoppedAt, requestsOut](const QString& text) {
                if (text.startsWith(QStringLiteral(" Tx: ")) && ++*requestsOut == 2) {
                    *stoppedAt = Clock::now().time_since_epoch().count();
                    worker->StopReadWrite();
                }
            },
            Qt::DirectConnection);
    }
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 1))});
    // Silent: three tries of the next block's wait, fewer after a stop.
    const Clock::time_point endedAt = batchEnd(15000);
    disconnect(stopper);
    QVERIFY(!device->IsBatchRunning());
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
    QCoreApplication::processEvents();
    QCOMPARE(errors, QStringList{readFailed});
    QVERIFY(!device->dlmsCommunicator->IsOpenPort());
    if (gone != MeterSilent)
        return;
    QVERIFY(!stop || stoppedAt->load() != 0);
    checkSilentLinkEnd(stop, Clock::time_point(Clock::duration(stoppedAt->load())), *disconnectRequest, endedAt);
}

void tst_DeviceStop::stopInsideLongReplyThenRead_data()
{
    QTest::addColumn<bool>("insideFrame");
    QTest::newRow("a reply frame half received") << true;
    QTest::newRow("the next block asked for, no byte back yet") << false;
}

// What the meter still sends after the stop must neither pass for the next answer nor leave the
// frame sequence out of step.
void tst_DeviceStop::stopInsideLongReplyThenRead()
{
    QFETCH(bool, insideFrame);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    connectPacedWithProfile(profile);
    // The stop comes from the worker's own trace: at the second piece of the first reply, or right
    // after the first next-block request has gone out.
    const QString mark = insideFrame ? QStringLiteral(" Rx: ") : QStringLiteral(" Tx: ");
    std::atomic<int> seen{0};
    QMetaObject::Connection stopper = connect(
        device.get(), &OrlitDLMSDevice::onTrace, device.get(),
        [&](const QString& text) {
            if (text.startsWith(mark) && ++seen == 2)
                device->StopReadWrite();
        },
        Qt::DirectConnection);
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 1))});
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 10000);
    disconnect(stopper);
    QVERIFY(seen >= 2);
    QCOMPARE(state(), DeviceConnected);

    CGXDLMSData serial("0.0.96.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 1))});
    QCOMPARE(state(), DeviceConnected);
    QVERIFY(serial.GetValue().vt == DLMS_DATA_TYPE_OCTET_STRING);
    QCOMPARE(errors, QStringList());
}

void tst_DeviceStop::silentMeter_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("silentFrom"); // the first request whose answer never comes
    QTest::addColumn<bool>("stop");      // pressed while that answer is awaited
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("noisy"); // a damaged frame reaches the client every 0.3 s meanwhile
    for (const bool noisy : {false, true}) {
        const char* const on = noisy ? ", on a noisy line" : "";
        QTest::addRow("write, silent at the first write, stopped%s", on) << true << 1 << true << QStringList{"set"}
                                                                         << noisy;
        QTest::addRow("write, silent at the read-back, stopped%s", on)
            << true << 3 << true << QStringList{"set", "set", "get"} << noisy;
        // The tries after the first are the poll and a new link's SNRM: neither asks the meter
        // again, and a write that may have been taken is never sent again.
        QTest::addRow("write, silent at the first write, not stopped%s", on)
            << true << 1 << false << QStringList{"set"} << noisy;
        QTest::addRow("read, silent, stopped%s", on) << false << 1 << true << QStringList{"get"} << noisy;
        QTest::addRow("read, silent, not stopped%s", on)
            << false << 1 << false << QStringList{"get"} << noisy;
    }
}

// A meter that falls silent: without a stop every try of the request waits its time and the line
// then counts as lost; after a stop the request whose wait runs out is the last one sent, neither
// tried again nor read back. A read ends as a write does, with one message; the link's end does
// not wait for the meter's answer to the disconnect request. Damaged frames arriving meanwhile
// (a noisy optical head, a talking bus) lengthen no wait; after a stop they are bytes of a line
// that is there, and the request under way ends with the link kept and no box.
void tst_DeviceStop::silentMeter()
{
    QFETCH(bool, write);
    QFETCH(int, silentFrom);
    QFETCH(bool, stop);
    QFETCH(QStringList, sent);
    QFETCH(bool, noisy);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    TwoPeriods settings;
    CGXDLMSData& period = settings.period;
    CGXDLMSData& other = settings.other;
    CGXDLMSData serial("0.0.96.1.0.255");
    LineFaultPlan plan;
    plan.holdFromResponse = silentFrom;
    if (noisy) {
        plan.noiseEveryMs = 300;
        plan.noiseForMs = 60000;
    }
    server->setLineFaults(plan);
    server->clearExchanges();
    const std::shared_ptr<DisconnectClock> disconnectRequest = clockDisconnect();
    const Clock::time_point startedAt = Clock::now();
    if (write)
        device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
                              QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 3))});
    else
        device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3)),
                             QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    Clock::time_point stoppedAt;
    if (stop) {
        QTRY_COMPARE_WITH_TIMEOUT(sentRequests().size(), silentFrom, 10000);
        stoppedAt = Clock::now();
        device->StopReadWrite();
    }
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QCOMPARE(sentRequests(), sent);
    const int tries = 3;
    // Every try's wait ends at its time; a stop ends the batch within the wait under way, and on a
    // noisy line, whose bytes keep coming, within 2 s with the link kept and no box.
    const double took = stop ? secondsBetween(stoppedAt, endedAt) : secondsBetween(startedAt, endedAt);
    QVERIFY2(took < (stop ? 1.5 : tries + 1.5) * waitTime(), qPrintable(QString::number(took)));
    if (stop && noisy) {
        QVERIFY2(took < 2, qPrintable(QString::number(took)));
        QCoreApplication::processEvents();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);
        if (!write)
            return;
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        const bool writesAnswered = silentFrom > 2;
        QVERIFY(!outcome.linkLost);
        QCOMPARE(outcome.stopped, !writesAnswered);
        QCOMPARE(outcome.entries.size(), 2);
        QCOMPARE(outcome.entries[0].state, writesAnswered ? KRWriteOutcome::Written : KRWriteOutcome::Unknown);
        QCOMPARE(outcome.entries[1].state, writesAnswered ? KRWriteOutcome::Written : KRWriteOutcome::NotSent);
        QVERIFY(!outcome.entries[0].readBack);
        return;
    }
    QCOMPARE(state(), DeviceDisconnected);
    if (!write) {
        QTRY_COMPARE(errors, QStringList{readFailed});
        checkSilentLinkEnd(stop, stoppedAt, *disconnectRequest, endedAt);
        return;
    }
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    const bool writesAnswered = silentFrom > 2;
    QVERIFY(outcome.linkLost);
    // A stop in the read-back came after every write had been answered: none was stopped.
    QCOMPARE(outcome.stopped, stop && !writesAnswered);
    QVERIFY(!outcome.readBackComplete);
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries[0].state, writesAnswered ? KRWriteOutcome::Written : KRWriteOutcome::Unknown);
    QCOMPARE(outcome.entries[1].state, writesAnswered ? KRWriteOutcome::Written : KRWriteOutcome::NotSent);
    QVERIFY(!outcome.entries[0].readBack);
}

void tst_DeviceStop::silentMeterReleased_data()
{
    QTest::addColumn<bool>("modem");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("stop"); // pressed while the first answer is awaited
    QTest::newRow("serial line, read") << false << false << false;
    QTest::newRow("serial line, read, stopped") << false << false << true;
    QTest::newRow("serial line, write, stopped") << false << true << true;
    QTest::newRow("modem, read, stopped") << true << false << true;
}

// A silent meter's link ends as every lost link does: the disconnect request reaches the meter
// before the serial port closes (its answer, which a silent meter will not give, is not awaited),
// and a modem's call is hung up. Left in session, a meter on an optical probe or RS-485 line
// ignores the next client until its own timeout; a call left up keeps its line busy.
void tst_DeviceStop::silentMeterReleased()
{
    QFETCH(bool, modem);
    QFETCH(bool, write);
    QFETCH(bool, stop);
    CGXDLMSData period("1.0.0.8.4.255");
    CGXDLMSData serial("0.0.96.1.0.255");
    startMeterFile("single-fw417.json");
    QVERIFY(connectOverLine(48, modem));
    const std::shared_ptr<DisconnectClock> disconnectRequest = clockDisconnect();
    startUnanswered(write, period, serial);
    Clock::time_point stoppedAt;
    if (stop) {
        QTRY_COMPARE_WITH_TIMEOUT(sentRequests().size(), 1, 10000);
        stoppedAt = Clock::now();
        device->StopReadWrite();
    }
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QCOMPARE(state(), DeviceDisconnected);
    QVERIFY(!device->dlmsCommunicator->IsOpenPort());
    // Unstopped, the request's later tries are a poll and a new link's SNRM.
    QCOMPARE(sentRequests().size(), 1);
    // The port is closed: a request that did not leave it in time is lost for good.
    QTRY_VERIFY_WITH_TIMEOUT(disconnectRequest->seen(), 1000);
    if (modem)
        QCOMPARE(server->callsHungUp(), 1);
    else
        checkSilentLinkEnd(stop, stoppedAt, *disconnectRequest, endedAt);
    if (write) {
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        QVERIFY(outcome.linkLost);
    } else {
        QTRY_COMPARE(errors, QStringList{readFailed});
    }
}

void tst_DeviceStop::serialLineGone_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("under a read") << false;
    QTest::newRow("under a write") << true;
}

// The serial line goes while an answer is awaited (the simulator's pseudo-terminal closed, as a
// pulled USB adapter leaves its port): the link ends at once as a lost one, with one message, and
// the worker does not read the dead line over and over until the wait is out.
void tst_DeviceStop::serialLineGone()
{
    QFETCH(bool, write);
    waitSeconds = 10;
    CGXDLMSData period("1.0.0.8.4.255");
    CGXDLMSData serial("0.0.96.1.0.255");
    startMeterFile("single-fw417.json");
    QVERIFY(connectOverLine(48, false));
    const DebugLineCounter failedReads(QStringLiteral("Read failed"));
    startUnanswered(write, period, serial);
    QTRY_COMPARE_WITH_TIMEOUT(sentRequests().size(), 1, 10000);
    server->close();
    const Clock::time_point goneAt = Clock::now();
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
    QVERIFY2(secondsBetween(goneAt, endedAt) < 1.0, qPrintable(QString::number(secondsBetween(goneAt, endedAt))));
    QVERIFY(!device->dlmsCommunicator->IsOpenPort());
    QVERIFY2(failedReads.count() <= 3, qPrintable(QString::number(failedReads.count())));
    if (write) {
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        QVERIFY(outcome.linkLost);
        QCOMPARE(outcome.entries.size(), 1);
        // Its request left and the line went while the answer was awaited.
        QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
        QVERIFY(outcome.entries[0].cutOff);
        QVERIFY(errors.isEmpty());
    } else {
        QTRY_COMPARE(errors, QStringList{readFailed});
    }
}

void tst_DeviceStop::stopReadsBackWhatWasSent_data()
{
    QTest::addColumn<int>("lateMs");  // every answer this late
    QTest::addColumn<bool>("silent"); // the answer to the second write never comes
    QTest::addColumn<QStringList>("served");
    const QStringList sets{"set 1.0.0.8.4.255/2", "set 1.0.0.8.7.255/2"};
    QTest::newRow("quick meter") << 0 << false << (sets + QStringList{"get 1.0.0.8.4.255/2", "get 1.0.0.8.7.255/2"});
    QTest::newRow("slow meter") << 400 << false << (sets + QStringList{"get 1.0.0.8.4.255/2", "get 1.0.0.8.7.255/2"});
    QTest::newRow("silent meter") << 0 << true << sets;
}

// Stop as the second of three writes reaches the meter: its answer is awaited, the third is never
// sent, and only what the meter was sent is read back. Reading the third back would only make the
// user wait for a value the meter never had reason to change.
void tst_DeviceStop::stopReadsBackWhatWasSent()
{
    QFETCH(int, lateMs);
    QFETCH(bool, silent);
    QFETCH(QStringList, served);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    TwoPeriods settings;
    CGXDLMSData& period = settings.period;
    CGXDLMSData& other = settings.other;
    CGXDLMSData third("0.0.96.8.10.255");
    holdUint32(third, 7);
    LineFaultPlan plan;
    plan.delayMs = lateMs;
    plan.holdFromResponse = silent ? 2 : 0;
    server->setLineFaults(plan);
    // The user's Stop lands as the request arrives, before the meter can answer it.
    const QByteArray setRequest = QByteArray::fromHex("E6E600C101");
    auto sets = std::make_shared<std::atomic<int>>(0);
    OrlitDLMSDevice* worker = device.get();
    server->setExchangeObserver([sets, worker, setRequest](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && exchange.frame.contains(setRequest) && ++*sets == 2)
            worker->StopReadWrite();
    });
    server->model().clearRequests();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
              QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 3)),
              QVariant::fromValue(GxDlmsObjectWrite(&third, 2, 3))});
    server->setExchangeObserver(nullptr);
    QCOMPARE(requests(), served);

    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.linkLost, silent);
    QCOMPARE(state(), silent ? DeviceDisconnected : DeviceConnected);
    QCOMPARE(outcome.entries.size(), 3);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Written);
    QCOMPARE(outcome.entries[1].state, silent ? KRWriteOutcome::Unknown : KRWriteOutcome::Written);
    QCOMPARE(outcome.entries[2].state, KRWriteOutcome::NotSent);
    QVERIFY(!outcome.entries[2].readBack);
    if (silent)
        return;
    // Everything the read-back took up was read: nothing calls for a reading of the whole page.
    QVERIFY(outcome.readBackComplete);
    QVERIFY(outcome.entries[0].readBack && outcome.entries[0].holdsSent);
    QVERIFY(outcome.entries[1].readBack && outcome.entries[1].holdsSent);
}

// A stop while the rest of a command's answer is asked for, the meter silent: the ask under way has
// its wait, no further ask follows, and the command, served once, is told as unknown.
void tst_DeviceStop::commandReplyBrokenOffStopped()
{
    waitSeconds = 3;
    startMeterFile("single-fw512.json");
    QVERIFY(connectAt(48));
    ObjectFault longAnswer;
    longAnswer.operation = MeterModel::Invoke;
    longAnswer.returned = AxdrValue::bytes(AxdrValue::OctetString, QByteArray(200, 'x'));
    server->model().setFault("0.0.1.0.0.255", 6, 0, longAnswer);
    CGXDLMSClock clock("0.0.1.0.0.255");
    LineFaultPlan plan;
    plan.replyFrame = 2;
    plan.replyFrameTimes = 10;
    server->setLineFaults(plan);
    server->model().clearRequests();
    // The user's Stop lands as the first ask for the rest arrives.
    auto asks = std::make_shared<std::atomic<int>>(0);
    OrlitDLMSDevice* worker = device.get();
    server->setExchangeObserver([asks, worker](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && frameType(exchange.frame) == dlms::hdlc::FrameType::ReceiveReady && ++*asks == 1)
            worker->StopReadWrite();
    });
    const Clock::time_point started = Clock::now();
    runWrite({QVariant::fromValue<GxDlmsObjectWrite>(
        GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3))});
    const double took = secondsBetween(started, Clock::now());
    server->setExchangeObserver(nullptr);
    QCOMPARE(asks->load(), 1);
    QVERIFY2(took < waitTime() + 1.5, qPrintable(QString::number(took)));
    QCOMPARE(requests().count(QStringLiteral("action 0.0.1.0.0.255/6")), 1);
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.entries.size(), 1);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
}

void tst_DeviceStop::stopOnCutAnswers_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<bool>("disconnect"); // the user's disconnect, else Стоп
    QTest::newRow("stray bytes, stop") << false << false << false;
    QTest::newRow("stray bytes, disconnect") << false << false << true;
    QTest::newRow("frames cut and begun again, stop") << false << true << false;
    QTest::newRow("frames cut and begun again, disconnect") << false << true << true;
    QTest::newRow("9600 Bd, stray bytes, stop") << true << false << false;
    QTest::newRow("9600 Bd, frames cut and begun again, disconnect") << true << true << true;
}

// The user's stop or disconnect 3 s into a read whose answers come cut short, on a line that bytes
// keep busy: the read ends within 2 s of the press, far inside the wait; Стоп keeps the link, and
// the next read (after a new connect, for a disconnect) gives the meter's values.
void tst_DeviceStop::stopOnCutAnswers()
{
    QFETCH(bool, pty);
    QFETCH(bool, restart);
    QFETCH(bool, disconnect);
    startMeterFile("single-fw417.json");
    waitSeconds = 8;
    QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QVERIFY(errors.isEmpty());
    server->setLineFaults(cutAnswers(restart));
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))});
    QTest::qWait(3000);
    const Clock::time_point pressed = Clock::now();
    if (disconnect)
        device->Disconnect();
    else
        device->StopReadWrite();
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QVERIFY2(secondsBetween(pressed, endedAt) < 2, qPrintable(QString::number(secondsBetween(pressed, endedAt))));
    // The meter's bytes kept coming: Стоп keeps the link, with no box.
    if (!disconnect) {
        QCoreApplication::processEvents();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);
    }

    server->setLineFaults(LineFaultPlan());
    if (state() != DeviceConnected) {
        QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 10000);
        QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    }
    errors.clear();
    checkPeriodRead(32, 1);
}

void tst_DeviceStop::stopOnChatteringLine_data()
{
    QTest::addColumn<double>("share"); // Стоп as this share of the read's client frames has gone
    QTest::newRow("0.3 of the way") << 0.3;
    QTest::newRow("0.5 of the way") << 0.5;
    QTest::newRow("0.7 of the way") << 0.7;
}

// A segmented read on a 9600 Bd line with a false start every 50 ms between the meter's frames, each
// answer 150 ms after its request: Стоп as a request arrives, so that false starts come before its
// answer, ends the read within 2 s with the link kept and no box, and the next read is right.
void tst_DeviceStop::stopOnChatteringLine()
{
    QFETCH(double, share);
    startMeterFile("single-fw417.json");
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.maxSendPdu = 128;
    server->sessions().setSettings(settings);
    QVERIFY(connectOverLine(32, false));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QVERIFY(errors.isEmpty());
    server->clearExchanges();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))});
    QVERIFY(errors.isEmpty());
    int frames = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges())
        frames += exchange.fromClient ? 1 : 0;
    QVERIFY(frames >= 6);

    LineFaultPlan plan;
    plan.delayMs = 150;
    plan.strayEveryMs = 50;
    plan.strayForMs = 120000;
    plan.strayFalseStarts = true;
    server->setLineFaults(plan);
    const int stopAt = qMax(1, int(share * frames));
    auto sent = std::make_shared<std::atomic<int>>(0);
    auto pressedAt = std::make_shared<std::atomic<qint64>>(0);
    OrlitDLMSDevice* worker = device.get();
    server->setExchangeObserver([sent, pressedAt, stopAt, worker](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && ++*sent == stopAt) {
            *pressedAt = Clock::now().time_since_epoch().count();
            worker->StopReadWrite();
        }
    });
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))});
    const Clock::time_point endedAt = batchEnd(30000);
    server->setExchangeObserver(nullptr);
    QVERIFY(!device->IsBatchRunning());
    QVERIFY(pressedAt->load() != 0);
    const Clock::time_point pressed{Clock::duration(pressedAt->load())};
    QVERIFY2(secondsBetween(pressed, endedAt) < 2, qPrintable(QString::number(secondsBetween(pressed, endedAt))));
    QCoreApplication::processEvents();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);

    // The next read, on the same chattering line.
    checkPeriodRead(32, 1);
}

void tst_DeviceStop::stopWhileSlowAnswerComes_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("wait");   // seconds
    QTest::addColumn<int>("lateMs"); // the answer begins this long after its request
    QTest::newRow("read, wait 8 s, 4 s late") << false << 8 << 4000;
    QTest::newRow("write, wait 8 s, 4 s late") << true << 8 << 4000;
    QTest::newRow("read, wait 15 s, 5 s late") << false << 15 << 5000;
}

// A meter behind a TCP converter answers late, a byte every millisecond, and Стоп comes 2 s into
// the wait: the answer, begun within the wait after the press, is heard out as it would be without
// the stop. The read gives the value and the write is told written, served once; the link is kept.
void tst_DeviceStop::stopWhileSlowAnswerComes()
{
    QFETCH(bool, write);
    QFETCH(int, wait);
    QFETCH(int, lateMs);
    startMeterFile("single-fw417.json");
    LineSettings line;
    line.baudRate = 10000;
    server->setLineSettings(line);
    waitSeconds = wait;
    QVERIFY(connectAt(48));
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 600);
    LineFaultPlan plan;
    plan.delayMs = lateMs;
    server->setLineFaults(plan);
    server->model().clearRequests();
    auto requested = std::make_shared<std::atomic<qint64>>(0);
    server->setExchangeObserver([requested](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && exchange.frame.contains(QByteArray::fromHex("E6E600")) && requested->load() == 0)
            *requested = Clock::now().time_since_epoch().count();
    });
    if (write)
        device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))});
    else
        device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    QVERIFY(QTest::qWaitFor([&] { return requested->load() != 0; }, 5000));
    const Clock::time_point request{Clock::duration(requested->load())};
    QTest::qWait(qMax(0, int(2000 - 1000 * secondsBetween(request, Clock::now()))));
    device->StopReadWrite();
    batchEnd(2 * lateMs + 10000);
    server->setExchangeObserver(nullptr);
    QVERIFY(!device->IsBatchRunning());
    QCoreApplication::processEvents();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    AxdrValue held;
    QCOMPARE(server->model().get(48, 1, "1.0.0.8.4.255", 2, held), 0);
    if (!write) {
        QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
        return;
    }
    QCOMPARE(int(held.toInteger()), 600);
    QCOMPARE(requests().count(QStringLiteral("set 1.0.0.8.4.255/2")), 1);
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(!outcome.linkLost);
    QCOMPARE(outcome.entries.size(), 1);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Written);
}

void tst_DeviceStop::stopWhileWriteAnswerDueOnNoisyLine_data()
{
    QTest::addColumn<bool>("pty");     // 9600 Bd serial, else TCP
    QTest::addColumn<bool>("damaged"); // a damaged copy of the meter's last frame every 300 ms, else a false start every 50 ms
    QTest::addColumn<int>("lateMs");   // the meter answers each SET this late
    for (const int late : {1500, 3000}) {
        QTest::addRow("TCP, damaged copies, answers %d ms late", late) << false << true << late;
        QTest::addRow("TCP, false starts, answers %d ms late", late) << false << false << late;
        QTest::addRow("9600 Bd, false starts, answers %d ms late", late) << true << false << late;
    }
}

// Two values written on a noisy line, the meter answering each SET late; Стоп 0.5 s after the meter
// took the first SET. An answer 1 s after the press is taken as on a quiet line: the first value told
// written, the other not sent. One 2.5 s after it is not waited for: the write is told stopped before
// the meter's answer, not as a silent meter's. Either way calm within about 2 s, the link kept.
void tst_DeviceStop::stopWhileWriteAnswerDueOnNoisyLine()
{
    QFETCH(bool, pty);
    QFETCH(bool, damaged);
    QFETCH(int, lateMs);
    startMeterFile("single-fw417.json");
    waitSeconds = 8;
    QVERIFY(pty ? connectOverLine(48, false) : connectAt(48));
    CGXDLMSData period("1.0.0.8.4.255");
    CGXDLMSData other("1.0.0.8.7.255");
    holdUint32(period, 600);
    holdUint32(other, 120);
    LineFaultPlan plan;
    plan.answerService = 0xC5;
    plan.lateAnswerMs = lateMs;
    if (damaged) {
        plan.noiseEveryMs = 300;
        plan.noiseForMs = 120000;
    } else {
        plan.strayEveryMs = 50;
        plan.strayForMs = 120000;
        plan.strayFalseStarts = true;
    }
    server->setLineFaults(plan);
    server->model().clearRequests();
    auto taken = std::make_shared<std::atomic<qint64>>(0);
    server->setExchangeObserver([taken](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && exchange.frame.contains(QByteArray::fromHex("E6E600C1")) && taken->load() == 0)
            *taken = Clock::now().time_since_epoch().count();
    });
    device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
                          QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 3))});
    QVERIFY(QTest::qWaitFor([&] { return taken->load() != 0; }, 10000));
    const Clock::time_point first{Clock::duration(taken->load())};
    QTest::qWait(qMax(0, int(500 - 1000 * secondsBetween(first, Clock::now()))));
    const Clock::time_point pressed = Clock::now();
    device->StopReadWrite();
    const Clock::time_point endedAt = batchEnd(30000);
    server->setExchangeObserver(nullptr);
    QVERIFY(!device->IsBatchRunning());
    QCoreApplication::processEvents();
    const double calm = secondsBetween(pressed, endedAt);
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.stopped);
    QVERIFY(!outcome.linkLost);
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries[1].state, KRWriteOutcome::NotSent);
    QCOMPARE(requests().count(QStringLiteral("set 1.0.0.8.7.255/2")), 0);
    AxdrValue held;
    QCOMPARE(server->model().get(48, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(int(held.toInteger()), 600);
    QCOMPARE(state(), DeviceConnected);
    if (lateMs < 2000) {
        QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Written);
        QVERIFY2(calm < 2, qPrintable(QString::number(calm)));
        return;
    }
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
    QVERIFY(outcome.entries[0].stoppedBeforeAnswer);
    QVERIFY2(calm < 2.5, qPrintable(QString::number(calm)));
}

void tst_DeviceStop::stopOnHeaderThatNeverEnds_data()
{
    QTest::addColumn<bool>("disconnect"); // the user's disconnect, else Стоп
    QTest::newRow("stop") << false;
    QTest::newRow("disconnect") << true;
}

// 300 Bd, wait 3 s: the answer's header checks and claims its whole length, then a byte every 100 ms
// that never ends it. Стоп or Отключить 4 s in ends the read within the time the frame's remaining
// bytes would need at the port's speed, and a second.
void tst_DeviceStop::stopOnHeaderThatNeverEnds()
{
    QFETCH(bool, disconnect);
    startMeterFile("single-fw417.json");
    waitSeconds = 3;
    QVERIFY(connectOverLine(32, false, 300, 300));
    LineFaultPlan plan;
    plan.replyFrame = 1;
    plan.replyFrameTimes = 100;
    plan.cutReplyFrameAt = 12;
    plan.strayEveryMs = 100;
    plan.strayForMs = 60000;
    // The whole size the cut answer's header claims, with both flags.
    auto answerSize = std::make_shared<std::atomic<int>>(0);
    server->setExchangeObserver([answerSize](const MeterServer::Exchange& exchange) {
        if (!exchange.fromClient && exchange.frame.size() > 3 && answerSize->load() == 0)
            *answerSize = ((quint8(exchange.frame[1]) & 0x07) << 8 | quint8(exchange.frame[2])) + 2;
    });
    server->setLineFaults(plan);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    const Clock::time_point started = Clock::now();
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QTest::qWait(4000);
    const Clock::time_point pressed = Clock::now();
    if (disconnect)
        device->Disconnect();
    else
        device->StopReadWrite();
    const Clock::time_point endedAt = batchEnd(30000);
    server->setExchangeObserver(nullptr);
    QVERIFY(!device->IsBatchRunning());
    QVERIFY(answerSize->load() > 100);
    // What of the frame had come at the press: its 12 bytes and a byte every 100 ms after them.
    const double in = 12 + secondsBetween(started, pressed) * 10;
    const double restSeconds = (answerSize->load() - in) * 10 / 300.0;
    QVERIFY2(secondsBetween(pressed, endedAt) < restSeconds + 1,
             qPrintable(QStringLiteral("%1 (rest %2)").arg(secondsBetween(pressed, endedAt)).arg(restSeconds)));
}

void tst_DeviceStop::stopBeforeSlowAnswerThenReads_data()
{
    QTest::addColumn<bool>("fixedIds");   // every answer with invoke-id 1, else the request's echoed
    QTest::addColumn<bool>("strayAlways"); // stray bytes every 50 ms throughout, else one after the press
    QTest::newRow("fixed ids, one stray byte") << true << false;
    QTest::newRow("fixed ids, strays throughout") << true << true;
    QTest::newRow("echoed ids, one stray byte") << false << false;
    QTest::newRow("echoed ids, strays throughout") << false << true;
}

// Over TCP the meter answers a GET 7 s after it, wait 8 s; Стоп 2.5 s in, stray bytes ending the
// wait. The stopped GET's answer, still to come, is taken for no later request: three reads at once
// and a keep-alive after it each give their own object's value, for a meter that tells its answers
// by invoke-id and one that does not.
void tst_DeviceStop::stopBeforeSlowAnswerThenReads()
{
    QFETCH(bool, fixedIds);
    QFETCH(bool, strayAlways);
    startMeterFile("single-fw417.json");
    if (fixedIds)
        fixInvokeIds();
    waitSeconds = 8;
    QVERIFY(connectAt(32));
    CGXDLMSData stopped("1.0.0.8.7.255");
    LineFaultPlan slow;
    slow.delayMs = 7000;
    if (strayAlways) {
        slow.strayEveryMs = 50;
        slow.strayForMs = 120000;
    }
    server->setLineFaults(slow);
    const auto requested = clockRequest(QByteArray::fromHex("C0"));
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&stopped, 2, 3))});
    const Clock::time_point pressed = stopAfter(*requested, 2.5);
    QVERIFY(pressed != Clock::time_point());
    server->setExchangeObserver(nullptr);
    // Replies already due keep their time; from here the meter answers at once.
    LineFaultPlan after;
    after.strayEveryMs = strayAlways ? 50 : 100;
    after.strayForMs = strayAlways ? 120000 : 150;
    server->setLineFaults(after);
    const Clock::time_point endedAt = batchEnd(20000);
    QVERIFY(!device->IsBatchRunning());
    // A lone stray byte leaves a quiet line: the answer, begun within its wait, may be heard out.
    QVERIFY2(secondsBetween(pressed, endedAt) < (strayAlways ? 2 : waitTime()),
             qPrintable(QString::number(secondsBetween(pressed, endedAt))));
    QCOMPARE(state(), DeviceConnected);

    CGXDLMSData period("1.0.0.8.4.255");
    CGXDLMSData other("1.0.0.8.7.255");
    CGXDLMSData serial("0.0.96.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3)), QVariant::fromValue(GxDlmsObjectRead(&other, 2, 3)),
             QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3))});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    AxdrValue held;
    QCOMPARE(server->model().get(32, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
    QCOMPARE(server->model().get(32, 1, "1.0.0.8.7.255", 2, held), 0);
    QCOMPARE(other.GetValue().ToInteger(), int(held.toInteger()));
    QVERIFY(period.GetValue().ToInteger() != other.GetValue().ToInteger());
    // The meter's serial number, an octet string of its digits.
    QCOMPARE(QString::fromStdString(serial.GetValue().ToString()), QStringLiteral("30 31 31 32 30 30 34 31 37 31"));

    device->KeepAlive();
    QVERIFY(QTest::qWaitFor([&] { return !device->IsKeepAliveRunning(); }, 30000));
    QCoreApplication::processEvents();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(device->GetSerialNumberStr(), QStringLiteral("0112004171"));
    QCOMPARE(state(), DeviceConnected);
}

void tst_DeviceStop::stopOnSpoiledRequestThenRead_data()
{
    QTest::addColumn<int>("kind");    // 0 GET, 1 SET, 2 range read
    QTest::addColumn<int>("line");    // 0 TCP with stray bytes, 1 9600 Bd with false starts, 2 TCP, quiet
    const char* kinds[] = {"GET", "SET", "range read"};
    for (int kind = 0; kind < 3; ++kind) {
        QTest::addRow("%s, TCP, stray bytes", kinds[kind]) << kind << 0;
        QTest::addRow("%s, 9600 Bd, false starts", kinds[kind]) << kind << 1;
    }
    for (int kind = 0; kind < 3; ++kind)
        QTest::addRow("%s, TCP, quiet", kinds[kind]) << kind << 2;
}

// The line spoils a request on its way, and Стоп comes 1 s into its wait. Where the line's bytes end
// the wait, the link is kept, and the next read is right at its first try or one wait later, though
// the meter never took the stopped request. On a quiet line the wait runs on as a silent meter's,
// and one box ends the link.
void tst_DeviceStop::stopOnSpoiledRequestThenRead()
{
    QFETCH(int, kind);
    QFETCH(int, line);
    startMeterFile("single-fw417.json");
    waitSeconds = 4;
    QVERIFY(line == 1 ? connectOverLine(32, false) : connectAt(32));
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 600);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    if (kind == 2) {
        runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
        QVERIFY(errors.isEmpty());
    }
    LineFaultPlan plan;
    plan.spoilRequests = 1;
    if (line != 2) {
        plan.strayEveryMs = 50;
        plan.strayForMs = 120000;
        plan.strayFalseStarts = line == 1;
    }
    server->setLineFaults(plan);
    server->model().clearRequests();
    const auto requested = clockRequest(QByteArray::fromHex(kind == 1 ? "C1" : "C0"));
    if (kind == 1)
        device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))});
    else if (kind == 2)
        device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))});
    else
        device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    const Clock::time_point pressed = stopAfter(*requested, 1);
    QVERIFY(pressed != Clock::time_point());
    server->setExchangeObserver(nullptr);
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QCoreApplication::processEvents();
    QCOMPARE(requests().count(QStringLiteral("set 1.0.0.8.4.255/2")), 0);
    if (line == 2) {
        // The read's box, or the write's outcome, which its page shows.
        QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
        if (kind != 1) {
            QCOMPARE(errors.size(), 1);
            return;
        }
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        QVERIFY(outcome.linkLost);
        QCOMPARE(outcome.entries.size(), 1);
        QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
        return;
    }
    QVERIFY2(secondsBetween(pressed, endedAt) < 2, qPrintable(QString::number(secondsBetween(pressed, endedAt))));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);

    const Clock::time_point readFrom = Clock::now();
    checkPeriodRead(32, 3);
    QVERIFY2(secondsBetween(readFrom, Clock::now()) < waitTime() + 2,
             qPrintable(QString::number(secondsBetween(readFrom, Clock::now()))));
    QCOMPARE(state(), DeviceConnected);
}

void tst_DeviceStop::stopWhileLinkBroughtInStep_data()
{
    QTest::addColumn<bool>("outOfStep"); // a Стоп before left the meter's answer unheard
    QTest::newRow("link out of step") << true;
    QTest::newRow("link in step") << false;
}

// A 9600 Bd line with a false start every 50 ms; two values written, the meter answering each
// request 1 s late, and Стоп 0.5 s after the batch starts. Where a Стоп before left the link out of
// step, no request leaves after the press while the link is brought back in step: nothing is
// written and each entry is told not sent. With the link in step the first SET has left: told
// written, the other not sent.
void tst_DeviceStop::stopWhileLinkBroughtInStep()
{
    QFETCH(bool, outOfStep);
    startMeterFile("single-fw417.json");
    waitSeconds = 4;
    QVERIFY(connectOverLine(48, false));
    CGXDLMSData period("1.0.0.8.4.255");
    CGXDLMSData other("1.0.0.8.7.255");
    LineFaultPlan plan;
    plan.strayEveryMs = 50;
    plan.strayForMs = 120000;
    plan.strayFalseStarts = true;
    if (outOfStep) {
        LineFaultPlan slow = plan;
        slow.delayMs = 3000;
        server->setLineFaults(slow);
        const auto requested = clockRequest(QByteArray::fromHex("C0"));
        device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&other, 2, 3))});
        QVERIFY(stopAfter(*requested, 1) != Clock::time_point());
        server->setExchangeObserver(nullptr);
        batchEnd(10000);
        QVERIFY(!device->IsBatchRunning());
        QCoreApplication::processEvents();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);
    }
    plan.delayMs = 1000;
    server->setLineFaults(plan);
    server->model().clearRequests();
    holdUint32(period, 600);
    holdUint32(other, 120);
    const Clock::time_point started = Clock::now();
    device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
                          QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 3))});
    QTest::qWait(qMax(0, int(500 - 1000 * secondsBetween(started, Clock::now()))));
    const Clock::time_point pressed = Clock::now();
    device->StopReadWrite();
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QCoreApplication::processEvents();
    QVERIFY2(secondsBetween(pressed, endedAt) < 2.5, qPrintable(QString::number(secondsBetween(pressed, endedAt))));
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.stopped);
    QVERIFY(!outcome.linkLost);
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries[1].state, KRWriteOutcome::NotSent);
    QCOMPARE(requests().count(QStringLiteral("set 1.0.0.8.7.255/2")), 0);
    QCOMPARE(requests().count(QStringLiteral("set 1.0.0.8.4.255/2")), outOfStep ? 0 : 1);
    QCOMPARE(outcome.entries[0].state, outOfStep ? KRWriteOutcome::NotSent : KRWriteOutcome::Written);
    QCOMPARE(state(), DeviceConnected);
}

// On a TCP line with a stray byte every 50 ms the meter takes a read and answers nothing from then
// on; Стоп 1 s in keeps the link. The next read ends as a silent meter's: the poll for the meter's
// receive state and the new link's SNRMs count as its three tries, then one box and the link ended.
void tst_DeviceStop::meterSilentAfterStop()
{
    startMeterFile("single-fw417.json");
    waitSeconds = 2;
    QVERIFY(connectAt(32));
    LineFaultPlan plan;
    plan.holdFromFrame = 1;
    plan.strayEveryMs = 50;
    plan.strayForMs = 120000;
    server->setLineFaults(plan);
    CGXDLMSData other("1.0.0.8.7.255");
    const auto requested = clockRequest(QByteArray::fromHex("C0"));
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&other, 2, 3))});
    QVERIFY(stopAfter(*requested, 1) != Clock::time_point());
    server->setExchangeObserver(nullptr);
    batchEnd(10000);
    QVERIFY(!device->IsBatchRunning());
    QCoreApplication::processEvents();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);

    server->clearExchanges();
    CGXDLMSData period("1.0.0.8.4.255");
    const Clock::time_point started = Clock::now();
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QCoreApplication::processEvents();
    QCOMPARE(errors.size(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
    // Its tries: the poll, then a new link's SNRM twice; the read itself waits for the link.
    QCOMPARE(sentRequests().count(QStringLiteral("get")), 0);
    const double took = secondsBetween(started, endedAt);
    QVERIFY2(took > 3 * waitTime() - 0.5 && took < 3 * waitTime() + 3, qPrintable(QString::number(took)));
}

void tst_DeviceStop::pressWhileFrameLetBy_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("pauseAfter"); // bytes
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<double>("pressAt"); // seconds after the meter took the read's GET
    QTest::addColumn<bool>("disconnect"); // the user's disconnect, else Стоп
    for (const bool disconnect : {false, true}) {
        const char* press = disconnect ? "disconnect" : "stop";
        QTest::addRow("300 Bd, 8 s pause after 20 bytes, %s", press) << 300 << 20 << 8000 << 6.5 << disconnect;
        QTest::addRow("1200 Bd, 3 s pause after 10 bytes, %s", press) << 1200 << 10 << 3000 << 2.6 << disconnect;
    }
}

// Wait 1 s on a slow line: the adapter holds the read's first answer frame long enough for it to
// be given up, and its rest is let by before the GET goes again; Стоп or Отключить meanwhile.
void tst_DeviceStop::pressWhileFrameLetBy()
{
    QFETCH(int, baud);
    QFETCH(int, pauseAfter);
    QFETCH(int, pauseMs);
    QFETCH(double, pressAt);
    QFETCH(bool, disconnect);
    pressWhileLineBusy(baud, pauseAfter, pauseMs, pressAt, disconnect);
}

void tst_DeviceStop::pressWhileLineDrained_data()
{
    QTest::addColumn<bool>("disconnect"); // the user's disconnect, else Стоп
    QTest::newRow("stop") << false;
    QTest::newRow("disconnect") << true;
}

// 300 Bd, wait 1 s: the read's answer comes as its first 12 bytes over and over, and the line is
// drained before the GET goes again; Стоп or Отключить 2.5 s after the meter took the GET.
void tst_DeviceStop::pressWhileLineDrained()
{
    QFETCH(bool, disconnect);
    pressWhileLineBusy(300, 0, 0, 2.5, disconnect);
}

// No request leaves after the press (after Отключить only the disconnect request), and all is calm
// within 2 s; Стоп keeps the link without a box.
void tst_DeviceStop::pressWhileLineBusy(int baud, int pauseAfter, int pauseMs, double pressAt, bool disconnect)
{
    startMeterFile("single-fw417.json");
    waitSeconds = 1;
    QVERIFY(connectOverLine(32, false, baud, baud));
    LineFaultPlan plan;
    if (pauseAfter > 0) {
        plan.pauseAfterBytes = pauseAfter;
        plan.pauseMs = pauseMs;
    } else {
        plan.replyFrame = 1;
        plan.replyFrameTimes = 100;
        plan.restartAfterBytes = 12;
        plan.restartForMs = 60000;
    }
    auto witness = std::make_shared<PressWitness>(QByteArray::fromHex("C001"));
    server->setExchangeObserver([witness](const MeterServer::Exchange& exchange) { witness->note(exchange); });
    server->setLineFaults(plan);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 3))});
    QVERIFY(QTest::qWaitFor([&] { return bool(witness->requestedAt()); }, 10000));
    const Clock::time_point requested = *witness->requestedAt();
    QTest::qWait(qMax(0, int(1000 * (pressAt - secondsBetween(requested, Clock::now())))));
    QVERIFY2(device->IsBatchRunning(), "the read ended before the press");
    witness->press();
    const Clock::time_point pressed = Clock::now();
    if (disconnect)
        device->Disconnect();
    else
        device->StopReadWrite();
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    if (disconnect)
        QVERIFY(QTest::qWaitFor([this] { return state() == DeviceDisconnected; }, 30000));
    const double calm = secondsBetween(pressed, disconnect ? Clock::now() : endedAt);
    // What the meter's thread has yet to note of the client's frames.
    QTest::qWait(300);
    server->setExchangeObserver(nullptr);
    QCoreApplication::processEvents();
    const QList<dlms::hdlc::FrameType> sent = witness->sentAfterPress();
    QStringList kinds;
    for (const dlms::hdlc::FrameType type : sent)
        kinds << QString::number(int(type));
    if (disconnect) {
        QVERIFY2(!sent.isEmpty() && sent.count(dlms::hdlc::FrameType::Disc) == sent.size(), qPrintable(kinds.join(',')));
    } else {
        QVERIFY2(sent.isEmpty(), qPrintable(kinds.join(',')));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);
    }
    QVERIFY2(calm < 2, qPrintable(QString::number(calm)));
}

// 300 Bd, wait 1 s: the adapter holds the read's first answer frame 3 s after its 10th byte, and Стоп
// comes 1.5 s after the meter took the GET; the link is kept. The next read polls once the rest of
// the old frame has gone by, and gives the meter's value at its first try.
void tst_DeviceStop::stopInPauseThenRead()
{
    startMeterFile("single-fw417.json");
    waitSeconds = 1;
    QVERIFY(connectOverLine(32, false, 300, 300));
    LineFaultPlan plan;
    plan.pauseAfterBytes = 10;
    plan.pauseMs = 3000;
    server->setLineFaults(plan);
    const auto requested = clockRequest(QByteArray::fromHex("C001"));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 3))});
    QVERIFY(stopAfter(*requested, 1.5) != Clock::time_point());
    server->setExchangeObserver(nullptr);
    batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QCoreApplication::processEvents();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);

    server->clearExchanges();
    checkPeriodRead(32, 3);
    QCOMPARE(sentRequests().count(QStringLiteral("get")), 1);
    QCOMPARE(state(), DeviceConnected);
}

void tst_DeviceStop::stopThenReadBackAnswerLost_data()
{
    QTest::addColumn<int>("retries");
    QTest::newRow("three tries") << 3;
    QTest::newRow("one try") << 1;
}

// Two values written on a 9600 Bd line with a false start every 50 ms; Стоп as the meter takes the
// first SET. What was sent is read back, and the line loses the read-back's answer: the value is
// told written but not checked within about 2 s of the read-back's GET, not after a whole wait, and
// the link is kept.
void tst_DeviceStop::stopThenReadBackAnswerLost()
{
    QFETCH(int, retries);
    startMeterFile("single-fw417.json");
    waitSeconds = 5;
    QVERIFY(connectOverLine(48, false));
    TwoPeriods settings;
    LineFaultPlan plan;
    plan.strayEveryMs = 50;
    plan.strayForMs = 120000;
    plan.strayFalseStarts = true;
    plan.answerService = 0xC4;
    plan.loseAnswers = 1;
    server->setLineFaults(plan);
    server->model().clearRequests();
    auto readBack = std::make_shared<std::atomic<qint64>>(0);
    OrlitDLMSDevice* worker = device.get();
    server->setExchangeObserver([readBack, worker](const MeterServer::Exchange& exchange) {
        if (!exchange.fromClient)
            return;
        if (exchange.frame.contains(QByteArray::fromHex("E6E600C1")))
            worker->StopReadWrite();
        else if (exchange.frame.contains(QByteArray::fromHex("E6E600C0")) && readBack->load() == 0)
            *readBack = Clock::now().time_since_epoch().count();
    });
    device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&settings.period, 2, retries)),
                          QVariant::fromValue(GxDlmsObjectWrite(&settings.other, 2, retries))});
    const Clock::time_point endedAt = batchEnd(30000);
    server->setExchangeObserver(nullptr);
    QVERIFY(!device->IsBatchRunning());
    QCoreApplication::processEvents();
    QVERIFY(readBack->load() != 0);
    const double calm = secondsBetween(Clock::time_point(Clock::duration(readBack->load())), endedAt);
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.stopped);
    QVERIFY(!outcome.linkLost);
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Written);
    QVERIFY(!outcome.entries[0].readBack);
    QVERIFY(!outcome.readBackComplete);
    QCOMPARE(outcome.entries[1].state, KRWriteOutcome::NotSent);
    QCOMPARE(requests().count(QStringLiteral("get 1.0.0.8.4.255/2")), 1);
    AxdrValue held;
    QCOMPARE(server->model().get(48, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(int(held.toInteger()), 900);
    QVERIFY2(calm < 2.5, qPrintable(QString::number(calm)));
    QCOMPARE(state(), DeviceConnected);
}

KORVANE_TEST(tst_DeviceStop)
#include "tst_devicestop.moc"
