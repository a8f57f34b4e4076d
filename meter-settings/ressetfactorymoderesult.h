#pragma once

#include "dispatch/abstractresult.h"

// Whether the meter is still in factory mode (tasks 91 and 92).
class RessetFactoryModeResult : public AbstractResult
{
public:
    ~RessetFactoryModeResult() override;

    bool factoryMode = false;
};
