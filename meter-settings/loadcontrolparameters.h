#pragma once

// One limiter. The meter keeps no on/off flags: a duration of -1 (FFFFFFFF on the wire) switches
// the limiter, or its switching the load on again, off.
struct LimiterAttribute
{
    bool limiterOn = false;
    bool loadOn = false;
    double activeThreshold = 0;  // in the unit of the monitored quantity
    int exceedingDuration = 0;   // seconds
    int timeOnLoad = 0;          // seconds
};

// The load relay, its control mode as three flags, the cover flags and the six limiters.
struct LoadControlParameters
{
    int controlState = 0;  // 0 disconnected, 1 connected, 2 ready for reconnection, -1 another value
    bool alwaysOn = false;
    bool confirmOn = false;
    bool allowMeterTurnOn = false;
    bool openCaseCover = false;
    bool openTerminalCover = false;
    LimiterAttribute power;
    LimiterAttribute voltage;
    LimiterAttribute temperature;
    LimiterAttribute current;
    LimiterAttribute magneticField;
    LimiterAttribute differentialCurrent;  // single-phase meters only
};
