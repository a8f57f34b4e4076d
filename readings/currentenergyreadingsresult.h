#pragma once

#include "meter-settings/datetimeresult.h"

#include <QMap>

// Energy registers of task 30 by tariff: key 0 the total, 1 to 8 the tariffs; only registers the
// meter delivered are present.
class CurrentEnergyReadingsResult : public DateTimeResult
{
public:
    ~CurrentEnergyReadingsResult() override = default;

    QMap<int, double> activeEnergy;
    QMap<int, double> activeImport;
    QMap<int, double> activeExport;
    QMap<int, double> reactiveEnergy;
    QMap<int, double> reactiveImport;
    QMap<int, double> reactiveExport;
};
