#pragma once

#include "dispatch/abstracttask.h"
#include "meter-settings/displayparameters.h"

// Writes both display lists: the map last received, with the list flags as the user set them.
class DisplaySettingsWriteTask : public AbstractTask, public DisplayParameters
{
public:
    static constexpr int Id = 171;
    DisplaySettingsWriteTask();
    ~DisplaySettingsWriteTask() override;
    void clear() override;
};
