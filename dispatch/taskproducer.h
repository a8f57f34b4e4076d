#pragma once

class AbstractTask;

// The task side of a page: task(0) the read task, task(1) the write task, null when the page has
// none. The page keeps the task it returns in its TaskClear.
class TaskProducer
{
public:
    virtual ~TaskProducer();
    virtual AbstractTask* task(int mode) = 0;
    // Pages offer reading only unless they say otherwise.
    virtual bool enableTask(int mode);
};
