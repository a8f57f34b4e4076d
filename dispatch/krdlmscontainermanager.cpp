#include "dispatch/krdlmscontainermanager.h"

#include "dispatch/abstracttask.h"
#include "dispatch/krcontainerdata.h"
#include "dlms/objects/cgxdlmsobject.h"
#include "link/gxcommunicator.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/orlitdlmsdevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QScopedValueRollback>
#include <QThread>
#include <QTimerEvent>

#include <utility>

namespace {
const int statePollInterval = 100;
}

KRDLMSContainerManager::KRDLMSContainerManager(OrlitDLMSDevice* device) : QObject(nullptr), device(device)
{
    stateTimerId = startTimer(statePollInterval);
    EnableDisableDeviceKeepAlive(true);
    connect(device, &OrlitDLMSDevice::onTrace, this, &KRDLMSContainerManager::signalOnTrace);
    connect(device, &OrlitDLMSDevice::signalNotifyProgress, this, &KRDLMSContainerManager::signalNotifyProgress);
    connect(device, &OrlitDLMSDevice::signalErrorMessage, this, &KRDLMSContainerManager::Tell);
    // Queued ahead of the refresh each read triggers, so it reaches the container whose batch it is.
    connect(device, &OrlitDLMSDevice::signalAfterRead, this, [this](const QString& logicalName, int attribute) {
        if (currentContainer)
            currentContainer->NoteRead(logicalName, attribute);
    });
    // The worker waits while a container decodes early, so the decoding never overlaps the worker
    // filling the next object.
    connect(device, &OrlitDLMSDevice::signalUpdateData, this, &KRDLMSContainerManager::updatePartOfData,
            Qt::BlockingQueuedConnection);
}

KRDLMSContainerManager::~KRDLMSContainerManager()
{
    device->disconnect(this);
    WaitForBatchEnd();
    DestroyContainerData();
    DeleteRetiredContainers();
}

// At the end of the program a batch may still fill the objects of a container; stop it and let it end.
void KRDLMSContainerManager::WaitForBatchEnd()
{
    if (!device->IsBatchRunning())
        return;
    device->StopReadWrite();
    // The program ends: a write's exchange in flight is not waited for either.
    if (device->dlmsCommunicator)
        device->dlmsCommunicator->PermitOperationReadWrite(false);
    while (device->IsBatchRunning()) {
        // An early refresh the worker waits for would never run now; dropping it lets the worker on.
        QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
        QThread::msleep(10);
    }
}

void KRDLMSContainerManager::SetTaskRoute(int taskId, const KRTaskRoute& route)
{
    routes.insert(taskId, route);
}

void KRDLMSContainerManager::SetWriteCaption(const QString& logicalName, int attribute, const QString& caption)
{
    writeCaptions.insert(logicalName + QLatin1Char('/') + QString::number(attribute), caption);
}

void KRDLMSContainerManager::SetTaskCaption(int taskId, const QString& caption)
{
    taskCaptions.insert(taskId, caption);
}

const KRTaskRoute* KRDLMSContainerManager::Route(int taskId) const
{
    const auto found = routes.constFind(taskId);
    return found == routes.constEnd() ? nullptr : &found.value();
}

KRContainerData* KRDLMSContainerManager::Container(int slot) const
{
    return containerSlots.value(slot, nullptr);
}

void KRDLMSContainerManager::EnableDisableDeviceKeepAlive(bool enable)
{
    if (keepAliveTimerId != 0) {
        killTimer(keepAliveTimerId);
        keepAliveTimerId = 0;
    }
    if (enable)
        keepAliveTimerId = startTimer(keepAliveInterval);
}

void KRDLMSContainerManager::setKeepAliveInterval(int milliseconds)
{
    keepAliveInterval = milliseconds;
    if (keepAliveTimerId != 0)
        EnableDisableDeviceKeepAlive(true);
}

