// Drives the state pair of OrlitDevice from two threads: the dispatcher's acknowledgement against
// the worker's transitions.

#include "link/orlitdevice.h"

#include "testregistry.h"

#include <QtTest>

#include <atomic>
#include <thread>

class tst_OrlitDevice : public QObject
{
    Q_OBJECT

private slots:
    void acknowledgeKeepsNewerTransition();
    void acknowledgeKeepsBatchEndingInSeenState();
    void acknowledgeUnderContention();
};

void tst_OrlitDevice::acknowledgeKeepsNewerTransition()
{
    OrlitDevice device;
    device.UpdateStatus(DeviceConnected);
    device.UpdateStatus(DeviceReading);
    // The poll saw (connected, reading); the worker ends the batch before the acknowledgement.
    device.UpdateStatus(DeviceConnected);
    QVERIFY(!device.AcknowledgeStatus(DeviceReading));
    DeviceState current;
    DeviceState previous;
    device.GetStatus(current, previous);
    QCOMPARE(previous, DeviceReading);
    QCOMPARE(current, DeviceConnected);
    QVERIFY(device.AcknowledgeStatus(DeviceConnected));
    device.GetStatus(current, previous);
    QCOMPARE(previous, DeviceConnected);
}

// A refresh that starts a read after writing, which the worker ends before the acknowledgement:
// the pair is back to the state that was seen, but the end of that read must still be seen.
void tst_OrlitDevice::acknowledgeKeepsBatchEndingInSeenState()
{
    OrlitDevice device;
    device.UpdateStatus(DeviceConnected);
    device.UpdateStatus(DeviceWriting);
    device.UpdateStatus(DeviceConnected);
    DeviceState current;
    DeviceState previous;
    quint64 seen = 0;
    device.GetStatus(current, previous, seen);
    QCOMPARE(previous, DeviceWriting);
    device.UpdateStatus(DeviceReading);    // the refresh hands the read over
    device.UpdateStatus(DeviceConnected);  // the worker has already ended it
    QVERIFY(!device.AcknowledgeTransitions(seen));
    device.GetStatus(current, previous, seen);
    QCOMPARE(previous, DeviceReading);
    QCOMPARE(current, DeviceConnected);
    QVERIFY(device.AcknowledgeTransitions(seen));
    device.GetStatus(current, previous);
    QCOMPARE(previous, DeviceConnected);
}

// Every transition the worker makes is seen by a poller that acknowledges only what it saw.
void tst_OrlitDevice::acknowledgeUnderContention()
{
    OrlitDevice device;
    device.UpdateStatus(DeviceConnected);
    device.AcknowledgeStatus(DeviceConnected);
    const int rounds = 2000;
    std::atomic<int> handedOver{0};
    std::atomic<bool> done{false};
    int batchEndsSeen = 0;
    std::thread worker([&] {
        for (int i = 0; i < rounds; ++i) {
            // Wait until the poller has seen the previous end, as the real hand-over does.
            while (handedOver.load() != i + 1)
                std::this_thread::yield();
            device.UpdateStatus(DeviceConnected);
        }
        done = true;
    });
    while (batchEndsSeen < rounds) {
        DeviceState current;
        DeviceState previous;
        device.GetStatus(current, previous);
        if (current == previous) {
            if (current == DeviceConnected && handedOver.load() == batchEndsSeen) {
                device.UpdateStatus(DeviceReading);
                device.AcknowledgeStatus(DeviceReading);
                handedOver.fetch_add(1);
            }
            continue;
        }
        if (previous == DeviceReading && current == DeviceConnected)
            ++batchEndsSeen;
        device.AcknowledgeStatus(current);
    }
    worker.join();
    QVERIFY(done);
    QCOMPARE(batchEndsSeen, rounds);
}

KORVANE_TEST(tst_OrlitDevice)
#include "tst_orlitdevice.moc"
