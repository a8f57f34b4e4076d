/*
 * Out-of-line members of the task base and of the date-time write task, whose clear resets only
 * its smooth-correction flag.
 */
#include "dispatch/abstracttask.h"

AbstractTask::AbstractTask(int taskId) : taskId(taskId)
{
}

AbstractTask::~AbstractTask() = default;

void AbstractTask::clear()
{
}

int AbstractTask::id() const
{
    return taskId;
}

DateTimeWriteTask::DateTimeWriteTask() : AbstractTask(11)
{
}

DateTimeWriteTask::~DateTimeWriteTask()
{
}

void DateTimeWriteTask::clear()
{
    smoothCorrection = false;
}