void KRDLMSContainerManager::pullTask(AbstractTask* task)
{
    switch (task->id()) {
    case DisconnectionTask::Id:
        StartTask(task->id());
        pendingTasks.clear();
        DisconnectPU();
        return;
    case StopReadWriteTask::Id:
        StartTask(task->id());
        // The user stops the reading and writing, also the part still waiting.
        pendingTasks.clear();
        forgetWriteParameters = true;
        StopReadWritePU();
        // A task that waited for a keep-alive ends here: nothing of it had left.
        ShowState();
        return;
    case ConnectionTask::Id:
        StartTask(task->id());
        ConnectPU();
        return;
    default:
        break;
    }
    // A page may give its task after the link went (its question was open meanwhile): handed to the
    // worker it would be reported as unanswered, though nothing left.
    if (!LinkUp()) {
        TellNotSent({task->id()});
        return;
    }
    // The worker would run a task handed over now behind the running batch, but the end of that
    // batch could no longer be told from the end of this one: the task waits for its turn. Behind a
    // keep-alive too: one waiting on a silent meter would hold the batch in the worker, past the
    // user's Stop, and end the link under it.
    std::function<void()> run = TakeTask(task);
    if (BatchOutstanding() || device->IsKeepAliveRunning() || !pendingTasks.isEmpty()) {
        pendingTasks.append({task->id(), std::move(run)});
        ShowState();
    } else {
        run();
    }
}

// A task that waited for its turn when the link ended unasked. A write ends as one whose requests
// never left: its page is shown what the meter last gave, with the user's values kept over it,
// marked, as after a write the lost link cut before its first request. Nothing reaches the device.
void KRDLMSContainerManager::LeaveUnsent(const PendingTask& pending)
{
    const KRTaskRoute* route = Route(pending.taskId);
    if (!route || route->reads())
        return;
    const QScopedValueRollback<bool> notSending(leavingUnsent, true);
    pending.run();
}

void KRDLMSContainerManager::KeepUnsentWrite(const QList<QVariant>& list)
{
    KRWriteOutcome outcome;
    outcome.linkLost = true;
    outcome.readBackComplete = false;
    for (const QVariant& element : list) {
        const GxDlmsObjectWrite record = qvariant_cast<GxDlmsObjectWrite>(element);
        if (!record.object)
            continue;
        for (const GxAttributeWrite& request : record.attributes) {
            KRWriteOutcome::Entry entry;
            entry.object = record.object;
            entry.logicalName = QString::fromStdString(record.object->GetLogicalName());
            entry.attribute = request.isMethod ? 0 : request.attribute;
            entry.method = request.isMethod ? request.methodIndex : 0;
            entry.state = KRWriteOutcome::NotSent;
            outcome.entries << entry;
        }
    }
    // A command keeps nothing; a page's result now would only show it anew, and could take from it
    // the edits an earlier cut write left.
    WriteReport report = ReportOf(outcome, currentContainer->KeepsRefusedEdits());
    if (report.isEmpty())
        return;
    currentContainer->SettleWrite(outcome);
    writeReport = report;
    // The not-sent message names it.
    writeReport.setTold(true);
    writeFollowUp = true;
    currentContainer->DropReadAfterWriting();
    currentContainer->RefreshData();
}

// Said of a task the link ended before: it was given after the link went, or waited for its turn
// when the link ended unasked.
void KRDLMSContainerManager::TellNotSent(const QList<int>& taskIds)
{
    QStringList lines{tr("Не отправлено: нет подключения к прибору учета.")};
    for (int taskId : taskIds)
        lines << tr("• %1").arg(TaskCaption(taskId));
    Tell(lines.join(QLatin1Char('\n')));
}

// The device's state as the poll last saw it; while a task waits only for a keep-alive, the state of
// the batch it will be, so that the window shows it under way and offers Stop. Once a task has been
// handed over, the poll tells the device's own states.
void KRDLMSContainerManager::ShowState()
{
    if (BatchOutstanding())
        return;
    DeviceState shown = deviceState;
    if (deviceState == DeviceConnected && !pendingTasks.isEmpty()) {
        const KRTaskRoute* route = Route(pendingTasks.first().taskId);
        const bool read = !route || route->reads();
        shown = read ? DeviceReading : DeviceWriting;
    }
    if (shown == shownState)
        return;
    shownState = shown;
    emit signalStateDeviceInfo(shown);
}

void KRDLMSContainerManager::StartTask(int taskId)
{
    periodStart = QDateTime();
    periodEnd = QDateTime();
    currentTaskId = taskId;
}

