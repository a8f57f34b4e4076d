// Calls the meter model the way the server core does, on a shipped meter with a stopped clock:
// access rights per client, faults, writes with type checks, and the methods that act.
#include "sim/meterclock.h"
#include "sim/meterdescription.h"
#include "sim/metermodel.h"

#include "testregistry.h"

#include <QDir>
#include <QJsonArray>
#include <QElapsedTimer>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

const QDateTime start(QDate(2024, 3, 13), QTime(15, 20, 30));

AxdrValue uint32(qint64 v) { return AxdrValue::integer(AxdrValue::UInt32, v); }

// A register's value as a client reads it: attribute 2 scaled by attribute 3, and the unit of its
// last digit.
bool served(MeterModel& model, const QString& ln, double& value, double& digit)
{
    // Reads both attributes as client 48 and fails if either get returns nonzero. The scaler is
    // the first item of attribute 3. For example, a scaler of -1 gives a digit of 0.1, so a raw
    // 2305 is served as 230.5.
    AxdrValue raw;
    AxdrValue scalerUnit;
    if (model.get(48, 3, ln, 2, raw) != 0 || model.get(48, 3, ln, 3, scalerUnit) != 0)
        return false;
    digit = std::pow(10.0, double(scalerUnit.items().value(0).toInteger()));
    value = raw.toDouble() * digit;
    return true;
}
}

// QtTest runs init() before each of these slots, so every test function starts from a freshly
// loaded meter at the same stopped time.
class TestMeterModel : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void access_data();
    void access();
    void faults_data();
    void faults();
    void write_data();
    void write();
    void clockRunsSetsAndShifts();
    void clockKeepsStartMilliseconds();
    void energyRegisterFollowsClock();
    void profileReset();
    void disconnectControl_data();
    void disconnectControl();
    void secretTakesEffect();
    void modeZeroKeepsRelayConnected();
    void faultOfOneOperation();
    void calendarActivatesOnTime();
    void wrongCellCount();
    void requestLog();
    void capturedRegisterKeepsItsScale_data();
    void capturedRegisterKeepsItsScale();
    void phasesAddUpToTheTotal_data();
    void phasesAddUpToTheTotal();

private:
    // Rebuilt by init() before each test function, so sets, faults, shifts and resets made by one
    // test never reach the next.
    std::unique_ptr<MeterModel> model;
};

// Loads the shipped single-phase description, then builds the model at the fixed start time.
void TestMeterModel::init()
{
    QString error;
    const MeterDescription meter = MeterDescription::load(MeterDescription::meterDirectory() + "/single-fw512.json", error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    model.reset(new MeterModel(meter, start));
    // With the clock stopped, now() stays at start until a test calls shift or set, so every
    // time-dependent value compared below is deterministic.
    model->clock().setRunning(false);
}

// The client numbers follow the row names: 16 is the public client, 32 the reader and 48 the
// configurator. The result column is the exact code get must return.
void TestMeterModel::access_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("ln");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<int>("result");
    QTest::newRow("public reads the serial number") << 16 << 1 << "0.0.96.1.0.255" << 2 << 0;
    QTest::newRow("public reads the clock") << 16 << 8 << "0.0.1.0.0.255" << 2 << 0;
    QTest::newRow("public may not read the load profile") << 16 << 7 << "1.0.99.1.0.255" << 2 << 3;
    // Attribute 1 of the same object stays readable even where attribute 2 is denied to the same
    // client.
    QTest::newRow("public reads any logical name") << 16 << 7 << "1.0.99.1.0.255" << 1 << 0;
    QTest::newRow("reader reads a voltage") << 32 << 3 << "1.0.12.7.0.255" << 2 << 0;
    QTest::newRow("reader may not read factory mode") << 32 << 1 << "1.2.3.4.5.255" << 2 << 3;
    QTest::newRow("configurator reads factory mode") << 48 << 1 << "1.2.3.4.5.255" << 2 << 0;
    QTest::newRow("reader may not read the HLS secret") << 32 << 15 << "0.0.40.0.3.255" << 7 << 3;
    QTest::newRow("unknown object") << 48 << 3 << "1.0.99.99.0.255" << 2 << 4;
    QTest::newRow("wrong class for the name") << 48 << 3 << "0.0.1.0.0.255" << 2 << 4;
    QTest::newRow("unknown attribute") << 48 << 1 << "0.0.96.1.0.255" << 9 << 4;
    // The reader may read the entry count (attribute 7) of the profile whose buffer the public
    // client may not read.
    QTest::newRow("profile entries in use") << 32 << 7 << "1.0.99.1.0.255" << 7 << 0;
}

