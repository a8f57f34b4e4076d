/*
 * Deletes the owned task; clearing nulls it so the destructor cannot delete it twice.
 */
#include "dispatch/taskclear.h"

#include "dispatch/abstracttask.h"

TaskClear::~TaskClear()
{
    delete currentTask;
}

void TaskClear::currentTaskClear()
{
    delete currentTask;
    currentTask = nullptr;
}
