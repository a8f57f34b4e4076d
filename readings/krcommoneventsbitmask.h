#pragma once

#include "readings/krcommonevents.h"

// A journal whose rows hold a status word (the conditions active at the row's time) instead of an
// event code: every bit that changed from one row to the next becomes an event with the text of the
// condition's start or end. Rows are taken in ascending time; rows of equal time all count, in the
// meter's order, and every bit the meter sends is looked at (a bit without a text shows its key).
class KRCommonEventsBitMask : public KRCommonEvents
{
    Q_OBJECT

public:
    explicit KRCommonEventsBitMask(OrlitDLMSDevice* device);

    QList<Event> GetListValues(CGXDLMSProfileGeneric* profile) override;
    // The text of one bit set (set true) or cleared; key "0010_1" for mask 0x10 set. "" for a
    // journal kind other than the two status-word journals.
    QString GetBitMaskEventString(unsigned int mask, bool set, EventLogEnum kind);
};

// Task 48: voltage and frequency out of their limits.
class KREventsNetworkQualityParameters : public KRCommonEventsBitMask
{
    Q_OBJECT
public:
    explicit KREventsNetworkQualityParameters(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};

// Task 50: active power above its set levels.
class KREventsPowerControl : public KRCommonEventsBitMask
{
    Q_OBJECT
public:
    explicit KREventsPowerControl(OrlitDLMSDevice* device);
    void AccessoryInit() override;
};
