// Drives KRDLMSContainerManager with a test container over the real device worker and the
// in-process meter simulator on loopback TCP: tasks to batches to results, state edges, clean-up.

#include "dispatch/krdlmscontainermanager.h"

#include "app/xmlsettingshelper.h"
#include "dispatch/abstracttask.h"
#include "dispatch/krcontainerdata.h"
#include "dlms/hdlc/hdlcframe.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/orlitdlmsdevice.h"
#include "sim/meterdescription.h"
#include "sim/meterserver.h"

#include <QDir>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include "testregistry.h"

#include <QtTest>

#include <chrono>
#include <functional>
#include <memory>

namespace {

class TestResult : public AbstractResult
{
public:
    QString serial;
    double voltage = 0;
};

// Reads the serial number and one scaled register; counts what the dispatcher asks of it.
class TestContainer : public KRContainerData
{
public:
    explicit TestContainer(OrlitDLMSDevice* device)
        : KRContainerData(device), serial("0.0.96.1.0.255"), voltage("1.0.12.31.0.255"), period("1.0.0.8.4.255")
    {
        period.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    }

    QList<QVariant> GetObjectsForRead(QString& error) override
    {
        ++plainReads;
        error = refusal;
        if (refuseList)
            return {};
        QList<QVariant> list;
        for (int i = 0; i < repeat; ++i)
            list << QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3));
        list << QVariant::fromValue(GxDlmsObjectRead(&voltage, 2, 3));
        return list;
    }

    QList<QVariant> GetObjectsForRead(QString& error, QDateTime start, QDateTime end) override
    {
        ++periodReads;
        periodStart = start;
        periodEnd = end;
        error.clear();
        return {QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3))};
    }

    QList<QVariant> GetObjectsForWrite(QString& error, int) override
    {
        error.clear();
        needReadAfterWriting = true;
        return {QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))};
    }

    // Leaves the flag set, as a container that forgets to clear it would.
    QList<QVariant> GetListReadObjectsAfterWriting(QString& error) override
    {
        ++afterWritingLists;
        error.clear();
        return {QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))};
    }

    void RefreshData() override
    {
        ++refreshes;
        result.serial = QString::fromStdString(serial.GetValue().ToString());
        result.voltage = voltage.GetValue().ToDouble();
        emit signalUpdateData(&result);
    }

    CGXDLMSData serial;
    CGXDLMSRegister voltage;
    CGXDLMSData period;
    TestResult result;
    QString refusal;
    bool refuseList = false;
    int repeat = 1;
    int plainReads = 0;
    int periodReads = 0;
    int refreshes = 0;
    int afterWritingLists = 0;
    QDateTime periodStart;
    QDateTime periodEnd;
};

// One request of a write as the worker reports it: "limit refused, read back", "time not sent",
// "reset refused" (a method), "limit broken off, read back, holds what was sent"; the meter's answer
// to a refusal is "read or write denied".
KRWriteOutcome::Entry writeEntry(const QString& description)
{
    static const QHash<QString, QPair<QString, int>> requests{{"voltage", {"1.0.0.6.0.255", 2}},
                                                              {"limit", {"1.0.12.35.0.255", 2}},
                                                              {"time", {"1.0.12.44.0.255", 2}},
                                                              {"reset", {"1.0.32.141.0.255", -1}}};
    const QStringList words = description.split(QLatin1Char(' '));
    KRWriteOutcome::Entry entry;
    const QPair<QString, int> request = requests.value(words.first());
    entry.logicalName = request.first;
    entry.attribute = qMax(request.second, 0);
    entry.method = qMax(-request.second, 0);
    if (description.contains(QLatin1String("written")))
        entry.state = KRWriteOutcome::Written;
    else if (description.contains(QLatin1String("refused")))
        entry.state = KRWriteOutcome::Refused;
    else if (description.contains(QLatin1String("unanswered")) || description.contains(QLatin1String("cut off"))
             || description.contains(QLatin1String("broken off")) || description.contains(QLatin1String("stopped")))
        entry.state = KRWriteOutcome::Unknown;
    entry.code = entry.state == KRWriteOutcome::Refused ? 3 : 0;
    entry.cutOff = description.contains(QLatin1String("cut off"));
    entry.answerBrokenOff = description.contains(QLatin1String("broken off"));
    entry.stoppedBeforeAnswer = description.contains(QLatin1String("stopped"));
    entry.readBack = description.contains(QLatin1String("read back"));
    entry.holdsSent = entry.readBack
                      && (entry.state == KRWriteOutcome::Written || description.contains(QLatin1String("holds what")));
    return entry;
}

int countState(const QSignalSpy& spy, DeviceState state)
{
    int count = 0;
    for (const QList<QVariant>& arguments : spy)
        count += arguments.first().value<DeviceState>() == state ? 1 : 0;
    return count;
}

// Holds back the dispatcher's state poll (while `holds` says so, when given), so that a test can act
// between a batch's start or end and the poll.
class PollBlocker : public QObject
{
public:
    std::function<bool()> holds;

    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::Timer && (!holds || holds()); }
};

KRTaskRoute route(int slot, KRTaskRoute::Action action)
{
    KRTaskRoute r;
    r.slot = slot;
    r.action = action;
    r.create = [](OrlitDLMSDevice* device) { return new TestContainer(device); };
    return r;
}

}  // namespace

class tst_KRDLMSContainerManager : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void cleanupTestCase();

    void connectPublishesMeter();
    void readTaskDeliversResultOnce();
    void earlyRefreshWhileReading();
    void refusal_data();
    void refusal();
    void periodOnlyForDatedTasks();
    void ignoredTasks();
    void cleanTaskFreesItsSlot();
    void disconnectDeletesContainers();
    void transportLostWithoutDisconnecting();
    void containerDeletedAfterBatch_data();
    void containerDeletedAfterBatch();
    void stopDuringReadRefreshesNothing();
    void disconnectSoonAfterStop_data();
    void disconnectSoonAfterStop();
    void silentMeterDuringRead_data();
    void silentMeterDuringRead();
    void lateStopLeavesTheResultItsTask();
    void writeReadsBackThenRefreshes();
    void taskDuringBatchWaitsItsTurn_data();
    void taskDuringBatchWaitsItsTurn();
    void keepAlive();
    void keepAliveMessageAfterLinkEnd();
    void taskWithoutLinkNotSent_data();
    void taskWithoutLinkNotSent();
    void taskWaitsForKeepAlive_data();
    void taskWaitsForKeepAlive();
    void linkEndsUnderWaitingTask_data();
    void linkEndsUnderWaitingTask();
    void writeOutcomeWords_data();
    void writeOutcomeWords();

