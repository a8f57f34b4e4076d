/*
 * clear() assigns a default LoadControlParameters over the inherited values only, so the
 * AbstractTask part is left untouched.
 */
#include "meter-settings/loadcontrolwritetask.h"

LoadControlWriteTask::LoadControlWriteTask() : AbstractTask(Id)
{
}

LoadControlWriteTask::~LoadControlWriteTask() = default;

void LoadControlWriteTask::clear()
{
    static_cast<LoadControlParameters&>(*this) = LoadControlParameters();
}
