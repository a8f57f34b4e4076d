#pragma once

#include "readings/krcommonevents.h"

// Task 43: changes of the meter's settings. A time setting also records the time before it, in a
// second clock column of its row.
class KREventsDataCorrection : public KRCommonEvents
{
    Q_OBJECT

public:
    explicit KREventsDataCorrection(OrlitDLMSDevice* device);
    void AccessoryInit() override;


protected:
    void DecodeCell(Event& event, const QString& name, int occurrence, const CGXDLMSVariant& cell) override;
    bool FinishEvent(Event& event, XmlLoadMessageHelpers& messages) override;
};
