#pragma once

#include <QMap>

// The push events of the meters served here, 1 to 41; each is a Data object 0.1.96.11.N.255.
enum pushSetupElements : int {
    PushPowerOffStart = 1,
    PushPowerOffEnd,
    PushReverseConnectionStart,
    PushReverseConnectionEnd,
    PushOverloadStart,
    PushOverloadEnd,
    PushReverseBrokenNeutralStart,
    PushReverseBrokenNeutralEnd,
    PushBrokenNeutralStart,
    PushBrokenNeutralEnd,
    PushOvervoltageStart,
    PushOvervoltageEnd,
    PushUndervoltageStart,
    PushUndervoltageEnd,
    PushOverfrequencyStart,
    PushOverfrequencyEnd,
    PushUnderfrequencyStart,
    PushUnderfrequencyEnd,
    PushMagneticFieldStart,
    PushMagneticFieldEnd,
    PushTerminalCoverOpenStart,
    PushTerminalCoverOpenEnd,
    PushCaseOpenStart,
    PushCaseOpenEnd,
    PushLoadWithRelayOffStart,
    PushLoadWithRelayOffEnd,
    PushPhaseSequenceStart,
    PushPhaseSequenceEnd,
    PushSettingsChangeStart,
    PushSettingsChangeEnd,
    PushCurrentImbalanceStart,
    PushCurrentImbalanceEnd,
    PushOvertemperatureStart,
    PushOvertemperatureEnd,
    PushQualityViolationStart,
    PushQualityViolationEnd,
    PushTangentExceeded,
    PushBatteryLow,
    PushCurrentWithoutVoltageA,
    PushCurrentWithoutVoltageB,
    PushCurrentWithoutVoltageC,
    PushFirst = PushPowerOffStart,
    PushLast = PushCurrentWithoutVoltageC
};

// The ports through which one event is pushed, index = port.
struct portActiveForTransmit
{
    bool active[4] = {false, false, false, false};
};

// The push timing of one port.
struct SettingsPort
{
    int outputDelayInterval = 0;  // seconds, push setup attribute 5
    int repeatCount = 0;          // attribute 6
    int repeatDelay = 0;          // seconds, attribute 7
    bool present = false;         // the port's push setup is read on this meter
};

// Ports: 0 RS-485, 1 optical port, 2 interface 1, 3 interface 2.
struct PushSetupParameters
{
    QMap<pushSetupElements, portActiveForTransmit> events;
    SettingsPort ports[4];
};
