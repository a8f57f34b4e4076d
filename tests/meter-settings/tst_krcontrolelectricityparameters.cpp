// Drives the network-limits container through the dispatcher against the simulator: its read
// list with and without cached scalers, the decoded limits, and the exact bytes of every write.
#include "meter-settings/krcontrolelectricityparameters.h"

#include "dispatch/abstracttask.h"
#include "meter-settings/controlelectricparameterswritetask.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// The ten logical names the container reads, in this order; readList expects attribute 3 (scaler)
// before attribute 2 (value) for each when no scaler is cached, and only attribute 2 once scalers
// are cached, which is why a cached read sends exactly ten requests.
const QStringList names{"1.0.0.6.0.255",   "1.0.32.141.0.255", "1.0.12.35.0.255", "1.0.12.44.0.255",
                        "1.0.12.31.0.255", "1.0.12.43.0.255",  "1.0.14.35.0.255", "1.0.14.44.0.255",
                        "1.0.14.31.0.255", "1.0.14.43.0.255"};

// Wraps a count as an A-XDR UInt32 so the simulator registers can be seeded with raw, unscaled
// values such as 9990 for 999.0 at scaler -1.
AxdrValue uint32(qint64 value)
{
    return AxdrValue::integer(AxdrValue::UInt32, value);
}

}

// The fixture is built once for the whole class, but every slot gets its own connection: init
// connects before each test and cleanup drops it, so a register set in one test does not carry
// into the next.
class tst_KRControlElectricityParameters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Client 48 is the association that may write; counterReset shows that client 32 can read but
    // gets a write error on reset.
    void init();
    void cleanup();

    void readList();
    void decode_data();
    void decode();
    void write_data();
    void write();
    void counterReset();
    void writeBeforeAnyReadIsRefused();
    void valueTheScalerCannotCarryIsRefused();
    void offLimitsKeepTheirThreshold_data();
    void offLimitsKeepTheirThreshold();

private:
    // Runs one read task and hands back the last result; it returns null when the task fails, when
    // nothing was produced, or when the last result is of another type, so callers only need
    // QVERIFY(result).
    ControlElectricParametersResult* read();
    // Connects to the single-phase build-512 meter with the registers of objects (a JSON list) changed,
    // and reads.
    ControlElectricParametersResult* readPatched(const QByteArray& objects);
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRControlElectricityParameters::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRControlElectricityParameters::init()
{
    QVERIFY(fixture->connectMeter("single-fw512.json", 48));
}

void tst_KRControlElectricityParameters::cleanup()
{
    fixture->disconnectMeter();
}

ControlElectricParametersResult* tst_KRControlElectricityParameters::read()
{
    ControlElectricParametersTask task;
    if (!fixture->runTask(&task) || fixture->results.isEmpty())
        return nullptr;
    return dynamic_cast<ControlElectricParametersResult*>(fixture->results.last());
}

ControlElectricParametersResult* tst_KRControlElectricityParameters::readPatched(const QByteArray& objects)
{
    QString error;
    // The override is spliced into JSON text, so objects must be a valid JSON array; otherwise the
    // document yields an empty object and the description comes out invalid.
    const MeterDescription meter = MeterDescription::fromJson(
        QJsonDocument::fromJson(R"({"include": "single-fw512.json", "objects": )" + objects + "}").object(),
        MeterDescription::meterDirectory(), error);
    // An invalid description prints its error and returns null, which fails the caller's QVERIFY
    // instead of reading the unpatched meter.
    if (!meter.isValid()) {
        qWarning("%s", qPrintable(error));
        return nullptr;
    }
    // This reconnects with client 48 to the patched meter, replacing the connection init made,
    // before reading.
    return fixture->connectMeter(meter, 48) ? read() : nullptr;
}

