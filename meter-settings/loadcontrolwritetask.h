#pragma once

#include "dispatch/abstracttask.h"
#include "meter-settings/loadcontrolparameters.h"

// Write the load-relay settings that differ from the last reading.
class LoadControlWriteTask : public AbstractTask, public LoadControlParameters
{
public:
    static constexpr int Id = 53;
    LoadControlWriteTask();
    ~LoadControlWriteTask() override;
    void clear() override;
};
