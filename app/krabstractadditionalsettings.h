#pragma once

#include "app/appsettings.h"

// What the main window tells pages about the connected meter and the access level. The main window
// owns one object of each kind and fills them again at every tree build; buttons and pages keep
// plain pointers and find the kind they need by dynamic_cast (null or another kind: page defaults).
// The base is virtual so that one pointer type carries any of them.
class KRAbstractAdditionalSettings
{
public:
    virtual ~KRAbstractAdditionalSettings();
};

class KRAccessLevelSettings : public virtual KRAbstractAdditionalSettings
{
public:
    ~KRAccessLevelSettings() override;

    int accessLevel = AccessConfigurator;  // an AccessLevel
};

class KRMeterSettings : public virtual KRAbstractAdditionalSettings
{
public:
    ~KRMeterSettings() override;

    bool firmwareV5 = false;
    int buildNumber = 0;
};

class KRCountTariffSettings : public virtual KRAbstractAdditionalSettings
{
public:
    ~KRCountTariffSettings() override;

    int countTariff = 4;
    int displayParameter = 0;  // energy unit: 0 W/var, 1 kilo, 2 mega
};
