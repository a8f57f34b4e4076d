/*
 * Tells the container manager how tariff schedule tasks are carried out. There is one read route,
 * plus one write route for each write task id, and each route gets a new KRTariffSchedule
 * container. Before a write route runs, it hands the task to the container's
 * setParametersForWrite. The captions for tasks, and for writes that do not go through, are
 * registered as well.
 */
#include "tariff/tariffroutes.h"

#include "dispatch/abstracttask.h"
#include "dispatch/krdlmscontainermanager.h"
#include "tariff/krtariffschedule.h"
#include "tariff/tariffscheduletask.h"

#include <QStringList>

namespace {

// The names the tariff page gives what its writes send, for the message of a write that did not go
// through. The activation method is keyed by its index negated.
void addTariffCaptions(KRDLMSContainerManager& manager)
{
    // Keys 6 to 10 name the parts of the passive calendar; -1 stands for the activation method,
    // index 1 negated.
    const QString calendar = QStringLiteral("0.0.13.0.0.255");
    manager.SetWriteCaption(calendar, 6, KRTariffSchedule::tr("Пассивное расписание: имя календаря"));
    manager.SetWriteCaption(calendar, 7, KRTariffSchedule::tr("Пассивное расписание: сезонные расписания"));
    manager.SetWriteCaption(calendar, 8, KRTariffSchedule::tr("Пассивное расписание: недельные расписания"));
    manager.SetWriteCaption(calendar, 9, KRTariffSchedule::tr("Пассивное расписание: суточные расписания"));
    manager.SetWriteCaption(calendar, 10, KRTariffSchedule::tr("Пассивное расписание: дата активации"));
    manager.SetWriteCaption(calendar, -1, KRTariffSchedule::tr("Активация пассивного расписания"));
    manager.SetWriteCaption(QStringLiteral("0.0.11.0.0.255"), 2, KRTariffSchedule::tr("Особые дни"));
}

}

void addTariffRoutes(KRDLMSContainerManager& manager)
{
    addTariffCaptions(manager);
    manager.SetTaskRoute(TariffScheduleTask::Id,
                         KRTaskRoute::read(SlotTariffSchedule, makeContainer<KRTariffSchedule>()));
    for (int id = TariffScheduleWriteTask::FirstId; id <= TariffScheduleWriteTask::LastId; ++id) {
        KRTaskRoute route = KRTaskRoute::write(SlotTariffSchedule, makeContainer<KRTariffSchedule>(),
                                               KRTaskRoute::WriteParametersTaskId);
        route.setParameters = [](KRContainerData* container, AbstractTask* task) {
            static_cast<KRTariffSchedule*>(container)->setParametersForWrite(task);
        };
        manager.SetTaskRoute(id, route);
        // What the write does, in the order it is carried out.
        const int mask = id - TariffScheduleWriteTask::Base;
        QStringList parts;
        if (mask & TariffScheduleWriteTask::WritePassive)
            parts << KRTariffSchedule::tr("Запись пассивного расписания");
        if (mask & TariffScheduleWriteTask::Activate)
            parts << KRTariffSchedule::tr("Активация пассивного расписания");
        if (mask & TariffScheduleWriteTask::WriteSpecialDays)
            parts << KRTariffSchedule::tr("Запись особых дней");
        manager.SetTaskCaption(id, parts.join(QStringLiteral("\n• ")));
    }
}
