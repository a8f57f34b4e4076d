#pragma once

#include "dispatch/abstractresult.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

// The key of an extra journal column. 8 to 27: energy register 1.0.q.8.t.255 as
// 8 + (q - 1) * 5 + t, q 1 A+, 2 A-, 3 R+, 4 R-, t 0 total and 1 to 4 the tariffs.
enum AdditionalObjectsID {
    UnknownColumn = 0,
    TimeBeforeSetting = 1,      // QString "yyyy.MM.dd HH:mm:ss"
    AccessChannel = 2,          // int
    VoltageDeviationTime = 3,   // double
    OvervoltageCount = 4,       // double
    VoltageValue = 5,           // double
    VoltageDeviationDepth = 6,  // double
    EventDuration = 7,          // int
    FirstEnergyColumn = 8,
    LastEnergyColumn = 27
};

// The journal a container reads; the status-word journals choose their texts by it.
enum EventLogEnum {
    AccessControlLog = 0,
    CurrentLog = 1,
    DataCorrectionLog = 2,
    ExternalInfluencesLog = 3,
    LoadRelayBlockerControlLog = 4,
    NetworkQualityParametersLog = 5,
    PowerControlLog = 6,
    PowerOnOffLog = 7,
    TimeCorrectionLog = 8,
    SelfDiagnosisLog = 9,
    TangentLog = 10,
    VoltageLog = 11
};

// One journal record. Extra column values are the meter's numbers in physical units: a register
// column is scaled by the library with the scaler the batch read for it.
struct Event
{
    QDateTime time;  // local time; invalid when the row had no usable clock cell
    int code = 0;
    int value = 0;   // operating-time counter 0.0.96.8.0.255
    QMap<AdditionalObjectsID, QVariant> additionalObjects;
    QString text;

    bool operator<(const Event& other) const { return time < other.time; }
};

// The events of the last refresh of a journal (tasks 39 to 51).
class EventLogResult : public AbstractResult
{
public:
    QList<Event> events;
};
