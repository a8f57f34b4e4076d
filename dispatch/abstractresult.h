#pragma once

#include "dispatch/writereport.h"

#include <QMetaType>
#include <QString>

// A record that a container fills and a page shows. Owned by its sender; receivers copy what they
// keep and never delete it.
class AbstractResult
{
public:
    virtual ~AbstractResult();

    // The task whose batch filled the record, stamped by the dispatcher as it pushes it, so that the
    // result reaches the page that asked even when another page has become current meanwhile.
    int taskId = 0;
    // For the result that follows a write, the fields it left to the user; empty for every other.
    WriteReport write;
};

// The connected meter, refilled and pushed by the dispatcher once per completed connect.
class ConnectResult : public AbstractResult
{
public:
    QString serialNumber;
    int meterModel = 0;
    int meterKind = 0;  // 0 single phase, 1 poly phase
    bool firmwareV5 = false;
    bool factoryMode = false;
    bool modelFlag1 = false;
    bool modelFlag2 = false;
    int firmwareMajor = 0;
    int firmwareMinor = 0;
    quint16 physicalId = 0;
    quint16 logicalId = 0;
    // "host:port" for TCP, else the phone number of a modem, else the serial port name.
    QString connectionDescription;
};

Q_DECLARE_METATYPE(AbstractResult*)
