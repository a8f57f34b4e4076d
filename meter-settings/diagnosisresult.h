#pragma once

#include "dispatch/abstractresult.h"

#include <QMap>
#include <QVariant>

// The meter's event counters (unsigned integers) and two instant values (floats) of task 73; a
// key is present only when its object delivered a number.
class DiagnosisResult : public AbstractResult
{
public:
    enum TypeDiagnostic {
        ConfigurationCounter = 0,
        CaseOpenings = 1,
        TerminalCoverOpenings = 2,
        MagneticFieldTriggers = 3,
        RelayOpenings = 4,
        Temperature = 5,
        BatteryVoltage = 6
    };

    ~DiagnosisResult() override;

    QMap<TypeDiagnostic, QVariant> values;
    // For a page walking the map; the container never uses it.
    QMap<TypeDiagnostic, QVariant>::const_iterator iterator;
};