private:
    void writeSettings(int association, int waitSeconds = 2);
    static void keepAliveColumns();
    void taskDuringKeepAlive();
    void connectMeter();
    TestContainer* container(int slot) const;
    void waitIdle();

    QTemporaryDir workDir;
    QString previousDir;
    std::unique_ptr<MeterServer> server;
    quint16 port = 0;
    std::unique_ptr<OrlitDLMSDevice> device;
    std::unique_ptr<KRDLMSContainerManager> manager;
    ConnectionTask connectTask;
    DisconnectionTask disconnectTask;
    StopReadWriteTask stopTask;
};

void tst_KRDLMSContainerManager::initTestCase()
{
    qRegisterMetaType<DeviceState>("DeviceState");
    qRegisterMetaType<AbstractResult*>("AbstractResult*");
    QVERIFY(workDir.isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
    device = std::make_unique<OrlitDLMSDevice>();
    manager = std::make_unique<KRDLMSContainerManager>(device.get());
    manager->SetTaskRoute(10, route(1, KRTaskRoute::Read));
    manager->SetTaskRoute(20, route(2, KRTaskRoute::Read));
    manager->SetTaskRoute(31, route(3, KRTaskRoute::ReadPeriod));
    KRTaskRoute write = route(1, KRTaskRoute::Write);
    write.needsExisting = true;
    write.freedByClose = false;
    manager->SetTaskRoute(11, write);
}

void tst_KRDLMSContainerManager::init()
{
    QString error;
    const MeterDescription description =
        MeterDescription::load(MeterDescription::meterDirectory() + "/single-fw417.json", error);
    QVERIFY2(description.isValid(), qPrintable(error));
    server = std::make_unique<MeterServer>(description, QDateTime(QDate(2024, 2, 15), QTime(12, 0)));
    port = server->listenTcp();
    QVERIFY(port != 0);
    writeSettings(32);
}

void tst_KRDLMSContainerManager::writeSettings(int association, int waitSeconds)
{
    AppSettings settings;
    XmlSettingsHelper helper;
    helper.InitDefaultSettings(settings);
    settings.connectionParams.MediaType = 1;
    settings.connectionParams.netParams.HostName = QStringLiteral("127.0.0.1");
    settings.connectionParams.netParams.Port = port;
    settings.connectionParams.dlmsParams.Association = association;
    settings.connectionParams.dlmsParams.Password = QStringLiteral("12345678");
    settings.connectionParams.dlmsParams.MaxWaitTime = waitSeconds;
    settings.connectionParams.dlmsParams.LogicalId = 1;
    settings.connectionParams.dlmsParams.PhysicalId = 16;
    helper.write(settings);
}

void tst_KRDLMSContainerManager::cleanup()
{
    manager->pullTask(&disconnectTask);
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 20000);
    DeviceState current;
    DeviceState previous;
    QTRY_VERIFY_WITH_TIMEOUT((device->GetStatus(current, previous), current == previous
                              && (current == DeviceDisconnected || current == DeviceNone)),
                             20000);
    server.reset();
}

void tst_KRDLMSContainerManager::cleanupTestCase()
{
    manager.reset();
    device.reset();
    QDir::setCurrent(previousDir);
}

void tst_KRDLMSContainerManager::connectMeter()
{
    QSignalSpy states(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo);
    manager->pullTask(&connectTask);
    QTRY_VERIFY_WITH_TIMEOUT((countState(states, DeviceConnected) > 0), 20000);
    waitIdle();
}

TestContainer* tst_KRDLMSContainerManager::container(int slot) const
{
    return static_cast<TestContainer*>(manager->Container(slot));
}

// The worker is done and the poll has acknowledged the last state.
void tst_KRDLMSContainerManager::waitIdle()
{
    DeviceState current;
    DeviceState previous;
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning() && (device->GetStatus(current, previous), current == previous),
                             20000);
    QTest::qWait(150);
}

void tst_KRDLMSContainerManager::connectPublishesMeter()
{
    QSignalSpy results(manager.get(), &KRDLMSContainerManager::pushResult);
    QSignalSpy states(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo);
    // A meter slow enough for the state poll to see the connect under way.
    LineFaultPlan slowMeter;
    slowMeter.delayMs = 150;
    server->setLineFaults(slowMeter);
    connectMeter();
    QCOMPARE(results.count(), 1);
    auto* result = dynamic_cast<ConnectResult*>(results.first().first().value<AbstractResult*>());
    QVERIFY(result);
    QCOMPARE(result->serialNumber, QStringLiteral("0112004171"));
    QCOMPARE(result->meterModel, 2);
    QCOMPARE(result->meterKind, 0);
    QCOMPARE(result->firmwareMinor, 417);
    QCOMPARE(result->physicalId, quint16(16));
    QVERIFY(result->connectionDescription.startsWith(QStringLiteral("127.0.0.1:")));
    QCOMPARE(countState(states, DeviceConnected), 1);
    QCOMPARE(countState(states, DeviceConnecting), 1);

    // A connect while connected is ignored.
    manager->pullTask(&connectTask);
    QTest::qWait(300);
    QCOMPARE(results.count(), 1);
}

void tst_KRDLMSContainerManager::readTaskDeliversResultOnce()
{
    connectMeter();
    QSignalSpy results(manager.get(), &KRDLMSContainerManager::pushResult);
    DateTimeTask task;
    manager->pullTask(&task);
    waitIdle();
    QCOMPARE(results.count(), 1);
    auto* result = static_cast<TestResult*>(results.first().first().value<AbstractResult*>());
    QCOMPARE(result->voltage, 207.0);
    QVERIFY(!result->serial.isEmpty());
    manager->pullTask(&task);
    waitIdle();
    QCOMPARE(results.count(), 2);
    QCOMPARE(container(1)->refreshes, 2);
}

