#pragma once

#include "dispatch/abstractresult.h"

#include <QDateTime>
#include <QList>

// One load-profile row as the page gets it: the energies of one capture interval in physical units
// (Wh, varh). The library scales every register column with the scaler the batch read for it, so
// a page shows kilo or mega by dividing by 1000 or 1000000 and never applies a scaler itself.
struct KREnergyProfile
{
    QDateTime time;
    double activeImport = 0;
    double activeExport = 0;
    double reactiveImport = 0;
    double reactiveExport = 0;
};

// Task 33: the rows of the last refresh in ascending time, and the capture interval in whole
// minutes, never below 1 (a page divides by it to show power).
class EnergyProfileResult : public AbstractResult
{
public:
    QList<KREnergyProfile> profiles;
    int interval = 60;
};
