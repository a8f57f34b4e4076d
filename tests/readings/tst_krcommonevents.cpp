// The journal containers: each journal against the simulator's meters through the dispatcher, and
// the row decoding of the base and of the journals with their own decoding on profiles filled in
// memory the way a read fills them.
#include "readings/krcommonevents.h"
#include "readings/krcommoneventsbitmask.h"
#include "readings/kreventsaccesscontrol.h"
#include "readings/kreventsdatacorrection.h"
#include "readings/kreventstimecorrection.h"

#include "dispatch/abstracttask.h"
#include "link/gxdlmsobjectread.h"
#include "profilefill.h"
#include "dispatch/krtaskroute.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QtTest>

#include <functional>
#include <memory>

using namespace profilefill;

namespace {

using Factory = std::function<KRCommonEvents*(OrlitDLMSDevice*)>;

// Builds a Factory that makes a journal of type T on the given device; the caller owns the new
// object, and requests and codeKeys hand it straight to a unique_ptr.
template <class T>
Factory make()
{
    return [](OrlitDLMSDevice* device) { return new T(device); };
}

// Midnight of the day every in-memory row is stamped on; at() counts minutes from it.
const QDateTime day(QDate(2024, 2, 10), QTime(0, 0));

// The time that many minutes after day. For example, at(90) is 01:30 and at(31) is 00:31, the
// times timeCorrection expects to see rendered.
QDateTime at(int minutes)
{
    return day.addSecs(minutes * 60);
}

}

// Registers Factory as a meta-type so the data tables can carry one journal constructor per row
// and QFETCH can take it back out.
Q_DECLARE_METATYPE(Factory)

class tst_KRCommonEvents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void readMeter_data();
    void readMeter();
    void requests_data();
    void requests();
    void baseRows();
    void codeKeys_data();
    void codeKeys();
    void voltageColumns_data();
    void voltageColumns();
    void billingInterval();
    void secondRefreshReplaces();
    void unreadColumnsAreAnError();
    void refusedReadIsAnError();
    void accessControl_data();
    void accessControl();
    void dataCorrection();
    void timeCorrection();

private:
    std::unique_ptr<MeterFixture> fixture;
    // A device of its own, never connected, for the containers filled in memory.
    std::unique_ptr<OrlitDLMSDevice> device;
};

// Runs once: registers AbstractResult* as a meta-type, builds the fixture and the unconnected
// device, then notes scalers on that device for the register columns the in-memory tests fill.
void tst_KRCommonEvents::initTestCase()
{
    qRegisterMetaType<AbstractResult*>();
    fixture = std::make_unique<MeterFixture>();
    device = std::make_unique<OrlitDLMSDevice>();
    // These are the voltage and depth registers of the voltage journal and the two
    // billing-interval registers. The loop adds energy quantities 1 to 4 at tariffs 0 to 4, twenty
    // more, for twenty-four in all.
    QStringList registers{"1.0.12.7.0.255", "1.0.12.7.4.255", "1.0.147.133.0.255", "1.0.148.36.0.255"};
    for (int quantity = 1; quantity <= 4; ++quantity) {
        for (int tariff = 0; tariff <= 4; ++tariff)
            registers << QStringLiteral("1.0.%1.8.%2.255").arg(quantity).arg(tariff);
    }
    noteScalers(device.get(), registers);
}

// Releases the device before the fixture, the reverse of their creation.
void tst_KRCommonEvents::cleanupTestCase()
{
    device.reset();
    fixture.reset();
}

// Runs after every test function: drops any simulator connection and puts back the meter type and
// build that accessControl and voltageColumns change on the shared device, so each test starts
// from a single-phase meter with build 0.
void tst_KRCommonEvents::cleanup()
{
    fixture->disconnectMeter();
    device->meterType = OrlitDLMSDevice::SinglePhase;
    device->firmwareMinor = 0;
}