void tst_KRDLMSContainerManager::earlyRefreshWhileReading()
{
    connectMeter();
    CurrentElectricTask task;
    manager->pullTask(&task);
    waitIdle();
    // One decoding per attribute read (serial, voltage) and one at the end.
    QCOMPARE(container(2)->refreshes, 3);
}

void tst_KRDLMSContainerManager::refusal_data()
{
    QTest::addColumn<bool>("emptyList");
    QTest::newRow("refusal with an empty list") << true;
    QTest::newRow("notice with a list") << false;
}

void tst_KRDLMSContainerManager::refusal()
{
    QFETCH(bool, emptyList);
    connectMeter();
    DateTimeTask task;
    manager->pullTask(&task);
    waitIdle();
    TestContainer* test = container(1);
    test->refusal = QStringLiteral("Операция недоступна");
    test->refuseList = emptyList;
    test->voltage.SetValue(CGXDLMSVariant(0.0));
    QSignalSpy errors(manager.get(), &KRDLMSContainerManager::signalErrorMessage);
    manager->pullTask(&task);
    waitIdle();
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().toString(), QStringLiteral("Операция недоступна"));
    // The batch runs all the same and ends in a refresh.
    QCOMPARE(test->refreshes, 2);
    QCOMPARE(test->voltage.GetValue().ToDouble(), emptyList ? 0.0 : 207.0);
}

void tst_KRDLMSContainerManager::periodOnlyForDatedTasks()
{
    connectMeter();
    DailyProfileTask dated;
    dated.start = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    dated.end = QDateTime(QDate(2024, 2, 2), QTime(0, 0));
    manager->pullTask(&dated);
    waitIdle();
    TestContainer* test = container(3);
    QCOMPARE(test->periodReads, 1);
    QCOMPARE(test->periodStart, dated.start);
    dated.clear();
    manager->pullTask(&dated);
    waitIdle();
    QCOMPARE(test->periodReads, 1);
    QCOMPARE(test->plainReads, 1);
}

// A write whose container was never read is ignored quietly; a task that nothing serves is refused
// with a text, so its page does not wait for ever.
void tst_KRDLMSContainerManager::ignoredTasks()
{
    connectMeter();
    QSignalSpy states(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo);
    QSignalSpy errors(manager.get(), &KRDLMSContainerManager::signalErrorMessage);
    DateTimeWriteTask write;  // its container does not exist yet
    manager->pullTask(&write);
    QCOMPARE(errors.count(), 0);
    PlainTask<26> unknown;
    manager->pullTask(&unknown);
    QCOMPARE(errors.count(), 1);
    QVERIFY2(errors[0][0].toString().contains("26"), qPrintable(errors[0][0].toString()));
    QTest::qWait(300);
    QCOMPARE(states.count(), 0);
    QVERIFY(!manager->Container(1));
}

void tst_KRDLMSContainerManager::cleanTaskFreesItsSlot()
{
    connectMeter();
    DateTimeTask clock;
    CurrentElectricTask instant;
    manager->pullTask(&clock);
    waitIdle();
    manager->pullTask(&instant);
    waitIdle();
    manager->cleanTask(11);  // a write id frees nothing
    QVERIFY(manager->Container(1));
    manager->cleanTask(10);
    QVERIFY(!manager->Container(1));
    QVERIFY(manager->Container(2));
    QCOMPARE(manager->CurrentContainer(), manager->Container(2));
    manager->cleanTask(0);
    QVERIFY(!manager->Container(2));
    QVERIFY(!manager->CurrentContainer());
}

void tst_KRDLMSContainerManager::disconnectDeletesContainers()
{
    connectMeter();
    DateTimeTask clock;
    manager->pullTask(&clock);
    waitIdle();
    QPointer<KRContainerData> watched = manager->Container(1);
    QVERIFY(watched);
    QSignalSpy states(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo);
    manager->pullTask(&disconnectTask);
    QTRY_VERIFY_WITH_TIMEOUT((countState(states, DeviceDisconnected) > 0), 20000);
    QVERIFY(!watched);
    QCOMPARE(countState(states, DeviceDisconnected), 1);
}

// A transport that disappears under the worker goes straight to disconnected.
void tst_KRDLMSContainerManager::transportLostWithoutDisconnecting()
{
    connectMeter();
    DateTimeTask clock;
    manager->pullTask(&clock);
    waitIdle();
    QPointer<KRContainerData> watched = manager->Container(1);
    device->UpdateStatus(DeviceReading);
    device->UpdateStatus(DeviceDisconnected);
    QTRY_VERIFY(!watched);
}

void tst_KRDLMSContainerManager::containerDeletedAfterBatch_data()
{
    QTest::addColumn<bool>("disconnect");
    QTest::newRow("tab closed") << false;
    QTest::newRow("disconnected") << true;
}

void tst_KRDLMSContainerManager::containerDeletedAfterBatch()
{
    QFETCH(bool, disconnect);
    connectMeter();
    DateTimeTask clock;
    manager->pullTask(&clock);
    waitIdle();
    container(1)->repeat = 8;
    QSignalSpy results(manager.get(), &KRDLMSContainerManager::pushResult);
    QSignalSpy progress(manager.get(), &KRDLMSContainerManager::signalNotifyProgress);
    LineFaultPlan plan;
    plan.delayMs = 200;
    server->setLineFaults(plan);
    manager->pullTask(&clock);
    QTRY_VERIFY(!progress.isEmpty());
    QPointer<KRContainerData> watched = manager->Container(1);
    if (disconnect)
        manager->pullTask(&disconnectTask);
    else
        manager->cleanTask(10);
    QTRY_VERIFY(!manager->Container(1));
    // Freed from its slot while the worker may still fill its objects; ASan checks the rest.
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 30000);
    QTRY_VERIFY(!watched);
    QTest::qWait(300);
    QCOMPARE(results.count(), 0);
}

void tst_KRDLMSContainerManager::stopDuringReadRefreshesNothing()
{
    connectMeter();
    DateTimeTask clock;
    manager->pullTask(&clock);
    waitIdle();
    TestContainer* test = container(1);
    test->repeat = 8;
    LineFaultPlan plan;
    plan.delayMs = 200;
    server->setLineFaults(plan);
    QSignalSpy states(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo);
    manager->pullTask(&clock);
    QTRY_VERIFY((countState(states, DeviceReading) > 0));
    manager->pullTask(&stopTask);
    QTRY_VERIFY_WITH_TIMEOUT((countState(states, DeviceConnected) > 0), 20000);
    waitIdle();
    QCOMPARE(test->refreshes, 1);
}