void TestMeterModel::access()
{
    QFETCH(int, client);
    QFETCH(int, classId);
    QFETCH(QString, ln);
    QFETCH(int, attribute);
    QFETCH(int, result);
    AxdrValue value;
    QCOMPARE(model->get(client, classId, ln, attribute, value), result);
    // A failing get must leave the output value null, and a successful one must fill it.
    QCOMPARE(value.isNull(), result != 0);
}

// A faultClient of 0 applies the fault to every client, while 32 limits it to the reader. A
// faultAttribute of 0 covers the whole object, while 3 leaves attribute 2 untouched, as the last
// row shows.
void TestMeterModel::faults_data()
{
    QTest::addColumn<int>("faultClient");
    QTest::addColumn<int>("faultAttribute");
    QTest::addColumn<int>("forced");
    QTest::addColumn<int>("readClient");
    QTest::addColumn<int>("result");
    QTest::newRow("denied for the reader") << 32 << 2 << 3 << 32 << 3;
    QTest::newRow("denied for the reader, configurator unaffected") << 32 << 2 << 3 << 48 << 0;
    QTest::newRow("undefined for everyone") << 0 << 2 << 4 << 48 << 4;
    QTest::newRow("unavailable, whole object") << 0 << 0 << 11 << 32 << 11;
    QTest::newRow("other attribute") << 0 << 3 << 11 << 32 << 0;
}

void TestMeterModel::faults()
{
    QFETCH(int, faultClient);
    QFETCH(int, faultAttribute);
    QFETCH(int, forced);
    QFETCH(int, readClient);
    QFETCH(int, result);
    ObjectFault fault;
    fault.result = forced;
    // Every fault goes on the voltage register, and the check always reads its attribute 2.
    model->setFault("1.0.12.7.0.255", faultAttribute, faultClient, fault);
    AxdrValue value;
    QCOMPARE(model->get(readClient, 3, "1.0.12.7.0.255", 2, value), result);
    // access() must report the same forced result as get, so both paths consult the same fault
    // table.
    QCOMPARE(model->access(readClient, "1.0.12.7.0.255", MeterModel::Read, 2), result);
    // clearFaults removes everything that setFault installed, so the same read succeeds again in
    // every row.
    model->clearFaults();
    QCOMPARE(model->get(readClient, 3, "1.0.12.7.0.255", 2, value), 0);
}

