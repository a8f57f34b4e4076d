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
};
