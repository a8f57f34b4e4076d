// Drives the push-setup containers of both firmware generations: the event catalogue and read lists
// over device facts, and read, write and read-back through the dispatcher against the simulator's
// push setups (one list with an object that is no event, a push setup the meter lacks).
#include "meter-settings/krpushsetup.h"

#include "dlms/objects/cgxdlmspushsetup.h"
#include "meter-settings/krpushsetup_v5.h"
#include "meter-settings/metersettingsroutes.h"
#include "meter-settings/pushsetupwritetask.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

namespace {

// Collects the keys of the events whose active flag is set for the given port, in the events
// container's own order. The expected lists below are ascending.
QList<int> eventsOfPort(const PushSetupParameters& parameters, int port)
{
    QList<int> out;
    for (auto it = parameters.events.constBegin(); it != parameters.events.constEnd(); ++it) {
        if (it->active[port])
            out.append(it.key());
    }
    return out;
}

// Returns one present flag per port, in the order of parameters.ports.
QList<bool> presentPorts(const PushSetupParameters& parameters)
{
    QList<bool> out;
    for (const SettingsPort& port : parameters.ports)
        out.append(port.present);
    return out;
}

// A push list entry as the simulator records it: structure of class, logical name, attribute, data index.
QString entryHex(int classId, const QString& logicalName)
{
    QByteArray bytes = QByteArray::fromHex("020412") + char(classId >> 8) + char(classId) + QByteArray::fromHex("0906");
    for (const QString& part : logicalName.split('.'))
        bytes += char(part.toInt());
    bytes += QByteArray::fromHex("0f02120000");
    return QString::fromLatin1(bytes.toHex());
}

QString eventHex(int eventNumber)
{
    // Event entries use class 1 and the logical name the container gives for the event number.
    return entryHex(1, KRPushSetup::EventLogicalName(eventNumber));
}

}

class tst_KRPushSetup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void catalogue_data();
    void catalogue();
    void readList_data();
    void readList();
    void marksOnlyCatalogueEventsOfPorts0To3();
    void timingThatDoesNotFitIsRefused_data();
    void timingThatDoesNotFitIsRefused();

    void readMeter();
    void readMeterFirmware5();
    void rewrittenListKeepsEntriesThatAreNoEvents();
    void writeOrder();
    void portTheMeterLacksIsNotWritten();
    void listNotReadIsNotRewritten_data();
    void listNotReadIsNotRewritten();
    void accessLevels_data();
    void accessLevels();
    void temporaryFailure_data();
    void temporaryFailure();

private:
    PushSetupResult* run(AbstractTask* task);
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRPushSetup::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRPushSetup::cleanup()
{
    fixture->disconnectMeter();
}

PushSetupResult* tst_KRPushSetup::run(AbstractTask* task)
{
    if (!fixture->runTask(task) || fixture->results.isEmpty())
        return nullptr;
    return dynamic_cast<PushSetupResult*>(fixture->results.last());
}

void tst_KRPushSetup::catalogue_data()
{
    QTest::addColumn<bool>("firmware5");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("meterType");
    QTest::addColumn<bool>("modelList2");
    QTest::addColumn<QList<int>>("missing");

    // Build 500 lacks elements 25 to 41, which is 17 elements, leaving 24. That is the count
    // readMeter expects from a build 410 meter.
    QTest::newRow("build 500") << false << 500 << 1 << false << QList<int>{25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35, 36,
                                                                          37, 38, 39, 40, 41};
    QTest::newRow("build 501, three phase, model 5") << false << 501 << 1 << false << QList<int>{31, 32};
    // modelList2 sets the second model list flag. With it, a three phase build 501 meter also
    // lacks 25 and 26.
    QTest::newRow("build 501, three phase, model 9") << false << 501 << 1 << true << QList<int>{25, 26, 31, 32};
    QTest::newRow("build 501, single phase, model 1") << false << 501 << 0 << false << QList<int>{27, 28, 39, 40, 41};
    QTest::newRow("firmware 5, three phase, model 5") << true << 512 << 1 << false << QList<int>{};
    QTest::newRow("firmware 5, three phase, model 15") << true << 512 << 1 << true << QList<int>{25, 26};
    QTest::newRow("firmware 5, single phase, model 1") << true << 512 << 0 << false << QList<int>{27, 28, 39, 40, 41};
}

