#pragma once

#include "readings/currentelectricresult.h"

#include <QMap>
#include <QString>
#include <QVariant>

// The quantity of a row of the current-parameters tables.
enum CurrentElectricParameter {
    ActivePower = 0,
    ReactivePower = 1,
    ApparentPower = 2,
    PowerFactor = 3,
    ReactivePowerFactor = 4,
    Voltage = 5,
    Current = 6,
    NeutralCurrent = 7,
    DifferentialCurrent = 8,
    DifferentialCurrentPercent = 9,
    Frequency = 10,
    LineVoltage = 11
};

// The column of the three-phase table; line voltages AB, BC and CA use the columns A, B and C.
enum Phase { PhaseA = 1, PhaseB = 2, PhaseC = 3, PhaseSum = 4 };

struct DiscribeElectricParameterByPhase
{
    CurrentElectricParameter parameter;
    Phase phase;

    bool operator==(const DiscribeElectricParameterByPhase& other) const
    {
        return parameter == other.parameter && phase == other.phase;
    }
};

// One row of the single-phase table.
class KRParameter
{
public:
    KRParameter() = default;
    explicit KRParameter(QString caption, QVariant value = QVariant());

    QString caption;
    QVariant value;
};

// The three caption tables are filled while static objects are initialised, before any translator
// exists, so they always hold the Russian texts.
class KRCurrentElectricParameters
{
public:
    // Empty for a value the table does not hold.
    QString name(CurrentElectricParameter parameter) const;

    static QMap<CurrentElectricParameter, QString> map;
    static QMap<CurrentElectricParameter, QString> inizializationMap();
};

// The (quantity, phase) pair of every result key, read both ways.
class DiscribeElectricParametersByPhase
{
public:
    DiscribeElectricParameterByPhase discribeParameter(CurrentElectricParameterByPhase key) const;
    // The first key with that pair; false, with key unchanged, when no key has it.
    bool parameter(const DiscribeElectricParameterByPhase& pair, CurrentElectricParameterByPhase& key) const;

    static QMap<CurrentElectricParameterByPhase, DiscribeElectricParameterByPhase> map;
    static QMap<CurrentElectricParameterByPhase, DiscribeElectricParameterByPhase> inizializationMap();
};

class HeaderPhase
{
public:
    // Empty for a value the table does not hold.
    QString header(Phase phase) const;

    static QMap<Phase, QString> map;
    static QMap<Phase, QString> inizializationMap();
};

extern const KRCurrentElectricParameters currentElectricParameter;
extern const DiscribeElectricParametersByPhase discribeElectricParametersByPhase;
extern const HeaderPhase headerPhase;
