#pragma once

#include "readings/krbaseinstantvalues.h"

#include <QMap>
#include <QString>
#include <QStringList>

// Instant values of firmware builds below 417: registers only. These meters deliver some signed
// quantities as raw double-long-unsigned values, which the refresh turns back into signed ones.
class KRInstantValues : public KRBaseMeterInstantValues
{
    Q_OBJECT

public:
    explicit KRInstantValues(OrlitDLMSDevice* device);

    // The sign repair of the registers read so far.
    void DoBeforeRefreshData() override;

private:
    QStringList signRepairLogicalNames;
    QMap<QString, unsigned int> signRepairThresholds;
};
