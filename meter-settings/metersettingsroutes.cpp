#include "meter-settings/metersettingsroutes.h"

#include "dispatch/krdlmscontainermanager.h"

void addMeterSettingsRoutes(KRDLMSContainerManager& manager)
{
    Q_UNUSED(manager)
}
