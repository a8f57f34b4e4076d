#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/displayparameters.h"
#include "meter-settings/readfields.h"

// Both display lists as read: every element the connected meter's variant knows.
class DisplaySettingsResult : public AbstractResult, public DisplayParameters
{
public:
    enum Field { CyclicList, UserList };

    ~DisplaySettingsResult() override;

    ReadFields read;
};
