/*
 * Holds one profile record's values by key: value looks a key up, and setValue inserts it.
 */
#include "readingpages/krprofileelectricparameters.h"

QVariant KRProfileElectricParameter::value(ProfileElectricParameter key) const
{
    return values.value(key);
}

void KRProfileElectricParameter::setValue(ProfileElectricParameter key, const QVariant& value)
{
    values.insert(key, value);
}