// One row per journal: the simulator file, the dispatcher task id, the journal's constructor,
// whether every event must carry a looked-up text, and the exact set of extra column IDs its
// events may carry.
void tst_KRCommonEvents::readMeter_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("taskId");
    QTest::addColumn<Factory>("create");
    QTest::addColumn<bool>("coded");   // every event has a text from the file
    QTest::addColumn<QList<int>>("columns");

    // Build 417 voltage events carry columns 5 to 7 plus the twenty energy columns 8 to 27, while
    // build 410 has only 5 to 7. This matches voltageColumns, where energies appear only from
    // build 417 on.
    QList<int> voltageColumns{5, 6, 7};
    for (int id = 8; id <= 27; ++id)
        voltageColumns << id;
    // For rows marked false, readMeter does not demand a looked-up text; the billing interval, for
    // one, has no code column and gives an empty text.
    QTest::newRow("billing interval") << "single-fw417.json" << 39 << make<KRNetworkQualityBillingInterval>()
                                      << false << QList<int>{3, 4};
    QTest::newRow("voltage, build 417") << "single-fw417.json" << 40 << make<KREventsVoltage>() << true
                                        << voltageColumns;
    QTest::newRow("voltage, build 410") << "single-fw410.json" << 40 << make<KREventsVoltage>() << true
                                        << QList<int>{5, 6, 7};
    QTest::newRow("current") << "single-fw417.json" << 41 << make<KREventsCurrent>() << true << QList<int>{};
    QTest::newRow("power on/off") << "single-fw417.json" << 42 << make<KREventsPowerOnOff>() << true << QList<int>{};
    QTest::newRow("data correction") << "single-fw417.json" << 43 << make<KREventsDataCorrection>() << true
                                     << QList<int>{1};
    QTest::newRow("external influences") << "single-fw417.json" << 44 << make<KREventsExternalInfluences>() << true
                                         << QList<int>{};
    QTest::newRow("access control") << "single-fw417.json" << 45 << make<KREventsAccessControl>() << true
                                    << QList<int>{2};
    QTest::newRow("self diagnosis") << "single-fw417.json" << 46 << make<KREventsSelfDiagnosis>() << true
                                    << QList<int>{};
    QTest::newRow("tangent") << "single-fw417.json" << 47 << make<KREventsTangent>() << true << QList<int>{};
    QTest::newRow("network quality") << "single-fw417.json" << 48 << make<KREventsNetworkQualityParameters>()
                                     << false << QList<int>{};
    QTest::newRow("time correction") << "single-fw417.json" << 49 << make<KREventsTimeCorrection>() << false
                                     << QList<int>{};
    QTest::newRow("power control") << "single-fw417.json" << 50 << make<KREventsPowerControl>() << true
                                   << QList<int>{};
    QTest::newRow("load relay blocker") << "single-fw417.json" << 51 << make<KREventsLoadRelayBlockerControl>()
                                        << true << QList<int>{};
}

// A fortnight of each journal: events in the period, texts from the files, the extra columns the
// journal captures, and on a second read the rows alone.
void tst_KRCommonEvents::readMeter()
{
    QFETCH(QString, meter);
    QFETCH(int, taskId);
    QFETCH(Factory, create);
    QFETCH(bool, coded);
    QFETCH(QList<int>, columns);

    QVERIFY(fixture->connectMeter(meter));
    // A local task type joining AbstractTask and Period, so one struct can run under any journal's
    // task id with a start and end set on it.
    struct Task : AbstractTask, Period {
        explicit Task(int id) : AbstractTask(id) {}
    } task(taskId);
    task.start = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    task.end = QDateTime(QDate(2024, 2, 15), QTime(0, 0));
    QVERIFY(fixture->runTask(&task));
    QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join("; ")));
    // Each run must leave exactly one result, and the dynamic_cast checks that it really is an
    // EventLogResult rather than assuming so.
    QCOMPARE(fixture->results.size(), 1);
    const auto* result = dynamic_cast<EventLogResult*>(fixture->results.first());
    QVERIFY(result);
    QVERIFY(!result->events.isEmpty());
    QSet<int> seenColumns;
    for (const Event& event : result->events) {
        QVERIFY(event.time.isValid());
        QVERIFY2(event.time >= task.start && event.time <= task.end, qPrintable(event.time.toString()));
        // A coded journal must turn every code into text from its file; a text starting with a
        // digit would be the zero-padded code fallback seen in codeKeys, such as "099".
        if (coded)
            QVERIFY2(!event.text.isEmpty() && !event.text.at(0).isDigit(), qPrintable(event.text));
        for (auto it = event.additionalObjects.cbegin(); it != event.additionalObjects.cend(); ++it)
            seenColumns.insert(it.key());
    }
    // The union of extra column IDs over all events must equal the expected list exactly, so a
    // column that is missing, or decoded on the wrong build, fails here.
    QCOMPARE(seenColumns, QSet<int>(columns.begin(), columns.end()));
    // The logical name of the profile held by the dispatcher's container for this task id; the
    // request log names requests by it.
    const QString profile = QString::fromStdString(
        static_cast<KRCommonEvents*>(fixture->manager->Container(journalSlot(taskId)))->Profile()->GetLogicalName());
    // The first read of a journal must fetch attribute 3, the capture objects, before reading the
    // buffer.
    QVERIFY(fixture->requests().contains("get " + profile + "/3"));

    const int firstCount = result->events.size();
    // A second, shorter read of the last day on the same connection. The columns are already
    // known, so only attribute 2, the buffer, is requested, and fewer events come back than over
    // the fortnight.
    task.start = QDateTime(QDate(2024, 2, 14), QTime(0, 0));
    QVERIFY(fixture->runTask(&task));
    QVERIFY(!fixture->requests().contains("get " + profile + "/3"));
    QVERIFY(fixture->requests().contains("get " + profile + "/2"));
    QCOMPARE(fixture->results.size(), 1);
    QVERIFY(static_cast<EventLogResult*>(fixture->results.first())->events.size() < firstCount);
}

