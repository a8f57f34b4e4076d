#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

class CGXDateTime;
class CGXDLMSClock;
class CGXDLMSObject;
class CGXDLMSVariant;

// Turns filled COSEM objects into the meter time and a dictionary from logical name to value.
// Values stay doubles all the way: a 32-bit float would round energy counters above 2^24.
// A quantity the meter did not deliver is +infinity (IsAbsent).
class KRParameterHelper
{
public:
    // The time of the first Clock object in list order. False, time unchanged, without a clock.
    // A clock that holds no time read from the meter (MarkUnread) gives an invalid time.
    static bool TryFindDateTime(const QList<CGXDLMSObject*>& objects, QDateTime& time);

    // False and out = 0 for an empty value or one that is no number (booleans, enums, strings...).
    bool TryConvertToFloat(const CGXDLMSVariant& value, double& out) const;
    // Registers, extended and demand registers (attribute 2) with a numeric value, by logical name;
    // a later object of the same name wins. The value is taken as the library holds it.
    QMap<QString, double> GetDictionaryValues(const QList<CGXDLMSObject*>& objects) const;
    // +infinity for a name that is not in the dictionary.
    double TryGetValue(const QMap<QString, double>& dictionary, const QString& logicalName) const;

    static bool IsAbsent(double value);
    // Local date and time of a COSEM date-time, milliseconds 0; invalid when a field of the date
    // or the time is not specified (a clock never read, a null clock cell).
    static QDateTime ToDateTime(const CGXDateTime& value);
    // Puts a "not specified" time into a clock so that a failed or skipped read is not mistaken
    // for the meter's time: the library fills a new clock with the computer's time.
    static void MarkUnread(CGXDLMSClock* clock);
};
