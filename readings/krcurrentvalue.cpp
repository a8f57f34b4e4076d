/*
 * Builds and reads the energy registers of task 30: a clock plus, for each of six energy kinds,
 * one register per tariff and one total under tariff 0. The object list is made once in the
 * constructor and reused for every reading. Each GetObjectsForRead marks the clock unread,
 * restarts the read tracker and wraps the objects into scaled requests. RefreshData keeps only the
 * objects the tracker reports readable, takes the meter time from the clock, sorts each value
 * named 1.0.kind.8.tariff.255 into its kind's map, copies the maps into the result and emits it.
 */
#include "readings/krcurrentvalue.h"

#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krparameterhelper.h"

#include <QRegularExpression>

namespace {

// Energy kinds in the order of the result's maps (OBIS C field).
const int energyKinds[] = {15, 1, 2, 16, 3, 4};

}

KRCurrentValue::KRCurrentValue(OrlitDLMSDevice* device)
    : KRContainerData(device)
    , readTracker(device)
{
    readObjects = CreateReadObjectsList();
}

KRCurrentValue::~KRCurrentValue()
{
    FreeObjects();
}

QList<CGXDLMSObject*> KRCurrentValue::CreateReadObjectsList()
{
    // Without a device the count falls back to 4. Any count other than 8 reads tariffs 1 to 4 in
    // the loop below, so a meter reporting 6 tariffs gets only 1 to 4.
    const int tariffCount = meterDevice ? meterDevice->GetTariffCount() : 4;
    QList<CGXDLMSObject*> objects;
    objects.append(new CGXDLMSClock("0.0.1.0.0.255"));
    for (int kind : energyKinds) {
        const int lastTariff = tariffCount == 8 ? 8 : 4;
        for (int tariff = 1; tariff <= lastTariff; ++tariff)
            objects.append(new CGXDLMSRegister(QStringLiteral("1.0.%1.8.%2.255").arg(kind).arg(tariff).toStdString()));
        // Tariff 0 is the total. With 4 tariffs each kind gets 5 registers, so the list holds 1 +
        // 6×5 = 31 objects, or 1 + 6×9 = 55 with 8 tariffs.
        objects.append(new CGXDLMSRegister(QStringLiteral("1.0.%1.8.0.255").arg(kind).toStdString()));
    }
    return objects;
}

QList<QVariant> KRCurrentValue::GetObjectsForRead(QString& error)
{
    error.clear();
    // Clearing first means a refused call leaves RefreshData with no requested objects, so every
    // map keeps its previous values.
    readRequests.clear();
    if (!meterDevice) {
        error = tr("Error device!");
        return readRequests;
    }
    readRequests = GetReadRegistersObjects(meterDevice->scalerByLogicalName);
    return readRequests;
}

QList<QVariant> KRCurrentValue::GetReadRegistersObjects(QMap<QString, double> scalers)
{
    // The objects live as long as the container: a clock left from the last reading must not pass
    // for this reading's time if its read fails now.
    for (CGXDLMSObject* object : readObjects) {
        if (object->GetObjectType() == DLMS_OBJECT_TYPE_CLOCK)
            KRParameterHelper::MarkUnread(static_cast<CGXDLMSClock*>(object));
    }
    // Each reading restarts the tracker, and RefreshData filters objects through
    // readTracker.Readable before using any value.
    readTracker.Restart();
    QList<QVariant> list;
    for (const GxDlmsObjectRead& request : KRReadTracker::RegisterRequests(readObjects, scalers))
        list.append(QVariant::fromValue(request));
    return list;
}

bool KRCurrentValue::ReadValuesOnCreate()
{
    return true;
}

void KRCurrentValue::RefreshData()
{
    QList<CGXDLMSObject*> objects;
    for (const QVariant& request : readRequests)
        objects.append(qvariant_cast<GxDlmsObjectRead>(request).object);
    objects = readTracker.Readable(objects);

    const QDateTime computerTime = QDateTime::currentDateTime();
    QDateTime meterTime;
    KRParameterHelper::TryFindDateTime(objects, meterTime);
    valuesByLogicalName = KRParameterHelper().GetDictionaryValues(objects);
    currentResult.meterTime = meterTime;
    currentResult.computerTime = computerTime;

    // Captures the OBIS C field as the kind and the E field as the tariff. For example
    // "1.0.3.8.2.255" gives kind 3 and tariff 2, which lands in reactiveImport under key 2.
    static const QRegularExpression energyName(QStringLiteral("^1\\.0\\.(\\d+)\\.8\\.(\\d+)\\.255$"));
    // Ordered like energyKinds, so index i pairs kind energyKinds[i] with its map. A kind missing
    // from energyKinds matches no index and is dropped.
    QMap<int, double>* maps[] = {&activeEnergy, &activeImport, &activeExport,
                                 &reactiveEnergy, &reactiveImport, &reactiveExport};
    for (auto it = valuesByLogicalName.cbegin(); it != valuesByLogicalName.cend(); ++it) {
        const QRegularExpressionMatch match = energyName.match(it.key());
        if (!match.hasMatch())
            continue;
        const int kind = match.captured(1).toInt();
        const int tariff = match.captured(2).toInt();
        // Names with a tariff above 8 are ignored. The clock's name never matches the pattern.
        if (tariff > 8)
            continue;
        for (int i = 0; i < 6; ++i) {
            if (energyKinds[i] == kind)
                maps[i]->insert(tariff, it.value());
        }
    }
    // The maps are members and are never cleared, so a tariff that did not arrive this time keeps
    // its earlier value in the result.
    currentResult.activeEnergy = activeEnergy;
    currentResult.activeImport = activeImport;
    currentResult.activeExport = activeExport;
    currentResult.reactiveEnergy = reactiveEnergy;
    currentResult.reactiveImport = reactiveImport;
    currentResult.reactiveExport = reactiveExport;
    emit signalUpdateData(&currentResult);
}

void KRCurrentValue::FreeObjects()
{
    qDeleteAll(readObjects);
    readObjects.clear();
}