// Each journal's profile logical name, used to check the request texts it builds.
void tst_KRCommonEvents::requests_data()
{
    QTest::addColumn<Factory>("create");
    QTest::addColumn<QString>("profile");
    QTest::newRow("39") << make<KRNetworkQualityBillingInterval>() << "0.0.99.98.15.255";
    QTest::newRow("40") << make<KREventsVoltage>() << "0.0.99.98.0.255";
    QTest::newRow("41") << make<KREventsCurrent>() << "0.0.99.98.1.255";
    QTest::newRow("42") << make<KREventsPowerOnOff>() << "0.0.99.98.2.255";
    QTest::newRow("43") << make<KREventsDataCorrection>() << "0.0.99.98.3.255";
    QTest::newRow("44") << make<KREventsExternalInfluences>() << "0.0.99.98.4.255";
    QTest::newRow("45") << make<KREventsAccessControl>() << "0.0.99.98.6.255";
    QTest::newRow("46") << make<KREventsSelfDiagnosis>() << "0.0.99.98.7.255";
    QTest::newRow("47") << make<KREventsTangent>() << "0.0.99.98.8.255";
    QTest::newRow("48") << make<KREventsNetworkQualityParameters>() << "0.0.99.98.9.255";
    QTest::newRow("49") << make<KREventsTimeCorrection>() << "0.0.99.98.13.255";
    QTest::newRow("50") << make<KREventsPowerControl>() << "0.0.99.98.16.255";
    QTest::newRow("51") << make<KREventsLoadRelayBlockerControl>() << "0.0.99.98.18.255";
}

void tst_KRCommonEvents::requests()
{
    QFETCH(Factory, create);
    QFETCH(QString, profile);
    std::unique_ptr<KRCommonEvents> journal(create(device.get()));
    // Preset to a non-empty value so the check below proves GetObjectsForRead clears the error
    // string on success.
    QString error = "x";
    // With no columns known, the journal asks for the capture objects first, then a range read of
    // the buffer between the two times.
    QCOMPARE(requestTexts(journal->GetObjectsForRead(error, day, day.addDays(1))),
             QStringList({profile + "/3", profile + "/2 range"}));
    QCOMPARE(error, QString());
    // Once the profile has a column, the capture-object read is dropped and only the range read
    // remains.
    QVERIFY(setColumns(journal->Profile(), {"8:0.0.1.0.0.255"}));
    QCOMPARE(requestTexts(journal->GetObjectsForRead(error, day, day.addDays(1))), QStringList({profile + "/2 range"}));
}

