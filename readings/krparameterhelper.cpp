/*
 * Converts COSEM objects read from the meter into values for the reading containers: the clock's
 * time, and a map from logical name to numeric register value. +infinity marks a quantity that was
 * not delivered.
 */
#include "readings/krparameterhelper.h"

#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdemandregister.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "meter-settings/clocktime.h"

#include <limits>

bool KRParameterHelper::TryFindDateTime(const QList<CGXDLMSObject*>& objects, QDateTime& time)
{
    for (CGXDLMSObject* object : objects) {
        // Null entries and other object types are passed over; the search stops at the first
        // clock.
        if (object && object->GetObjectType() == DLMS_OBJECT_TYPE_CLOCK) {
            time = ToDateTime(static_cast<CGXDLMSClock*>(object)->GetTime());
            return true;
        }
    }
    return false;
}

bool KRParameterHelper::TryConvertToFloat(const CGXDLMSVariant& value, double& out) const
{
    out = 0;
    // A variant of size 0 counts as empty even when its type is numeric.
    if (value.GetSize() == 0 || !value.IsNumber())
        return false;
    out = value.ToDouble();
    return true;
}

QMap<QString, double> KRParameterHelper::GetDictionaryValues(const QList<CGXDLMSObject*>& objects) const
{
    QMap<QString, double> dictionary;
    for (CGXDLMSObject* object : objects) {
        if (!object)
            continue;
        const CGXDLMSVariant* value = nullptr;
        switch (object->GetObjectType()) {
        case DLMS_OBJECT_TYPE_REGISTER:
        case DLMS_OBJECT_TYPE_EXTENDED_REGISTER:
            value = &static_cast<CGXDLMSRegister*>(object)->GetValue();
            break;
        case DLMS_OBJECT_TYPE_DEMAND_REGISTER:
            value = &static_cast<CGXDLMSDemandRegister*>(object)->GetCurrentAverageValue();
            break;
        default:
            // Any other object type adds nothing to the map.
            continue;
        }
        double number = 0;
        if (TryConvertToFloat(*value, number))
            dictionary.insert(QString::fromStdString(object->GetLogicalName()), number);
    }
    return dictionary;
}

double KRParameterHelper::TryGetValue(const QMap<QString, double>& dictionary, const QString& logicalName) const
{
    // A missing name falls back to +infinity, which IsAbsent recognises.
    return dictionary.value(logicalName, std::numeric_limits<double>::infinity());
}

bool KRParameterHelper::IsAbsent(double value)
{
    // Only +infinity is above the largest finite double; NaN compares false and so does not count
    // as absent.
    return value > std::numeric_limits<double>::max();
}

QDateTime KRParameterHelper::ToDateTime(const CGXDateTime& value)
{
    return localDateTimeOf(value);
}

void KRParameterHelper::MarkUnread(CGXDLMSClock* clock)
{
    markClockUnread(clock);
}