// Each value is a raw encoded buffer, decoded before the write. A row whose encoded type differs
// from the attribute's held type checks that set refuses mismatched types rather than converting
// them.
void TestMeterModel::write_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("ln");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("result");
    QTest::newRow("capture period, uint32") << 48 << 1 << "1.0.0.8.4.255" << 2 << QByteArray::fromHex("0600000708") << 0;
    QTest::newRow("capture period as uint16") << 48 << 1 << "1.0.0.8.4.255" << 2 << QByteArray::fromHex("120708") << 12;
    QTest::newRow("capture period by the reader") << 32 << 1 << "1.0.0.8.4.255" << 2 << QByteArray::fromHex("0600000708") << 3;
    QTest::newRow("factory mode off") << 48 << 1 << "1.2.3.4.5.255" << 2 << QByteArray::fromHex("0600000000") << 0;
    QTest::newRow("cover flag, uint8") << 48 << 1 << "0.1.96.11.98.255" << 2 << QByteArray::fromHex("11FF") << 0;
    QTest::newRow("ratio, int8") << 48 << 1 << "1.0.0.4.2.255" << 2 << QByteArray::fromHex("0F05") << 0;
    QTest::newRow("serial number") << 48 << 1 << "0.0.96.1.0.255" << 2 << QByteArray::fromHex("090D31323334353637383930313233") << 0;
    QTest::newRow("threshold") << 48 << 3 << "1.0.14.35.0.255" << 2 << QByteArray::fromHex("06000001F8") << 0;
    QTest::newRow("logical name is read-only") << 48 << 1 << "1.0.0.8.4.255" << 1 << QByteArray::fromHex("0906010000080 4FF") << 3;
    QTest::newRow("HLS secret") << 48 << 15 << "0.0.40.0.3.255" << 7 << QByteArray::fromHex("09083132333435363738") << 0;
    QTest::newRow("push retries") << 48 << 40 << "0.0.25.9.0.255" << 6 << QByteArray::fromHex("1103") << 0;
}

// The value is read back as client 48 before and after the write. Success must store exactly the
// decoded value, and any refusal must leave the old one in place.
void TestMeterModel::write()
{
    QFETCH(int, client);
    QFETCH(int, classId);
    QFETCH(QString, ln);
    QFETCH(int, attribute);
    QFETCH(QByteArray, value);
    QFETCH(int, result);
    AxdrValue written;
    int position = 0;
    // Fails the row if the hex bytes are not one complete encoded value.
    QVERIFY(AxdrValue::decode(value, position, written));
    AxdrValue before;
    QCOMPARE(model->get(48, classId, ln, attribute, before), 0);
    QCOMPARE(model->set(client, classId, ln, attribute, written), result);
    AxdrValue after;
    QCOMPARE(model->get(48, classId, ln, attribute, after), 0);
    // Comparing hex encodings checks the type tag as well as the number. A write stored with the
    // wrong tag would pass a numeric comparison but fails here.
    QCOMPARE(after.encode().toHex(' '), (result == 0 ? written : before).encode().toHex(' '));
}

void TestMeterModel::clockRunsSetsAndShifts()
{
    AxdrValue value;
    QCOMPARE(model->get(16, 8, "0.0.1.0.0.255", 2, value), 0);
    // The stopped clock encodes exactly the start time.
    QCOMPARE(value.toBytes().toHex(' '), QByteArray("07 e8 03 0d 03 0f 14 1e 00 80 00 ff"));
    // The client's form: real weekday, deviation and status not specified.
    const AxdrValue set = AxdrValue::bytes(AxdrValue::OctetString, QByteArray::fromHex("07E8010F010C0000008000FF"));
    // The public client may not set the clock; the reader may (within the profile interval, which
    // the configurator checks) and the configurator may.
    QCOMPARE(model->set(16, 8, "0.0.1.0.0.255", 2, set), 3);
    // The reader's set succeeds here because the stopped clock gives it a valid request. The
    // configurator's set repeats it with the same bytes.
    QCOMPARE(model->set(32, 8, "0.0.1.0.0.255", 2, set), 0);
    QCOMPARE(model->set(48, 8, "0.0.1.0.0.255", 2, set), 0);
    // The stopped clock now reports exactly the time carried by the set bytes.
    QCOMPARE(model->clock().now(), QDateTime(QDate(2024, 1, 15), QTime(12, 0)));
    AxdrValue none;
    // Method 6 shifts the clock by the signed number of seconds in its argument: -30 moves
    // 12:00:00 back to 11:59:30.
    QCOMPARE(model->action(48, 8, "0.0.1.0.0.255", 6, AxdrValue::integer(AxdrValue::Int16, -30), none), 0);
    QCOMPARE(model->clock().now(), QDateTime(QDate(2024, 1, 15), QTime(11, 59, 30)));
    // A shift of 901 s is refused with 250 even for the configurator, while -30 was accepted.
    QCOMPARE(model->action(48, 8, "0.0.1.0.0.255", 6, AxdrValue::integer(AxdrValue::Int16, 901), none), 250);
    // The reader may set the clock but may not invoke the shift method, even for 5 s.
    QCOMPARE(model->action(32, 8, "0.0.1.0.0.255", 6, AxdrValue::integer(AxdrValue::Int16, 5), none), 3);
}