// Copies out of the task what it asks (the task is not kept) and returns what runs in its turn.
std::function<void()> KRDLMSContainerManager::TakeTask(AbstractTask* task)
{
    const int taskId = task->id();
    const auto found = routes.constFind(taskId);
    if (found == routes.constEnd()) {
        return [this, taskId] {
            StartTask(taskId);
            // A page whose task nothing serves would wait for a result for ever.
            qWarning() << "no container serves task" << taskId;
            Tell(tr("Задача %1 не поддерживается программой").arg(taskId));
        };
    }
    const KRTaskRoute& route = found.value();
    KRContainerData* container = containerSlots.value(route.slot, nullptr);
    if (!container && !route.needsExisting && route.create) {
        container = route.create(device);
        if (container)
            containerSlots.insert(route.slot, container);
    }
    if (!container)
        return [this, taskId] { StartTask(taskId); };

    Period period;
    if (route.action == KRTaskRoute::ReadPeriod) {
        if (const auto* dated = dynamic_cast<const Period*>(task))
            period = *dated;
    }
    // The container copies the parameters at once: the page may change or drop its task.
    if ((route.action == KRTaskRoute::WriteParameters || route.action == KRTaskRoute::WriteParametersTaskId)
        && route.setParameters)
        route.setParameters(container, task);
    std::function<void()> custom;
    if (route.action == KRTaskRoute::Custom && route.custom)
        custom = route.custom(this, container, task);

    const int slot = route.slot;
    const KRTaskRoute::Action action = route.action;
    const int writeId = route.writeId;
    QPointer<KRContainerData> held(container);
    return [this, taskId, slot, action, writeId, period, held, custom] {
        StartTask(taskId);
        // A tab closed or a link lost since the task was taken has freed the container.
        if (!held || containerSlots.value(slot, nullptr) != held)
            return;
        currentContainer = held;
        switch (action) {
        case KRTaskRoute::Read:
            RunReadingTask();
            break;
        case KRTaskRoute::ReadPeriod:
            periodStart = period.start;
            periodEnd = period.end;
            RunReadingTask();
            break;
        case KRTaskRoute::Write:
        case KRTaskRoute::WriteParameters:
            RunRecordingTask(writeId);
            break;
        case KRTaskRoute::WriteTaskId:
        case KRTaskRoute::WriteParametersTaskId:
            RunRecordingTask(taskId);
            break;
        case KRTaskRoute::Custom:
            if (custom)
                custom();
            break;
        }
    };
}

bool KRDLMSContainerManager::LinkUp() const
{
    DeviceState current = DeviceNone;
    DeviceState previous = DeviceNone;
    device->GetStatus(current, previous);
    return current == DeviceConnected || current == DeviceReading || current == DeviceWriting
           || current == DeviceStopping;
}

// A batch runs, or has ended and the poll has not yet let its container decode it.
bool KRDLMSContainerManager::BatchOutstanding() const
{
    if (device->IsBatchRunning())
        return true;
    DeviceState current = DeviceNone;
    DeviceState previous = DeviceNone;
    device->GetStatus(current, previous);
    return current != previous;
}

void KRDLMSContainerManager::forwardResult(AbstractResult* result)
{
    if (result) {
        result->taskId = batchTaskId;
        result->write = writeReport;
    }
    // The report goes with the one result that shows the write.
    writeReport.clear();
    writeFollowUp = false;
    emit pushResult(result);
}

void KRDLMSContainerManager::RunPendingTasks()
{
    // A link that is ending tells its waiting tasks once it has ended.
    while (!pendingTasks.isEmpty() && !BatchOutstanding() && !device->IsKeepAliveRunning() && LinkUp()) {
        const std::function<void()> run = pendingTasks.takeFirst().run;
        run();
    }
}

void KRDLMSContainerManager::RunReadingTask()
{
    if (!currentContainer || leavingUnsent)
        return;
    connect(currentContainer, &KRContainerData::signalUpdateData, this, &KRDLMSContainerManager::forwardResult,
            Qt::UniqueConnection);
    batchTaskId = currentTaskId;
    writeReport.clear();
    writeFollowUp = false;
    QString error;
    const QList<QVariant> list = !periodStart.isValid() && !periodEnd.isValid()
                                     ? currentContainer->GetObjectsForRead(error)
                                     : currentContainer->GetObjectsForRead(error, periodStart, periodEnd);
    currentContainer->NoteReadRequests(list);
    device->ReadObjects(list);
    if (!error.isEmpty())
        Tell(error);
}