void tst_KRControlElectricityParameters::readList()
{
    // Seeded with a non-empty text so that the later isEmpty check proves GetObjectsForRead clears
    // the error rather than leaving it untouched.
    QString error = "unchanged";
    QStringList fresh;
    for (const QString& name : names)
        fresh << name + "/3" << name + "/2";
    // A container on a fresh connection has no cached scaler, so it asks for all twenty
    // attributes.
    QCOMPARE(requestTexts(KRControlElectricityParameters(fixture->device.get()).GetObjectsForRead(error)), fresh);
    QVERIFY(error.isEmpty());

    // A cached scaler spares the scaler read, also for the nominal voltage, which must still be
    // scaled: 2300 at scaler -1 is 230 V.
    QVERIFY(read());
    QStringList cached;
    for (const QString& name : names)
        cached << name + "/2";
    KRControlElectricityParameters second(fixture->device.get());
    QCOMPARE(requestTexts(second.GetObjectsForRead(error)), cached);
    fixture->manager->cleanTask(ControlElectricParametersTask::Id);
    ControlElectricParametersResult* result = read();
    QVERIFY(result);
    QCOMPARE(result->nominalVoltage, 230);
    // Ten requests, one per name, confirm that no scaler was read again.
    QCOMPARE(fixture->requests().size(), 10);
}

void tst_KRControlElectricityParameters::decode_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<qint64>("raw");
    // Indexes the fields array in decode: 0 voltage excess, 1 voltage drop, 2 frequency excess, 3
    // frequency drop.
    QTest::addColumn<int>("limit");
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("enabled");

    // These rows pin the off convention at scaler -1: 9990 (999.0 V) reads as off while 9989
    // (998.9 V) is on, a drop of 0 is off, and 999 (99.9 Hz) marks frequency excess off while 490
    // (49.0 Hz) is an active drop.
    QTest::newRow("voltage excess 999.0: off") << "1.0.12.35.0.255" << qint64(9990) << 0 << 999.0 << false;
    QTest::newRow("voltage excess 998.9: on") << "1.0.12.35.0.255" << qint64(9989) << 0 << 998.9 << true;
    QTest::newRow("voltage drop 0: off") << "1.0.12.31.0.255" << qint64(0) << 1 << 0.0 << false;
    QTest::newRow("frequency excess 99.9: off") << "1.0.14.35.0.255" << qint64(999) << 2 << 99.9 << false;
    QTest::newRow("frequency drop 49.0: on") << "1.0.14.31.0.255" << qint64(490) << 3 << 49.0 << true;
}

void tst_KRControlElectricityParameters::decode()
{
    QFETCH(QString, name);
    QFETCH(qint64, raw);
    QFETCH(int, limit);
    QFETCH(double, value);
    QFETCH(bool, enabled);
    // The raw count goes straight into attribute 2 of the class-3 object in the simulator model; 0
    // is expected back.
    QCOMPARE(fixture->server->model().set(48, 3, name, 2, uint32(raw)), 0);
    ControlElectricParametersResult* result = read();
    QVERIFY(result);
    // A pointer-to-member table lets one data column choose which limit's value and enabled flag
    // are checked.
    const FixingOutputLimits ControlElectricParameters::*fields[] = {
        &ControlElectricParameters::voltageExcess, &ControlElectricParameters::voltageDrop,
        &ControlElectricParameters::frequencyExcess, &ControlElectricParameters::frequencyDrop};
    QCOMPARE(((*result).*fields[limit]).value, value);
    QCOMPARE(((*result).*fields[limit]).enabled, enabled);
    // The remaining checks prove that patching one register leaves the simulator's other values as
    // they were: nominal 230, count 4, times 60 and 10.
    QCOMPARE(result->nominalVoltage, 230);
    QCOMPARE(result->outOfLimitsCount, 4);
    QCOMPARE(result->voltageExcess.time, 60);
    QCOMPARE(result->frequencyDrop.time, 10);
}