void tst_KRPushSetup::catalogue()
{
    QFETCH(bool, firmware5);
    QFETCH(int, build);
    QFETCH(int, meterType);
    QFETCH(bool, modelList2);
    QFETCH(QList<int>, missing);
    OrlitDLMSDevice device;
    device.firmwareV5 = firmware5;
    device.firmwareMinor = build;
    device.meterType = meterType;
    device.modelListFlags[1] = modelList2;
    // The firmware generation picks the container, and both generations are then used through the
    // KRPushSetup interface.
    std::unique_ptr<KRContainerData> container(createPushSetup(&device));
    auto* push = qobject_cast<KRPushSetup*>(container.get());
    QCOMPARE(qobject_cast<KRPushSetup_v5*>(container.get()) != nullptr, firmware5);
    // The catalogue and the refreshed result both hold 41 minus the missing count. For the single
    // phase build 501 row, that is 41 − 5 = 36.
    QCOMPARE(push->EventLogicalNames().size(), 41 - missing.size());
    push->RefreshData();
    QCOMPARE(push->Result().events.size(), 41 - missing.size());
    // Each element in the enum's range is present exactly when its row does not list it as
    // missing.
    for (int element = PushFirst; element <= PushLast; ++element)
        QCOMPARE(push->Result().events.contains(static_cast<pushSetupElements>(element)), !missing.contains(element));
    // Elements 21 to 24 do not follow the order of their logical names.
    QVERIFY(push->EventLogicalNames().indexOf("0.1.96.11.22.255") < push->EventLogicalNames().indexOf("0.1.96.11.20.255"));
    // The name ending in 24 is in no row's catalogue, even though element 24 is never listed as
    // missing.
    QVERIFY(!push->EventLogicalNames().contains("0.1.96.11.24.255"));
}

void tst_KRPushSetup::readList_data()
{
    QTest::addColumn<bool>("firmware5");
    QTest::addColumn<int>("model");
    QTest::addColumn<QList<int>>("ports");

    // Models 1, 5 and 9 lack port 2, and models 4 and 8 lack port 0. Model 0 and unlisted models
    // such as 10 read all four ports, while firmware 5 reads ports 0 and 1 whatever the model.
    QTest::newRow("model 1") << false << 1 << QList<int>{0, 1, 3};
    QTest::newRow("model 5") << false << 5 << QList<int>{0, 1, 3};
    QTest::newRow("model 9") << false << 9 << QList<int>{0, 1, 3};
    QTest::newRow("model 4") << false << 4 << QList<int>{1, 2, 3};
    QTest::newRow("model 8") << false << 8 << QList<int>{1, 2, 3};
    QTest::newRow("no known model") << false << 0 << QList<int>{0, 1, 2, 3};
    QTest::newRow("model 10") << false << 10 << QList<int>{0, 1, 2, 3};
    QTest::newRow("firmware 5, model 4") << true << 4 << QList<int>{0, 1};
}

void tst_KRPushSetup::readList()
{
    QFETCH(bool, firmware5);
    QFETCH(int, model);
    QFETCH(QList<int>, ports);
    OrlitDLMSDevice device;
    device.firmwareV5 = firmware5;
    device.meterModelId = model;
    std::unique_ptr<KRContainerData> container(createPushSetup(&device));
    QString error = "unchanged";
    QStringList expected;
    for (int port : ports) {
        // Ports are taken in ascending order, each with attributes 2, 5, 6 and 7 in that order.
        for (int attribute : {2, 5, 6, 7})
            expected << QStringLiteral("0.%1.25.9.0.255/%2").arg(port).arg(attribute);
    }
    QCOMPARE(requestTexts(container->GetObjectsForRead(error)), expected);
    QVERIFY(error.isEmpty());
    container->RefreshData();
    const auto* push = qobject_cast<KRPushSetup*>(container.get());
    // After RefreshData, a port is present exactly when it was in the read list.
    for (int port = 0; port < 4; ++port)
        QCOMPARE(push->Result().ports[port].present, ports.contains(port));
}

