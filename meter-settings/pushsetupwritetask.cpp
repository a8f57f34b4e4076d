/*
 * Also defines the PushSetupResult destructor. clear() empties the event map and resets all four
 * ports, so each port ends with present false and zero timings.
 */
#include "meter-settings/pushsetupwritetask.h"

#include "meter-settings/pushsetupresult.h"

PushSetupResult::~PushSetupResult() = default;

PushSetupWriteTask::PushSetupWriteTask() : AbstractTask(Id) {}

PushSetupWriteTask::~PushSetupWriteTask() = default;

void PushSetupWriteTask::clear()
{
    events.clear();
    for (SettingsPort& port : ports)
        port = SettingsPort();
}