// A standalone clock, not the model's. It keeps the sub-second part of its start internally but
// reports whole seconds.
void TestMeterModel::clockKeepsStartMilliseconds()
{
    // Started 0.7 s into a second, the clock reaches the next second 0.3 s later, as the host does.
    MeterClock clock(QDateTime(QDate(2024, 1, 15), QTime(12, 0, 0, 700)));
    // 12:00:00.700 is reported as 12:00:00, because the fraction is truncated on reading.
    QCOMPARE(clock.now(), QDateTime(QDate(2024, 1, 15), QTime(12, 0)));
    QElapsedTimer timer;
    timer.start();
    // Polls for at least 350 ms, with a 2 s ceiling. Then 0.700 + 0.350 = 1.050 s has passed the
    // next whole second.
    QTRY_VERIFY_WITH_TIMEOUT(timer.elapsed() >= 350, 2000);
    // Stopping freezes the reading, so the comparison is immune to further wall-clock time.
    clock.setRunning(false);
    QCOMPARE(clock.now(), QDateTime(QDate(2024, 1, 15), QTime(12, 0, 1)));
    // Shift adds seconds to a stopped clock: 12:00:01 + 10 gives 12:00:11.
    clock.shift(10);
    QCOMPARE(clock.now(), QDateTime(QDate(2024, 1, 15), QTime(12, 0, 11)));
}

// The active energy register is served as UInt32 and must equal the load generator's "A+" energy
// at the clock's current time.
void TestMeterModel::energyRegisterFollowsClock()
{
    AxdrValue before;
    QCOMPARE(model->get(32, 3, "1.0.1.8.0.255", 2, before), 0);
    QCOMPARE(int(before.tag()), int(AxdrValue::UInt32));
    QCOMPARE(before.toInteger(), model->load().energy("A+", 0, start));
    // An hour later, the same read must return a strictly larger count, so the register is
    // computed from the clock rather than stored.
    model->clock().shift(3600);
    AxdrValue after;
    QCOMPARE(model->get(32, 3, "1.0.1.8.0.255", 2, after), 0);
    QVERIFY(after.toInteger() > before.toInteger());
}

// Before the reset, the profile must already hold entries at start, or the check that they reach
// zero proves nothing.
void TestMeterModel::profileReset()
{
    AxdrValue entries;
    QCOMPARE(model->get(48, 7, "0.0.99.98.1.255", 7, entries), 0);
    QVERIFY(entries.toInteger() > 0);
    AxdrValue none;
    // The configurator sends double-long 0; the standard's integer 0 works as well.
    QCOMPARE(model->action(32, 7, "0.0.99.98.1.255", 1, AxdrValue::integer(AxdrValue::Int32, 0), none), 3);
    QCOMPARE(model->action(48, 7, "0.0.99.98.1.255", 1, AxdrValue::integer(AxdrValue::Int32, 0), none), 0);
    QCOMPARE(model->get(48, 7, "0.0.99.98.1.255", 7, entries), 0);
    QCOMPARE(entries.toInteger(), 0);
    QVector<AxdrValue> rows;
    // After the reset, a 30-day range ending at start yields no rows, so the reset clears the
    // buffer and not just the counter.
    QCOMPARE(model->rowsByRange(48, "0.0.99.98.1.255", start.addDays(-30), start, rows), 0);
    QVERIFY(rows.isEmpty());
}