void tst_KRPushSetup::marksOnlyCatalogueEventsOfPorts0To3()
{
    OrlitDLMSDevice device;
    // Build 410 is at or below 500, so catalogue names from .25 upward are not events here.
    device.firmwareMinor = 410;
    KRPushSetup push(&device);
    PushSetupWriteTask task;
    task.events[PushPowerOffStart].active[0] = true;
    // The task ticks one event on port 0 before any read, so port 0's wanted list differs from the
    // empty one the container holds.
    push.setParametersForWrite(&task);
    // Port 4 lies outside 0 to 3 and yields no list objects, while port 0 yields one.
    QVERIFY(push.CreateListObjects(4).isEmpty());
    QCOMPARE(push.CreateListObjects(0).size(), 1);
    // Neither a list for port 4 nor names outside this build's catalogue on port 0 mark anything,
    // so after the refresh every port has an empty event list.
    push.FindAndFillEventList("0.1.96.11.0.255", 4);
    push.FindAndFillEventList("0.1.96.11.25.255", 0);
    push.FindAndFillEventList("0.1.96.11.29.255", 0);  // an event of builds above 500
    push.RefreshData();
    for (int port = 0; port < 4; ++port)
        QVERIFY(eventsOfPort(push.Result(), port).isEmpty());
    // Only in-range ports report a change. Port 0 reports one because the task's tick differs from
    // the empty list it holds.
    QVERIFY(!push.isChangedObjects(4, PushPowerOffStart));
    QVERIFY(push.isChangedObjects(0, PushPowerOffStart));
}

void tst_KRPushSetup::timingThatDoesNotFitIsRefused_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("repeat");
    QTest::addColumn<QString>("error");

    QTest::newRow("retries 256") << 0 << 0 << 256 << 0 << "RS-485, Количество повторов: допустимы значения от 0 до 255";
    QTest::newRow("delay 65536") << 1 << 65536 << 0 << 0
                                 << "Оптопорт, Интервал задержки выхода, сек: допустимы значения от 0 до 65535";
    QTest::newRow("negative repetition delay") << 3 << 0 << 0 << -1
                                               << "И2, Задержка повтора, сек: допустимы значения от 0 до 65535";
    // The largest allowed values all pass, and the text comes back empty.
    QTest::newRow("largest values fit") << 0 << 65535 << 255 << 65535 << "";
}

void tst_KRPushSetup::timingThatDoesNotFitIsRefused()
{
    QFETCH(int, port);
    QFETCH(int, delay);
    QFETCH(int, count);
    QFETCH(int, repeat);
    QFETCH(QString, error);
    OrlitDLMSDevice device;
    KRPushSetup push(&device);
    // As after a reading that ran to its end and gave the RS-485 port's delay.
    QString text;
    // Noting the whole read list and then one read of port 0's attribute 5 puts the container in
    // the state it has after a finished reading.
    push.NoteReadRequests(push.GetObjectsForRead(text));
    push.NoteRead("0.0.25.9.0.255", 5);
    push.RefreshData();
    PushSetupWriteTask task;
    // repeatCount may be 0 to 255 and both delays 0 to 65535. The rows break these limits on ports
    // 1 and 3 as well as on port 0, so the check covers ports other than the one noted as read.
    task.ports[port].outputDelayInterval = delay;
    task.ports[port].repeatCount = count;
    task.ports[port].repeatDelay = repeat;
    push.setParametersForWrite(&task);
    // An out-of-range value empties the write list and sets the text to the port's name, the field
    // and its range.
    const QList<QVariant> list = push.GetObjectsForWrite(text, 0);
    QCOMPARE(text, error);
    QCOMPARE(list.isEmpty(), !error.isEmpty());
}

