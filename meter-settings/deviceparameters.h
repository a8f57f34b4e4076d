#pragma once

#include <QString>

// The values of the device-parameters page. Periods are in seconds, port speeds in bit/s.
struct DeviceParameters
{
    bool factoryMode = false;
    bool hasTransformerRatios = false;
    bool hasTestOutputMode = false;
    QString serialNumber;
    QString modification;
    QString softwareName;
    QString softwareVersion;
    QString softwareId;
    QString nonMetrologicalSoftwareId;
    QString softwareIdAlgorithm;
    QString manufacturer;
    QString logicalDeviceName;
    quint32 pulseRatio = 0;
    qint32 currentRatio = 0;
    qint32 voltageRatio = 0;
    qint32 loadProfilePeriod = 0;
    qint32 instantProfilePeriod = 0;
    qint32 optoportBaudRate = 0;
    qint32 rs485BaudRate = 0;
    qint32 deviceAddress = 0;
    quint8 testOutputMode = 0;

    // Empties the values; the three flags stay, and the test-output mode becomes 32.
    void clear();
};
