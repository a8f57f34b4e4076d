/*
 * Connects a client to a MeterServer with its clock stopped at meterTime, over TCP or a pty.
 * connectMeter writes the connection settings, builds a fresh device and manager, and waits for a
 * connected or disconnected announcement. The manager's signals fill results, errors and
 * lastState. startTask clears these and the server's request log, and waitTaskEnd waits on
 * announcements until the batch settles. Fault helpers program the server's model or line, and the
 * meter* helpers read back what the model holds.
 */
#include "meterfixture.h"

#include "app/krtaskroutes.h"
#include "app/xmlsettingshelper.h"
#include "dispatch/abstracttask.h"
#include "dispatch/krcontainerdata.h"
#include "sim/meterdescription.h"

#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <cstdlib>

// The server starts at this time with its clock stopped, so time-dependent values stay fixed
// during a test.
const QDateTime MeterFixture::meterTime(QDate(2024, 2, 15), QTime(12, 0, 30));

MeterFixture::MeterFixture()
{
    // This changes the current directory for the whole process until the destructor restores it,
    // after disconnecting.
    previousDir = QDir::currentPath();
    QDir::setCurrent(workDir.path());
}

MeterFixture::~MeterFixture()
{
    disconnectMeter();
    QDir::setCurrent(previousDir);
}

// A fresh device and dispatcher for every meter, so no state of an earlier link carries over.
void MeterFixture::makeDevice()
{
    device = std::make_unique<OrlitDLMSDevice>();
    // The worker connects its slots when its thread starts; a queued call that has run proves it.
    std::atomic<bool> workerReady{false};
    // If the queued call has not run after 10 s, setup only warns and goes on.
    QMetaObject::invokeMethod(device.get(), [&workerReady] { workerReady = true; }, Qt::QueuedConnection);
    if (!QTest::qWaitFor([&workerReady] { return workerReady.load(); }, 10000))
        qWarning("the device's worker thread did not start");
    // The manager is built on the device, which is why disconnectMeter resets the manager first.
    manager = std::make_unique<KRDLMSContainerManager>(device.get());
    QObject::connect(manager.get(), &KRDLMSContainerManager::pushResult,
                     [this](AbstractResult* result) { results.append(result); });
    QObject::connect(manager.get(), &KRDLMSContainerManager::signalErrorMessage,
                     [this](QString text) { errors.append(text); });
    QObject::connect(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo,
                     [this](DeviceState state) { lastState = state; });
    installTaskRoutes(*manager);
}

namespace {

// Starts from the default settings, then sets association, password, wait time and addresses. A
// packetSize of 0 leaves LimitPacketSize false and PacketSize at its default.
AppSettings simulatorSettings(int association, const SimulatorLink& link = SimulatorLink())
{
    AppSettings settings;
    XmlSettingsHelper helper;
    helper.InitDefaultSettings(settings);
    settings.windowParams.Maximized = false;
    settings.connectionParams.dlmsParams.Association = association;
    settings.connectionParams.dlmsParams.Password = QStringLiteral("12345678");
    settings.connectionParams.dlmsParams.MaxWaitTime = static_cast<quint32>(link.waitSeconds);
    settings.connectionParams.dlmsParams.LimitPacketSize = link.packetSize > 0;
    if (link.packetSize > 0)
        settings.connectionParams.dlmsParams.PacketSize = static_cast<quint8>(link.packetSize);
    settings.connectionParams.dlmsParams.PhysicalId = 16;  // the simulator's address
    settings.connectionParams.dlmsParams.LogicalId = 1;
    return settings;
}

}

void writeSimulatorSettings(quint16 port, int association, const SimulatorLink& link)
{
    AppSettings settings = simulatorSettings(association, link);
    settings.connectionParams.MediaType = MediaNetwork;
    settings.connectionParams.netParams.HostName = QStringLiteral("127.0.0.1");
    settings.connectionParams.netParams.Port = port;
    XmlSettingsHelper().write(settings);
}

