/*
 * Resets the device-parameter record and defines the read and write tasks built on it. Each task
 * registers with AbstractTask under its own Id, and its clear() forwards to
 * DeviceParameters::clear().
 */
#include "meter-settings/deviceparameterstask.h"

#include "meter-settings/deviceparametersresult.h"

void DeviceParameters::clear()
{
    serialNumber.clear();
    modification.clear();
    softwareName.clear();
    softwareVersion.clear();
    softwareId.clear();
    nonMetrologicalSoftwareId.clear();
    softwareIdAlgorithm.clear();
    manufacturer.clear();
    logicalDeviceName.clear();
    pulseRatio = 0;
    currentRatio = 0;
    voltageRatio = 0;
    loadProfilePeriod = 0;
    instantProfilePeriod = 0;
    optoportBaudRate = 0;
    rs485BaudRate = 0;
    deviceAddress = 0;
    // The test-output mode resets to 32 rather than to 0 like the other numbers.
    testOutputMode = 32;
}

DeviceParametersResult::~DeviceParametersResult() = default;

DeviceParametersTask::DeviceParametersTask() : AbstractTask(Id) {}

DeviceParametersTask::~DeviceParametersTask() = default;

void DeviceParametersTask::clear()
{
    DeviceParameters::clear();
}

DeviceParametersWriteTask::DeviceParametersWriteTask() : AbstractTask(Id) {}

DeviceParametersWriteTask::~DeviceParametersWriteTask() = default;

void DeviceParametersWriteTask::clear()
{
    DeviceParameters::clear();
}
