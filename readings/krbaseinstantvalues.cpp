/*
 * Reads the instantaneous electrical values of a meter and publishes them as a
 * CurrentElectricResult. GetGxDlmsReadObjectsList builds fresh clock and register objects from the
 * variant's layout, wraps them in read requests with the device's scalers and restarts the read
 * tracker. GetObjectsForRead hands those requests to the dispatcher as QVariants. After the read,
 * RefreshData asks the tracker which objects may be used and lets KRInstantValuesModels turn them
 * into InstantValuesData. It then copies each present quantity that the meter type allows into the
 * result through the keyFields table.
 */
#include "readings/krbaseinstantvalues.h"

#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"

#include <QDebug>

namespace {

// Ties a result key to the InstantValuesData member that holds its number, so RefreshData copies
// every quantity in one loop.
struct KeyField {
    CurrentElectricParameterByPhase key;
    double InstantValuesData::*field;
};

// One entry per key RefreshData may publish; a quantity without an entry here is never copied into
// the result, whatever the model fills in.
const KeyField keyFields[] = {
    {PhaseUa, &InstantValuesData::voltageA}, {PhaseUb, &InstantValuesData::voltageB},
    {PhaseUc, &InstantValuesData::voltageC}, {PhaseU, &InstantValuesData::voltage},
    {PhaseIa, &InstantValuesData::currentA}, {PhaseIb, &InstantValuesData::currentB},
    {PhaseIc, &InstantValuesData::currentC}, {PhaseI, &InstantValuesData::current},
    {PhasePa, &InstantValuesData::activePowerA}, {PhasePb, &InstantValuesData::activePowerB},
    {PhasePc, &InstantValuesData::activePowerC}, {PhaseP, &InstantValuesData::activePower},
    {PhaseQa, &InstantValuesData::reactivePowerA}, {PhaseQb, &InstantValuesData::reactivePowerB},
    {PhaseQc, &InstantValuesData::reactivePowerC}, {PhaseQ, &InstantValuesData::reactivePower},
    {PhaseSa, &InstantValuesData::apparentPowerA}, {PhaseSb, &InstantValuesData::apparentPowerB},
    {PhaseSc, &InstantValuesData::apparentPowerC}, {PhaseS, &InstantValuesData::apparentPower},
    {PhaseCosA, &InstantValuesData::powerFactorA}, {PhaseCosB, &InstantValuesData::powerFactorB},
    {PhaseCosC, &InstantValuesData::powerFactorC}, {PhaseCos, &InstantValuesData::powerFactor},
    {PhaseF, &InstantValuesData::frequency},
    {PhaseUab, &InstantValuesData::voltageAB}, {PhaseUbc, &InstantValuesData::voltageBC},
    {PhaseUca, &InstantValuesData::voltageCA},
    {PhaseTgA, &InstantValuesData::tangentA}, {PhaseTgB, &InstantValuesData::tangentB},
    {PhaseTgC, &InstantValuesData::tangentC}, {PhaseTg, &InstantValuesData::tangent},
    {PhaseIn, &InstantValuesData::neutralCurrent},
    {PhaseIdiff, &InstantValuesData::differentialCurrent},
    {PhaseIdiffPercent, &InstantValuesData::differentialCurrentPercent},
};

// Single-phase meters publish only the totals listed below, and poly-phase meters every key except
// PhaseU and PhaseI. Any other type publishes nothing, including the -1 that RefreshData passes
// when there is no device.
bool keyAllowed(CurrentElectricParameterByPhase key, int meterType)
{
    static const QList<CurrentElectricParameterByPhase> singlePhase = {
        PhaseU, PhaseI, PhaseP, PhaseQ, PhaseS, PhaseCos, PhaseF, PhaseTg, PhaseIn, PhaseIdiff, PhaseIdiffPercent};
    if (meterType == OrlitDLMSDevice::SinglePhase)
        return singlePhase.contains(key);
    if (meterType == OrlitDLMSDevice::PolyPhase)
        return key != PhaseU && key != PhaseI;
    return false;
}

}

KRBaseInstantValues::KRBaseInstantValues(OrlitDLMSDevice* device)
    : KRContainerData(device)
{
}

// Wraps each request built by the subclass in a QVariant, keeping their order, for the dispatcher.
QList<QVariant> KRBaseInstantValues::GetObjectsForRead(QString& error)
{
    QList<QVariant> list;
    for (const GxDlmsObjectRead& request : GetGxDlmsReadObjectsList(error))
        list.append(QVariant::fromValue(request));
    return list;
}

