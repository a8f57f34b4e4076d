#pragma once

#include "dispatch/abstractresult.h"
#include "meter-settings/deviceparameters.h"
#include "meter-settings/readfields.h"

class DeviceParametersResult : public AbstractResult, public DeviceParameters
{
public:
    // The fields by the meter object each is read from; the RS-485 port gives a speed and an address.
    enum Field {
        SerialNumber,
        Modification,
        SoftwareName,
        SoftwareVersion,
        SoftwareId,
        NonMetrologicalSoftwareId,
        SoftwareIdAlgorithm,
        Manufacturer,
        LogicalDeviceName,
        PulseRatio,
        CurrentRatio,
        VoltageRatio,
        LoadProfilePeriod,
        InstantProfilePeriod,
        OptoportBaudRate,
        Rs485BaudRate,
        DeviceAddress,
        TestOutputMode,
        FieldCount
    };

    ~DeviceParametersResult() override;

    ReadFields read;
};
