/*
 * Keys fields by "logical name/attribute", so attributes of one logical name are kept apart;
 * keeping a key already present changes nothing.
 */
#include "dispatch/writereport.h"

QString WriteReport::key(const QString& logicalName, int attribute)
{
    return logicalName + QLatin1Char('/') + QString::number(attribute);
}

void WriteReport::keepTyped(const QString& logicalName, int attribute)
{
    unsaved.insert(key(logicalName, attribute));
}

bool WriteReport::keepsTyped(const QString& logicalName, int attribute) const
{
    return unsaved.contains(key(logicalName, attribute));
}