void KRDLMSContainerManager::RunRecordingTask(int id)
{
    if (!currentContainer)
        return;
    // A write may be the first task of its container (a relay switched before any reading); its
    // page must still get the result of the refresh that follows.
    connect(currentContainer, &KRContainerData::signalUpdateData, this, &KRDLMSContainerManager::forwardResult,
            Qt::UniqueConnection);
    batchTaskId = currentTaskId;
    writeReport.clear();
    writeFollowUp = false;
    QString error;
    const QList<QVariant> list = currentContainer->GetObjectsForWrite(error, id);
    // With the link gone nothing is handed over; a refusal adds nothing to what the user is told.
    if (leavingUnsent) {
        KeepUnsentWrite(list);
        return;
    }
    // The user's edits stay on the page: no result follows a write that never left.
    writeRefused = !error.isEmpty() && list.isEmpty();
    device->WriteObjects(list);
    if (!error.isEmpty())
        Tell(error);
}

void KRDLMSContainerManager::ReadingData(bool afterWriting)
{
    if (!currentContainer)
        return;
    QString error;
    const QList<QVariant> list = afterWriting ? currentContainer->TakeListReadObjectsAfterWriting(error)
                                              : currentContainer->GetObjectsForRead(error);
    currentContainer->NoteReadRequests(list);
    device->ReadObjects(list);
    if (!error.isEmpty())
        Tell(error);
}

void KRDLMSContainerManager::RefreshData()
{
    if (!currentContainer) {
        TellWrite(false);
        return;
    }
    if (currentContainer->IsNeedReadDataAfterWriting()) {
        ReadingData(true);
    } else {
        TellWrite(true);
        currentContainer->RefreshData();
    }
}

void KRDLMSContainerManager::updatePartOfData()
{
    if (!currentContainer)
        return;
    switch (batchTaskId) {
    case 20:
    case 22:
    case 30:
    case 70:
    case 73:
        device->TakeHandOver();
        currentContainer->RefreshData();
        device->PublishHandOver();
        break;
    default:
        break;
    }
}

void KRDLMSContainerManager::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == stateTimerId) {
        MonitoringDeviceStatusChanges();
        return;
    }
    // A keep-alive still waiting on a silent meter is not asked again behind itself.
    if (event->timerId() == keepAliveTimerId && deviceState == DeviceConnected && !device->IsKeepAliveRunning())
        device->KeepAlive();
}

void KRDLMSContainerManager::MonitoringDeviceStatusChanges()
{
    // A message box runs an event loop of its own: a poll it let in would handle the next change
    // behind the box, and show the next messages over it.
    if (polling)
        return;
    const QScopedValueRollback<bool> inPoll(polling, true);
    if (!retiredContainers.isEmpty() && !device->IsBatchRunning())
        DeleteRetiredContainers();
    if (forgetWriteParameters && !device->IsBatchRunning())
        ForgetWriteParametersBetweenBatches();

    quint64 transitions = 0;
    device->GetStatus(deviceState, previousDeviceState, transitions);
    if (deviceState == previousDeviceState) {
        if (!heldMessages.isEmpty() && Settled())
            TellHeldMessages();
        RunPendingTasks();
        ShowState();
        return;
    }
    if (previousDeviceState == DeviceConnecting && deviceState == DeviceConnected) {
        RefreshStateConnected();
    } else if (previousDeviceState == DeviceWriting && deviceState == DeviceConnected) {
        EndWriteBatch(false);
    } else if (previousDeviceState == DeviceReading && deviceState == DeviceConnected) {
        if (currentContainer)
            currentContainer->KeepMeterValues();
        RefreshData();
    } else if (previousDeviceState == DeviceStopping && deviceState == DeviceConnected) {
        EndStoppedBatch();
    } else if (deviceState == DeviceDisconnected) {
        EndWriteBatch(true);
        // Also when the link was lost without the disconnecting step (an adapter pulled out). What
        // waited for a batch or a keep-alive never left: told as a task given after the link went.
        if (!pendingTasks.isEmpty()) {
            forgetWriteParameters = true;
            QList<int> waited;
            for (const PendingTask& pending : qAsConst(pendingTasks))
                waited << pending.taskId;
            const QList<PendingTask> unsent = std::exchange(pendingTasks, {});
            for (const PendingTask& pending : unsent)
                LeaveUnsent(pending);
            TellNotSent(waited);
        }
        DestroyContainerData();
    }
    // Acknowledges only the transition handled here. A newer one waits for the next poll, also a
    // batch that the refresh started and the worker has already ended (a read after writing).
    device->AcknowledgeTransitions(transitions);
    shownState = deviceState;
    emit signalStateDeviceInfo(deviceState);
    if (!heldMessages.isEmpty() && Settled())
        TellHeldMessages();
    RunPendingTasks();
    ShowState();
}