void tst_KRDLMSContainerManager::disconnectSoonAfterStop_data()
{
    QTest::addColumn<int>("afterMs"); // Отключить pressed this long after Стоп
    QTest::newRow("0.1 s after the stop") << 100;
    QTest::newRow("0.6 s after the stop") << 600;
}

// Отключить pressed while a stop still waits for the answer under way (the meter answers 1.5 s
// late) is taken: the meter is sent its disconnect request and the link ends.
void tst_KRDLMSContainerManager::disconnectSoonAfterStop()
{
    QFETCH(int, afterMs);
    connectMeter();
    DateTimeTask clock;
    manager->pullTask(&clock);
    waitIdle();
    LineFaultPlan plan;
    plan.delayMs = 1500;
    server->setLineFaults(plan);
    auto disconnectRequests = std::make_shared<std::atomic<int>>(0);
    server->setExchangeObserver([disconnectRequests](const MeterServer::Exchange& exchange) {
        dlms::hdlc::HdlcFrame frame;
        unsigned long consumed = 0;
        const auto* data = reinterpret_cast<const unsigned char*>(exchange.frame.constData());
        if (exchange.fromClient && dlms::hdlc::DecodeFrame(data, exchange.frame.size(), frame, consumed) == 0
            && dlms::hdlc::TypeOf(frame.control) == dlms::hdlc::FrameType::Disc)
            ++*disconnectRequests;
    });
    QSignalSpy states(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo);
    manager->pullTask(&clock);
    QTRY_VERIFY((countState(states, DeviceReading) > 0));
    manager->pullTask(&stopTask);
    QTest::qWait(afterMs);
    manager->pullTask(&disconnectTask);
    QTRY_VERIFY_WITH_TIMEOUT((countState(states, DeviceDisconnected) > 0), 10000);
    server->setExchangeObserver(nullptr);
    QCOMPARE(disconnectRequests->load(), 1);
}

void tst_KRDLMSContainerManager::silentMeterDuringRead_data()
{
    QTest::addColumn<bool>("stop");    // pressed while the held answer is awaited
    QTest::addColumn<bool>("answers"); // the meter answers after the stop after all
    QTest::addColumn<QString>("message");
    QTest::newRow("meter silent") << false << false << "Ошибка чтения данных";
    QTest::newRow("stopped, meter silent") << true << false << "Ошибка чтения данных";
    QTest::newRow("stopped, meter answers") << true << true << QString();
}

// A meter that falls silent in mid-read ends the link with one message, shown once the window has
// been told of the end, and no later than one more wait time after the last try (or, after a
// stop, than the wait of the request under way) has run out. A meter that answers after the stop
// ends stopped and connected, with nothing refreshed and nothing to tell.
void tst_KRDLMSContainerManager::silentMeterDuringRead()
{
    QFETCH(bool, stop);
    QFETCH(bool, answers);
    QFETCH(QString, message);
    using Clock = std::chrono::steady_clock;
    const auto seconds
        = [](Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); };
    connectMeter();
    DateTimeTask clock;
    manager->pullTask(&clock);
    waitIdle();
    TestContainer* test = container(1);
    const double waitTime = device->connectionParams.dlmsParams.MaxWaitTime;

    QSignalSpy states(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo);
    DeviceState announced = DeviceConnected;
    QStringList messages;
    DeviceState shownWithMessage = DeviceNone;
    Clock::time_point messageAt;
    QObject context;
    connect(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo, &context,
            [&](DeviceState state) { announced = state; });
    connect(manager.get(), &KRDLMSContainerManager::signalErrorMessage, &context, [&](const QString& text) {
        if (messages.isEmpty()) {
            messageAt = Clock::now();
            shownWithMessage = announced;
        }
        messages << text;
    });
    // The serial number is answered, the voltage's answer and all after it are held back.
    LineFaultPlan plan;
    plan.holdFromResponse = 2;
    server->setLineFaults(plan);
    server->model().clearRequests();
    manager->pullTask(&clock);
    QTRY_VERIFY_WITH_TIMEOUT(server->model().requests().size() >= 2, 10000);
    Clock::time_point stoppedAt;
    if (stop) {
        QTRY_VERIFY((countState(states, DeviceReading) > 0));
        stoppedAt = Clock::now();
        manager->pullTask(&stopTask);
    }
    if (answers) {
        // The answer comes once the window shows the stop: the exchange under way is finished.
        QTRY_VERIFY((countState(states, DeviceStopping) > 0));
        server->releaseHeldReplies();
        QTRY_VERIFY_WITH_TIMEOUT((countState(states, DeviceConnected) > 0), 20000);
        waitIdle();
        QVERIFY(messages.isEmpty());
        QCOMPARE(countState(states, DeviceStopping), 1);
        QCOMPARE(countState(states, DeviceDisconnected), 0);
        QCOMPARE(test->refreshes, 1);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!messages.isEmpty(), int(10 * waitTime * 1000));
    waitIdle();
    QCOMPARE(messages, QStringList{message});
    QCOMPARE(shownWithMessage, DeviceDisconnected);
    if (stop) {
        QVERIFY2(seconds(stoppedAt, messageAt) < 1.5 * waitTime,
                 qPrintable(QString::number(seconds(stoppedAt, messageAt))));
        return;
    }
    // From the silence: each of the voltage's three tries waited its time, the link's end did not.
    const QVector<RequestRecord> taken = server->model().requests();
    QCOMPARE(taken.size(), 2);
    const double silentFor = seconds(taken.last().at, messageAt);
    QVERIFY2(silentFor > 3 * waitTime && silentFor < 4 * waitTime, qPrintable(QString::number(silentFor)));
}

