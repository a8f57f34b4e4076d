// Drives the diagnostics container through the dispatcher against the simulator: its read list
// before and after the scalers are cached, the values decoded, and counters the meter withholds.
#include "meter-settings/krdiagnostics.h"

#include "dispatch/abstracttask.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

// The two slots share one fixture. readAndDecode runs at association 32 on the three-phase build
// 920 file, and withheldValuesLeftOut on the single-phase build 410 file.
class tst_KRDiagnostics : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readAndDecode();
    void withheldValuesLeftOut();

private:
    DiagnosisResult* read();
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRDiagnostics::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRDiagnostics::cleanup()
{
    fixture->disconnectMeter();
}

// Runs one diagnosis task and returns its last pushed result, since earlier pushes are partial. It
// returns null on a failed run, no result or a result of another type.
DiagnosisResult* tst_KRDiagnostics::read()
{
    DiagnosisTask task;
    if (!fixture->runTask(&task) || fixture->results.isEmpty())
        return nullptr;
    return dynamic_cast<DiagnosisResult*>(fixture->results.last());
}

void tst_KRDiagnostics::readAndDecode()
{
    QVERIFY(fixture->connectMeter("three-fw920.json", 32));
    const QStringList counters{"0.0.96.2.0.255/2", "0.0.96.20.0.255/2", "0.0.96.20.5.255/2", "0.0.96.20.15.255/2",
                               "0.0.96.15.0.255/2"};
    QString error = "unchanged";
    KRDiagnostics fresh(fixture->device.get());
    // A fresh container asks for the scaler (attribute 3) of each register before its value
    // (attribute 2).
    QCOMPARE(requestTexts(fresh.GetObjectsForRead(error)),
             (counters + QStringList{"0.0.96.9.0.255/3", "0.0.96.9.0.255/2", "0.0.96.6.3.255/3", "0.0.96.6.3.255/2"}));
    QVERIFY(error.isEmpty());

    QList<int> partialSizes;
    connect(fixture->manager.get(), &KRDLMSContainerManager::pushResult, this, [&partialSizes](AbstractResult* r) {
        if (auto* diagnosis = dynamic_cast<DiagnosisResult*>(r))
            partialSizes.append(diagnosis->values.size());
    });
    DiagnosisResult* result = read();
    QVERIFY(result);
    // The first partial push already carries one value.
    QCOMPARE(partialSizes.first(), 1);
    QCOMPARE(result->values.value(DiagnosisResult::ConfigurationCounter), QVariant(12u));
    QCOMPARE(result->values.value(DiagnosisResult::RelayOpenings), QVariant(48211u));
    // Registers are scaled into floats, while the counters come back as unsigned integers.
    QCOMPARE(result->values.value(DiagnosisResult::Temperature), QVariant(25.3f));
    QCOMPARE(result->values.value(DiagnosisResult::BatteryVoltage), QVariant(3.62f));

    // After one read the scalers outlive the container, so a new container on the same device asks
    // only for the values.
    KRDiagnostics cached(fixture->device.get());
    QCOMPARE(requestTexts(cached.GetObjectsForRead(error)), (counters + QStringList{"0.0.96.9.0.255/2", "0.0.96.6.3.255/2"}));
}

void tst_KRDiagnostics::withheldValuesLeftOut()
{
    QVERIFY(fixture->connectMeter("single-fw410.json", 32));
    // A first full read caches the scalers, so the two refused requests below are value reads.
    QVERIFY(read());
    fixture->refuse("0.0.96.9.0.255", 0);
    fixture->refuse("0.0.96.6.3.255", 0);
    DiagnosisResult* result = read();
    QVERIFY(result);
    const QList<DiagnosisResult::TypeDiagnostic> counters{
        DiagnosisResult::ConfigurationCounter, DiagnosisResult::CaseOpenings, DiagnosisResult::TerminalCoverOpenings,
        DiagnosisResult::MagneticFieldTriggers, DiagnosisResult::RelayOpenings};
    // Withheld registers are left out of the result instead of being shown as empty; only the five
    // counters remain, in this order.
    QCOMPARE(result->values.keys(), counters);
}

KORVANE_TEST(tst_KRDiagnostics)
#include "tst_krdiagnostics.moc"
