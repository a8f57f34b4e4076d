#include "readings/krinstantvalues417.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "readings/krprofilerows.h"

namespace {

const InstantValuesLayout layout{
    false,
    {},
    {"1.0.1.7.0.255", "1.0.3.7.0.255", "1.0.9.7.0.255", "1.0.13.7.0.255", "1.0.11.7.0.255"}};

}

KRInstantValues417::KRInstantValues417(OrlitDLMSDevice* device)
    : KRBaseMeterInstantValues(device, layout)
    , instantProfile(new CGXDLMSProfileGeneric("1.0.94.7.0.255"))
{
}

KRInstantValues417::~KRInstantValues417()
{
    FreeObjects();
    delete instantProfile;
}

QList<GxDlmsObjectRead> KRInstantValues417::GetReadRegistersObjects(QList<CGXDLMSObject*> objects,
                                                                    QMap<QString, double> scalers)
{
    QList<GxDlmsObjectRead> requests{GxDlmsObjectRead(instantProfile, 3, 3), GxDlmsObjectRead(instantProfile, 2, 3)};
    requests.append(KRReadTracker::RegisterRequests(objects, scalers));
    return requests;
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
    if (useProfile)
        KRProfileRows::ClearUnscaledColumns(instantProfile, meterDevice);
    // A buffer keeps its rows oldest first: the last row is the meter's present state, so its phases
    // add up to the sums read beside it.
    return KRInstantValuesModels(useProfile ? instantProfile->GetCaptureObjects() : noColumns,
                                 useProfile ? instantProfile->GetBuffer().back() : noRow, registers)
        .GetData();
}
