/*
 * Instant values of firmware 5: a clock plus a fixed register list per phase kind, read as plain
 * registers and decoded by KRInstantValuesModels. GetGxDlmsReadObjectsList rebuilds the objects
 * from the meter type on every call, wraps them into scaled requests and restarts the tracker.
 * GetInstantValues hands only the objects the tracker reports readable to the models.
 */
#include "readings/krinstantvalues_v5.h"

#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"

#include <QDebug>

namespace {

// With the clock, a single-phase meter asks for 12 objects and a poly-phase meter for 34.
const char* const singlePhaseRegisters[] = {"1.0.1.7.0.255",   "1.0.3.7.0.255",    "1.0.9.7.0.255",
                                            "1.0.13.7.0.255",  "1.0.131.7.0.255",  "1.0.12.7.0.255",
                                            "1.0.11.7.0.255",  "1.0.91.7.0.255",   "1.0.91.7.131.255",
                                            "1.0.91.7.132.255", "1.0.14.7.0.255"};

const char* const polyPhaseRegisters[] = {
    "1.0.21.7.0.255",  "1.0.41.7.0.255",  "1.0.61.7.0.255",   "1.0.1.7.0.255",    "1.0.23.7.0.255",
    "1.0.43.7.0.255",  "1.0.63.7.0.255",  "1.0.3.7.0.255",    "1.0.29.7.0.255",   "1.0.49.7.0.255",
    "1.0.69.7.0.255",  "1.0.9.7.0.255",   "1.0.33.7.0.255",   "1.0.53.7.0.255",   "1.0.73.7.0.255",
    "1.0.13.7.0.255",  "1.0.128.7.0.255", "1.0.129.7.0.255",  "1.0.130.7.0.255",  "1.0.131.7.0.255",
    "1.0.32.7.0.255",  "1.0.52.7.0.255",  "1.0.72.7.0.255",   "1.0.31.7.0.255",   "1.0.51.7.0.255",
    "1.0.71.7.0.255",  "1.0.91.7.0.255",  "1.0.91.7.131.255", "1.0.91.7.132.255", "1.0.124.7.0.255",
    "1.0.125.7.0.255", "1.0.126.7.0.255", "1.0.14.7.0.255"};

}

KRInstantValues_v5::KRInstantValues_v5(OrlitDLMSDevice* device)
    : KRBaseMeterInstantValues(device)
{
}

KRInstantValues_v5::~KRInstantValues_v5()
{
    FreeObjects();
}

QList<InstantValueType> KRInstantValues_v5::GetInstantValueTypes()
{
    return {InstantVoltage, InstantCurrent, InstantPower, InstantPowerFactor, InstantFrequency};
}

QList<GxDlmsObjectRead> KRInstantValues_v5::GetGxDlmsReadObjectsList(QString& error)
{
    error.clear();
    // The error is always cleared. Without a device the previous requests are returned unchanged.
    if (meterDevice) {
        const QMap<QString, double> scalers = meterDevice->scalerByLogicalName;
        // Cleared before CreateReadObjectsList frees the old objects, so no request refers to a
        // deleted object.
        readRequests.clear();
        readRequests = GetReadRegistersObjects(CreateReadObjectsList(), scalers);
        // The tracker is restarted only after the new requests exist.
        readTracker.Restart();
    }
    return readRequests;
}

QList<CGXDLMSObject*> KRInstantValues_v5::CreateReadObjectsList()
{
    if (!meterDevice)
        return readObjects;
    // Any earlier objects are deleted here, and also from the destructor.
    FreeObjects();
    const int meterType = meterDevice->GetMeterType();
    // For any other type the list stays empty after FreeObjects, so no requests are made.
    if (meterType != OrlitDLMSDevice::SinglePhase && meterType != OrlitDLMSDevice::PolyPhase) {
        qDebug() << "Argument out of range exception!";
        return readObjects;
    }
    // The clock starts out marked unread, so no time is taken from it before a successful read.
    auto* clock = new CGXDLMSClock("0.0.1.0.0.255");
    KRParameterHelper::MarkUnread(clock);
    readObjects.append(clock);
    if (meterType == OrlitDLMSDevice::SinglePhase) {
        for (const char* name : singlePhaseRegisters)
            readObjects.append(new CGXDLMSRegister(name));
    } else {
        for (const char* name : polyPhaseRegisters)
            readObjects.append(new CGXDLMSRegister(name));
    }
    return readObjects;
}

QList<GxDlmsObjectRead> KRInstantValues_v5::GetReadRegistersObjects(QList<CGXDLMSObject*> objects,
                                                                    QMap<QString, double> scalers)
{
    return KRReadTracker::RegisterRequests(objects, scalers);
}

void KRInstantValues_v5::FreeObjects()
{
    qDeleteAll(readObjects);
    readObjects.clear();
}

InstantValuesData KRInstantValues_v5::GetInstantValues()
{
    return KRInstantValuesModels(ReadableObjects(readRequests)).GetData();
}
