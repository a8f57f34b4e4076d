#pragma once

#include "meter-settings/datetimeresult.h"

#include <QMap>
#include <QVariant>

// Key of an instantaneous value: quantity and phase.
enum CurrentElectricParameterByPhase {
    PhaseUa = 0, PhaseUb = 1, PhaseUc = 2, PhaseU = 3,
    PhaseIa = 4, PhaseIb = 5, PhaseIc = 6, PhaseI = 7,
    PhasePa = 8, PhasePb = 9, PhasePc = 10, PhaseP = 11,
    PhaseQa = 12, PhaseQb = 13, PhaseQc = 14, PhaseQ = 15,
    PhaseSa = 16, PhaseSb = 17, PhaseSc = 18, PhaseS = 19,
    PhaseCosA = 20, PhaseCosB = 21, PhaseCosC = 22, PhaseCos = 23,
    PhaseF = 24,
    PhaseUab = 25, PhaseUbc = 26, PhaseUca = 27,
    PhaseTgA = 28, PhaseTgB = 29, PhaseTgC = 30, PhaseTg = 31,
    PhaseIn = 32,
    PhaseIdiff = 33, PhaseIdiffPercent = 34
};

// Instantaneous values of task 20. A key is present only when the meter delivered the quantity;
// its QVariant holds a double.
class CurrentElectricResult : public DateTimeResult
{
public:
    ~CurrentElectricResult() override = default;

    QMap<CurrentElectricParameterByPhase, QVariant> values;
};
