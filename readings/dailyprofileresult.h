#pragma once

#include "dispatch/abstractresult.h"

#include <QDateTime>
#include <QList>
#include <QMap>

// The key of an energy value of a daily or monthly profile row: tariff * 6 + quantity, with the
// quantities 0 A (1.0.15.8.t.255), 1 A+ (1.0.1.8.t.255), 2 A- (1.0.2.8.t.255), 3 R (1.0.16.8.t.255),
// 4 R+ (1.0.3.8.t.255), 5 R- (1.0.4.8.t.255) and the tariff t 0 for the total, 1 to 8 for the
// tariffs (0 to 29 on a meter of four tariffs, up to 53 on one of eight).
typedef int Parameter;

// One row of a daily or monthly profile. The values are in physical units (Wh, varh): the library
// scales every register column with the scaler the batch read for it, so a page shows kilo or mega
// by dividing by 1000 or 1000000 and never applies a scaler itself.
struct KRProfile
{
    QDateTime time;
    QMap<Parameter, double> values;  // only the registers the profile captures
};

// Task 31: the rows of the last refresh in the order of the profile's buffer.
class DailyProfileResult : public AbstractResult
{
public:
    QList<KRProfile> profiles;
};

// Task 32.
class MonthProfileResult : public DailyProfileResult
{
};
