#pragma once

#include "readings/krinstantvaluesprofile.h"

// Task 21 on firmware 5: profile 1.0.94.7.5.255, cells taken as delivered.
class KRInstantValuesProfile_v5 : public KRInstantValuesProfile
{
    Q_OBJECT

public:
    explicit KRInstantValuesProfile_v5(OrlitDLMSDevice* device);
};
