// Drives the instant-values containers (builds below 417, 417-509, 510 and firmware 5) through the
// dispatcher against the simulator's meter files, and their sign repair on objects filled in memory.
#include "readings/krinstantvalues.h"
#include "readings/krinstantvalues417.h"
#include "readings/krinstantvalues_v5.h"

#include "dispatch/abstracttask.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "meterfixture.h"
#include "requesttexts.h"
#include "readings/readingsroutes.h"

#include "testregistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <cmath>
#include <memory>

namespace {

// Logical names of the keys of CurrentElectricResult.
const char* const keyNames[35] = {
    "1.0.32.7.0.255",  "1.0.52.7.0.255",  "1.0.72.7.0.255",  "1.0.12.7.0.255",   "1.0.31.7.0.255",
    "1.0.51.7.0.255",  "1.0.71.7.0.255",  "1.0.11.7.0.255",  "1.0.21.7.0.255",   "1.0.41.7.0.255",
    "1.0.61.7.0.255",  "1.0.1.7.0.255",   "1.0.23.7.0.255",  "1.0.43.7.0.255",   "1.0.63.7.0.255",
    "1.0.3.7.0.255",   "1.0.29.7.0.255",  "1.0.49.7.0.255",  "1.0.69.7.0.255",   "1.0.9.7.0.255",
    "1.0.33.7.0.255",  "1.0.53.7.0.255",  "1.0.73.7.0.255",  "1.0.13.7.0.255",   "1.0.14.7.0.255",
    "1.0.124.7.0.255", "1.0.125.7.0.255", "1.0.126.7.0.255", "1.0.128.7.0.255",  "1.0.129.7.0.255",
    "1.0.130.7.0.255", "1.0.131.7.0.255", "1.0.91.7.0.255",  "1.0.91.7.131.255", "1.0.91.7.132.255"};

}

class tst_KRInstantValues : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readMeter_data();
    void readMeter();
    void secondReadingKeepsMissingValue();
    void failedReadHalfWay();
    void unreadScaler_data();
    void unreadScaler();
    void signRepair_data();
    void signRepair();
    void unknownMeterType();

private:
    std::unique_ptr<MeterFixture> fixture;
};

// One fixture serves every test function, and cleanup drops the connection after each one.
void tst_KRInstantValues::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRInstantValues::cleanup()
{
    fixture->disconnectMeter();
}

