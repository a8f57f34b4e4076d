#include "tariff/tariffroutes.h"

#include "dispatch/abstracttask.h"
#include "dispatch/krdlmscontainermanager.h"
#include "tariff/krtariffschedule.h"
#include "tariff/tariffscheduletask.h"

void addTariffRoutes(KRDLMSContainerManager& manager)
{
    manager.SetTaskRoute(TariffScheduleTask::Id,
                         KRTaskRoute::read(SlotTariffSchedule, makeContainer<KRTariffSchedule>()));
    for (int id = TariffScheduleWriteTask::FirstId; id <= TariffScheduleWriteTask::LastId; ++id) {
        KRTaskRoute route = KRTaskRoute::write(SlotTariffSchedule, makeContainer<KRTariffSchedule>(),
                                               KRTaskRoute::WriteParametersTaskId);
        route.setParameters = [](KRContainerData* container, AbstractTask* task) {
            static_cast<KRTariffSchedule*>(container)->setParametersForWrite(task);
        };
        manager.SetTaskRoute(id, route);
    }
}
