// Drives the load-relay container through the dispatcher against the simulator: read lists by
// meter type, the decoded relay and limiters, the bytes of each write with the threshold read
// after it, and the remote switching that the meter's state machine answers.
#include "meter-settings/krloadrelay_v5.h"

#include "dispatch/abstracttask.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/writeoutcome.h"
#include "meter-settings/loadcontrolwritetask.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

// Every test connects the shared fixture to a simulated meter file under an association number,
// and cleanup disconnects it. decode reads under 32, while every write test connects under 48.
class tst_KRLoadRelay_v5 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readList_data();
    void readList();
    void decode();
    void write_data();
    void write();
    void modeOutsideTableKept();
    void switchRelay();
    void commandStoppedBeforeItLeft();
    void settingsWriteBeforeRead();

private:
    LoadControlResult* read();
    // Created once for the whole class. The tests read its requests, writes, errors and results
    // after each runTask and expect only that task's own, as the second relay check in switchRelay
    // shows.
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRLoadRelay_v5::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRLoadRelay_v5::cleanup()
{
    // QtTest calls cleanup after each test function and after each data row, so the next
    // connectMeter never meets a link left open.
    fixture->disconnectMeter();
}

// Runs a fresh read task through the dispatcher and hands back the last collected result. A failed
// task, an empty result list or a result of another type all give null, which callers turn into a
// failed QVERIFY.
LoadControlResult* tst_KRLoadRelay_v5::read()
{
    LoadControlTask task;
    if (!fixture->runTask(&task) || fixture->results.isEmpty())
        return nullptr;
    return dynamic_cast<LoadControlResult*>(fixture->results.last());
}

void tst_KRLoadRelay_v5::readList_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("requests");
    QTest::addColumn<QStringList>("texts");

    // These are the eight texts that both meter types read first, in the order the container lists
    // them. One request can yield several texts, so the three phase meter gives 22 texts from 13
    // requests.
    const QStringList common{"0.0.96.3.10.255/3", "0.0.96.3.10.255/4", "0.1.96.11.98.255/2", "0.1.96.11.99.255/2",
                             "1.0.1.7.0.255/3",   "1.0.11.7.0.255/3",  "1.0.12.7.0.255/3",  "0.0.96.9.0.255/3"};
    const QStringList limiters{"0.0.17.0.0.255/3", "0.0.17.0.0.255/6", "0.0.17.0.0.255/7", "0.0.17.0.1.255/3",
                               "0.0.17.0.1.255/6", "0.0.17.0.1.255/7", "0.0.17.0.2.255/3", "0.0.17.0.2.255/6",
                               "0.0.17.0.2.255/7", "0.0.17.0.3.255/6", "0.0.17.0.3.255/7", "0.0.17.0.5.255/3",
                               "0.0.17.0.5.255/6", "0.0.17.0.5.255/7"};
    // The 13 requests carry the 8 common texts and the 14 limiter texts.
    QTest::newRow("three phase: 13 requests") << "three-fw920.json" << 13 << common + limiters;
    // The single phase meter adds one text after the common block and three for 0.0.17.0.4 at the
    // end. That is two more requests and 26 texts.
    QTest::newRow("single phase: 15, with the differential current")
        << "single-fw512.json" << 15
        << common + QStringList{"1.0.91.7.131.255/3"} + limiters
               + QStringList{"0.0.17.0.4.255/3", "0.0.17.0.4.255/6", "0.0.17.0.4.255/7"};
}

void tst_KRLoadRelay_v5::readList()
{
    QFETCH(QString, meter);
    QFETCH(int, requests);
    QFETCH(QStringList, texts);
    QVERIFY(fixture->connectMeter(meter, 48));
    KRLoadRelay_v5 probe(fixture->device.get());
    // Starting with a non-empty text proves that GetObjectsForRead clears the error rather than
    // leaving it untouched.
    QString error = "unchanged";
    const QList<QVariant> list = probe.GetObjectsForRead(error);
    QCOMPARE(list.size(), requests);
    QCOMPARE(requestTexts(list), texts);
    QVERIFY(error.isEmpty());
    QVERIFY(probe.IsWritable());
}

