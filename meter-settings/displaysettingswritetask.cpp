/*
 * Defines the display-settings result's destructor and the display write task, whose clear()
 * empties the element map it inherits.
 */
#include "meter-settings/displaysettingswritetask.h"

#include "meter-settings/displaysettingsresult.h"

DisplaySettingsResult::~DisplaySettingsResult() = default;

DisplaySettingsWriteTask::DisplaySettingsWriteTask() : AbstractTask(Id) {}

DisplaySettingsWriteTask::~DisplaySettingsWriteTask() = default;

void DisplaySettingsWriteTask::clear()
{
    elements.clear();
}
