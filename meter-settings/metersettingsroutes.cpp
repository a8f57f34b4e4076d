#include "meter-settings/metersettingsroutes.h"

#include "dispatch/abstracttask.h"
#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/deviceparameterstask.h"
#include "meter-settings/displaysettingswritetask.h"
#include "meter-settings/krdeviceindicators.h"
#include "meter-settings/krdeviceindicators_v5.h"
#include "meter-settings/krdeviceparameters.h"
#include "meter-settings/krpushsetup_v5.h"
#include "meter-settings/pushsetupwritetask.h"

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

// A write task that hands its record to the container of its slot before the write list.
template <class Container>
KRTaskRoute writeParameters(int slot, KRTaskRoute::Create create)
{
    KRTaskRoute route = KRTaskRoute::write(slot, std::move(create), KRTaskRoute::WriteParameters);
    route.setParameters = [](KRContainerData* container, AbstractTask* task) {
        if (auto* target = qobject_cast<Container*>(container))
            target->setParametersForWrite(task);
    };
    return route;
}

}

void addMeterSettingsRoutes(KRDLMSContainerManager& manager)
{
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
