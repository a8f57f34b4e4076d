#pragma once

#include "dispatch/krcontainerdata.h"
#include "readings/energyprofileresult.h"

#include <QList>

class CGXDLMSData;
class CGXDLMSProfileGeneric;

// One decoded load-profile row while the container works; energies in physical units.
struct EnergyStruct
{
    QDateTime time;
    float activeImport = 0;    // 1.0.1.29.0.255
    float activeExport = 0;    // 1.0.2.29.0.255
    float reactiveImport = 0;  // 1.0.3.29.0.255
    float reactiveExport = 0;  // 1.0.4.29.0.255
};

// Task 33: the load profile 1.0.99.1.0.255 of a period with its capture period 1.0.0.8.4.255. The
// largest read the program makes: a year of half-hour intervals is some 17500 rows.
class KRLoadProfileDlmsManagement : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRLoadProfileDlmsManagement(OrlitDLMSDevice* device);
    ~KRLoadProfileDlmsManagement() override;

    void RefreshData() override;
    using KRContainerData::GetObjectsForRead;
    // The capture period every time, the capture objects until they are known, then the rows.
    QList<QVariant> GetObjectsForRead(QString& error, QDateTime start, QDateTime end) override;

    // The rows without those whose status has bit 0x80, in ascending time.
    QList<EnergyStruct> GetListValues(CGXDLMSProfileGeneric* profile);

    CGXDLMSData* CapturePeriod() const { return capturePeriod; }
    CGXDLMSProfileGeneric* Profile() const { return profile; }

private:
    // Whole minutes of the capture period. A period that was not read (or is below a minute) must
    // not give 0: the rows' own spacing stands in, else the last known interval.
    int IntervalMinutes() const;

    CGXDLMSData* capturePeriod;
    CGXDLMSProfileGeneric* profile;
    QList<EnergyStruct> energyRows;
    EnergyProfileResult energyProfileResult;
};
