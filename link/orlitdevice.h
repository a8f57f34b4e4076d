#pragma once

#include "app/appsettings.h"
#include "link/devicestate.h"

#include <QList>
#include <QObject>
#include <QVariant>

#include <initializer_list>
#include <mutex>

// The abstract device: its state pair and the signals that carry work onto the worker thread.
// The state pair is written by the worker (its transitions) and by the GUI thread (hand-overs and
// the dispatcher's acknowledgement), so every access goes through stateMutex.
class OrlitDevice : public QObject
{
    Q_OBJECT

public:
    explicit OrlitDevice(QObject* parent = nullptr);

    virtual void InitConnection();
    virtual void Disconnect();
    virtual bool InitDevice();
    virtual bool ReadData();
    virtual bool WriteData();
    virtual void StopReadWrite();
    virtual ConnectionParams* GetConnectionParams();
    // The previous state takes the current one, the current state becomes state.
    virtual void UpdateStatus(DeviceState state);

    void GetStatus(DeviceState& current, DeviceState& previous) const;
    // The state pair with the number of transitions made so far.
    void GetStatus(DeviceState& current, DeviceState& previous, quint64& transitions) const;
    // The dispatcher's acknowledgement of a state it has handled: the previous state becomes the
    // current one only while the current state is still seen, so a transition made by the worker
    // in the meantime stays visible to the next poll. True when it acknowledged.
    bool AcknowledgeStatus(DeviceState seen);
    // The same, but only while no transition at all was made since the pair was seen: a batch that
    // the handling itself started and the worker already ended returns to the state that was seen.
    bool AcknowledgeTransitions(quint64 seen);

signals:
    void krSignalConnected();
    void krSignalDisconnections();
    void krSignalBeginReadData(QList<QVariant> list);
    void krSignalBeginWriteData(QList<QVariant> list);

protected:
    // UpdateStatus(state) unless the current state is one of keep, decided under the same lock.
    bool UpdateStatusUnless(DeviceState state, std::initializer_list<DeviceState> keep);
    // UpdateStatus(state) only while the current state is expected.
    bool UpdateStatusIf(DeviceState expected, DeviceState state);
    DeviceState CurrentStatus() const;

    DeviceState currentState = DeviceNone;
    DeviceState previousState = DeviceNone;

private:
    quint64 transitions = 0;
    mutable std::mutex stateMutex;
};
