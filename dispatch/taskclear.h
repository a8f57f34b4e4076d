#pragma once

class AbstractTask;

// Owns a page's current task.
class TaskClear
{
public:
    virtual ~TaskClear();
    virtual void currentTaskClear();

protected:
    AbstractTask* currentTask = nullptr;
};
