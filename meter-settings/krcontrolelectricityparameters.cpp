/*
 * Reads and writes a meter's nominal voltage, out-of-limits counter and four limits, each a
 * threshold register followed by a time register, all held as register objects the container owns.
 * GetObjectsForRead asks for each register's value, and first for its scaler when the device has
 * none cached for that name. RefreshData turns the readings into the page's result and keeps a
 * rounded copy in lastRead. setParametersForWrite fills toWrite from a task, and
 * GetObjectsForWrite compares the two so that only what changed is sent. A positive task id
 * instead writes zero to the counter. A write of values needs a complete read first.
 */
#include "meter-settings/krcontrolelectricityparameters.h"

#include "dispatch/abstracttask.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/settingsrequests.h"

#include <algorithm>
#include <cmath>

namespace {

const char* const registerNames[] = {"1.0.0.6.0.255",  "1.0.32.141.0.255", "1.0.12.35.0.255", "1.0.12.44.0.255",
                                     "1.0.12.31.0.255", "1.0.12.43.0.255",  "1.0.14.35.0.255", "1.0.14.44.0.255",
                                     "1.0.14.31.0.255", "1.0.14.43.0.255"};

// The threshold that a switched-off limit keeps in the meter.
const double offThresholds[] = {999.0, 0.0, 99.9, 0.0};

// Decides whether a limit counts as on by comparing its threshold with that limit's off value.
// Limit 0 is on below 999, so 250 is on and 999 or 1000 are off. Limit 2 is on below 99.9. Limits
// 1 and 3 are on whenever the threshold is nonzero.
bool limitEnabled(int limit, double threshold)
{
    switch (limit) {
    case 0:
        return threshold < 999.0;
    case 2:
        return threshold < 99.9;
    default:
        return threshold != 0.0;
    }
}

// Rounds to one decimal by flooring value*10 + 0.5. For example, 57.74 gives floor(577.9) = 577,
// so 57.7, and 57.75 gives 578, so 57.8. Both sides of the comparisons in GetObjectsForWrite then
// carry one decimal.
double roundedToTenth(double value)
{
    return std::floor(value * 10.0 + 0.5) / 10.0;
}

// A register never read, or holding a non-numeric value, reads as 0.0.
double valueOf(CGXDLMSRegister* object)
{
    return object->GetValue().IsNumber() ? object->GetValue().ToDouble() : 0.0;
}

}

// Builds one register per name in table order, and that order fixes the indexes used below: 0 is
// the nominal voltage, 1 the counter, then one threshold and time pair per limit. Scalers the
// device already knows are set here, so no scaler request is needed for those names.
KRControlElectricityParameters::KRControlElectricityParameters(OrlitDLMSDevice* device)
    : KRContainerData(device), scalerTable(device->scalerByLogicalName)
{
    result.read.clear();
    for (const char* name : registerNames) {
        auto* object = new CGXDLMSRegister(name);
        // The nominal voltage too: without its scaler a cached name would read ten times too high.
        if (scalerTable.contains(QLatin1String(name)))
            object->SetScaler(scalerTable.value(QLatin1String(name)));
        // The container owns each register, and the destructor deletes them all.
        registers.append(object);
    }
}

KRControlElectricityParameters::~KRControlElectricityParameters()
{
    qDeleteAll(registers);
}

// Returns member pointers in limit order 0 to 3. This is the same order as offThresholds,
// limitEnabled and the register pairs, so one index reaches all four.
QList<FixingOutputLimits ControlElectricParameters::*> KRControlElectricityParameters::limitFields()
{
    return {&ControlElectricParameters::voltageExcess, &ControlElectricParameters::voltageDrop,
            &ControlElectricParameters::frequencyExcess, &ControlElectricParameters::frequencyDrop};
}

// Limit n's threshold sits at index 2 + 2n and its time right after it. For example, limit 3 uses
// registers 8 and 9, the last two of the ten.
CGXDLMSRegister* KRControlElectricityParameters::thresholdRegister(int limit) const
{
    return registers.at(2 + limit * 2);
}

CGXDLMSRegister* KRControlElectricityParameters::timeRegister(int limit) const
{
    return registers.at(3 + limit * 2);
}

bool KRControlElectricityParameters::IsWritable()
{
    // Only access level 2 may write; every other level can only read.
    return meterDevice->accessLevelIndex == 2;
}

bool KRControlElectricityParameters::ReadValuesOnCreate()
{
    return true;
}

QList<QVariant> KRControlElectricityParameters::GetObjectsForRead(QString& error)
{
    error.clear();
    QList<QVariant> list;
    for (CGXDLMSRegister* object : registers) {
        // The scaler (attribute 3) is requested before the value (attribute 2), and only for names
        // without a cached scaler. With none cached the list holds 20 requests; with all cached it
        // holds 10.
        if (!scalerTable.contains(QString::fromStdString(object->GetLogicalName())))
            list.append(settingsRead(object, 3));
        list.append(settingsRead(object, 2));
    }
    return list;
}