// Every message goes through here, the worker's too. A box stops the user until it is answered,
// and the window behind it must not still show a batch running (its progress, Stop) that has
// ended: a message waits until the window has been told how the batch ended.
void KRDLMSContainerManager::Tell(const QString& text)
{
    heldMessages.append(text);
    if (!polling && Settled())
        TellHeldMessages();
}

void KRDLMSContainerManager::TellHeldMessages()
{
    // A box runs an event loop of its own; a message that comes meanwhile is shown after it, not
    // over it.
    if (telling)
        return;
    const QScopedValueRollback<bool> inTelling(telling, true);
    while (!heldMessages.isEmpty())
        emit signalErrorMessage(heldMessages.takeFirst());
}

// No batch or keep-alive runs or waits for the poll, and the link is in a state the user can act in,
// not stopping, connecting or disconnecting. A keep-alive that fails ends the link: its message
// comes after that.
bool KRDLMSContainerManager::Settled() const
{
    if (BatchOutstanding() || device->IsKeepAliveRunning())
        return false;
    DeviceState current = DeviceNone;
    DeviceState previous = DeviceNone;
    device->GetStatus(current, previous);
    return current == DeviceConnected || current == DeviceDisconnected || current == DeviceNone;
}

void KRDLMSContainerManager::EndWriteBatch(bool linkGone)
{
    if (EndWrite(linkGone, false))
        return;
    if (!linkGone)
        RefreshData();
    else
        ShowWriteFollowUp();
}

bool KRDLMSContainerManager::EndWrite(bool linkGone, bool stopped)
{
    KRWriteOutcome outcome;
    if (!device->TakeWriteOutcome(outcome))
        return false;
    const bool refused = writeRefused;
    writeRefused = false;
    // The user asked for an end: the read-back of what was sent is the last word of the meter, and
    // a new reading would keep the user waiting for what the write never touched.
    stopped = stopped || outcome.stopped;
    const bool rereads = !refused && !linkGone && !stopped && !outcome.readBackComplete;
    heldWrite = {outcome, currentContainer && currentContainer->KeepsRefusedEdits(), rereads,
                 !refused && currentContainer};
    writeHeld = true;
    if (refused || !currentContainer) {
        if (currentContainer)
            currentContainer->DropReadAfterWriting();
        TellWrite(false);
    } else {
        currentContainer->SettleWrite(outcome);
        writeFollowUp = true;
        if (linkGone || stopped) {
            // The last the page sees before the containers go, or after a stop: what the meter
            // confirmed or last gave.
            currentContainer->DropReadAfterWriting();
            TellWrite(false);
            currentContainer->RefreshData();
        } else if (rereads) {
            // Some listed attribute would not be read back: the page's whole read tells what the meter holds.
            currentContainer->DropReadAfterWriting();
            TellWrite(false);
            ReadingData(false);
        } else {
            // Told once the reads the container asks after the write have ended.
            RefreshData();
        }
    }
    return true;
}

// The write's one message, and the report its result carries. A container that read more after
// the write judges it first by what those reads showed.
void KRDLMSContainerManager::TellWrite(bool judged)
{
    if (!writeHeld)
        return;
    writeHeld = false;
    if (judged && heldWrite.reported && currentContainer)
        currentContainer->JudgeWrite(heldWrite.outcome);
    const QString text = WriteOutcomeText(heldWrite.outcome, heldWrite.keepsRefused, heldWrite.rereads);
    if (heldWrite.reported) {
        writeReport = ReportOf(heldWrite.outcome, heldWrite.keepsRefused);
        writeReport.setTold(!text.isEmpty());
    }
    if (!text.isEmpty())
        Tell(text);
}

// A stopped write still ends as every write does, with no reading after it.
void KRDLMSContainerManager::EndStoppedBatch()
{
    if (!EndWrite(false, true))
        ShowWriteFollowUp();
}

