#pragma once

#include "app/appsettings.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "link/gxcommunicator.h"
#include "link/orlitdevice.h"
#include "link/writeoutcome.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSet>
#include <QString>
#include <QVariant>

#include <array>
#include <atomic>
#include <mutex>

class CGXDLMSObject;
class CGXDLMSSecureClient;
class QThread;
struct GxAttributeWrite;
struct GxDlmsObjectRead;
struct GxDlmsObjectWrite;

// Register scalers (factors 10^s) by logical name for one connection. The worker fills it during
// batches while the GUI thread empties it at a disconnect and containers copy it, so every access
// is locked; a copy is taken by converting to QMap.
class KRScalerCache
{
public:
    bool contains(const QString& logicalName) const;
    double value(const QString& logicalName, double defaultValue = 1.0) const;
    void insert(const QString& logicalName, double scaler);
    void clear();
    int size() const;
    bool isEmpty() const;
    operator QMap<QString, double>() const;

private:
    mutable std::mutex mutex;
    QMap<QString, double> scalers;
};

// The one object that talks to the meter. It lives on its own worker thread, owns the DLMS client
// and the communicator, connects and identifies the meter, and runs read and write batches handed
// over by the dispatcher through queued signals.
//
// Threads: the methods above the slots are called from the GUI thread; the slots run on the worker.
// The meter facts, the stop flag and the access level are atomics and the scaler cache is locked,
// because containers read them on the GUI thread while the worker writes them.
class OrlitDLMSDevice : public OrlitDevice
{
    Q_OBJECT

public:
    enum MeterType { SinglePhase = MeterSinglePhase, PolyPhase = MeterPolyPhase };

    OrlitDLMSDevice();
    // Stops the running exchange, closes the link on the worker thread and joins the thread.
    ~OrlitDLMSDevice() override;

    void InitConnection() override;
    void Disconnect() override;
    bool InitDevice() override;
    // Ends the running batch at its next step; only a reading or writing state becomes stopping. The
    // exchange in flight is finished first, and what a write sent is still read back (what it never
    // sent is not), unless the meter lets an exchange wait out its time: the line then counts as
    // lost, nothing more is sent, the link ends with one message, and the stop within one wait time.
    void StopReadWrite() override;
    ConnectionParams* GetConnectionParams() override;

    // Rebuilds the client and the communicator from the settings file; only while not connected.
    bool ReinitializationDevice();
    bool ConfigureConnection();
    void KeepAlive();
    // A keep-alive has been handed over and the worker has not finished it, nor the disconnect that
    // its failure brings.
    bool IsKeepAliveRunning() const;
    void ReadObjects(QList<QVariant> list);
    void WriteObjects(QList<QVariant> list);
    // A batch has been handed over and has not ended yet.
    bool IsBatchRunning() const;
    // Work crosses threads through Qt's event queue, whose locks ThreadSanitizer cannot see; a
    // release before each hand-over and an acquire after it make the same order visible to it.
    void PublishHandOver();
    void TakeHandOver() const;

    // What the last write batch left undone; false when no write batch ended since the last take.
    bool TakeWriteOutcome(KRWriteOutcome& outcome);

    QString GetErrorReadDataFailedString() const;
    QString GetErrorWriteDataFailedString() const;

    void CreateMeterModelList();
    QString GetSerialNumberStr() const;
    int GetMeterModel(QString serial) const;
    int GetMeterType() const;
    // The identification reads of the connect; heardNothing tells a read whose tries heard nothing
    // from the meter.
    int GetMeterType(int model, bool& heardNothing);
    void GetFwVersion(int& major, int& minor, bool& heardNothing);
    bool TryGetNewFwVersion(int& major, int& minor, bool& heardNothing);
    static void GetFwVersionFromLogicalName(QString text, int& major, int& minor);
    bool GetFactoryMode(bool& heardNothing);
    void SetNormalMode();
    int GetTariffCount() const;

    CGXDLMSSecureClient* dlmsClient = nullptr;
    GXCommunicator* dlmsCommunicator = nullptr;
    int traceLevel = 3;
    std::atomic<int> accessLevelIndex{0};
    int securityLevel = 0;
    ConnectionParams connectionParams;
    bool useLogicalNameReferencing = true;
    int clientAddress = 16;
    quint16 physicalId = 1;
    quint16 logicalId = 1;
    int serverAddress = 0;
    QByteArray password;
    bool autoIncreaseInvokeId = false;
    quint8 gbtWindowSize = 1;
    quint8 hdlcWindowSize = 1;
    quint16 maxInfoLength = 128;
    quint16 maxReceivePduSize = 65535;
    KRScalerCache scalerByLogicalName;

