#pragma once

#include "dispatch/abstracttask.h"
#include "meter-settings/securityparameters.h"

// Write the meter's passwords; the texts are secrets, so clear() overwrites them before emptying.
class SecurityWriteTask : public AbstractTask, public SecurityParameters
{
public:
    static constexpr int Id = 74;
    SecurityWriteTask();
    ~SecurityWriteTask() override;
    void clear() override;
};
