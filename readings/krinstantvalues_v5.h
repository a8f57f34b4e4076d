#pragma once

#include "readings/krbaseinstantvalues.h"

// Instant values of firmware 5 and of builds 510 and above: the largest register list.
class KRInstantValues_v5 : public KRBaseMeterInstantValues
{
    Q_OBJECT

public:
    explicit KRInstantValues_v5(OrlitDLMSDevice* device);
};
