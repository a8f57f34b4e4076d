// The program's routing table as installed at start-up: every task id with its slot, what the
// dispatcher does with it, which container kind its slot gets by firmware, and what a closed tab
// frees.
#include "app/krtaskroutes.h"

#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/krcontrolelectricityparameters.h"
#include "meter-settings/krdatetime.h"
#include "meter-settings/krdeviceindicators.h"
#include "meter-settings/krdeviceindicators_v5.h"
#include "meter-settings/krdeviceparameters.h"
#include "meter-settings/krdiagnostics.h"
#include "meter-settings/krloadrelay_v5.h"
#include "meter-settings/krpushsetup.h"
#include "meter-settings/krpushsetup_v5.h"
#include "meter-settings/krressets.h"
#include "meter-settings/krsecurity.h"
#include "meter-settings/krservicefunctions.h"
#include "readings/krcommondailymonthlyprofile.h"
#include "readings/krcommonevents.h"
#include "readings/krcommoneventsbitmask.h"
#include "readings/krcurrentvalue.h"
#include "readings/krelectricityquality_v5.h"
#include "readings/kreventsaccesscontrol.h"
#include "readings/kreventsdatacorrection.h"
#include "readings/kreventstimecorrection.h"
#include "readings/krinstantvalues.h"
#include "readings/krinstantvalues_v5.h"
#include "readings/krinstantvaluesprofile_v5.h"
#include "readings/krloadprofiledlmsmanagement.h"
#include "tariff/krtariffschedule.h"
#include "testregistry.h"

#include <QtTest>

#include <memory>
#include <typeinfo>

namespace {

using A = KRTaskRoute::Action;

// Returns the compiler's type name for T; the rows compare it with the type name of the object a
// route creates, so a row passes only when the route makes exactly class T, not a base or derived
// class.
template <class T>
QByteArray kind()
{
    return typeid(T).name();
}

}

// Installs the routing table once on a container manager over a device owned by the test, then
// checks each row's route fields and the container class its factory makes for both firmware
// kinds.
class tst_KRTaskRoutes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void route_data();
    void route();
    void unknownIds();

private:
    // One device serves every row: route() writes firmwareMinor and firmwareV5 on it before each
    // create, so values left by an earlier row never decide a later one.
    OrlitDLMSDevice device;
    // Held by pointer so it can be built in initTestCase with the address of the device member;
    // every row reads the same installed table.
    std::unique_ptr<KRDLMSContainerManager> manager;
};

void tst_KRTaskRoutes::initTestCase()
{
    manager = std::make_unique<KRDLMSContainerManager>(&device);
    // The routes are installed once for the whole class; route() and unknownIds() only look them
    // up and never change the table.
    installTaskRoutes(*manager);
}