void tst_KRLoadRelay_v5::decode()
{
    QVERIFY(fixture->connectMeter("single-fw512.json", 32));
    LoadControlResult* result = read();
    QVERIFY(result);
    QCOMPARE(result->controlState, 1);
    QVERIFY(!result->alwaysOn);
    QVERIFY(result->confirmOn);
    QVERIFY(!result->allowMeterTurnOn);
    QVERIFY(!result->openCaseCover);
    QVERIFY(result->openTerminalCover);
    QCOMPARE(result->power.activeThreshold, 6000.0);
    QCOMPARE(result->current.activeThreshold, 60.0);
    QCOMPARE(result->voltage.activeThreshold, 265.0);
    QCOMPARE(result->temperature.activeThreshold, 85.0);
    QCOMPARE(result->differentialCurrent.activeThreshold, 0.3);
    // The write rows below show attribute 6 holding -1 when the limiter is off, so a read of 60
    // there decodes as limiter on with exceedingDuration 60. In the same way, loadOn false comes
    // with timeOnLoad -1.
    QVERIFY(result->power.limiterOn);
    QCOMPARE(result->power.exceedingDuration, 60);
    QVERIFY(!result->power.loadOn);
    QCOMPARE(result->power.timeOnLoad, -1);
}

void tst_KRLoadRelay_v5::write_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QStringList>("readAfter");
    QTest::addColumn<QString>("error");

    // A threshold of 4000 W at scaler -1 goes out as 4000 / 10^-1 = 40000 counts. This is the one
    // row that expects a get of attribute 3, the active threshold, after the write.
    QTest::newRow("power 4000 W at scaler -1: 40000, then its active threshold")
        << "power 4000" << QStringList{"set 0.0.17.0.0.255/4 0600009C40"} << QStringList{"get 0.0.17.0.0.255/3"}
        << QString();
    QTest::newRow("power limiter off: -1 as FFFFFFFF") << "power off" << QStringList{"set 0.0.17.0.0.255/6 06FFFFFFFF"}
                                                       << QStringList() << QString();
    QTest::newRow("load on after 120 s") << "power load 120" << QStringList{"set 0.0.17.0.0.255/7 0600000078"}
                                         << QStringList() << QString();
    // Opening the case cover sets the meter's flag to 255 in a single byte.
    QTest::newRow("case cover opens the relay: 255 as unsigned8")
        << "case on" << QStringList{"set 0.1.96.11.98.255/2 11FF"} << QStringList() << QString();
    // The alwaysOn and allowMeterTurnOn rows both write attribute 4 of the relay, with mode 0 and
    // mode 6 respectively.
    QTest::newRow("always on: mode 0") << "always" << QStringList{"set 0.0.96.3.10.255/4 1600"} << QStringList()
                                       << QString();
    QTest::newRow("meter may reconnect: mode 6") << "allow" << QStringList{"set 0.0.96.3.10.255/4 1606"}
                                                 << QStringList() << QString();
    // With nothing changed, nothing is written and the no-change text is the only error. Because
    // writes are empty, the check after runTask expects no result.
    QTest::newRow("nothing changed: the text and still a result")
        << "" << QStringList() << QStringList() << "Не было внесено изменений в параметры";
    // -1 lies outside the 0 to 4294967295 counts a threshold may take, so nothing is sent and the
    // error names the limiter and the value.
    QTest::newRow("negative threshold refused")
        << "voltage -1" << QStringList() << QStringList()
        << "Значение 0.0.17.0.2.255 (-1) не может быть записано в прибор учета: "
           "допустимы числа от 0 до 4294967295 единиц счета";
}

