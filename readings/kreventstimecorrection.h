#pragma once

#include "readings/krcommonevents.h"

// Task 49: corrections of the meter clock, each with the new time and the old one (0.0.1.0.1.255).
// No event codes and no text file: the text names the old time.
class KREventsTimeCorrection : public KRCommonEvents
{
    Q_OBJECT

public:
    explicit KREventsTimeCorrection(OrlitDLMSDevice* device);
    void AccessoryInit() override;


protected:
    void DecodeCell(Event& event, const QString& name, int occurrence, const CGXDLMSVariant& cell) override;
};
