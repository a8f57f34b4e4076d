#ifndef READINGS_KRBASEINSTANTVALUES_H
#define READINGS_KRBASEINSTANTVALUES_H

#include "dispatch/krcontainerdata.h"
#include "link/gxdlmsobjectread.h"
#include "readings/currentelectricresult.h"
#include "readings/krinstantvaluesmodels.h"
#include "dispatch/krreadtracker.h"

#include <QList>

enum InstantValueType { InstantVoltage, InstantCurrent, InstantPower, InstantPowerFactor, InstantFrequency };

// Container of task 20; the variants differ only in what they read.
class KRBaseInstantValues : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRBaseInstantValues(OrlitDLMSDevice* device);

    using KRContainerData::GetObjectsForRead;
    // Never refuses: the error text stays empty.
    QList<QVariant> GetObjectsForRead(QString& error) override;

    virtual QList<InstantValueType> GetInstantValueTypes() = 0;
    virtual QList<GxDlmsObjectRead> GetGxDlmsReadObjectsList(QString& error) = 0;
};

// Turns the variant's record into CurrentElectricResult. values is only added to: a quantity a later
// reading misses keeps its earlier value.
class KRBaseMeterInstantValues : public KRBaseInstantValues
{
    Q_OBJECT

public:
    explicit KRBaseMeterInstantValues(OrlitDLMSDevice* device);

    void RefreshData() override;
    virtual InstantValuesData GetInstantValues() = 0;
    virtual void DoBeforeRefreshData();

protected:
    // The objects of the requests, in order, that a refresh may read now.
    QList<CGXDLMSObject*> ReadableObjects(const QList<GxDlmsObjectRead>& requests) const;

    CurrentElectricResult currentResult;
    KRReadTracker readTracker;
};

#endif
