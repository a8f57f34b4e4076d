#pragma once

#include "dispatch/krcontainerdata.h"
#include "readings/eventlogresult.h"

#include <QList>
#include <QString>

class CGXDLMSProfileGeneric;
class CGXDLMSVariant;
class XmlLoadMessageHelpers;

// Base of the journal containers (tasks 39 to 51): reads one journal profile 0.0.99.98.x.255 for a
// period and turns every row into an Event whose text comes from the journal's event-text file.
// A journal subclass names its profile, code column and extra columns in AccessoryInit; its
// constructor sets messageFile and then calls Initialozation.
class KRCommonEvents : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRCommonEvents(OrlitDLMSDevice* device);
    ~KRCommonEvents() override;

    void RefreshData() override;
    using KRContainerData::GetObjectsForRead;
    // The capture objects only until they are known, then the rows of the period alone.
    QList<QVariant> GetObjectsForRead(QString& error, QDateTime start, QDateTime end) override;

    virtual void AccessoryInit();
    // One event per row that FinishEvent keeps, in the meter's order unless sortedByTime; the
    // status-word journals compare rows instead.
    virtual QList<Event> GetListValues(CGXDLMSProfileGeneric* profile);

    void Initialozation();
    // The key of an extra column by its logical name; 0 for a name of no extra column.
    int GetColumnID(QString logicalName);

    CGXDLMSProfileGeneric* Profile() const { return profile; }
    const EventLogResult& Result() const { return eventLogResult; }

protected:
    // The three-digit text key of an event code ("005", "037", "1234").
    static QString CodeKey(int code);
    // Fills the event from one cell of its row; occurrence counts the earlier columns of the same
    // logical name. The base knows the clock, the operating time, the code and the extra columns.
    virtual void DecodeCell(Event& event, const QString& name, int occurrence, const CGXDLMSVariant& cell);
    // Completes a decoded row (the code's text); false leaves the row out.
    virtual bool FinishEvent(Event& event, XmlLoadMessageHelpers& messages);

    // Journals whose rows may come out of order are sorted, stably, so equal times keep their order.
    bool sortedByTime = false;
    bool hasCodeColumn = false;

    QString messageFile;
    CGXDLMSProfileGeneric* profile = nullptr;
    EventLogEnum journalKind = static_cast<EventLogEnum>(-1);
    QString profileLogicalName;
    QString codeLogicalName;
    QList<QString> additionalLogicalNames;
    QList<Event> events;
    EventLogResult eventLogResult;
};

// Task 39: the two values of each billing interval of the network quality; no code, no texts.
class KRNetworkQualityBillingInterval : public KRCommonEvents
{
    Q_OBJECT
public:
    explicit KRNetworkQualityBillingInterval(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};

// Task 40. Firmware builds above 416 also capture the twenty energy registers of every event.
class KREventsVoltage : public KRCommonEvents
{
    Q_OBJECT
public:
    explicit KREventsVoltage(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};

// Task 41.
class KREventsCurrent : public KRCommonEvents
{
    Q_OBJECT
public:
    explicit KREventsCurrent(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};

// Task 42.
class KREventsPowerOnOff : public KRCommonEvents
{
    Q_OBJECT
public:
    explicit KREventsPowerOnOff(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};

// Task 44.
class KREventsExternalInfluences : public KRCommonEvents
{
    Q_OBJECT
public:
    explicit KREventsExternalInfluences(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};

// Task 46.
class KREventsSelfDiagnosis : public KRCommonEvents
{
    Q_OBJECT
public:
    explicit KREventsSelfDiagnosis(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};

// Task 47: the reactive power factor above its threshold.
class KREventsTangent : public KRCommonEvents
{
    Q_OBJECT
public:
    explicit KREventsTangent(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};

// Task 51.
class KREventsLoadRelayBlockerControl : public KRCommonEvents
{
    Q_OBJECT
public:
    explicit KREventsLoadRelayBlockerControl(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};
