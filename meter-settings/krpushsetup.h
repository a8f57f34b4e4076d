#pragma once

#include "dispatch/krcontainerdata.h"
#include "dlms/objects/cgxdlmscaptureobject.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "meter-settings/pushsetupresult.h"

#include <QList>
#include <QString>
#include <QVector>

#include <memory>
#include <string>
#include <vector>

class AbstractTask;
class CGXDLMSPushSetup;

// Container of tasks 72 and 172 for meters with firmware up to major 4: the push timing of up to
// four ports and, for every event of the meter's catalogue, the ports that push it. Which push
// setups a meter has follows its model.
//
// A rewritten push list holds the port's entries that are no catalogue events, as the meter had
// them, then the ticked events in element order. Ports the meter does not have are never written.
// The objects a written list points to belong to the container until that port's list is written
// again or the container is deleted. A port whose push list was not read (its read failed, or the
// write came first) gets no new list: it would drop the events the user never saw.
class KRPushSetup : public KRContainerData
{
    Q_OBJECT

public:
    // When an event belongs to a meter's catalogue: no condition is "always".
    struct Condition
    {
        bool minorAbove500 = false;
        int meterType = -1;  // -1 any, else 0 single or 1 poly phase
        bool notModelList2 = false;
    };
    struct CatalogueEntry
    {
        pushSetupElements element;
        int eventNumber;  // N of the Data object 0.1.96.11.N.255
        const char* name;
        Condition older;
        Condition firmware5;
    };
    static const QVector<CatalogueEntry>& Catalogue();
    static QString EventLogicalName(int eventNumber);
    static QString PushSetupLogicalName(int port);

    explicit KRPushSetup(OrlitDLMSDevice* device);
    ~KRPushSetup() override;

    void RefreshData() override;
    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;
    void setParametersForWrite(AbstractTask* task);
    QList<QVariant> GetObjectsForWrite(QString& error, int mode) override;
    bool IsWritable() override;
    bool ReadValuesOnCreate() override;

    virtual QList<QString> GetEventsList();
    void addElementToList(pushSetupElements element);
    void FindAndFillEventList(std::string logicalName, unsigned port);
    // The Data objects of the events the write task ticks for the port, in element order.
    QList<CGXDLMSData> CreateListObjects(unsigned port);
    bool isChangedObjects(int port, pushSetupElements element) const;

    // The ports whose push setups this meter has and that are read, in port order.
    virtual QList<int> PortsOfMeter() const;
    CGXDLMSPushSetup* PushSetupObject(int port) const;
    const PushSetupResult& Result() const { return pushSetupResult; }
    const QList<QString>& EventLogicalNames() const { return eventLogicalNames; }

protected:
    // The catalogue is built by Initialise(), which the most derived constructor calls, since it
    // depends on the variant.
    KRPushSetup(OrlitDLMSDevice* device, int portCount);
    void Initialise();
    virtual const Condition& ConditionOf(const CatalogueEntry& entry) const;
    bool Holds(const Condition& condition) const;

private:
    struct KeptEntry
    {
        CGXDLMSObject object;
        CGXDLMSCaptureObject descriptor;
    };
    struct WrittenList
    {
        std::vector<std::unique_ptr<CGXDLMSObject>> objects;
    };

    QString CheckTiming() const;
    QString CheckListsRead(const QList<int>& ports) const;
    bool EventsChanged(int port) const;
    void RewritePushList(int port);

    int portCount;
    QVector<CGXDLMSPushSetup*> pushSetupObjects;
    std::vector<WrittenList> pushObjectLists;
    // Per port: the entries of the last read list that are no catalogue events.
    QVector<QList<KeptEntry>> keptEntries;
    PushSetupParameters readParameters;
    PushSetupParameters writeParameters;
    PushSetupResult pushSetupResult;
    QList<QString> eventLogicalNames;
    // Put into each push list before a read; the meter's answer replaces it, so a list that still
    // holds it was not read.
    CGXDLMSObject unreadMarker;
    bool pushListRead[4] = {false, false, false, false};
};
