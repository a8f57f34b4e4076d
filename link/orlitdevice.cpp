/*
 * Keeps a device's current and previous state, shared by the worker and GUI threads. Every read or
 * change locks stateMutex. Each change moves the current state into the previous one and counts a
 * transition, so pollers can check it before they acknowledge. The base transport operations do
 * nothing and return false or nullptr.
 */
#include "link/orlitdevice.h"


OrlitDevice::OrlitDevice(QObject* parent) : QObject(parent)
{
}

void OrlitDevice::InitConnection()
{
}

void OrlitDevice::Disconnect()
{
}

bool OrlitDevice::InitDevice()
{
    return false;
}

bool OrlitDevice::ReadData()
{
    return false;
}

bool OrlitDevice::WriteData()
{
    return false;
}

void OrlitDevice::StopReadWrite()
{
}

ConnectionParams* OrlitDevice::GetConnectionParams()
{
    return nullptr;
}

void OrlitDevice::UpdateStatus(DeviceState state)
{
    std::lock_guard<std::mutex> locker(stateMutex);
    previousState = currentState;
    currentState = state;
    // Counted even when the state repeats, so a poller can tell a new Reading from the one it saw.
    ++transitions;
}

void OrlitDevice::GetStatus(DeviceState& current, DeviceState& previous) const
{
    std::lock_guard<std::mutex> locker(stateMutex);
    current = currentState;
    previous = previousState;
}

void OrlitDevice::GetStatus(DeviceState& current, DeviceState& previous, quint64& count) const
{
    std::lock_guard<std::mutex> locker(stateMutex);
    current = currentState;
    previous = previousState;
    count = transitions;
}

bool OrlitDevice::AcknowledgeTransitions(quint64 seen)
{
    std::lock_guard<std::mutex> locker(stateMutex);
    // For example, with seen 5 and a worker that has since moved on to 6, nothing is acknowledged.
    if (transitions != seen)
        return false;
    // An acknowledgement changes no current state and counts no transition.
    previousState = currentState;
    return true;
}

bool OrlitDevice::AcknowledgeStatus(DeviceState seen)
{
    std::lock_guard<std::mutex> locker(stateMutex);
    if (currentState != seen)
        return false;
    previousState = currentState;
    return true;
}

bool OrlitDevice::UpdateStatusUnless(DeviceState state, std::initializer_list<DeviceState> keep)
{
    std::lock_guard<std::mutex> locker(stateMutex);
    // The check and the change share one lock, so no transition can slip in between them.
    for (DeviceState kept : keep) {
        if (currentState == kept)
            return false;
    }
    previousState = currentState;
    currentState = state;
    ++transitions;
    return true;
}

bool OrlitDevice::UpdateStatusIf(DeviceState expected, DeviceState state)
{
    std::lock_guard<std::mutex> locker(stateMutex);
    // This is a compare-and-set: if another thread has already moved the state on, it is left as
    // it is.
    if (currentState != expected)
        return false;
    previousState = currentState;
    currentState = state;
    ++transitions;
    return true;
}

DeviceState OrlitDevice::CurrentStatus() const
{
    std::lock_guard<std::mutex> locker(stateMutex);
    return currentState;
}
