#pragma once

#include "dispatch/krcontainerdata.h"
#include "meter-settings/controlelectricparametersresult.h"

#include <QMap>
#include <QString>

#include <array>

class AbstractTask;
class CGXDLMSRegister;

// Container of tasks 23 (read), 24 (reset the out-of-limits counter) and 25 (write what changed):
// the nominal voltage, the counter and four voltage and frequency limits with their time thresholds.
class KRControlElectricityParameters : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRControlElectricityParameters(OrlitDLMSDevice* device);
    ~KRControlElectricityParameters() override;

    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;
    void RefreshData() override;
    void setParametersForWrite(AbstractTask* task);
    // taskId 0 writes what differs from the last reading; any other resets the counter.
    QList<QVariant> GetObjectsForWrite(QString& error, int taskId) override;
    bool IsWritable() override;
    bool ReadValuesOnCreate() override;

private:
    enum { LimitCount = 4 };
    // Nominal voltage, counter, then threshold and time of each limit in the order of the record.
    struct Values
    {
        double nominalVoltage = 0;
        int counter = 0;
        std::array<double, LimitCount> thresholds{};
        std::array<int, LimitCount> times{};
    };

    static QList<FixingOutputLimits ControlElectricParameters::*> limitFields();
    CGXDLMSRegister* thresholdRegister(int limit) const;
    CGXDLMSRegister* timeRegister(int limit) const;

    QMap<QString, double> scalerTable;
    Values lastRead;
    // Every value of the page came from the meter: a read stopped or never run leaves zeros that,
    // compared with the page's values, would pass for changes.
    bool readComplete = false;
    Values toWrite;
    // Per limit, whether the write task has it on.
    std::array<bool, LimitCount> switchedOn{};
    ControlElectricParametersResult result;
    // Nominal voltage, counter, then threshold and time of each limit.
    QList<CGXDLMSRegister*> registers;
};
