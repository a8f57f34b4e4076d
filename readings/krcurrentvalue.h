#pragma once

#include "dispatch/krcontainerdata.h"
#include "readings/currentenergyreadingsresult.h"
#include "dispatch/krreadtracker.h"

#include <QList>
#include <QMap>
#include <QString>

class CGXDLMSObject;

// Container of task 30: the energy registers of six kinds, total and per tariff. The objects and
// the tariff count are fixed at construction; the maps keep a tariff's last delivered value.
class KRCurrentValue : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRCurrentValue(OrlitDLMSDevice* device);
    ~KRCurrentValue() override;

    void RefreshData() override;
    using KRContainerData::GetObjectsForRead;
    // Refuses with "Error device!" when there is no device.
    QList<QVariant> GetObjectsForRead(QString& error) override;
    bool ReadValuesOnCreate() override;

    // New objects; the caller owns them.
    QList<CGXDLMSObject*> CreateReadObjectsList();
    QList<QVariant> GetReadRegistersObjects(QMap<QString, double> scalers);
    void FreeObjects();

private:
    QList<QVariant> readRequests;
    QMap<QString, double> valuesByLogicalName;
    QList<CGXDLMSObject*> readObjects;
    QMap<int, double> activeEnergy;
    QMap<int, double> activeImport;
    QMap<int, double> activeExport;
    QMap<int, double> reactiveEnergy;
    QMap<int, double> reactiveImport;
    QMap<int, double> reactiveExport;
    CurrentEnergyReadingsResult currentResult;
    KRReadTracker readTracker;
};
