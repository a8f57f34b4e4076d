#include "link/orlitdlmsdevice.h"

#include "app/xmlsettingshelper.h"
#include "dlms/client/cgxdlmssecureclient.h"
#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/cgxdlmsconverter.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsdemandregister.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/gxcommunicator.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPair>
#include <QSet>
#include <QThread>

#include <algorithm>

#include <openssl/crypto.h>

namespace {

const char* const readFailedText = QT_TRANSLATE_NOOP("OrlitDLMSDevice", "Ошибка чтения данных");
const char* const writeFailedText = QT_TRANSLATE_NOOP("OrlitDLMSDevice", "Ошибка записи данных");
const char* const noAnswerText =
    QT_TRANSLATE_NOOP("OrlitDLMSDevice", "Не удалось получить ответ от прибора учета в заданное время");
const char* const noSerialNumberText = QT_TRANSLATE_NOOP(
    "OrlitDLMSDevice", "Не удалось прочитать заводской номер прибора учета. Соединение разорвано");

const int tcpMedia = 1;
const int identificationRetries = 3;
// Pauses after a write or method the meter accepted, before the next request.
const unsigned long writeSettleMs = 100;
const unsigned long methodSettleMs = 1000;

QString logicalNameOf(const CGXDLMSObject* object)
{
    return QString::fromStdString(object->GetLogicalName());
}

QString communicatorText(int code)
{
    return QCoreApplication::translate("GXCommunicator", GXCommunicator::GetDLMSErrorMessage(code));
}

// The scaler of a register class: attribute 3 of classes 3 and 4, attribute 4 (scaler_unit) of the
// demand register, whose attribute 3 is last_average_value. 0 for other classes.
int scalerAttributeOf(const CGXDLMSObject* object)
{
    switch (object->GetObjectType()) {
    case DLMS_OBJECT_TYPE_REGISTER:
    case DLMS_OBJECT_TYPE_EXTENDED_REGISTER:
        return 3;
    case DLMS_OBJECT_TYPE_DEMAND_REGISTER:
        return 4;
    default:
        return 0;
    }
}

bool scalerOf(CGXDLMSObject* object, double& scaler)
{
    if (auto* reg = dynamic_cast<CGXDLMSRegister*>(object)) {
        scaler = reg->GetScaler();
        return true;
    }
    if (auto* demand = dynamic_cast<CGXDLMSDemandRegister*>(object)) {
        scaler = demand->GetScaler();
        return true;
    }
    return false;
}

void setScalerOf(CGXDLMSObject* object, double scaler)
{
    if (auto* reg = dynamic_cast<CGXDLMSRegister*>(object))
        reg->SetScaler(scaler);
    else if (auto* demand = dynamic_cast<CGXDLMSDemandRegister*>(object))
        demand->SetScaler(scaler);
}

// Octet-string text "30 31 00" -> "01": hex pairs decoded, cut at the first zero byte.
QString textFromHex(const QString& hexText)
{
    QString digits = hexText;
    digits.remove(QLatin1Char(' '));
    QByteArray bytes = QByteArray::fromHex(digits.toUtf8());
    const int zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromUtf8(bytes);
}

CGXDateTime boundOf(const QDateTime& bound)
{
    // The library breaks the number down as UTC; adding the offset gives local wall-clock fields.
    return CGXDateTime(static_cast<time_t>(bound.toSecsSinceEpoch() + bound.offsetFromUtc()));
}

bool isSecret(const CGXDLMSObject* object, int attribute)
{
    return object->GetObjectType() == DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME && attribute == 7;
}

bool movesOnItsOwn(const CGXDLMSObject* object, int attribute)
{
    return object->GetObjectType() == DLMS_OBJECT_TYPE_CLOCK && attribute == 2;
}

void debugReadFailed(bool throwException)
{
    if (throwException)
        qDebug().noquote() << CGXDLMSConverter::GetErrorMessage(253);
}

// Counts a batch from its hand-over until the worker has finished with it.
class BatchScope
{
public:
    explicit BatchScope(std::atomic<int>& counter) : counter(counter) {}
    ~BatchScope() { --counter; }

private:
    std::atomic<int>& counter;
};

// A worker slot: sees what the GUI thread published before handing the work over, and publishes
// what it did when it returns.
class WorkerScope
{
public:
    explicit WorkerScope(OrlitDLMSDevice* device) : device(device) { device->TakeHandOver(); }
    ~WorkerScope() { device->PublishHandOver(); }

private:
    OrlitDLMSDevice* device;
};

}  // namespace

bool KRScalerCache::contains(const QString& logicalName) const
{
    std::lock_guard<std::mutex> locker(mutex);
    return scalers.contains(logicalName);
}

double KRScalerCache::value(const QString& logicalName, double defaultValue) const
{
    std::lock_guard<std::mutex> locker(mutex);
    return scalers.value(logicalName, defaultValue);
}

void KRScalerCache::insert(const QString& logicalName, double scaler)
{
    std::lock_guard<std::mutex> locker(mutex);
    scalers.insert(logicalName, scaler);
}

void KRScalerCache::clear()
{
    std::lock_guard<std::mutex> locker(mutex);
    scalers.clear();
}

int KRScalerCache::size() const
{
    std::lock_guard<std::mutex> locker(mutex);
    return scalers.size();
}

