#include "app/krtaskroutes.h"

#include "meter-settings/metersettingsroutes.h"
#include "readings/readingsroutes.h"

void installTaskRoutes(KRDLMSContainerManager& manager)
{
    addReadingsRoutes(manager);
    addMeterSettingsRoutes(manager);
}
