/*
 * Builds the instant-values profile with the firmware-5 layout flag set.
 */
#include "readings/krinstantvaluesprofile_v5.h"

KRInstantValuesProfile_v5::KRInstantValuesProfile_v5(OrlitDLMSDevice* device)
    : KRInstantValuesProfile(device, true)
{
}
