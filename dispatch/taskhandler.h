#pragma once

class AbstractResult;
class AbstractTask;

// The dispatcher's side: tasks come in, results go out.
class TaskHandler
{
public:
    virtual ~TaskHandler() = default;
    virtual void pushResult(AbstractResult* result) = 0;
    virtual void pullTask(AbstractTask* task) = 0;
};
