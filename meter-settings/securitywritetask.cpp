/*
 * Each password buffer is filled with zero characters before it is emptied, both in clear() and in
 * the destructor, which calls this class's clear() by its qualified name.
 */
#include "meter-settings/securitywritetask.h"

namespace {

void wipe(QString& text)
{
    text.fill(QChar(0));
    text.clear();
}

}

SecurityWriteTask::SecurityWriteTask() : AbstractTask(Id)
{
}

SecurityWriteTask::~SecurityWriteTask()
{
    SecurityWriteTask::clear();
}

void SecurityWriteTask::clear()
{
    wipe(llsPassword);
    wipe(llsConfirmation);
    wipe(hlsPassword);
    wipe(hlsConfirmation);
}