// Write, the worker's read-back 100 ms later, the container's read after writing, then one refresh.
void tst_KRDLMSContainerManager::writeReadsBackThenRefreshes()
{
    writeSettings(48);
    connectMeter();
    DateTimeTask clock;
    manager->pullTask(&clock);
    waitIdle();
    TestContainer* test = container(1);
    QCOMPARE(test->refreshes, 1);
    test->period.SetValue(CGXDLMSVariant(static_cast<unsigned int>(900)));
    server->model().clearRequests();
    QSignalSpy results(manager.get(), &KRDLMSContainerManager::pushResult);
    DateTimeWriteTask write;
    manager->pullTask(&write);
    QTRY_COMPARE_WITH_TIMEOUT(test->refreshes, 2, 20000);
    waitIdle();
    QCOMPARE(test->afterWritingLists, 1);
    QCOMPARE(test->refreshes, 2);
    QCOMPARE(results.count(), 1);
    // Requests of the period only: a keep-alive may fall between them on a busy machine.
    const auto periodRequests = [this] {
        QStringList requests;
        for (const RequestRecord& r : server->model().requests()) {
            if (r.logicalName == QLatin1String("1.0.0.8.4.255"))
                requests << QStringLiteral("%1 %2").arg(r.service == RequestRecord::Set ? "set" : "get", r.logicalName);
        }
        return requests;
    };
    QCOMPARE(periodRequests(), (QStringList{"set 1.0.0.8.4.255", "get 1.0.0.8.4.255", "get 1.0.0.8.4.255"}));
    QVERIFY(!test->IsNeedReadDataAfterWriting());

    server->model().clearRequests();
    test->period.SetValue(CGXDLMSVariant(static_cast<unsigned int>(1800)));
    manager->pullTask(&write);
    QTRY_COMPARE_WITH_TIMEOUT(test->refreshes, 3, 20000);
    waitIdle();
    QCOMPARE(test->period.GetValue().ToInteger(), 1800);
    QCOMPARE(periodRequests().size(), 3);
}

void tst_KRDLMSContainerManager::taskDuringBatchWaitsItsTurn_data()
{
    QTest::addColumn<int>("second");
    QTest::addColumn<QString>("then");
    QTest::addColumn<int>("firstRefreshes");
    QTest::addColumn<int>("secondRefreshes");
    QTest::addColumn<int>("results");
    // Task 20 also decodes after each attribute: two early refreshes and the final one.
    QTest::newRow("another page's read") << 20 << QString() << 1 << 3 << 4;
    QTest::newRow("a write after the read") << 11 << QString() << 2 << 0 << 2;
    QTest::newRow("waiting page closed") << 20 << "close" << 1 << 0 << 1;
    QTest::newRow("stopped") << 20 << "stop" << 0 << 0 << 0;
}

// A second task handed over before the poll has seen the first batch end: each batch ends with
// its own container's refresh.
void tst_KRDLMSContainerManager::taskDuringBatchWaitsItsTurn()
{
    QFETCH(int, second);
    QFETCH(QString, then);
    QFETCH(int, firstRefreshes);
    QFETCH(int, secondRefreshes);
    QFETCH(int, results);
    writeSettings(48);
    connectMeter();
    LineFaultPlan plan;
    plan.delayMs = 200;
    server->setLineFaults(plan);
    QSignalSpy pushed(manager.get(), &KRDLMSContainerManager::pushResult);
    QSignalSpy states(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo);
    DateTimeTask first;
    CurrentElectricTask read;
    DateTimeWriteTask write;
    manager->pullTask(&first);
    manager->pullTask(second == 20 ? static_cast<AbstractTask*>(&read) : &write);
    QPointer<TestContainer> firstContainer = container(1);
    QPointer<TestContainer> secondContainer = container(2);
    if (then == "close")
        manager->cleanTask(20);
    else if (then == "stop") {
        // A stop is taken once the poll has seen the reading.
        QTRY_VERIFY((countState(states, DeviceReading) > 0));
        manager->pullTask(&stopTask);
    }
    QTRY_COMPARE_WITH_TIMEOUT(pushed.count(), results, 20000);
    waitIdle();
    QCOMPARE(pushed.count(), results);
    QVERIFY(firstContainer);
    QCOMPARE(firstContainer->refreshes, firstRefreshes);
    if (secondContainer)
        QCOMPARE(secondContainer->refreshes, secondRefreshes);
    if (second == 20 && secondContainer && results > 0) {
        QCOMPARE(pushed.first().first().value<AbstractResult*>(), &firstContainer->result);
        QCOMPARE(pushed.last().first().value<AbstractResult*>(), &secondContainer->result);
        QCOMPARE(secondContainer->result.voltage, 207.0);
    }
    if (then == "stop" && secondContainer)
        QCOMPARE(secondContainer->plainReads, 0);
}

void tst_KRDLMSContainerManager::keepAlive()
{
    connectMeter();
    manager->setKeepAliveInterval(200);
    server->model().clearRequests();
    QTRY_VERIFY(server->model().requests().size() >= 3);
    for (const RequestRecord& r : server->model().requests())
        QCOMPARE(r.logicalName, QStringLiteral("0.0.96.1.0.255"));
    manager->setKeepAliveInterval(20000);
}

// An idle link lost at the keep-alive: the window hears that the link ended before its one message,
// as for a batch, also when the worker takes its time to close the line after the failure.
void tst_KRDLMSContainerManager::keepAliveMessageAfterLinkEnd()
{
    connectMeter();
    QStringList told;
    const QMetaObject::Connection states = connect(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo, this,
                                                   [&told](DeviceState state) { told << QString::number(state); });
    const QMetaObject::Connection messages = connect(manager.get(), &KRDLMSContainerManager::signalErrorMessage, this,
                                                     [&told](const QString& text) { told << text; });
    LineFaultPlan plan;
    plan.dropAtRequest = 1;
    server->setLineFaults(plan);
    // The worker ends the link a while after its message, as a serial port that drains its output
    // before it closes.
    const QMetaObject::Connection slowClose = connect(
        device.get(), &OrlitDLMSDevice::signalErrorMessage, device.get(), [] { QThread::msleep(300); },
        Qt::DirectConnection);
    manager->setKeepAliveInterval(200);
    const QString ended = QString::number(DeviceDisconnected);
    QTRY_VERIFY_WITH_TIMEOUT(
        told.contains(ended) && told.size() >= 2 + told.count(QString::number(DeviceDisconnecting)), 30000);
    QTest::qWait(300);
    manager->setKeepAliveInterval(20000);
    disconnect(states);
    disconnect(messages);
    disconnect(slowClose);
    told.removeAll(QString::number(DeviceDisconnecting));
    QCOMPARE(told.size(), 2);
    QCOMPARE(told.first(), ended);
    QVERIFY2(told.last().startsWith(device->GetErrorReadDataFailedString()), qPrintable(told.last()));
}