// The read that followed a write was stopped or lost its line: the page is shown what its objects
// hold, the meter's values as far as they were read and the ones the write confirmed.
void KRDLMSContainerManager::ShowWriteFollowUp()
{
    TellWrite(false);
    if (!writeFollowUp || !currentContainer)
        return;
    currentContainer->DropReadAfterWriting();
    currentContainer->RefreshData();
}

WriteReport KRDLMSContainerManager::ReportOf(const KRWriteOutcome& outcome, bool keepsRefused)
{
    WriteReport report;
    for (const KRWriteOutcome::Entry& entry : outcome.entries) {
        const bool unanswered = entry.state == KRWriteOutcome::Unknown || entry.state == KRWriteOutcome::NotSent;
        const bool kept = unanswered || (keepsRefused && entry.state == KRWriteOutcome::Refused);
        if (!entry.isMethod() && kept && !entry.stored())
            report.keepTyped(entry.logicalName, entry.attribute);
    }
    return report;
}

void KRDLMSContainerManager::ForgetWriteParametersBetweenBatches()
{
    forgetWriteParameters = false;
    for (KRContainerData* container : qAsConst(containerSlots)) {
        if (container)
            container->ForgetWriteParameters();
    }
}

QString KRDLMSContainerManager::TaskCaption(int taskId) const
{
    const QString caption = taskCaptions.value(taskId);
    if (!caption.isEmpty())
        return caption;
    const KRTaskRoute* route = Route(taskId);
    if (!route)
        return tr("Задача %1").arg(taskId);
    if (route->reads())
        return tr("Чтение данных с прибора учета");
    return tr("Запись в прибор учета");
}

QString KRDLMSContainerManager::Caption(const KRWriteOutcome::Entry& entry) const
{
    const int key = entry.isMethod() ? -entry.method : entry.attribute;
    const QString caption = writeCaptions.value(entry.logicalName + QLatin1Char('/') + QString::number(key));
    if (!caption.isEmpty())
        return caption;
    return entry.isMethod() ? tr("%1, метод %2").arg(entry.logicalName).arg(entry.method)
                            : tr("%1, атрибут %2").arg(entry.logicalName).arg(entry.attribute);
}

