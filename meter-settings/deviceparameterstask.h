#pragma once

#include "dispatch/abstracttask.h"
#include "meter-settings/deviceparameters.h"

// Reads the device parameters; the record it carries is not read by anyone.
class DeviceParametersTask : public AbstractTask, public DeviceParameters
{
public:
    static constexpr int Id = 70;
    DeviceParametersTask();
    ~DeviceParametersTask() override;
    void clear() override;
};

// Writes what differs from the last reading: serial number (factory mode), current ratio,
// load-profile period, port speeds, RS-485 address and test-output mode.
class DeviceParametersWriteTask : public AbstractTask, public DeviceParameters
{
public:
    static constexpr int Id = 170;
    DeviceParametersWriteTask();
    ~DeviceParametersWriteTask() override;
    void clear() override;
};