bool KRScalerCache::isEmpty() const
{
    std::lock_guard<std::mutex> locker(mutex);
    return scalers.isEmpty();
}

KRScalerCache::operator QMap<QString, double>() const
{
    std::lock_guard<std::mutex> locker(mutex);
    return scalers;
}

OrlitDLMSDevice::OrlitDLMSDevice() : OrlitDevice(nullptr)
{
    InitDevice();
    stopRequested = false;
}

OrlitDLMSDevice::~OrlitDLMSDevice()
{
    stopRequested = true;
    if (dlmsCommunicator)
        dlmsCommunicator->PermitOperationReadWrite(false);
    ReleaseCommunicator();
    if (workerThread) {
        workerThread->quit();
        workerThread->wait();
        TakeHandOver();
    }
    delete workerThread;
    delete dlmsClient;
}

void OrlitDLMSDevice::ReleaseCommunicator()
{
    if (!dlmsCommunicator)
        return;
    if (workerThread && workerThread->isRunning() && QThread::currentThread() != workerThread) {
        // The transports belong to the worker thread: close and delete them there, after the
        // running batch if any.
        PublishHandOver();
        QMetaObject::invokeMethod(this, [this] { ReleaseCommunicator(); }, Qt::BlockingQueuedConnection);
        TakeHandOver();
        return;
    }
    TakeHandOver();
    dlmsCommunicator->disconnect();
    // At program end the meter is released as by the disconnect action; dropping the line alone
    // would leave a meter on an optical or RS-485 line in its session until its own timeout.
    const DeviceState state = CurrentStatus();
    if (dlmsCommunicator->IsOpenPort()
        && (state == DeviceConnected || state == DeviceReading || state == DeviceWriting || state == DeviceStopping))
        dlmsCommunicator->Disconnect(connectionParams.serialParams.IsModemConnection);
    dlmsCommunicator->Close();
    delete dlmsCommunicator;
    dlmsCommunicator = nullptr;
    PublishHandOver();
}

bool OrlitDLMSDevice::InitDevice()
{
    ConfigureConnection();
    workerThread = new QThread();
    moveToThread(workerThread);
    if (dlmsCommunicator)
        dlmsCommunicator->moveToThread(workerThread);
    connect(workerThread, &QThread::started, this, &OrlitDLMSDevice::RunThreadDevice);
    // Emitted on the worker itself: OpenSSL's per-thread random generator (HLS challenges) is
    // freed there, before the thread is reported finished and the program may exit.
    connect(workerThread, &QThread::finished, this, [] { OPENSSL_thread_stop(); }, Qt::DirectConnection);
    connect(this, &OrlitDevice::krSignalBeginReadData, this, &OrlitDLMSDevice::Read);
    connect(this, &OrlitDevice::krSignalBeginWriteData, this, &OrlitDLMSDevice::Write);
    // Made before the thread starts: a connect asked right after construction would otherwise be
    // emitted before the worker had connected its slot, and lost.
    connect(this, &OrlitDevice::krSignalConnected, this, &OrlitDLMSDevice::krConnectToDevice);
    connect(this, &OrlitDevice::krSignalDisconnections, this, &OrlitDLMSDevice::krDisconnectFromDevice);
    connect(this, &OrlitDLMSDevice::signalKeepAlive, this, &OrlitDLMSDevice::RunKeepAlive);
    workerThread->start(QThread::InheritPriority);
    return true;
}

// First call on the worker thread; the worker's connections already exist.
void OrlitDLMSDevice::RunThreadDevice()
{
}

bool OrlitDLMSDevice::ConfigureConnection()
{
    AppSettings settings;
    XmlSettingsHelper().read(settings);
    connectionParams = settings.connectionParams;
    const DlmsParams& dlms = connectionParams.dlmsParams;

    traceLevel = 3;
    useLogicalNameReferencing = true;
    switch (dlms.Association) {
    case 16:
        accessLevelIndex = 0;
        password.clear();
        break;
    case 32:
        accessLevelIndex = 1;
        password = dlms.Password.toUtf8();
        break;
    case 48:
        accessLevelIndex = 2;
        password = dlms.Password.toUtf8();
        break;
    default:
        break;
    }
    clientAddress = dlms.Association;
    physicalId = dlms.PhysicalId;
    logicalId = dlms.LogicalId;
    securityLevel = 0;
    // A late answer to a request given up then carries another invoke-id than the next one's.
    autoIncreaseInvokeId = true;
    gbtWindowSize = 1;
    hdlcWindowSize = 1;
    maxInfoLength = dlms.LimitPacketSize ? dlms.PacketSize : 128;
    maxReceivePduSize = 65535;

    UpdateStatus(DeviceNone);
    UpdateStatus(DeviceNone);

    CreateMeterModelList();
    meterModelId = 0;
    modelListFlags[0] = false;
    modelListFlags[1] = false;
    meterType = SinglePhase;
    firmwareMajor = 0;
    firmwareMinor = 0;
    factoryModeOn = false;
    serverAddress = CGXDLMSClient::GetServerAddress(logicalId, physicalId, 0);

    const QByteArray secret = password + '\0';
    dlmsClient = new CGXDLMSSecureClient(useLogicalNameReferencing, clientAddress, serverAddress,
                                         static_cast<DLMS_AUTHENTICATION>(accessLevelIndex.load()),
                                         password.isEmpty() ? nullptr : secret.constData(),
                                         DLMS_INTERFACE_TYPE_HDLC);
    dlmsClient->GetCiphering()->SetSecurity(DLMS_SECURITY_NONE);
    dlmsClient->SetAutoIncreaseInvokeID(autoIncreaseInvokeId);
    dlmsClient->SetGbtWindowSize(gbtWindowSize);
    dlmsClient->GetHdlcSettings().SetWindowSizeRX(hdlcWindowSize);
    dlmsClient->GetHdlcSettings().SetWindowSizeTX(hdlcWindowSize);
    dlmsClient->GetHdlcSettings().SetMaxInfoRX(maxInfoLength);
    dlmsClient->GetHdlcSettings().SetMaxInfoTX(maxInfoLength);
    dlmsClient->SetMaxReceivePDUSize(maxReceivePduSize);
    dlmsClient->SetManufacturerId(std::string());
    dlmsClient->SetDateTimeSkips(static_cast<DATETIME_SKIPS>(0x300));

    dlmsCommunicator =
        new GXCommunicator(dlmsClient, &connectionParams, static_cast<GX_TRACE_LEVEL>(traceLevel));
    connect(dlmsCommunicator, &GXCommunicator::regMessage, this, &OrlitDLMSDevice::onTrace);
    connect(dlmsCommunicator, &GXCommunicator::sendErrorMessage, this, &OrlitDLMSDevice::ReportError);
    connect(dlmsCommunicator, &GXCommunicator::signalDisconnect, this, &OrlitDevice::krSignalDisconnections);
    connect(dlmsCommunicator, &GXCommunicator::signalReConnect, this, &OrlitDLMSDevice::krReconnectConnection);
    connect(dlmsCommunicator, &GXCommunicator::signalReplyInBlocks, this, &OrlitDLMSDevice::ProgressReplyInBlocks);
    return true;
}

