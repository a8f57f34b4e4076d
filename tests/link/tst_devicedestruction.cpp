// Drives the end of OrlitDLMSDevice as the program's exit brings it, against the in-process meter
// simulator: a device destroyed during a batch or while connected, and its worker thread's exit.

#include "devicefixture.h"

#include "dlms/objects/cgxdlmsdata.h"
#include "link/gxdlmsobjectread.h"
#include "sim/meterobjectmodel.h"
#include "testregistry.h"

#include <QThread>
#include <QtTest>

#include <openssl/crypto.h>
#include <pthread.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// Thread-exit hooks around OpenSSL's own: exitHold's key is made before OpenSSL makes its key, so
// its destructor runs first and holds the exiting thread until the test lets it go; exitPass's
// key is made later and reports that OpenSSL's destructor has run.
std::atomic<bool> exitReleased{false};
std::atomic<bool> exitPassed{false};
pthread_key_t exitHold;
pthread_key_t exitPass;
const bool exitHoldMade = pthread_key_create(&exitHold, [](void*) {
    for (int i = 0; i < 2000 && !exitReleased; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}) == 0;

}  // namespace

class tst_DeviceDestruction : public DeviceFixture
{
    Q_OBJECT

private slots:
    void destroyedDuringBatch();
    void destroyedWhileConnectedReleasesMeter();
    // Ends OpenSSL for the process: keep it last.
    void workerThreadReleasesOpenSsl();

private:
    // A device of its own (as the program makes it) connected to a fresh single-phase meter; null
    // when it does not connect.
    std::unique_ptr<OrlitDLMSDevice> connectedOwnDevice(int association);
};

std::unique_ptr<OrlitDLMSDevice> tst_DeviceDestruction::connectedOwnDevice(int association)
{
    startMeterFile("single-fw417.json");
    writeSettings(association, port);
    auto own = std::make_unique<OrlitDLMSDevice>();
    own->InitConnection();
    DeviceState current = DeviceNone;
    DeviceState previous;
    if (!QTest::qWaitFor([&] { return (own->GetStatus(current, previous), current == DeviceConnected); }, 20000))
        return nullptr;
    return own;
}

// The end of the program: the device stops the batch, closes the link and joins its thread.
void tst_DeviceDestruction::destroyedDuringBatch()
{
    std::unique_ptr<OrlitDLMSDevice> second = connectedOwnDevice(32);
    QVERIFY(second);
    std::vector<std::unique_ptr<CGXDLMSData>> objects;
    QList<QVariant> list;
    for (int i = 0; i < 6; ++i) {
        objects.push_back(std::make_unique<CGXDLMSData>("0.0.96.1.0.255"));
        list << QVariant::fromValue(GxDlmsObjectRead(objects.back().get(), 2, 3));
    }
    LineFaultPlan plan;
    plan.delayMs = 300;
    server->setLineFaults(plan);
    server->model().clearRequests();
    QThread* thread = second->workerThread;
    bool finished = false;
    connect(thread, &QThread::finished, this, [&finished] { finished = true; }, Qt::DirectConnection);
    second->ReadObjects(list);
    QTRY_VERIFY(!server->model().requests().isEmpty());
    second.reset();
    QVERIFY(finished);
    QVERIFY(server->model().requests().size() < 6);
}

// The end of the program while connected: the meter's session is closed (DISC) before the line.
void tst_DeviceDestruction::destroyedWhileConnectedReleasesMeter()
{
    std::unique_ptr<OrlitDLMSDevice> second = connectedOwnDevice(48);
    QVERIFY(second);
    server->clearExchanges();
    second.reset();
    QStringList frames;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        const dlms::hdlc::FrameType type = frameType(exchange.frame);
        QVERIFY(type != dlms::hdlc::FrameType::Unknown);
        frames << QStringLiteral("%1 %2").arg(exchange.fromClient ? "client" : "meter")
                      .arg(type == dlms::hdlc::FrameType::Disc ? "DISC" : type == dlms::hdlc::FrameType::Ua ? "UA" : "other");
    }
    QCOMPARE(frames, (QStringList{"client DISC", "meter UA"}));
}

// The per-thread random generator that an HLS association leaves on the worker must go when the
// worker ends. Left to the thread's exit, it is lost when the program's exit cleans OpenSSL up
// first; the test holds the worker's exit until after that clean-up to make the race certain.
void tst_DeviceDestruction::workerThreadReleasesOpenSsl()
{
#if defined(__SANITIZE_ADDRESS__)
    QVERIFY(exitHoldMade);
    std::unique_ptr<OrlitDLMSDevice> second = connectedOwnDevice(48);
    QVERIFY(second);
    QVERIFY(pthread_key_create(&exitPass, [](void*) { exitPassed = true; }) == 0);
    QMetaObject::invokeMethod(second.get(), [] {
        pthread_setspecific(exitHold, &exitHold);
        pthread_setspecific(exitPass, &exitPass);
    }, Qt::BlockingQueuedConnection);
    second.reset();
    device.reset();
    server.reset();
    OPENSSL_cleanup();
    exitReleased = true;
    QTRY_VERIFY_WITH_TIMEOUT(exitPassed, 30000);
    QCOMPARE(__lsan_do_recoverable_leak_check(), 0);
#else
    QSKIP("needs LeakSanitizer");
#endif
}

KORVANE_TEST(tst_DeviceDestruction)
#include "tst_devicedestruction.moc"