// Each request in exactly one list, each claim made only where it holds: what was written, what
// the meter refused, what may or may not have reached it, what never left, and what the page shows.
QString KRDLMSContainerManager::WriteOutcomeText(const KRWriteOutcome& outcome, bool keepsRefused, bool rereads) const
{
    if (outcome.allStored() && outcome.readBackComplete && !outcome.linkLost && !outcome.disconnected)
        return QString();
    QStringList unchecked;
    QStringList changedByMeter;
    QStringList notWritten;
    QStringList unconfirmed;
    QStringList notSent;
    bool secretUnanswered = false;
    bool shownUnchecked = false;
    bool shownRefused = false;
    bool shownKept = false;
    bool anyUnsent = false;
    const bool gone = outcome.linkLost || outcome.disconnected;
    // A refused value gives way to the meter's, as read after the write or, failing that, before it.
    bool refusedReadAfter = false;
    bool refusedReadBefore = false;
    for (const KRWriteOutcome::Entry& entry : outcome.entries) {
        const QString caption = Caption(entry);
        const bool shown = !entry.secret && !entry.isMethod();
        const QString answer = entry.code != 0 ? meterAnswerText(entry.code) : QString();
        switch (entry.state) {
        case KRWriteOutcome::Written:
            if (entry.readBack && !entry.holdsSent) {
                changedByMeter << tr("• %1").arg(caption);
            } else if (!entry.readBack && shown) {
                unchecked << tr("• %1").arg(caption);
                shownUnchecked = true;
            }
            break;
        case KRWriteOutcome::Refused:
            notWritten << tr("• %1 — прибор учета отказал: %2").arg(caption, answer);
            if (keepsRefused) {
                shownKept = shownKept || shown;
            } else if (shown) {
                shownRefused = true;
                if (entry.readBack || rereads)
                    refusedReadAfter = true;
                else
                    refusedReadBefore = true;
            }
            break;
        case KRWriteOutcome::Unknown:
            anyUnsent = true;
            if (entry.readBack && !entry.holdsSent) {
                if (!answer.isEmpty())
                    notWritten << tr("• %1 — прибор учета ответил: %2, и хранит другое значение").arg(caption, answer);
                else if (entry.answerBrokenOff)
                    notWritten << tr("• %1 — ответ прибора учета прервался, а прибор учета хранит другое значение")
                                      .arg(caption);
                else if (entry.stoppedBeforeAnswer)
                    notWritten << tr("• %1 — запись остановлена до ответа прибора учета, а прибор учета хранит "
                                     "другое значение")
                                      .arg(caption);
                else
                    notWritten << tr("• %1 — прибор учета не ответил и хранит другое значение").arg(caption);
                shownKept = shownKept || shown;
            } else if (entry.readBack) {
                if (!answer.isEmpty())
                    unconfirmed << tr("• %1 — прибор учета ответил: %2, но хранит записанное значение")
                                       .arg(caption, answer);
                else if (entry.answerBrokenOff)
                    unconfirmed << tr("• %1 — ответ прибора учета прервался, но прибор учета хранит записанное "
                                      "значение")
                                       .arg(caption);
                else if (entry.stoppedBeforeAnswer)
                    unconfirmed << tr("• %1 — запись остановлена до ответа прибора учета, но прибор учета хранит "
                                      "записанное значение")
                                       .arg(caption);
                else
                    unconfirmed << tr("• %1 — прибор учета не ответил, но хранит записанное значение").arg(caption);
            } else {
                if (entry.cutOff)
                    unconfirmed << tr("• %1 — связь прервана до ответа прибора учета").arg(caption);
                else if (!answer.isEmpty())
                    unconfirmed << tr("• %1 — прибор учета ответил: %2").arg(caption, answer);
                else if (entry.answerBrokenOff)
                    unconfirmed << tr("• %1 — ответ прибора учета прервался").arg(caption);
                else if (entry.stoppedBeforeAnswer)
                    unconfirmed << tr("• %1 — запись остановлена до ответа прибора учета").arg(caption);
                else
                    unconfirmed << tr("• %1 — прибор учета не ответил").arg(caption);
                secretUnanswered = secretUnanswered || entry.secret;
                shownKept = shownKept || shown;
            }
            break;
        case KRWriteOutcome::NotSent:
            anyUnsent = true;
            shownKept = shownKept || (shown && !entry.stored());
            notSent << (entry.code == 0 ? tr("• %1 — запись прервана до него").arg(caption)
                                        : tr("• %1 — запрос не отправлен: %2")
                                              .arg(caption, QCoreApplication::translate(
                                                                "GXCommunicator",
                                                                GXCommunicator::GetDLMSErrorMessage(entry.code))));
            break;
        }
    }

    QStringList lines;
    if (outcome.stopped)
        lines << tr("Запись остановлена");
    else if (!outcome.allStored())
        lines << device->GetErrorWriteDataFailedString();
    else
        lines << tr("Все значения записаны: прибор учета подтвердил каждую запись, но проверить их чтением не удалось.");
    const auto section = [&lines](const QString& title, const QStringList& entries) {
        if (!entries.isEmpty())
            lines << title << entries;
    };
    section(tr("Записано, но не проверено чтением:"), unchecked);
    section(tr("Записано, но прибор учета хранит другое значение (оно показано на странице):"), changedByMeter);
    section(tr("Не записано:"), notWritten);
    section(tr("Не подтверждено:"), unconfirmed);
    section(tr("Не отправлено:"), notSent);

    QString refusedShown;
    if (refusedReadAfter && refusedReadBefore)
        refusedShown = tr("Вместо отклоненных значений на странице показаны значения, прочитанные с прибора учета.");
    else if (refusedReadAfter)
        refusedShown = tr("Вместо отклоненных значений на странице показаны значения, прочитанные с прибора учета "
                          "после записи.");
    else if (refusedReadBefore)
        refusedShown = tr("Вместо отклоненных значений на странице показаны значения, прочитанные с прибора учета до "
                          "записи.");
    if (gone) {
        if (outcome.disconnected)
            lines << tr("Запись прервана отключением от прибора учета.");
        else
            lines << (anyUnsent ? tr("Запись прервана: связь с прибором учета потеряна.")
                                : tr("Чтение записанных значений прервано: связь с прибором учета потеряна."));
        // Only a page that keeps unwritten edits stays open over the lost link; the others are gone
        // by the time this is read.
        if (shownUnchecked && shownKept)
            lines << tr("Записанные значения показаны на странице такими, какими их принял прибор учета.");
        if (shownKept && !refusedShown.isEmpty())
            lines << refusedShown;
    } else {
        if (rereads)
            lines << tr("Не все записанные значения удалось прочитать с прибора учета: страница читается заново.");
        if (!refusedShown.isEmpty())
            lines << refusedShown;
    }
    // Beside refused values that gave way to the meter's, what the page keeps marked is the rest.
    if (shownKept && shownRefused)
        lines << (gone ? tr("Остальные не записанные изменения выделены на странице.")
                       : tr("Остальные не записанные изменения оставлены на странице и выделены: запись можно "
                            "повторить."));
    else if (shownKept)
        lines << (gone ? tr("Не записанные изменения выделены на странице.")
                       : tr("Не записанные изменения оставлены на странице и выделены: запись можно повторить."));
    if (secretUnanswered)
        lines << tr("Ответ на запись пароля не получен: прибор учета мог уже принять новый пароль. Следующее "
                    "подключение может не удаться, пока в параметрах подключения не указан новый пароль.");
    return lines.join(QLatin1Char('\n'));
}