void tst_KRDLMSContainerManager::taskWithoutLinkNotSent_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("write");
    QTest::addColumn<QString>("named");
    QTest::newRow("read, never connected") << "never" << false << "Чтение данных с прибора учета";
    QTest::newRow("read, line lost") << "lost" << false << "Чтение данных с прибора учета";
    QTest::newRow("write, line lost") << "lost" << true << "Запись часов";
    QTest::newRow("write, disconnected") << "disconnected" << true << "Запись часов";
}

// A task that comes when no meter is connected (a page's question was open when the line went) is
// not sent: nothing reaches the meter, no container is made, no batch starts, and the one message
// says it was not sent, naming it.
void tst_KRDLMSContainerManager::taskWithoutLinkNotSent()
{
    QFETCH(QString, link);
    QFETCH(bool, write);
    QFETCH(QString, named);
    writeSettings(48);
    manager->SetTaskCaption(DateTimeWriteTask::Id, QStringLiteral("Запись часов"));
    DateTimeTask read;
    if (link != QLatin1String("never")) {
        connectMeter();
        // The write acts only on a container that was read.
        manager->pullTask(&read);
        waitIdle();
    }
    QSignalSpy lostWord(manager.get(), &KRDLMSContainerManager::signalErrorMessage);
    if (link == QLatin1String("lost")) {
        LineFaultPlan plan;
        plan.dropAtRequest = 1;
        server->setLineFaults(plan);
        manager->setKeepAliveInterval(200);
    } else if (link == QLatin1String("disconnected")) {
        manager->pullTask(&disconnectTask);
    }
    DeviceState current = DeviceNone;
    DeviceState previous = DeviceNone;
    QTRY_VERIFY_WITH_TIMEOUT((device->GetStatus(current, previous),
                              current == previous && (current == DeviceDisconnected || current == DeviceNone)),
                             20000);
    manager->setKeepAliveInterval(20000);
    // The lost link's own word has been told.
    QTRY_COMPARE(lostWord.count(), link == QLatin1String("lost") ? 1 : 0);
    server->setLineFaults(LineFaultPlan());
    server->model().clearRequests();

    QSignalSpy states(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo);
    QSignalSpy errors(manager.get(), &KRDLMSContainerManager::signalErrorMessage);
    DateTimeWriteTask clockWrite;
    manager->pullTask(write ? static_cast<AbstractTask*>(&clockWrite) : &read);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().first().toString(),
             QStringLiteral("Не отправлено: нет подключения к прибору учета.\n• ") + named);
    QTest::qWait(300);
    QCOMPARE(errors.count(), 1);
    QCOMPARE(states.count(), 0);
    QVERIFY(!device->IsBatchRunning());
    QVERIFY(!manager->Container(1));
    QVERIFY(server->model().requests().isEmpty());
}

void tst_KRDLMSContainerManager::keepAliveColumns()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("answered"); // the keep-alive's held answer is let go; else the meter stays silent
    QTest::addColumn<bool>("stop");     // pressed while the task waits, or as it leaves once answered
}

void tst_KRDLMSContainerManager::taskWaitsForKeepAlive_data()
{
    keepAliveColumns();
    QTest::newRow("write, keep-alive answered") << true << true << false;
    QTest::newRow("write, keep-alive answered, stopped as the write leaves") << true << true << true;
    QTest::newRow("write, meter silent, stopped") << true << false << true;
}

void tst_KRDLMSContainerManager::taskWaitsForKeepAlive()
{
    taskDuringKeepAlive();
}

void tst_KRDLMSContainerManager::linkEndsUnderWaitingTask_data()
{
    keepAliveColumns();
    QTest::newRow("write, meter silent") << true << false << false;
    QTest::newRow("read, meter silent") << false << false << false;
}

void tst_KRDLMSContainerManager::linkEndsUnderWaitingTask()
{
    taskDuringKeepAlive();
}