// Rows in the meter's order, one event each; a row without a clock or code keeps their defaults.
void tst_KRCommonEvents::baseRows()
{
    KREventsCurrent journal(device.get());
    // Columns are the clock, the event code and the event value; the third row below has an empty
    // clock cell.
    QVERIFY(setColumns(journal.Profile(), {"8:0.0.1.0.0.255", "1:0.0.96.11.1.255", "1:0.0.96.8.0.255"}));
    QVERIFY(setRows(journal.Profile(), {row({clock(at(30)), CGXDLMSVariant(7), CGXDLMSVariant(100u)}),
                                        row({clock(at(10)), CGXDLMSVariant(8), CGXDLMSVariant(101u)}),
                                        row({CGXDLMSVariant(), CGXDLMSVariant(13), CGXDLMSVariant(102u)})}));
    // The spy is attached just before the refresh, so it counts exactly the one update signal
    // RefreshData emits.
    QSignalSpy spy(&journal, &KRContainerData::signalUpdateData);
    journal.RefreshData();
    QCOMPARE(spy.size(), 1);
    const QList<Event> events = journal.Result().events;
    QCOMPARE(events.size(), 3);
    QCOMPARE(events[0].time, at(30));
    // The code and value come straight from the second and third cells, and the text is the
    // current journal file's entry for code 7.
    QCOMPARE(events[0].code, 7);
    QCOMPARE(events[0].value, 100);
    QCOMPARE(events[0].text, QStringLiteral("Обрыв трансформатора тока фазы А"));
    QCOMPARE(events[1].time, at(10));
    QCOMPARE(events[1].text, QStringLiteral("Восстановление трансформатора тока фазы А"));
    // An empty clock cell gives an invalid QDateTime rather than dropping the row, and the code 13
    // text is still looked up.
    QVERIFY(!events[2].time.isValid());
    QCOMPARE(events[2].text, QStringLiteral("Разбаланс токов - начало"));
}

// A code per journal with the text its file gives. Codes with no entry come back as the number
// zero-padded to three digits: 0 gives "000" and 99 gives "099", while 1234 already has four
// digits and stays as is.
void tst_KRCommonEvents::codeKeys_data()
{
    QTest::addColumn<Factory>("create");
    QTest::addColumn<QString>("codeColumn");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("current 5") << make<KREventsCurrent>() << "0.0.96.11.1.255" << 5 << "Фаза С - экспорт начало";
    QTest::newRow("current 0, no entry") << make<KREventsCurrent>() << "0.0.96.11.1.255" << 0 << "000";
    QTest::newRow("current 99, no entry") << make<KREventsCurrent>() << "0.0.96.11.1.255" << 99 << "099";
    QTest::newRow("current 1234") << make<KREventsCurrent>() << "0.0.96.11.1.255" << 1234 << "1234";
    QTest::newRow("external 8, a gap") << make<KREventsExternalInfluences>() << "0.0.96.11.4.255" << 8 << "008";
    QTest::newRow("power 29") << make<KREventsPowerOnOff>() << "0.0.96.11.2.255" << 29 << "Полное пропадание питания ПУ";
    QTest::newRow("self diagnosis 19") << make<KREventsSelfDiagnosis>() << "0.0.96.11.7.255" << 19
                                       << "Вычислительный блок - норма";
    QTest::newRow("tangent 1") << make<KREventsTangent>() << "0.0.96.11.8.255" << 1
                               << "Превышение установленного порога - начало";
    // The load relay blocker reads its code from a 96.4 column rather than the 96.11 event-code
    // columns the other journals use.
    QTest::newRow("relay blocker 0") << make<KREventsLoadRelayBlockerControl>() << "0.0.96.4.3.255" << 0
                                     << "Реле нагрузки управляется счетчиком по заданным алгоритмам";
    QTest::newRow("voltage 27") << make<KREventsVoltage>() << "0.0.96.11.0.255" << 27 << "Прерывание напряжения";
}

void tst_KRCommonEvents::codeKeys()
{
    QFETCH(Factory, create);
    QFETCH(QString, codeColumn);
    QFETCH(int, code);
    QFETCH(QString, text);
    // Built through the row's factory and owned here, so each row's journal is destroyed before
    // the next row runs.
    std::unique_ptr<KRCommonEvents> journal(create(device.get()));
    QVERIFY(setColumns(journal->Profile(), {"8:0.0.1.0.0.255", "1:" + codeColumn}));
    // The code is written as an unsigned 16-bit value so that 1234 fits in the cell.
    QVERIFY(setRows(journal->Profile(), {row({clock(at(1)), CGXDLMSVariant(static_cast<unsigned short>(code))})}));
    journal->RefreshData();
    QCOMPARE(journal->Result().events.size(), 1);
    QCOMPARE(journal->Result().events[0].code, code);
    QCOMPARE(journal->Result().events[0].text, text);
}

