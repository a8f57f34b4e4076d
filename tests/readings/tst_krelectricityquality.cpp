// Drives the power-quality containers (plain and firmware 5) through the dispatcher against the
// simulator's meter files.
#include "readings/krelectricityquality.h"
#include "readings/krelectricityquality_v5.h"

#include "dispatch/abstracttask.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "meterfixture.h"
#include "requesttexts.h"
#include "readings/readingsroutes.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

namespace {

// One indicator: its key, and the two registers whose values fill its positive and negative
// deviation.
struct Pair {
    int key;
    const char* positive;
    const char* negative;
};

// Keys 0 and 1 share the same registers; the data rows give key 0 to single-phase meters and key 1
// to three-phase meters.
const Pair pairs[] = {{0, "1.0.32.128.0.255", "1.0.32.129.0.255"}, {1, "1.0.32.128.0.255", "1.0.32.129.0.255"},
                      {2, "1.0.52.128.0.255", "1.0.52.129.0.255"}, {3, "1.0.72.128.0.255", "1.0.72.129.0.255"},
                      {4, "1.0.14.128.0.255", "1.0.14.129.0.255"}};

}

class tst_KRElectricityQuality : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readMeter_data();
    void readMeter();
    void halfPairIsNotStored();
    void failedPairKeepsEarlierReading();

private:
    ElectricalQualityIndicatorsResult* run();
    std::unique_ptr<MeterFixture> fixture;
};

// One fixture serves every test function, and cleanup disconnects after each one.
void tst_KRElectricityQuality::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRElectricityQuality::cleanup()
{
    fixture->disconnectMeter();
}

// Runs a fresh task and returns its last pushed result. It returns nullptr on a failed task, on no
// results, or when the last result is of another type.
ElectricalQualityIndicatorsResult* tst_KRElectricityQuality::run()
{
    ElectricalQualityIndicatorsTask task;
    if (!fixture->runTask(&task) || fixture->results.isEmpty())
        return nullptr;
    return dynamic_cast<ElectricalQualityIndicatorsResult*>(fixture->results.last());
}

void tst_KRElectricityQuality::readMeter_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QStringList>("registers");
    QTest::addColumn<QList<int>>("keys");

    // Register lists in request order; the keys column states which pair keys each meter type may
    // fill.
    const QStringList single{"1.0.32.128.0.255", "1.0.32.129.0.255", "1.0.14.128.0.255", "1.0.14.129.0.255"};
    const QStringList poly{"1.0.32.128.0.255", "1.0.32.129.0.255", "1.0.52.128.0.255", "1.0.52.129.0.255",
                           "1.0.72.128.0.255", "1.0.72.129.0.255", "1.0.14.128.0.255", "1.0.14.129.0.255"};
    QTest::newRow("single phase, build 410") << "single-fw410.json" << "KRElectricityQuality" << single
                                             << QList<int>{0, 4};
    QTest::newRow("single phase, build 512") << "single-fw512.json" << "KRElectricityQuality" << single
                                             << QList<int>{0, 4};
    QTest::newRow("three phase, build 450") << "three-fw450.json" << "KRElectricityQuality" << poly
                                            << QList<int>{1, 2, 3, 4};
    QTest::newRow("firmware 5, three phase") << "three-v5.json" << "KRElectricityQuality_v5" << poly
                                             << QList<int>{1, 2, 3, 4};
}

void tst_KRElectricityQuality::readMeter()
{
    QFETCH(QString, meter);
    QFETCH(QString, variant);
    QFETCH(QStringList, registers);
    QFETCH(QList<int>, keys);
    QVERIFY(fixture->connectMeter(meter));

    // The factory picks the class for the connected device. The test owns the returned container
    // and checks its class by the meta-object's name.
    std::unique_ptr<KRContainerData> probe(createElectricityQuality(fixture->device.get()));
    QCOMPARE(probe->metaObject()->className(), qPrintable(variant));
    // The first request list on an empty scaler cache: the clock's time, then scaler before value
    // for each register.
    QStringList expected{"0.0.1.0.0.255/2"};
    for (const QString& name : registers)
        expected << name + "/3" << name + "/2";
    // The error text is preset, so the check afterwards shows that a successful call clears it.
    QString error = "unchanged";
    QCOMPARE(requestTexts(probe->GetObjectsForRead(error)), expected);
    QVERIFY(error.isEmpty());

    ElectricalQualityIndicatorsResult* result = run();
    QVERIFY(result);
    QCOMPARE(result->meterTime, MeterFixture::meterTime);
    QVERIFY(result->computerTime.isValid());
    for (const Pair& pair : pairs) {
        // An indicator is expected exactly when the meter type allows its key and the simulator
        // holds both halves of the pair.
        const bool present = keys.contains(pair.key) && fixture->server->model().hasObject(pair.positive)
                             && fixture->server->model().hasObject(pair.negative);
        // Converts the integer key to the key type of the result's map.
        const auto key = NameElectricQualityIndicator(pair.key);
        QVERIFY2(result->indicators.contains(key) == present, qPrintable(QString::number(pair.key)));
        if (present) {
            QCOMPARE(result->indicators.value(key).positive, fixture->meterValue(pair.positive));
            QCOMPARE(result->indicators.value(key).negative, fixture->meterValue(pair.negative));
        }
    }

    // Later readings of the connection take the scalers from the device's cache.
    expected = QStringList{"0.0.1.0.0.255/2"};
    // A copy of the cache taken after the reading. Registers whose scaler it holds are asked only
    // for their value.
    const QMap<QString, double> scalers = fixture->device->scalerByLogicalName;
    for (const QString& name : registers) {
        if (!scalers.contains(name))
            expected << name + "/3";
        expected << name + "/2";
    }
    QCOMPARE(requestTexts(probe->GetObjectsForRead(error)), expected);
}

void tst_KRElectricityQuality::halfPairIsNotStored()
{
    QVERIFY(fixture->connectMeter("single-fw410.json"));
    ObjectFault denied;
    denied.result = MeterModel::ReadWriteDenied;
    // Only the positive half of the frequency pair is refused. The indicator must then be left
    // out, not stored with one half, while the voltage pair is stored as usual.
    fixture->server->model().setFault("1.0.14.128.0.255", 2, 0, denied);
    ElectricalQualityIndicatorsResult* result = run();
    QVERIFY(result);
    QVERIFY(!result->indicators.contains(QualityFrequency));
    QVERIFY(result->indicators.contains(QualityVoltage));
}

void tst_KRElectricityQuality::failedPairKeepsEarlierReading()
{
    QVERIFY(fixture->connectMeter("single-fw512.json"));
    ElectricalQualityIndicatorsResult* first = run();
    QVERIFY(first && first->indicators.contains(QualityVoltage));
    const KRDeviation before = first->indicators.value(QualityVoltage);

    ObjectFault denied;
    denied.result = MeterModel::ReadWriteDenied;
    // The negative half of the voltage pair and the clock are refused. Both halves must keep the
    // first reading's values, not just the refused one.
    fixture->server->model().setFault("1.0.32.129.0.255", 2, 0, denied);
    fixture->server->model().setFault("0.0.1.0.0.255", 2, 0, denied);
    ElectricalQualityIndicatorsResult* second = run();
    QVERIFY(second);
    QCOMPARE(second->indicators.value(QualityVoltage).positive, before.positive);
    QCOMPARE(second->indicators.value(QualityVoltage).negative, before.negative);
    // The clock was refused: no meter time, never the computer's time in its place.
    QVERIFY(!second->meterTime.isValid());
}

KORVANE_TEST(tst_KRElectricityQuality)
#include "tst_krelectricityquality.moc"
