#pragma once

#include "dispatch/krcontainerdata.h"
#include "meter-settings/securitywritetask.h"

class AbstractTask;
class CGXDLMSAssociationLogicalName;

// Write-only container of task 74: the secrets of the reader's and the configurator's
// associations. The passwords live here only from the task until its write has ended.
class KRSecurity : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRSecurity(OrlitDLMSDevice* device);
    ~KRSecurity() override;

    void setParametersForWrite(AbstractTask* task);
    QList<QVariant> GetObjectsForWrite(QString& error, int taskId) override;
    // The write has ended: the texts and the secrets are forgotten.
    void RefreshData() override;
    void ForgetWriteParameters() override;
    bool IsWritable() override;

private:
    void forgetSecrets();

    SecurityWriteTask toWrite;
    CGXDLMSAssociationLogicalName* llsAssociation;
    CGXDLMSAssociationLogicalName* hlsAssociation;
};
