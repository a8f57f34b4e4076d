/*
 * Fills one set of instantaneous values from register objects, from a profile row paired with its
 * capture objects, or from both. Each constructor first gathers a map from logical name to value
 * and settles the time. FillObjects then copies the map into the fields through the fieldNames
 * table and the separate tangent lookup. GetData copies the fields into an InstantValuesData. A
 * name missing from the map leaves its field at +infinity, so every field has a value once
 * FillObjects has run.
 */
#include "readings/krinstantvaluesmodels.h"

#include "dlms/objects/cgxdlmsobject.h"

#include <algorithm>

namespace {

// The clock's logical name; its column gives the time instead of a value.
const char* const clockLogicalName = "0.0.1.0.0.255";

// Ties a double field of KRInstantValuesModels to the logical name whose value fills it, so
// FillObjects can fill every field in one loop over the table.
struct FieldName {
    double KRInstantValuesModels::*field;
    const char* logicalName;
};

// The tangent is looked up on its own: some meters publish it under F field 225.
const FieldName fieldNames[] = {
    {&KRInstantValuesModels::voltageA, "1.0.32.7.0.255"},
    {&KRInstantValuesModels::voltageB, "1.0.52.7.0.255"},
    {&KRInstantValuesModels::voltageC, "1.0.72.7.0.255"},
    {&KRInstantValuesModels::voltage, "1.0.12.7.0.255"},
    {&KRInstantValuesModels::currentA, "1.0.31.7.0.255"},
    {&KRInstantValuesModels::currentB, "1.0.51.7.0.255"},
    {&KRInstantValuesModels::currentC, "1.0.71.7.0.255"},
    {&KRInstantValuesModels::current, "1.0.11.7.0.255"},
    {&KRInstantValuesModels::neutralCurrent, "1.0.91.7.0.255"},
    {&KRInstantValuesModels::activePowerA, "1.0.21.7.0.255"},
    {&KRInstantValuesModels::activePowerB, "1.0.41.7.0.255"},
    {&KRInstantValuesModels::activePowerC, "1.0.61.7.0.255"},
    {&KRInstantValuesModels::activePower, "1.0.1.7.0.255"},
    {&KRInstantValuesModels::reactivePowerA, "1.0.23.7.0.255"},
    {&KRInstantValuesModels::reactivePowerB, "1.0.43.7.0.255"},
    {&KRInstantValuesModels::reactivePowerC, "1.0.63.7.0.255"},
    {&KRInstantValuesModels::reactivePower, "1.0.3.7.0.255"},
    {&KRInstantValuesModels::apparentPowerA, "1.0.29.7.0.255"},
    {&KRInstantValuesModels::apparentPowerB, "1.0.49.7.0.255"},
    {&KRInstantValuesModels::apparentPowerC, "1.0.69.7.0.255"},
    {&KRInstantValuesModels::apparentPower, "1.0.9.7.0.255"},
    {&KRInstantValuesModels::powerFactorA, "1.0.33.7.0.255"},
    {&KRInstantValuesModels::powerFactorB, "1.0.53.7.0.255"},
    {&KRInstantValuesModels::powerFactorC, "1.0.73.7.0.255"},
    {&KRInstantValuesModels::powerFactor, "1.0.13.7.0.255"},
    {&KRInstantValuesModels::frequency, "1.0.14.7.0.255"},
    {&KRInstantValuesModels::voltageAB, "1.0.124.7.0.255"},
    {&KRInstantValuesModels::voltageBC, "1.0.125.7.0.255"},
    {&KRInstantValuesModels::voltageCA, "1.0.126.7.0.255"},
    {&KRInstantValuesModels::tangentA, "1.0.128.7.0.255"},
    {&KRInstantValuesModels::tangentB, "1.0.129.7.0.255"},
    {&KRInstantValuesModels::tangentC, "1.0.130.7.0.255"},
    {&KRInstantValuesModels::differentialCurrent, "1.0.91.7.131.255"},
    {&KRInstantValuesModels::differentialCurrentPercent, "1.0.91.7.132.255"},
};

}

KRInstantValuesModels::KRInstantValuesModels(const QList<CGXDLMSObject*>& objects)
{
    // Runs before FillObjects; with no Clock object among the objects the time stays a default,
    // invalid QDateTime.
    KRParameterHelper::TryFindDateTime(objects, time);
    FillObjects(helper.GetDictionaryValues(objects));
}

