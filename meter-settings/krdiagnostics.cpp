/*
 * Reads five data objects and two registers from the meter and turns their values into a
 * DiagnosisResult. GetObjectsForRead empties every object's value and lists the attributes to
 * read. After that batch, RefreshData copies each numeric value into the result under a key fixed
 * by the object's position, then emits the result. A register reads its scaler only when the
 * device holds none for its logical name.
 */
#include "meter-settings/krdiagnostics.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/settingsrequests.h"

// The order of these names fixes the result keys: counter i becomes key i, and register i becomes
// Temperature + i.
KRDiagnostics::KRDiagnostics(OrlitDLMSDevice* device) : KRContainerData(device)
{
    for (const char* name : {"0.0.96.2.0.255", "0.0.96.20.0.255", "0.0.96.20.5.255", "0.0.96.20.15.255", "0.0.96.15.0.255"})
        counters.append(new CGXDLMSData(name));
    for (const char* name : {"0.0.96.9.0.255", "0.0.96.6.3.255"})
        registers.append(new CGXDLMSRegister(name));
}

KRDiagnostics::~KRDiagnostics()
{
    qDeleteAll(counters);
    qDeleteAll(registers);
}

bool KRDiagnostics::ReadValuesOnCreate()
{
    return true;
}

QList<QVariant> KRDiagnostics::GetObjectsForRead(QString& error)
{
    error.clear();
    QList<QVariant> list;
    // The objects outlive a reading: a value the meter does not give this time must not show the
    // last one.
    for (CGXDLMSData* counter : counters) {
        counter->SetValue(CGXDLMSVariant());
        list.append(settingsRead(counter, 2));
    }
    for (CGXDLMSRegister* object : registers) {
        object->SetValue(CGXDLMSVariant());
        const QString name = QString::fromStdString(object->GetLogicalName());
        // A scaler the device already knows is set on the object directly, so attribute 3 is read
        // only when none is stored. The value, attribute 2, is read in both cases.
        if (meterDevice->scalerByLogicalName.contains(name)) {
            object->SetScaler(meterDevice->scalerByLogicalName.value(name));
        } else {
            list.append(settingsRead(object, 3));
        }
        list.append(settingsRead(object, 2));
    }
    return list;
}

void KRDiagnostics::RefreshData()
{
    // Cleared first, so a key whose value is missing this time disappears from the result instead
    // of keeping the old value.
    result.values.clear();
    for (int key = 0; key < counters.size(); ++key) {
        const CGXDLMSVariant& value = counters[key]->GetValue();
        // A value the meter did not give stays an empty variant and is left out. A counter is cut
        // toward zero through qint64 before the uint cast, so 12.9 becomes 12.
        if (value.IsNumber())
            result.values.insert(DiagnosisResult::TypeDiagnostic(key), QVariant(uint(qint64(value.ToDouble()))));
    }
    for (int i = 0; i < registers.size(); ++i) {
        const CGXDLMSVariant& value = registers[i]->GetValue();
        if (value.IsNumber())
            result.values.insert(DiagnosisResult::TypeDiagnostic(DiagnosisResult::Temperature + i),
                                 QVariant(float(value.ToDouble())));
    }
    // The signal always carries the address of the same member, so receivers see it change on each
    // refresh.
    emit signalUpdateData(&result);
}
