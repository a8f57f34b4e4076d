/*
 * Records each read the device reports finished since the last Restart, as "logical
 * name/attribute" keys, and answers from that set which objects may be decoded while a batch runs;
 * when no batch runs, or there is no device, every non-null object passes. RegisterRequests builds
 * the read list whose finished reads are then reported here.
 */
#include "dispatch/krreadtracker.h"

#include "dlms/objects/cgxdlmsdemandregister.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"

KRReadTracker::KRReadTracker(OrlitDLMSDevice* device)
    : device(device)
{
    // With no device nothing is connected, so no read is ever recorded and BatchRunning stays
    // false.
    if (device)
        connect(device, &OrlitDLMSDevice::signalAfterRead, this, &KRReadTracker::onAfterRead);
}

void KRReadTracker::Restart()
{
    finished.clear();
}

bool KRReadTracker::BatchRunning() const
{
    return device && device->IsBatchRunning();
}

QList<CGXDLMSObject*> KRReadTracker::Readable(const QList<CGXDLMSObject*>& objects) const
{
    if (!BatchRunning())
        return objects;
    QList<CGXDLMSObject*> readable;
    for (CGXDLMSObject* object : objects) {
        // Only attribute 2 counts here: a register whose attribute 3 is done but whose value is
        // not yet read is left out.
        if (Finished(object, 2))
            readable.append(object);
    }
    return readable;
}

bool KRReadTracker::Finished(const CGXDLMSObject* object, int attribute) const
{
    if (!object)
        return false;
    if (!BatchRunning())
        return true;
    // The key must be built exactly as in onAfterRead, or no finished read would ever match.
    return finished.contains(QString::fromStdString(object->GetLogicalName()) + QLatin1Char('/')
                             + QString::number(attribute));
}

GxDlmsObjectRead KRReadTracker::Request(CGXDLMSObject* object, int attribute)
{
    return GxDlmsObjectRead(object, QList<AttributesRead>{AttributesRead(attribute, 3, true, true)});
}

QList<GxDlmsObjectRead> KRReadTracker::RegisterRequests(const QList<CGXDLMSObject*>& objects,
                                                        const QMap<QString, double>& scalers)
{
    QList<GxDlmsObjectRead> requests;
    for (CGXDLMSObject* object : objects) {
        const DLMS_OBJECT_TYPE type = object->GetObjectType();
        if (type == DLMS_OBJECT_TYPE_REGISTER || type == DLMS_OBJECT_TYPE_EXTENDED_REGISTER
            || type == DLMS_OBJECT_TYPE_DEMAND_REGISTER) {
            const QString name = QString::fromStdString(object->GetLogicalName());
            // A cached scaler is set on the object directly, sparing the attribute 3 read;
            // otherwise that read is queued before attribute 2.
            if (!scalers.contains(name))
                requests.append(Request(object, 3));
            else if (type == DLMS_OBJECT_TYPE_DEMAND_REGISTER)
                static_cast<CGXDLMSDemandRegister*>(object)->SetScaler(scalers.value(name));
            else
                static_cast<CGXDLMSRegister*>(object)->SetScaler(scalers.value(name));
        }
        requests.append(Request(object, 2));
    }
    return requests;
}

void KRReadTracker::onAfterRead(const QString& logicalName, int attribute)
{
    finished.insert(logicalName + QLatin1Char('/') + QString::number(attribute));
}