void tst_KRPushSetup::readMeter()
{
    // Association 32 may read the push setups.
    QVERIFY(fixture->connectMeter("single-fw410.json", 32));
    PushSetupTask task;
    PushSetupResult* result = run(&task);
    QVERIFY(result);
    QVERIFY(fixture->errors.isEmpty());
    // The single-fw410 meter has no push setup on port 2.
    QCOMPARE(presentPorts(*result), (QList<bool>{true, true, false, true}));
    QCOMPARE(result->events.size(), 24);
    QCOMPARE(eventsOfPort(*result, 0), (QList<int>{1, 2, 21, 23}));
    // 0.1.96.11.25.255 is no event; 0.1.96.11.41.255 is no event below build 501.
    QCOMPARE(eventsOfPort(*result, 1), QList<int>{1});
    QCOMPARE(eventsOfPort(*result, 3), QList<int>{11});
    QCOMPARE(result->ports[0].outputDelayInterval, 10);
    QCOMPARE(result->ports[0].repeatCount, 3);
    QCOMPARE(result->ports[0].repeatDelay, 30);
    QCOMPARE(result->ports[3].repeatDelay, 120);
    // A port the meter lacks keeps 0 in its timing fields.
    QCOMPARE(result->ports[2].repeatDelay, 0);
}

void tst_KRPushSetup::readMeterFirmware5()
{
    QVERIFY(fixture->connectMeter("three-v5.json", 32));
    PushSetupTask task;
    PushSetupResult* result = run(&task);
    QVERIFY(result);
    // Firmware 5 asks for ports 0 and 1 only, with attributes 2, 5, 6 and 7 each.
    QCOMPARE(fixture->requests(), (QStringList{"get 0.0.25.9.0.255/2", "get 0.0.25.9.0.255/5", "get 0.0.25.9.0.255/6",
                                               "get 0.0.25.9.0.255/7", "get 0.1.25.9.0.255/2", "get 0.1.25.9.0.255/5",
                                               "get 0.1.25.9.0.255/6", "get 0.1.25.9.0.255/7"}));
    QCOMPARE(presentPorts(*result), (QList<bool>{true, true, false, false}));
    // 39 of the 41 catalogue elements are events on this meter.
    QCOMPARE(result->events.size(), 39);
    QCOMPARE(eventsOfPort(*result, 1), (QList<int>{1, 39}));
    QCOMPARE(result->ports[1].outputDelayInterval, 20);
}

void tst_KRPushSetup::rewrittenListKeepsEntriesThatAreNoEvents()
{
    QVERIFY(fixture->connectMeter("single-fw410.json", 48));
    PushSetupTask read;
    PushSetupResult* before = run(&read);
    QVERIFY(before);

    PushSetupWriteTask same;
    static_cast<PushSetupParameters&>(same) = *before;
    // A refused task brings no result: the page keeps its table.
    QVERIFY(fixture->runTask(&same));
    QVERIFY(fixture->results.isEmpty());
    QCOMPARE(fixture->errors, QStringList{"Не было внесено изменений в параметры"});
    QVERIFY(fixture->requests().isEmpty());

    PushSetupWriteTask task;
    static_cast<PushSetupParameters&>(task) = *before;
    task.events[PushReverseConnectionStart].active[0] = true;
    PushSetupResult* after = run(&task);
    QVERIFY(after);
    QVERIFY(fixture->errors.isEmpty());
    // Ticking one event on port 0 sends only that port's list (attribute 2) and then reads it
    // back.
    QCOMPARE(fixture->requests(), (QStringList{"set 0.0.25.9.0.255/2", "get 0.0.25.9.0.255/2"}));
    // Six entries go out: the one built from 57 stays first, followed by five event entries. The
    // read-back then shows five events on port 0.
    const QString expected = "0106" + eventHex(57) + eventHex(0) + eventHex(1) + eventHex(2) + eventHex(22) + eventHex(20);
    // The first recorded request is the set, and its raw bytes are the value that was sent.
    QCOMPARE(QString::fromLatin1(fixture->server->model().requests().first().raw.toHex()), expected);
    QCOMPARE(eventsOfPort(*after, 0), (QList<int>{1, 2, 3, 21, 23}));

    // Dropping an event keeps the foreign entry once more, from the read-back list.
    PushSetupWriteTask drop;
    static_cast<PushSetupParameters&>(drop) = *after;
    // The base is now the read-back result. Five entries go out, with the entry built from 57
    // still first.
    drop.events[PushPowerOffStart].active[0] = false;
    QVERIFY(run(&drop));
    QCOMPARE(QString::fromLatin1(fixture->server->model().requests().first().raw.toHex()),
             "0105" + eventHex(57) + eventHex(1) + eventHex(2) + eventHex(22) + eventHex(20));
}