    std::atomic<int> meterModelId{0};
    std::array<std::atomic<bool>, 3> modelListFlags{};
    std::atomic<int> meterType{SinglePhase};
    std::atomic<int> firmwareMajor{0};
    std::atomic<int> firmwareMinor{0};
    std::atomic<bool> firmwareV5{false};
    std::atomic<bool> factoryModeOn{false};
    // Before any connect that works it out: the count of the older single-phase meters.
    std::atomic<int> tariffCount{4};

    QThread* workerThread = nullptr;
    std::atomic<bool> stopRequested{false};
    // The user's stop ended an exchange of the write batch without its answer, on a line whose bytes
    // kept coming: no request follows it, a read-back neither.
    bool stopEndedExchange = false;

signals:
    void onTrace(QString text);
    void signalUpdateData();
    void signalAfterRead(QString logicalName, int attribute);
    void signalAfterWrite(QString logicalName, int attribute);
    void signalKeepAlive();
    void signalNotifyProgress(int progress);
    void signalErrorMessage(QString message);

public slots:
    void krConnectToDevice();
    void krDisconnectFromDevice();
    void krReconnectConnection();
    void Read(QList<QVariant> objects);
    void Write(QList<QVariant> objects);
    void RunThreadDevice();
    QString GetSerialNumber();
    void RunKeepAlive();

private:
    // Steps after the association; false when the connect ended on the way.
    bool IdentifyMeter();
    bool ConnectStillWanted() const;
    // Ends the connect: the meter released, the line closed, and the one box of the connect.
    void EndConnect(const char* text);
    // Ends the link as every link ends: while the port is open, the disconnect request and the
    // modem's call hung up; then the transport closes.
    void EndLink();
    void ReadRecord(const GxDlmsObjectRead& record, int& done, int total);
    void ReadProfileRecord(const GxDlmsObjectRead& record, int& done, int total);
    using AttributeKey = QPair<CGXDLMSObject*, int>;
    // What each written attribute's object held when it was sent, for the read-back to compare.
    using SentValues = QHash<AttributeKey, CGXDLMSVariant>;
    // The attributes (a method's: the one it names to read again) whose request left for the meter.
    using ReachedAttributes = QSet<AttributeKey>;
    void WriteRecord(const GxDlmsObjectWrite& record, int& done, int total, bool& ended, SentValues& sent,
                     ReachedAttributes& reached, KRWriteOutcome& outcome);
    void FailedExchange(int code, const GXCommunicator::Request& request, KRWriteOutcome::Entry& entry,
                        KRWriteOutcome& outcome);
    // Every try sends the request's first frames again (see GXCommunicator::Request).
    int ExchangeTries(int retries, bool stoppable, KRWriteOutcome::Entry& entry, KRWriteOutcome& outcome,
                      GXCommunicator::Request& request);
    void ReadBackWritten(const QList<GxDlmsObjectWrite>& records, const SentValues& sent,
                         const ReachedAttributes& reached, KRWriteOutcome& outcome);
    bool ReadBackTries(CGXDLMSObject* object, int attribute, int retries, KRWriteOutcome& outcome);
    bool DisconnectAsked() const;
    void EndLostLink();
    void ProgressStep(int& done, int total);
    void ProgressReplyInBlocks();
    // Sets the cached scaler into a register, or reads and caches it; false when the read failed.
    bool EnsureScaler(CGXDLMSObject* object, int retries, bool throwException);
    void ReleaseCommunicator();
    // One failure, one box: the first text of an operation goes to the user, the texts that
    // follow from the same failure only to the debug log.
    void ReportError(const QString& text);
    void BeginOperation();

    QMap<QString, int> modelBySerialCode;
    std::array<QSet<int>, 3> modelLists;
    mutable std::mutex serialMutex;
    QString serialNumber;
    std::atomic<int> runningBatches{0};
    std::atomic<int> runningKeepAlives{0};
    std::mutex writeOutcomeMutex;
    KRWriteOutcome writeOutcome;
    bool writeOutcomeReady = false;
    mutable std::atomic<unsigned> handOver{0};
    bool errorReported = false;
    // The progress last sent in this operation; ProgressEnded outside a batch.
    int progressShown = ProgressEnded;
};