// Per row, the mode goes into attribute 4, method 1 runs, then the row's method runs. The expected
// control state is attribute 3, and the output is attribute 2 tested for nonzero.
void TestMeterModel::disconnectControl_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("method");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("output");
    QTest::newRow("disconnect") << 1 << 1 << 0 << false;
    QTest::newRow("reconnect, mode 1") << 1 << 2 << 1 << true;
    QTest::newRow("reconnect, mode 2 waits for the customer") << 2 << 2 << 2 << false;
    QTest::newRow("reconnect, mode 4 waits for the customer") << 4 << 2 << 2 << false;
}

void TestMeterModel::disconnectControl()
{
    QFETCH(int, mode);
    QFETCH(int, method);
    QFETCH(int, state);
    QFETCH(bool, output);
    // The mode is written before any method runs, so each method acts under the row's mode.
    QCOMPARE(model->set(48, 70, "0.0.96.3.10.255", 4, AxdrValue::integer(AxdrValue::Enum, mode)), 0);
    AxdrValue none;
    // Every row first disconnects with method 1 and an empty argument. In the disconnect row,
    // method 1 then runs a second time.
    QCOMPARE(model->action(48, 70, "0.0.96.3.10.255", 1, AxdrValue(), none), 0);
    QCOMPARE(model->action(48, 70, "0.0.96.3.10.255", method, AxdrValue::integer(AxdrValue::Int8, 0), none), 0);
    AxdrValue value;
    QCOMPARE(model->get(48, 70, "0.0.96.3.10.255", 3, value), 0);
    // Modes 2 and 4 leave state 2 with the output still off after reconnect, while mode 1 reaches
    // state 1 with the output on.
    QCOMPARE(int(value.toInteger()), state);
    QCOMPARE(model->get(48, 70, "0.0.96.3.10.255", 2, value), 0);
    QCOMPARE(value.toInteger() != 0, output);
}

// With mode 0, method 1 fails with TemporaryFailure and attribute 3 still reads 1.
void TestMeterModel::modeZeroKeepsRelayConnected()
{
    QCOMPARE(model->set(48, 70, "0.0.96.3.10.255", 4, AxdrValue::integer(AxdrValue::Enum, 0)), 0);
    AxdrValue none;
    QCOMPARE(model->action(48, 70, "0.0.96.3.10.255", 1, AxdrValue(), none), int(MeterModel::TemporaryFailure));
    AxdrValue value;
    QCOMPARE(model->get(48, 70, "0.0.96.3.10.255", 3, value), 0);
    QCOMPARE(int(value.toInteger()), 1);
}

// The fault covers attribute 7 for all clients but only the Read operation.
void TestMeterModel::faultOfOneOperation()
{
    ObjectFault refusedRead;
    refusedRead.result = MeterModel::ReadWriteDenied;
    refusedRead.operation = MeterModel::Read;
    model->setFault("0.0.40.0.2.255", 7, 0, refusedRead);
    // The write succeeds despite the fault, because the fault is limited to reads.
    QCOMPARE(model->set(48, 15, "0.0.40.0.2.255", 7, AxdrValue::bytes(AxdrValue::OctetString, "abcdefgh")), 0);
    AxdrValue value;
    QCOMPARE(model->get(48, 15, "0.0.40.0.2.255", 7, value), int(MeterModel::ReadWriteDenied));
    // faultFor with Write finds no fault, and the call without an operation argument returns the
    // read fault.
    QCOMPARE(model->faultFor(48, "0.0.40.0.2.255", 7, MeterModel::Write).result, 0);
    QCOMPARE(model->faultFor(48, "0.0.40.0.2.255", 7).result, int(MeterModel::ReadWriteDenied));
}

