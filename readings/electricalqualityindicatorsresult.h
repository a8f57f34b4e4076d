#pragma once

#include "meter-settings/datetimeresult.h"

#include <QMap>

enum NameElectricQualityIndicator {
    QualityVoltage = 0,
    QualityVoltageA = 1,
    QualityVoltageB = 2,
    QualityVoltageC = 3,
    QualityFrequency = 4
};

// Positive and negative deviation of one indicator, in percent as the meter gives them.
struct KRDeviation
{
    double positive = 0;
    double negative = 0;
};

// Power-quality indicators of task 22; an indicator is present only when both of its values were read.
class ElectricalQualityIndicatorsResult : public DateTimeResult
{
public:
    ~ElectricalQualityIndicatorsResult() override = default;

    QMap<NameElectricQualityIndicator, KRDeviation> indicators;
};
