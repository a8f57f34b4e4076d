#pragma once

#include "dispatch/abstractresult.h"
#include "readings/krprofileelectricparameters.h"

#include <QList>

// The kept rows of the instant-values profile of task 21, in buffer order.
class ProfileElectricParametersResult : public AbstractResult
{
public:
    ~ProfileElectricParametersResult() override = default;

    QList<KRProfileElectricParameter> rows;
};