// Builds on either side of 417, the build from which the voltage journal decodes energy columns.
void tst_KRCommonEvents::voltageColumns_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<bool>("energies");
    QTest::newRow("416") << 416 << false;
    QTest::newRow("417") << 417 << true;
}

// Voltage and depth as doubles in physical units (the column's scaler applied by the library), the
// duration as an int, the energies only from build 417 on.
void tst_KRCommonEvents::voltageColumns()
{
    QFETCH(int, build);
    QFETCH(bool, energies);
    // Set before the journal is built, so the journal sees this build; cleanup puts it back to 0.
    device->firmwareMinor = build;
    KREventsVoltage journal(device.get());
    // Columns are clock, code, voltage, deviation depth and duration, then three energy registers.
    // The last of these, quantity 1 at tariff 5, lies outside the tariffs the journal maps.
    QVERIFY(setColumns(journal.Profile(), {"8:0.0.1.0.0.255", "1:0.0.96.11.0.255", "3:1.0.12.7.0.255",
                                           "3:1.0.12.7.4.255", "1:0.0.96.8.10.255", "3:1.0.2.8.3.255",
                                           "3:1.0.4.8.4.255", "3:1.0.1.8.5.255"}));
    // Overrides the voltage register's scaler so that the raw 2301 reads as 230.1.
    setScaler(journal.Profile(), "1.0.12.7.0.255", 0.1);
    QVERIFY(setRows(journal.Profile(), {row({clock(at(5)), CGXDLMSVariant(1), CGXDLMSVariant(2301u),
                                             CGXDLMSVariant(static_cast<unsigned short>(150)), CGXDLMSVariant(61u),
                                             CGXDLMSVariant(1200u), CGXDLMSVariant(77u), CGXDLMSVariant(5u)})}));
    journal.RefreshData();
    QCOMPARE(journal.Result().events.size(), 1);
    const auto& columns = journal.Result().events[0].additionalObjects;
    QCOMPARE(columns.value(VoltageValue).type(), QVariant::Double);
    QCOMPARE(columns.value(VoltageValue).toDouble(), 230.1);
    // The depth comes out as 150.0, a double like the voltage, though its raw cell is an unsigned
    // short.
    QCOMPARE(columns.value(VoltageDeviationDepth), QVariant(150.0));
    QCOMPARE(columns.value(EventDuration).type(), QVariant::Int);
    QCOMPARE(columns.value(EventDuration).toInt(), 61);
    QList<AdditionalObjectsID> expected{VoltageValue, VoltageDeviationDepth, EventDuration};
    if (energies) {
        // Energy IDs are 8, plus five per quantity after the first, plus the tariff, as the
        // GetColumnID checks below confirm. Quantity 2 at tariff 3 is 8 + 5 + 3 = 16, and quantity
        // 4 at tariff 4 is 8 + 15 + 4 = 27.
        QCOMPARE(columns.value(static_cast<AdditionalObjectsID>(8 + 5 + 3)), QVariant(1200.0));
        QCOMPARE(columns.value(LastEnergyColumn), QVariant(77.0));
        expected << static_cast<AdditionalObjectsID>(16) << LastEnergyColumn;
    }
    // Only the three voltage columns and, from build 417, IDs 16 and 27 may appear; the tariff-5
    // energy cell adds no key.
    QCOMPARE(columns.keys(), expected);
    QCOMPARE(journal.GetColumnID("1.0.1.8.0.255"), 8);
    QCOMPARE(journal.GetColumnID("1.0.2.8.0.255"), 13);
    QCOMPARE(journal.GetColumnID("1.0.4.8.4.255"), 27);
    // Tariff 5 is outside 0 to 4 and the 96.12.4 register is not an energy at all, so both map to
    // 0, meaning no column.
    QCOMPARE(journal.GetColumnID("1.0.1.8.5.255"), 0);
    QCOMPARE(journal.GetColumnID("0.0.96.12.4.255"), 0);
}