bool OrlitDLMSDevice::ReinitializationDevice()
{
    ReleaseCommunicator();
    delete dlmsClient;
    dlmsClient = nullptr;
    const bool configured = ConfigureConnection();
    if (workerThread)
        dlmsCommunicator->moveToThread(workerThread);
    PublishHandOver();
    return configured;
}

ConnectionParams* OrlitDLMSDevice::GetConnectionParams()
{
    return &connectionParams;
}

void OrlitDLMSDevice::InitConnection()
{
    stopRequested = false;
    PublishHandOver();
    if (CurrentStatus() != DeviceConnecting)
        emit krSignalConnected();
}

void OrlitDLMSDevice::Disconnect()
{
    UpdateStatus(DeviceDisconnecting);
    stopRequested = true;
    scalerByLogicalName.clear();
    if (dlmsCommunicator)
        dlmsCommunicator->PermitOperationReadWrite(false);
    PublishHandOver();
    emit krSignalDisconnections();
}

void OrlitDLMSDevice::StopReadWrite()
{
    stopRequested = true;
    // The exchange in flight is finished, though none of its tries, blocks or segments follows:
    // only an answer or a wait run out tells a meter that is there from one that has gone. A write
    // is never cut short: cut off, its request might reach the meter with no one left to hear the
    // answer. A stop that arrives after the batch has ended must not leave "stopping" behind:
    // nothing would end it.
    if (dlmsCommunicator)
        dlmsCommunicator->StopAfterExchange();
    if (UpdateStatusIf(DeviceWriting, DeviceStopping))
        return;
    UpdateStatusIf(DeviceReading, DeviceStopping);
}

void OrlitDLMSDevice::KeepAlive()
{
    ++runningKeepAlives;
    PublishHandOver();
    emit signalKeepAlive();
}

bool OrlitDLMSDevice::IsKeepAliveRunning() const
{
    TakeHandOver();
    return runningKeepAlives.load() > 0;
}

void OrlitDLMSDevice::ReadObjects(QList<QVariant> list)
{
    UpdateStatus(DeviceReading);
    stopRequested = false;
    ++runningBatches;
    PublishHandOver();
    emit krSignalBeginReadData(list);
}

void OrlitDLMSDevice::WriteObjects(QList<QVariant> list)
{
    UpdateStatus(DeviceWriting);
    stopRequested = false;
    ++runningBatches;
    PublishHandOver();
    emit krSignalBeginWriteData(list);
}

bool OrlitDLMSDevice::IsBatchRunning() const
{
    TakeHandOver();
    return runningBatches.load() > 0;
}

void OrlitDLMSDevice::PublishHandOver()
{
    handOver.fetch_add(1, std::memory_order_release);
}

void OrlitDLMSDevice::TakeHandOver() const
{
    handOver.load(std::memory_order_acquire);
}

QString OrlitDLMSDevice::GetErrorReadDataFailedString() const
{
    return tr(readFailedText);
}

QString OrlitDLMSDevice::GetErrorWriteDataFailedString() const
{
    return tr(writeFailedText);
}

bool OrlitDLMSDevice::ConnectStillWanted() const
{
    return !stopRequested && CurrentStatus() == DeviceConnecting;
}