// secret() must return what attribute 7 of the named object holds.
void TestMeterModel::secretTakesEffect()
{
    QCOMPARE(model->secret("0.0.40.0.2.255"), QByteArray("12345678"));
    QCOMPARE(model->set(48, 15, "0.0.40.0.2.255", 7, AxdrValue::bytes(AxdrValue::OctetString, "abcdefgh")), 0);
    QCOMPARE(model->secret("0.0.40.0.2.255"), QByteArray("abcdefgh"));
    // The second object keeps its own secret, so a write to one object's attribute 7 changes only
    // that object.
    QCOMPARE(model->secret("0.0.40.0.3.255"), QByteArray("12345678"));
}

// The configurator may write the passive calendar's name (attribute 6) but not the active one
// (attribute 2). The activation time goes in attribute 10.
void TestMeterModel::calendarActivatesOnTime()
{
    const AxdrValue name = AxdrValue::bytes(AxdrValue::OctetString, "2");
    QCOMPARE(model->set(48, 20, "0.0.13.0.0.255", 6, name), 0);
    QCOMPARE(model->set(48, 20, "0.0.13.0.0.255", 2, name), 3);
    const AxdrValue due = AxdrValue::dateTime(start.addSecs(60));
    QCOMPARE(model->set(48, 20, "0.0.13.0.0.255", 10, due), 0);
    AxdrValue active;
    QCOMPARE(model->get(32, 20, "0.0.13.0.0.255", 2, active), 0);
    // Before the activation time, the active name is still the original one.
    QCOMPARE(active.toBytes(), QByteArray("1"));
    // Reaching the activation time is enough: the next get applies the passive name without any
    // method call.
    model->clock().shift(60);
    QCOMPARE(model->get(32, 20, "0.0.13.0.0.255", 2, active), 0);
    QCOMPARE(active.toBytes(), QByteArray("2"));
    AxdrValue trigger;
    QCOMPARE(model->get(32, 20, "0.0.13.0.0.255", 10, trigger), 0);
    // Once applied, attribute 10 reads back as a date-time that does not parse as valid, so the
    // activation cannot fire twice.
    QVERIFY(!AxdrValue::dateTimeFromBytes(trigger.toBytes()).isValid());
}

// The fault flag is set on the load profile's buffer attribute and applies to every client.
void TestMeterModel::wrongCellCount()
{
    ObjectFault fault;
    fault.wrongCellCount = true;
    model->setFault("1.0.99.1.0.255", 2, 0, fault);
    QVector<AxdrValue> rows;
    QCOMPARE(model->rowsByRange(32, "1.0.99.1.0.255", start.addSecs(-7200), start, rows), 0);
    // A two-hour range ending at start yields 4 rows, and their cell counts differ (5 in the
    // first, 6 in the second) while the fault is active.
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows[0].items().size(), 5);
    QCOMPARE(rows[1].items().size(), 6);
}

void TestMeterModel::requestLog()
{
    // Clears earlier entries, including those from init's own calls, so only the three requests
    // below are counted.
    model->clearRequests();
    AxdrValue value;
    // This get is denied, yet it is still logged, with its result.
    model->get(16, 7, "1.0.99.1.0.255", 2, value);
    model->set(48, 71, "0.0.17.0.0.255", 4, uint32(40000));
    AxdrValue none;
    model->action(48, 8, "0.0.1.0.0.255", 6, AxdrValue::integer(AxdrValue::Int16, -30), none);
    const QVector<RequestRecord> log = model->requests();
    QCOMPARE(log.size(), 3);
    QCOMPARE(int(log[0].service), int(RequestRecord::Get));
    QCOMPARE(log[0].result, 3);
    QCOMPARE(int(log[1].service), int(RequestRecord::Set));
    QCOMPARE(log[1].logicalName, QString("0.0.17.0.0.255"));
    // The raw field holds the encoded argument as received: the uint32 40000 written above.
    QCOMPARE(log[1].raw.toHex(' '), QByteArray("06 00 00 9c 40"));
    QCOMPARE(int(log[2].service), int(RequestRecord::Action));
    QCOMPARE(log[2].index, 6);
    // The action is logged with its method index and the type tag of its argument.
    QCOMPARE(log[2].valueTag, int(AxdrValue::Int16));
    // The limiter acts on the new normal threshold at once.
    QCOMPARE(model->get(48, 71, "0.0.17.0.0.255", 3, value), 0);
    QCOMPARE(value.toInteger(), 40000);
}