void tst_KRInstantValues::readMeter_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QStringList>("objects");  // "clock", "profile" or a register, in list order
    QTest::addColumn<QList<int>>("keys");       // keys the result may hold
    QTest::addColumn<int>("bufferRows");         // rows of 1.0.94.7.0.255; 1 as a meter keeps it

    // Keys a single-phase meter may fill. The three-phase list holds every key except 3 and 7.
    const QList<int> singleKeys{3, 7, 11, 15, 19, 23, 24, 31, 32, 33, 34};
    QList<int> polyKeys;
    // Keys 3 and 7 are 1.0.12.7.0.255 and 1.0.11.7.0.255. A three-phase result must therefore lack
    // key 7 even where the build 450 rows read 1.0.11.7.0.255.
    for (int key = 0; key < 35; ++key) {
        if (key != 3 && key != 7)
            polyKeys.append(key);
    }
    // Each row gives the meter file, the class the factory must pick, the objects in request
    // order, the allowed keys and the buffer depth.
    QTest::newRow("single phase, build 410") << "single-fw410.json" << "KRInstantValues"
        << QStringList{"clock", "1.0.11.7.0.255", "1.0.91.7.0.255", "1.0.12.7.0.255", "1.0.9.7.0.255",
                       "1.0.1.7.0.255", "1.0.3.7.0.255", "1.0.13.7.0.255", "1.0.14.7.0.255"}
        << singleKeys << 1;
    // The profile class reads the values buffer first and then a few registers on their own.
    QTest::newRow("three phase, build 450") << "three-fw450.json" << "KRInstantValues417"
        << QStringList{"profile", "1.0.1.7.0.255", "1.0.3.7.0.255", "1.0.9.7.0.255", "1.0.13.7.0.255",
                       "1.0.11.7.0.255"}
        << polyKeys << 1;
    // A meter whose buffer keeps older rows: the page shows the newest, not minutes-old phases.
    QTest::newRow("three phase, build 450, four rows kept") << "three-fw450.json" << "KRInstantValues417"
        << QStringList{"profile", "1.0.1.7.0.255", "1.0.3.7.0.255", "1.0.9.7.0.255", "1.0.13.7.0.255",
                       "1.0.11.7.0.255"}
        << polyKeys << 4;
    // This build reads the buffer alone, so every value comes from its newest row.
    QTest::newRow("single phase, build 417") << "single-fw417.json" << "KRInstantValues417"
        << QStringList{"profile"} << singleKeys << 1;
    QTest::newRow("single phase, build 417, four rows kept") << "single-fw417.json" << "KRInstantValues417"
        << QStringList{"profile"} << singleKeys << 4;
    // Build 512 already gets the firmware 5 class, with its clock and register-only request list.
    QTest::newRow("single phase, build 512") << "single-fw512.json" << "KRInstantValues_v5"
        << QStringList{"clock", "1.0.1.7.0.255", "1.0.3.7.0.255", "1.0.9.7.0.255", "1.0.13.7.0.255",
                       "1.0.131.7.0.255", "1.0.12.7.0.255", "1.0.11.7.0.255", "1.0.91.7.0.255",
                       "1.0.91.7.131.255", "1.0.91.7.132.255", "1.0.14.7.0.255"}
        << singleKeys << 1;
    QTest::newRow("three phase, build 920") << "three-fw920.json" << "KRInstantValues_v5"
        << QStringList{"clock", "1.0.21.7.0.255", "1.0.41.7.0.255", "1.0.61.7.0.255", "1.0.1.7.0.255",
                       "1.0.23.7.0.255", "1.0.43.7.0.255", "1.0.63.7.0.255", "1.0.3.7.0.255",
                       "1.0.29.7.0.255", "1.0.49.7.0.255", "1.0.69.7.0.255", "1.0.9.7.0.255",
                       "1.0.33.7.0.255", "1.0.53.7.0.255", "1.0.73.7.0.255", "1.0.13.7.0.255",
                       "1.0.128.7.0.255", "1.0.129.7.0.255", "1.0.130.7.0.255", "1.0.131.7.0.255",
                       "1.0.32.7.0.255", "1.0.52.7.0.255", "1.0.72.7.0.255", "1.0.31.7.0.255",
                       "1.0.51.7.0.255", "1.0.71.7.0.255", "1.0.91.7.0.255", "1.0.91.7.131.255",
                       "1.0.91.7.132.255", "1.0.124.7.0.255", "1.0.125.7.0.255", "1.0.126.7.0.255",
                       "1.0.14.7.0.255"}
        << polyKeys << 1;
    QTest::newRow("firmware 5, three phase") << "three-v5.json" << "KRInstantValues_v5"
        << QStringList{"clock", "1.0.21.7.0.255", "1.0.41.7.0.255", "1.0.61.7.0.255", "1.0.1.7.0.255",
                       "1.0.23.7.0.255", "1.0.43.7.0.255", "1.0.63.7.0.255", "1.0.3.7.0.255",
                       "1.0.29.7.0.255", "1.0.49.7.0.255", "1.0.69.7.0.255", "1.0.9.7.0.255",
                       "1.0.33.7.0.255", "1.0.53.7.0.255", "1.0.73.7.0.255", "1.0.13.7.0.255",
                       "1.0.128.7.0.255", "1.0.129.7.0.255", "1.0.130.7.0.255", "1.0.131.7.0.255",
                       "1.0.32.7.0.255", "1.0.52.7.0.255", "1.0.72.7.0.255", "1.0.31.7.0.255",
                       "1.0.51.7.0.255", "1.0.71.7.0.255", "1.0.91.7.0.255", "1.0.91.7.131.255",
                       "1.0.91.7.132.255", "1.0.124.7.0.255", "1.0.125.7.0.255", "1.0.126.7.0.255",
                       "1.0.14.7.0.255"}
        << polyKeys << 1;
}

