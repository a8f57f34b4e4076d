// Drives the energy-register container through the dispatcher against the simulator's meter files
// of 4 and 8 tariffs.
#include "readings/krcurrentvalue.h"

#include "dispatch/abstracttask.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

namespace {

// Third group of each register name; kinds[i] fills maps[i], so the two arrays must keep the same
// order and length.
const int kinds[] = {15, 1, 2, 16, 3, 4};

// Pointers to the six result maps, read as result->*maps[i]; each map is keyed by tariff, with 0
// for the register without a tariff.
QMap<int, double> CurrentEnergyReadingsResult::*const maps[] = {
    &CurrentEnergyReadingsResult::activeEnergy,   &CurrentEnergyReadingsResult::activeImport,
    &CurrentEnergyReadingsResult::activeExport,   &CurrentEnergyReadingsResult::reactiveEnergy,
    &CurrentEnergyReadingsResult::reactiveImport, &CurrentEnergyReadingsResult::reactiveExport};

}

class tst_KRCurrentValue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readMeter_data();
    void readMeter();
    void failedRegisterKeepsEarlierValue();
    void counterKeepsEveryDigit();
    void noDevice();

private:
    CurrentEnergyReadingsResult* run();
    std::unique_ptr<MeterFixture> fixture;
};

// One fixture serves every test function, and cleanup drops the connection after each one, so each
// test connects the meter file it needs.
void tst_KRCurrentValue::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRCurrentValue::cleanup()
{
    fixture->disconnectMeter();
}

// Runs a fresh task through the dispatcher and returns the last pushed result. It returns nullptr
// when the task fails, when nothing was pushed, or when the last result is of another type.
CurrentEnergyReadingsResult* tst_KRCurrentValue::run()
{
    CurrentEnergyReadingsTask task;
    if (!fixture->runTask(&task) || fixture->results.isEmpty())
        return nullptr;
    return dynamic_cast<CurrentEnergyReadingsResult*>(fixture->results.last());
}

void tst_KRCurrentValue::readMeter_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("tariffs");

    QTest::newRow("single phase, build 410: 4 tariffs") << "single-fw410.json" << 4;
    QTest::newRow("single phase, build 512: 8 tariffs") << "single-fw512.json" << 8;
    QTest::newRow("three phase, build 920: 4 tariffs") << "three-fw920.json" << 4;
    QTest::newRow("firmware 5: 8 tariffs") << "three-v5.json" << 8;
}

void tst_KRCurrentValue::readMeter()
{
    QFETCH(QString, meter);
    QFETCH(int, tariffs);
    QVERIFY(fixture->connectMeter(meter));
    QCOMPARE(fixture->device->GetTariffCount(), tariffs);

    // A container built only to check its request list; run() reads through the task, not through
    // this probe.
    KRCurrentValue probe(fixture->device.get());
    QStringList registers;
    // For each kind the container asks for tariffs 1 to n first and the total 0 last.
    for (int kind : kinds) {
        for (int tariff = 1; tariff <= tariffs; ++tariff)
            registers << QStringLiteral("1.0.%1.8.%2.255").arg(kind).arg(tariff);
        registers << QStringLiteral("1.0.%1.8.0.255").arg(kind);
    }
    // The clock's time comes first, then each register's scaler (attribute 3) before its value
    // (attribute 2).
    QStringList expected{"0.0.1.0.0.255/2"};
    for (const QString& name : registers)
        expected << name + "/3" << name + "/2";
    QString error = "unchanged";
    QCOMPARE(requestTexts(probe.GetObjectsForRead(error)), expected);
    QVERIFY(error.isEmpty());
    // With 4 tariffs there are 6 kinds of 5 registers, so 30 registers; at two requests each that
    // is 60, plus the clock makes 61. With 8 tariffs it is 6 × 9 × 2 + 1 = 109.
    QCOMPARE(expected.size(), tariffs == 8 ? 109 : 61);

    QList<int> partialSizes;
    // Records the size of two maps on each pushed result, so the test can see the result grow
    // during the batch.
    connect(fixture->manager.get(), &KRDLMSContainerManager::pushResult, this, [&partialSizes](AbstractResult* r) {
        if (auto* energy = dynamic_cast<CurrentEnergyReadingsResult*>(r))
            partialSizes.append(energy->activeEnergy.size() + energy->activeImport.size());
    });
    CurrentEnergyReadingsResult* result = run();
    QVERIFY(result);
    QCOMPARE(result->meterTime, MeterFixture::meterTime);
    for (int i = 0; i < 6; ++i) {
        const QMap<int, double>& values = result->*maps[i];
        // Tariffs up to 8 are checked on every meter, so a 4-tariff meter must have no entries for
        // 5 to 8. Registers the simulator lacks must be absent as well.
        for (int tariff = 0; tariff <= 8; ++tariff) {
            const QString name = QStringLiteral("1.0.%1.8.%2.255").arg(kinds[i]).arg(tariff);
            const bool present = tariff <= tariffs && fixture->server->model().hasObject(name);
            QVERIFY2(values.contains(tariff) == present, qPrintable(name));
            if (present)
                QCOMPARE(values.value(tariff), fixture->meterValue(name));
        }
    }
    // The page filled step by step while the batch ran.
    QVERIFY(partialSizes.size() > 2);
    // The first partial result must hold fewer entries than the last one.
    QVERIFY(partialSizes.first() < partialSizes.last());

    // Every scaler is cached now: one request per object.
    QCOMPARE(probe.GetObjectsForRead(error).size(), registers.size() + 1);
}

