#include "dispatch/krdlmscontainermanager.h"

#include "dispatch/abstracttask.h"
#include "dispatch/krcontainerdata.h"
#include "link/gxcommunicator.h"
#include "link/orlitdlmsdevice.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <QThread>
#include <QTimerEvent>

namespace {
const int statePollInterval = 100;
}

KRDLMSContainerManager::KRDLMSContainerManager(OrlitDLMSDevice* device) : QObject(nullptr), device(device)
{
    stateTimerId = startTimer(statePollInterval);
    EnableDisableDeviceKeepAlive(true);
    connect(device, &OrlitDLMSDevice::onTrace, this, &KRDLMSContainerManager::signalOnTrace);
    connect(device, &OrlitDLMSDevice::signalNotifyProgress, this, &KRDLMSContainerManager::signalNotifyProgress);
    connect(device, &OrlitDLMSDevice::signalErrorMessage, this, &KRDLMSContainerManager::signalErrorMessage);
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
        return;
    case ConnectionTask::Id:
        StartTask(task->id());
        ConnectPU();
        return;
    default:
        break;
    }
    // The worker would run a task handed over now behind the running batch, but the end of that
    // batch could no longer be told from the end of this one: the task waits for its turn.
    std::function<void()> run = TakeTask(task);
    if (BatchOutstanding() || !pendingTasks.isEmpty())
        pendingTasks.append(std::move(run));
    else
        run();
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
            emit signalErrorMessage(tr("Задача %1 не поддерживается программой").arg(taskId));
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
    if (result)
        result->taskId = batchTaskId;
    emit pushResult(result);
}

void KRDLMSContainerManager::RunPendingTasks()
{
    while (!pendingTasks.isEmpty() && !BatchOutstanding()) {
        const std::function<void()> run = pendingTasks.takeFirst();
        run();
    }
}

void KRDLMSContainerManager::RunReadingTask()
{
    if (!currentContainer)
        return;
    connect(currentContainer, &KRContainerData::signalUpdateData, this, &KRDLMSContainerManager::forwardResult,
            Qt::UniqueConnection);
    batchTaskId = currentTaskId;
    QString error;
    const QList<QVariant> list = !periodStart.isValid() && !periodEnd.isValid()
                                     ? currentContainer->GetObjectsForRead(error)
                                     : currentContainer->GetObjectsForRead(error, periodStart, periodEnd);
    device->ReadObjects(list);
    if (!error.isEmpty())
        emit signalErrorMessage(error);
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
    QString error;
    const QList<QVariant> list = currentContainer->GetObjectsForWrite(error, id);
    // The user's edits stay on the page: no result follows a write that never left.
    writeRefused = !error.isEmpty() && list.isEmpty();
    device->WriteObjects(list);
    if (!error.isEmpty())
        emit signalErrorMessage(error);
}

void KRDLMSContainerManager::ReadingData(bool afterWriting)
{
    if (!currentContainer)
        return;
    QString error;
    device->ReadObjects(afterWriting ? currentContainer->TakeListReadObjectsAfterWriting(error)
                                     : currentContainer->GetObjectsForRead(error));
    if (!error.isEmpty())
        emit signalErrorMessage(error);
}

void KRDLMSContainerManager::RefreshData()
{
    if (!currentContainer)
        return;
    if (currentContainer->IsNeedReadDataAfterWriting())
        ReadingData(true);
    else
        currentContainer->RefreshData();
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
    if (event->timerId() == stateTimerId)
        MonitoringDeviceStatusChanges();
    else if (event->timerId() == keepAliveTimerId && deviceState == DeviceConnected)
        device->KeepAlive();
}

void KRDLMSContainerManager::MonitoringDeviceStatusChanges()
{
    if (!retiredContainers.isEmpty() && !device->IsBatchRunning())
        DeleteRetiredContainers();
    if (forgetWriteParameters && !device->IsBatchRunning())
        ForgetWriteParametersBetweenBatches();

    quint64 transitions = 0;
    device->GetStatus(deviceState, previousDeviceState, transitions);
    if (deviceState == previousDeviceState) {
        RunPendingTasks();
        return;
    }
    if (previousDeviceState == DeviceConnecting && deviceState == DeviceConnected) {
        RefreshStateConnected();
    } else if (previousDeviceState == DeviceWriting && deviceState == DeviceConnected) {
        EndWriteBatch(false);
    } else if (previousDeviceState == DeviceReading && deviceState == DeviceConnected) {
        RefreshData();
    } else if (deviceState == DeviceDisconnected) {
        EndWriteBatch(true);
        // Also when the link was lost without the disconnecting step (an adapter pulled out).
        if (!pendingTasks.isEmpty())
            forgetWriteParameters = true;
        pendingTasks.clear();
        DestroyContainerData();
    }
    // Acknowledges only the transition handled here. A newer one waits for the next poll, also a
    // batch that the refresh started and the worker has already ended (a read after writing).
    device->AcknowledgeTransitions(transitions);
    emit signalStateDeviceInfo(deviceState);
    RunPendingTasks();
}

