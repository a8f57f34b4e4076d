#pragma once

#include "dispatch/abstractresult.h"

#include <QDateTime>

// The meter's clock and the computer's clock of one reading. meterTime stays invalid when the meter
// gave no time; it is never filled in from the computer.
class DateTimeResult : public AbstractResult
{
public:
    ~DateTimeResult() override;

    QDateTime meterTime;
    QDateTime computerTime;
    // A smooth correction the meter limits shifted the clock by this many seconds, not by the whole
    // difference; 0 after any other reading.
    int limitedShift = 0;
};
