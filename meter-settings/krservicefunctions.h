#pragma once

#include "dispatch/krcontainerdata.h"
#include "meter-settings/ressetfactorymoderesult.h"

class CGXDLMSData;

// Container of tasks 91 (is the meter in factory mode) and 92 (switch it to normal mode). The
// device's factory-mode flag is cleared only when the meter itself reports normal mode.
class KRServiceFunctions : public KRContainerData
{
public:
    explicit KRServiceFunctions(OrlitDLMSDevice* device);
    ~KRServiceFunctions() override;

    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;
    void RefreshData() override;
    QList<QVariant> GetObjectsForWrite(QString& error, int taskId) override;
    // After the switch the mode is read again into the object that was cleared before it, so a
    // write that failed cannot pass for normal mode.
    QList<QVariant> GetListReadObjectsAfterWriting(QString& error) override;

private:
    CGXDLMSData* factoryMode;
    // Holds the 0 that is written; the worker reads the meter's answer back into it.
    CGXDLMSData* normalMode;
    RessetFactoryModeResult result;
};
