#pragma once

#include "dispatch/krcontainerdata.h"
#include "link/gxdlmsobjectread.h"
#include "readings/electricalqualityindicatorsresult.h"
#include "dispatch/krreadtracker.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

class CGXDLMSObject;

// Container of task 22: the positive and negative deviations of voltage and frequency. A pair is
// replaced only when both of its values arrive, and never removed while the container lives.
class KRElectricityQuality : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRElectricityQuality(OrlitDLMSDevice* device);
    ~KRElectricityQuality() override;

    void RefreshData() override;
    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;

    void Initialization();
    QList<CGXDLMSObject*> CreateReadObjectsList();
    QList<GxDlmsObjectRead> GetReadRegistersObjects(QList<CGXDLMSObject*> objects, QMap<QString, double> scalers);
    void UpdateData(QList<CGXDLMSObject*> objects);
    void FreeObjects();

protected:
    // The debug text for a meter type that has no object list.
    virtual const char* OutOfRangeText() const;

    struct QualityValues
    {
        QDateTime computerTime;
        QDateTime meterTime;
        double voltagePositive = 0;
        double voltageNegative = 0;
        double voltageBPositive = 0;
        double voltageBNegative = 0;
        double voltageCPositive = 0;
        double voltageCNegative = 0;
        double frequencyPositive = 0;
        double frequencyNegative = 0;
    };

    QualityValues qualityValues;
    ElectricalQualityIndicatorsResult currentResult;
    QList<CGXDLMSObject*> readObjects;
    QList<GxDlmsObjectRead> readRequests;
    KRReadTracker readTracker;
};