void OrlitDLMSDevice::krConnectToDevice()
{
    WorkerScope scope(this);
    BeginOperation();
    UpdateStatus(DeviceConnecting);
    scalerByLogicalName.clear();

    if (connectionParams.MediaType == tcpMedia) {
        const NetParams& net = connectionParams.netParams;
        qDebug().noquote() << "Connect to device Host [" + net.HostName + "] port [" + QString::number(net.Port)
                                  + "]";
        if (net.Port == 0 || net.HostName.isEmpty()) {
            qDebug() << "Incorrect connection parameters!";
            UpdateStatus(DeviceDisconnected);
            return;
        }
        const int result = dlmsCommunicator->Connect(net.HostName, net.Port);
        if (result != 0) {
            qDebug() << "Connect failed!";
            UpdateStatus(DeviceDisconnected);
            emit signalErrorMessage(communicatorText(result));
            return;
        }
    } else {
        const int result = dlmsCommunicator->Open(connectionParams.serialParams);
        if (result != 0) {
            qDebug() << "Connect failed!";
            UpdateStatus(DeviceDisconnected);
            return;
        }
    }

    int result = -1;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CurrentStatus() != DeviceConnecting)
            return;
        result = dlmsCommunicator->InitializeConnection();
        if (stopRequested)
            return;
        if (result == 0)
            break;
    }
    if (result != 0) {
        dlmsCommunicator->PermitOperationReadWrite(true);
        dlmsCommunicator->Close();
        qDebug().noquote() << "Exit InitializeConnection " + QString::fromUtf8(CGXDLMSConverter::GetErrorMessage(result));
        UpdateStatus(DeviceDisconnected);
        emit signalErrorMessage(result == GXCommunicator::NoReply ? tr(noAnswerText) : communicatorText(result));
        return;
    }

    if (IdentifyMeter())
        UpdateStatusIf(DeviceConnecting, DeviceConnected);
}

bool OrlitDLMSDevice::IdentifyMeter()
{
    // A meter not heard through every try of a read is not there, or its line is of no use: the
    // connect ends at once, not after the waits of every read left.
    bool heardNothing = false;
    const auto unheard = [this, &heardNothing] {
        if (heardNothing)
            EndConnect(noAnswerText);
        return heardNothing;
    };
    factoryModeOn = accessLevelIndex == 2 ? GetFactoryMode(heardNothing) : false;
    if (unheard() || !ConnectStillWanted())
        return false;

    CGXDLMSData serialObject("0.0.96.1.0.255");
    QString serialText;
    dlmsCommunicator->Read(&serialObject, 2, serialText, identificationRetries, &heardNothing);
    const QString serial = textFromHex(serialText);
    {
        std::lock_guard<std::mutex> locker(serialMutex);
        serialNumber = serial;
    }
    if (stopRequested || unheard())
        return false;
    if (serial.isEmpty()) {
        EndConnect(noSerialNumberText);
        return false;
    }
    if (!ConnectStillWanted())
        return false;

    meterModelId = GetMeterModel(serial);
    for (int list = 0; list < 3; ++list)
        modelListFlags[list] = modelLists[list].contains(meterModelId);
    if (!ConnectStillWanted())
        return false;

    if (accessLevelIndex != 0) {
        meterType = GetMeterType(meterModelId, heardNothing);
        if (unheard() || !ConnectStillWanted())
            return false;
        int major = 0;
        int minor = 0;
        GetFwVersion(major, minor, heardNothing);
        if (unheard())
            return false;
        firmwareMajor = major;
        firmwareMinor = minor;
        firmwareV5 = major > 4;
        tariffCount = GetTariffCount();
    }
    return ConnectStillWanted();
}

// Without a serial number nothing can be shown or chosen for the meter, and a meter not heard is
// not there: the connect ends instead of leaving it "connecting".
void OrlitDLMSDevice::EndConnect(const char* text)
{
    dlmsCommunicator->PermitOperationReadWrite(true);
    if (dlmsCommunicator->IsOpenPort())
        dlmsCommunicator->Disconnect(connectionParams.serialParams.IsModemConnection);
    dlmsCommunicator->Close();
    UpdateStatusUnless(DeviceDisconnected, {DeviceDisconnected});
    ReportError(tr(text));
}

// Also from a stop on a silent meter: a meter left in session on an optical probe or RS-485 line
// ignores the next client until its own timeout, and a call left up keeps the meter's line busy.
void OrlitDLMSDevice::EndLink()
{
    if (!dlmsCommunicator)
        return;
    if (dlmsCommunicator->IsOpenPort()) {
        const DeviceState state = CurrentStatus();
        if (state == DeviceDisconnecting || state == DeviceReading || state == DeviceWriting
            || state == DeviceStopping || state == DeviceConnected) {
            UpdateStatus(DeviceDisconnecting);
            dlmsCommunicator->Disconnect(connectionParams.serialParams.IsModemConnection);
        }
    }
    // Also a connection the meter has closed: its socket is still there.
    dlmsCommunicator->Close();
}

void OrlitDLMSDevice::krDisconnectFromDevice()
{
    WorkerScope scope(this);
    // Run inside a batch when the line is lost: the rest of the batch would only fail request by
    // request.
    stopRequested = true;
    EndLink();
    // A batch that was mid-read when the disconnect was asked for may have cached a scaler after
    // the caller's clear; this runs after that batch on the same thread.
    scalerByLogicalName.clear();
    UpdateStatus(DeviceDisconnected);
}

void OrlitDLMSDevice::krReconnectConnection()
{
    if (CurrentStatus() != DeviceConnecting)
        dlmsCommunicator->InitializeConnection();
}

