#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/displayparameters.h"

// Both display lists as read: every element the connected meter's variant knows.
class DisplaySettingsResult : public AbstractResult, public DisplayParameters
{
public:
    ~DisplaySettingsResult() override;
};
