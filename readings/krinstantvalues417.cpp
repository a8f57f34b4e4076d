#include "readings/krinstantvalues417.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"

#include <QDebug>

KRInstantValues417::KRInstantValues417(OrlitDLMSDevice* device)
    : KRBaseMeterInstantValues(device)
    , instantProfile(new CGXDLMSProfileGeneric("1.0.94.7.0.255"))
{
}

KRInstantValues417::~KRInstantValues417()
{
    FreeObjects();
    delete instantProfile;
}

QList<InstantValueType> KRInstantValues417::GetInstantValueTypes()
{
    return {InstantVoltage, InstantCurrent, InstantPower, InstantPowerFactor, InstantFrequency};
}

QList<GxDlmsObjectRead> KRInstantValues417::GetGxDlmsReadObjectsList(QString& error)
{
    error.clear();
    if (meterDevice) {
        const QMap<QString, double> scalers = meterDevice->scalerByLogicalName;
        readRequests.clear();
        readRequests = GetReadRegistersObjects(CreateReadObjectsList(), scalers);
        readTracker.Restart();
    }
    return readRequests;
}

QList<CGXDLMSObject*> KRInstantValues417::CreateReadObjectsList()
{
    if (!meterDevice)
        return readObjects;
    FreeObjects();
    const int meterType = meterDevice->GetMeterType();
    if (meterType == OrlitDLMSDevice::PolyPhase) {
        for (const char* name : {"1.0.1.7.0.255", "1.0.3.7.0.255", "1.0.9.7.0.255", "1.0.13.7.0.255", "1.0.11.7.0.255"})
            readObjects.append(new CGXDLMSRegister(name));
    } else if (meterType != OrlitDLMSDevice::SinglePhase) {
        qDebug() << "<CreateReadObjectsList> Argument out of range exception!";
    }
    return readObjects;
}

QList<GxDlmsObjectRead> KRInstantValues417::GetReadRegistersObjects(QList<CGXDLMSObject*> objects,
                                                                    QMap<QString, double> scalers)
{
    QList<GxDlmsObjectRead> requests{GxDlmsObjectRead(instantProfile, 3, 3), GxDlmsObjectRead(instantProfile, 2, 3)};
    requests.append(KRReadTracker::RegisterRequests(objects, scalers));
    return requests;
}

void KRInstantValues417::FreeObjects()
{
    qDeleteAll(readObjects);
    readObjects.clear();
}

InstantValuesData KRInstantValues417::GetInstantValues()
{
    QList<CGXDLMSObject*> registers;
    for (const GxDlmsObjectRead& request : readRequests) {
        if (request.object != instantProfile)
            registers.append(request.object);
    }
    registers = readTracker.Readable(registers);
    // The profile comes first in the batch: once any register after it is done, so is the profile.
    const bool profileDone = !readTracker.BatchRunning() || readTracker.AnyFinished();
    static const CGXDLMSProfileGeneric::Row noRow;
    static const KRInstantValuesModels::CaptureObjects noColumns;
    const bool useProfile = profileDone && !instantProfile->GetBuffer().empty();
    return KRInstantValuesModels(useProfile ? instantProfile->GetCaptureObjects() : noColumns,
                                 useProfile ? instantProfile->GetBuffer().front() : noRow, registers)
        .GetData();
}
