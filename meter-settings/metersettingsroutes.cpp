#include "meter-settings/metersettingsroutes.h"

#include "dispatch/abstracttask.h"
#include "dispatch/krdlmscontainermanager.h"
#include "meter-settings/controlelectricparameterswritetask.h"
#include "meter-settings/krcontrolelectricityparameters.h"
#include "meter-settings/krdatetime.h"
#include "meter-settings/krdiagnostics.h"
#include "meter-settings/krloadrelay_v5.h"
#include "meter-settings/krressets.h"
#include "meter-settings/krsecurity.h"
#include "meter-settings/krservicefunctions.h"
#include "meter-settings/loadcontrolwritetask.h"
#include "meter-settings/securitywritetask.h"

namespace {

// Task 11: a plain set, or with smooth correction a clock-only read queued ahead of the shift.
void runClockWrite(KRDLMSContainerManager* manager, KRContainerData* container, AbstractTask* task)
{
    auto* clock = qobject_cast<KRDateTime*>(container);
    const auto* write = dynamic_cast<const DateTimeWriteTask*>(task);
    if (!clock || !write || !write->smoothCorrection) {
        manager->RunRecordingTask(0);
        return;
    }
    clock->setOnlyReadTime(true);
    manager->RunReadingTask();
    manager->RunRecordingTask(DateTimeWriteTask::Id);
    clock->setOnlyReadTime(false);
}

template <class Container>
std::function<void(KRContainerData*, AbstractTask*)> parametersOf()
{
    return [](KRContainerData* container, AbstractTask* task) {
        if (auto* target = qobject_cast<Container*>(container))
            target->setParametersForWrite(task);
    };
}

}

void addMeterSettingsRoutes(KRDLMSContainerManager& manager)
{
    // Clock: 10 reads; 11 acts only on a clock that was read.
    manager.SetTaskRoute(DateTimeTask::Id, KRTaskRoute::read(SlotClock, makeContainer<KRDateTime>()));
    KRTaskRoute clockWrite = KRTaskRoute::write(SlotClock, makeContainer<KRDateTime>(), KRTaskRoute::Custom);
    clockWrite.needsExisting = true;
    clockWrite.custom = runClockWrite;
    manager.SetTaskRoute(DateTimeWriteTask::Id, clockWrite);

    // Network limits: 24 and 25 act only on limits that were read.
    manager.SetTaskRoute(ControlElectricParametersTask::Id,
                         KRTaskRoute::read(SlotNetworkLimits, makeContainer<KRControlElectricityParameters>()));
    KRTaskRoute counterReset = KRTaskRoute::write(SlotNetworkLimits, makeContainer<KRControlElectricityParameters>(),
                                                  KRTaskRoute::WriteTaskId);
    counterReset.needsExisting = true;
    manager.SetTaskRoute(DumpVoltageOutBeyondTask::Id, counterReset);
    KRTaskRoute limitsWrite = KRTaskRoute::write(SlotNetworkLimits, makeContainer<KRControlElectricityParameters>(),
                                                 KRTaskRoute::WriteParameters);
    limitsWrite.needsExisting = true;
    limitsWrite.setParameters = parametersOf<KRControlElectricityParameters>();
    manager.SetTaskRoute(ControlElectricParametersWriteTask::Id, limitsWrite);

    // Load relay and limiters, one container whatever the firmware.
    manager.SetTaskRoute(LoadControlTask::Id, KRTaskRoute::read(SlotLoadControl, makeContainer<KRLoadRelay_v5>()));
    KRTaskRoute loadWrite = KRTaskRoute::write(SlotLoadControl, makeContainer<KRLoadRelay_v5>(), KRTaskRoute::WriteParameters);
    loadWrite.setParameters = parametersOf<KRLoadRelay_v5>();
    manager.SetTaskRoute(LoadControlWriteTask::Id, loadWrite);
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
}
