#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/pushsetupparameters.h"
#include "meter-settings/readfields.h"

class PushSetupResult : public AbstractResult, public PushSetupParameters
{
public:
    // Per port: its push list (the events' ticks) and its three timing attributes.
    enum PortPart { PushList, OutputDelay, RepeatCount, RepeatDelay };
    static int field(int port, PortPart part) { return 4 * port + part; }

    ~PushSetupResult() override;

    ReadFields read;
};
