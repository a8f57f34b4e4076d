#pragma once

#include "dispatch/krcontainerdata.h"
#include "readings/krinstantvaluesmodels.h"
#include "readings/profileelectricparametersresult.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

class CGXDLMSProfileGeneric;

// Container of task 21: the rows of the instant-values profile captured in a period, without the
// rows whose status has bit 0x80. Older firmware delivers some signed columns as raw unsigned
// numbers, which this class turns back into signed values before converting the rows.
class KRInstantValuesProfile : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRInstantValuesProfile(OrlitDLMSDevice* device);
    ~KRInstantValuesProfile() override;

    void RefreshData() override;
    using KRContainerData::GetObjectsForRead;
    // The capture objects only on the first read of the container, then the rows of the period.
    QList<QVariant> GetObjectsForRead(QString& error, QDateTime from, QDateTime to) override;

    QList<InstantValuesData> GetListValues();

protected:
    // The firmware-5 layout: no sign repair, and on poly-phase meters only the columns it captures.
    KRInstantValuesProfile(OrlitDLMSDevice* device, bool firmware5Layout);

private:
    void RepairSigns();

    CGXDLMSProfileGeneric* profileObject;
    QList<InstantValuesData> profileValues;
    ProfileElectricParametersResult currentResult;
    QMap<QString, unsigned int> signThresholds;
    QMap<QString, QPair<unsigned int, unsigned int>> signOffsets;
    bool firmware5Layout;
};