void tst_KRCommonEvents::billingInterval()
{
    KRNetworkQualityBillingInterval journal(device.get());
    QVERIFY(setColumns(journal.Profile(), {"8:0.0.1.0.0.255", "3:1.0.147.133.0.255", "3:1.0.148.36.0.255"}));
    QVERIFY(setRows(journal.Profile(), {row({clock(at(0)), CGXDLMSVariant(3600u), CGXDLMSVariant(4u)})}));
    journal.RefreshData();
    QCOMPARE(journal.Result().events.size(), 1);
    const Event event = journal.Result().events[0];
    // This journal has no code column, so code stays 0 and no text is looked up. Both register
    // values are kept as doubles, 3600.0 and 4.0, under their own IDs.
    QCOMPARE(event.code, 0);
    QCOMPARE(event.text, QString());
    QCOMPARE(event.additionalObjects.value(VoltageDeviationTime), QVariant(3600.0));
    QCOMPARE(event.additionalObjects.value(OvervoltageCount), QVariant(4.0));
}

// A later read with fewer rows, and one with none, leave only their own rows; the empty result is
// still handed out.
void tst_KRCommonEvents::secondRefreshReplaces()
{
    KREventsTangent journal(device.get());
    QVERIFY(setColumns(journal.Profile(), {"8:0.0.1.0.0.255", "1:0.0.96.11.8.255"}));
    QVERIFY(setRows(journal.Profile(), {row({clock(at(1)), CGXDLMSVariant(1)}), row({clock(at(2)), CGXDLMSVariant(2)})}));
    journal.RefreshData();
    QCOMPARE(journal.Result().events.size(), 2);
    // A refresh with one row must drop both earlier events rather than append to them.
    QVERIFY(setRows(journal.Profile(), {row({clock(at(3)), CGXDLMSVariant(1)})}));
    journal.RefreshData();
    QCOMPARE(journal.Result().events.size(), 1);
    QCOMPARE(journal.Result().events[0].time, at(3));
    QVERIFY(setRows(journal.Profile(), {}));
    // Both spies are made only now, so they count this last refresh alone.
    QSignalSpy spy(&journal, &KRContainerData::signalUpdateData);
    QSignalSpy errors(device.get(), &OrlitDLMSDevice::signalErrorMessage);
    journal.RefreshData();
    QCOMPARE(spy.size(), 1);
    QVERIFY(journal.Result().events.isEmpty());
    QCOMPARE(errors.size(), 0);
}

// Columns that could not be read leave nothing to decode: the user is told, not shown an empty journal.
void tst_KRCommonEvents::unreadColumnsAreAnError()
{
    // There is no setColumns call, so the profile has no capture objects at all.
    KREventsCurrent journal(device.get());
    QSignalSpy errors(device.get(), &OrlitDLMSDevice::signalErrorMessage);
    QSignalSpy spy(&journal, &KRContainerData::signalUpdateData);
    journal.RefreshData();
    // There must be exactly one error, carrying the device's read-failure text, and the update
    // signal is still emitted once.
    QCOMPARE(errors.size(), 1);
    QCOMPARE(errors[0][0].toString(), device->GetErrorReadDataFailedString());
    QCOMPARE(spy.size(), 1);
}

// The public client may not read the journal: the user gets the error, not an empty journal.
void tst_KRCommonEvents::refusedReadIsAnError()
{
    QVERIFY(fixture->connectMeter("single-fw417.json", 16));
    // A ready-made current-journal task over the same fortnight as readMeter.
    CurrentLogTask task;
    task.start = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    task.end = QDateTime(QDate(2024, 2, 15), QTime(0, 0));
    QVERIFY(fixture->runTask(&task));
    // Only the read-failure message is reported, and one result still comes back, holding no
    // events.
    QCOMPARE(fixture->errors, QStringList{QStringLiteral("Ошибка чтения данных")});
    QCOMPARE(fixture->results.size(), 1);
    QVERIFY(static_cast<EventLogResult*>(fixture->results.first())->events.isEmpty());
}

