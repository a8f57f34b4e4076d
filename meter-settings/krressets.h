#pragma once

#include "dispatch/krcontainerdata.h"

#include <QList>
#include <QString>

class CGXDLMSProfileGeneric;

// Write-only container of tasks 75 to 90: clears a profile or event journal of the meter with the
// reset method of its Profile generic object; 90 clears every event journal.
class KRRessets : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRRessets(OrlitDLMSDevice* device);
    ~KRRessets() override;

    QList<QVariant> GetObjectsForWrite(QString& error, int taskId) override;
    bool IsWritable() override;

    // The profiles that a clear task resets, in the order of the calls.
    QStringList logicalNamesFor(int taskId) const;
    CGXDLMSProfileGeneric* CreateObjectForClearIsV5(QString logicalName);

private:
    void releaseObjects();

    // The profiles of the current clear, which the worker uses until its batch has ended.
    QList<CGXDLMSProfileGeneric*> objects;
    QList<CGXDLMSProfileGeneric*> retired;
};