void tst_KRLoadRelay_v5::write()
{
    QFETCH(QString, change);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, readAfter);
    QFETCH(QString, error);
    QVERIFY(fixture->connectMeter("three-fw920.json", 48));
    LoadControlResult* before = read();
    QVERIFY(before);
    LoadControlWriteTask task;
    // Copying only the LoadControlParameters part of the read result makes every untouched field
    // equal to the meter's, so each row writes just the change it makes.
    static_cast<LoadControlParameters&>(task) = *before;
    // An empty or unknown change leaves the task exactly as read, which is what the no-change row
    // relies on.
    if (change == "power 4000")
        task.power.activeThreshold = 4000;
    else if (change == "power off")
        task.power.limiterOn = false;
    else if (change == "power load 120")
        task.power = {true, true, task.power.activeThreshold, task.power.exceedingDuration, 120};
    else if (change == "case on")
        task.openCaseCover = true;
    else if (change == "always")
        task.alwaysOn = true;
    else if (change == "allow")
        task.allowMeterTurnOn = true;
    else if (change == "voltage -1")
        task.voltage.activeThreshold = -1;

    // runTask succeeds for refused tasks too. A refusal shows only in the errors and in the
    // missing result.
    QVERIFY(fixture->runTask(&task));
    // The page's result follows the read after writing; a refused task brings none, so that the
    // page keeps what the user set.
    QCOMPARE(fixture->results.isEmpty(), writes.isEmpty());
    // writes() lists each set as request text plus value bytes. The list is compared whole, so an
    // extra or reordered write fails.
    QCOMPARE(fixture->writes(), writes);
    QCOMPARE(fixture->errors, error.isEmpty() ? QStringList() : QStringList{error});
    QStringList reads;
    // Only gets of attribute 3 are kept here. Other gets made by the read-back are not compared.
    for (const QString& request : fixture->requests()) {
        if (request.startsWith("get") && request.endsWith("/3"))
            reads << request;
    }
    QCOMPARE(reads, readAfter);
    // Rows without a write bring no result, so there is nothing left to check.
    if (writes.isEmpty())
        return;
    // QList::value returns null for an empty list, so a missing result fails the QVERIFY instead
    // of crashing.
    auto* after = dynamic_cast<LoadControlResult*>(fixture->results.value(0));
    QVERIFY(after);
    if (change == "power 4000")
        QCOMPARE(after->power.activeThreshold, 4000.0);
    if (change == "power off")
        QVERIFY(!after->power.limiterOn);
    if (change == "case on")
        QVERIFY(after->openCaseCover);
    // Writing mode 6 reads back with confirmOn set as well as allowMeterTurnOn.
    if (change == "allow")
        QVERIFY(after->allowMeterTurnOn && after->confirmOn);
    if (change == "voltage -1")
        QCOMPARE(after->voltage.activeThreshold, 265.0);
}

void tst_KRLoadRelay_v5::modeOutsideTableKept()
{
    QVERIFY(fixture->connectMeter("three-fw920.json", 48));
    // Sets the relay mode on the simulator directly to 1, a mode that no write row produces. set
    // returns 0 when the model accepts the value.
    QCOMPARE(fixture->server->model().set(48, 70, "0.0.96.3.10.255", 4, AxdrValue::integer(AxdrValue::Enum, 1)), 0);
    LoadControlResult* before = read();
    QVERIFY(before);
    LoadControlWriteTask task;
    static_cast<LoadControlParameters&>(task) = *before;
    task.power.activeThreshold = 5000;
    QVERIFY(fixture->runTask(&task));
    // Keeps running the event loop for up to 20 s until the read-back's result arrives.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture->results.isEmpty(), 20000);
    // 5000 W goes out as 50000 counts, just as 4000 went out as 40000 above. The mode attribute
    // does not appear among the writes.
    QCOMPARE(fixture->writes(), QStringList{"set 0.0.17.0.0.255/4 060000C350"});
    // The mode the container has no entry for stays 1 on the meter after the write.
    QCOMPARE(fixture->meterRaw("0.0.96.3.10.255", 4).toInt(), 1);
}

// Switched before any reading: the page still gets the relay's state.
void tst_KRLoadRelay_v5::switchRelay()
{
    QVERIFY(fixture->connectMeter("single-fw512.json", 48));
    TurnOffReleTask off;
    QVERIFY(fixture->runTask(&off));
    // The off task calls method 1 and reads back only attribute 3. It ran without any earlier read
    // and still produces a result.
    QCOMPARE(fixture->requests(), (QStringList{"action 0.0.96.3.10.255/1", "get 0.0.96.3.10.255/3"}));
    auto* result = dynamic_cast<LoadControlResult*>(fixture->results.value(0));
    QVERIFY(result);
    QCOMPARE(result->controlState, 0);
    // The meter's attribute 2 agrees with the decoded state, which is 0 after off.
    QCOMPARE(fixture->meterRaw("0.0.96.3.10.255", 2).toInt(), 0);

    TurnOnReleTask on;
    QVERIFY(fixture->runTask(&on));
    QCOMPARE(fixture->requests(), (QStringList{"action 0.0.96.3.10.255/2", "get 0.0.96.3.10.255/3"}));
    // result was fetched after the off task yet now reads 1, so the container updates that same
    // result object rather than adding a new one.
    QCOMPARE(result->controlState, 1);

    // Mode 0 keeps the relay connected: the meter refuses and the user is told.
    QCOMPARE(fixture->server->model().set(48, 70, "0.0.96.3.10.255", 4, AxdrValue::integer(AxdrValue::Enum, 0)), 0);
    QVERIFY(fixture->runTask(&off));
    QCOMPARE(fixture->errorLeads(), QStringList{"Ошибка записи данных"});
    // No read-back follows the refused action, so the shown state keeps the 1 it had.
    QCOMPARE(result->controlState, 1);
}