// Passes a fresh plan, so every field other than delayMs goes to setLineFaults at its default.
void answerLate(MeterServer& meter, int ms)
{
    LineFaultPlan plan;
    plan.delayMs = ms;
    meter.setLineFaults(plan);
}

// Describes misbehaving answers for one service. lost answers are dropped and late answers come
// lateMs late; all other plan fields stay at their defaults.
void troubleAnswers(MeterServer& meter, int service, int lost, int lateMs, int late)
{
    LineFaultPlan plan;
    plan.answerService = service;
    plan.loseAnswers = lost;
    plan.lateAnswerMs = lateMs;
    plan.lateAnswers = late;
    meter.setLineFaults(plan);
}

void MeterFixture::writeSettings(quint16 port)
{
    writeSimulatorSettings(port, association);
}

void MeterFixture::writeSerialSettings(const QString& portName)
{
    AppSettings settings = simulatorSettings(association);
    settings.connectionParams.MediaType = MediaSerial;
    settings.connectionParams.serialParams.PortName = portName;
    // A baud rate of 0 or less falls back to 9600.
    settings.connectionParams.serialParams.BaudRate = quint32(line.baudRate > 0 ? line.baudRate : 9600);
    XmlSettingsHelper().write(settings);
}

DeviceState MeterFixture::state() const
{
    DeviceState current;
    DeviceState previous;
    // GetStatus fills both the current and the previous state, and only the current one is
    // returned.
    device->GetStatus(current, previous);
    return current;
}

bool MeterFixture::connectMeter(const QString& file, int associationValue)
{
    QString error;
    const MeterDescription description = MeterDescription::load(MeterDescription::meterDirectory() + "/" + file, error);
    if (!description.isValid()) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return connectMeter(description, associationValue);
}

// Drops any earlier meter first. It returns false before building a device if the pty path is
// empty or the port is 0.
bool MeterFixture::connectMeter(const MeterDescription& description, int associationValue)
{
    disconnectMeter();
    server = std::make_unique<MeterServer>(description, meterTime);
    server->model().clock().setRunning(false);
    server->setLineSettings(line);
    association = associationValue;
    if (overPty) {
        const QString path = server->openPty();
        if (path.isEmpty())
            return false;
        writeSerialSettings(path);
    } else {
        const quint16 port = server->listenTcp();
        if (port == 0)
            return false;
        writeSettings(port);
    }
    makeDevice();
    manager->ConnectPU();
    // Waits up to 30 s for either outcome. Clearing results afterwards keeps connection-time
    // results out of the first task's checks.
    if (!QTest::qWaitFor([this] { return lastState == DeviceConnected || lastState == DeviceDisconnected; }, 30000))
        return false;
    results.clear();
    return lastState == DeviceConnected;
}

void MeterFixture::disconnectMeterOnly()
{
    manager->DisconnectPU();
    if (!QTest::qWaitFor([this] { return lastState == DeviceDisconnected; }, 20000))
        qWarning("the device did not disconnect");
}

void MeterFixture::disconnectMeter()
{
    // Disconnects only when a connection is in progress or up; a link that never started or has
    // already dropped needs no wait.
    if (manager && lastState != DeviceNone && lastState != DeviceDisconnected)
        disconnectMeterOnly();
    manager.reset();
    device.reset();
    server.reset();
    lastState = DeviceNone;
    results.clear();
    errors.clear();
}

bool MeterFixture::runTask(AbstractTask* task)
{
    startTask(task);
    return waitTaskEnd();
}

// Resetting lastState to DeviceNone keeps a DeviceConnected from before the task from satisfying
// waitTaskEnd at once.
void MeterFixture::startTask(AbstractTask* task)
{
    results.clear();
    errors.clear();
    // A meter in a process of its own keeps its requests to itself.
    if (server)
        server->model().clearRequests();
    lastState = DeviceNone;
    manager->pullTask(task);
}