void KRControlElectricityParameters::RefreshData()
{
    // Bit n of result.read tells whether register n's value came back.
    result.read.clear();
    for (int index = 0; index < registers.size(); ++index)
        result.read.set(index, WasRead(registers.at(index), 2));
    // readComplete needs all ten values; a single missing one blocks a write of values in
    // GetObjectsForWrite.
    readComplete = std::all_of(registers.begin(), registers.end(),
                               [this](CGXDLMSRegister* object) { return WasRead(object, 2); });
    lastRead.nominalVoltage = roundedToTenth(valueOf(registers.at(0)));
    // int() truncates the counter toward zero.
    lastRead.counter = int(valueOf(registers.at(1)));
    const auto fields = limitFields();
    for (int limit = 0; limit < LimitCount; ++limit) {
        lastRead.thresholds[limit] = roundedToTenth(valueOf(thresholdRegister(limit)));
        lastRead.times[limit] = int(valueOf(timeRegister(limit)));
        FixingOutputLimits& shown = result.*fields[limit];
        shown.value = lastRead.thresholds[limit];
        shown.time = lastRead.times[limit];
        // The on flag is not read from the meter; it is derived from the threshold just read.
        shown.enabled = limitEnabled(limit, shown.value);
    }
    // The page shows whole volts, so 57.7 becomes 57. GetObjectsForWrite compares against this
    // same truncation.
    result.nominalVoltage = int(lastRead.nominalVoltage);
    result.outOfLimitsCount = lastRead.counter;
    emit signalUpdateData(&result);
}

void KRControlElectricityParameters::setParametersForWrite(AbstractTask* task)
{
    // A task of any other type leaves toWrite and switchedOn as they were.
    const auto* parameters = dynamic_cast<const ControlElectricParameters*>(task);
    if (!parameters)
        return;
    toWrite.nominalVoltage = parameters->nominalVoltage;
    const auto fields = limitFields();
    for (int limit = 0; limit < LimitCount; ++limit) {
        const FixingOutputLimits& given = parameters->*fields[limit];
        switchedOn[limit] = given.enabled;
        // A limit switched off is stored with its off value, such as 999 for limit 0, whatever
        // value the page showed.
        toWrite.thresholds[limit] = given.enabled ? given.value : offThresholds[limit];
        toWrite.times[limit] = given.time;
    }
}

QList<QVariant> KRControlElectricityParameters::GetObjectsForWrite(QString& error, int taskId)
{
    error.clear();
    // A positive task id resets the counter and needs neither a complete read nor
    // setParametersForWrite.
    if (taskId > 0) {
        CGXDLMSRegister* counter = registers.at(1);
        // The counter's value attribute is written as an unsigned 32-bit zero.
        counter->SetDataType(2, DLMS_DATA_TYPE_UINT32);
        counter->SetValue(CGXDLMSVariant(0u));
        return {settingsWrite(counter, 2)};
    }
    // Without all ten values, lastRead holds zeros that would compare as changes, so the write is
    // refused with the not-read text.
    if (!readComplete) {
        error = notReadText();
        return {};
    }
    // Item by item: the register, the new value, and whether it differs from the last reading.
    struct Item
    {
        CGXDLMSRegister* object;
        double value;
        bool changed;
        // Marks the time registers, which are written as unsigned integers; the other values go
        // out as doubles.
        bool whole;
    };
    // The page holds the nominal voltage in whole volts: a meter's 57.7 V shown as 57 V is unchanged
    // unless the user changed the 57.
    const bool nominalChanged = toWrite.nominalVoltage != double(int(lastRead.nominalVoltage));
    QList<Item> items{{registers.at(0), toWrite.nominalVoltage, nominalChanged, false}};
    for (int limit = 0; limit < LimitCount; ++limit) {
        // A limit left off keeps the threshold the meter holds, which need not be the off value we
        // write (1000 V is as unreachable as 999 V); only switching a limit off writes that value.
        const bool thresholdChanged = switchedOn[limit] ? toWrite.thresholds[limit] != lastRead.thresholds[limit]
                                                        : limitEnabled(limit, lastRead.thresholds[limit]);
        // Examples for limit 0: switched on with 250 against the meter's 240 writes 250. Switched
        // off against the meter's 250 writes 999. Switched off against the meter's 1000 writes
        // nothing.
        items.append({thresholdRegister(limit), toWrite.thresholds[limit], thresholdChanged, false});
        // A time counts as changed whenever it differs from the last reading, whether its limit is
        // on or off.
        items.append({timeRegister(limit), double(toWrite.times[limit]), toWrite.times[limit] != lastRead.times[limit],
                      true});
    }
    // Checked before anything is set: a refused task leaves the objects as the meter gave them.
    for (const Item& item : items) {
        std::uint32_t count = 0;
        // Only changed items are checked, so a value the meter already holds never blocks the
        // task. The first refused item ends the task, and the error names its register, value and
        // scaler.
        if (item.changed && !unsignedCount(item.value, item.object->GetScaler(), count)) {
            error = countRefusalText(QString::fromStdString(item.object->GetLogicalName()), item.value,
                                     item.object->GetScaler());
            return {};
        }
    }
    QList<QVariant> list;
    for (const Item& item : items) {
        // Unchanged registers keep the values the meter gave and are not sent.
        if (!item.changed)
            continue;
        item.object->SetDataType(2, DLMS_DATA_TYPE_UINT32);
        item.object->SetValue(item.whole ? CGXDLMSVariant(static_cast<unsigned int>(item.value))
                                         : CGXDLMSVariant(item.value));
        list.append(settingsWrite(item.object, 2));
    }
    // When nothing changed, the list comes back empty with the no-changes text as the error.
    if (list.isEmpty())
        error = noChangesText();
    return list;
}
