#pragma once

#include "dispatch/abstracttask.h"
#include "meter-settings/pushsetupparameters.h"

// Writes the push timing and the push lists that differ from the last reading.
class PushSetupWriteTask : public AbstractTask, public PushSetupParameters
{
public:
    static constexpr int Id = 172;
    PushSetupWriteTask();
    ~PushSetupWriteTask() override;
    void clear() override;
};