// A task given while a keep-alive waits for the meter's answer is not handed to the worker behind
// it: it waits in the dispatcher, shown to the window as the batch it will be. It goes once the
// keep-alive is answered, and a Stop then stops its batch, also before the poll has seen the batch
// start; Stop ends the wait at once, with nothing sent; a keep-alive that ends the link leaves it
// unsent, told with the words for a task given after the link went, beside the lost link's own
// word, once the window shows the link ended.
void tst_KRDLMSContainerManager::taskDuringKeepAlive()
{
    QFETCH(bool, write);
    QFETCH(bool, answered);
    QFETCH(bool, stop);
    // Three tries of a second each for a silent meter's keep-alive.
    writeSettings(48, answered ? 2 : 1);
    manager->SetTaskCaption(DateTimeWriteTask::Id, QStringLiteral("Запись часов"));
    connectMeter();
    DateTimeTask read;
    // The write acts only on a container that was read.
    manager->pullTask(&read);
    waitIdle();
    container(1)->period.SetValue(CGXDLMSVariant(static_cast<unsigned int>(900)));

    QStringList told;
    QObject context;
    connect(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo, &context, [&told](DeviceState state) {
        if (state != DeviceDisconnecting)
            told << QString::number(state);
    });
    connect(manager.get(), &KRDLMSContainerManager::signalErrorMessage, &context,
            [&told](const QString& text) { told << text; });
    // The results pages get, each with the words and states told before it.
    QList<QPair<WriteReport, int>> results;
    connect(manager.get(), &KRDLMSContainerManager::pushResult, &context,
            [&results, &told](AbstractResult* result) { results.append({result->write, told.size()}); });
    LineFaultPlan silent;
    silent.holdFromResponse = 1;
    server->setLineFaults(silent);
    server->model().clearRequests();
    manager->setKeepAliveInterval(200);
    QTRY_VERIFY_WITH_TIMEOUT(device->IsKeepAliveRunning() && !server->model().requests().isEmpty(), 5000);
    manager->setKeepAliveInterval(20000);

    DateTimeWriteTask clockWrite;
    manager->pullTask(write ? static_cast<AbstractTask*>(&clockWrite) : &read);
    const QString underWay = QString::number(write ? DeviceWriting : DeviceReading);
    QTRY_VERIFY(!told.isEmpty() && told.last() == underWay);
    QVERIFY(device->IsKeepAliveRunning());
    QVERIFY(!device->IsBatchRunning());
    const auto requests = [this] {
        QStringList taken;
        for (const RequestRecord& r : server->model().requests())
            taken << QStringLiteral("%1 %2").arg(r.service == RequestRecord::Set ? "set" : "get", r.logicalName);
        return taken;
    };
    const QString keepAlive = QStringLiteral("get 0.0.96.1.0.255");

    if (answered) {
        server->releaseHeldReplies();
        // The write is answered late enough to be stopped while under way.
        LineFaultPlan late;
        late.delayMs = stop ? 600 : 0;
        server->setLineFaults(late);
        if (stop) {
            // The poll hands the task over; the next one, which would see its batch start, is held.
            PollBlocker blocker;
            blocker.holds = [this] { return device->IsBatchRunning(); };
            manager->installEventFilter(&blocker);
            QTRY_VERIFY_WITH_TIMEOUT(device->IsBatchRunning(), 5000);
            manager->pullTask(&stopTask);
            DeviceState current = DeviceNone;
            DeviceState previous = DeviceNone;
            device->GetStatus(current, previous);
            manager->removeEventFilter(&blocker);
            QCOMPARE(current, DeviceStopping);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty() && told.last() == QString::number(DeviceConnected)
                                     && requests().size() >= (stop ? 3 : 4),
                                 10000);
        waitIdle();
        // The keep-alive's one request, then the write read back, and read after writing unless stopped.
        QStringList task{"set 1.0.0.8.4.255", "get 1.0.0.8.4.255"};
        if (!stop)
            task << "get 1.0.0.8.4.255";
        QCOMPARE(requests(), QStringList{keepAlive} + task);
        QCOMPARE(told.first(), underWay);
        QCOMPARE(told.last(), QString::number(DeviceConnected));
        QCOMPARE(told.filter(QStringLiteral("Не отправлено")).size(), 0);
        return;
    }
    if (stop) {
        manager->pullTask(&stopTask);
        QTRY_COMPARE_WITH_TIMEOUT(told.last(), QString::number(DeviceConnected), 500);
        // The wait ended before the keep-alive's.
        QVERIFY(device->IsKeepAliveRunning());
    }
    const QString ended = QString::number(DeviceDisconnected);
    QTRY_VERIFY_WITH_TIMEOUT(told.contains(ended) && told.size() >= told.indexOf(ended) + (stop ? 2 : 3), 10000);
    QTest::qWait(300);
    QStringList words = told.mid(told.indexOf(ended) + 1);
    const QString notSent
        = QStringLiteral("Не отправлено: нет подключения к прибору учета.\n• ")
          + (write ? QStringLiteral("Запись часов") : QStringLiteral("Чтение данных с прибора учета"));
    QCOMPARE(words.size(), stop ? 1 : 2);
    QCOMPARE(words.removeAll(notSent), stop ? 0 : 1);
    QVERIFY2(words.first().startsWith(device->GetErrorReadDataFailedString()), qPrintable(words.first()));
    QVERIFY2(requests().count(keepAlive) == requests().size(), qPrintable(requests().join(" | ")));
    // A write the link ended before it left gives its page one result, before the window hears of
    // the link's end, that keeps the value it was to send as the user's and says it was told; a
    // stopped one and a read give none.
    if (!write || stop) {
        QCOMPARE(results.size(), 0);
        return;
    }
    QCOMPARE(results.size(), 1);
    QVERIFY(results.first().first.keepsTyped(QStringLiteral("1.0.0.8.4.255"), 2));
    QVERIFY(results.first().first.told());
    QCOMPARE(results.first().second, told.indexOf(ended));
}

