#pragma once

#include "dispatch/krcontainerdata.h"
#include "readings/dailyprofileresult.h"

#include <QString>

class CGXDLMSProfileGeneric;

// The daily and monthly records of the energy registers: one profile read for a period and each row
// turned into a KRProfile; a row whose status has bit 0x80 is left out.
class KRCommonDailyMonthlyProfile : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRCommonDailyMonthlyProfile(OrlitDLMSDevice* device);
    ~KRCommonDailyMonthlyProfile() override;

    using KRContainerData::GetObjectsForRead;
    // The capture objects only until they are known, then the rows of the period alone.
    QList<QVariant> GetObjectsForRead(QString& error, QDateTime start, QDateTime end) override;

    // Replaces the result's rows with the decoded rows of the profile.
    void CreateListValues(CGXDLMSProfileGeneric* profile, QString statusLogicalName, DailyProfileResult& result);

    CGXDLMSProfileGeneric* Profile() const { return profile; }
    QString ProfileLogicalName() const { return profileLogicalName; }

protected:
    // Decodes and hands out the result; the error is told first when the profile could not be read.
    void Publish(DailyProfileResult& result);

    QString profileLogicalName;
    QString statusLogicalName;
    CGXDLMSProfileGeneric* profile = nullptr;
    QDateTime rowTime;
    QMap<Parameter, double> rowValues;
};

// Task 31. Single-phase meters before firmware 5 keep their daily records in 1.0.99.2.0.255.
class KRDailyProfile : public KRCommonDailyMonthlyProfile
{
    Q_OBJECT

public:
    explicit KRDailyProfile(OrlitDLMSDevice* device);
    void RefreshData() override;

private:
    DailyProfileResult dailyProfileResult;
};

// Task 32.
class KRMonthlyProfile : public KRCommonDailyMonthlyProfile
{
    Q_OBJECT

public:
    explicit KRMonthlyProfile(OrlitDLMSDevice* device);
    void RefreshData() override;

private:
    MonthProfileResult monthProfileResult;
};