// In these rows, meter type 0 is single-phase and 1 is three-phase. The channel is named from a
// table chosen by meter type, so channel 3 reads differently on each, and the name is appended in
// parentheses to the text of code 1.
void tst_KRCommonEvents::accessControl_data()
{
    QTest::addColumn<int>("meterType");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("channel");  // -1: no channel column
    QTest::addColumn<QString>("text");
    const QString unauthorised = "Попытка несанкционированного доступа (интерфейс)";
    QTest::newRow("single, channel 1") << 0 << 1 << 1 << unauthorised + " (Интерфейсный модуль-1)";
    QTest::newRow("single, channel 3") << 0 << 1 << 3 << unauthorised + " (Оптопорт)";
    QTest::newRow("single, channel 4") << 0 << 1 << 4 << unauthorised + " (Интерфейсный модуль-2)";
    QTest::newRow("three, channel 3") << 1 << 1 << 3 << unauthorised + " (RS-485-2)";
    QTest::newRow("three, channel 2") << 1 << 1 << 2 << unauthorised + " (Оптопорт)";
    // Channel 5 has no name on a three-phase meter, so its number is shown instead.
    QTest::newRow("three, channel 5 not in table") << 1 << 1 << 5 << unauthorised + " (5)";
    QTest::newRow("three, channel 6") << 1 << 1 << 6 << unauthorised + " (Интерфейсный модуль-2)";
    // Without a channel column, the channel is taken as 0 and printed as such.
    QTest::newRow("no channel column") << 0 << 1 << -1 << unauthorised + " (0)";
    // Meter type 2 has no table: the parentheses stay empty and a debug message is logged, which
    // the test expects.
    QTest::newRow("unknown meter type") << 2 << 1 << 3 << unauthorised + " ()";
    // Code 2 gets its text without a channel suffix, even though a channel column exists.
    QTest::newRow("code 2, no channel in text") << 1 << 2 << 3 << "Нарушение требований протокола";
    QTest::newRow("code 9, no entry") << 0 << 9 << 3 << "009";
}

void tst_KRCommonEvents::accessControl()
{
    QFETCH(int, meterType);
    QFETCH(int, code);
    QFETCH(int, channel);
    QFETCH(QString, text);
    device->meterType = meterType;
    KREventsAccessControl journal(device.get());
    QStringList columns{"8:0.0.1.0.0.255", "1:0.0.96.11.6.255"};
    if (channel >= 0)
        columns << "1:0.0.96.12.4.255";
    QVERIFY(setColumns(journal.Profile(), columns));
    // Builds a row of clock and code, plus the channel when the table row has one; both code and
    // channel are written as unsigned bytes.
    auto cells = [&](int minute, int rowCode) {
        CGXDLMSVariant r = row({clock(at(minute)), CGXDLMSVariant(static_cast<unsigned char>(rowCode))});
        if (channel >= 0)
            r.Arr.push_back(CGXDLMSVariant(static_cast<unsigned char>(channel)));
        return r;
    };
    // Newest first, and a row without a code, which is no event.
    QVERIFY(setRows(journal.Profile(), {cells(20, code), cells(15, 0), cells(10, 3)}));
    // Only the unknown meter type logs this message. ignoreMessage makes it expected, so the test
    // also fails if the message is not logged.
    if (meterType == 2)
        QTest::ignoreMessage(QtDebugMsg, "<KREventsAccessControl> Argument out of range exception!");
    journal.RefreshData();
    const QList<Event> events = journal.Result().events;
    // The three rows give two events: the code-0 row is dropped, and the rest come out oldest
    // first, at(10) before at(20).
    QCOMPARE(events.size(), 2);
    QCOMPARE(events[0].time, at(10));
    QCOMPARE(events[0].text, QStringLiteral("Блокировка по превышению количества неправильных паролей"));
    QCOMPARE(events[1].time, at(20));
    QCOMPARE(events[1].text, text);
}

