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

// A disconnect asked in this state is taken; while one is under way it is not. A stop that ends its
// batch is overtaken: the disconnect ends the exchange the stop still waits for.
inline bool DisconnectTakenIn(DeviceState state)
{
    return state != DeviceDisconnecting;
}

// The progress of a batch travels as 0-100, or as one of these: a batch of a single request, which
// has no share to show, and the end of a batch, after its last progress.
enum BatchProgress { ProgressBusy = -1, ProgressEnded = -2 };

Q_DECLARE_METATYPE(DeviceState)