void tst_KRPushSetup::writeOrder()
{
    QVERIFY(fixture->connectMeter("single-fw410.json", 48));
    PushSetupTask read;
    PushSetupResult* before = run(&read);
    QVERIFY(before);
    PushSetupWriteTask task;
    static_cast<PushSetupParameters&>(task) = *before;
    task.ports[0].repeatDelay = 45;
    task.ports[0].outputDelayInterval = 5;
    task.ports[1].repeatCount = 7;
    task.events[PushOverloadStart].active[1] = true;
    task.events[PushPowerOffEnd].active[0] = false;
    // The write to port 0 goes out regardless of this flag.
    task.ports[0].present = false;  // the page's flags are not used
    PushSetupResult* after = run(&task);
    QVERIFY(after);
    // Timing sets come first, port by port in attribute order, followed by the lists of ports 0
    // and 1. The read-back gets follow in the same order as the sets.
    QCOMPARE(fixture->requests(),
             (QStringList{"set 0.0.25.9.0.255/5", "set 0.0.25.9.0.255/7", "set 0.1.25.9.0.255/6", "set 0.0.25.9.0.255/2",
                          "set 0.1.25.9.0.255/2", "get 0.0.25.9.0.255/5", "get 0.0.25.9.0.255/7", "get 0.1.25.9.0.255/6",
                          "get 0.0.25.9.0.255/2", "get 0.1.25.9.0.255/2"}));
    QStringList raw;
    for (const RequestRecord& r : fixture->server->model().requests()) {
        // Keeps the raw bytes of the timing sets and leaves out the lists on attribute 2.
        if (r.service == RequestRecord::Set && r.index != 2)
            raw << QString::fromLatin1(r.raw.toHex());
    }
    // The values go out in request order: 5 to attribute 5, 45 to attribute 7, and 7 to port 1's
    // attribute 6.
    QCOMPARE(raw, (QStringList{"120005", "12002d", "1107"}));
    QCOMPARE(after->ports[0].repeatDelay, 45);
    QCOMPARE(after->ports[1].repeatCount, 7);
    QCOMPARE(eventsOfPort(*after, 0), (QList<int>{1, 21, 23}));
    // Port 1's entries that are no events of this meter (0.1.96.11.25 and .41) stay first.
    QCOMPARE(eventsOfPort(*after, 1), (QList<int>{1, 5}));
    // The fifth request is port 1's list, and it again carries the entry built for 25.
    QVERIFY(fixture->server->model().requests().at(4).raw.toHex().contains(
        QByteArray::fromHex(eventHex(25).toLatin1()).toHex()));
}

