/*
 * Variant of task 22. Without a device it returns an empty request list; otherwise it defers to
 * the base read. It reads on creation and logs a shorter text for unknown meter types.
 */
#include "readings/krelectricityquality_v5.h"

KRElectricityQuality_v5::KRElectricityQuality_v5(OrlitDLMSDevice* device)
    : KRElectricityQuality(device)
{
}

QList<QVariant> KRElectricityQuality_v5::GetObjectsForRead(QString& error)
{
    if (!meterDevice)
        return {};
    return KRElectricityQuality::GetObjectsForRead(error);
}

bool KRElectricityQuality_v5::ReadValuesOnCreate()
{
    return true;
}

const char* KRElectricityQuality_v5::OutOfRangeText() const
{
    return "Argument out of range exception!";
}