void KRDLMSContainerManager::RefreshStateConnected()
{
    ConnectResult result;
    if (deviceState == DeviceConnected) {
        result.serialNumber = device->GetSerialNumberStr();
        result.meterModel = device->GetMeterModel(result.serialNumber);
        result.meterKind = device->GetMeterType();
        result.firmwareV5 = device->firmwareV5;
        result.factoryMode = device->factoryModeOn;
        result.modelFlag1 = device->modelListFlags[0];
        result.modelFlag2 = device->modelListFlags[1];
        result.firmwareMajor = device->firmwareMajor;
        result.firmwareMinor = device->firmwareMinor;
    }
    const ConnectionParams* params = device->GetConnectionParams();
    result.physicalId = params->dlmsParams.PhysicalId;
    result.logicalId = params->dlmsParams.LogicalId;
    if (params->MediaType != 0)
        result.connectionDescription = params->netParams.HostName + QLatin1Char(':')
                                       + QString::number(params->netParams.Port);
    else if (params->serialParams.IsModemConnection)
        result.connectionDescription = params->serialParams.PhoneNumber;
    else
        result.connectionDescription = params->serialParams.PortName;
    connectResult = result;
    emit pushResult(&connectResult);
}

void KRDLMSContainerManager::ConnectPU()
{
    if (deviceState != DeviceNone && deviceState != DeviceDisconnected)
        return;
    device->ReinitializationDevice();
    device->InitConnection();
}

void KRDLMSContainerManager::DisconnectPU()
{
    if (!DisconnectTakenIn(deviceState))
        return;
    if (deviceState == DeviceReading || deviceState == DeviceWriting)
        emit signalNotifyProgress(100);
    device->Disconnect();
}

void KRDLMSContainerManager::StopReadWritePU()
{
    qDebug() << "< Stop task read/write >";
    // The device's own state: a task that waited for a keep-alive is shown under way already when
    // it is handed over, before the poll sees its batch start.
    DeviceState current = DeviceNone;
    DeviceState previous = DeviceNone;
    device->GetStatus(current, previous);
    if (current != DeviceReading && current != DeviceWriting)
        return;
    emit signalNotifyProgress(100);
    device->StopReadWrite();
    forgetWriteParameters = true;
}

void KRDLMSContainerManager::cleanTask(int idTask)
{
    QList<int> freed;
    if (idTask == 0) {
        freed = containerSlots.keys();
    } else {
        const auto found = routes.constFind(idTask);
        if (found == routes.constEnd() || !found.value().freedByClose)
            return;
        freed.append(found.value().slot);
    }
    for (int slot : freed) {
        KRContainerData* container = containerSlots.take(slot);
        if (container)
            RetireContainer(container);
    }
}

void KRDLMSContainerManager::DestroyContainerData()
{
    cleanTask(0);
}

void KRDLMSContainerManager::RetireContainer(KRContainerData* container)
{
    if (container == currentContainer)
        currentContainer = nullptr;
    // Its page is gone: nothing it still emits may reach the main window.
    disconnect(container, nullptr, this, nullptr);
    if (device->IsBatchRunning())
        retiredContainers.append(container);
    else
        delete container;
}

void KRDLMSContainerManager::DeleteRetiredContainers()
{
    qDeleteAll(retiredContainers);
    retiredContainers.clear();
}
