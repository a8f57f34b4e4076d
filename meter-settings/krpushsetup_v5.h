#pragma once

#include "meter-settings/krpushsetup.h"

// Push setup of meters with firmware major above 4: ports 0 and 1 on every meter, and a catalogue
// by rules of its own.
class KRPushSetup_v5 : public KRPushSetup
{
    Q_OBJECT

public:
    explicit KRPushSetup_v5(OrlitDLMSDevice* device);
    ~KRPushSetup_v5() override;

    QList<QString> GetEventsList() override;
    QList<int> PortsOfMeter() const override;

protected:
    const Condition& ConditionOf(const CatalogueEntry& entry) const override;
};