// On a meter of model 1 the push setup of port 2 does not exist; a write to it would fail and stop
// the write of port 3 behind it.
void tst_KRPushSetup::portTheMeterLacksIsNotWritten()
{
    QVERIFY(fixture->connectMeter("single-fw410.json", 48));
    QVERIFY(!fixture->server->model().hasObject("0.2.25.9.0.255"));
    PushSetupTask read;
    PushSetupResult* before = run(&read);
    QVERIFY(before);
    PushSetupWriteTask task;
    static_cast<PushSetupParameters&>(task) = *before;
    task.ports[2].outputDelayInterval = 15;
    task.ports[2].present = true;
    task.events[PushPowerOffStart].active[2] = true;
    // Port 2's timing, present flag and event tick are all set, but only port 3's change goes out,
    // and no error is reported.
    task.ports[3].repeatDelay = 100;
    PushSetupResult* after = run(&task);
    QVERIFY(after);
    QVERIFY(fixture->errors.isEmpty());
    QCOMPARE(fixture->requests(), (QStringList{"set 0.3.25.9.0.255/7", "get 0.3.25.9.0.255/7"}));
    QCOMPARE(after->ports[3].repeatDelay, 100);
    // The present flag follows what the meter answered, not what the task set.
    QVERIFY(!after->ports[2].present);
}

void tst_KRPushSetup::listNotReadIsNotRewritten_data()
{
    QTest::addColumn<bool>("readFirst");

    QTest::newRow("write before any read") << false;
    QTest::newRow("read of the list refused") << true;
}

// The page shows such a port's events unticked; a tick must not replace what the meter pushes.
void tst_KRPushSetup::listNotReadIsNotRewritten()
{
    QFETCH(bool, readFirst);
    QVERIFY(fixture->connectMeter("single-fw410.json", 48));
    const QByteArray port0 = fixture->meterBytes("0.0.25.9.0.255", 2);
    QVERIFY(!port0.isEmpty());
    PushSetupWriteTask task;
    if (readFirst) {
        // Makes the simulator refuse the read of port 0's list. The read still brings a result
        // with no events on port 0, and clearFaults lets later requests through.
        fixture->refuse("0.0.25.9.0.255", 2);
        PushSetupTask read;
        PushSetupResult* before = run(&read);
        QVERIFY(before);
        fixture->server->model().clearFaults();
        QCOMPARE(eventsOfPort(*before, 0), QList<int>{});
        static_cast<PushSetupParameters&>(task) = *before;
    }
    task.events[PushReverseConnectionStart].active[0] = true;
    QVERIFY(fixture->runTask(&task));
    QVERIFY(fixture->results.isEmpty());
    // Before any reading nothing at all is written; after one, only the port whose list was not read is kept.
    QCOMPARE(fixture->errors, QStringList{readFirst ? "RS-485: список событий не прочитан, настройки не изменены"
                                                    : "Параметры не прочитаны с прибора учета: изменения не записаны"});
    // No request leaves at all, so port 0's bytes on the meter stay as they were.
    QVERIFY(fixture->requests().isEmpty());
    QCOMPARE(fixture->meterBytes("0.0.25.9.0.255", 2), port0);

    if (readFirst) {
        // The ports that were read can still be changed.
        task.events[PushReverseConnectionStart].active[0] = false;
        // Moving the tick to port 3 writes and reads back only port 3's list, and port 0 stays
        // untouched.
        task.events[PushReverseConnectionStart].active[3] = true;
        PushSetupResult* after = run(&task);
        QVERIFY(after);
        QVERIFY(fixture->errors.isEmpty());
        QCOMPARE(fixture->requests(), (QStringList{"set 0.3.25.9.0.255/2", "get 0.3.25.9.0.255/2"}));
        QCOMPARE(eventsOfPort(*after, 3), (QList<int>{3, 11}));
        QCOMPARE(fixture->meterBytes("0.0.25.9.0.255", 2), port0);
    }
}

