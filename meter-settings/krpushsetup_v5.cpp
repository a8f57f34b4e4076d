/*
 * Fixes the base push setup to two ports, both read on every meter, and picks each catalogue
 * entry's firmware-5 condition.
 */
#include "meter-settings/krpushsetup_v5.h"

#include <QDebug>

KRPushSetup_v5::KRPushSetup_v5(OrlitDLMSDevice* device) : KRPushSetup(device, 2)
{
    // Runs here, once the base is built, so that ConditionOf in the catalogue build reaches this
    // class's override.
    Initialise();
}

KRPushSetup_v5::~KRPushSetup_v5() = default;

QList<QString> KRPushSetup_v5::GetEventsList()
{
    const QList<QString> names = KRPushSetup::GetEventsList();
    qDebug("<<Init pushSetupRead elements %d", names.size());
    return names;
}

QList<int> KRPushSetup_v5::PortsOfMeter() const
{
    return {0, 1};
}

const KRPushSetup::Condition& KRPushSetup_v5::ConditionOf(const CatalogueEntry& entry) const
{
    return entry.firmware5;
}