// Adds one row for every .json file in the meter directory, so a newly shipped file is checked
// without editing the test.
void TestMeterModel::capturedRegisterKeepsItsScale_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : QDir(MeterDescription::meterDirectory()).entryList({"*.json"}, QDir::Files))
        QTest::newRow(qPrintable(file)) << file;
}

// A profile captures a register's value as the register holds it: the client scales a column by
// the register's scaler, so a file that changes a register's scaler must not leave its profile
// columns in the old scale (power factors of 930 and reactive powers ten times too large).
void TestMeterModel::capturedRegisterKeepsItsScale()
{
    QFETCH(QString, file);
    QString error;
    const MeterDescription meter = MeterDescription::load(MeterDescription::meterDirectory() + "/" + file, error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    MeterModel fileModel(meter, start);
    fileModel.clock().setRunning(false);
    int checked = 0;
    for (const ObjectDescription& entry : meter.objects()) {
        // Only objects whose behaviour describes profile columns, and which have a column
        // generated from the clock, are checked. The clock column gives each row's time.
        const QJsonArray columns = entry.behaviour.value("profile").toObject().value("columns").toArray();
        int clockColumn = -1;
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].toObject().value("gen").toString() == "clock")
                clockColumn = i;
        }
        QVector<AxdrValue> rows;
        // Skips objects without a clock column, and profiles the configurator cannot read over the
        // last two days.
        if (clockColumn < 0 || fileModel.rowsByRange(48, entry.logicalName, start.addDays(-2), start, rows) != 0)
            continue;
        for (int i = 0; i < columns.size(); ++i) {
            const QJsonObject column = columns[i].toObject();
            const ObjectDescription* source = meter.find(column.value("ln").toString());
            // Checks only instant columns whose source is a class-3 register in the same
            // description. The source gives the expected tag and scaler.
            if (column.value("gen").toString() != "instant" || !source || source->classId != 3)
                continue;
            const int scaler = int(source->attributes.value(3).items().value(0).toInteger());
            // For example, a scaler of -3 gives a factor of 0.001 and a tolerance of half that,
            // 0.0005.
            const double factor = std::pow(10.0, scaler);
            // Only the first five rows of each profile are checked, which keeps the run short
            // across every file.
            for (const AxdrValue& row : rows.mid(0, 5)) {
                const QString where = entry.logicalName + " " + source->logicalName;
                const AxdrValue cell = row.items().value(i);
                // Each captured cell must carry the same type tag as the register's attribute 2.
                QVERIFY2(cell.tag() == source->attributes.value(2).tag(), qPrintable(where));
                const QDateTime time = AxdrValue::dateTimeFromBytes(row.items().value(clockColumn).toBytes());
                const double expected = fileModel.load().instant(column.value("q").toString(),
                                                                 column.value("phase").toVariant().toInt(), time);
                // Scaling the cell by the register's current scaler must land within half a last
                // digit of the generator's instant value at the row's time.
                QVERIFY2(std::abs(cell.toDouble() * factor - expected) <= factor / 2 + 1e-9,
                         qPrintable(where + QString(": %1 x %2 against %3").arg(cell.toDouble()).arg(factor).arg(expected)));
                ++checked;
            }
        }
    }
    // Fails if no column was checked at all, so a file with no matching profiles cannot pass
    // silently.
    QVERIFY(checked > 0);
}

// Sum and Mean combine three phases. Ratio divides its first total by its second, which for power
// factor is active over apparent power.
enum Combine { Sum, Mean, Ratio };

