/*
 * Reads the voltage and frequency deviation registers of task 22 and fills the quality result.
 * GetObjectsForRead rebuilds the object list from the meter type on every call, wraps it into
 * scaled requests and restarts the read tracker. RefreshData passes the requested objects through
 * the tracker and hands only the readable ones to UpdateData. UpdateData takes the meter time from
 * the clock, looks up each positive and negative register pair, and stores a pair only when both
 * halves are present. The indicators map lives in the member result, so pairs not stored this time
 * keep their earlier values.
 */
#include "readings/krelectricityquality.h"

#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krparameterhelper.h"

#include <QDebug>

namespace {

// Either half absent skips the whole pair, so an indicator never mixes a new half with an old one.
void storePair(QMap<NameElectricQualityIndicator, KRDeviation>& indicators, NameElectricQualityIndicator key,
               double positive, double negative)
{
    if (KRParameterHelper::IsAbsent(positive) || KRParameterHelper::IsAbsent(negative))
        return;
    KRDeviation deviation;
    deviation.positive = positive;
    deviation.negative = negative;
    indicators.insert(key, deviation);
}

}

KRElectricityQuality::KRElectricityQuality(OrlitDLMSDevice* device)
    : KRContainerData(device)
    , readTracker(device)
{
}

KRElectricityQuality::~KRElectricityQuality()
{
    FreeObjects();
}

const char* KRElectricityQuality::OutOfRangeText() const
{
    return "<CreateReadObjectsList> Argument out of range exception!";
}

QList<QVariant> KRElectricityQuality::GetObjectsForRead(QString& error)
{
    error.clear();
    // Without a device Initialization does nothing, so the requests of the previous call are
    // returned unchanged.
    Initialization();
    QList<QVariant> list;
    for (const GxDlmsObjectRead& request : readRequests)
        list.append(QVariant::fromValue(request));
    return list;
}

void KRElectricityQuality::Initialization()
{
    if (!meterDevice)
        return;
    const QMap<QString, double> scalers = meterDevice->scalerByLogicalName;
    // Cleared before CreateReadObjectsList frees the old objects, so no request is left pointing
    // at a deleted object.
    readRequests.clear();
    readRequests = GetReadRegistersObjects(CreateReadObjectsList(), scalers);
    readTracker.Restart();
}

QList<CGXDLMSObject*> KRElectricityQuality::CreateReadObjectsList()
{
    // Without a device the current list is returned untouched and nothing is freed.
    if (!meterDevice)
        return readObjects;
    FreeObjects();
    const int meterType = meterDevice->GetMeterType();
    QList<const char*> names;
    if (meterType == OrlitDLMSDevice::SinglePhase) {
        names = {"1.0.32.128.0.255", "1.0.32.129.0.255", "1.0.14.128.0.255", "1.0.14.129.0.255"};
    } else if (meterType == OrlitDLMSDevice::PolyPhase) {
        names = {"1.0.32.128.0.255", "1.0.32.129.0.255", "1.0.52.128.0.255", "1.0.52.129.0.255",
                 "1.0.72.128.0.255", "1.0.72.129.0.255", "1.0.14.128.0.255", "1.0.14.129.0.255"};
    } else {
        // FreeObjects has already emptied the list, so an unknown meter type yields no objects and
        // no requests.
        qDebug() << OutOfRangeText();
        return readObjects;
    }
    // The clock starts out marked unread, so it carries no time until a read of it succeeds.
    auto* clock = new CGXDLMSClock("0.0.1.0.0.255");
    KRParameterHelper::MarkUnread(clock);
    readObjects.append(clock);
    // A single-phase meter gets 1 + 4 = 5 objects, and a poly-phase meter gets 1 + 8 = 9.
    for (const char* name : names)
        readObjects.append(new CGXDLMSRegister(name));
    return readObjects;
}

QList<GxDlmsObjectRead> KRElectricityQuality::GetReadRegistersObjects(QList<CGXDLMSObject*> objects,
                                                                      QMap<QString, double> scalers)
{
    return KRReadTracker::RegisterRequests(objects, scalers);
}

void KRElectricityQuality::RefreshData()
{
    QList<CGXDLMSObject*> objects;
    for (const GxDlmsObjectRead& request : readRequests)
        objects.append(request.object);
    UpdateData(readTracker.Readable(objects));
}

void KRElectricityQuality::UpdateData(QList<CGXDLMSObject*> objects)
{
    KRParameterHelper helper;
    // Reset on every refresh, so no raw value from an earlier refresh carries over into this one.
    qualityValues = QualityValues();
    qualityValues.computerTime = QDateTime::currentDateTime();
    KRParameterHelper::TryFindDateTime(objects, qualityValues.meterTime);
    const QMap<QString, double> values = helper.GetDictionaryValues(objects);
    currentResult.meterTime = qualityValues.meterTime;
    currentResult.computerTime = qualityValues.computerTime;

    qualityValues.voltagePositive = helper.TryGetValue(values, QStringLiteral("1.0.32.128.0.255"));
    qualityValues.voltageNegative = helper.TryGetValue(values, QStringLiteral("1.0.32.129.0.255"));
    // Without a device the type is -1, which takes the poly-phase branch below.
    const int meterType = meterDevice ? meterDevice->GetMeterType() : -1;
    // A single-phase meter stores one voltage pair under QualityVoltage. Its registers 1.0.32.*
    // serve as phase A on poly-phase meters.
    if (meterType == OrlitDLMSDevice::SinglePhase) {
        storePair(currentResult.indicators, QualityVoltage, qualityValues.voltagePositive, qualityValues.voltageNegative);
    } else {
        qualityValues.voltageBPositive = helper.TryGetValue(values, QStringLiteral("1.0.52.128.0.255"));
        qualityValues.voltageBNegative = helper.TryGetValue(values, QStringLiteral("1.0.52.129.0.255"));
        qualityValues.voltageCPositive = helper.TryGetValue(values, QStringLiteral("1.0.72.128.0.255"));
        qualityValues.voltageCNegative = helper.TryGetValue(values, QStringLiteral("1.0.72.129.0.255"));
        storePair(currentResult.indicators, QualityVoltageA, qualityValues.voltagePositive, qualityValues.voltageNegative);
        storePair(currentResult.indicators, QualityVoltageB, qualityValues.voltageBPositive, qualityValues.voltageBNegative);
        storePair(currentResult.indicators, QualityVoltageC, qualityValues.voltageCPositive, qualityValues.voltageCNegative);
    }
    // The frequency pair is read for both meter types.
    qualityValues.frequencyPositive = helper.TryGetValue(values, QStringLiteral("1.0.14.128.0.255"));
    qualityValues.frequencyNegative = helper.TryGetValue(values, QStringLiteral("1.0.14.129.0.255"));
    storePair(currentResult.indicators, QualityFrequency, qualityValues.frequencyPositive, qualityValues.frequencyNegative);
    emit signalUpdateData(&currentResult);
}

void KRElectricityQuality::FreeObjects()
{
    qDeleteAll(readObjects);
    readObjects.clear();
}