bool MeterFixture::waitTaskEnd()
{
    // The dispatcher pushes the final result before it announces the connected state; a write may
    // be followed by a read of what the meter holds, which ends the same way.
    const auto settled = [this] {
        DeviceState current = DeviceNone;
        DeviceState previous = DeviceNone;
        // Settled means the device has disconnected, or it is connected with no batch running and
        // its current status equals the previous one.
        return lastState == DeviceDisconnected
               || (lastState == DeviceConnected && !device->IsBatchRunning()
                   && (device->GetStatus(current, previous), current == previous));
    };
    // Returns true only if the batch settled within 60 s and the link is still connected.
    return waitAnnounced(settled, 60000) && lastState == DeviceConnected;
}

// The batch's end shows in what the dispatcher announces, so the loop looks again at each
// announcement, and at a short timer for safety. QTest::qWaitFor would sleep 10 ms a pass on the
// very thread that serves the in-process simulator and takes the worker's hand-off after every
// value, and add its sleeps to every batch.
bool MeterFixture::waitAnnounced(const std::function<bool()>& done, int timeoutMs)
{
    if (done())
        return true;
    QEventLoop loop;
    const auto check = [&loop, &done] {
        if (done())
            loop.quit();
    };
    // The loop is the context of these connections, so they end when the loop is destroyed.
    QObject::connect(manager.get(), &KRDLMSContainerManager::signalStateDeviceInfo, &loop, check);
    QTimer recheck;
    QObject::connect(&recheck, &QTimer::timeout, &loop, check);
    recheck.start(50);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
    // The guard ends the wait after timeoutMs, and the final done() decides the result.
    guard.start(timeoutMs);
    loop.exec();
    return done();
}

void MeterFixture::stop()
{
    StopReadWriteTask stopTask;
    manager->pullTask(&stopTask);
}

QStringList MeterFixture::errorLeads() const
{
    QStringList leads;
    for (const QString& error : errors)
        leads.append(error.section(QLatin1Char('\n'), 0, 0));
    return leads;
}

QStringList servedRequests(const MeterModel& model)
{
    QStringList texts;
    for (const RequestRecord& r : model.requests()) {
        // Each request becomes text such as "get <logical name>/2", where the number is the
        // request's index.
        const char* service = r.service == RequestRecord::Get ? "get" : r.service == RequestRecord::Set ? "set" : "action";
        texts.append(QStringLiteral("%1 %2/%3").arg(QLatin1String(service), r.logicalName).arg(r.index));
    }
    return texts;
}

QStringList MeterFixture::requests() const
{
    return servedRequests(server->model());
}

QStringList MeterFixture::writes() const
{
    QStringList texts;
    for (const RequestRecord& r : server->model().requests()) {
        // Only set and action requests are listed, each with its raw bytes as upper-case hex.
        if (r.service != RequestRecord::Get)
            texts.append(QStringLiteral("%1 %2/%3 %4")
                             .arg(QLatin1String(r.service == RequestRecord::Set ? "set" : "action"), r.logicalName)
                             .arg(r.index)
                             .arg(QString::fromLatin1(r.raw.toHex().toUpper())));
    }
    return texts;
}

QVariant MeterFixture::meterRaw(const QString& logicalName, int attribute)
{
    AxdrValue value;
    const int classId = server->model().classOf(logicalName);
    // A class of 0 means the model does not know the object, and a non-zero get result means
    // failure; both return an invalid QVariant.
    if (classId == 0 || server->model().get(association, classId, logicalName, attribute, value) != 0)
        return QVariant();
    // For a list, the first item is returned as an integer; any other value comes back as a
    // double.
    if (value.isList())
        return QVariant::fromValue(value.items().value(0).toInteger());
    return value.toDouble();
}

QByteArray MeterFixture::meterBytes(const QString& logicalName, int attribute)
{
    AxdrValue value;
    const int classId = server->model().classOf(logicalName);
    if (classId == 0 || server->model().get(association, classId, logicalName, attribute, value) != 0)
        return QByteArray();
    return value.encode();
}

void MeterFixture::refuse(const QString& logicalName, int attribute)
{
    ObjectFault denied;
    denied.result = MeterModel::ReadWriteDenied;
    server->model().setFault(logicalName, attribute, 0, denied);
}

