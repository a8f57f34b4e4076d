#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/pushsetupparameters.h"

class PushSetupResult : public AbstractResult, public PushSetupParameters
{
public:
    ~PushSetupResult() override;
};