void tst_KRInstantValues::readMeter()
{
    QFETCH(QString, meter);
    QFETCH(QString, variant);
    QFETCH(QStringList, objects);
    QFETCH(QList<int>, keys);
    QFETCH(int, bufferRows);
    // A depth of 1 uses the meter file as it stands.
    if (bufferRows == 1) {
        QVERIFY(fixture->connectMeter(meter));
    } else {
        // Rows a minute apart, so the oldest is minutes older than the registers read beside it.
        const QJsonObject root{{"include", MeterDescription::meterDirectory() + "/" + meter},
                               {"parameters", QJsonObject{{"currentValuesPeriod", 60}, {"currentValuesDepth", bufferRows}}}};
        QString error;
        // On a description the loader cannot use, the error text carries the reason, which the
        // check shows on failure.
        const MeterDescription description = MeterDescription::fromJson(root, MeterDescription::meterDirectory(), error);
        QVERIFY2(description.isValid(), qPrintable(error));
        QVERIFY(fixture->connectMeter(description));
    }

    // The request list on an empty scaler cache: the profile's capture objects and buffer, the
    // clock's time, and each register's scaler before its value.
    std::unique_ptr<KRContainerData> probe(createInstantValues(fixture->device.get()));
    QCOMPARE(probe->metaObject()->className(), qPrintable(variant));
    QStringList expected;
    for (const QString& object : objects) {
        if (object == "profile")
            expected << "1.0.94.7.0.255/3" << "1.0.94.7.0.255/2";
        else if (object == "clock")
            expected << "0.0.1.0.0.255/2";
        else
            expected << object + "/3" << object + "/2";
    }
    // Preset to a non-empty text, so the check afterwards shows the call clears it on success.
    QString error = "unchanged";
    QCOMPARE(requestTexts(probe->GetObjectsForRead(error)), expected);
    QVERIFY(error.isEmpty());

    // Stores copies of each pushed result, so the later checks see every partial page as it stood
    // when it was pushed.
    QList<CurrentElectricResult> pushed;
    connect(fixture->manager.get(), &KRDLMSContainerManager::pushResult, this, [&pushed](AbstractResult* r) {
        if (auto* values = dynamic_cast<CurrentElectricResult*>(r))
            pushed.append(*values);
    });
    CurrentElectricTask task;
    QVERIFY(fixture->runTask(&task));
    // On an unchanged meter no read may fail.
    QVERIFY(fixture->errors.isEmpty());
    QVERIFY(!fixture->results.isEmpty());
    // The last pushed result is the task's final page.
    auto* result = dynamic_cast<CurrentElectricResult*>(fixture->results.last());
    QVERIFY(result);
    QVERIFY(result->computerTime.isValid());

    // Values: the registers of the list, or for the profile variant its newest (last) row with the
    // registers overriding; keys the meter type does not allow stay absent.
    QMap<QString, double> meterValues;
    if (objects.first() == "profile") {
        // The buffer rows are fetched straight from the simulator's model, not through the
        // container, and their count must match the configured depth.
        QVector<AxdrValue> rows;
        QCOMPARE(fixture->server->model().rowsByEntry(fixture->association, "1.0.94.7.0.255", 1, 0, rows), 0);
        QCOMPARE(rows.size(), bufferRows);
        // Only the newest row counts, as the rows with four kept rows require.
        rows = {rows.last()};
        AxdrValue captures;
        // Attribute 3 of the profile is its capture objects; the second element of each item is
        // the column's logical name.
        QCOMPARE(fixture->server->model().get(fixture->association, 7, "1.0.94.7.0.255", 3, captures), 0);
        for (int column = 0; column < captures.items().size(); ++column) {
            const QString name = AxdrValue::logicalNameText(captures.items()[column].items()[1].toBytes());
            if (name == "0.0.1.0.0.255") {
                // The clock column gives the meter time instead of a value.
                QCOMPARE(result->meterTime, AxdrValue::dateTimeFromBytes(rows[0].items()[column].toBytes()));
                continue;
            }
            const int scaler = fixture->meterRaw(name, 3).toInt();
            const double raw = rows[0].items()[column].toDouble();
            // Scales each column the way the container must. A raw 2295 with scaler -1 becomes
            // 2295 / 10 = 229.5, and a scaler of 2 would multiply by 100.
            meterValues.insert(name, scaler < 0 ? raw / std::pow(10.0, -scaler) : raw * std::pow(10.0, scaler));
        }
        // Registers read after the profile replace its columns; objects[0] is the profile itself.
        for (int i = 1; i < objects.size(); ++i)
            meterValues.insert(objects[i], fixture->meterValue(objects[i]));
    } else {
        // In the clock classes the meter time is the simulator's clock, and values come only from
        // listed registers that the simulator has.
        QCOMPARE(result->meterTime, MeterFixture::meterTime);
        for (const QString& name : objects) {
            if (name != "clock" && fixture->server->model().hasObject(name))
                meterValues.insert(name, fixture->meterValue(name));
        }
    }
    // Each of the 35 keys is checked both ways: present exactly when the key is allowed and its
    // value was read.
    for (int key = 0; key < 35; ++key) {
        const QString name = QLatin1String(keyNames[key]);
        const bool present = keys.contains(key) && meterValues.contains(name);
        QVERIFY2(result->values.contains(CurrentElectricParameterByPhase(key)) == present,
                 qPrintable(QStringLiteral("key %1 (%2)").arg(key).arg(name)));
        // For the plain class on single-phase meters, values above 2147483647, the largest signed
        // 32-bit integer, are checked for presence only.
        if (present && !(variant == "KRInstantValues" && meter.startsWith("single") && meterValues[name] > 2147483647.0))
            QCOMPARE(result->values.value(CurrentElectricParameterByPhase(key)).toDouble(), meterValues[name]);
    }

    // Refreshes while the batch ran filled the page step by step, each value already final.
    QVERIFY(!pushed.isEmpty());
    // Growth is required only of the clock classes; a profile fills many keys at once.
    if (objects.first() == "clock")
        QVERIFY(pushed.first().values.size() < pushed.last().values.size());
    // Every key a partial page showed must also be in the final page.
    for (const CurrentElectricResult& partial : pushed) {
        for (auto it = partial.values.cbegin(); it != partial.values.cend(); ++it) {
            QVERIFY(result->values.contains(it.key()));
            // The profile variant shows a profile column until the register read after it wins.
            if (objects.first() == "clock")
                QCOMPARE(it.value(), result->values.value(it.key()));
        }
    }

    // The second reading of the connection takes every scaler from the device's cache.
    const QMap<QString, double> scalers = fixture->device->scalerByLogicalName;
    // Profile and clock requests stay the same; a register drops its scaler request only once the
    // cache holds its scaler.
    expected.clear();
    for (const QString& object : objects) {
        if (object == "profile")
            expected << "1.0.94.7.0.255/3" << "1.0.94.7.0.255/2";
        else if (object == "clock")
            expected << "0.0.1.0.0.255/2";
        else if (scalers.contains(object))
            expected << object + "/2";
        else
            expected << object + "/3" << object + "/2";
    }
    const QList<QVariant> second = probe->GetObjectsForRead(error);
    QCOMPARE(requestTexts(second), expected);
    // Registers with a cached scaler must carry that scaler in their request objects, since the
    // meter is not asked for it again.
    for (const QVariant& item : second) {
        const GxDlmsObjectRead request = qvariant_cast<GxDlmsObjectRead>(item);
        const QString name = QString::fromStdString(request.object->GetLogicalName());
        if (request.object->GetObjectType() == DLMS_OBJECT_TYPE_REGISTER && scalers.contains(name))
            QCOMPARE(static_cast<CGXDLMSRegister*>(request.object)->GetScaler(), scalers.value(name));
    }
}

