// The program's routes of the reading tasks: the firmware variant each slot gets when it is made.
#include "readings/readingsroutes.h"

#include "readings/krelectricityquality_v5.h"
#include "readings/krinstantvalues.h"
#include "readings/krinstantvalues417.h"
#include "readings/krinstantvalues_v5.h"
#include "readings/krinstantvaluesprofile_v5.h"
#include "link/orlitdlmsdevice.h"
#include "testregistry.h"

#include <QtTest>

#include <memory>
#include <typeinfo>

// Each row sets the device's firmware flags and checks, by typeid name, the class that each of the
// three factory functions makes for that device.
class tst_ReadingsRoutes : public QObject
{
    Q_OBJECT

private slots:
    void variants_data();
    void variants();

private:
    // One device serves every row; variants writes both firmware fields first each time, so no row
    // depends on the one before.
    OrlitDLMSDevice device;
};

void tst_ReadingsRoutes::variants_data()
{
    QTest::addColumn<bool>("firmwareV5");
    QTest::addColumn<int>("build");
    QTest::addColumn<QByteArray>("instantValues");
    QTest::addColumn<QByteArray>("profile");
    QTest::addColumn<QByteArray>("quality");

    const QByteArray iv = typeid(KRInstantValues).name();
    const QByteArray iv417 = typeid(KRInstantValues417).name();
    const QByteArray iv5 = typeid(KRInstantValues_v5).name();
    const QByteArray p = typeid(KRInstantValuesProfile).name();
    const QByteArray p5 = typeid(KRInstantValuesProfile_v5).name();
    const QByteArray q = typeid(KRElectricityQuality).name();
    const QByteArray q5 = typeid(KRElectricityQuality_v5).name();
    // Builds 416, 417, 509 and 510 sit on both sides of two switches: base instant values up to
    // 416, the 417 variant from 417 to 509, and the v5 variant from 510. Profile and quality stay
    // on their base classes at every build.
    QTest::newRow("build 416") << false << 416 << iv << p << q;
    QTest::newRow("build 417") << false << 417 << iv417 << p << q;
    QTest::newRow("build 509") << false << 509 << iv417 << p << q;
    QTest::newRow("build 510") << false << 510 << iv5 << p << q;
    // With firmwareV5 set, all three become v5 variants even at build 410, so the flag outranks
    // the build number.
    QTest::newRow("firmware 5, build 410") << true << 410 << iv5 << p5 << q5;
}

void tst_ReadingsRoutes::variants()
{
    QFETCH(bool, firmwareV5);
    QFETCH(int, build);
    QFETCH(QByteArray, instantValues);
    QFETCH(QByteArray, profile);
    QFETCH(QByteArray, quality);
    device.firmwareV5 = firmwareV5;
    device.firmwareMinor = build;
    // Each factory returns a new object that these unique_ptrs own and delete at the end of the
    // row.
    const std::unique_ptr<KRContainerData> madeInstantValues(createInstantValues(&device));
    const std::unique_ptr<KRContainerData> madeProfile(createInstantValuesProfile(&device));
    const std::unique_ptr<KRContainerData> madeQuality(createElectricityQuality(&device));
    // typeid of the dereferenced object names its most derived class only when KRContainerData is
    // polymorphic, which these comparisons rely on.
    QCOMPARE(QByteArray(typeid(*madeInstantValues).name()), instantValues);
    QCOMPARE(QByteArray(typeid(*madeProfile).name()), profile);
    QCOMPARE(QByteArray(typeid(*madeQuality).name()), quality);
}

KORVANE_TEST(tst_ReadingsRoutes)
#include "tst_readingsroutes.moc"
