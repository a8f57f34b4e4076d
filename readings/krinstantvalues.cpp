/*
 * Instant values for builds below 417, from register lists for single-phase and poly-phase meters.
 * The constructor names which registers hold signed quantities that arrive as unsigned.
 * DoBeforeRefreshData runs over the readable registers and rewrites those values in place.
 * Single-phase values are reinterpreted as signed 32-bit. Poly-phase values at or above a
 * threshold become negative.
 */
#include "readings/krinstantvalues.h"

#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"

#include <QDebug>

#include <cstdint>

namespace {

const InstantValuesLayout layout{
    true,
    {"1.0.11.7.0.255", "1.0.91.7.0.255", "1.0.12.7.0.255", "1.0.9.7.0.255", "1.0.1.7.0.255", "1.0.3.7.0.255",
     "1.0.13.7.0.255", "1.0.14.7.0.255"},
    {"1.0.31.7.0.255", "1.0.51.7.0.255", "1.0.71.7.0.255", "1.0.11.7.0.255", "1.0.32.7.0.255", "1.0.52.7.0.255",
     "1.0.72.7.0.255", "1.0.29.7.0.255", "1.0.49.7.0.255", "1.0.69.7.0.255", "1.0.9.7.0.255",  "1.0.21.7.0.255",
     "1.0.41.7.0.255", "1.0.61.7.0.255", "1.0.1.7.0.255",  "1.0.23.7.0.255", "1.0.43.7.0.255", "1.0.63.7.0.255",
     "1.0.3.7.0.255",  "1.0.13.7.0.255", "1.0.33.7.0.255", "1.0.53.7.0.255", "1.0.73.7.0.255", "1.0.14.7.0.255",
     "1.0.12.7.1.255", "1.0.12.7.2.255", "1.0.12.7.3.255", "1.0.131.7.0.255"}};

const unsigned int polyPhaseThreshold = 800000;

}

KRInstantValues::KRInstantValues(OrlitDLMSDevice* device)
    : KRBaseMeterInstantValues(device, layout)
{
    // These single-phase registers are always reinterpreted as signed.
    signRepairLogicalNames = QStringList{"1.0.11.7.0.255", "1.0.91.7.0.255", "1.0.12.7.0.255", "1.0.9.7.0.255",
                                         "1.0.1.7.0.255",  "1.0.3.7.0.255",  "1.0.14.7.0.255"};
    // These poly-phase registers are repaired only when the raw value reaches the threshold.
    for (const char* name : {"1.0.31.7.0.255", "1.0.51.7.0.255", "1.0.71.7.0.255", "1.0.1.7.0.255", "1.0.21.7.0.255",
                             "1.0.41.7.0.255", "1.0.61.7.0.255"})
        signRepairThresholds.insert(QString::fromLatin1(name), polyPhaseThreshold);
}

void KRInstantValues::DoBeforeRefreshData()
{
    if (!meterDevice)
        return;
    const bool singlePhase = meterDevice->GetMeterType() == OrlitDLMSDevice::SinglePhase;
    const QMap<QString, double> scalers = meterDevice->scalerByLogicalName;
    for (CGXDLMSObject* object : ReadableObjects(readRequests)) {
        const DLMS_OBJECT_TYPE type = object->GetObjectType();
        if (type != DLMS_OBJECT_TYPE_REGISTER && type != DLMS_OBJECT_TYPE_EXTENDED_REGISTER)
            continue;
        auto* reg = static_cast<CGXDLMSRegister*>(object);
        const QString name = QString::fromStdString(reg->GetLogicalName());
        // This debug line only logs and changes no value.
        if (singlePhase && signRepairLogicalNames.contains(name)) {
            qDebug("*******************< DoBeforeRefreshData [%s] data %f scaler %f - %f>********************",
                   qPrintable(name), reg->GetValue().ToDouble(), reg->GetScaler(),
                   scalers.value(QStringLiteral("1.0.11.7.0.255"), 0.0));
        }
        // A scaled value is already a float64; only exponent-0 registers still hold the raw type,
        // and a repaired value is stored as a float64, so nothing is repaired twice.
        if (reg->GetValue().vt != DLMS_DATA_TYPE_UINT32)
            continue;
        // Only reached for a value still held as double-long-unsigned.
        const uint32_t raw = reg->GetValue().ulVal;
        if (singlePhase) {
            // For example, raw 0xFFFFFFFE read as int32 is −2, which times scaler 0.01 stores
            // −0.02 as a float64.
            if (signRepairLogicalNames.contains(name))
                reg->SetValue(CGXDLMSVariant(static_cast<int32_t>(raw) * reg->GetScaler()));
        } else if (signRepairThresholds.contains(name) && raw >= signRepairThresholds.value(name)) {
            const double threshold = signRepairThresholds.value(name);
            reg->SetValue(CGXDLMSVariant((threshold - double(raw)) * reg->GetScaler()));
        }
    }
}