void tst_KRInstantValues::secondReadingKeepsMissingValue()
{
    QVERIFY(fixture->connectMeter("single-fw512.json"));
    CurrentElectricTask task;
    QVERIFY(fixture->runTask(&task));
    auto* first = dynamic_cast<CurrentElectricResult*>(fixture->results.last());
    QVERIFY(first && first->values.contains(PhaseF));
    const double frequency = first->values.value(PhaseF).toDouble();

    // For the second reading the frequency register is unavailable and the clock is an hour later.
    // The old frequency must survive, while the meter time shows that this is a new reading.
    ObjectFault fault;
    fault.result = MeterModel::ObjectUnavailable;
    fixture->server->model().setFault("1.0.14.7.0.255", 2, 0, fault);
    fixture->server->model().clock().set(MeterFixture::meterTime.addSecs(3600));
    QVERIFY(fixture->runTask(&task));
    auto* second = dynamic_cast<CurrentElectricResult*>(fixture->results.last());
    QVERIFY(second);
    QCOMPARE(second->values.value(PhaseF).toDouble(), frequency);
    QCOMPARE(second->meterTime, MeterFixture::meterTime.addSecs(3600));
}

void tst_KRInstantValues::failedReadHalfWay()
{
    QVERIFY(fixture->connectMeter("three-fw920.json"));
    // The meter refuses the clock and one register: those reads fail, the rest of the batch goes
    // on and the container reports what it has.
    ObjectFault denied;
    // The clock and the register 1.0.61.7.0.255 are both refused.
    denied.result = MeterModel::ReadWriteDenied;
    fixture->server->model().setFault("0.0.1.0.0.255", 2, 0, denied);
    fixture->server->model().setFault("1.0.61.7.0.255", 0, 0, denied);
    CurrentElectricTask task;
    // runTask still succeeds: refused objects do not end the task.
    QVERIFY(fixture->runTask(&task));
    auto* result = dynamic_cast<CurrentElectricResult*>(fixture->results.last());
    QVERIFY(result);
    // The clock that was not read gives no meter time rather than the computer's.
    QVERIFY(!result->meterTime.isValid());
    QVERIFY(result->values.contains(PhasePa));
    // PhasePc is the key of the refused register; PhasePa, read in the same batch, must still be
    // there.
    QVERIFY(!result->values.contains(PhasePc));
}