// readLayout is a reference, so the layout passed here must outlive the container.
KRBaseMeterInstantValues::KRBaseMeterInstantValues(OrlitDLMSDevice* device, const InstantValuesLayout& layout)
    : KRBaseInstantValues(device)
    , readTracker(device)
    , readLayout(layout)
{
}

KRBaseMeterInstantValues::~KRBaseMeterInstantValues()
{
    FreeObjects();
}

QList<InstantValueType> KRBaseMeterInstantValues::GetInstantValueTypes()
{
    return {InstantVoltage, InstantCurrent, InstantPower, InstantPowerFactor, InstantFrequency};
}

// Without a device the previous request list is returned unchanged. Otherwise new objects replace
// the old ones and the scaler map is copied from the device at this moment. The tracker is
// restarted so that what it reports readable refers to the new requests.
QList<GxDlmsObjectRead> KRBaseMeterInstantValues::GetGxDlmsReadObjectsList(QString& error)
{
    error.clear();
    if (meterDevice) {
        const QMap<QString, double> scalers = meterDevice->scalerByLogicalName;
        readRequests = GetReadRegistersObjects(CreateReadObjectsList(), scalers);
        readTracker.Restart();
    }
    return readRequests;
}

QList<CGXDLMSObject*> KRBaseMeterInstantValues::CreateReadObjectsList()
{
    // Without a device the current list is kept as it is.
    if (!meterDevice)
        return readObjects;
    // The old objects are deleted before anything else, so for a meter type the layout has no list
    // for, the list comes back empty with only the debug line written.
    FreeObjects();
    const int meterType = meterDevice->GetMeterType();
    if (meterType != OrlitDLMSDevice::SinglePhase && meterType != OrlitDLMSDevice::PolyPhase) {
        qDebug() << readLayout.outOfRangeText;
        return readObjects;
    }
    // The clock, when the layout has one, comes first, ahead of the registers.
    if (readLayout.clock) {
        auto* clock = new CGXDLMSClock("0.0.1.0.0.255");
        KRParameterHelper::MarkUnread(clock);
        readObjects.append(clock);
    }
    const bool singlePhase = meterType == OrlitDLMSDevice::SinglePhase;
    // Registers are created in the layout's order for the meter type.
    for (const char* name : singlePhase ? readLayout.singlePhaseRegisters : readLayout.polyPhaseRegisters)
        readObjects.append(new CGXDLMSRegister(name));
    return readObjects;
}

QList<GxDlmsObjectRead> KRBaseMeterInstantValues::GetReadRegistersObjects(QList<CGXDLMSObject*> objects,
                                                                         QMap<QString, double> scalers)
{
    return KRReadTracker::RegisterRequests(objects, scalers);
}

// Clearing after deleting leaves no deleted pointer in the list, so a later call or the destructor
// does not delete twice.
void KRBaseMeterInstantValues::FreeObjects()
{
    qDeleteAll(readObjects);
    readObjects.clear();
}

InstantValuesData KRBaseMeterInstantValues::GetInstantValues()
{
    // Only the objects the tracker reports readable reach the model.
    return KRInstantValuesModels(ReadableObjects(readRequests)).GetData();
}

void KRBaseMeterInstantValues::DoBeforeRefreshData()
{
}

QList<CGXDLMSObject*> KRBaseMeterInstantValues::ReadableObjects(const QList<GxDlmsObjectRead>& requests) const
{
    QList<CGXDLMSObject*> objects;
    for (const GxDlmsObjectRead& request : requests)
        objects.append(request.object);
    return readTracker.Readable(objects);
}

void KRBaseMeterInstantValues::RefreshData()
{
    // Taken before reading, so it is the moment the refresh started rather than when the model
    // finished.
    const QDateTime computerTime = QDateTime::currentDateTime();
    QDateTime meterTime;
    DoBeforeRefreshData();
    const InstantValuesData data = GetInstantValues();
    // meterTime stays an invalid QDateTime when the data carries no valid clock time.
    if (data.time.isValid())
        meterTime = data.time;

    // Without a device, -1 makes keyAllowed refuse every key, so only the two times change.
    const int meterType = meterDevice ? meterDevice->GetMeterType() : -1;
    currentResult.computerTime = computerTime;
    currentResult.meterTime = meterTime;
    for (const KeyField& entry : keyFields) {
        const double value = data.*entry.field;
        // A value that IsAbsent flags is skipped, so the result keeps whatever it held for that
        // key.
        if (keyAllowed(entry.key, meterType) && !KRParameterHelper::IsAbsent(value))
            currentResult.values.insert(entry.key, QVariant(value));
    }
    // The signal carries a pointer to the container's own member, which lives only as long as this
    // container.
    emit signalUpdateData(&currentResult);
}