void tst_KRCommonEvents::dataCorrection()
{
    KREventsDataCorrection journal(device.get());
    // Columns are clock, code, a second clock holding the time before the setting, and the value.
    QVERIFY(setColumns(journal.Profile(), {"8:0.0.1.0.0.255", "1:0.0.96.11.3.255", "8:0.0.1.0.0.255", "1:0.0.96.8.0.255"}));
    // This time falls before midnight, so the rendered text shows the previous day, in yyyy.MM.dd
    // hh:mm:ss form.
    const QDateTime before(QDate(2024, 2, 9), QTime(23, 58, 7));
    // The rows are stamped at minutes 50, 40 and 45, and the events come out sorted by time: 40,
    // 45, 50.
    QVERIFY(setRows(journal.Profile(), {row({clock(at(50)), CGXDLMSVariant(65), clock(at(49)), CGXDLMSVariant(9u)}),
                                        row({clock(at(40)), CGXDLMSVariant(3), clock(before), CGXDLMSVariant(8u)}),
                                        row({clock(at(45)), CGXDLMSVariant(0), clock(at(44)), CGXDLMSVariant(7u)})}));
    journal.RefreshData();
    const QList<Event> events = journal.Result().events;
    QCOMPARE(events.size(), 3);
    // Code 3 appends the second clock to its text and also stores the same string under
    // TimeBeforeSetting; its value, 8, is the row's own.
    QCOMPARE(events[0].time, at(40));
    QCOMPARE(events[0].value, 8);
    QCOMPARE(events[0].text, QStringLiteral("Установка времени. Время до установки: 2024.02.09 23:58:07"));
    QCOMPARE(events[0].additionalObjects.value(TimeBeforeSetting), QVariant("2024.02.09 23:58:07"));
    // Unlike the access-control journal, this journal keeps code 0 as an event, with the
    // zero-padded fallback text.
    QCOMPARE(events[1].code, 0);
    QCOMPARE(events[1].text, QStringLiteral("000"));
    QCOMPARE(events[2].text, QStringLiteral("Обновление ПО"));

    // Without the second clock column, code 3 still gets its text prefix, followed by an empty
    // time.
    QVERIFY(setColumns(journal.Profile(), {"8:0.0.1.0.0.255", "1:0.0.96.11.3.255"}));
    QVERIFY(setRows(journal.Profile(), {row({clock(at(1)), CGXDLMSVariant(3)})}));
    journal.RefreshData();
    QCOMPARE(journal.Result().events[0].text, QStringLiteral("Установка времени. Время до установки: "));
}

void tst_KRCommonEvents::timeCorrection()
{
    KREventsTimeCorrection journal(device.get());
    // Columns are the event clock, a second clock with the old time, and the value; there is no
    // code column, so code stays 0.
    QVERIFY(setColumns(journal.Profile(), {"8:0.0.1.0.0.255", "8:0.0.1.0.1.255", "1:0.0.96.8.0.255"}));
    // The old times are at(89) less three seconds, which is 01:28:57, and at(31), which is
    // 00:31:00.
    QVERIFY(setRows(journal.Profile(), {row({clock(at(90)), clock(at(89).addSecs(-3)), CGXDLMSVariant(12u)}),
                                        row({clock(at(30)), clock(at(31)), CGXDLMSVariant(11u)})}));
    journal.RefreshData();
    const QList<Event> events = journal.Result().events;
    QCOMPARE(events.size(), 2);
    // The rows come out oldest first, and each text shows the old time as dd.MM.yyyy hh.mm.ss.
    QCOMPARE(events[0].time, at(30));
    QCOMPARE(events[0].code, 0);
    QCOMPARE(events[0].value, 11);
    QCOMPARE(events[0].text, QStringLiteral("Коррекция времени. Старое время: 10.02.2024 00.31.00"));
    QCOMPARE(events[1].text, QStringLiteral("Коррекция времени. Старое время: 10.02.2024 01.28.57"));

    // The old time as a Data object's twelve octets.
    QVERIFY(setColumns(journal.Profile(), {"8:0.0.1.0.0.255", "1:0.0.1.0.1.255"}));
    const unsigned char octets[12] = {0x07, 0xE8, 2, 10, 6, 0, 5, 9, 0xFF, 0x80, 0x00, 0x00};
    // The old time is read from this octet string and rendered in the same format as a clock
    // column.
    QVERIFY(setRows(journal.Profile(), {row({clock(at(6)), CGXDLMSVariant(octets, 12, DLMS_DATA_TYPE_OCTET_STRING)})}));
    journal.RefreshData();
    QCOMPARE(journal.Result().events[0].text, QStringLiteral("Коррекция времени. Старое время: 10.02.2024 00.05.09"));
}


KORVANE_TEST(tst_KRCommonEvents)
#include "tst_krcommonevents.moc"
