#include "meter-settings/metersettingsroutes.h"

#include "dispatch/abstracttask.h"
#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/controlelectricparameterswritetask.h"
#include "meter-settings/deviceparameterstask.h"
#include "meter-settings/displaysettingswritetask.h"
#include "meter-settings/krcontrolelectricityparameters.h"
#include "meter-settings/krdatetime.h"
#include "meter-settings/krdeviceindicators.h"
#include "meter-settings/krdeviceindicators_v5.h"
#include "meter-settings/krdeviceparameters.h"
#include "meter-settings/krdiagnostics.h"
#include "meter-settings/krloadrelay_v5.h"
#include "meter-settings/krpushsetup_v5.h"
#include "meter-settings/krressets.h"
#include "meter-settings/krsecurity.h"
#include "meter-settings/krservicefunctions.h"
#include "meter-settings/loadcontrolwritetask.h"
#include "meter-settings/pushsetupwritetask.h"
#include "meter-settings/securitywritetask.h"

#include <QPointer>

KRContainerData* createDisplayLists(OrlitDLMSDevice* device)
{
    if (device->firmwareV5)
        return new KRDeviceIndicators_v5(device);
    return new KRDeviceIndicators(device);
}

KRContainerData* createPushSetup(OrlitDLMSDevice* device)
{
    if (device->firmwareV5)
        return new KRPushSetup_v5(device);
    return new KRPushSetup(device);
}


namespace {

// Task 11: a plain set, or with smooth correction a clock-only read queued ahead of the shift.
std::function<void()> takeClockWrite(KRDLMSContainerManager* manager, KRContainerData* container, AbstractTask* task)
{
    const auto* write = dynamic_cast<const DateTimeWriteTask*>(task);
    const bool smoothCorrection = write && write->smoothCorrection;
    QPointer<KRDateTime> clock(qobject_cast<KRDateTime*>(container));
    return [manager, clock, smoothCorrection] {
        if (!clock || !smoothCorrection) {
            manager->RunRecordingTask(0);
            return;
        }
        clock->setOnlyReadTime(true);
        manager->RunReadingTask();
        manager->RunRecordingTask(DateTimeWriteTask::Id);
        clock->setOnlyReadTime(false);
    };
}

template <class Container>
std::function<void(KRContainerData*, AbstractTask*)> parametersOf()
{
    return [](KRContainerData* container, AbstractTask* task) {
        if (auto* target = qobject_cast<Container*>(container))
            target->setParametersForWrite(task);
    };
}

// A write task that hands its record to the container of its slot before the write list.
template <class Container>
KRTaskRoute writeParameters(int slot, KRTaskRoute::Create create)
{
    KRTaskRoute route = KRTaskRoute::write(slot, std::move(create), KRTaskRoute::WriteParameters);
    route.setParameters = parametersOf<Container>();
    return route;
}

}

void addMeterSettingsRoutes(KRDLMSContainerManager& manager)
{
    // Clock: 10 reads; 11 acts only on a clock that was read.
    manager.SetTaskRoute(DateTimeTask::Id, KRTaskRoute::read(SlotClock, makeContainer<KRDateTime>()));
    KRTaskRoute clockWrite = KRTaskRoute::write(SlotClock, makeContainer<KRDateTime>(), KRTaskRoute::Custom);
    clockWrite.needsExisting = true;
    clockWrite.custom = takeClockWrite;
    manager.SetTaskRoute(DateTimeWriteTask::Id, clockWrite);

    // Network limits: 24 and 25 act only on limits that were read.
    manager.SetTaskRoute(ControlElectricParametersTask::Id,
                         KRTaskRoute::read(SlotNetworkLimits, makeContainer<KRControlElectricityParameters>()));
    KRTaskRoute counterReset = KRTaskRoute::write(SlotNetworkLimits, makeContainer<KRControlElectricityParameters>(),
                                                  KRTaskRoute::WriteTaskId);
    counterReset.needsExisting = true;
    manager.SetTaskRoute(DumpVoltageOutBeyondTask::Id, counterReset);
    KRTaskRoute limitsWrite = writeParameters<KRControlElectricityParameters>(
        SlotNetworkLimits, makeContainer<KRControlElectricityParameters>());
    limitsWrite.needsExisting = true;
    manager.SetTaskRoute(ControlElectricParametersWriteTask::Id, limitsWrite);

    // Load relay and limiters, one container whatever the firmware.
    manager.SetTaskRoute(LoadControlTask::Id, KRTaskRoute::read(SlotLoadControl, makeContainer<KRLoadRelay_v5>()));
    manager.SetTaskRoute(LoadControlWriteTask::Id,
                         writeParameters<KRLoadRelay_v5>(SlotLoadControl, makeContainer<KRLoadRelay_v5>()));
    for (int id : {TurnOnReleTask::Id, TurnOffReleTask::Id})
        manager.SetTaskRoute(id, KRTaskRoute::write(SlotLoadControl, makeContainer<KRLoadRelay_v5>(), KRTaskRoute::WriteTaskId));

    manager.SetTaskRoute(DiagnosisTask::Id, KRTaskRoute::read(SlotDiagnostics, makeContainer<KRDiagnostics>()));

    // Passwords: the page has no read task, so its own write task frees the slot.
    KRTaskRoute security = KRTaskRoute::read(SlotSecurity, makeContainer<KRSecurity>(), KRTaskRoute::WriteParameters);
    security.setParameters = parametersOf<KRSecurity>();
    manager.SetTaskRoute(SecurityWriteTask::Id, security);

    for (int id = EnergyProfileClearTask::Id; id <= AllLogClearTask::Id; ++id)
        manager.SetTaskRoute(id, KRTaskRoute::read(SlotResets, makeContainer<KRRessets>(), KRTaskRoute::WriteTaskId));

    manager.SetTaskRoute(ServiceFunctionsTask::Id,
                         KRTaskRoute::read(SlotServiceFunctions, makeContainer<KRServiceFunctions>()));
    manager.SetTaskRoute(ServiceFunctionsTaskWrite::Id,
                         KRTaskRoute::read(SlotServiceFunctions, makeContainer<KRServiceFunctions>(),
                                           KRTaskRoute::WriteTaskId));

    manager.SetTaskRoute(DeviceParametersTask::Id,
                         KRTaskRoute::read(SlotDeviceParameters, makeContainer<KRDeviceParameters>()));
    manager.SetTaskRoute(DeviceParametersWriteTask::Id,
                         writeParameters<KRDeviceParameters>(SlotDeviceParameters, makeContainer<KRDeviceParameters>()));
    manager.SetTaskRoute(DisplaySettingsTask::Id, KRTaskRoute::read(SlotDisplayLists, createDisplayLists));
    manager.SetTaskRoute(DisplaySettingsWriteTask::Id,
                         writeParameters<KRBaseDeviceIndicators>(SlotDisplayLists, createDisplayLists));
    manager.SetTaskRoute(PushSetupTask::Id, KRTaskRoute::read(SlotPushSetup, createPushSetup));
    manager.SetTaskRoute(PushSetupWriteTask::Id, writeParameters<KRPushSetup>(SlotPushSetup, createPushSetup));
}