void TestMeterModel::phasesAddUpToTheTotal_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("combine");
    QTest::addColumn<QStringList>("parts"); // the phases; for a ratio, its two totals

    QTest::newRow("active power") << "1.0.1.7.0.255" << int(Sum)
                                  << QStringList{"1.0.21.7.0.255", "1.0.41.7.0.255", "1.0.61.7.0.255"};
    QTest::newRow("reactive power") << "1.0.3.7.0.255" << int(Sum)
                                    << QStringList{"1.0.23.7.0.255", "1.0.43.7.0.255", "1.0.63.7.0.255"};
    QTest::newRow("apparent power") << "1.0.9.7.0.255" << int(Sum)
                                    << QStringList{"1.0.29.7.0.255", "1.0.49.7.0.255", "1.0.69.7.0.255"};
    QTest::newRow("voltage") << "1.0.12.7.0.255" << int(Mean)
                             << QStringList{"1.0.32.7.0.255", "1.0.52.7.0.255", "1.0.72.7.0.255"};
    QTest::newRow("current") << "1.0.11.7.0.255" << int(Mean)
                             << QStringList{"1.0.31.7.0.255", "1.0.51.7.0.255", "1.0.71.7.0.255"};
    QTest::newRow("power factor") << "1.0.13.7.0.255" << int(Ratio) << QStringList{"1.0.1.7.0.255", "1.0.9.7.0.255"};
    QTest::newRow("tangent") << "1.0.131.7.0.255" << int(Ratio) << QStringList{"1.0.3.7.0.255", "1.0.1.7.0.255"};
}

// The page's "Сумма фаз" column shows the meter's totals beside its phases: the totals must be
// made of the phases served, within the rounding of the registers' last digits.
void TestMeterModel::phasesAddUpToTheTotal()
{
    QFETCH(QString, total);
    QFETCH(int, combine);
    QFETCH(QStringList, parts);
    QString error;
    const MeterDescription meter
        = MeterDescription::load(MeterDescription::meterDirectory() + "/three-fw450.json", error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    MeterModel threePhase(meter, start);
    threePhase.clock().setRunning(false);
    // Samples at 0, 5, 10, 15 and 20 hours after start, each 17 s past the hour, so the comparison
    // covers five different load points.
    for (int hour = 0; hour < 24; hour += 5) {
        // Setting the stopped clock moves the served values, since registers follow the clock.
        threePhase.clock().set(start.addSecs(hour * 3600 + 17));
        double value = 0;
        double digit = 0;
        QVERIFY2(served(threePhase, total, value, digit), qPrintable(total));
        QVector<double> partValues;
        // The tolerance starts at half the total's last digit. Sum adds half of each phase's
        // digit, and Mean adds that divided by the phase count. With a digit of 0.01 everywhere, a
        // Sum allows 0.005 + 3 × 0.005 = 0.02.
        double rounding = digit / 2;
        for (const QString& part : parts) {
            double partValue = 0;
            double partDigit = 0;
            QVERIFY2(served(threePhase, part, partValue, partDigit), qPrintable(part));
            partValues << partValue;
            rounding += combine == Sum ? partDigit / 2 : combine == Mean ? partDigit / 2 / parts.size() : 0;
        }
        double expected = 0;
        if (combine == Ratio) {
            // The ratio is computed from the served totals themselves, not from the phases.
            expected = partValues[0] / partValues[1];
            rounding += digit; // the rounding of the two totals moves their ratio by far less
        } else {
            for (double part : partValues)
                expected += combine == Sum ? part : part / parts.size();
        }
        QVERIFY2(std::abs(value - expected) <= rounding + 1e-9,
                 qPrintable(QString("at %1: %2 against %3")
                                .arg(threePhase.clock().now().toString(Qt::ISODate))
                                .arg(value)
                                .arg(expected)));
    }
}

KORVANE_TEST(TestMeterModel)
#include "tst_metermodel.moc"