void tst_KRPushSetup::accessLevels_data()
{
    QTest::addColumn<int>("association");
    QTest::addColumn<QList<int>>("port0");
    QTest::addColumn<QStringList>("errors");

    // The public client may not read the push setups, the reader may not write them: the meter refuses.
    QTest::newRow("public client") << 16 << QList<int>{} << QStringList{"Ошибка записи данных"};
    QTest::newRow("reader") << 32 << QList<int>{1, 2, 21, 23} << QStringList{"Ошибка записи данных"};
    // The configurator can both read and write, so no error is expected.
    QTest::newRow("configurator") << 48 << QList<int>{1, 2, 21, 23} << QStringList{};
}

void tst_KRPushSetup::accessLevels()
{
    QFETCH(int, association);
    QFETCH(QList<int>, port0);
    QFETCH(QStringList, errors);
    QVERIFY(fixture->connectMeter("single-fw410.json", association));
    PushSetupTask read;
    PushSetupResult* before = run(&read);
    QVERIFY(before);
    // Even the public client's read brings a result, with port 0's events empty.
    QCOMPARE(eventsOfPort(*before, 0), port0);

    PushSetupWriteTask task;
    static_cast<PushSetupParameters&>(task) = *before;
    task.ports[1].repeatCount = 9;
    // A result comes back even when the meter refuses the write.
    QVERIFY(run(&task));
    QCOMPARE(fixture->errorLeads(), errors);
    if (errors.isEmpty())
        QCOMPARE(fixture->requests().first(), QStringLiteral("set 0.1.25.9.0.255/6"));
}

void tst_KRPushSetup::temporaryFailure_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("times");       // answers of "temporary failure" before the meter serves; 0: every one
    QTest::addColumn<QString>("message"); // the lead of the one box, empty for none

    QTest::newRow("read, answered once") << false << 1 << QString();
    QTest::newRow("read, every time") << false << 0 << QStringLiteral("Ошибка чтения данных");
    QTest::newRow("write, answered once") << true << 1 << QString();
    QTest::newRow("write, every time") << true << 0 << QStringLiteral("Ошибка записи данных");
}

// A meter answering "temporary failure" is asked again within the request's tries: once is no
// fault at all, every time is one box and the link kept. Any page would do; push setup reads and
// writes plain attributes.
void tst_KRPushSetup::temporaryFailure()
{
    QFETCH(bool, write);
    QFETCH(int, times);
    QFETCH(QString, message);
    const QString logicalName = QStringLiteral("0.0.25.9.0.255");
    // Attribute 6 of a push setup holds the repeat count, as writeOrder shows.
    const int repeatCount = 6;
    QVERIFY(fixture->connectMeter("single-fw417.json", 48));
    // This is the value the meter holds before the test. The write case raises it by one.
    const int held = fixture->meterRaw(logicalName, repeatCount).toInt();
    PushSetupTask read;
    PushSetupWriteTask change;
    if (write) {
        PushSetupResult* before = run(&read);
        QVERIFY(before);
        static_cast<PushSetupParameters&>(change) = *before;
        change.ports[0].repeatCount = held + 1;
    }
    // Armed after the write case's read, so the failures meet only the task under test. A times
    // value of 0 answers every try with the failure.
    fixture->answerTemporaryFailure(logicalName, repeatCount, times, write);
    PushSetupResult* shown = run(write ? static_cast<AbstractTask*>(&change) : &read);
    // The link stays connected even when every try fails.
    QCOMPARE(fixture->shownState(), DeviceConnected);
    QCOMPARE(fixture->errorLeads(), message.isEmpty() ? QStringList() : QStringList{message});
    if (times == 0) {
        if (write)
            QVERIFY2(fixture->errors.first().contains("временный отказ (2)"), qPrintable(fixture->errors.first()));
        return;
    }
    QVERIFY(shown);
    // After a retry that is served, the shown value and the meter agree: held for a read, held + 1
    // for a write.
    const int expected = write ? held + 1 : held;
    QCOMPARE(shown->ports[0].repeatCount, expected);
    QCOMPARE(fixture->meterRaw(logicalName, repeatCount).toInt(), expected);
}

KORVANE_TEST(tst_KRPushSetup)
#include "tst_krpushsetup.moc"
