#pragma once

// One monitored limit of the network: the threshold and how long the value must stay beyond it.
struct FixingOutputLimits
{
    bool enabled = false;
    double value = 0;  // V or Hz
    int time = 0;      // seconds
};

// The network-limit values of the page. A limit that is off is kept by the meter as a threshold
// that can never be reached (999 V, 0 V, 99.9 Hz, 0 Hz).
struct ControlElectricParameters
{
    int nominalVoltage = 0;
    int outOfLimitsCount = 0;
    FixingOutputLimits voltageExcess;
    FixingOutputLimits voltageDrop;
    FixingOutputLimits frequencyExcess;
    FixingOutputLimits frequencyDrop;
};