// The one message of a write that did not go through says what the page shows of each request:
// a refused value gives way to the meter's own (read after the write while the link is up), and
// only what the page keeps marked is said to be kept, unless the page keeps refused edits too.
void tst_KRDLMSContainerManager::writeOutcomeWords_data()
{
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("ending"); // "link up", "stopped", "link lost", "disconnected" or "page read again"
    QTest::addColumn<bool>("keepsRefused");
    QTest::addColumn<QString>("message");

    const QString failed = QStringLiteral("Ошибка записи данных\n");
    const QString limitRefused
        = QStringLiteral("Не записано:\n• Порог — прибор учета отказал: чтение или запись запрещены (3)\n");
    const QString timeNotSent = QStringLiteral("Не отправлено:\n• Время — запись прервана до него\n");
    const QString lost = QStringLiteral("Запись прервана: связь с прибором учета потеряна.\n");
    const QString shownAfter
        = QStringLiteral("Вместо отклоненных значений на странице показаны значения, прочитанные с "
                         "прибора учета после записи.");
    const QString shownBefore = QStringLiteral("Вместо отклоненных значений на странице показаны значения, прочитанные "
                                               "с прибора учета до записи.");
    const QString keptUp = QStringLiteral("Не записанные изменения оставлены на странице и выделены: запись можно "
                                          "повторить.");
    const QString othersKeptUp = QStringLiteral("Остальные не записанные изменения оставлены на странице и выделены: "
                                                "запись можно повторить.");

    QTest::newRow("refused alone, link up")
        << QStringList{"limit refused, read back"} << "link up" << false << failed + limitRefused + shownAfter;
    QTest::newRow("refused, the next not sent, link up")
        << QStringList{"voltage written, read back", "limit refused, read back", "time not sent, read back"}
        << "link up" << false << failed + limitRefused + timeNotSent + shownAfter + "\n" + othersKeptUp;
    QTest::newRow("refused on a page that keeps refused edits")
        << QStringList{"voltage written, read back", "limit refused, read back", "time not sent, read back"}
        << "link up" << true << failed + limitRefused + timeNotSent + keptUp;
    QTest::newRow("refused, not read back, the page read again")
        << QStringList{"limit refused"} << "page read again" << false
        << failed + limitRefused
               + "Не все записанные значения удалось прочитать с прибора учета: страница читается заново.\n"
               + shownAfter;
    QTest::newRow("refused, link lost before the read-back")
        << QStringList{"voltage written", "limit refused", "time not sent"} << "link lost" << false
        << failed + "Записано, но не проверено чтением:\n• Напряжение\n" + limitRefused + timeNotSent + lost
               + "Записанные значения показаны на странице такими, какими их принял прибор учета.\n" + shownBefore
               + "\nОстальные не записанные изменения выделены на странице.";
    QTest::newRow("refused and read back, link lost after")
        << QStringList{"limit refused, read back", "time not sent"} << "link lost" << false
        << failed + limitRefused + timeNotSent + lost + shownAfter
               + "\nОстальные не записанные изменения выделены на странице.";
    QTest::newRow("two refused, one read back before the link went")
        << QStringList{"limit refused, read back", "time refused", "voltage not sent"} << "link lost" << false
        << failed + limitRefused + "• Время — прибор учета отказал: чтение или запись запрещены (3)\n"
               + "Не отправлено:\n• Напряжение — запись прервана до него\n" + lost
               + "Вместо отклоненных значений на странице показаны значения, прочитанные с прибора учета.\n"
                 "Остальные не записанные изменения выделены на странице.";
    QTest::newRow("a refused reset shows nothing")
        << QStringList{"reset refused"} << "link up" << false
        << failed + "Не записано:\n• Сброс — прибор учета отказал: чтение или запись запрещены (3)";
    QTest::newRow("the user disconnected while the answer was awaited")
        << QStringList{"voltage written, read back", "limit cut off", "time not sent"} << "disconnected" << false
        << failed + "Не подтверждено:\n• Порог — связь прервана до ответа прибора учета\n" + timeNotSent
               + "Запись прервана отключением от прибора учета.\nНе записанные изменения выделены на странице.";
    QTest::newRow("the meter silent, the link lost")
        << QStringList{"limit unanswered", "time not sent"} << "link lost" << false
        << failed + "Не подтверждено:\n• Порог — прибор учета не ответил\n" + timeNotSent + lost
               + "Не записанные изменения выделены на странице.";
    // The meter served the request and its answer broke off: it answered, but what is not known.
    QTest::newRow("a command whose answer broke off")
        << QStringList{"reset broken off"} << "link up" << false
        << failed + "Не подтверждено:\n• Сброс — ответ прибора учета прервался";
    QTest::newRow("a write whose answer broke off, read back equal")
        << QStringList{"limit broken off, read back, holds what was sent"} << "link up" << false
        << failed + "Не подтверждено:\n• Порог — ответ прибора учета прервался, но прибор учета хранит записанное "
                    "значение";
    QTest::newRow("a write whose answer broke off, read back other")
        << QStringList{"limit broken off, read back"} << "link up" << false
        << failed + "Не записано:\n• Порог — ответ прибора учета прервался, а прибор учета хранит другое значение\n"
               + keptUp;
    // The user's stop ended the wait for an answer on a line that kept bringing bytes: the meter is
    // there, and the write is told as stopped before its answer, not as a silent meter's.
    QTest::newRow("stopped while the answer was awaited")
        << QStringList{"voltage written, read back", "limit stopped", "time not sent, read back"} << "stopped" << false
        << QStringLiteral("Запись остановлена\nНе подтверждено:\n• Порог — запись остановлена до ответа прибора учета\n")
               + timeNotSent + keptUp;
    QTest::newRow("stopped while the answer was awaited, read back equal")
        << QStringList{"limit stopped, read back, holds what was sent", "time not sent, read back"} << "stopped" << false
        << QStringLiteral("Запись остановлена\nНе подтверждено:\n• Порог — запись остановлена до ответа прибора учета, но "
                          "прибор учета хранит записанное значение\n")
               + timeNotSent + keptUp;
    QTest::newRow("stopped while the answer was awaited, read back other")
        << QStringList{"limit stopped, read back"} << "stopped" << false
        << QStringLiteral("Запись остановлена\nНе записано:\n• Порог — запись остановлена до ответа прибора учета, а "
                          "прибор учета хранит другое значение\n")
               + keptUp;
    QTest::newRow("nothing refused, the next not sent")
        << QStringList{"voltage written, read back", "time not sent, read back"} << "link up" << false
        << failed + timeNotSent + keptUp;
}

void tst_KRDLMSContainerManager::writeOutcomeWords()
{
    QFETCH(QStringList, requests);
    QFETCH(QString, ending);
    QFETCH(bool, keepsRefused);
    QFETCH(QString, message);
    manager->SetWriteCaption(QStringLiteral("1.0.0.6.0.255"), 2, QStringLiteral("Напряжение"));
    manager->SetWriteCaption(QStringLiteral("1.0.12.35.0.255"), 2, QStringLiteral("Порог"));
    manager->SetWriteCaption(QStringLiteral("1.0.12.44.0.255"), 2, QStringLiteral("Время"));
    manager->SetWriteCaption(QStringLiteral("1.0.32.141.0.255"), -1, QStringLiteral("Сброс"));
    KRWriteOutcome outcome;
    for (const QString& request : requests)
        outcome.entries << writeEntry(request);
    outcome.linkLost = ending == QLatin1String("link lost");
    outcome.disconnected = ending == QLatin1String("disconnected");
    outcome.stopped = ending == QLatin1String("stopped");
    outcome.readBackComplete = ending == QLatin1String("link up") || outcome.stopped;
    // With the link up, a read-back that missed an attribute is followed by the page's whole read.
    const bool rereads = !outcome.linkLost && !outcome.disconnected && !outcome.readBackComplete;
    QCOMPARE(manager->WriteOutcomeText(outcome, keepsRefused, rereads), message);
}

// A stop pressed after the batch has ended but before the poll has seen it: the result still
// belongs to the task whose batch filled it, not to the stop.
void tst_KRDLMSContainerManager::lateStopLeavesTheResultItsTask()
{
    connectMeter();
    QSignalSpy results(manager.get(), &KRDLMSContainerManager::pushResult);
    PollBlocker blocker;
    manager->installEventFilter(&blocker);
    DateTimeTask task;
    manager->pullTask(&task);
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 20000);
    manager->pullTask(&stopTask);
    manager->removeEventFilter(&blocker);
    waitIdle();
    QCOMPARE(results.count(), 1);
    QCOMPARE(results.first().first().value<AbstractResult*>()->taskId, DateTimeTask::Id);
}

KORVANE_TEST(tst_KRDLMSContainerManager)
#include "tst_krdlmscontainermanager.moc"
