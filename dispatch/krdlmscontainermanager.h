#pragma once

#include "dispatch/abstractresult.h"
#include "dispatch/krtaskroute.h"
#include "dispatch/taskhandler.h"
#include "link/devicestate.h"
#include "link/writeoutcome.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class AbstractTask;
class KRContainerData;
class KRDLMSContainerManager;
class OrlitDLMSDevice;

// Stands in the GUI thread between the main window and the device worker: turns tasks into batches
// for the containers, polls the worker's state every 100 ms and reacts once to each change
// (publishes the connected meter, lets the container decode, deletes the containers when the link
// is gone), and keeps the link alive every 20 s while connected. Owns the containers; a container
// that a running batch still uses is deleted only after the batch has ended. A task that arrives
// while a batch is outstanding or a keep-alive runs waits, in order, for its turn (behind a
// keep-alive it shows as the batch it will be, so that Stop can end the wait); a task that comes
// with no meter connected, or that still waits when the link ends unasked, is not sent, and the
// user is told so; a write that waited leaves its page the user's values, as one whose requests
// never left. A message (the worker's, a container's, a keep-alive's) comes once the window has
// been told how the batch or keep-alive ended.
class KRDLMSContainerManager : public QObject, public TaskHandler
{
    Q_OBJECT

public:
    explicit KRDLMSContainerManager(OrlitDLMSDevice* device);
    ~KRDLMSContainerManager() override;

    void SetTaskRoute(int taskId, const KRTaskRoute& route);
    // The name the user knows an attribute by (method: its index negated), for the message of a
    // write that did not go through; without one the logical name stands.
    void SetWriteCaption(const QString& logicalName, int attribute, const QString& caption);
    // The name the user knows a task by, for the message of a task that was not sent.
    void SetTaskCaption(int taskId, const QString& caption);
    // The one message of a write batch that left something undone; empty when all went through.
    // `rereads`: the page is read anew, as not all of the write could be read back.
    QString WriteOutcomeText(const KRWriteOutcome& outcome, bool keepsRefused, bool rereads) const;
    // The route of a task id; null for an id no container serves.
    const KRTaskRoute* Route(int taskId) const;
    KRContainerData* Container(int slot) const;
    KRContainerData* CurrentContainer() const { return currentContainer; }

    void EnableDisableDeviceKeepAlive(bool enable);
    void setKeepAliveInterval(int milliseconds);

    void RunReadingTask();
    void RunRecordingTask(int id);
    void ReadingData(bool afterWriting);

signals:
    void signalStateDeviceInfo(DeviceState state);
    void signalOnTrace(QString str);
    void pushResult(AbstractResult* result) override;
    void signalErrorMessage(QString message);
    void signalNotifyProgress(int progress);

public slots:
    void ConnectPU();
    void DisconnectPU();
    void StopReadWritePU();
    void pullTask(AbstractTask* task) override;
    void cleanTask(int idTask);
    void RefreshData();
    void updatePartOfData();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void StartTask(int taskId);
    // A batch ended that was a write: report it once and show only what the meter gave, with the
    // user's values kept where the meter may not hold them. EndWrite is false when no write had ended;
    // a stopped one is followed by no reading.
    void EndWriteBatch(bool linkGone);
    bool EndWrite(bool linkGone, bool stopped);
    void EndStoppedBatch();
    void ShowWriteFollowUp();
    void TellWrite(bool judged);
    static WriteReport ReportOf(const KRWriteOutcome& outcome, bool keepsRefused);
    // The name the user knows a written attribute or method by.
    QString Caption(const KRWriteOutcome::Entry& entry) const;
    QString TaskCaption(int taskId) const;
    // The device is connected to the meter, idle or in a batch.
    bool LinkUp() const;
    void ForgetWriteParametersBetweenBatches();
    void forwardResult(AbstractResult* result);
    std::function<void()> TakeTask(AbstractTask* task);
    bool BatchOutstanding() const;
    void RunPendingTasks();
    struct PendingTask;
    void LeaveUnsent(const PendingTask& pending);
    void KeepUnsentWrite(const QList<QVariant>& list);
    void TellNotSent(const QList<int>& taskIds);
    void ShowState();
    void MonitoringDeviceStatusChanges();
    // Shows a message once the window shows how its batch ended.
    void Tell(const QString& text);
    void TellHeldMessages();
    bool Settled() const;
    void RefreshStateConnected();
    void DestroyContainerData();
    void RetireContainer(KRContainerData* container);
    void DeleteRetiredContainers();
    void WaitForBatchEnd();

    int stateTimerId = 0;
    int keepAliveTimerId = 0;
    int keepAliveInterval = 20000;
    OrlitDLMSDevice* device;
    QDateTime periodStart;
    QDateTime periodEnd;
    int currentTaskId = 0;
    // The task whose batch runs or last ran; its results carry it whatever task came since.
    int batchTaskId = 0;
    // The container refused the last write task: its (empty) batch shows nothing new.
    bool writeRefused = false;
    // A stop or a dropped task asked containers to forget what their write tasks handed over.
    bool forgetWriteParameters = false;
    bool polling = false;
    bool telling = false;
    // A task that waited is ended without the device: its write is kept as not sent.
    bool leavingUnsent = false;
    // Messages waiting for the end of their batch to be shown first.
    QStringList heldMessages;
    // A write has ended and the result that shows it is still to come, with this report.
    bool writeFollowUp = false;
    WriteReport writeReport;
    // A write whose message waits for the reads its container asked after it.
    struct HeldWrite
    {
        KRWriteOutcome outcome;
        bool keepsRefused = false;
        bool rereads = false;
        bool reported = false; // its result carries a report: the write was not refused
    };
    HeldWrite heldWrite;
    bool writeHeld = false;
    QHash<QString, QString> writeCaptions;
    QHash<int, QString> taskCaptions;
    ConnectResult connectResult;
    DeviceState deviceState = DeviceNone;
    DeviceState previousDeviceState = DeviceNone;
    // The state the window was last told.
    DeviceState shownState = DeviceNone;
    KRContainerData* currentContainer = nullptr;
    QMap<int, KRContainerData*> containerSlots;
    QHash<int, KRTaskRoute> routes;
    // Taken out of their slots while a batch still used their objects.
    QList<KRContainerData*> retiredContainers;
    // Tasks taken while a batch was outstanding or a keep-alive ran, each waiting for its turn.
    struct PendingTask
    {
        int taskId;
        std::function<void()> run;
    };
    QList<PendingTask> pendingTasks;
};
