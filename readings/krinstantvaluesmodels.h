#pragma once

#include "readings/krparameterhelper.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <utility>
#include <vector>

class CGXDLMSCaptureObject;
class CGXDLMSObject;
class CGXDLMSVariant;

// One set of instantaneous values. A value above the largest finite double (+infinity) means the
// meter did not deliver that quantity; time is invalid when no clock was delivered.
struct InstantValuesData
{
    QDateTime time;
    double voltageA;
    double voltageB;
    double voltageC;
    double voltage;
    double currentA;
    double currentB;
    double currentC;
    double current;
    double neutralCurrent;
    double activePowerA;
    double activePowerB;
    double activePowerC;
    double activePower;
    double reactivePowerA;
    double reactivePowerB;
    double reactivePowerC;
    double reactivePower;
    double apparentPowerA;
    double apparentPowerB;
    double apparentPowerC;
    double apparentPower;
    double powerFactorA;
    double powerFactorB;
    double powerFactorC;
    double powerFactor;
    double frequency;
    double voltageAB;
    double voltageBC;
    double voltageCA;
    double tangent;
    double tangentA;
    double tangentB;
    double tangentC;
    double differentialCurrent;
    double differentialCurrentPercent;
};

// Picks the instantaneous values out of COSEM objects, a profile row, or both, by OBIS code.
// Nothing is scaled here: the library has scaled every register value and register column whose
// scaler was known when it stored them.
class KRInstantValuesModels
{
public:
    using CaptureObjects = std::vector<std::pair<CGXDLMSObject*, CGXDLMSCaptureObject*>>;

    explicit KRInstantValuesModels(const QList<CGXDLMSObject*>& objects);
    // The row's cells pair with the capture objects by position, up to the shorter of the two.
    KRInstantValuesModels(const CaptureObjects& captureObjects, const std::vector<CGXDLMSVariant>& row);
    // As the row form; a register among the objects overrides a column of the same name, and the
    // first Clock object gives the time only when the row has no clock column.
    KRInstantValuesModels(const CaptureObjects& captureObjects, const std::vector<CGXDLMSVariant>& row,
                          const QList<CGXDLMSObject*>& objects);

    void FillObjects(const QMap<QString, double>& dictionary);
    InstantValuesData GetData() const;

    QDateTime time;
    double voltageA;
    double voltageB;
    double voltageC;
    double voltage;
    double currentA;
    double currentB;
    double currentC;
    double current;
    double neutralCurrent;
    double activePowerA;
    double activePowerB;
    double activePowerC;
    double activePower;
    double reactivePowerA;
    double reactivePowerB;
    double reactivePowerC;
    double reactivePower;
    double apparentPowerA;
    double apparentPowerB;
    double apparentPowerC;
    double apparentPower;
    double powerFactorA;
    double powerFactorB;
    double powerFactorC;
    double powerFactor;
    double frequency;
    double voltageAB;
    double voltageBC;
    double voltageCA;
    double tangent;
    double tangentA;
    double tangentB;
    double tangentC;
    double differentialCurrent;
    double differentialCurrentPercent;

private:
    // Returns whether the row had a clock column.
    bool ReadRow(const CaptureObjects& captureObjects, const std::vector<CGXDLMSVariant>& row,
                 QMap<QString, double>& dictionary);

    KRParameterHelper helper;
};
