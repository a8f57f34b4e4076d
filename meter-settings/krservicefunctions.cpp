/*
 * Reads attribute 2 of the factory-mode Data object and, on a numeric zero, tells the device it is
 * in normal mode. The write sends 0 as uint32 and then asks for the mode to be read back.
 */
#include "meter-settings/krservicefunctions.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/settingsrequests.h"

KRServiceFunctions::KRServiceFunctions(OrlitDLMSDevice* device)
    : KRContainerData(device),
      factoryMode(new CGXDLMSData("1.2.3.4.5.255")),
      normalMode(new CGXDLMSData("1.2.3.4.5.255"))
{
}

KRServiceFunctions::~KRServiceFunctions()
{
    delete factoryMode;
    delete normalMode;
}

QList<QVariant> KRServiceFunctions::GetObjectsForRead(QString& error)
{
    error.clear();
    return {settingsRead(factoryMode, 2)};
}

void KRServiceFunctions::RefreshData()
{
    if (meterDevice->factoryModeOn) {
        const CGXDLMSVariant& value = factoryMode->GetValue();
        // A value that is not a number, such as the one emptied before a write, leaves factory
        // mode on.
        if (value.IsNumber() && value.ToDouble() == 0)
            meterDevice->SetNormalMode();
        // Taken from the device after SetNormalMode, not from the read value.
        result.factoryMode = meterDevice->factoryModeOn;
    } else {
        result.factoryMode = false;
    }
    emit signalUpdateData(&result);
}

QList<QVariant> KRServiceFunctions::GetObjectsForWrite(QString& error, int)
{
    error.clear();
    normalMode->SetDataType(2, DLMS_DATA_TYPE_UINT32);
    normalMode->SetValue(CGXDLMSVariant(0u));
    factoryMode->SetValue(CGXDLMSVariant());
    // The flag is reset by GetListReadObjectsAfterWriting once the read-back list is built.
    needReadAfterWriting = true;
    return {settingsWrite(normalMode, 2)};
}

QList<QVariant> KRServiceFunctions::GetListReadObjectsAfterWriting(QString& error)
{
    error.clear();
    needReadAfterWriting = false;
    return {settingsRead(factoryMode, 2)};
}
