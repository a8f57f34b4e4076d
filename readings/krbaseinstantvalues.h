#pragma once

#include "dispatch/krcontainerdata.h"
#include "link/gxdlmsobjectread.h"
#include "readings/currentelectricresult.h"
#include "readings/krinstantvaluesmodels.h"
#include "dispatch/krreadtracker.h"

#include <QList>
#include <QMap>
#include <QString>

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

// What a firmware variant reads: the clock or not, and its registers by meter type.
struct InstantValuesLayout
{
    bool clock;
    QList<const char*> singlePhaseRegisters;
    QList<const char*> polyPhaseRegisters;
    // The debug line for a meter type the layout has no list for.
    const char* outOfRangeText = "<CreateReadObjectsList> Argument out of range exception!";
};

// Reads the variant's layout and turns the objects into CurrentElectricResult. values is only added
// to: a quantity a later reading misses keeps its earlier value.
class KRBaseMeterInstantValues : public KRBaseInstantValues
{
    Q_OBJECT

public:
    KRBaseMeterInstantValues(OrlitDLMSDevice* device, const InstantValuesLayout& layout);
    ~KRBaseMeterInstantValues() override;

    QList<InstantValueType> GetInstantValueTypes() override;
    QList<GxDlmsObjectRead> GetGxDlmsReadObjectsList(QString& error) override;
    void RefreshData() override;
    virtual InstantValuesData GetInstantValues();
    virtual void DoBeforeRefreshData();

    // New objects for every reading; the container keeps ownership.
    QList<CGXDLMSObject*> CreateReadObjectsList();
    virtual QList<GxDlmsObjectRead> GetReadRegistersObjects(QList<CGXDLMSObject*> objects,
                                                            QMap<QString, double> scalers);
    void FreeObjects();

protected:
    // The objects of the requests, in order, that a refresh may read now.
    QList<CGXDLMSObject*> ReadableObjects(const QList<GxDlmsObjectRead>& requests) const;

    CurrentElectricResult currentResult;
    KRReadTracker readTracker;
    QList<GxDlmsObjectRead> readRequests;

private:
    const InstantValuesLayout& readLayout;
    QList<CGXDLMSObject*> readObjects;
};
