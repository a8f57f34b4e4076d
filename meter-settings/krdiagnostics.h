#pragma once

#include "dispatch/krcontainerdata.h"
#include "meter-settings/diagnosisresult.h"

#include <QList>

class CGXDLMSData;
class CGXDLMSRegister;

// Read-only container of task 73: five event counters and the case temperature and battery voltage.
class KRDiagnostics : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRDiagnostics(OrlitDLMSDevice* device);
    ~KRDiagnostics() override;

    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;
    void RefreshData() override;
    bool ReadValuesOnCreate() override;

private:
    // In key order 0 to 4.
    QList<CGXDLMSData*> counters;
    // Temperature, battery voltage.
    QList<CGXDLMSRegister*> registers;
    DiagnosisResult result;
};
