/*
 * Reads the instant-values profile of a period and turns each of its rows into a profile row for
 * display. GetObjectsForRead asks for the capture objects until they are known, then for the rows
 * between from and to. RefreshData reports unread columns, clears unscaled ones and repairs signs
 * on the older layout. It then drops rows flagged in the status column and emits one
 * KRProfileElectricParameter per remaining row. The sign tables are filled only in the constructor
 * and only for the older layout, so the firmware-5 form never changes a cell.
 */
#include "readings/krinstantvaluesprofile.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/gxdlmsobjectread.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krprofilerows.h"

#include <algorithm>
#include <cstdint>

namespace {

// Ties a profile display key to the InstantValuesData field that supplies its value.
struct KeyField {
    ProfileElectricParameter key;
    double InstantValuesData::*field;
};

const KeyField keyFields[] = {
    {ProfileU, &InstantValuesData::voltage}, {ProfileUa, &InstantValuesData::voltageA},
    {ProfileUb, &InstantValuesData::voltageB}, {ProfileUc, &InstantValuesData::voltageC},
    {ProfileI, &InstantValuesData::current}, {ProfileIa, &InstantValuesData::currentA},
    {ProfileIb, &InstantValuesData::currentB}, {ProfileIc, &InstantValuesData::currentC},
    {ProfileIn, &InstantValuesData::neutralCurrent}, {ProfileF, &InstantValuesData::frequency},
    {ProfileP, &InstantValuesData::activePower}, {ProfilePa, &InstantValuesData::activePowerA},
    {ProfilePb, &InstantValuesData::activePowerB}, {ProfilePc, &InstantValuesData::activePowerC},
    {ProfileQ, &InstantValuesData::reactivePower}, {ProfileQa, &InstantValuesData::reactivePowerA},
    {ProfileQb, &InstantValuesData::reactivePowerB}, {ProfileQc, &InstantValuesData::reactivePowerC},
    {ProfileS, &InstantValuesData::apparentPower}, {ProfileSa, &InstantValuesData::apparentPowerA},
    {ProfileSb, &InstantValuesData::apparentPowerB}, {ProfileSc, &InstantValuesData::apparentPowerC},
    {ProfileCos, &InstantValuesData::powerFactor}, {ProfileCosA, &InstantValuesData::powerFactorA},
    {ProfileCosB, &InstantValuesData::powerFactorB}, {ProfileCosC, &InstantValuesData::powerFactorC},
};

// On a single-phase meter only these keys are set in a row, whatever the layout.
const QList<ProfileElectricParameter> singlePhaseKeys = {ProfileU, ProfileI, ProfileIn, ProfileF, ProfileP,
                                                         ProfileQ, ProfileS, ProfileCos};
// On a poly-phase meter with the firmware-5 layout only these keys are set; per-phase powers and
// power factors stay unset.
const QList<ProfileElectricParameter> firmware5PolyPhaseKeys = {ProfileUa, ProfileUb, ProfileUc, ProfileIa,
                                                                ProfileIb, ProfileIc, ProfileIn, ProfileF,
                                                                ProfileP,  ProfileQ,  ProfileS,  ProfileCos};

// Column whose cell carries the row status; bit 0x80 in it drops the row.
const char* const statusLogicalName = "0.0.96.10.10.255";

// Only these types are cast to a register in RepairSigns; any other capture object is skipped
// there.
bool isRegister(const CGXDLMSObject* object)
{
    const DLMS_OBJECT_TYPE type = object->GetObjectType();
    return type == DLMS_OBJECT_TYPE_REGISTER || type == DLMS_OBJECT_TYPE_EXTENDED_REGISTER
           || type == DLMS_OBJECT_TYPE_DEMAND_REGISTER;
}

}

KRInstantValuesProfile::KRInstantValuesProfile(OrlitDLMSDevice* device)
    : KRInstantValuesProfile(device, false)
{
}

KRInstantValuesProfile::KRInstantValuesProfile(OrlitDLMSDevice* device, bool firmware5Layout)
    : KRContainerData(device)
    , profileObject(nullptr)
    , firmware5Layout(firmware5Layout)
{
    // The firmware-5 layout keeps this name and leaves both sign tables empty.
    std::string name = "1.0.94.7.5.255";
    if (!firmware5Layout) {
        // Single-phase thresholds: a raw unsigned cell at or above its entry becomes threshold
        // minus raw, a value of zero or below.
        for (const char* logicalName : {"1.0.11.7.0.255", "1.0.91.7.0.255"})
            signThresholds.insert(QString::fromLatin1(logicalName), 8000000);
        for (const char* logicalName : {"1.0.1.7.0.255", "1.0.3.7.0.255", "1.0.9.7.0.255"})
            signThresholds.insert(QString::fromLatin1(logicalName), 800000);
        signThresholds.insert(QStringLiteral("1.0.13.7.0.255"), 80000);
        // Poly-phase pairs: the first number is the threshold from which a cell is converted, the
        // second the offset subtracted from it.
        for (const char* logicalName : {"1.0.31.7.0.255", "1.0.51.7.0.255", "1.0.71.7.0.255"})
            signOffsets.insert(QString::fromLatin1(logicalName), qMakePair(429400000u, 429496729u));
        for (const char* logicalName : {"1.0.21.7.0.255", "1.0.41.7.0.255", "1.0.61.7.0.255"})
            signOffsets.insert(QString::fromLatin1(logicalName), qMakePair(42940000u, 42949672u));
        for (const char* logicalName : {"1.0.33.7.0.255", "1.0.53.7.0.255", "1.0.73.7.0.255"})
            signOffsets.insert(QString::fromLatin1(logicalName), qMakePair(4294000u, 4294967u));
        // A null device takes the older name; firmware 5, or a minor version of 916 and above,
        // takes the newer one.
        const bool newLayout = device && (device->firmwareV5 || device->firmwareMinor >= 916);
        name = newLayout ? "1.0.94.7.5.255" : "1.0.94.7.1.255";
    }
    // Owned by this container and deleted in the destructor; the reads returned by
    // GetObjectsForRead point at it.
    profileObject = new CGXDLMSProfileGeneric(name);
}