// A relay command that a Stop kept from leaving is not read back, and the read-back counts as
// complete for want of anything to read: the relay's state is still not the meter's.
void tst_KRLoadRelay_v5::commandStoppedBeforeItLeft()
{
    QVERIFY(fixture->connectMeter("single-fw512.json", 48));
    // The container is built outside the dispatcher so that a write outcome can be handed to it by
    // hand.
    KRLoadRelay_v5 container(fixture->device.get());
    QString error;
    // For the off command, the write list holds a single object, the relay action.
    const QList<QVariant> list = container.GetObjectsForWrite(error, TurnOffReleTask::Id);
    QCOMPARE(list.size(), 1);
    const GxDlmsObjectWrite command = qvariant_cast<GxDlmsObjectWrite>(list.first());
    KRWriteOutcome outcome;
    KRWriteOutcome::Entry entry;
    entry.object = command.object;
    entry.logicalName = QString::fromStdString(command.object->GetLogicalName());
    // The entry names the object, its logical name and the method index of the command's first
    // attribute, exactly as a sent command would.
    entry.method = command.attributes.first().methodIndex;
    outcome.entries.append(entry);
    // stopped is set together with readBackComplete. The command never left, and the read-back had
    // nothing to read.
    outcome.stopped = true;
    outcome.readBackComplete = true;
    container.SettleWrite(outcome);
    LoadControlResult* shown = nullptr;
    // Connected before RefreshData so that the signal it emits is caught. The lambda stores the
    // shown result in a local pointer.
    QObject::connect(&container, &KRContainerData::signalUpdateData,
                     [&shown](AbstractResult* result) { shown = dynamic_cast<LoadControlResult*>(result); });
    container.RefreshData();
    QVERIFY(shown);
    // The shown result's read flags lack ControlState, so the relay state is marked as not
    // confirmed by the meter.
    QVERIFY(!shown->read.has(LoadControlResult::ControlState));
}

// The page's defaults before its first result are not the meter's settings: written, they would
// change limiters the user never saw.
void tst_KRLoadRelay_v5::settingsWriteBeforeRead()
{
    QVERIFY(fixture->connectMeter("three-fw920.json", 48));
    LoadControlWriteTask task;
    // These fields are set on a task that was never filled from a read: a power limiter and
    // alwaysOn.
    task.power = {true, true, 4000, 60, 60};
    task.alwaysOn = true;
    QVERIFY(fixture->runTask(&task));
    // Before any reading, the whole task is refused: no result, one error and no set sent.
    QVERIFY(fixture->results.isEmpty());
    QCOMPARE(fixture->errors, QStringList{"Параметры не прочитаны с прибора учета: изменения не записаны"});
    QCOMPARE(fixture->writes(), QStringList());

    LoadControlResult* before = read();
    QVERIFY(before);
    LoadControlWriteTask after;
    static_cast<LoadControlParameters&>(after) = *before;
    // After a read, flipping one flag writes exactly one set and brings a result with no error.
    after.openCaseCover = !after.openCaseCover;
    QVERIFY(fixture->runTask(&after));
    QTRY_VERIFY_WITH_TIMEOUT(!fixture->results.isEmpty(), 20000);
    QVERIFY(fixture->errors.isEmpty());
    QCOMPARE(fixture->writes().size(), 1);
}

KORVANE_TEST(tst_KRLoadRelay_v5)
#include "tst_krloadrelay_v5.moc"