// Called as each entry begins: the share shown counts only the entries whose answers are complete,
// so a batch never shows 100 while its last request is still on the line.
void OrlitDLMSDevice::ProgressStep(int& done, int total)
{
    // A single request has no share to show.
    progressShown = total == 1 ? int(ProgressBusy) : done * 100 / total;
    emit signalNotifyProgress(progressShown);
    ++done;
}

// A long reply on a slow line may take minutes: no share moves meanwhile, so the bar says busy.
void OrlitDLMSDevice::ProgressReplyInBlocks()
{
    if (progressShown == ProgressEnded || progressShown == ProgressBusy)
        return;
    progressShown = ProgressBusy;
    emit signalNotifyProgress(progressShown);
}

void OrlitDLMSDevice::BeginOperation()
{
    errorReported = false;
    progressShown = ProgressEnded;
}

void OrlitDLMSDevice::ReportError(const QString& text)
{
    if (errorReported) {
        qDebug().noquote() << text;
        return;
    }
    errorReported = true;
    emit signalErrorMessage(text);
}

bool OrlitDLMSDevice::EnsureScaler(CGXDLMSObject* object, int retries, bool throwException)
{
    const QString name = logicalNameOf(object);
    if (scalerByLogicalName.contains(name)) {
        setScalerOf(object, scalerByLogicalName.value(name));
        return true;
    }
    if (!dlmsCommunicator->TryRead(object, scalerAttributeOf(object), retries)) {
        debugReadFailed(throwException);
        return false;
    }
    double scaler = 1.0;
    if (scalerOf(object, scaler))
        scalerByLogicalName.insert(name, scaler);
    return true;
}

void OrlitDLMSDevice::Read(QList<QVariant> objects)
{
    WorkerScope worker(this);
    BatchScope scope(runningBatches);
    BeginOperation();
    dlmsCommunicator->PermitOperationReadWrite(true);
    QList<GxDlmsObjectRead> records;
    int total = 0;
    for (const QVariant& element : objects) {
        records.append(qvariant_cast<GxDlmsObjectRead>(element));
        total += records.last().attributes.size();
    }
    int done = 0;
    for (const GxDlmsObjectRead& record : records) {
        if (stopRequested)
            break;
        if (!record.object)
            continue;
        if (record.object->GetObjectType() == DLMS_OBJECT_TYPE_PROFILE_GENERIC)
            ReadProfileRecord(record, done, total);
        else
            ReadRecord(record, done, total);
    }
    if (total > 0)
        emit signalNotifyProgress(ProgressEnded);
    // A write handed over behind this batch, or a disconnect, keeps its state.
    UpdateStatusUnless(DeviceConnected, {DeviceDisconnecting, DeviceDisconnected, DeviceWriting});
}

void OrlitDLMSDevice::ReadProfileRecord(const GxDlmsObjectRead& record, int& done, int total)
{
    auto* profile = static_cast<CGXDLMSProfileGeneric*>(record.object);
    for (const AttributesRead& entry : record.attributes) {
        ProgressStep(done, total);
        if (stopRequested)
            return;
        if (!entry.from.isValid() && !entry.to.isValid()) {
            if (!dlmsCommunicator->TryRead(profile, entry.attribute, entry.retries)) {
                debugReadFailed(entry.throwException);
                return;
            }
            if (entry.attribute != 3 || !entry.useScalerCache)
                continue;
            for (const auto& capture : profile->GetCaptureObjects()) {
                CGXDLMSObject* column = capture.first;
                if (!column || scalerAttributeOf(column) == 0)
                    continue;
                if (!scalerByLogicalName.contains(logicalNameOf(column)) && stopRequested)
                    break;
                EnsureScaler(column, entry.retries, entry.throwException);
            }
            continue;
        }
        CGXDateTime from = boundOf(entry.from);
        CGXDateTime to = boundOf(entry.to);
        CGXDLMSVariant reply;
        const int result = dlmsCommunicator->ReadRowsByRange(profile, from, to, reply, entry.retries);
        if (result != 0) {
            qDebug().noquote() << "result [" + QString::number(result)
                                      + "]: " + QString::fromUtf8(CGXDLMSConverter::GetErrorMessage(result));
            // The library empties the buffer before every range read, so without this the page
            // would show a failed read as a period without rows. A profile whose columns are
            // unknown is reported by its container, once.
            if (!stopRequested && !profile->GetCaptureObjects().empty())
                ReportError(GetErrorReadDataFailedString());
        }
    }
}

void OrlitDLMSDevice::ReadRecord(const GxDlmsObjectRead& record, int& done, int total)
{
    CGXDLMSObject* object = record.object;
    const int scalerAttribute = scalerAttributeOf(object);
    for (const AttributesRead& entry : record.attributes) {
        ProgressStep(done, total);
        if (scalerAttribute != 0 && entry.useScalerCache) {
            if (!scalerByLogicalName.contains(logicalNameOf(object)) && stopRequested)
                return;
            if (!EnsureScaler(object, entry.retries, entry.throwException))
                continue;
            if (entry.attribute == scalerAttribute)
                continue;
        }
        if (stopRequested)
            return;
        if (dlmsCommunicator->TryRead(object, entry.attribute, entry.retries)) {
            if (entry.afterRead)
                emit signalAfterRead(logicalNameOf(object), entry.attribute);
            PublishHandOver();
            emit signalUpdateData();
            TakeHandOver();
        } else {
            debugReadFailed(entry.throwException);
        }
    }
}

