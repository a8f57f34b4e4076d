#include "meter-settings/clocktime.h"

#include "dlms/codec/cgxdatetime.h"
#include "dlms/objects/cgxdlmsclock.h"

QDateTime localDateTimeOf(const CGXDateTime& value)
{
    const DATETIME_SKIPS unspecified = DATETIME_SKIPS_YEAR | DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY
                                       | DATETIME_SKIPS_HOUR | DATETIME_SKIPS_MINUTE | DATETIME_SKIPS_SECOND;
    if ((value.GetSkip() & unspecified) != DATETIME_SKIPS_NONE)
        return QDateTime();
    const struct tm& fields = value.GetValue();
    return QDateTime(QDate(fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday),
                     QTime(fields.tm_hour, fields.tm_min, fields.tm_sec), Qt::LocalTime);
}

void markClockUnread(CGXDLMSClock* clock)
{
    if (clock)
        clock->SetTime(CGXDateTime(-1, -1, -1, -1, -1, -1, -1));
}