void KRDLMSContainerManager::EndWriteBatch(bool linkGone)
{
    KRWriteOutcome outcome;
    const bool wrote = device->TakeWriteOutcome(outcome);
    const bool refused = writeRefused;
    writeRefused = false;
    if (!wrote) {
        if (!linkGone)
            RefreshData();
        return;
    }
    if (outcome.stopped)
        return;
    const QString text = WriteOutcomeText(outcome);
    if (refused) {
        if (currentContainer)
            currentContainer->DropReadAfterWriting();
    } else if (linkGone) {
        if (currentContainer)
            currentContainer->DropReadAfterWriting();
        PushLastResult();
    } else if (!outcome.readBackComplete) {
        // Some written attribute would not be read back: the page's whole read tells what the meter holds.
        if (currentContainer)
            currentContainer->DropReadAfterWriting();
        ReadingData(false);
    } else {
        RefreshData();
    }
    if (!text.isEmpty())
        emit signalErrorMessage(text);
}

// The objects hold typed values the meter did not confirm; the page gets back what was last read.
void KRDLMSContainerManager::PushLastResult()
{
    if (currentContainer && currentContainer->LastResult())
        forwardResult(currentContainer->LastResult());
}

void KRDLMSContainerManager::ForgetWriteParametersBetweenBatches()
{
    forgetWriteParameters = false;
    for (KRContainerData* container : qAsConst(containerSlots)) {
        if (container)
            container->ForgetWriteParameters();
    }
}

QString KRDLMSContainerManager::WriteOutcomeText(const KRWriteOutcome& outcome) const
{
    if (outcome.notWritten.isEmpty() && outcome.readBackComplete && !outcome.linkLost)
        return QString();
    QStringList lines{device->GetErrorWriteDataFailedString()};
    bool secretUnanswered = false;
    if (!outcome.notWritten.isEmpty()) {
        lines << tr("Не записано:");
        for (const KRWriteOutcome::Failure& failure : outcome.notWritten) {
            const int key = failure.method > 0 ? -failure.method : failure.attribute;
            QString caption = writeCaptions.value(failure.logicalName + QLatin1Char('/') + QString::number(key));
            if (caption.isEmpty())
                caption = failure.method > 0 ? tr("%1, метод %2").arg(failure.logicalName).arg(failure.method)
                                             : tr("%1, атрибут %2").arg(failure.logicalName).arg(failure.attribute);
            switch (failure.reason) {
            case KRWriteOutcome::Refused:
                lines << tr("• %1 — прибор учета отказал: %2").arg(caption, meterAnswerText(failure.code));
                break;
            case KRWriteOutcome::NoAnswer:
                lines << tr("• %1 — прибор учета не ответил").arg(caption);
                secretUnanswered = secretUnanswered || failure.secret;
                break;
            case KRWriteOutcome::NotSent:
                lines << tr("• %1 — запрос не отправлен: %2")
                             .arg(caption, QCoreApplication::translate(
                                               "GXCommunicator", GXCommunicator::GetDLMSErrorMessage(failure.code)));
                break;
            case KRWriteOutcome::NotTried:
                lines << tr("• %1 — запись прервана до него").arg(caption);
                break;
            }
        }
    }
    if (outcome.linkLost)
        lines << tr("Запись не завершена: связь с прибором учета потеряна. На странице оставлены значения, "
                    "прочитанные с прибора учета до записи.");
    else if (!outcome.readBackComplete)
        lines << tr("Записанные значения не удалось прочитать с прибора учета: на странице оставлены значения, "
                    "прочитанные до записи.");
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
    if (deviceState == DeviceDisconnecting || deviceState == DeviceStopping)
        return;
    if (deviceState == DeviceReading || deviceState == DeviceWriting)
        emit signalNotifyProgress(100);
    device->Disconnect();
}

void KRDLMSContainerManager::StopReadWritePU()
{
    qDebug() << "< Stop task read/write >";
    if (deviceState != DeviceReading && deviceState != DeviceWriting)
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
