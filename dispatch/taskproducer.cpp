/*
 * By default only mode 0, the read task, is enabled.
 */
#include "dispatch/taskproducer.h"

TaskProducer::~TaskProducer() = default;

bool TaskProducer::enableTask(int mode)
{
    return mode == 0;
}