void OrlitDLMSDevice::Write(QList<QVariant> objects)
{
    WorkerScope worker(this);
    BatchScope scope(runningBatches);
    BeginOperation();
    dlmsCommunicator->PermitOperationReadWrite(true);
    QList<GxDlmsObjectWrite> records;
    int total = 0;
    for (const QVariant& element : objects) {
        records.append(qvariant_cast<GxDlmsObjectWrite>(element));
        total += records.last().attributes.size();
    }
    KRWriteOutcome outcome;
    SentValues sent;
    ReachedAttributes reached;
    int done = 0;
    bool ended = false;
    stopEndedExchange = false;
    for (const GxDlmsObjectWrite& record : records) {
        if (record.object)
            WriteRecord(record, done, total, ended, sent, reached, outcome);
    }
    outcome.disconnected = DisconnectAsked();
    // The user's stop, also when the meter then let a request wait out its time.
    outcome.stopped = stopRequested && !outcome.disconnected;
    // The container's objects hold what was typed; only what the meter answers now may reach a
    // result, whatever became of the writes. A stop ends the writes, and this after what they sent,
    // in blocks where the values need them.
    dlmsCommunicator->ClearStopAfterExchange();
    // After a stop the read-back waits as a stopped exchange does: an answer the line loses among
    // bytes that keep coming leaves its value unchecked within the stop's grace, not the link lost
    // after a whole wait.
    dlmsCommunicator->WaitAsStopped(outcome.stopped);
    if (!records.isEmpty() && !stopEndedExchange)
        ReadBackWritten(records, sent, reached, outcome);
    dlmsCommunicator->WaitAsStopped(false);
    {
        std::lock_guard<std::mutex> locker(writeOutcomeMutex);
        writeOutcome = outcome;
        writeOutcomeReady = true;
    }
    // The end travels behind the batch's last progress, before the state the window polls changes:
    // a progress step that reached the window after the state would show the bar again for good.
    if (total > 0)
        emit signalNotifyProgress(ProgressEnded);
    if (outcome.linkLost) {
        EndLostLink();
        return;
    }
    UpdateStatusUnless(DeviceConnected, {DeviceDisconnecting, DeviceDisconnected, DeviceReading});
}

void OrlitDLMSDevice::WriteRecord(const GxDlmsObjectWrite& record, int& done, int total, bool& ended, SentValues& sent,
                                  ReachedAttributes& reached, KRWriteOutcome& outcome)
{
    CGXDLMSObject* object = record.object;
    for (const GxAttributeWrite& entry : record.attributes) {
        ProgressStep(done, total);
        KRWriteOutcome::Entry written;
        written.object = object;
        written.logicalName = logicalNameOf(object);
        written.attribute = entry.isMethod ? 0 : entry.attribute;
        written.method = entry.isMethod ? entry.methodIndex : 0;
        written.secret = !entry.isMethod && isSecret(object, entry.attribute);
        if (ended || stopRequested || outcome.linkLost) {
            outcome.entries.append(written);
            continue;
        }
        if (!entry.isMethod) {
            CGXDLMSVariant value;
            if (object->GetValue(entry.attribute, value) == 0)
                sent.insert({object, entry.attribute}, value);
        }
        GXCommunicator::Request request(entry.isMethod ? GXCommunicator::Request::Action : GXCommunicator::Request::Set,
                                        object, entry.isMethod ? entry.methodIndex : entry.attribute, entry.value);
        const int code = ExchangeTries(entry.retries, true, written, outcome, request);
        if (code == 0 || written.state != KRWriteOutcome::NotSent)
            reached.insert({object, entry.attribute});
        if (code == 0) {
            // The meter acts on a method (a relay switches) and stores a written value a moment
            // after it answers; a meter may rely on the next request waiting for that.
            QThread::msleep(entry.isMethod ? methodSettleMs : writeSettleMs);
        }
        if (code != 0) {
            qDebug().noquote() << GetErrorWriteDataFailedString();
            outcome.entries.append(written);
            // The later writes of a list may make sense only together with this one.
            if (!entry.isMethod || entry.stopOnFailure)
                ended = true;
            continue;
        }
        written.state = KRWriteOutcome::Written;
        outcome.entries.append(written);
        if (entry.afterWrite)
            emit signalAfterWrite(logicalNameOf(object), entry.attribute);
    }
}