void tst_KRInstantValues::unreadScaler_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("name");  // a register, or a column of the profile 1.0.94.7.0.255
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");    // the meter's answer to the scaler_unit
    // With silent set, the meter gives no answer to the read, as the no-answer row below uses.
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("shown");  // "scaled", "counted" (as the meter counts) or "empty"

    const QString single = "single-fw410.json";
    const QString voltage = "1.0.12.7.0.255";
    // A result of 0 with silent unset sets no fault, so the scaler is read normally.
    QTest::newRow("register: scaler read") << single << voltage << int(PhaseU) << 0 << false << "scaled";
    // A meter that refuses the attribute has no scaler to give: the value is taken as it comes.
    QTest::newRow("register: scaler refused") << single << voltage << int(PhaseU) << int(MeterModel::ReadWriteDenied)
                                              << false << "counted";
    // A hardware fault on the scaler leaves the value out and reports an error.
    QTest::newRow("register: scaler read failed, hardware fault")
        << single << voltage << int(PhaseU) << int(MeterModel::HardwareFault) << false << "empty";
    // The link ends or is set up again: no value, or the scaler read again, but never a count.
    QTest::newRow("register: scaler read failed, no answer") << single << voltage << int(PhaseU) << 0 << true
                                                             << "not counted";
    const QString phaseVoltage = "1.0.32.7.0.255";
    // On the profile meter the voltage comes from a buffer column, and the fault goes on that
    // register's scaler.
    QTest::newRow("profile column: scaler read") << "three-fw450.json" << phaseVoltage << int(PhaseUa) << 0 << false
                                                 << "scaled";
    QTest::newRow("profile column: scaler read failed, hardware fault")
        << "three-fw450.json" << phaseVoltage << int(PhaseUa) << int(MeterModel::HardwareFault) << false << "empty";
    // A temporary failure that persists through every try must give an empty value, the same as a
    // hardware fault.
    QTest::newRow("profile column: scaler read failed, temporary failure after every try")
        << "three-fw450.json" << phaseVoltage << int(PhaseUa) << int(MeterModel::TemporaryFailure) << false
        << "empty";
}