void tst_KRCurrentValue::failedRegisterKeepsEarlierValue()
{
    QVERIFY(fixture->connectMeter("single-fw410.json"));
    CurrentEnergyReadingsResult* first = run();
    QVERIFY(first && first->activeImport.contains(2));
    const double before = first->activeImport.value(2);

    // The tariff 2 value and the clock are refused, and the clock moves a day ahead. The second
    // result therefore cannot copy the first one's time by accident.
    ObjectFault denied;
    denied.result = MeterModel::ReadWriteDenied;
    fixture->server->model().setFault("1.0.1.8.2.255", 2, 0, denied);
    fixture->server->model().setFault("0.0.1.0.0.255", 2, 0, denied);
    fixture->server->model().clock().set(MeterFixture::meterTime.addDays(1));
    CurrentEnergyReadingsResult* second = run();
    QVERIFY(second);
    // The refused tariff keeps the first reading's value, while tariff 1 is read afresh from the
    // meter.
    QCOMPARE(second->activeImport.value(2), before);
    QCOMPARE(second->activeImport.value(1), fixture->meterValue("1.0.1.8.1.255"));
    // The clock object lives across readings; a refused read must not show the last one's time.
    QVERIFY(!second->meterTime.isValid());
}

void tst_KRCurrentValue::counterKeepsEveryDigit()
{
    QVERIFY(fixture->connectMeter("single-fw410.json"));
    QString error;
    KRCurrentValue energy(fixture->device.get());
    // Builds the request objects without meter traffic; the total register then gets its value set
    // directly in memory.
    const QList<QVariant> list = energy.GetObjectsForRead(error);
    for (const QVariant& item : list) {
        const GxDlmsObjectRead request = qvariant_cast<GxDlmsObjectRead>(item);
        if (request.object->GetLogicalName() == "1.0.1.8.0.255")
            static_cast<CGXDLMSRegister*>(request.object)->SetValue(CGXDLMSVariant(16777217u));
    }
    CurrentEnergyReadingsResult* result = nullptr;
    // Connected before RefreshData, which emits signalUpdateData before it returns, as the check
    // straight after it relies on.
    connect(&energy, &KRContainerData::signalUpdateData, this,
            [&result](AbstractResult* r) { result = dynamic_cast<CurrentEnergyReadingsResult*>(r); });
    energy.RefreshData();
    QVERIFY(result);
    QCOMPARE(result->activeImport.value(0), 16777217.0);
}

void tst_KRCurrentValue::noDevice()
{
    // With a null device the request list is empty and the error text is set. RefreshData must
    // still return normally.
    KRCurrentValue container(nullptr);
    QString error;
    QVERIFY(container.GetObjectsForRead(error).isEmpty());
    QCOMPARE(error, QStringLiteral("Error device!"));
    container.RefreshData();
}

KORVANE_TEST(tst_KRCurrentValue)
#include "tst_krcurrentvalue.moc"
