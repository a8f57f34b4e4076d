#pragma once

#include <functional>

class AbstractTask;
class KRContainerData;
class KRDLMSContainerManager;
class OrlitDLMSDevice;

// The dispatcher keeps one container per kind of meter data; a slot names the kind. Journals take
// one slot each, journalSlot(task id).
enum KRContainerSlot {
    SlotClock = 1,
    SlotInstantValues,
    SlotInstantValuesProfile,
    SlotPowerQuality,
    SlotNetworkLimits,
    SlotEnergyReadings,
    SlotDailyProfile,
    SlotMonthlyProfile,
    SlotLoadProfile,
    SlotLoadControl,
    SlotTariffSchedule,
    SlotDeviceParameters,
    SlotDisplayLists,
    SlotPushSetup,
    SlotDiagnostics,
    SlotSecurity,
    SlotResets,
    SlotServiceFunctions,
    SlotJournalBase = 100
};

constexpr int journalSlot(int taskId) { return SlotJournalBase + taskId; }

// How one task id reaches its container: the slot, how the container is made on first use (the
// firmware variant is chosen there), and what runs.
struct KRTaskRoute
{
    enum Action {
        Read,                 // the container's read list
        ReadPeriod,           // the read list for the task's Period
        Write,                // the write list of writeId
        WriteTaskId,          // the write list of the task's own id
        WriteParameters,      // setParameters(task), then the write list of writeId
        WriteParametersTaskId,// setParameters(task), then the write list of the task's own id
        Custom                // custom(manager, container, task) when taken; what it returns runs in its turn
    };
    using Create = std::function<KRContainerData*(OrlitDLMSDevice*)>;

    int slot = 0;
    Action action = Read;
    bool reads() const { return action == Read || action == ReadPeriod; }
    int writeId = 0;
    // The task is ignored unless its slot's container exists already (it was read before).
    bool needsExisting = false;
    // Closing the tab of a page whose read task has this id frees the slot.
    bool freedByClose = true;
    Create create;
    std::function<void(KRContainerData*, AbstractTask*)> setParameters;
    // Copies what it needs out of the task and returns what runs in the task's turn, when the
    // container is the current one.
    std::function<std::function<void()>(KRDLMSContainerManager*, KRContainerData*, AbstractTask*)> custom;

    static KRTaskRoute read(int slot, Create create, Action action = Read)
    {
        KRTaskRoute route;
        route.slot = slot;
        route.action = action;
        route.create = std::move(create);
        return route;
    }
    // A write task: its tab frees nothing, since the page's read task owns the slot.
    static KRTaskRoute write(int slot, Create create, Action action, int writeId = 0)
    {
        KRTaskRoute route = read(slot, std::move(create), action);
        route.writeId = writeId;
        route.freedByClose = false;
        return route;
    }
};

// The factory of a container kind that has no firmware variants.
template <class Container>
KRTaskRoute::Create makeContainer()
{
    return [](OrlitDLMSDevice* device) -> KRContainerData* { return new Container(device); };
}