// A voltage whose scaler_unit fails for good is never shown as the meter counts it (2295 for
// 229.5 V), neither read as a register nor taken from the newest row of the values buffer.
void tst_KRInstantValues::unreadScaler()
{
    QFETCH(QString, meter);
    QFETCH(QString, name);
    QFETCH(int, key);
    QFETCH(int, result);
    QFETCH(bool, silent);
    QFETCH(QString, shown);
    QVERIFY(fixture->connectMeter(meter));
    // The meter's own scaler must be negative, so an unscaled count differs from the scaled value.
    const int scaler = fixture->meterRaw(name, 3).toInt();
    QVERIFY(scaler < 0);
    double expected = 0;
    const QString buffer = "1.0.94.7.0.255";
    // The raw count comes from the newest buffer row when the meter has the buffer, and otherwise
    // from the register's value.
    if (fixture->server->model().hasObject(buffer)) {
        QVector<AxdrValue> rows;
        AxdrValue captures;
        QCOMPARE(fixture->server->model().rowsByEntry(fixture->association, buffer, 1, 0, rows), 0);
        QCOMPARE(fixture->server->model().get(fixture->association, 7, buffer, 3, captures), 0);
        for (int column = 0; column < captures.items().size(); ++column) {
            if (AxdrValue::logicalNameText(captures.items()[column].items()[1].toBytes()) == name)
                expected = rows.last().items()[column].toDouble();
        }
    } else {
        expected = fixture->meterRaw(name, 2).toDouble();
    }
    // Guards against the column not being found, which would leave expected at 0.
    QVERIFY(expected > 0);
    // For example, 2295 with scaler -1 is expected as 229.5, except in the counted case, where
    // 2295 is expected.
    if (shown != "counted")
        expected /= std::pow(10.0, -scaler);
    ObjectFault fault;
    fault.result = result;
    fault.silent = silent;
    // The plain row with result 0 and silent unset leaves the meter unchanged.
    if (result != 0 || silent)
        fixture->server->model().setFault(name, 3, 0, fault);

    CurrentElectricTask task;
    // Only a silent fault may end the link, so runTask may return false only in that case.
    const bool linkKept = fixture->runTask(&task);
    QVERIFY(linkKept || silent);
    QVERIFY(!fixture->results.isEmpty());
    // Every pushed page, partial or final, must show either nothing for the key or the expected
    // figure, never any other figure.
    for (AbstractResult* pushed : fixture->results) {
        auto* page = dynamic_cast<CurrentElectricResult*>(pushed);
        QVERIFY(page);
        const QVariant value = page->values.value(CurrentElectricParameterByPhase(key));
        if (shown == "empty")
            QVERIFY2(!value.isValid(), qPrintable(value.toString()));
        else if (value.isValid())
            QCOMPARE(value.toDouble(), expected);
    }
    // With no answer the link state after the batch is not fixed, so the final page is not checked
    // further.
    if (shown == "not counted")
        return;
    // Every page was already checked to be a CurrentElectricResult in the loop above.
    auto* last = static_cast<CurrentElectricResult*>(fixture->results.last());
    QCOMPARE(last->values.contains(CurrentElectricParameterByPhase(key)), shown != "empty");
    // The values read beside it are shown all the same, and the failed read has its box.
    if (linkKept)
        QVERIFY(last->values.contains(PhaseP));
    // An error is reported exactly when the value is left out.
    QCOMPARE(fixture->errors.isEmpty(), shown != "empty");
}