void tst_KRControlElectricityParameters::write_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("error");

    // Each change is a short command parsed in write(); writes lists the exact set requests
    // expected on the wire, in order, and error the single expected message or an empty text for
    // none.
    QTest::newRow("frequency excess 50.4 Hz: 504 at scaler -1")
        << "fe 50.4" << QStringList{"set 1.0.14.35.0.255/2 06000001F8"} << QString();
    // Switching the limit off writes the off threshold of 999 V rather than keeping the old
    // threshold.
    QTest::newRow("voltage excess off: 999 V only") << "ve off" << QStringList{"set 1.0.12.35.0.255/2 0600002706"}
                                                    << QString();
    QTest::newRow("frequency drop time only") << "fd time 25" << QStringList{"set 1.0.14.43.0.255/2 0600000019"}
                                              << QString();
    QTest::newRow("nominal voltage 220 V") << "nominal 220" << QStringList{"set 1.0.0.6.0.255/2 0600000898"}
                                           << QString();
    // An empty change leaves the task equal to what was read, so the task is refused with an error
    // and writes nothing.
    QTest::newRow("nothing changed") << "" << QStringList() << "Не было внесено изменений в параметры";
    // The meter holds 577 (57.7 V) while the task keeps 57; this must not count as a change, so
    // only the frequency drop time goes out.
    QTest::newRow("nominal 57.7 V shown as 57 V is left alone")
        << "57.7V fd time 25" << QStringList{"set 1.0.14.43.0.255/2 0600000019"} << QString();
    // Range checks run before any write: -5 is below zero, and 500000000 at scaler -1 would need
    // 5e9 counts, above the UInt32 maximum of 4294967295.
    QTest::newRow("negative threshold refused, nothing written")
        << "vd -5" << QStringList() << "Значение 1.0.12.31.0.255 (-5) не может быть записано в прибор учета: "
                                       "допустимы числа от 0 до 4294967295 единиц счета";
    QTest::newRow("threshold beyond the wire type refused")
        << "ve 500000000" << QStringList() << "Значение 1.0.12.35.0.255 (5e+08) не может быть записано в прибор учета: "
                                              "допустимы числа от 0 до 4294967295 единиц счета";
}

void tst_KRControlElectricityParameters::write()
{
    QFETCH(QString, change);
    QFETCH(QStringList, writes);
    QFETCH(QString, error);
    // The prefix seeds 57.7 V before the read, then mid(6) strips it so that "fd time 25" is
    // parsed below.
    if (change.startsWith("57.7V ")) {
        QCOMPARE(fixture->server->model().set(48, 3, "1.0.0.6.0.255", 2, uint32(577)), 0);
        change = change.mid(6);
    }
    ControlElectricParametersResult* result = read();
    QVERIFY(result);
    ControlElectricParametersWriteTask task;
    // Copying the read values into the task's base makes only the field changed below differ from
    // the meter.
    static_cast<ControlElectricParameters&>(task) = *result;
    const QStringList words = change.split(' ');
    // For "" and "ve off" this gives 0, but neither branch that handles them uses the number.
    const double number = words.last().toDouble();
    if (change.startsWith("fe"))
        task.frequencyExcess.value = number;
    else if (change == "ve off")
        task.voltageExcess.enabled = false;
    else if (change.startsWith("ve"))
        task.voltageExcess.value = number;
    else if (change.startsWith("vd"))
        task.voltageDrop.value = number;
    else if (change.startsWith("fd time"))
        task.frequencyDrop.time = int(number);
    else if (change.startsWith("nominal"))
        task.nominalVoltage = int(number);

    QVERIFY(fixture->runTask(&task));
    QCOMPARE(fixture->writes(), writes);
    QCOMPARE(fixture->errors, error.isEmpty() ? QStringList() : QStringList{error});
    if (writes.isEmpty()) {
        // A refused task brings no result: the page keeps what it shows, the objects what was read.
        QVERIFY(fixture->results.isEmpty());
        return;
    }
    // After a write the task reports a fresh result, checked here to carry the written value.
    auto* after = dynamic_cast<ControlElectricParametersResult*>(fixture->results.value(0));
    QVERIFY(after);
    if (change == "fe 50.4")
        QCOMPARE(after->frequencyExcess.value, 50.4);
    if (change == "ve off")
        QVERIFY(!after->voltageExcess.enabled);
}