KRInstantValuesModels::KRInstantValuesModels(const CaptureObjects& captureObjects,
                                             const std::vector<CGXDLMSVariant>& row)
{
    QMap<QString, double> dictionary;
    // In the row-only form the time comes only from a clock column; without one it stays invalid.
    ReadRow(captureObjects, row, dictionary);
    FillObjects(dictionary);
}

KRInstantValuesModels::KRInstantValuesModels(const CaptureObjects& captureObjects,
                                             const std::vector<CGXDLMSVariant>& row,
                                             const QList<CGXDLMSObject*>& objects)
{
    QMap<QString, double> dictionary;
    // The row's clock column wins, and only a row without one lets the objects' first Clock set
    // the time. A clock column holding no date-time still counts as found and leaves the time
    // invalid.
    if (!ReadRow(captureObjects, row, dictionary))
        KRParameterHelper::TryFindDateTime(objects, time);
    const QMap<QString, double> registers = helper.GetDictionaryValues(objects);
    // insert replaces an existing key, so a register value overrides a row column of the same
    // name. A column 1.0.32.7.0.255 of 230.1 and a register of 229.8 end with 229.8.
    for (auto it = registers.cbegin(); it != registers.cend(); ++it)
        dictionary.insert(it.key(), it.value());
    FillObjects(dictionary);
}

bool KRInstantValuesModels::ReadRow(const CaptureObjects& captureObjects, const std::vector<CGXDLMSVariant>& row,
                                    QMap<QString, double>& dictionary)
{
    bool clockFound = false;
    // Cells or capture objects past the shorter length are ignored, so a short row cannot index
    // past either vector.
    const size_t count = std::min(captureObjects.size(), row.size());
    for (size_t i = 0; i < count; ++i) {
        const CGXDLMSObject* object = captureObjects[i].first;
        // A capture entry without an object has no name to key by, so its cell is skipped.
        if (!object)
            continue;
        const std::string name = object->GetLogicalName();
        const CGXDLMSVariant& cell = row[i];
        if (name == clockLogicalName) {
            clockFound = true;
            // A cell that is no date-time (a null clock cell) has no meter time to give.
            time = cell.vt == DLMS_DATA_TYPE_DATETIME ? KRParameterHelper::ToDateTime(cell.dateTime) : QDateTime();
        } else if (cell.vt != DLMS_DATA_TYPE_NONE) {
            // An empty cell gives no quantity, not 0.
            dictionary.insert(QString::fromStdString(name), cell.ToDouble());
        }
    }
    return clockFound;
}

void KRInstantValuesModels::FillObjects(const QMap<QString, double>& dictionary)
{
    // Assigns through the member pointer, so each entry writes its own field and the order of the
    // table does not matter.
    for (const FieldName& entry : fieldNames)
        this->*entry.field = helper.TryGetValue(dictionary, QString::fromLatin1(entry.logicalName));
    // The 225 name is tried only when the 255 entry is absent; when both are present the 255 value
    // wins.
    tangent = helper.TryGetValue(dictionary, QStringLiteral("1.0.131.7.0.255"));
    if (KRParameterHelper::IsAbsent(tangent))
        tangent = helper.TryGetValue(dictionary, QStringLiteral("1.0.131.7.0.225"));
}

InstantValuesData KRInstantValuesModels::GetData() const
{
    // Aggregate initialization fills InstantValuesData by position, so this order must follow its
    // declaration order. A swap of two doubles would still compile and put each value under the
    // wrong name.
    return InstantValuesData{time,
                             voltageA, voltageB, voltageC, voltage,
                             currentA, currentB, currentC, current, neutralCurrent,
                             activePowerA, activePowerB, activePowerC, activePower,
                             reactivePowerA, reactivePowerB, reactivePowerC, reactivePower,
                             apparentPowerA, apparentPowerB, apparentPowerC, apparentPower,
                             powerFactorA, powerFactorB, powerFactorC, powerFactor,
                             frequency, voltageAB, voltageBC, voltageCA,
                             tangent, tangentA, tangentB, tangentC,
                             differentialCurrent, differentialCurrentPercent};
}