KRInstantValuesProfile::~KRInstantValuesProfile()
{
    delete profileObject;
}

QList<QVariant> KRInstantValuesProfile::GetObjectsForRead(QString& error, QDateTime from, QDateTime to)
{
    error.clear();
    QList<QVariant> list;
    if (!KRProfileRows::ColumnsKnown(profileObject, meterDevice))
        list.append(QVariant::fromValue(GxDlmsObjectRead(profileObject, 3, 3)));
    // Attribute 2, the buffer, limited to the rows between from and to.
    list.append(QVariant::fromValue(GxDlmsObjectRead(profileObject, 2, from, to, 3)));
    return list;
}

void KRInstantValuesProfile::RepairSigns()
{
    // The meter type picks the table: single-phase uses signThresholds, every other type
    // signOffsets. A null device counts as not single-phase.
    const bool singlePhase = meterDevice && meterDevice->GetMeterType() == OrlitDLMSDevice::SinglePhase;
    auto& captures = profileObject->GetCaptureObjects();
    auto& buffer = profileObject->GetBuffer();
    for (size_t column = 0; column < captures.size(); ++column) {
        CGXDLMSObject* object = captures[column].first;
        if (!object || !isRegister(object))
            continue;
        const QString name = QString::fromStdString(object->GetLogicalName());
        if (singlePhase ? !signThresholds.contains(name) : !signOffsets.contains(name))
            continue;
        // A demand register is multiplied by 1, any other register by what GetScaler returns.
        const double scaler = object->GetObjectType() == DLMS_OBJECT_TYPE_DEMAND_REGISTER
                                  ? 1.0
                                  : static_cast<CGXDLMSRegister*>(object)->GetScaler();
        const double threshold = singlePhase ? signThresholds.value(name) : signOffsets.value(name).first;
        const double offset = singlePhase ? 0 : signOffsets.value(name).second;
        for (auto& row : buffer) {
            // Only cells still holding a raw 32-bit unsigned number are changed. A converted cell
            // is a double, so a second pass over the same buffer leaves it alone.
            if (column >= row.size() || row[column].vt != DLMS_DATA_TYPE_UINT32)
                continue;
            const double raw = row[column].ulVal;
            // Cells below the threshold are kept as delivered.
            if (raw < threshold)
                continue;
            // Single-phase, threshold 800000, raw 800010, scaler 0.1: (800000 − 800010) × 0.1 =
            // −1.0. Poly-phase, offset 42949672, raw 42949000, scaler 0.1: (42949000 − 42949672) ×
            // 0.1 = −67.2.
            row[column] = CGXDLMSVariant(singlePhase ? (threshold - raw) * scaler : (raw - offset) * scaler);
        }
    }
}

QList<InstantValuesData> KRInstantValuesProfile::GetListValues()
{
    QList<InstantValuesData> values;
    const auto& captures = profileObject->GetCaptureObjects();
    for (const auto& row : profileObject->GetBuffer()) {
        bool dropped = false;
        const size_t count = std::min(captures.size(), row.size());
        for (size_t column = 0; column < count; ++column) {
            const CGXDLMSObject* object = captures[column].first;
            // A status cell with bit 0x80 drops the whole row; a row with no status column is
            // always kept.
            if (object && object->GetLogicalName() == statusLogicalName && (row[column].ToInteger() & 0x80)) {
                dropped = true;
                break;
            }
        }
        if (!dropped)
            values.append(KRInstantValuesModels(captures, row).GetData());
    }
    return values;
}

void KRInstantValuesProfile::RefreshData()
{
    KRProfileRows::ReportUnreadColumns(profileObject, meterDevice);
    // Before the sign repair, which would take a raw count for a value.
    KRProfileRows::ClearUnscaledColumns(profileObject, meterDevice);
    if (!firmware5Layout)
        RepairSigns();
    profileValues = GetListValues();
    // Rebuilt on every refresh so that rows of an earlier period do not linger.
    currentResult.rows.clear();
    const bool singlePhase = meterDevice && meterDevice->GetMeterType() == OrlitDLMSDevice::SinglePhase;
    for (const InstantValuesData& data : profileValues) {
        KRProfileElectricParameter row;
        row.setValue(ProfileDateTime, data.time);
        // Poly-phase meters on the older layout set every key of keyFields; otherwise the key
        // lists above limit them. An unset key stays out of the row, while a set key whose
        // quantity was not delivered holds +infinity.
        for (const KeyField& entry : keyFields) {
            bool filled = true;
            if (singlePhase)
                filled = singlePhaseKeys.contains(entry.key);
            else if (firmware5Layout)
                filled = firmware5PolyPhaseKeys.contains(entry.key);
            if (filled)
                row.setValue(entry.key, data.*entry.field);
        }
        currentResult.rows.append(row);
    }
    // The receiver gets the member itself, so its rows change at the next refresh.
    emit signalUpdateData(&currentResult);
}