void tst_KRControlElectricityParameters::counterReset()
{
    DumpVoltageOutBeyondTask reset;
    fixture->server->model().clearRequests();
    // Pulled before any read, the reset creates no network-limits container and sends nothing to
    // the meter.
    fixture->manager->pullTask(&reset);
    QVERIFY(!fixture->manager->Container(SlotNetworkLimits));
    QVERIFY(fixture->requests().isEmpty());

    QVERIFY(read());
    QVERIFY(fixture->runTask(&reset));
    // Once the limits have been read, the reset writes a zero count to attribute 2 of the counter
    // object.
    QCOMPARE(fixture->writes(), QStringList{"set 1.0.32.141.0.255/2 0600000000"});
    auto* result = dynamic_cast<ControlElectricParametersResult*>(fixture->results.value(0));
    QVERIFY(result);
    QCOMPARE(result->outOfLimitsCount, 0);
    // meterRaw reads the simulator's stored value, confirming the zero actually reached the meter.
    QCOMPARE(fixture->meterRaw("1.0.32.141.0.255", 2).toInt(), 0);

    // The reader may read but not reset.
    QVERIFY(fixture->connectMeter("single-fw512.json", 32));
    QVERIFY(read());
    QVERIFY(fixture->runTask(&reset));
    QCOMPARE(fixture->errorLeads(), QStringList{"Ошибка записи данных"});
    // After client 32's refused reset the counter still holds its default of 4.
    QCOMPARE(fixture->meterRaw("1.0.32.141.0.255", 2).toInt(), 4);
}

// A read stopped while it waited behind another leaves the container nothing of the meter's:
// compared with zeros, every value of the page would pass for a change.
void tst_KRControlElectricityParameters::writeBeforeAnyReadIsRefused()
{
    DateTimeTask clock;
    ControlElectricParametersTask limits;
    StopReadWriteTask stop;
    // The clock task runs first, the limits read waits behind it, and the stop task cancels that
    // waiting read, so the container exists but holds nothing from the meter.
    fixture->manager->pullTask(&clock);
    fixture->manager->pullTask(&limits);
    fixture->manager->pullTask(&stop);
    QVERIFY(fixture->manager->Container(SlotNetworkLimits));
    // Idle once the dispatcher has taken in the end of the clock's batch.
    const auto idle = [this] {
        DeviceState current = DeviceNone;
        DeviceState previous = DeviceNone;
        fixture->device->GetStatus(current, previous);
        // Idle means no batch is running and the state is connected and stable, that is, the
        // current state equals the previous one.
        return !fixture->device->IsBatchRunning() && current == DeviceConnected && current == previous;
    };
    QTRY_VERIFY_WITH_TIMEOUT(idle(), 20000);

    ControlElectricParametersWriteTask task;
    // Apart from these three limits, every field keeps its default, so the write would be compared
    // against a container that was never filled.
    task.nominalVoltage = 230;
    task.voltageExcess = {true, 253, 60};
    task.frequencyExcess = {true, 51, 10};
    QVERIFY(fixture->runTask(&task));
    QCOMPARE(fixture->errors, QStringList{"Параметры не прочитаны с прибора учета: изменения не записаны"});
    QCOMPARE(fixture->writes(), QStringList());

    // After a real read the same write path works again, and only the changed frequency excess is
    // written.
    ControlElectricParametersResult* result = read();
    QVERIFY(result);
    ControlElectricParametersWriteTask after;
    static_cast<ControlElectricParameters&>(after) = *result;
    after.frequencyExcess.value = 50.4;
    QVERIFY(fixture->runTask(&after));
    QCOMPARE(fixture->writes(), QStringList{"set 1.0.14.35.0.255/2 06000001F8"});
}