// Tells why an exchange of the write road failed: the line gone, the meter's refusal, its silence,
// or a request that never left. A request one of whose frames left may have been served, whatever
// ended its exchange (a damaged or missing answer included): it is never said not to have been sent.
void OrlitDLMSDevice::FailedExchange(int code, const GXCommunicator::Request& request, KRWriteOutcome::Entry& entry,
                                     KRWriteOutcome& outcome)
{
    entry.code = 0;
    entry.answerBrokenOff = request.ServedUnanswered();
    const bool left = request.HasLeft();
    // A closed line is noticed at the first missing answer, not after every try has waited.
    if (!dlmsCommunicator->IsOpenPort()) {
        outcome.linkLost = true;
        entry.state = left ? KRWriteOutcome::Unknown : KRWriteOutcome::NotSent;
        // The line went while the answer was on its way: known, unlike a meter's silence.
        entry.cutOff = request.AnswerCutOff();
        return;
    }
    // The communicator knows a complete reply that carried the meter's result from a failed exchange.
    if (const int answer = dlmsCommunicator->LastMeterAnswer()) {
        // "Temporary failure" asks to be asked again; the meter may have acted all the same.
        entry.state = dlmsCommunicator->LastAnswerAsksAgain() ? KRWriteOutcome::Unknown : KRWriteOutcome::Refused;
        entry.code = answer;
    } else if (code == GXCommunicator::StoppedInExchange && DisconnectAsked()) {
        entry.state = KRWriteOutcome::Unknown;
        entry.cutOff = true;
    } else if (code == GXCommunicator::StoppedInExchange && left) {
        entry.state = KRWriteOutcome::Unknown;
        entry.stoppedBeforeAnswer = true;
    } else if (left) {
        entry.state = KRWriteOutcome::Unknown;
    } else {
        // Cut off before it left by a stop or a disconnect, or it could not be made or sent.
        entry.state = KRWriteOutcome::NotSent;
        const bool stopped = code == GXCommunicator::StoppedBetweenTries || code == GXCommunicator::StoppedInExchange;
        entry.code = stopped ? 0 : code;
    }
}

// One request, asked again only while the meter stays silent or answers "temporary failure": any
// other answer, a lost line or (where the request may be stopped) a stop ends the tries. A meter
// silent through every try is as good as gone; so is one that lets a request wait out its time
// after the user's stop, which would otherwise keep the user waiting through more tries and a
// read-back that could only time out too.
int OrlitDLMSDevice::ExchangeTries(int retries, bool stoppable, KRWriteOutcome::Entry& entry,
                                   KRWriteOutcome& outcome, GXCommunicator::Request& request)
{
    const int code = dlmsCommunicator->Exchange(request, retries, [&](int failed) {
        FailedExchange(failed, request, entry, outcome);
        if (failed == GXCommunicator::NoReply && stopRequested && dlmsCommunicator->IsPermitReadWrite()) {
            outcome.linkLost = true;
            return false;
        }
        const bool silent = entry.state == KRWriteOutcome::Unknown && entry.code == 0;
        return (silent || dlmsCommunicator->LastAnswerAsksAgain()) && !outcome.linkLost
               && !(stoppable && stopRequested) && dlmsCommunicator->IsPermitReadWrite();
    });
    if (code == 0) {
        // Answered at last: an earlier try's answer no longer stands.
        entry.code = 0;
        return 0;
    }
    if (code == GXCommunicator::StoppedInExchange && stopRequested && !DisconnectAsked())
        stopEndedExchange = true;
    // A reply that broke off came from a meter that is there, as did the bytes that ended a try
    // after a stop, and a poll's answer that showed the request taken.
    if (entry.state == KRWriteOutcome::Unknown && entry.code == 0 && !request.TriesLeft(retries)
        && !request.ServedUnanswered() && code != GXCommunicator::StoppedInExchange
        && !(request.TakenUnanswered() && request.Heard()))
        outcome.linkLost = true;
    return code;
}

// Reads back every attribute the batch sent, whatever ended it, and tells of each whether the meter
// holds what was sent; readBackComplete judges what was to be read. Secrets stay unread: meters keep
// them write-only.
// No pause of its own: the last accepted write's pause already lies behind.
void OrlitDLMSDevice::ReadBackWritten(const QList<GxDlmsObjectWrite>& records, const SentValues& sent,
                                      const ReachedAttributes& reached, KRWriteOutcome& outcome)
{
    QSet<AttributeKey> listed;
    QSet<AttributeKey> readBack;
    for (const GxDlmsObjectWrite& record : records) {
        if (!record.object)
            continue;
        for (const GxAttributeWrite& entry : record.attributes) {
            const AttributeKey key{record.object, entry.attribute};
            if (entry.attribute <= 0 || isSecret(record.object, entry.attribute) || listed.contains(key))
                continue;
            // What never left holds what the meter had; the page keeps it as typed.
            if (!reached.contains(key))
                continue;
            listed.insert(key);
            // A disconnect asked for ends the batch here; a stop only where it ended a read-back's
            // exchange.
            if (outcome.linkLost || DisconnectAsked() || stopEndedExchange)
                continue;
            if (ReadBackTries(record.object, entry.attribute, entry.retries, outcome))
                readBack.insert(key);
        }
    }
    outcome.readBackComplete = readBack.size() == listed.size();
    for (KRWriteOutcome::Entry& entry : outcome.entries) {
        const AttributeKey key{entry.object, entry.attribute};
        if (entry.isMethod() || !readBack.contains(key))
            continue;
        entry.readBack = true;
        CGXDLMSVariant held;
        // A clock has moved on since its time was sent.
        entry.holdsSent = movesOnItsOwn(entry.object, entry.attribute)
            || (sent.contains(key) && entry.object->GetValue(entry.attribute, held) == 0 && held == sent.value(key));
    }
}

bool OrlitDLMSDevice::ReadBackTries(CGXDLMSObject* object, int attribute, int retries, KRWriteOutcome& outcome)
{
    KRWriteOutcome::Entry entry;
    GXCommunicator::Request request(GXCommunicator::Request::Get, object, attribute, CGXDLMSVariant());
    const int code = ExchangeTries(retries, false, entry, outcome, request);
    if (code == 0)
        return true;
    // A read-back after a stop that the line's bytes ended, or its poll: no further one follows.
    if (stopRequested && (code == GXCommunicator::StoppedInExchange || code == GXCommunicator::StoppedBetweenTries))
        stopEndedExchange = true;
    qDebug().noquote() << GetErrorReadDataFailedString();
    return false;
}