void tst_KRTaskRoutes::route_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("slot");
    QTest::addColumn<int>("action");
    // Every row below expects writeId 0.
    QTest::addColumn<int>("writeId");
    QTest::addColumn<bool>("needsExisting");
    QTest::addColumn<bool>("freedByClose");
    QTest::addColumn<QByteArray>("kind");    // the container made for firmware 4, build 416
    QTest::addColumn<QByteArray>("kindV5");  // and for firmware 5

    // An empty k5 is replaced by k, so a row naming one class expects it for both firmware kinds.
    // For example, row 10 expects KRDateTime twice, while row 20 expects KRInstantValues for
    // firmware 4 and KRInstantValues_v5 for firmware 5. Each row is named "task <id>", so a
    // failure shows which id broke.
    auto row = [](int id, int slot, A action, int writeId, bool needsExisting, bool freed, QByteArray k,
                  QByteArray k5 = QByteArray()) {
        QTest::addRow("task %d", id) << id << slot << int(action) << writeId << needsExisting << freed << k
                                     << (k5.isEmpty() ? k : k5);
    };
    row(10, SlotClock, A::Read, 0, false, true, kind<KRDateTime>());
    // Ids 10 and 11 share SlotClock, but only 10 reads and is freed by a closed tab; 11 is Custom
    // and needs an existing container.
    row(11, SlotClock, A::Custom, 0, true, false, kind<KRDateTime>());
    row(20, SlotInstantValues, A::Read, 0, false, true, kind<KRInstantValues>(), kind<KRInstantValues_v5>());
    row(21, SlotInstantValuesProfile, A::ReadPeriod, 0, false, true, kind<KRInstantValuesProfile>(),
        kind<KRInstantValuesProfile_v5>());
    row(22, SlotPowerQuality, A::Read, 0, false, true, kind<KRElectricityQuality>(), kind<KRElectricityQuality_v5>());
    row(23, SlotNetworkLimits, A::Read, 0, false, true, kind<KRControlElectricityParameters>());
    row(24, SlotNetworkLimits, A::WriteTaskId, 0, true, false, kind<KRControlElectricityParameters>());
    row(25, SlotNetworkLimits, A::WriteParameters, 0, true, false, kind<KRControlElectricityParameters>());
    row(30, SlotEnergyReadings, A::Read, 0, false, true, kind<KRCurrentValue>());
    row(31, SlotDailyProfile, A::ReadPeriod, 0, false, true, kind<KRDailyProfile>());
    row(32, SlotMonthlyProfile, A::ReadPeriod, 0, false, true, kind<KRMonthlyProfile>());
    row(33, SlotLoadProfile, A::ReadPeriod, 0, false, true, kind<KRLoadProfileDlmsManagement>());
    // There are 13 classes in id order, one per id from 39 to 51, read through journals[id - 39]:
    // id 39 gives KRNetworkQualityBillingInterval and id 51 gives KREventsLoadRelayBlockerControl.
    // The array length must match that loop range.
    const QByteArray journals[] = {
        kind<KRNetworkQualityBillingInterval>(), kind<KREventsVoltage>(), kind<KREventsCurrent>(),
        kind<KREventsPowerOnOff>(), kind<KREventsDataCorrection>(), kind<KREventsExternalInfluences>(),
        kind<KREventsAccessControl>(), kind<KREventsSelfDiagnosis>(), kind<KREventsTangent>(),
        kind<KREventsNetworkQualityParameters>(), kind<KREventsTimeCorrection>(), kind<KREventsPowerControl>(),
        kind<KREventsLoadRelayBlockerControl>()};
    for (int id = 39; id <= 51; ++id)
        row(id, journalSlot(id), A::ReadPeriod, 0, false, true, journals[id - 39]);
    row(52, SlotLoadControl, A::Read, 0, false, true, kind<KRLoadRelay_v5>());
    row(53, SlotLoadControl, A::WriteParameters, 0, false, false, kind<KRLoadRelay_v5>());
    row(54, SlotLoadControl, A::WriteTaskId, 0, false, false, kind<KRLoadRelay_v5>());
    row(55, SlotLoadControl, A::WriteTaskId, 0, false, false, kind<KRLoadRelay_v5>());
    row(60, SlotTariffSchedule, A::Read, 0, false, true, kind<KRTariffSchedule>());
    for (int id = 61; id <= 67; ++id)
        row(id, SlotTariffSchedule, A::WriteParametersTaskId, 0, false, false, kind<KRTariffSchedule>());
    row(70, SlotDeviceParameters, A::Read, 0, false, true, kind<KRDeviceParameters>());
    // The write ids of these settings pages are their read ids plus 100: 170, 171 and 172 share a
    // slot with 70, 71 and 72.
    row(170, SlotDeviceParameters, A::WriteParameters, 0, false, false, kind<KRDeviceParameters>());
    row(71, SlotDisplayLists, A::Read, 0, false, true, kind<KRDeviceIndicators>(), kind<KRDeviceIndicators_v5>());
    row(171, SlotDisplayLists, A::WriteParameters, 0, false, false, kind<KRDeviceIndicators>(),
        kind<KRDeviceIndicators_v5>());
    row(72, SlotPushSetup, A::Read, 0, false, true, kind<KRPushSetup>(), kind<KRPushSetup_v5>());
    row(172, SlotPushSetup, A::WriteParameters, 0, false, false, kind<KRPushSetup>(), kind<KRPushSetup_v5>());
    row(73, SlotDiagnostics, A::Read, 0, false, true, kind<KRDiagnostics>());
    // Id 74 is the only row on SlotSecurity; it writes and is still freed by a closed tab.
    row(74, SlotSecurity, A::WriteParameters, 0, false, true, kind<KRSecurity>());
    for (int id = 75; id <= 90; ++id)
        row(id, SlotResets, A::WriteTaskId, 0, false, true, kind<KRRessets>());
    row(91, SlotServiceFunctions, A::Read, 0, false, true, kind<KRServiceFunctions>());
    row(92, SlotServiceFunctions, A::WriteTaskId, 0, false, true, kind<KRServiceFunctions>());
}

void tst_KRTaskRoutes::route()
{
    QFETCH(int, id);
    QFETCH(int, slot);
    QFETCH(int, action);
    QFETCH(int, writeId);
    QFETCH(bool, needsExisting);
    QFETCH(bool, freedByClose);
    QFETCH(QByteArray, kind);
    QFETCH(QByteArray, kindV5);

    const KRTaskRoute* route = manager->Route(id);
    // Route() gives null for an id that is not in the table; QVERIFY ends the row here before that
    // pointer is dereferenced.
    QVERIFY(route);
    QCOMPARE(route->slot, slot);
    QCOMPARE(int(route->action), action);
    QCOMPARE(route->writeId, writeId);
    QCOMPARE(route->needsExisting, needsExisting);
    QCOMPARE(route->freedByClose, freedByClose);
    // setParameters must be present for exactly the two actions that hand parameters over, and
    // custom only for Custom. Both are tested through bool conversion, so only their presence
    // counts.
    const bool handsOver = action == A::WriteParameters || action == A::WriteParametersTaskId;
    QCOMPARE(bool(route->setParameters), handsOver);
    QCOMPARE(bool(route->custom), action == A::Custom);

    // Build 416 is fixed for both passes, which matches the kind column's firmware 4, build 416.
    device.firmwareMinor = 416;
    for (bool v5 : {false, true}) {
        device.firmwareV5 = v5;
        // Owning the made container in a unique_ptr deletes it at the end of each pass, even when
        // a QCOMPARE returns early.
        const std::unique_ptr<KRContainerData> made(route->create(&device));
        QVERIFY(made);
        // The firmware-5 pass expects kindV5 and the other pass expects kind; the two are equal
        // for rows made with a single class.
        QCOMPARE(QByteArray(typeid(*made).name()), v5 ? kindV5 : kind);
    }
}

// Connect, disconnect and stop belong to the dispatcher itself; the gaps of the table are refused.
void tst_KRTaskRoutes::unknownIds()
{
    // Ids 12, 26, 34, 56, 68 and 93 fall in gaps between route groups. Ids 100, 101 and 110 are
    // the ones the main window sends for disconnect, stop and connect in tst_MainWindow, and no
    // route may take them.
    for (int id : {0, 12, 26, 34, 56, 68, 93, 100, 101, 110, 173})
        QVERIFY2(!manager->Route(id), qPrintable(QString::number(id)));
}

KORVANE_TEST(tst_KRTaskRoutes)
#include "tst_krtaskroutes.moc"