void MeterFixture::refuseWrite(const QString& logicalName, int attribute)
{
    ObjectFault denied;
    denied.result = MeterModel::ReadWriteDenied;
    // A negative attribute selects a method. For example, −1 denies invoking method 1, and 1
    // denies writing attribute 1.
    denied.operation = attribute < 0 ? MeterModel::Invoke : MeterModel::Write;
    server->model().setFault(logicalName, std::abs(attribute), 0, denied);
}

void MeterFixture::refuseAllWrites()
{
    ObjectFault denied;
    denied.result = MeterModel::ReadWriteDenied;
    denied.operation = MeterModel::Write;
    // Sets attribute 0 on every object in the description, with the write operation.
    for (const ObjectDescription& object : server->model().description().objects())
        server->model().setFault(object.logicalName, 0, 0, denied);
}

void MeterFixture::answerTemporaryFailure(const QString& logicalName, int attribute, int times, bool writesOnly)
{
    ObjectFault busy;
    busy.result = MeterModel::TemporaryFailure;
    busy.times = times;
    // When writesOnly is false and the attribute is not negative, the operation is −1. The fault
    // answers for times requests.
    busy.operation = attribute < 0 ? MeterModel::Invoke : writesOnly ? MeterModel::Write : -1;
    server->model().setFault(logicalName, std::abs(attribute), 0, busy);
}

void MeterFixture::cutLineAtResponse(int n)
{
    LineFaultPlan plan;
    plan.dropAtResponse = n;
    server->setLineFaults(plan);
}

void MeterFixture::cutLineAtRequest(int n)
{
    LineFaultPlan plan;
    plan.dropAtRequest = n;
    server->setLineFaults(plan);
}

void MeterFixture::holdRepliesFrom(int n)
{
    LineFaultPlan plan;
    plan.holdFromResponse = n;
    server->setLineFaults(plan);
}

void MeterFixture::releaseHeldReplies()
{
    server->releaseHeldReplies();
}

void MeterFixture::answerLate(int ms)
{
    ::answerLate(*server, ms);
}

void MeterFixture::answerAfterWrite(const QString& logicalName, int attribute, int result)
{
    ObjectFault fault;
    fault.result = result;
    fault.operation = MeterModel::Write;
    // The write is still applied, but the answer carries the given result.
    fault.servedAnyway = true;
    server->model().setFault(logicalName, attribute, 0, fault);
}

void MeterFixture::storeInstead(const QString& logicalName, int attribute, const AxdrValue& value)
{
    ObjectFault fault;
    fault.operation = MeterModel::Write;
    // On a write, the model keeps this value instead of the one that was sent.
    fault.storedInstead = value;
    server->model().setFault(logicalName, attribute, 0, fault);
}

void MeterFixture::clearFaults()
{
    server->model().clearFaults();
    server->setLineFaults(LineFaultPlan());
}

// Keeps the same server and its state, and rebuilds only the device and manager. Both results and
// errors are cleared once connected.
bool MeterFixture::reconnectMeter()
{
    if (manager && lastState != DeviceNone && lastState != DeviceDisconnected)
        disconnectMeterOnly();
    manager.reset();
    device.reset();
    lastState = DeviceNone;
    makeDevice();
    manager->ConnectPU();
    if (!QTest::qWaitFor([this] { return lastState == DeviceConnected || lastState == DeviceDisconnected; }, 30000))
        return false;
    results.clear();
    errors.clear();
    return lastState == DeviceConnected;
}

double MeterFixture::meterValue(const QString& logicalName)
{
    const QVariant raw = meterRaw(logicalName, 2);
    const int scaler = meterRaw(logicalName, 3).toInt();
    // The scaler comes from attribute 3 and acts as a power of ten. For example, raw 12345 with
    // scaler −2 gives 123.45, and with scaler 1 gives 123450.
    const double power = std::pow(10.0, std::abs(scaler));
    return scaler < 0 ? raw.toDouble() / power : raw.toDouble() * power;
}