bool OrlitDLMSDevice::DisconnectAsked() const
{
    const DeviceState state = CurrentStatus();
    return state == DeviceDisconnecting || state == DeviceDisconnected;
}

// The line went down or silent under a write: the link ends here, not at the next keep-alive.
void OrlitDLMSDevice::EndLostLink()
{
    EndLink();
    scalerByLogicalName.clear();
    UpdateStatusUnless(DeviceDisconnected, {DeviceDisconnected});
}

bool OrlitDLMSDevice::TakeWriteOutcome(KRWriteOutcome& outcome)
{
    std::lock_guard<std::mutex> locker(writeOutcomeMutex);
    if (!writeOutcomeReady)
        return false;
    outcome = writeOutcome;
    writeOutcomeReady = false;
    return true;
}

void OrlitDLMSDevice::CreateMeterModelList()
{
    modelBySerialCode.clear();
    const char* const codes[] = {"11", "12", "13", "14", "31", "32", "33", "34",
                                 "35", "36", "51", "52", "61", "62", "63", "64"};
    for (int model = 1; model <= 16; ++model)
        modelBySerialCode.insert(QString::fromLatin1(codes[model - 1]), model);
    modelLists[0] = {4, 8, 12, 14};
    modelLists[1] = {9, 10, 15, 16};
    modelLists[2] = {2, 6, 10};
}

QString OrlitDLMSDevice::GetSerialNumber()
{
    WorkerScope scope(this);
    // Also the keep-alive: an operation of its own.
    BeginOperation();
    dlmsCommunicator->PermitOperationReadWrite(true);
    CGXDLMSData object("0.0.96.1.0.255");
    if (!dlmsCommunicator->ReadValue(&object, 2, identificationRetries))
        return QString();
    return textFromHex(QString::fromStdString(object.GetValue().ToString()));
}

// A keep-alive that fails ends the link before it counts as finished: whoever waits for it then
// finds the link already gone.
void OrlitDLMSDevice::RunKeepAlive()
{
    WorkerScope worker(this);
    BatchScope scope(runningKeepAlives);
    GetSerialNumber();
}

QString OrlitDLMSDevice::GetSerialNumberStr() const
{
    std::lock_guard<std::mutex> locker(serialMutex);
    return serialNumber;
}

int OrlitDLMSDevice::GetMeterModel(QString serial) const
{
    if (serial.size() < 4)
        return 0;
    return modelBySerialCode.value(serial.mid(2, 2), 0);
}

int OrlitDLMSDevice::GetMeterType() const
{
    return meterType;
}

int OrlitDLMSDevice::GetMeterType(int model, bool& heardNothing)
{
    heardNothing = false;
    if ((model >= 1 && model <= 4) || model == 11 || model == 12)
        return SinglePhase;
    if ((model >= 5 && model <= 10) || (model >= 13 && model <= 16))
        return PolyPhase;
    // Unknown model: a meter that answers for the voltage of phase L2 has more than one phase.
    CGXDLMSRegister voltageL2("1.0.52.7.0.255");
    return dlmsCommunicator->ReadValue(&voltageL2, 2, identificationRetries, &heardNothing) ? PolyPhase
                                                                                              : SinglePhase;
}

void OrlitDLMSDevice::GetFwVersion(int& major, int& minor, bool& heardNothing)
{
    if (TryGetNewFwVersion(major, minor, heardNothing) || heardNothing)
        return;
    CGXDLMSData name("0.0.42.0.0.255");
    QString value;
    dlmsCommunicator->Read(&name, 2, value, identificationRetries, &heardNothing);
    GetFwVersionFromLogicalName(textFromHex(value), major, minor);
}

bool OrlitDLMSDevice::TryGetNewFwVersion(int& major, int& minor, bool& heardNothing)
{
    CGXDLMSData version("0.0.96.1.8.255");
    QString value;
    if (dlmsCommunicator->Read(&version, 2, value, identificationRetries, &heardNothing) != 0) {
        major = 0;
        minor = 0;
        return false;
    }
    GetFwVersionFromLogicalName(textFromHex(value), major, minor);
    return true;
}

void OrlitDLMSDevice::GetFwVersionFromLogicalName(QString text, int& major, int& minor)
{
    const int dot = text.lastIndexOf(QLatin1Char('.'));
    if (dot < 0) {
        major = 0;
        minor = text.simplified().toInt();
        return;
    }
    major = dot > 0 ? text.mid(dot - 1, 1).toInt() : 0;
    minor = text.mid(dot + 1).simplified().toInt();
}

bool OrlitDLMSDevice::GetFactoryMode(bool& heardNothing)
{
    CGXDLMSData mode("1.2.3.4.5.255");
    QString value;
    dlmsCommunicator->Read(&mode, 2, value, identificationRetries, &heardNothing);
    return value.toInt() > 0;
}

void OrlitDLMSDevice::SetNormalMode()
{
    factoryModeOn = false;
}

int OrlitDLMSDevice::GetTariffCount() const
{
    if (firmwareV5)
        return 8;
    if (meterType == PolyPhase)
        return 4;
    return firmwareMinor < 426 ? 4 : 8;
}
