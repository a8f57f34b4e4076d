/*
 * Registers the readings, meter-settings and tariff routes with the dispatcher, in that order,
 * through one call.
 */
#include "app/krtaskroutes.h"

#include "meter-settings/metersettingsroutes.h"
#include "readings/readingsroutes.h"
#include "tariff/tariffroutes.h"

void installTaskRoutes(KRDLMSContainerManager& manager)
{
    addReadingsRoutes(manager);
    addMeterSettingsRoutes(manager);
    addTariffRoutes(manager);
}
