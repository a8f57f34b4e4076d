#pragma once

#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"
#include "sim/meterserver.h"

#include <QDateTime>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class AbstractTask;
class KRContainerData;

// How the settings file sets up the link beside the meter's address: the wait for one answer and
// the frame size the link is limited to (0: as the meter negotiates).
struct SimulatorLink
{
    int waitSeconds = 2;
    int packetSize = 0;
};
// Writes the settings file in the working directory for a program that reaches the simulator on
// loopback TCP at the association, with its window not maximized.
void writeSimulatorSettings(quint16 port, int association, const SimulatorLink& link = SimulatorLink());
// The simulator answers every frame `ms` late from now on, as a slow meter or line does; the plan
// replaces the line faults set before.
void answerLate(MeterServer& meter, int ms);
// The answers of one xDLMS service (0xC5 SET, 0xC7 ACTION, ...) fare badly on the line: the first
// `lost` are lost on the way, then the first `late` (0: every one) leave `lateMs` late; the plan
// replaces the line faults set before.
void troubleAnswers(MeterServer& meter, int service, int lost, int lateMs = 0, int late = 0);
// The requests the meter served since its log was cleared, as "get ln/attribute", "set ..." or
// "action ln/method".
QStringList servedRequests(const MeterModel& model);

// A device and a dispatcher with the program's routes, on a temporary working directory, connected
// over loopback TCP (or a pseudo-terminal) to the in-process simulator with its clock stopped, so
// values can be compared with the meter.
class MeterFixture
{
public:
    MeterFixture();
    ~MeterFixture();

    // Starts the meter of a file in the simulator's meter folder and connects as association.
    bool connectMeter(const QString& file, int association = 32);
    // The same for a meter a test puts together, say a shipped file with one object changed.
    bool connectMeter(const MeterDescription& description, int association = 32);
    void disconnectMeter();

    // Hands the task to the dispatcher and waits until the batch ended and its result came back;
    // false also when the link ended instead.
    bool runTask(AbstractTask* task);
    // The same in two steps, for a test that acts while the batch runs (a Stop, say).
    void startTask(AbstractTask* task);
    bool waitTaskEnd();
    // Presses Stop, as the main window does.
    void stop();
    // The last state the dispatcher announced.
    DeviceState shownState() const { return lastState; }

    // The requests the meter served since the last runTask started, as "get ln/attribute".
    QStringList requests() const;
    // The writes and method calls among them with the encoded value or parameter, as
    // "set ln/attribute 06000001F8" or "action ln/method 0F00".
    QStringList writes() const;
    // The meter's value of a register attribute 2 in physical units (raw × 10^scaler).
    double meterValue(const QString& logicalName);
    QVariant meterRaw(const QString& logicalName, int attribute);
    // The attribute as the meter holds it, A-XDR encoded: arrays and structures whole.
    QByteArray meterBytes(const QString& logicalName, int attribute);
    // The meter answers read-write-denied to every request for this attribute until clearFaults().
    void refuse(const QString& logicalName, int attribute);
    // The same for writes (and method calls, index negated) only; reads of it are served.
    void refuseWrite(const QString& logicalName, int attribute);
    // Every write of the association is refused, every read served.
    void refuseAllWrites();
    // The meter answers "temporary failure" to the next `times` requests for this attribute (0: to
    // every one until clearFaults()) and then serves them; a method by its index negated. With
    // writesOnly its reads are served all along, so a write's read-back shows what the meter holds.
    void answerTemporaryFailure(const QString& logicalName, int attribute, int times, bool writesOnly = false);
    // The meter serves the n-th request from now and the line drops instead of its answer.
    void cutLineAtResponse(int n);
    // The line drops as the n-th request from now arrives; the meter never sees it.
    void cutLineAtRequest(int n);
    // The meter serves every request but keeps its answers back from the n-th from now on, until
    // releaseHeldReplies(); never released, it has stopped answering.
    void holdRepliesFrom(int n);
    void releaseHeldReplies();
    // Every answer leaves `ms` late, until clearFaults().
    void answerLate(int ms);
    // A write of the attribute is carried out and answered with the meter's result all the same.
    void answerAfterWrite(const QString& logicalName, int attribute, int result);
    // A write of the attribute is answered with success and keeps this value instead.
    void storeInstead(const QString& logicalName, int attribute, const AxdrValue& value);
    void clearFaults();
    // A new device and dispatcher on the same meter, as a user connects again after a lost link.
    bool reconnectMeter();

    // The line the next connectMeter opens: its pacing, and a pseudo-terminal instead of TCP.
    LineSettings line;
    bool overPty = false;

    std::unique_ptr<OrlitDLMSDevice> device;
    std::unique_ptr<KRDLMSContainerManager> manager;
    std::unique_ptr<MeterServer> server;
    // Every result pushed during the last runTask, in order, and the errors shown.
    QList<AbstractResult*> results;
    QStringList errors;
    // The first line of each error: a write's message goes on to name what was not written.
    QStringList errorLeads() const;
    int association = 32;
    static const QDateTime meterTime;

private:
    void makeDevice();
    void disconnectMeterOnly();
    // Runs the event loop until `done` holds or the time is out; whether it holds.
    bool waitAnnounced(const std::function<bool()>& done, int timeoutMs);
    void writeSettings(quint16 port);
    void writeSerialSettings(const QString& portName);
    DeviceState state() const;

    QTemporaryDir workDir;
    QString previousDir;
    DeviceState lastState = DeviceNone;
};
