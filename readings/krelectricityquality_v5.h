#pragma once

#include "readings/krelectricityquality.h"

// Task 22 on firmware 5: the same registers and result; without a device it asks for nothing.
class KRElectricityQuality_v5 : public KRElectricityQuality
{
    Q_OBJECT

public:
    explicit KRElectricityQuality_v5(OrlitDLMSDevice* device);

    using KRElectricityQuality::GetObjectsForRead;
    // Without a device: an empty list, error left as given.
    QList<QVariant> GetObjectsForRead(QString& error) override;
    bool ReadValuesOnCreate() override;

protected:
    const char* OutOfRangeText() const override;
};
