#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/deviceparameters.h"

class DeviceParametersResult : public AbstractResult, public DeviceParameters
{
public:
    ~DeviceParametersResult() override;
};