// At a scaler of +127 no threshold a user types has a count: it must not reach the meter as 0.
void tst_KRControlElectricityParameters::valueTheScalerCannotCarryIsRefused()
{
    ControlElectricParametersResult* result
        = readPatched(R"([{"class": 3, "ln": "1.0.12.35.0.255", "patch": true, "scaler": 127}])");
    QVERIFY(result);
    ControlElectricParametersWriteTask task;
    static_cast<ControlElectricParameters&>(task) = *result;
    task.voltageExcess.enabled = true;
    task.voltageExcess.value = 253;
    QVERIFY(fixture->runTask(&task));
    QCOMPARE(fixture->errors, QStringList{"Значение 1.0.12.35.0.255 (253) не может быть записано в прибор учета: при "
                                          "его масштабе (1e+127) наименьшее ненулевое значение равно 1e+127"});
    QCOMPARE(fixture->writes(), QStringList());
}

void tst_KRControlElectricityParameters::offLimitsKeepTheirThreshold_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("writes");

    QTest::newRow("nominal voltage only: both off limits stay as the meter has them")
        << "nominal 220" << QStringList{"set 1.0.0.6.0.255/2 0600000898"};
    QTest::newRow("voltage excess switched on at 260 V: its threshold alone")
        << "ve on 260" << QStringList{"set 1.0.12.35.0.255/2 0600000A28"};
    QTest::newRow("frequency drop switched off: the off value goes out")
        << "fd off" << QStringList{"set 1.0.14.31.0.255/2 0600000000"};
}

// A meter may keep a limit off at a threshold beyond the one we write for off (1000.0 V against
// 999 V, 100.0 Hz against 99.9 Hz). Left off, it is no change; switching a limit off writes ours.
void tst_KRControlElectricityParameters::offLimitsKeepTheirThreshold()
{
    QFETCH(QString, change);
    QFETCH(QStringList, writes);
    // Both excess limits are patched to off thresholds beyond the ones written for off: 10000 and
    // 1000 at scaler -1 give 1000.0 V and 100.0 Hz.
    ControlElectricParametersResult* result = readPatched(R"([
        {"class": 3, "ln": "1.0.12.35.0.255", "patch": true, "value": {"type": "uint32", "value": 10000}},
        {"class": 3, "ln": "1.0.14.35.0.255", "patch": true, "value": {"type": "uint32", "value": 1000}}])");
    QVERIFY(result);
    QCOMPARE(result->voltageExcess.value, 1000.0);
    QVERIFY(!result->voltageExcess.enabled);
    QCOMPARE(result->frequencyExcess.value, 100.0);
    QVERIFY(!result->frequencyExcess.enabled);

    ControlElectricParametersWriteTask task;
    static_cast<ControlElectricParameters&>(task) = *result;
    if (change == "nominal 220") {
        task.nominalVoltage = 220;
    } else if (change == "ve on 260") {
        task.voltageExcess.enabled = true;
        task.voltageExcess.value = 260;
    } else if (change == "fd off") {
        // Frequency drop must start on in the meter, or switching it off would be no change and
        // nothing would be written.
        QVERIFY(task.frequencyDrop.enabled);
        task.frequencyDrop.enabled = false;
    }
    QVERIFY(fixture->runTask(&task));
    QCOMPARE(fixture->errors, QStringList());
    QCOMPARE(fixture->writes(), writes);
    // Voltage excess is overwritten with 260 V in that row, so its kept 1000 V is checked only in
    // the other rows; frequency excess is never touched, so its 100 Hz is always checked.
    if (change != "ve on 260")
        QCOMPARE(fixture->meterValue("1.0.12.35.0.255"), 1000.0);
    QCOMPARE(fixture->meterValue("1.0.14.35.0.255"), 100.0);
}

KORVANE_TEST(tst_KRControlElectricityParameters)
#include "tst_krcontrolelectricityparameters.moc"
