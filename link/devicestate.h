#pragma once

#include <QMetaType>

// The device worker's state, polled by the dispatcher and shown by the main window. The values are
// fixed: 7 to 15 are unused, connected is 16.
enum DeviceState {
    DeviceNone = 0,
    DeviceDisconnected = 1,
    DeviceConnecting = 2,
    DeviceDisconnecting = 3,
    DeviceReading = 4,
    DeviceWriting = 5,
    DeviceStopping = 6,
    DeviceConnected = 16
};

Q_DECLARE_METATYPE(DeviceState)
