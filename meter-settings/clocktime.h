#pragma once

#include <QDateTime>

class CGXDateTime;
class CGXDLMSClock;

// Local date and time of a COSEM date-time, milliseconds 0; invalid when a field of the date or
// the time is not specified (a clock never read, a null clock cell).
QDateTime localDateTimeOf(const CGXDateTime& value);
// Puts a "not specified" time into a clock so that a failed or skipped read is not mistaken for
// the meter's time: the library fills a new clock with the computer's time.
void markClockUnread(CGXDLMSClock* clock);