void tst_KRInstantValues::signRepair_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("changed");  // an object the test puts into the meter, as JSON
    QTest::addColumn<double>("expected");

    // No meter delivers a power factor or a voltage this way; the objects only show that a register
    // outside the repair lists is left alone.
    const QString rawPowerFactor = R"({"class": 3, "ln": "1.0.13.7.0.255", "scaler": 0, "unit": 255,
                                       "value": {"type": "uint32", "value": "4294967291"}})";
    const QString rawVoltage = R"({"class": 3, "ln": "1.0.32.7.0.255", "scaler": 0, "unit": 35,
                                   "value": {"type": "uint32", "value": 800001}})";
    // The meter file already holds this raw count for reactive power, so no object is changed.
    QTest::newRow("single phase: raw 4294967291 of reactive power is -5")
        << "single-fw410.json" << int(PhaseQ) << QString() << -5.0;
    QTest::newRow("single phase: power factor is read but not repaired")
        << "single-fw410.json" << int(PhaseCos) << rawPowerFactor << 4294967291.0;
    // On build 407, values of 800000 and above turn into the negative of their excess: 800005
    // gives -5 and 800000 gives 0, while 799999 lies below and stays.
    QTest::newRow("three phase: 5 above 800000 is -5") << "three-fw407.json" << int(PhasePa) << QString() << -5.0;
    QTest::newRow("three phase: 800000 is 0") << "three-fw407.json" << int(PhasePb) << QString() << 0.0;
    QTest::newRow("three phase: one below 800000 stays")
        << "three-fw407.json" << int(PhasePc) << QString() << 799999.0;
    QTest::newRow("three phase: voltage is never repaired")
        << "three-fw407.json" << int(PhaseUa) << rawVoltage << 800001.0;
}

void tst_KRInstantValues::signRepair()
{
    QFETCH(QString, meter);
    QFETCH(int, key);
    QFETCH(QString, changed);
    QFETCH(double, expected);
    // The include here is a bare file name, looked up in the directory passed to fromJson.
    QJsonObject root{{"include", meter}};
    // A row's object goes under "objects" beside the included file; rows without one use the file
    // as it stands.
    if (!changed.isEmpty())
        root.insert("objects", QJsonArray{QJsonDocument::fromJson(changed.toUtf8()).object()});
    QString error;
    const MeterDescription description = MeterDescription::fromJson(root, MeterDescription::meterDirectory(), error);
    QVERIFY2(description.isValid(), qPrintable(error));
    QVERIFY(fixture->connectMeter(description));
    CurrentElectricTask task;
    QVERIFY(fixture->runTask(&task));
    auto* result = dynamic_cast<CurrentElectricResult*>(fixture->results.last());
    QVERIFY(result);
    QCOMPARE(result->values.value(CurrentElectricParameterByPhase(key)).toDouble(), expected);
}

void tst_KRInstantValues::unknownMeterType()
{
    QVERIFY(fixture->connectMeter("single-fw410.json"));
    // The meter type is overwritten after connecting, before the container is built.
    fixture->device->meterType = 2;
    KRInstantValues container(fixture->device.get());
    QString error;
    // With this meter type there is nothing to read.
    QVERIFY(container.GetObjectsForRead(error).isEmpty());
    QList<AbstractResult*> emitted;
    connect(&container, &KRContainerData::signalUpdateData, this, [&emitted](AbstractResult* r) { emitted.append(r); });
    container.RefreshData();
    // RefreshData must still emit exactly one page, with no values and no meter time but a valid
    // computer time.
    QCOMPARE(emitted.size(), 1);
    auto* result = static_cast<CurrentElectricResult*>(emitted.first());
    QVERIFY(result->values.isEmpty());
    QVERIFY(!result->meterTime.isValid());
    QVERIFY(result->computerTime.isValid());
}

KORVANE_TEST(tst_KRInstantValues)
#include "tst_krinstantvalues.moc"
