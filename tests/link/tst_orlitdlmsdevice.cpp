// Drives OrlitDLMSDevice on its worker thread against the in-process meter simulator over loopback
// TCP, from a temporary working directory holding the settings file the device reads.

#include "link/orlitdlmsdevice.h"

#include "app/xmlsettingshelper.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/hdlc/hdlcframe.h"
#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsdemandregister.h"
#include "dlms/objects/cgxdlmsdisconnectcontrol.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/gxcommunicator.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/krnet.h"
#include "sim/meterdescription.h"
#include "sim/meterobjectmodel.h"
#include "sim/meterserver.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTcpServer>
#include <QTemporaryDir>
#include "debuglines.h"
#include "testregistry.h"

#include <QtTest>

#include <openssl/crypto.h>
#include <pthread.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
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

const QString writeFailed = QStringLiteral("Ошибка записи данных");
const QString readFailed = QStringLiteral("Ошибка чтения данных");
// How a meter leaves a long reply: the line drops, its reads go unanswered, or it falls silent.
enum MeterGone { LineDropped, ReadsUnanswered, MeterSilent };

// Twelve half-hour rows of the load profile: a reply of several blocks.
const QDateTime rowsTo(QDate(2024, 2, 15), QTime(11, 0));
const QDateTime rowsFrom = rowsTo.addSecs(-12 * 3600);

// The value a write sends, as the meter's double-long-unsigned settings take it.
void holdUint32(CGXDLMSData& object, unsigned int value)
{
    object.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    object.SetValue(CGXDLMSVariant(value));
}

// Two settings a write batch changes, held as the meter takes them: the load profile's period and
// a second period after it.
struct TwoPeriods
{
    CGXDLMSData period{"1.0.0.8.4.255"};
    CGXDLMSData other{"1.0.0.8.7.255"};
    TwoPeriods()
    {
        holdUint32(period, 900);
        holdUint32(other, 300);
    }
};

using Clock = std::chrono::steady_clock;

dlms::hdlc::FrameType frameType(const QByteArray& bytes)
{
    dlms::hdlc::HdlcFrame frame;
    unsigned long consumed = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (dlms::hdlc::DecodeFrame(data, bytes.size(), frame, consumed) != 0)
        return dlms::hdlc::FrameType::Unknown;
    return dlms::hdlc::TypeOf(frame.control);
}

// When the meter took the client's disconnect request; kept apart from the test's stack, as the
// meter's thread may still report a frame after a failed check has left the test.
class DisconnectClock
{
public:
    void note(const MeterServer::Exchange& exchange)
    {
        if (!exchange.fromClient || frameType(exchange.frame) != dlms::hdlc::FrameType::Disc)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        if (!at)
            at = Clock::now();
    }
    bool seen() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return bool(at);
    }
    Clock::time_point when() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return at.value_or(Clock::time_point());
    }

private:
    mutable std::mutex mutex;
    std::optional<Clock::time_point> at;
};

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

// When the meter took each of the client's frames. A step is a request after an xDLMS request (an
// AARQ or a GET, say), not its repeat: the client moves on once the answer has come.
class RequestClock
{
public:
    void note(const MeterServer::Exchange& exchange)
    {
        if (!exchange.fromClient)
            return;
        std::lock_guard<std::mutex> lock(mutex);
        frames.append({Clock::now(), exchange.frame, frameType(exchange.frame)});
    }
    // The shortest time from a request's first send to the next request after it, in seconds.
    double soonestStep() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        double soonest = 1e9;
        const Frame* previous = nullptr;
        Clock::time_point firstSent;
        for (const Frame& frame : frames) {
            if (previous && frame.bytes == previous->bytes)
                continue;
            if (previous && previous->type == dlms::hdlc::FrameType::Information
                && frame.type == dlms::hdlc::FrameType::Information)
                soonest = std::min(soonest, secondsBetween(firstSent, frame.at));
            previous = &frame;
            firstSent = frame.at;
        }
        return soonest;
    }

private:
    struct Frame
    {
        Clock::time_point at;
        QByteArray bytes;
        dlms::hdlc::FrameType type;
    };
    mutable std::mutex mutex;
    QVector<Frame> frames;
};

QString requestText(const RequestRecord& r)
{
    const char* service = r.service == RequestRecord::Get ? "get" : r.service == RequestRecord::Set ? "set" : "action";
    return QStringLiteral("%1 %2/%3").arg(QLatin1String(service), r.logicalName).arg(r.index);
}

}  // namespace

class tst_OrlitDLMSDevice : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();

    void connectVariants_data();
    void connectVariants();
    void firmwareText_data();
    void firmwareText();
    void tariffCount_data();
    void tariffCount();
    void emptySerialNumberEndsConnect();
    void incorrectTcpParameters();
    void noAnswerAfterThreeAttempts();
    void connectAnswerTroubled_data();
    void connectAnswerTroubled();
    void everyAnswerLateAtConnect_data();
    void everyAnswerLateAtConnect();
    void meterUnheardAtConnect_data();
    void meterUnheardAtConnect();
    void fixedInvokeIdMeter_data();
    void fixedInvokeIdMeter();
    void answerLateByRequests_data();
    void answerLateByRequests();
    void answerOfAnotherRequest_data();
    void answerOfAnotherRequest();

    void progressOfBatch_data();
    void progressOfBatch();
    void progressBusyWhileReplyInBlocks();
    void scalerCacheFilledAndUsed();
    void demandRegisterScaler();
    void profileCaptureScalers();
    void failedRangeReadReported();
    void writeThenReadBack();
    void failedWriteStopsBatch();
    void methodWithReadBack();
    void failedMethodReported();
    void unmadeRequestAfterRefusal();
    void stopDuringBatch();
    void stopAfterBatchEnded();
    void disconnectDuringBatch();
    void disconnectWhileWriteAnswerAwaited_data();
    void disconnectWhileWriteAnswerAwaited();
    void linkLostDuringBatch();
    void readBehindWriteKeepsWriting();
    void meterGoneDuringRangeRead_data();
    void meterGoneDuringRangeRead();
    void stopInsideLongReplyThenRead_data();
    void stopInsideLongReplyThenRead();
    void silentMeter_data();
    void silentMeter();
    void silentMeterReleased_data();
    void silentMeterReleased();
    void serialLineGone_data();
    void serialLineGone();
    void stopReadsBackWhatWasSent_data();
    void stopReadsBackWhatWasSent();
    void refusalNotRepeated_data();
    void refusalNotRepeated();
    void temporaryFailure_data();
    void temporaryFailure();
    void answerLost_data();
    void answerLost();
    void firstAnswerLate_data();
    void firstAnswerLate();
    void everyAnswerLate_data();
    void everyAnswerLate();
    void answerLostOnNoisyLine_data();
    void answerLostOnNoisyLine();
    void answerLostOnChatteringLine_data();
    void answerLostOnChatteringLine();
    void answerSpoiled_data();
    void answerSpoiled();
    void readBackAnswerSpoiled_data();
    void readBackAnswerSpoiled();
    void segmentedRequestLate_data();
    void segmentedRequestLate();
    void segmentedRequestAcknowledgementTroubled_data();
    void segmentedRequestAcknowledgementTroubled();
    void replyBrokenOff_data();
    void replyBrokenOff();
    void replyInBlocksTroubled_data();
    void replyInBlocksTroubled();
    void commandReplyBrokenOff_data();
    void commandReplyBrokenOff();
    void commandReplyBrokenOffStopped();
    void silentMidwayThroughSegments();
    void requestSpoiled_data();
    void requestSpoiled();
    void frameOutlastsTheWait_data();
    void frameOutlastsTheWait();
    void answerBeginsLateInTheWait_data();
    void answerBeginsLateInTheWait();
    void connectOnBusyLine();
    void cutFrameOnChatteringLine_data();
    void cutFrameOnChatteringLine();
    void everyAnswerCut_data();
    void everyAnswerCut();
    void stopOnCutAnswers_data();
    void stopOnCutAnswers();
    void stopOnChatteringLine_data();
    void stopOnChatteringLine();
    void stopWhileSlowAnswerComes_data();
    void stopWhileSlowAnswerComes();
    void stopOnHeaderThatNeverEnds_data();
    void stopOnHeaderThatNeverEnds();
    void pauseInsideFrame_data();
    void pauseInsideFrame();
    void falseStartBeforeEachFrame_data();
    void falseStartBeforeEachFrame();
    void writeBatchPaced();
    void destroyedDuringBatch();
    void destroyedWhileConnectedReleasesMeter();
    // Ends OpenSSL for the process: keep it last.
    void workerThreadReleasesOpenSsl();

private:
    void startMeter(const MeterDescription& description);
    void startMeterFile(const QString& file);
    // The meter file with its answers' invoke-ids as the file parameter invokeId says.
    void startMeterNumbering(const QString& file, const QString& invokeId);
    // Every answer of the meter under way with invoke-id 1, whatever the request's.
    void fixInvokeIds();
    // One read of each kind the reading pages make, on three-v5: the clock, registers with their
    // scalers (energy and the three phase voltages), the load profile's columns and rows by range,
    // a journal's columns and rows by range, the factory mode (refused below the configurator) and
    // the firmware version (which the meter does not have). Each value as text.
    QStringList pageReads();
    // The load profile's capture objects read over a line paced as an optical probe's (9600 baud),
    // with replies cut into GET blocks of 128 bytes.
    void connectPacedWithProfile(CGXDLMSProfileGeneric& profile);
    AppSettings linkSettings(int association) const;
    void writeSettings(int association, quint16 port, const QString& host = QStringLiteral("127.0.0.1"));
    bool connectAt(int association);
    // Connects over the simulator's pseudo-terminal, a serial line paced at 9600 baud (the meter's
    // bytes at meterBaud, the client's port set to portBaud), with its AT modem in front of the
    // meter when modem is set.
    bool connectOverLine(int association, bool modem, int meterBaud = 9600, int portBaud = 9600);
    // Capture objects and the rows of the hours before rowsTo, read into profile.
    QVariant profileRead(CGXDLMSProfileGeneric& profile, int hours, bool withColumns) const;
    void checkSameRows(CGXDLMSProfileGeneric& got, CGXDLMSProfileGeneric& clean);
    // Starts a write of the load profile's period (900) or a read of the serial number, one request
    // of three tries, whose answer the meter keeps back for good.
    void startUnanswered(bool write, CGXDLMSData& period, CGXDLMSData& serial);
    DeviceState state() const;
    // A device of its own (as the program makes it) connected to a fresh single-phase meter; null
    // when it does not connect.
    std::unique_ptr<OrlitDLMSDevice> connectedOwnDevice(int association);
    void runRead(const QList<QVariant>& list);
    void runWrite(const QList<QVariant>& list);
    QStringList requests() const;
    // Requests of the service and attribute (or method; any, for an empty name) the server decoded
    // since its log was cleared.
    int decoded(dlms::server::Service service, const QString& logicalName, int index) const;
    // The xDLMS requests the client put on the line since the exchanges were cleared, resent ones
    // too, as "get", "set" or "action".
    QStringList sentRequests() const;
    // The blocks the client asked for (GET-Request-Next) after its last new GET, resent ones too.
    QList<quint32> blocksAskedAfterLastGet() const;
    // From now on notes when the meter takes the client's disconnect request.
    std::shared_ptr<DisconnectClock> clockDisconnect();
    // Waits for the running batch to end; when it was seen to have ended.
    Clock::time_point batchEnd(int timeoutMs);
    // The wait for one answer the device was configured with, in seconds.
    double waitTime() const;
    // A second past the wait the next connect sets: an answer this late comes while the next try
    // waits for it.
    int pastTheWaitMs() const;
    // A silent meter's read ended the link: after a stop within the wait of the request under
    // way, not after the tries left; without one, as soon as the disconnect request had left.
    void checkSilentLinkEnd(bool stopped, Clock::time_point stoppedAt, const DisconnectClock& disconnectRequest,
                            Clock::time_point endedAt);
    // Every answer of the meter cut after its header, with stray bytes on the line, or begun again
    // and again.
    static LineFaultPlan cutAnswers(bool restart);
    // The next reads after a troubled connect give the meter's own values: the link kept step.
    void checkNextReadsInStep(int association);
    // A read of the load-profile period with so many tries gives the meter's value, with no box.
    void checkPeriodRead(int association, int retries);
    // The rows of a write or command whose answer the line loses or delays.
    void troubledAnswerRows();
    void segmentedSetRow();
    // Runs the row's write with the line's trouble on its answers and checks that the meter served
    // it once, the write was confirmed and the link stayed, each after about one wait.
    // lost: answers lost; late: answers a wait and a second late, 0 for every one.
    void servedOnceDespite(int lost, bool lateToo, int late = 0);
    // The same with any line faults: served once, confirmed only by the meter's answer, the
    // read-back equal to what was sent, and the next reads give the meter's own values. Returns
    // the seconds the write took.
    double servedOnceWith(const LineFaultPlan& plan);

    QTemporaryDir workDir;
    QString previousDir;
    // The frame size the next connect limits the link to; 0: as negotiated.
    int packetSize = 0;
    // The wait for one answer the next connect sets.
    int waitSeconds = 2;
    std::unique_ptr<MeterServer> server;
    quint16 port = 0;
    std::unique_ptr<OrlitDLMSDevice> device;
    QList<int> progress;
    QStringList errors;
};

void tst_OrlitDLMSDevice::initTestCase()
{
    QVERIFY(workDir.isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir.path()));
    writeSettings(16, 1);
    device = std::make_unique<OrlitDLMSDevice>();
    // Queued into this thread, so the lists are only touched here.
    connect(device.get(), &OrlitDLMSDevice::signalNotifyProgress, this, [this](int p) { progress.append(p); });
    connect(device.get(), &OrlitDLMSDevice::signalErrorMessage, this, [this](QString e) { errors.append(e); });
}

void tst_OrlitDLMSDevice::cleanup()
{
    if (!device)
        return;
    const DeviceState current = state();
    if (current != DeviceNone && current != DeviceDisconnected) {
        device->Disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
    }
    QTRY_VERIFY(!device->IsBatchRunning());
    progress.clear();
    errors.clear();
    packetSize = 0;
    waitSeconds = 2;
    server.reset();
}

void tst_OrlitDLMSDevice::cleanupTestCase()
{
    device.reset();
    QDir::setCurrent(previousDir);
}

void tst_OrlitDLMSDevice::startMeter(const MeterDescription& description)
{
    QVERIFY(description.isValid());
    server = std::make_unique<MeterServer>(description, QDateTime(QDate(2024, 2, 15), QTime(12, 0)));
    port = server->listenTcp();
    QVERIFY2(port != 0, qPrintable(server->errorString()));
}

void tst_OrlitDLMSDevice::startMeterFile(const QString& file)
{
    QString error;
    const MeterDescription description = MeterDescription::load(MeterDescription::meterDirectory() + "/" + file, error);
    QVERIFY2(description.isValid(), qPrintable(error));
    startMeter(description);
}

void tst_OrlitDLMSDevice::startMeterNumbering(const QString& file, const QString& invokeId)
{
    const QJsonObject root{
        {"name", "numbering"}, {"include", file}, {"parameters", QJsonObject{{"invokeId", invokeId}}}};
    QString error;
    const MeterDescription description = MeterDescription::fromJson(root, MeterDescription::meterDirectory(), error);
    QVERIFY2(description.isValid(), qPrintable(error));
    startMeter(description);
}

void tst_OrlitDLMSDevice::fixInvokeIds()
{
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.answerInvokeId = dlms::server::SessionSettings::AnswerInvokeId::Fixed;
    server->sessions().setSettings(settings);
}

QStringList tst_OrlitDLMSDevice::pageReads()
{
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSRegister energy("1.0.1.8.0.255");
    CGXDLMSRegister voltages[] = {CGXDLMSRegister("1.0.32.7.0.255"), CGXDLMSRegister("1.0.52.7.0.255"),
                                  CGXDLMSRegister("1.0.72.7.0.255")};
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    CGXDLMSProfileGeneric journal("0.0.99.98.1.255");
    CGXDLMSData factory("1.2.3.4.5.255");
    CGXDLMSData firmware("0.0.96.1.8.255");
    QList<QVariant> list{QVariant::fromValue(GxDlmsObjectRead(&clock, 2, 3)),
                         QVariant::fromValue(GxDlmsObjectRead(&energy, 2, 3))};
    for (CGXDLMSRegister& voltage : voltages)
        list << QVariant::fromValue(GxDlmsObjectRead(&voltage, 2, 3));
    list << profileRead(profile, 12, true)
         << QVariant::fromValue(GxDlmsObjectRead(
                &journal, {AttributesRead(3, 3, false, true), AttributesRead(2, 3, rowsTo.addDays(-3), rowsTo)}))
         << QVariant::fromValue(GxDlmsObjectRead(&factory, 2, 3))
         << QVariant::fromValue(GxDlmsObjectRead(&firmware, 2, 3));
    runRead(list);
    QStringList texts;
    const auto valueOf = [](CGXDLMSObject& object) {
        CGXDLMSVariant value;
        object.GetValue(2, value);
        return QString::fromStdString(value.ToString());
    };
    texts << valueOf(clock) << valueOf(energy) + " " + QString::number(energy.GetScaler());
    for (CGXDLMSRegister& voltage : voltages)
        texts << valueOf(voltage) + " " + QString::number(voltage.GetScaler());
    for (CGXDLMSProfileGeneric* rows : {&profile, &journal}) {
        texts << QString::number(rows->GetCaptureObjects().size());
        for (const auto& row : rows->GetBuffer()) {
            QStringList cells;
            for (const CGXDLMSVariant& cell : row)
                cells << QString::fromStdString(cell.ToString());
            texts << cells.join(' ');
        }
    }
    texts << valueOf(factory) << valueOf(firmware);
    return texts;
}

void tst_OrlitDLMSDevice::connectPacedWithProfile(CGXDLMSProfileGeneric& profile)
{
    startMeterFile("single-fw417.json");
    LineSettings line;
    line.baudRate = 9600;
    server->setLineSettings(line);
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.maxSendPdu = 128;
    server->sessions().setSettings(settings);
    QVERIFY(connectAt(32));
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QVERIFY(!profile.GetCaptureObjects().empty());
    QVERIFY(errors.isEmpty());
    progress.clear();
}

AppSettings tst_OrlitDLMSDevice::linkSettings(int association) const
{
    AppSettings settings;
    XmlSettingsHelper().InitDefaultSettings(settings);
    settings.connectionParams.dlmsParams.Association = association;
    settings.connectionParams.dlmsParams.Password = QStringLiteral("12345678");
    settings.connectionParams.dlmsParams.MaxWaitTime = waitSeconds;
    settings.connectionParams.dlmsParams.LogicalId = 1;
    settings.connectionParams.dlmsParams.PhysicalId = 16;  // the simulator's address
    settings.connectionParams.dlmsParams.LimitPacketSize = packetSize > 0;
    if (packetSize > 0)
        settings.connectionParams.dlmsParams.PacketSize = static_cast<quint8>(packetSize);
    return settings;
}

void tst_OrlitDLMSDevice::writeSettings(int association, quint16 tcpPort, const QString& host)
{
    AppSettings settings = linkSettings(association);
    settings.connectionParams.MediaType = MediaNetwork;
    settings.connectionParams.netParams.HostName = host;
    settings.connectionParams.netParams.Port = tcpPort;
    XmlSettingsHelper().write(settings);
}

bool tst_OrlitDLMSDevice::connectAt(int association)
{
    writeSettings(association, port);
    device->ReinitializationDevice();
    device->InitConnection();
    if (!QTest::qWaitFor([this] { return state() == DeviceConnected || state() == DeviceDisconnected; }, 30000))
        return false;
    return state() == DeviceConnected;
}

bool tst_OrlitDLMSDevice::connectOverLine(int association, bool modem, int meterBaud, int portBaud)
{
    LineSettings line;
    line.baudRate = meterBaud;
    line.modem = modem;
    server->setLineSettings(line);
    const QString path = server->openPty();
    if (path.isEmpty())
        return false;
    AppSettings settings = linkSettings(association);
    settings.connectionParams.MediaType = MediaSerial;
    SerialParams& serial = settings.connectionParams.serialParams;
    serial.PortName = path;
    serial.BaudRate = portBaud;
    serial.IsModemConnection = modem;
    serial.PhoneNumber = QStringLiteral("5551234");
    serial.CommandWaitTime = 1;
    serial.ConnectionWaitTime = 2;
    XmlSettingsHelper().write(settings);
    device->ReinitializationDevice();
    device->InitConnection();
    if (!QTest::qWaitFor([this] { return state() == DeviceConnected || state() == DeviceDisconnected; }, 60000))
        return false;
    return state() == DeviceConnected;
}

QVariant tst_OrlitDLMSDevice::profileRead(CGXDLMSProfileGeneric& profile, int hours, bool withColumns) const
{
    QList<AttributesRead> attributes;
    if (withColumns)
        attributes << AttributesRead(3, 1, false, true);
    attributes << AttributesRead(2, 1, rowsTo.addSecs(-3600 * hours), rowsTo);
    return QVariant::fromValue(GxDlmsObjectRead(&profile, attributes));
}

void tst_OrlitDLMSDevice::checkSameRows(CGXDLMSProfileGeneric& got, CGXDLMSProfileGeneric& clean)
{
    QVERIFY(!clean.GetBuffer().empty());
    QCOMPARE(got.GetBuffer().size(), clean.GetBuffer().size());
    for (size_t row = 0; row < clean.GetBuffer().size(); ++row)
        QVERIFY2(got.GetBuffer()[row] == clean.GetBuffer()[row], qPrintable(QString::number(row)));
}

void tst_OrlitDLMSDevice::startUnanswered(bool write, CGXDLMSData& period, CGXDLMSData& serial)
{
    holdUint32(period, 900);
    LineFaultPlan silence;
    silence.holdFromResponse = 1;
    server->setLineFaults(silence);
    server->clearExchanges();
    if (write)
        device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))});
    else
        device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3))});
}

std::unique_ptr<OrlitDLMSDevice> tst_OrlitDLMSDevice::connectedOwnDevice(int association)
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

DeviceState tst_OrlitDLMSDevice::state() const
{
    DeviceState current;
    DeviceState previous;
    device->GetStatus(current, previous);
    return current;
}

void tst_OrlitDLMSDevice::runRead(const QList<QVariant>& list)
{
    device->ReadObjects(list);
    QVERIFY(QTest::qWaitFor([this] { return !device->IsBatchRunning(); }, 60000));
    QCoreApplication::processEvents();
}

void tst_OrlitDLMSDevice::runWrite(const QList<QVariant>& list)
{
    device->WriteObjects(list);
    QVERIFY(QTest::qWaitFor([this] { return !device->IsBatchRunning(); }, 60000));
    QCoreApplication::processEvents();
}

QStringList tst_OrlitDLMSDevice::requests() const
{
    QStringList texts;
    for (const RequestRecord& r : server->model().requests())
        texts.append(requestText(r));
    return texts;
}

int tst_OrlitDLMSDevice::decoded(dlms::server::Service service, const QString& logicalName, int index) const
{
    int count = 0;
    for (const dlms::server::RequestRecord& r : server->sessions().requests()) {
        if (r.service == service
            && (logicalName.isEmpty() || (MeterObjectModel::nameText(r.name) == logicalName && r.index == index)))
            ++count;
    }
    return count;
}

std::shared_ptr<DisconnectClock> tst_OrlitDLMSDevice::clockDisconnect()
{
    auto clock = std::make_shared<DisconnectClock>();
    server->setExchangeObserver([clock](const MeterServer::Exchange& exchange) { clock->note(exchange); });
    return clock;
}

Clock::time_point tst_OrlitDLMSDevice::batchEnd(int timeoutMs)
{
    // The caller checks that the batch has ended.
    static_cast<void>(QTest::qWaitFor([this] { return !device->IsBatchRunning(); }, timeoutMs));
    return Clock::now();
}

double tst_OrlitDLMSDevice::waitTime() const
{
    return device->connectionParams.dlmsParams.MaxWaitTime;
}

int tst_OrlitDLMSDevice::pastTheWaitMs() const
{
    return int(linkSettings(48).connectionParams.dlmsParams.MaxWaitTime) * 1000 + 1000;
}

LineFaultPlan tst_OrlitDLMSDevice::cutAnswers(bool restart)
{
    LineFaultPlan plan;
    plan.replyFrame = 1;
    plan.replyFrameTimes = 100;
    if (restart) {
        plan.restartAfterBytes = 24;
        plan.restartForMs = 60000;
    } else {
        plan.cutReplyFrameAt = 12;
        plan.strayEveryMs = 300;
        plan.strayForMs = 60000;
    }
    return plan;
}

void tst_OrlitDLMSDevice::checkSilentLinkEnd(bool stopped, Clock::time_point stoppedAt,
                                             const DisconnectClock& disconnectRequest, Clock::time_point endedAt)
{
    if (stopped) {
        QVERIFY2(secondsBetween(stoppedAt, endedAt) < 1.5 * waitTime(),
                 qPrintable(QString::number(secondsBetween(stoppedAt, endedAt))));
        return;
    }
    // The request has left; the meter's thread notes it as it reads it, on a busy machine later.
    QTRY_VERIFY_WITH_TIMEOUT(disconnectRequest.seen(), 5000);
    QVERIFY2(secondsBetween(disconnectRequest.when(), endedAt) < 0.5 * waitTime(),
             qPrintable(QString::number(secondsBetween(disconnectRequest.when(), endedAt))));
}

QList<quint32> tst_OrlitDLMSDevice::blocksAskedAfterLastGet() const
{
    QList<quint32> asked;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        // E6 E6 00 C0 <choice> <invoke-id> and, for the next block, the last block received.
        const int at = exchange.frame.indexOf(QByteArray::fromHex("E6E600C0"));
        if (!exchange.fromClient || at < 0 || at + 10 > exchange.frame.size())
            continue;
        if (exchange.frame.at(at + 4) == 1) {
            asked.clear();
            continue;
        }
        const QByteArray number = exchange.frame.mid(at + 6, 4);
        asked << ((quint32(quint8(number[0])) << 24) | (quint32(quint8(number[1])) << 16)
                  | (quint32(quint8(number[2])) << 8) | quint8(number[3]));
    }
    return asked;
}

QStringList tst_OrlitDLMSDevice::sentRequests() const
{
    // The LLC header of a request, then its tag: GET, SET or ACTION request.
    const QByteArray llc = QByteArray::fromHex("E6E600");
    QStringList sent;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        const int at = exchange.frame.indexOf(llc);
        if (!exchange.fromClient || at < 0 || at + 3 >= exchange.frame.size())
            continue;
        switch (quint8(exchange.frame.at(at + 3))) {
        case 0xC0:
            sent << QStringLiteral("get");
            break;
        case 0xC1:
            sent << QStringLiteral("set");
            break;
        case 0xC3:
            sent << QStringLiteral("action");
            break;
        default:
            break;
        }
    }
    return sent;
}

void tst_OrlitDLMSDevice::connectVariants_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("association");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("v5");
    QTest::addColumn<bool>("factory");
    QTest::addColumn<int>("tariffs");
    QTest::addColumn<QString>("lists");  // first, second, third model list

    QTest::newRow("single 410, reader") << "single-fw410.json" << 32 << "0111004101" << 1 << 0 << 0 << 410 << false
                                        << false << 4 << "000";
    QTest::newRow("single 417, configurator, third list") << "single-fw417.json" << 48 << "0112004171" << 2 << 0 << 0
                                                          << 417 << false << false << 4 << "001";
    QTest::newRow("single 512, configurator, factory mode, first list")
        << "single-fw512.json" << 48 << "0114005121" << 4 << 0 << 0 << 512 << false << true << 8
        << "100";
    QTest::newRow("single 512, reader: factory mode not read") << "single-fw512.json" << 32 << "0114005121" << 4 << 0
                                                               << 0 << 512 << false << false << 8 << "100";
    QTest::newRow("single 916, code 51") << "single-fw916.json" << 32 << "0151009161" << 11 << 0 << 0 << 916 << false
                                         << false << 8 << "000";
    QTest::newRow("three 450") << "three-fw450.json" << 32 << "0131004501" << 5 << 1 << 0 << 450 << false << false
                               << 4 << "000";
    QTest::newRow("three 920, first list") << "three-fw920.json" << 48 << "0134009201" << 8 << 1 << 0 << 920 << false
                                           << false << 4 << "100";
    QTest::newRow("firmware 5 from the logical device name") << "three-v5.json" << 48 << "0164055121" << 16 << 1 << 5
                                                             << 512 << true << true << 8 << "010";
    QTest::newRow("public client: serial and model only") << "three-v5.json" << 16 << "0164055121" << 16 << 0 << 0
                                                          << 0 << true << false << 8 << "010";
}

void tst_OrlitDLMSDevice::connectVariants()
{
    QFETCH(QString, meter);
    QFETCH(int, association);
    startMeterFile(meter);
    QVERIFY2(connectAt(association), qPrintable(errors.join("; ")));
    QFETCH(QString, serial);
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(bool, factory);
    QFETCH(QString, lists);
    QCOMPARE(device->GetSerialNumberStr(), serial);
    QCOMPARE(device->meterModelId.load(), model);
    QCOMPARE(device->GetMeterType(), type);
    QCOMPARE(device->firmwareMajor.load(), major);
    QCOMPARE(device->firmwareMinor.load(), minor);
    QCOMPARE(device->factoryModeOn.load(), factory);
    QCOMPARE(device->accessLevelIndex.load(), association / 16 - 1);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(device->modelListFlags[i].load(), lists[i] == QLatin1Char('1'));
    if (association != 16) {
        // The public client keeps firmware-5 and tariffs of the earlier connect.
        QFETCH(bool, v5);
        QFETCH(int, tariffs);
        QCOMPARE(device->firmwareV5.load(), v5);
        QCOMPARE(device->tariffCount.load(), tariffs);
    }
    const QVector<RequestRecord> seen = server->model().requests();
    const bool factoryRead = std::any_of(seen.begin(), seen.end(),
                                         [](const RequestRecord& r) { return r.logicalName == "1.2.3.4.5.255"; });
    QCOMPARE(factoryRead, association == 48);
    QVERIFY(errors.isEmpty());
}

void tst_OrlitDLMSDevice::firmwareText_data()
{
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("firmware");
    QTest::addColumn<int>("model");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");

    QTest::newRow("510 without a dot") << "0161005101" << "510" << 13 << 1 << 0 << 510;
    QTest::newRow("M5.510") << "0162005101" << "M5.510" << 14 << 1 << 5 << 510;
    QTest::newRow("short serial: model 0, type from the voltage of L2") << "012" << "1.0.417" << 0 << 1 << 0 << 417;
}

void tst_OrlitDLMSDevice::firmwareText()
{
    QFETCH(QString, serial);
    QFETCH(QString, firmware);
    QJsonObject root{{"name", "variant"},
                     {"include", "base/three-phase.json"},
                     {"parameters", QJsonObject{{"serial", serial}, {"firmware", firmware}}}};
    QString error;
    const MeterDescription description = MeterDescription::fromJson(root, MeterDescription::meterDirectory(), error);
    QVERIFY2(description.isValid(), qPrintable(error));
    startMeter(description);
    QVERIFY(connectAt(32));
    QFETCH(int, model);
    QFETCH(int, type);
    QFETCH(int, major);
    QFETCH(int, minor);
    QCOMPARE(device->GetSerialNumberStr(), serial);
    QCOMPARE(device->meterModelId.load(), model);
    QCOMPARE(device->GetMeterType(), type);
    QCOMPARE(device->firmwareMajor.load(), major);
    QCOMPARE(device->firmwareMinor.load(), minor);
}

void tst_OrlitDLMSDevice::tariffCount_data()
{
    QTest::addColumn<bool>("v5");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("tariffs");
    QTest::newRow("firmware 5, single phase") << true << 0 << 100 << 8;
    QTest::newRow("firmware 5, poly phase") << true << 1 << 100 << 8;
    QTest::newRow("poly phase") << false << 1 << 900 << 4;
    QTest::newRow("single phase 425") << false << 0 << 425 << 4;
    QTest::newRow("single phase 426") << false << 0 << 426 << 8;
}

void tst_OrlitDLMSDevice::tariffCount()
{
    QFETCH(bool, v5);
    QFETCH(int, type);
    QFETCH(int, build);
    device->firmwareV5 = v5;
    device->meterType = type;
    device->firmwareMinor = build;
    QTEST(device->GetTariffCount(), "tariffs");
}

void tst_OrlitDLMSDevice::emptySerialNumberEndsConnect()
{
    QJsonObject root{{"name", "empty serial"},
                     {"include", "base/single-phase.json"},
                     {"parameters", QJsonObject{{"serial", ""}, {"firmware", "1.0.417"}}}};
    QString error;
    startMeter(MeterDescription::fromJson(root, MeterDescription::meterDirectory(), error));
    QVERIFY(!connectAt(32));
    QCOMPARE(state(), DeviceDisconnected);
    QVERIFY(!device->dlmsCommunicator->IsOpenPort());
    QTRY_VERIFY(errors.contains(
        QStringLiteral("Не удалось прочитать заводской номер прибора учета. Соединение разорвано")));
}

void tst_OrlitDLMSDevice::incorrectTcpParameters()
{
    writeSettings(16, 0);
    device->ReinitializationDevice();
    device->InitConnection();
    QTRY_COMPARE(state(), DeviceDisconnected);
    QTest::qWait(100);
    QVERIFY(errors.isEmpty());
}

void tst_OrlitDLMSDevice::noAnswerAfterThreeAttempts()
{
    // A peer that accepts the connection and never answers.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    port = silent.serverPort();
    QVERIFY(!connectAt(16));
    QTRY_VERIFY(errors.contains(QStringLiteral("Не удалось получить ответ от прибора учета в заданное время")));
    QVERIFY(!device->dlmsCommunicator->IsOpenPort());
}

// How the line fares with one answer of the meter.
enum AnswerTrouble { AnswerLost, AnswerSpoiled, AnswerLate };

// The connect reads the meter's identification through the tries of every read: one answer lost,
// damaged or late costs one wait, and the frame count stays in step with the meter's. An answer
// to the association lost costs one wait too.
void tst_OrlitDLMSDevice::connectAnswerTroubled_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("association");
    QTest::addColumn<int>("service"); // the answers' xDLMS tag: GET, AARE or ACTION
    QTest::addColumn<int>("answer");  // the answer of that service the line troubles, from 1
    QTest::addColumn<int>("trouble");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("factory");
    QTest::addColumn<bool>("fixedIds"); // every answer with invoke-id 1

    // The reader asks for the serial number, then the firmware version; the configurator asks for
    // the factory mode first. A V5 meter refuses the version and is asked for its device name.
    const QString fw512 = QStringLiteral("single-fw512.json");
    const QString v5 = QStringLiteral("three-v5.json");
    QTest::newRow("firmware version lost")
        << fw512 << 32 << 0xC4 << 2 << int(AnswerLost) << "0114005121" << 0 << 512 << false << false;
    QTest::newRow("firmware version damaged")
        << fw512 << 32 << 0xC4 << 2 << int(AnswerSpoiled) << "0114005121" << 0 << 512 << false << false;
    QTest::newRow("firmware version 3.5 s late")
        << fw512 << 32 << 0xC4 << 2 << int(AnswerLate) << "0114005121" << 0 << 512 << false << false;
    QTest::newRow("factory mode lost") << fw512 << 48 << 0xC4 << 1 << int(AnswerLost) << "0114005121" << 0 << 512
                                       << true << false;
    QTest::newRow("factory mode damaged")
        << fw512 << 48 << 0xC4 << 1 << int(AnswerSpoiled) << "0114005121" << 0 << 512 << true << false;
    QTest::newRow("factory mode 3.5 s late")
        << fw512 << 48 << 0xC4 << 1 << int(AnswerLate) << "0114005121" << 0 << 512 << true << false;
    QTest::newRow("V5, the version's refusal lost")
        << v5 << 32 << 0xC4 << 2 << int(AnswerLost) << "0164055121" << 5 << 512 << false << false;
    QTest::newRow("AARE lost") << fw512 << 32 << 0x61 << 1 << int(AnswerLost) << "0114005121" << 0 << 512 << false
                               << false;
    QTest::newRow("authentication's answer lost")
        << fw512 << 48 << 0xC7 << 1 << int(AnswerLost) << "0114005121" << 0 << 512 << true << false;
    QTest::newRow("V5, the device name damaged")
        << v5 << 32 << 0xC4 << 3 << int(AnswerSpoiled) << "0164055121" << 5 << 512 << false << false;
    // A meter whose every answer carries invoke-id 1: a late or lost answer is told by the frame
    // counts alone.
    QTest::newRow("fixed ids: firmware version lost")
        << fw512 << 32 << 0xC4 << 2 << int(AnswerLost) << "0114005121" << 0 << 512 << false << true;
    QTest::newRow("fixed ids: firmware version 3.5 s late")
        << fw512 << 32 << 0xC4 << 2 << int(AnswerLate) << "0114005121" << 0 << 512 << false << true;
    QTest::newRow("fixed ids: factory mode 3.5 s late")
        << fw512 << 48 << 0xC4 << 1 << int(AnswerLate) << "0114005121" << 0 << 512 << true << true;
    QTest::newRow("fixed ids: V5, the version's refusal lost")
        << v5 << 32 << 0xC4 << 2 << int(AnswerLost) << "0164055121" << 5 << 512 << false << true;
}

void tst_OrlitDLMSDevice::connectAnswerTroubled()
{
    QFETCH(QString, meter);
    QFETCH(int, association);
    QFETCH(int, service);
    QFETCH(int, answer);
    QFETCH(int, trouble);
    QFETCH(bool, fixedIds);
    startMeterFile(meter);
    if (fixedIds)
        fixInvokeIds();
    LineFaultPlan plan;
    plan.answerService = service;
    plan.answerFrom = answer;
    plan.loseAnswers = trouble == AnswerLost ? 1 : 0;
    plan.spoilAnswers = trouble == AnswerSpoiled ? 1 : 0;
    plan.lateAnswerMs = trouble == AnswerLate ? 3500 : 0;
    plan.lateAnswers = 1;
    server->setLineFaults(plan);
    const auto started = Clock::now();
    QVERIFY2(connectAt(association), qPrintable(errors.join('|')));
    const double took = secondsBetween(started, Clock::now());
    // One wait for the troubled answer; the repeat is answered at once.
    QVERIFY2(took < waitTime() + 1.5, qPrintable(QString::number(took)));
    QTEST(device->GetSerialNumberStr(), "serial");
    QTEST(device->firmwareMajor.load(), "major");
    QTEST(device->firmwareMinor.load(), "minor");
    QTEST(device->factoryModeOn.load(), "factory");
    QCOMPARE(device->firmwareV5.load(), meter == QLatin1String("three-v5.json"));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    checkNextReadsInStep(association);
}

// Every answer of the meter leaves 1.2 waits late from the first SNRM on. An attempt given up
// leaves its answers on the line: none of them passes for an answer to a later attempt's request.
// The connect ends connected, or tells that the meter did not answer in time.
void tst_OrlitDLMSDevice::everyAnswerLateAtConnect_data()
{
    QTest::addColumn<int>("association");
    QTest::addColumn<int>("wait"); // seconds
    QTest::newRow("reader") << 32 << 2;
    QTest::newRow("configurator") << 48 << 2;
    QTest::newRow("reader, a wait of 1 s") << 32 << 1;
}

void tst_OrlitDLMSDevice::everyAnswerLateAtConnect()
{
    QFETCH(int, association);
    QFETCH(int, wait);
    startMeterFile("single-fw512.json");
    waitSeconds = wait;
    LineFaultPlan plan;
    plan.delayMs = wait * 1200;
    server->setLineFaults(plan);
    auto sent = std::make_shared<RequestClock>();
    server->setExchangeObserver([sent](const MeterServer::Exchange& exchange) { sent->note(exchange); });
    const auto started = Clock::now();
    const bool connected = connectAt(association);
    const double took = secondsBetween(started, Clock::now());
    // Three attempts at most, each of an SNRM, an AARQ and the configurator's ACTION, with the
    // line's late answers given a wait to clear between them.
    QVERIFY2(took < 12 * wait + 3, qPrintable(QString::number(took)));
    // Each answer comes a whole delay after its request: a client that moved on sooner took a frame
    // that answered something else. Only a UA may answer an SNRM sent after the one it answers.
    const double soonest = sent->soonestStep();
    QVERIFY2(soonest > plan.delayMs / 1000.0 - 0.3, qPrintable(QString::number(soonest)));
    if (!connected) {
        QCOMPARE(state(), DeviceDisconnected);
        QTRY_COMPARE(errors,
                     QStringList{QStringLiteral("Не удалось получить ответ от прибора учета в заданное время")});
        QVERIFY(!device->dlmsCommunicator->IsOpenPort());
        return;
    }
    QCOMPARE(device->GetSerialNumberStr(), QStringLiteral("0114005121"));
    QCOMPARE(device->firmwareMinor.load(), 512);
    QCOMPARE(device->factoryModeOn.load(), association == 48);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    checkNextReadsInStep(association);
}

namespace {

// How the line leaves a read of the connect unheard: the meter silent from one answer on, the
// read's answers damaged on every try, or its request lost on every try.
enum Unheard { SilentFrom, AnswersDamaged, RequestLost };

}  // namespace

void tst_OrlitDLMSDevice::meterUnheardAtConnect_data()
{
    QTest::addColumn<QString>("meter"); // empty: a three-phase meter whose serial names no model
    QTest::addColumn<int>("association");
    QTest::addColumn<int>("trouble");
    QTest::addColumn<int>("nth"); // the response the meter is silent from (the AARE is the first),
                                  // the GET answer damaged, or the client's frame lost (the SNRM's 1)
    const QString fw512 = QStringLiteral("single-fw512.json");
    const QString v5 = QStringLiteral("three-v5.json");
    QTest::newRow("silent from the firmware version on") << fw512 << 32 << int(SilentFrom) << 3;
    QTest::newRow("silent from the serial number on") << fw512 << 32 << int(SilentFrom) << 2;
    QTest::newRow("silent from the voltage of L2 on") << QString() << 32 << int(SilentFrom) << 3;
    QTest::newRow("configurator, silent from the factory mode on") << fw512 << 48 << int(SilentFrom) << 3;
    QTest::newRow("V5, the device name damaged 3 times") << v5 << 32 << int(AnswersDamaged) << 3;
    QTest::newRow("V5, the device name's request lost 3 times") << v5 << 32 << int(RequestLost) << 5;
    QTest::newRow("configurator, the factory mode damaged 3 times") << fw512 << 48 << int(AnswersDamaged) << 1;
}

// An identification read of the connect whose tries hear nothing from the meter that passes its
// checks ends the connect there, within the read's tries' waits: not connected, the line closed,
// one box.
void tst_OrlitDLMSDevice::meterUnheardAtConnect()
{
    QFETCH(QString, meter);
    QFETCH(int, association);
    QFETCH(int, trouble);
    QFETCH(int, nth);
    waitSeconds = 1;
    if (meter.isEmpty()) {
        QJsonObject root{{"name", "no model"},
                         {"include", "base/three-phase.json"},
                         {"parameters", QJsonObject{{"serial", "012"}, {"firmware", "1.0.417"}}}};
        QString error;
        startMeter(MeterDescription::fromJson(root, MeterDescription::meterDirectory(), error));
    } else {
        startMeterFile(meter);
    }
    LineFaultPlan plan;
    if (trouble == SilentFrom) {
        plan.holdFromResponse = nth;
    } else if (trouble == AnswersDamaged) {
        plan.answerService = 0xC4;
        plan.answerFrom = nth;
        plan.spoilAnswers = 3;
    } else {
        plan.requestFrame = nth;
        plan.requestFrameTimes = 3;
    }
    server->setLineFaults(plan);
    const auto started = Clock::now();
    QVERIFY(!connectAt(association));
    const double took = secondsBetween(started, Clock::now());
    QVERIFY2(took < 3 * waitTime() + 2, qPrintable(QString::number(took)));
    QCOMPARE(state(), DeviceDisconnected);
    QTRY_COMPARE(errors, QStringList{QStringLiteral("Не удалось получить ответ от прибора учета в заданное время")});
    QVERIFY(!device->dlmsCommunicator->IsOpenPort());
}

void tst_OrlitDLMSDevice::fixedInvokeIdMeter_data()
{
    QTest::addColumn<QString>("invokeId"); // the meter file's parameter
    QTest::addColumn<int>("association");
    QTest::addColumn<bool>("serialLine"); // else TCP
    for (const QString& invokeId : {QStringLiteral("fixed-on-refusal"), QStringLiteral("fixed")}) {
        for (const int association : {16, 32, 48}) {
            for (const bool serialLine : {false, true}) {
                const QString name = QStringLiteral("%1, %2, %3").arg(invokeId).arg(association).arg(
                    serialLine ? QStringLiteral("serial line") : QStringLiteral("TCP"));
                QTest::newRow(qPrintable(name)) << invokeId << association << serialLine;
            }
        }
    }
}

// A meter that answers its refusals, or every request, with invoke-id 1 connects and reads as one
// that echoes the request's id: the same identification and values, each request answered at its
// first try, a refusal too.
void tst_OrlitDLMSDevice::fixedInvokeIdMeter()
{
    QFETCH(QString, invokeId);
    QFETCH(int, association);
    QFETCH(bool, serialLine);
    const QDateTime meterTime(QDate(2024, 2, 15), QTime(12, 0));
    const auto startStopped = [this, &meterTime](const QString& numbering) {
        startMeterNumbering(QStringLiteral("three-v5.json"), numbering);
        server->model().clock().setRunning(false);
        server->model().clock().set(meterTime);
        dlms::server::SessionSettings settings = server->sessions().settings();
        settings.maxSendPdu = 128;
        server->sessions().setSettings(settings);
    };
    const auto identification = [this] {
        return QStringList{device->GetSerialNumberStr(),          QString::number(device->meterModelId),
                           QString::number(device->GetMeterType()), QString::number(device->firmwareMajor),
                           QString::number(device->firmwareMinor),  QString::number(device->factoryModeOn)};
    };
    startStopped(QStringLiteral("echo"));
    QVERIFY(connectAt(association));
    const QStringList echoedIdentification = identification();
    const QStringList echoed = pageReads();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    device->Disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);

    startStopped(invokeId);
    const auto started = Clock::now();
    QVERIFY2(serialLine ? connectOverLine(association, false) : connectAt(association), qPrintable(errors.join('|')));
    const double connectTook = secondsBetween(started, Clock::now());
    QCOMPARE(identification(), echoedIdentification);
    server->clearExchanges();
    const auto readFrom = Clock::now();
    QCOMPARE(pageReads(), echoed);
    const double readTook = secondsBetween(readFrom, Clock::now());
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    QCOMPARE(server->repeatedClientFrames(), 0);
    // No request waited for an answer that came: each is quicker than one wait, the reads over TCP.
    QVERIFY2(connectTook < waitTime(), qPrintable(QString::number(connectTook)));
    QVERIFY2(serialLine || readTook < waitTime(), qPrintable(QString::number(readTook)));
}

void tst_OrlitDLMSDevice::answerLateByRequests_data()
{
    QTest::addColumn<int>("late"); // requests
    QTest::newRow("by one request") << 1;
    QTest::newRow("by two requests") << 2;
    QTest::newRow("by eight requests") << 8;
}

// A line that reorders holds the meter's answer to a read back until later requests: the read is
// answered at its retry, and the answer held comes just before the answer to the request it is
// held for. By one or two requests its HDLC number tells it; by eight, numbered as the meter's
// answer to that request, it is dropped by its invoke-id and the meter's own answer behind it
// taken. Every value is the meter's, with no box, and the link stays.
void tst_OrlitDLMSDevice::answerLateByRequests()
{
    QFETCH(int, late);
    waitSeconds = 1;
    startMeterFile("three-v5.json");
    server->model().clock().setRunning(false);
    QVERIFY(connectAt(32));
    // Phase voltages and currents, the frequency and active powers, with their scalers' exponents.
    const QStringList names{"1.0.32.7.0.255", "1.0.52.7.0.255", "1.0.72.7.0.255", "1.0.31.7.0.255",
                            "1.0.51.7.0.255", "1.0.71.7.0.255", "1.0.14.7.0.255", "1.0.1.7.0.255",
                            "1.0.21.7.0.255", "1.0.41.7.0.255"};
    const QList<int> exponents{-1, -1, -1, -3, -3, -3, -2, -1, -1, -1};
    std::vector<std::unique_ptr<CGXDLMSRegister>> registers;
    QList<QVariant> list;
    for (const QString& name : names) {
        registers.push_back(std::make_unique<CGXDLMSRegister>(name.toStdString()));
        list << QVariant::fromValue(GxDlmsObjectRead(registers.back().get(), 2, 3));
    }
    LineFaultPlan plan;
    plan.answerService = 0xC4;
    plan.answerLateByRequests = late;
    server->setLineFaults(plan);
    server->clearExchanges();
    runRead(list);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    for (size_t i = 0; i < registers.size(); ++i) {
        AxdrValue held;
        QCOMPARE(server->model().get(32, 3, names[int(i)], 2, held), 0);
        QCOMPARE(registers[i]->GetValue().ToDouble(), double(held.toInteger()) * std::pow(10.0, exponents[int(i)]));
    }
    // The answer held came twice: as the meter's repeat to the retry, and after the answers to the
    // requests before the one it was held for.
    QList<QByteArray> fromMeter;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        if (!exchange.fromClient)
            fromMeter << exchange.frame;
    }
    QCOMPARE(fromMeter.lastIndexOf(fromMeter.value(0)), late);
    QCOMPARE(server->repeatedClientFrames(), 1);
}

namespace {

// What a line does to another request's answer in a batch: loses the first answer to the read with
// invoke-id 1, or delivers a copy of the first read's answer just before the answer to the eighth
// read after it, whose HDLC number it carries.
enum OtherAnswer { IdOneAnswerLost, FirstAnswerCopied };

}  // namespace

void tst_OrlitDLMSDevice::answerOfAnotherRequest_data()
{
    QTest::addColumn<QString>("invokeId"); // the meter file's parameter
    QTest::addColumn<int>("echoedAnswers"); // the association's first answers that echo the id all the same
    QTest::addColumn<int>("fault");
    QTest::addColumn<QList<int>>("lacking"); // reads after the troubled one, of objects the meter lacks
    QTest::addColumn<int>("turnRepeats"); // client frames sent again before the batch
    QTest::addColumn<int>("repeats"); // the most the batch may send again
    // The read whose answer was lost and the first refusal after it each lose a try.
    QTest::newRow("refusals with id 1, an answer of the read with id 1 lost")
        << QStringLiteral("fixed-on-refusal") << 0 << int(IdOneAnswerLost) << QList<int>{2, 4} << 0 << 2;
    // The connect's second answer a refusal: the meter has echoed one value's id when it turns.
    QTest::newRow("two answers echoed, then every one with id 1; an answer of the read with id 1 lost")
        << QStringLiteral("fixed") << 2 << int(IdOneAnswerLost) << QList<int>{} << 0 << 1;
    // Three values' ids echoed: the first answer with id 1 is dropped once.
    QTest::newRow("four answers echoed, then every one with id 1; an answer of the read with id 1 lost")
        << QStringLiteral("fixed") << 4 << int(IdOneAnswerLost) << QList<int>{} << 1 << 1;
    QTest::newRow("a copy of the first read's answer numbered as the ninth read's")
        << QStringLiteral("echo") << 0 << int(FirstAnswerCopied) << QList<int>{} << 0 << 0;
}

// A batch of 23 reads on a line that brings one read another request's answer, or none: every value
// is the meter's own (nothing for an object it lacks), with no box, and the link stays; a refusal
// costs at most one try. A meter seen to echo ids that turns to a fixed one loses one try where it
// turns, before the batch.
void tst_OrlitDLMSDevice::answerOfAnotherRequest()
{
    QFETCH(QString, invokeId);
    QFETCH(int, echoedAnswers);
    QFETCH(int, fault);
    QFETCH(QList<int>, lacking);
    QFETCH(int, turnRepeats);
    QFETCH(int, repeats);
    waitSeconds = 1;
    startMeterNumbering(QStringLiteral("three-v5.json"), invokeId);
    server->model().clock().setRunning(false);
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.echoedAnswers = echoedAnswers;
    server->sessions().setSettings(settings);
    QVERIFY(connectAt(32));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    // Instant registers with their scalers' exponents: voltages, currents, the neutral current, the
    // frequency, active, reactive and apparent powers and power factors of the sum and each phase.
    const QList<QPair<QString, int>> instant{
        {"1.0.32.7.0.255", -1}, {"1.0.52.7.0.255", -1}, {"1.0.72.7.0.255", -1}, {"1.0.31.7.0.255", -3},
        {"1.0.51.7.0.255", -3}, {"1.0.71.7.0.255", -3}, {"1.0.91.7.0.255", -3}, {"1.0.14.7.0.255", -2},
        {"1.0.1.7.0.255", -1},  {"1.0.21.7.0.255", -1}, {"1.0.41.7.0.255", -1}, {"1.0.61.7.0.255", -1},
        {"1.0.3.7.0.255", -1},  {"1.0.23.7.0.255", -1}, {"1.0.43.7.0.255", -1}, {"1.0.63.7.0.255", -1},
        {"1.0.9.7.0.255", -1},  {"1.0.29.7.0.255", -1}, {"1.0.49.7.0.255", -1}, {"1.0.69.7.0.255", -1},
        {"1.0.13.7.0.255", -3}, {"1.0.33.7.0.255", -3}, {"1.0.53.7.0.255", -3}};
    // Read once, so that each register's scaler is known and each read of the batch is one request.
    std::vector<std::unique_ptr<CGXDLMSRegister>> first;
    QList<QVariant> firstList;
    for (const auto& entry : instant) {
        first.push_back(std::make_unique<CGXDLMSRegister>(entry.first.toStdString()));
        firstList << QVariant::fromValue(GxDlmsObjectRead(first.back().get(), 2, 3));
    }
    runRead(firstList);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(server->repeatedClientFrames(), turnRepeats);
    // Each request took an invoke-id, from 1 on; each read of the batch takes the next.
    const int taken = decoded(dlms::server::Service::Get, QString(), 0) + decoded(dlms::server::Service::Set, QString(), 0)
        + decoded(dlms::server::Service::Action, QString(), 0);
    const int troubled = fault == IdOneAnswerLost ? (16 - taken % 16) % 16 + 1 : 1;
    const QStringList absent{"0.0.96.1.8.255", "0.0.96.1.9.255"};
    std::vector<std::unique_ptr<CGXDLMSObject>> objects;
    QList<int> exponents; // 0 for an object the meter lacks
    QStringList names;
    QList<QVariant> list;
    for (int n = 1, a = 0; n <= 23; ++n) {
        if (lacking.contains(n - troubled)) {
            names << absent[a++];
            objects.push_back(std::make_unique<CGXDLMSData>(names.last().toStdString()));
            exponents << 0;
        } else {
            names << instant[n - 1].first;
            objects.push_back(std::make_unique<CGXDLMSRegister>(names.last().toStdString()));
            exponents << instant[n - 1].second;
        }
        list << QVariant::fromValue(GxDlmsObjectRead(objects.back().get(), 2, 3));
    }
    LineFaultPlan plan;
    plan.answerService = 0xC4;
    if (fault == IdOneAnswerLost) {
        plan.answerFrom = troubled;
        plan.loseAnswers = 1;
    } else {
        plan.answerLateByRequests = 8;
        plan.answerCopied = true;
    }
    server->setLineFaults(plan);
    server->clearExchanges();
    runRead(list);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    for (int i = 0; i < 23; ++i) {
        const CGXDLMSVariant& value = exponents[i] == 0 ? static_cast<CGXDLMSData*>(objects[size_t(i)].get())->GetValue()
                                                        : static_cast<CGXDLMSRegister*>(objects[size_t(i)].get())->GetValue();
        if (exponents[i] == 0) {
            QVERIFY2(value.vt == DLMS_DATA_TYPE_NONE, qPrintable(names[i]));
            continue;
        }
        AxdrValue held;
        QCOMPARE(server->model().get(32, 3, names[i], 2, held), 0);
        QVERIFY2(qFuzzyCompare(value.ToDouble() + 1e6, double(held.toInteger()) * std::pow(10.0, exponents[i]) + 1e6),
                 qPrintable(QStringLiteral("%1: %2 for %3").arg(names[i]).arg(value.ToDouble()).arg(held.toInteger())));
    }
    QList<QByteArray> sentAgain;
    QByteArray last;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        if (exchange.fromClient && exchange.frame == last)
            sentAgain << exchange.frame;
        if (exchange.fromClient)
            last = exchange.frame;
    }
    QVERIFY2(sentAgain.size() <= repeats, qPrintable(QString::number(sentAgain.size())));
    QCOMPARE(decoded(dlms::server::Service::Get, QString(), 0), taken + 23);
    if (fault == IdOneAnswerLost)
        QVERIFY(sentAgain.value(0).contains(QByteArray::fromHex("E6E600C001C1")));
}

void tst_OrlitDLMSDevice::checkPeriodRead(int association, int retries)
{
    CGXDLMSData period("1.0.0.8.4.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&period, 2, retries))});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    AxdrValue held;
    QCOMPARE(server->model().get(association, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
}

void tst_OrlitDLMSDevice::checkNextReadsInStep(int association)
{
    CGXDLMSData period("1.0.0.8.4.255");
    CGXDLMSData other("1.0.0.8.7.255");
    server->model().clearRequests();
    runRead(
        {QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3)), QVariant::fromValue(GxDlmsObjectRead(&other, 2, 3))});
    QCOMPARE(requests(), QStringList({"get 1.0.0.8.4.255/2", "get 1.0.0.8.7.255/2"}));
    AxdrValue held;
    QCOMPARE(server->model().get(association, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
    QCOMPARE(server->model().get(association, 1, "1.0.0.8.7.255", 2, held), 0);
    QCOMPARE(other.GetValue().ToInteger(), int(held.toInteger()));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
}

void tst_OrlitDLMSDevice::progressOfBatch_data()
{
    QTest::addColumn<QList<int>>("entries"); // attributes of each record
    QTest::addColumn<QList<int>>("shown");

    // A request counts once its answer is complete: the last one runs with its predecessors' share.
    QTest::newRow("three records of 2, 1 and 1 entries")
        << QList<int>{2, 1, 1} << QList<int>{0, 25, 50, 75, ProgressEnded};
    QTest::newRow("two requests") << QList<int>{1, 1} << QList<int>{0, 50, ProgressEnded};
    // One request has no share to show.
    QTest::newRow("one request") << QList<int>{1} << QList<int>{ProgressBusy, ProgressEnded};
    QTest::newRow("no request") << QList<int>{} << QList<int>{};
}

void tst_OrlitDLMSDevice::progressOfBatch()
{
    QFETCH(QList<int>, entries);
    QFETCH(QList<int>, shown);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSData serial("0.0.96.1.0.255");
    CGXDLMSData model("0.0.96.1.1.255");
    CGXDLMSObject* const objects[] = {&clock, &serial, &model};
    QList<QVariant> list;
    for (int record = 0; record < entries.size(); ++record) {
        QList<AttributesRead> attributes;
        for (int attribute = 2; attribute < 2 + entries[record]; ++attribute)
            attributes.append(AttributesRead(attribute, 3, false, true));
        list << QVariant::fromValue(GxDlmsObjectRead(objects[record], attributes));
    }
    progress.clear();
    runRead(list);
    QCOMPARE(state(), DeviceConnected);
    if (shown.isEmpty()) {
        QTest::qWait(50);
        QVERIFY(progress.isEmpty());
        return;
    }
    QTRY_COMPARE(progress, shown);
}

// A reply that comes in blocks moves no share for as long as it lasts: the bar is busy from its first
// block on, and the request after it shows a share again.
void tst_OrlitDLMSDevice::progressBusyWhileReplyInBlocks()
{
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    connectPacedWithProfile(profile);
    server->sessions().clearRequests();
    // Taken on the worker as the busy bar is asked for: the next blocks requested by then.
    std::atomic<int> nextBlocksAtBusy{-1};
    QMetaObject::Connection watch = connect(
        device.get(), &OrlitDLMSDevice::signalNotifyProgress, device.get(),
        [&](int value) {
            if (value == ProgressBusy && nextBlocksAtBusy < 0)
                nextBlocksAtBusy = decoded(dlms::server::Service::GetNext, QString(), 0);
        },
        Qt::DirectConnection);
    CGXDLMSData serial("0.0.96.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 1)),
             QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 1))});
    disconnect(watch);
    QTRY_COMPARE(progress, (QList<int>{0, ProgressBusy, 50, ProgressEnded}));
    QCOMPARE(nextBlocksAtBusy.load(), 0);
    QVERIFY(decoded(dlms::server::Service::GetNext, QString(), 0) > 1);
    QVERIFY(!profile.GetBuffer().empty());
    QVERIFY(errors.isEmpty());
}

void tst_OrlitDLMSDevice::scalerCacheFilledAndUsed()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSRegister voltage("1.0.12.31.0.255");
    server->model().clearRequests();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&voltage, 2, 3))});
    QCOMPARE(requests(), (QStringList{"get 1.0.12.31.0.255/3", "get 1.0.12.31.0.255/2"}));
    QCOMPARE(voltage.GetValue().ToDouble(), 207.0);
    QVERIFY(device->scalerByLogicalName.contains("1.0.12.31.0.255"));

    CGXDLMSRegister again("1.0.12.31.0.255");
    server->model().clearRequests();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&again, 2, 3))});
    QCOMPARE(requests(), QStringList{"get 1.0.12.31.0.255/2"});
    QCOMPARE(again.GetValue().ToDouble(), 207.0);

    // Attribute 3 of a cached register asks nothing.
    server->model().clearRequests();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&again, 3, 3))});
    QVERIFY(requests().isEmpty());

    // A disconnect empties the cache.
    device->Disconnect();
    QTRY_COMPARE(state(), DeviceDisconnected);
    QVERIFY(device->scalerByLogicalName.isEmpty());
}

void tst_OrlitDLMSDevice::demandRegisterScaler()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSDemandRegister demand("1.0.1.4.0.255");
    server->model().clearRequests();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&demand, 3, 3))});
    QCOMPARE(requests(), (QStringList{"get 1.0.1.4.0.255/4", "get 1.0.1.4.0.255/3"}));
    QCOMPARE(device->scalerByLogicalName.value("1.0.1.4.0.255", 0), 0.1);
    QCOMPARE(demand.GetScalerExponent(), -1);
}

void tst_OrlitDLMSDevice::profileCaptureScalers()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    server->model().clearRequests();
    const QDateTime to(QDate(2024, 2, 15), QTime(11, 0));
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, QList<AttributesRead>{AttributesRead(3, 3, false, true),
                                                                                 AttributesRead(2, 3, to.addSecs(-7200), to)}))});
    const QStringList seen = requests();
    QCOMPARE(seen.first(), QStringLiteral("get 1.0.99.1.0.255/3"));
    for (int q = 1; q <= 4; ++q)
        QVERIFY2(seen.contains(QStringLiteral("get 1.0.%1.29.0.255/3").arg(q)), qPrintable(seen.join(", ")));
    QCOMPARE(seen.last(), QStringLiteral("get 1.0.99.1.0.255/2"));
    QVERIFY(!profile.GetBuffer().empty());

    // A failed capture-objects read skips the rows.
    server->model().setFault("1.0.99.1.0.255", 3, 0, ObjectFault{0, true, 0, false});
    server->model().clearRequests();
    CGXDLMSProfileGeneric second("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&second, QList<AttributesRead>{AttributesRead(3, 1, false, true),
                                                                                AttributesRead(2, 1, to.addSecs(-7200), to)}))});
    QVERIFY(!requests().contains("get 1.0.99.1.0.255/2"));
}

void tst_OrlitDLMSDevice::failedRangeReadReported()
{
    // A refused row read reaches the user once, instead of looking like a period without rows.
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    server->model().setFault("1.0.99.1.0.255", 2, 0, ObjectFault{3, false, 0, false});
    const QDateTime to(QDate(2024, 2, 15), QTime(11, 0));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, QList<AttributesRead>{AttributesRead(3, 1, false, true),
                                                                                 AttributesRead(2, 1, to.addSecs(-7200), to)}))});
    QTRY_COMPARE(errors, QStringList{QStringLiteral("Ошибка чтения данных")});
    QVERIFY(profile.GetBuffer().empty());
}

void tst_OrlitDLMSDevice::writeThenReadBack()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 900);
    server->model().clearRequests();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))});
    QCOMPARE(requests(), (QStringList{"set 1.0.0.8.4.255/2", "get 1.0.0.8.4.255/2"}));
    QCOMPARE(period.GetValue().ToInteger(), 900);
    QCOMPARE(state(), DeviceConnected);
}

void tst_OrlitDLMSDevice::failedWriteStopsBatch()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    TwoPeriods settings;
    CGXDLMSData& period = settings.period;
    CGXDLMSData& other = settings.other;
    server->model().clearRequests();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 1)), QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 1))});
    QTRY_VERIFY(state() == DeviceConnected);
    // Nothing more is written (the refusal comes before the meter's model sees the set); only what
    // was sent is read back, so the refused object holds the meter's value and the unsent one what
    // was typed.
    QCOMPARE(requests(), (QStringList{"get 1.0.0.8.4.255/2"}));
    QCOMPARE(period.GetValue().ToInteger(), 1800);
    QCOMPARE(other.GetValue().ToInteger(), 300);
    // The worker leaves the one message of the write to the dispatcher.
    QVERIFY(errors.isEmpty());
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries[0].logicalName, QStringLiteral("1.0.0.8.4.255"));
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Refused);
    QCOMPARE(outcome.entries[0].code, 3);
    QCOMPARE(outcome.entries[1].state, KRWriteOutcome::NotSent);
    QCOMPARE(outcome.entries[1].code, 0);
    QVERIFY(!outcome.entries[1].readBack);
    QVERIFY(outcome.readBackComplete);
    QVERIFY(!outcome.linkLost);
}

void tst_OrlitDLMSDevice::methodWithReadBack()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    CGXDLMSClock clock("0.0.1.0.0.255");
    server->model().clearRequests();
    runWrite({QVariant::fromValue<GxDlmsObjectWrite>(GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3))});
    QCOMPARE(requests(), (QStringList{"action 0.0.1.0.0.255/6", "get 0.0.1.0.0.255/2"}));
    QVERIFY(errors.isEmpty());
}

void tst_OrlitDLMSDevice::failedMethodReported()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSClock clock("0.0.1.0.0.255");
    server->model().clearRequests();
    const QVariant shift =
        QVariant::fromValue<GxDlmsObjectWrite>(GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 1));
    runWrite({shift, shift});
    // The batch goes on after a failed method (refused before the meter's model sees it); the
    // attribute both list is read back once, at the end.
    QCOMPARE(requests(), (QStringList{"get 0.0.1.0.0.255/2"}));
    QVERIFY(errors.isEmpty());
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 2);
    for (const KRWriteOutcome::Entry& failure : outcome.entries) {
        QCOMPARE(failure.method, 6);
        QCOMPARE(failure.state, KRWriteOutcome::Refused);
    }
}

// A request that cannot even be made after a refusal was never sent: the earlier answer is not its own.
void tst_OrlitDLMSDevice::unmadeRequestAfterRefusal()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSData serial("0.0.96.1.0.255");
    const QVariant shift =
        QVariant::fromValue<GxDlmsObjectWrite>(GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 0, 1));
    // A Data object has no attribute 9 to encode.
    const QVariant unmade = QVariant::fromValue(GxDlmsObjectWrite(&serial, 9, 1));
    runWrite({shift, unmade});
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries.at(0).state, KRWriteOutcome::Refused);
    QVERIFY(outcome.entries.at(0).code != 0);
    QCOMPARE(outcome.entries.at(1).state, KRWriteOutcome::NotSent);
    QVERIFY(outcome.entries.at(1).code != outcome.entries.at(0).code);
}

void tst_OrlitDLMSDevice::stopDuringBatch()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    std::vector<std::unique_ptr<CGXDLMSData>> objects;
    QList<QVariant> list;
    // Three tries each: a stop inside the last try would count as a lost line.
    for (int i = 0; i < 6; ++i) {
        objects.push_back(std::make_unique<CGXDLMSData>("0.0.96.1.0.255"));
        list << QVariant::fromValue(GxDlmsObjectRead(objects.back().get(), 2, 3));
    }
    LineFaultPlan plan;
    plan.delayMs = 300;
    server->setLineFaults(plan);
    server->model().clearRequests();
    device->ReadObjects(list);
    QTRY_VERIFY(!progress.isEmpty());
    device->StopReadWrite();
    QCOMPARE(state(), DeviceStopping);
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 20000);
    QCOMPARE(state(), DeviceConnected);
    QVERIFY(requests().size() < 6);
}

// The dispatcher's poll may not have seen the batch end yet when the user's stop arrives.
void tst_OrlitDLMSDevice::stopAfterBatchEnded()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSData serial("0.0.96.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3))});
    QCOMPARE(state(), DeviceConnected);
    device->StopReadWrite();
    QCOMPARE(state(), DeviceConnected);
    // The next batch runs in full.
    serial.SetValue(CGXDLMSVariant());
    runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3))});
    QCOMPARE(state(), DeviceConnected);
    QVERIFY(serial.GetValue().vt != DLMS_DATA_TYPE_NONE);
}

void tst_OrlitDLMSDevice::disconnectDuringBatch()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    std::vector<std::unique_ptr<CGXDLMSRegister>> objects;
    QList<QVariant> list;
    for (const char* name : {"1.0.12.31.0.255", "1.0.12.35.0.255", "1.0.12.43.0.255", "1.0.12.44.0.255"}) {
        objects.push_back(std::make_unique<CGXDLMSRegister>(name));
        list << QVariant::fromValue(GxDlmsObjectRead(objects.back().get(), 2, 1));
    }
    LineFaultPlan plan;
    plan.delayMs = 300;
    server->setLineFaults(plan);
    device->ReadObjects(list);
    QTRY_VERIFY(!progress.isEmpty());
    device->Disconnect();
    QCOMPARE(state(), DeviceDisconnecting);
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 20000);
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
    QVERIFY(device->scalerByLogicalName.isEmpty());
}

// The user's disconnect ends the link while the meter's answer to a write is on its way: the meter
// served it, so the write is not confirmed, but neither is it said to have gone unanswered.
void tst_OrlitDLMSDevice::disconnectWhileWriteAnswerAwaited_data()
{
    QTest::addColumn<bool>("noisy"); // a damaged frame reaches the client every 0.3 s meanwhile
    QTest::newRow("quiet line") << false;
    QTest::newRow("noisy line") << true;
}

// The user's disconnect under a write's unanswered request ends the exchange at once: a damaged
// frame on the line is no answer worth waiting for.
void tst_OrlitDLMSDevice::disconnectWhileWriteAnswerAwaited()
{
    QFETCH(bool, noisy);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    TwoPeriods settings;
    CGXDLMSData& period = settings.period;
    CGXDLMSData& other = settings.other;
    LineFaultPlan plan;
    plan.holdFromResponse = 1;
    if (noisy) {
        plan.noiseEveryMs = 300;
        plan.noiseForMs = 60000;
    }
    server->setLineFaults(plan);
    const QByteArray setRequest = QByteArray::fromHex("E6E600C101");
    OrlitDLMSDevice* worker = device.get();
    auto sent = std::make_shared<std::atomic<bool>>(false);
    server->setExchangeObserver([worker, setRequest, sent, noisy](const MeterServer::Exchange& exchange) {
        if (!exchange.fromClient || !exchange.frame.contains(setRequest))
            return;
        if (!noisy)
            worker->Disconnect();
        *sent = true;
    });
    server->model().clearRequests();
    device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
                          QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 3))});
    QTRY_VERIFY_WITH_TIMEOUT(*sent, 10000);
    const Clock::time_point askedAt = Clock::now();
    if (noisy) {
        // Half the wait on, with damaged frames taken in meanwhile.
        QTest::qWait(int(waitTime() * 500));
        worker->Disconnect();
    }
    const Clock::time_point endedAt = batchEnd(20000);
    QVERIFY(!device->IsBatchRunning());
    server->setExchangeObserver(nullptr);
    // Within the read under way, as on a quiet line.
    const double took = secondsBetween(askedAt, endedAt) - (noisy ? 0.5 * waitTime() : 0);
    QVERIFY2(took < krNet::defaultReadWaitMs / 1000.0 + 0.5, qPrintable(QString::number(took)));
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
    QCOMPARE(requests(), QStringList{"set 1.0.0.8.4.255/2"});
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.disconnected);
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
    QVERIFY(outcome.entries[0].cutOff);
    QCOMPARE(outcome.entries[1].state, KRWriteOutcome::NotSent);
    QVERIFY(!outcome.entries[1].cutOff);
}

void tst_OrlitDLMSDevice::linkLostDuringBatch()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    std::vector<std::unique_ptr<CGXDLMSData>> objects;
    QList<QVariant> list;
    for (int i = 0; i < 4; ++i) {
        objects.push_back(std::make_unique<CGXDLMSData>("0.0.96.1.0.255"));
        list << QVariant::fromValue(GxDlmsObjectRead(objects.back().get(), 2, 1));
    }
    LineFaultPlan plan;
    plan.delayMs = 300;
    server->setLineFaults(plan);
    device->ReadObjects(list);
    QTRY_VERIFY(!progress.isEmpty());
    server->close();
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 30000);
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
}

void tst_OrlitDLMSDevice::readBehindWriteKeepsWriting()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    CGXDLMSClock clock("0.0.1.0.0.255");
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&clock, 2, 3))});
    device->WriteObjects({QVariant::fromValue<GxDlmsObjectWrite>(GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(5)), 2, 3))});
    DeviceState current;
    DeviceState previous;
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 20000);
    device->GetStatus(current, previous);
    QCOMPARE(current, DeviceConnected);
    QCOMPARE(previous, DeviceWriting);
}

void tst_OrlitDLMSDevice::meterGoneDuringRangeRead_data()
{
    QTest::addColumn<int>("gone");
    QTest::addColumn<bool>("stop"); // pressed once the first next-block request has gone out
    QTest::newRow("connection closed by the meter") << int(LineDropped) << false;
    QTest::newRow("line open but silent") << int(ReadsUnanswered) << false;
    QTest::newRow("meter silent, also to the disconnect request") << int(MeterSilent) << false;
    QTest::newRow("meter silent, stopped") << int(MeterSilent) << true;
}

// None ends in next-block requests for ever: one box, and the meter is no longer connected. A
// silent meter keeps the link's end waiting neither for the tries a stop has left out nor for
// its answer to the disconnect request.
void tst_OrlitDLMSDevice::meterGoneDuringRangeRead()
{
    QFETCH(int, gone);
    QFETCH(bool, stop);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    connectPacedWithProfile(profile);
    if (gone == MeterSilent) {
        // Every reply after the first block's leaves only once the test is over.
        LineFaultPlan silence;
        silence.delayMs = 600000;
        silence.delayFromFrame = 2;
        server->setLineFaults(silence);
    } else {
        server->cutAfterFirstBlock(gone == LineDropped);
    }
    const std::shared_ptr<DisconnectClock> disconnectRequest = clockDisconnect();
    // The stop comes from the worker's own trace, as the first next-block request leaves.
    auto stoppedAt = std::make_shared<std::atomic<Clock::rep>>(0);
    auto requestsOut = std::make_shared<std::atomic<int>>(0);
    QMetaObject::Connection stopper;
    if (stop) {
        OrlitDLMSDevice* worker = device.get();
        stopper = connect(
            worker, &OrlitDLMSDevice::onTrace, worker,
            [worker, stoppedAt, requestsOut](const QString& text) {
                if (text.startsWith(QStringLiteral(" Tx: ")) && ++*requestsOut == 2) {
                    *stoppedAt = Clock::now().time_since_epoch().count();
                    worker->StopReadWrite();
                }
            },
            Qt::DirectConnection);
    }
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 1))});
    // Silent: three tries of the next block's wait, fewer after a stop.
    const Clock::time_point endedAt = batchEnd(15000);
    disconnect(stopper);
    QVERIFY(!device->IsBatchRunning());
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
    QCoreApplication::processEvents();
    QCOMPARE(errors, QStringList{readFailed});
    QVERIFY(!device->dlmsCommunicator->IsOpenPort());
    if (gone != MeterSilent)
        return;
    QVERIFY(!stop || stoppedAt->load() != 0);
    checkSilentLinkEnd(stop, Clock::time_point(Clock::duration(stoppedAt->load())), *disconnectRequest, endedAt);
}

void tst_OrlitDLMSDevice::stopInsideLongReplyThenRead_data()
{
    QTest::addColumn<bool>("insideFrame");
    QTest::newRow("a reply frame half received") << true;
    QTest::newRow("the next block asked for, no byte back yet") << false;
}

// What the meter still sends after the stop must neither pass for the next answer nor leave the
// frame sequence out of step.
void tst_OrlitDLMSDevice::stopInsideLongReplyThenRead()
{
    QFETCH(bool, insideFrame);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    connectPacedWithProfile(profile);
    // The stop comes from the worker's own trace: at the second piece of the first reply, or right
    // after the first next-block request has gone out.
    const QString mark = insideFrame ? QStringLiteral(" Rx: ") : QStringLiteral(" Tx: ");
    std::atomic<int> seen{0};
    QMetaObject::Connection stopper = connect(
        device.get(), &OrlitDLMSDevice::onTrace, device.get(),
        [&](const QString& text) {
            if (text.startsWith(mark) && ++seen == 2)
                device->StopReadWrite();
        },
        Qt::DirectConnection);
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 1))});
    QTRY_VERIFY_WITH_TIMEOUT(!device->IsBatchRunning(), 10000);
    disconnect(stopper);
    QVERIFY(seen >= 2);
    QCOMPARE(state(), DeviceConnected);

    CGXDLMSData serial("0.0.96.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 1))});
    QCOMPARE(state(), DeviceConnected);
    QVERIFY(serial.GetValue().vt == DLMS_DATA_TYPE_OCTET_STRING);
    QCOMPARE(errors, QStringList());
}

void tst_OrlitDLMSDevice::silentMeter_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("silentFrom"); // the first request whose answer never comes
    QTest::addColumn<bool>("stop");      // pressed while that answer is awaited
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<bool>("noisy"); // a damaged frame reaches the client every 0.3 s meanwhile
    for (const bool noisy : {false, true}) {
        const char* const on = noisy ? ", on a noisy line" : "";
        QTest::addRow("write, silent at the first write, stopped%s", on) << true << 1 << true << QStringList{"set"}
                                                                         << noisy;
        QTest::addRow("write, silent at the read-back, stopped%s", on)
            << true << 3 << true << QStringList{"set", "set", "get"} << noisy;
        QTest::addRow("write, silent at the first write, not stopped%s", on)
            << true << 1 << false << QStringList{"set", "set", "set"} << noisy;
        QTest::addRow("read, silent, stopped%s", on) << false << 1 << true << QStringList{"get"} << noisy;
        QTest::addRow("read, silent, not stopped%s", on)
            << false << 1 << false << QStringList{"get", "get", "get"} << noisy;
    }
}

// A meter that falls silent: without a stop every try of the request waits its time and the line
// then counts as lost; after a stop the request whose wait runs out is the last one sent, neither
// tried again nor read back. A read ends as a write does, with one message; the link's end does
// not wait for the meter's answer to the disconnect request. Damaged frames arriving meanwhile
// (a noisy optical head, a talking bus) lengthen no wait; after a stop they are bytes of a line
// that is there, and the request under way ends with the link kept and no box.
void tst_OrlitDLMSDevice::silentMeter()
{
    QFETCH(bool, write);
    QFETCH(int, silentFrom);
    QFETCH(bool, stop);
    QFETCH(QStringList, sent);
    QFETCH(bool, noisy);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    TwoPeriods settings;
    CGXDLMSData& period = settings.period;
    CGXDLMSData& other = settings.other;
    CGXDLMSData serial("0.0.96.1.0.255");
    LineFaultPlan plan;
    plan.holdFromResponse = silentFrom;
    if (noisy) {
        plan.noiseEveryMs = 300;
        plan.noiseForMs = 60000;
    }
    server->setLineFaults(plan);
    server->clearExchanges();
    const std::shared_ptr<DisconnectClock> disconnectRequest = clockDisconnect();
    const Clock::time_point startedAt = Clock::now();
    if (write)
        device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
                              QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 3))});
    else
        device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 3)),
                             QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    Clock::time_point stoppedAt;
    if (stop) {
        QTRY_COMPARE_WITH_TIMEOUT(sentRequests().size(), silentFrom, 10000);
        stoppedAt = Clock::now();
        device->StopReadWrite();
    }
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QCOMPARE(sentRequests(), sent);
    // Every try's wait ends at its time; a stop ends the batch within the wait under way, and on a
    // noisy line, whose bytes keep coming, within 2 s with the link kept and no box.
    const double took = stop ? secondsBetween(stoppedAt, endedAt) : secondsBetween(startedAt, endedAt);
    QVERIFY2(took < (stop ? 1.5 : sent.size() + 1.5) * waitTime(), qPrintable(QString::number(took)));
    if (stop && noisy) {
        QVERIFY2(took < 2, qPrintable(QString::number(took)));
        QCoreApplication::processEvents();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);
        if (!write)
            return;
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        const bool writesAnswered = silentFrom > 2;
        QVERIFY(!outcome.linkLost);
        QCOMPARE(outcome.stopped, !writesAnswered);
        QCOMPARE(outcome.entries.size(), 2);
        QCOMPARE(outcome.entries[0].state, writesAnswered ? KRWriteOutcome::Written : KRWriteOutcome::Unknown);
        QCOMPARE(outcome.entries[1].state, writesAnswered ? KRWriteOutcome::Written : KRWriteOutcome::NotSent);
        QVERIFY(!outcome.entries[0].readBack);
        return;
    }
    QCOMPARE(state(), DeviceDisconnected);
    if (!write) {
        QTRY_COMPARE(errors, QStringList{readFailed});
        checkSilentLinkEnd(stop, stoppedAt, *disconnectRequest, endedAt);
        return;
    }
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    const bool writesAnswered = silentFrom > 2;
    QVERIFY(outcome.linkLost);
    // A stop in the read-back came after every write had been answered: none was stopped.
    QCOMPARE(outcome.stopped, stop && !writesAnswered);
    QVERIFY(!outcome.readBackComplete);
    QCOMPARE(outcome.entries.size(), 2);
    QCOMPARE(outcome.entries[0].state, writesAnswered ? KRWriteOutcome::Written : KRWriteOutcome::Unknown);
    QCOMPARE(outcome.entries[1].state, writesAnswered ? KRWriteOutcome::Written : KRWriteOutcome::NotSent);
    QVERIFY(!outcome.entries[0].readBack);
}

void tst_OrlitDLMSDevice::silentMeterReleased_data()
{
    QTest::addColumn<bool>("modem");
    QTest::addColumn<bool>("write");
    QTest::addColumn<bool>("stop"); // pressed while the first answer is awaited
    QTest::newRow("serial line, read") << false << false << false;
    QTest::newRow("serial line, read, stopped") << false << false << true;
    QTest::newRow("serial line, write, stopped") << false << true << true;
    QTest::newRow("modem, read, stopped") << true << false << true;
}

// A silent meter's link ends as every lost link does: the disconnect request reaches the meter
// before the serial port closes (its answer, which a silent meter will not give, is not awaited),
// and a modem's call is hung up. Left in session, a meter on an optical probe or RS-485 line
// ignores the next client until its own timeout; a call left up keeps its line busy.
void tst_OrlitDLMSDevice::silentMeterReleased()
{
    QFETCH(bool, modem);
    QFETCH(bool, write);
    QFETCH(bool, stop);
    CGXDLMSData period("1.0.0.8.4.255");
    CGXDLMSData serial("0.0.96.1.0.255");
    startMeterFile("single-fw417.json");
    QVERIFY(connectOverLine(48, modem));
    const std::shared_ptr<DisconnectClock> disconnectRequest = clockDisconnect();
    startUnanswered(write, period, serial);
    Clock::time_point stoppedAt;
    if (stop) {
        QTRY_COMPARE_WITH_TIMEOUT(sentRequests().size(), 1, 10000);
        stoppedAt = Clock::now();
        device->StopReadWrite();
    }
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QCOMPARE(state(), DeviceDisconnected);
    QVERIFY(!device->dlmsCommunicator->IsOpenPort());
    QCOMPARE(sentRequests().size(), stop ? 1 : 3);
    // The port is closed: a request that did not leave it in time is lost for good.
    QTRY_VERIFY_WITH_TIMEOUT(disconnectRequest->seen(), 1000);
    if (modem)
        QCOMPARE(server->callsHungUp(), 1);
    else
        checkSilentLinkEnd(stop, stoppedAt, *disconnectRequest, endedAt);
    if (write) {
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        QVERIFY(outcome.linkLost);
    } else {
        QTRY_COMPARE(errors, QStringList{readFailed});
    }
}

void tst_OrlitDLMSDevice::serialLineGone_data()
{
    QTest::addColumn<bool>("write");
    QTest::newRow("under a read") << false;
    QTest::newRow("under a write") << true;
}

// The serial line goes while an answer is awaited (the simulator's pseudo-terminal closed, as a
// pulled USB adapter leaves its port): the link ends at once as a lost one, with one message, and
// the worker does not read the dead line over and over until the wait is out.
void tst_OrlitDLMSDevice::serialLineGone()
{
    QFETCH(bool, write);
    waitSeconds = 10;
    CGXDLMSData period("1.0.0.8.4.255");
    CGXDLMSData serial("0.0.96.1.0.255");
    startMeterFile("single-fw417.json");
    QVERIFY(connectOverLine(48, false));
    const DebugLineCounter failedReads(QStringLiteral("Read failed"));
    startUnanswered(write, period, serial);
    QTRY_COMPARE_WITH_TIMEOUT(sentRequests().size(), 1, 10000);
    server->close();
    const Clock::time_point goneAt = Clock::now();
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
    QVERIFY2(secondsBetween(goneAt, endedAt) < 1.0, qPrintable(QString::number(secondsBetween(goneAt, endedAt))));
    QVERIFY(!device->dlmsCommunicator->IsOpenPort());
    QVERIFY2(failedReads.count() <= 3, qPrintable(QString::number(failedReads.count())));
    if (write) {
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        QVERIFY(outcome.linkLost);
        QCOMPARE(outcome.entries.size(), 1);
        // Its request left and the line went while the answer was awaited.
        QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
        QVERIFY(outcome.entries[0].cutOff);
        QVERIFY(errors.isEmpty());
    } else {
        QTRY_COMPARE(errors, QStringList{readFailed});
    }
}

void tst_OrlitDLMSDevice::stopReadsBackWhatWasSent_data()
{
    QTest::addColumn<int>("lateMs");  // every answer this late
    QTest::addColumn<bool>("silent"); // the answer to the second write never comes
    QTest::addColumn<QStringList>("served");
    const QStringList sets{"set 1.0.0.8.4.255/2", "set 1.0.0.8.7.255/2"};
    QTest::newRow("quick meter") << 0 << false << (sets + QStringList{"get 1.0.0.8.4.255/2", "get 1.0.0.8.7.255/2"});
    QTest::newRow("slow meter") << 400 << false << (sets + QStringList{"get 1.0.0.8.4.255/2", "get 1.0.0.8.7.255/2"});
    QTest::newRow("silent meter") << 0 << true << sets;
}

// Stop as the second of three writes reaches the meter: its answer is awaited, the third is never
// sent, and only what the meter was sent is read back. Reading the third back would only make the
// user wait for a value the meter never had reason to change.
void tst_OrlitDLMSDevice::stopReadsBackWhatWasSent()
{
    QFETCH(int, lateMs);
    QFETCH(bool, silent);
    QFETCH(QStringList, served);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    TwoPeriods settings;
    CGXDLMSData& period = settings.period;
    CGXDLMSData& other = settings.other;
    CGXDLMSData third("0.0.96.8.10.255");
    holdUint32(third, 7);
    LineFaultPlan plan;
    plan.delayMs = lateMs;
    plan.holdFromResponse = silent ? 2 : 0;
    server->setLineFaults(plan);
    // The user's Stop lands as the request arrives, before the meter can answer it.
    const QByteArray setRequest = QByteArray::fromHex("E6E600C101");
    auto sets = std::make_shared<std::atomic<int>>(0);
    OrlitDLMSDevice* worker = device.get();
    server->setExchangeObserver([sets, worker, setRequest](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && exchange.frame.contains(setRequest) && ++*sets == 2)
            worker->StopReadWrite();
    });
    server->model().clearRequests();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
              QVariant::fromValue(GxDlmsObjectWrite(&other, 2, 3)),
              QVariant::fromValue(GxDlmsObjectWrite(&third, 2, 3))});
    server->setExchangeObserver(nullptr);
    QCOMPARE(requests(), served);

    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.linkLost, silent);
    QCOMPARE(state(), silent ? DeviceDisconnected : DeviceConnected);
    QCOMPARE(outcome.entries.size(), 3);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Written);
    QCOMPARE(outcome.entries[1].state, silent ? KRWriteOutcome::Unknown : KRWriteOutcome::Written);
    QCOMPARE(outcome.entries[2].state, KRWriteOutcome::NotSent);
    QVERIFY(!outcome.entries[2].readBack);
    if (silent)
        return;
    // Everything the read-back took up was read: nothing calls for a reading of the whole page.
    QVERIFY(outcome.readBackComplete);
    QVERIFY(outcome.entries[0].readBack && outcome.entries[0].holdsSent);
    QVERIFY(outcome.entries[1].readBack && outcome.entries[1].holdsSent);
}

void tst_OrlitDLMSDevice::refusalNotRepeated_data()
{
    QTest::addColumn<bool>("method");
    QTest::newRow("ACTION refused") << true;
    QTest::newRow("SET refused") << false;
}

// The meter's answer is not asked for again, and stays known for the box that names it.
void tst_OrlitDLMSDevice::refusalNotRepeated()
{
    QFETCH(bool, method);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    dlms::server::AccessFault access;
    access.name
        = method ? dlms::server::LogicalName{0, 0, 1, 0, 0, 255} : dlms::server::LogicalName{1, 0, 0, 8, 4, 255};
    access.operation = method ? dlms::server::Operation::Invoke : dlms::server::Operation::Write;
    access.index = method ? 6 : 2;
    access.result = 3;
    dlms::server::Faults faults;
    faults.accessFaults.push_back(access);
    server->sessions().setFaults(faults);
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 900);
    server->clearExchanges();
    if (method)
        runWrite({QVariant::fromValue<GxDlmsObjectWrite>(
            GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(5)), 0, 3))});
    else
        runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))});
    // ACTION-Request-Normal or SET-Request-Normal behind the LLC header, as often as the client sent it.
    const QByteArray request = QByteArray::fromHex(method ? "E6E600C301" : "E6E600C101");
    int sent = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges())
        sent += exchange.fromClient && exchange.frame.contains(request) ? 1 : 0;
    QCOMPARE(sent, 1);
    // The meter's answer reaches the write's one message, which the dispatcher composes.
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 1);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Refused);
    QCOMPARE(outcome.entries[0].code, 3);
    QCOMPARE(meterAnswerText(3), QStringLiteral("чтение или запись запрещены (3)"));
    QVERIFY(errors.isEmpty());
    QCOMPARE(state(), DeviceConnected);
}

namespace {

// A write or a command of a settings page, as the write road carries it; the last one a SET whose
// request goes out in several HDLC frames, each acknowledged by the meter with an RR.
enum TroubledRequest { SetLimit, ClockShift, RelayOn, CalendarActivation, SegmentedSet };

// The frame size that splits the passive day profiles below into four request segments.
const int segmentingPacketSize = 108;

// Three day profiles of six switching points each: about 370 bytes of SET request.
std::vector<CGXDLMSDayProfile*> sixPointDays()
{
    std::vector<CGXDLMSDayProfile*> days;
    for (short day = 1; day <= 3; ++day) {
        std::vector<CGXDLMSDayProfileAction*> actions;
        for (int point = 0; point < 6; ++point)
            actions.push_back(new CGXDLMSDayProfileAction(CGXTime(point * 4, 15 * (day - 1), 0), "0.0.10.0.100.255",
                                                          1 + (point + day) % 4));
        days.push_back(new CGXDLMSDayProfile(day, actions));
    }
    return days;
}

}  // namespace

void tst_OrlitDLMSDevice::troubledAnswerRows()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("served");
    QTest::newRow("SET of a voltage limit")
        << int(SetLimit) << QStringList{"set 1.0.12.35.0.255/2", "get 1.0.12.35.0.255/2"};
    QTest::newRow("clock shift_time") << int(ClockShift)
                                      << QStringList{"action 0.0.1.0.0.255/6", "get 0.0.1.0.0.255/2"};
    QTest::newRow("relay reconnect") << int(RelayOn)
                                     << QStringList{"action 0.0.96.3.10.255/2", "get 0.0.96.3.10.255/3"};
    QTest::newRow("passive calendar activation")
        << int(CalendarActivation) << QStringList{"action 0.0.13.0.0.255/1", "get 0.0.13.0.0.255/1"};
}

void tst_OrlitDLMSDevice::segmentedSetRow()
{
    QTest::newRow("SET in four segments")
        << int(SegmentedSet) << QStringList{"set 0.0.13.0.0.255/9", "get 0.0.13.0.0.255/9"};
}

void tst_OrlitDLMSDevice::servedOnceDespite(int lost, bool lateToo, int late)
{
    QFETCH(int, request);
    LineFaultPlan plan;
    plan.answerService = request == SetLimit ? 0xC5 : 0xC7;
    plan.loseAnswers = lost;
    plan.lateAnswerMs = lateToo ? pastTheWaitMs() : 0;
    plan.lateAnswers = late;
    const double took = servedOnceWith(plan);
    // One wait for the troubled answer, and no more than one for the read-back's late duplicate.
    QVERIFY2(took < 3 * waitTime() + 2, qPrintable(QString::number(took)));
}

double tst_OrlitDLMSDevice::servedOnceWith(const LineFaultPlan& plan)
{
    QFETCH(int, request);
    QFETCH(QStringList, served);
    startMeterFile("single-fw512.json");
    if (request == SegmentedSet)
        packetSize = segmentingPacketSize;
    [&] { QVERIFY(connectAt(48)); }();
    if (QTest::currentTestFailed())
        return 0;
    CGXDLMSRegister limit("1.0.12.35.0.255");
    limit.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    limit.SetValue(CGXDLMSVariant(static_cast<unsigned int>(2610)));
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSDisconnectControl relay("0.0.96.3.10.255");
    CGXDLMSActivityCalendar calendar("0.0.13.0.0.255");
    GxDlmsObjectWrite write;
    switch (request) {
    case SetLimit:
        write = GxDlmsObjectWrite(&limit, 2, 3);
        break;
    case ClockShift:
        write = GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3);
        break;
    case RelayOn:
        write = GxDlmsObjectMethod(&relay, 2, CGXDLMSVariant(), 3, 3);
        break;
    case CalendarActivation:
        write = GxDlmsObjectMethod(&calendar, 1, CGXDLMSVariant(static_cast<signed char>(0)), 1, 3);
        break;
    case SegmentedSet:
        calendar.SetDayProfileTablePassive(sixPointDays());
        write = GxDlmsObjectWrite(&calendar, 9, 3);
        break;
    }
    server->model().clock().setRunning(false);
    const QDateTime clockBefore = server->model().clock().now();
    server->setLineFaults(plan);
    server->model().clearRequests();
    server->clearExchanges();
    const auto started = Clock::now();
    runWrite({QVariant::fromValue(write)});
    const double took = secondsBetween(started, Clock::now());

    [&] {
        QCOMPARE(requests(), served);
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        QCOMPARE(outcome.entries.size(), 1);
        QVERIFY2(outcome.entries[0].state == KRWriteOutcome::Written,
                 qPrintable(QStringLiteral("state %1, code %2").arg(outcome.entries[0].state).arg(outcome.entries[0].code)));
        QVERIFY(!outcome.linkLost);
        QVERIFY(outcome.readBackComplete);
        if (request == SetLimit || request == SegmentedSet)
            QVERIFY(outcome.entries[0].readBack && outcome.entries[0].holdsSent);
        if (request == ClockShift)
            QCOMPARE(clockBefore.secsTo(server->model().clock().now()), 30);
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);

        // The link kept step with the meter: the next reads give the meter's own values, not the
        // answers to the requests before them.
        CGXDLMSData period("1.0.0.8.4.255");
        CGXDLMSData other("1.0.0.8.7.255");
        server->model().clearRequests();
        runRead({QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3)),
                 QVariant::fromValue(GxDlmsObjectRead(&other, 2, 3))});
        QCOMPARE(requests(), QStringList({"get 1.0.0.8.4.255/2", "get 1.0.0.8.7.255/2"}));
        AxdrValue held;
        QCOMPARE(server->model().get(48, 1, "1.0.0.8.4.255", 2, held), 0);
        QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
        QCOMPARE(server->model().get(48, 1, "1.0.0.8.7.255", 2, held), 0);
        QCOMPARE(other.GetValue().ToInteger(), int(held.toInteger()));
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);
    }();
    return took;
}

// The meter serves a write or command whose answer the line loses: the next try sends the same
// frames, which the meter takes for a repeat and answers again without serving it twice.
void tst_OrlitDLMSDevice::answerLost_data()
{
    troubledAnswerRows();
}

void tst_OrlitDLMSDevice::answerLost()
{
    servedOnceDespite(1, false);
}

// The answer comes after its try gave up: the late answer or the answer to the repeat is taken,
// whichever comes first, and the other one is dropped without costing the read-back a wait.
void tst_OrlitDLMSDevice::firstAnswerLate_data()
{
    troubledAnswerRows();
}

void tst_OrlitDLMSDevice::firstAnswerLate()
{
    servedOnceDespite(0, true, 1);
}

void tst_OrlitDLMSDevice::everyAnswerLate_data()
{
    troubledAnswerRows();
}

void tst_OrlitDLMSDevice::everyAnswerLate()
{
    servedOnceDespite(0, true);
}

// The line damages the meter's answer once: the frame fails its check, so it is not received.
// The wait runs out and the same frames go again, which the meter answers as a repeat; the
// client's frame count stays in step with the meter's for every request after it.
// The answer is lost while damaged frames arrive every 0.3 s: they move no wait on, so the try ends
// at its time and the repeat is answered.
void tst_OrlitDLMSDevice::answerLostOnNoisyLine_data()
{
    troubledAnswerRows();
    segmentedSetRow();
}

void tst_OrlitDLMSDevice::answerLostOnNoisyLine()
{
    QFETCH(int, request);
    LineFaultPlan plan;
    plan.answerService = request == SetLimit || request == SegmentedSet ? 0xC5 : 0xC7;
    plan.loseAnswers = 1;
    plan.noiseEveryMs = 300;
    plan.noiseForMs = 60000;
    const double took = servedOnceWith(plan);
    // One wait for the lost answer; the repeat's answer and the read-back come at once.
    QVERIFY2(took < waitTime() + 1.5, qPrintable(QString::number(took)));
}

void tst_OrlitDLMSDevice::answerLostOnChatteringLine_data()
{
    troubledAnswerRows();
    segmentedSetRow();
}

// The same on a line that chatters every 50 ms, each meter's frame and each damaged one behind a
// false start: bytes that begin no frame with a good header hold no wait past its time.
void tst_OrlitDLMSDevice::answerLostOnChatteringLine()
{
    QFETCH(int, request);
    LineFaultPlan plan;
    plan.answerService = request == SetLimit || request == SegmentedSet ? 0xC5 : 0xC7;
    plan.loseAnswers = 1;
    plan.noiseEveryMs = 50;
    plan.noiseForMs = 60000;
    plan.falseStarts = true;
    const double took = servedOnceWith(plan);
    QVERIFY2(took < waitTime() + 1.5, qPrintable(QString::number(took)));
}

void tst_OrlitDLMSDevice::answerSpoiled_data()
{
    troubledAnswerRows();
    segmentedSetRow();
}

void tst_OrlitDLMSDevice::answerSpoiled()
{
    QFETCH(int, request);
    LineFaultPlan plan;
    plan.answerService = request == SetLimit || request == SegmentedSet ? 0xC5 : 0xC7;
    plan.spoilAnswers = 1;
    servedOnceWith(plan);
}

// The same for the read-back of what was written.
void tst_OrlitDLMSDevice::readBackAnswerSpoiled_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("served");
    QTest::newRow("SET of a voltage limit")
        << int(SetLimit) << QStringList{"set 1.0.12.35.0.255/2", "get 1.0.12.35.0.255/2"};
    segmentedSetRow();
}

void tst_OrlitDLMSDevice::readBackAnswerSpoiled()
{
    LineFaultPlan plan;
    plan.answerService = 0xC4;
    plan.spoilAnswers = 1;
    servedOnceWith(plan);
}

// A request in segments on a line whose acknowledgements come late or damaged: an RR counts only
// for the segment just sent. One that repeats an acknowledgement already taken (the late answer to
// a try, or the answer to its repeat) is skipped, so no segment, and no last segment above all,
// passes for answered before the meter answered it.
void tst_OrlitDLMSDevice::segmentedRequestLate_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("served");
    segmentedSetRow();
}

// Every answer, each RR too, comes half a wait after its try gave up.
void tst_OrlitDLMSDevice::segmentedRequestLate()
{
    // A short wait keeps the many late exchanges short.
    waitSeconds = 1;
    LineFaultPlan plan;
    plan.delayMs = 1500;
    servedOnceWith(plan);
}

void tst_OrlitDLMSDevice::segmentedRequestAcknowledgementTroubled_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<QStringList>("served");
    QTest::addColumn<int>("acknowledgement"); // the RR that is troubled, from 1
    QTest::addColumn<bool>("spoiled");        // else late, and the last segment's answer late too
    const QStringList served{"set 0.0.13.0.0.255/9", "get 0.0.13.0.0.255/9"};
    // The late RR comes while the last segment's answer is still on its way.
    QTest::newRow("the middle RR late, the answer too") << int(SegmentedSet) << served << 2 << false;
    QTest::newRow("the last RR late, the answer too") << int(SegmentedSet) << served << 3 << false;
    QTest::newRow("the first RR spoiled") << int(SegmentedSet) << served << 1 << true;
}

void tst_OrlitDLMSDevice::segmentedRequestAcknowledgementTroubled()
{
    QFETCH(int, acknowledgement);
    QFETCH(bool, spoiled);
    LineFaultPlan plan;
    plan.acknowledgement = acknowledgement;
    plan.spoilAcknowledgement = spoiled;
    if (!spoiled) {
        plan.acknowledgementLateMs = pastTheWaitMs();
        plan.answerService = 0xC5;
        plan.lateAnswerMs = pastTheWaitMs();
        plan.lateAnswers = 1;
    }
    servedOnceWith(plan);
}

void tst_OrlitDLMSDevice::replyBrokenOff_data()
{
    QTest::addColumn<bool>("blocks");  // the meter's PDUs of 128 bytes: the reply in GET blocks
    QTest::addColumn<int>("frame");    // the I-frame of the reply the line loses, from 1
    QTest::addColumn<bool>("spoiled"); // damaged instead of lost
    QTest::addColumn<bool>("fixedIds"); // every answer with invoke-id 1
    QTest::newRow("HDLC segments, the 2nd lost 3 times") << false << 2 << false << false;
    QTest::newRow("HDLC segments, the 3rd damaged 3 times") << false << 3 << true << false;
    QTest::newRow("GET blocks, a block's last frame lost 3 times") << true << 4 << false << false;
    // The meter took the next-block request and its answer never came: the request built anew
    // goes with a number the meter has taken, and is numbered on when the meter answers it as a
    // repeat.
    QTest::newRow("GET blocks, a block's first frame lost 3 times") << true << 3 << false << false;
    QTest::newRow("fixed ids: GET blocks, a block's last frame lost 3 times") << true << 4 << false << true;
    QTest::newRow("fixed ids: GET blocks, a block's first frame lost 3 times") << true << 3 << false << true;
}

// A range read whose reply breaks off: one of its segments or blocks never arrives through every
// try of asking for it. The read is asked for anew, as a new request: its old frames again would
// pass for repeats, and the meter would answer them with the last segment it sent. The rows equal
// those of a read on a clean line, and the link stays.
void tst_OrlitDLMSDevice::replyBrokenOff()
{
    QFETCH(bool, blocks);
    QFETCH(int, frame);
    QFETCH(bool, spoiled);
    QFETCH(bool, fixedIds);
    startMeterFile("single-fw417.json");
    if (fixedIds)
        fixInvokeIds();
    if (blocks) {
        dlms::server::SessionSettings settings = server->sessions().settings();
        settings.maxSendPdu = 128;
        server->sessions().setSettings(settings);
    }
    QVERIFY(connectAt(32));
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    const auto rows = [](CGXDLMSProfileGeneric& profile) {
        return QVariant::fromValue(GxDlmsObjectRead(
            &profile, QList<AttributesRead>{AttributesRead(3, 3, false, true), AttributesRead(2, 3, rowsFrom, rowsTo)}));
    };
    runRead({rows(clean)});
    QVERIFY(clean.GetBuffer().size() > 10);

    CGXDLMSProfileGeneric troubled("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&troubled, 3, 3))});
    LineFaultPlan plan;
    plan.replyFrame = frame;
    plan.replyFrameTimes = 3;
    plan.spoilReplyFrame = spoiled;
    server->setLineFaults(plan);
    server->clearExchanges();
    server->sessions().clearRequests();
    const auto started = Clock::now();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&troubled, 2, rowsFrom, rowsTo, 3))});
    const double took = secondsBetween(started, Clock::now());

    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    // The waits of the frame lost, and none more.
    QVERIFY2(took < 3 * waitTime() + 1.5, qPrintable(QString::number(took)));
    QCOMPARE(state(), DeviceConnected);
    QCOMPARE(troubled.GetBuffer().size(), clean.GetBuffer().size());
    for (size_t row = 0; row < clean.GetBuffer().size(); ++row)
        QVERIFY2(troubled.GetBuffer()[row] == clean.GetBuffer()[row], qPrintable(QString::number(row)));
    // Served twice, and once the read was asked for anew no frame of the first went again: the
    // GET requests (normal, and next for a block) from the second normal one on are all new.
    QCOMPARE(decoded(dlms::server::Service::Get, "1.0.99.1.0.255", 2), 2);
    QList<QByteArray> getFrames;
    int anew = -1;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        if (!exchange.fromClient || !exchange.frame.contains(QByteArray::fromHex("E6E600C0")))
            continue;
        if (exchange.frame.contains(QByteArray::fromHex("E6E600C001")) && !getFrames.isEmpty() && anew < 0)
            anew = getFrames.size();
        getFrames << exchange.frame;
    }
    QVERIFY(anew > 0);
    for (int i = anew; i < getFrames.size(); ++i)
        QVERIFY2(!getFrames.mid(0, anew).contains(getFrames[i]), qPrintable(getFrames[i].toHex()));
}

namespace {

// How the line troubles a reply in GET blocks: a stall of 7 s from the request for its third block
// or for its last one; the second block's frame lost twice and then let through late, after the
// program's next frame; the first next-block request lost on all three of its tries.
enum BlockTrouble { StallFromThirdBlock, StallAtLastBlock, LostTwiceThenLate, NextRequestLost };

}  // namespace

void tst_OrlitDLMSDevice::replyInBlocksTroubled_data()
{
    QTest::addColumn<int>("trouble");
    QTest::addColumn<bool>("rows");       // a range read of the load profile, else a GET of its columns
    QTest::addColumn<bool>("mustRecover"); // else a box may end the read
    QTest::addColumn<bool>("fixedIds");    // every answer with invoke-id 1
    // The new request's answer comes within its first try, with the stall's end.
    QTest::newRow("range read, a 7 s stall from block 3 on") << int(StallFromThirdBlock) << true << true << false;
    QTest::newRow("range read, a 7 s stall at the last block") << int(StallAtLastBlock) << true << true << false;
    QTest::newRow("GET, block 2 lost twice and then late") << int(LostTwiceThenLate) << false << false << false;
    QTest::newRow("range read, block 2 lost twice and then late") << int(LostTwiceThenLate) << true << false
                                                                  << false;
    QTest::newRow("range read, the first next-block request lost 3 times")
        << int(NextRequestLost) << true << true << false;
    // A late block is told by its number alone.
    QTest::newRow("fixed ids: range read, a 7 s stall from block 3 on")
        << int(StallFromThirdBlock) << true << true << true;
    QTest::newRow("fixed ids: range read, block 2 lost twice and then late")
        << int(LostTwiceThenLate) << true << false << true;
    QTest::newRow("fixed ids: range read, the first next-block request lost 3 times")
        << int(NextRequestLost) << true << true << true;
}

// A reply in GET blocks (one HDLC frame each) whose blocks come late or not at all: the read's next
// try is a new request, and a late block of the reply given up is never taken for a block of the
// new one. The read gives what a clean read gives, or ends with a box; the next read is right.
void tst_OrlitDLMSDevice::replyInBlocksTroubled()
{
    QFETCH(int, trouble);
    QFETCH(bool, rows);
    QFETCH(bool, mustRecover);
    QFETCH(bool, fixedIds);
    startMeterFile("single-fw417.json");
    if (fixedIds)
        fixInvokeIds();
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.maxSendPdu = rows ? 120 : 40;
    server->sessions().setSettings(settings);
    QVERIFY(connectAt(32));
    const auto read = [this, rows](CGXDLMSProfileGeneric& profile) {
        runRead({rows ? QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))
                      : QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 3))});
    };
    const auto columns = [](CGXDLMSProfileGeneric& profile) {
        QStringList names;
        for (const auto& column : profile.GetCaptureObjects())
            names << QStringLiteral("%1/%2")
                         .arg(QString::fromStdString(column.first->GetLogicalName()))
                         .arg(column.second->GetAttributeIndex());
        return names;
    };
    const auto sameAs = [rows, &columns](CGXDLMSProfileGeneric& profile, CGXDLMSProfileGeneric& clean) {
        if (!rows)
            return columns(profile) == columns(clean);
        return profile.GetBuffer() == clean.GetBuffer();
    };
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&clean, 3, 3))});
    server->sessions().clearRequests();
    read(clean);
    const int nextRequests = decoded(dlms::server::Service::GetNext, QString(), 0);
    QVERIFY2(nextRequests >= 3, qPrintable(QString::number(nextRequests)));
    QVERIFY(!clean.GetCaptureObjects().empty() && (!rows || clean.GetBuffer().size() > 10));

    CGXDLMSProfileGeneric troubled("1.0.99.1.0.255");
    if (rows)
        runRead({QVariant::fromValue(GxDlmsObjectRead(&troubled, 3, 3))});
    LineFaultPlan plan;
    switch (trouble) {
    case StallFromThirdBlock:
        plan.holdFromFrame = 3;
        break;
    case StallAtLastBlock:
        plan.holdFromFrame = nextRequests + 1;
        break;
    case LostTwiceThenLate:
        plan.replyFrame = 2;
        plan.replyFrameTimes = 2;
        plan.replyFrameLateAfter = true;
        break;
    case NextRequestLost:
        plan.requestFrame = 2;
        plan.requestFrameTimes = 3;
        break;
    }
    server->setLineFaults(plan);
    server->clearExchanges();
    // The stall ends 7 s on, whatever becomes of the read.
    auto released = std::make_shared<bool>(plan.holdFromFrame == 0);
    MeterServer* meter = server.get();
    if (!*released)
        QTimer::singleShot(7000, this, [meter, released] {
            meter->releaseHeldReplies();
            *released = true;
        });
    const Clock::time_point started = Clock::now();
    read(troubled);
    const double took = secondsBetween(started, Clock::now());
    QTRY_VERIFY_WITH_TIMEOUT(*released, 10000);

    // Every block asked for is the one after the block taken last, from the first of the new
    // request's reply: no block of the reply given up was taken.
    const QList<quint32> asked = blocksAskedAfterLastGet();
    for (int i = 0; i < asked.size(); ++i)
        QVERIFY2(asked[i] == (i == 0 ? 1u : asked[i - 1]) || (i > 0 && asked[i] == asked[i - 1] + 1),
                 qPrintable(QString::number(i) + ": " + QString::number(asked[i])));
    if (mustRecover || errors.isEmpty()) {
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QVERIFY(sameAs(troubled, clean));
        QCOMPARE(state(), DeviceConnected);
        // Within its tries: the waits of the lost ones and no more.
        QVERIFY2(took < 4 * waitTime() + 2 || plan.holdFromFrame > 0, qPrintable(QString::number(took)));
    } else {
        QCOMPARE(errors, QStringList{readFailed});
        QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
        errors.clear();
        QVERIFY(connectAt(32));
    }

    // The link kept step with the meter: the next read gives the meter's own values.
    server->setLineFaults(LineFaultPlan());
    CGXDLMSProfileGeneric next("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&next, 3, 3))});
    if (rows)
        read(next);
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QVERIFY(sameAs(next, clean));
    QCOMPARE(state(), DeviceConnected);
}

void tst_OrlitDLMSDevice::commandReplyBrokenOff_data()
{
    QTest::addColumn<bool>("fixedIds"); // every answer with invoke-id 1
    QTest::newRow("ids echoed") << false;
    QTest::newRow("fixed ids") << true;
}

// A command whose answer comes in HDLC segments, a later segment lost on all its tries: the meter
// has carried it out, so it is not sent again; it is told as an answer broken off, the link stays,
// and the read-back and the next read give the meter's values.
void tst_OrlitDLMSDevice::commandReplyBrokenOff()
{
    QFETCH(bool, fixedIds);
    startMeterFile("single-fw512.json");
    if (fixedIds)
        fixInvokeIds();
    QVERIFY(connectAt(48));
    ObjectFault longAnswer;
    longAnswer.operation = MeterModel::Invoke;
    longAnswer.returned = AxdrValue::bytes(AxdrValue::OctetString, QByteArray(200, 'x'));
    server->model().setFault("0.0.1.0.0.255", 6, 0, longAnswer);
    CGXDLMSClock clock("0.0.1.0.0.255");
    server->model().clock().setRunning(false);
    const QDateTime clockBefore = server->model().clock().now();
    LineFaultPlan plan;
    plan.replyFrame = 2;
    plan.replyFrameTimes = 10;
    server->setLineFaults(plan);
    server->model().clearRequests();
    runWrite({QVariant::fromValue<GxDlmsObjectWrite>(
        GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3))});
    QCOMPARE(requests(), (QStringList{"action 0.0.1.0.0.255/6", "get 0.0.1.0.0.255/2"}));
    QCOMPARE(clockBefore.secsTo(server->model().clock().now()), 30);
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QCOMPARE(outcome.entries.size(), 1);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
    QVERIFY(outcome.entries[0].answerBrokenOff);
    QVERIFY(!outcome.linkLost);
    QVERIFY(outcome.readBackComplete);
    QCOMPARE(state(), DeviceConnected);

    server->setLineFaults(LineFaultPlan());
    checkPeriodRead(48, 3);
}

// A stop while the rest of a command's answer is asked for, the meter silent: the ask under way has
// its wait, no further ask follows, and the command, served once, is told as unknown.
void tst_OrlitDLMSDevice::commandReplyBrokenOffStopped()
{
    waitSeconds = 3;
    startMeterFile("single-fw512.json");
    QVERIFY(connectAt(48));
    ObjectFault longAnswer;
    longAnswer.operation = MeterModel::Invoke;
    longAnswer.returned = AxdrValue::bytes(AxdrValue::OctetString, QByteArray(200, 'x'));
    server->model().setFault("0.0.1.0.0.255", 6, 0, longAnswer);
    CGXDLMSClock clock("0.0.1.0.0.255");
    LineFaultPlan plan;
    plan.replyFrame = 2;
    plan.replyFrameTimes = 10;
    server->setLineFaults(plan);
    server->model().clearRequests();
    // The user's Stop lands as the first ask for the rest arrives.
    auto asks = std::make_shared<std::atomic<int>>(0);
    OrlitDLMSDevice* worker = device.get();
    server->setExchangeObserver([asks, worker](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && frameType(exchange.frame) == dlms::hdlc::FrameType::ReceiveReady && ++*asks == 1)
            worker->StopReadWrite();
    });
    const Clock::time_point started = Clock::now();
    runWrite({QVariant::fromValue<GxDlmsObjectWrite>(
        GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3))});
    const double took = secondsBetween(started, Clock::now());
    server->setExchangeObserver(nullptr);
    QCOMPARE(asks->load(), 1);
    QVERIFY2(took < waitTime() + 1.5, qPrintable(QString::number(took)));
    QCOMPARE(requests().count(QStringLiteral("action 0.0.1.0.0.255/6")), 1);
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(outcome.stopped);
    QCOMPARE(outcome.entries.size(), 1);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Unknown);
}

// A meter that falls silent after two segments of a reply: asking for the third is one try of the
// read, and the read built anew has the tries left, no more. The box comes after no more waits than
// before a broken reply was asked for anew: the next segment asked for three times, the request
// built anew twice.
void tst_OrlitDLMSDevice::silentMidwayThroughSegments()
{
    waitSeconds = 1;
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 3))});
    QVERIFY(!profile.GetCaptureObjects().empty());
    LineFaultPlan silence;
    silence.delayMs = 600000;
    silence.delayFromFrame = 3;
    server->setLineFaults(silence);
    server->clearExchanges();
    const Clock::time_point started = Clock::now();
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))});
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QTRY_COMPARE(errors, QStringList{readFailed});
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
    int receiveReady = 0;
    int meterFrames = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        meterFrames += exchange.fromClient ? 0 : 1;
        receiveReady += exchange.fromClient && frameType(exchange.frame) == dlms::hdlc::FrameType::ReceiveReady;
    }
    QCOMPARE(meterFrames, 2);
    QCOMPARE(receiveReady, 4);
    QCOMPARE(sentRequests(), (QStringList{"get", "get", "get"}));
    const double took = secondsBetween(started, endedAt);
    QVERIFY2(took < 5 * waitTime() + 1.5, qPrintable(QString::number(took)));
}

// The line damages the client's request on its way: the meter does not receive it and answers
// nothing. The wait runs out, the same frames go again, and the meter serves them once.
void tst_OrlitDLMSDevice::requestSpoiled_data()
{
    troubledAnswerRows();
    segmentedSetRow();
}

void tst_OrlitDLMSDevice::requestSpoiled()
{
    LineFaultPlan plan;
    plan.spoilRequests = 1;
    const double took = servedOnceWith(plan);
    QVERIFY2(took < 2 * waitTime() + 2, qPrintable(QString::number(took)));
}

void tst_OrlitDLMSDevice::temporaryFailure_data()
{
    QTest::addColumn<int>("request");
    QTest::addColumn<int>("times"); // answers of "temporary failure" before the meter serves; 0: every one
    QTest::addColumn<int>("sent");
    QTest::addColumn<bool>("late"); // every frame of the meter a wait and a half late

    enum { Read, Write, Method, Rows, SegmentedWrite };
    QTest::newRow("read, answered once") << int(Read) << 1 << 2 << false;
    QTest::newRow("write, answered once") << int(Write) << 1 << 2 << false;
    QTest::newRow("method, answered once") << int(Method) << 1 << 2 << false;
    QTest::newRow("profile rows, answered once") << int(Rows) << 1 << 2 << false;
    QTest::newRow("read, every time") << int(Read) << 0 << 3 << false;
    QTest::newRow("write, every time") << int(Write) << 0 << 3 << false;
    QTest::newRow("method, every time") << int(Method) << 0 << 3 << false;
    QTest::newRow("profile rows, every time") << int(Rows) << 0 << 3 << false;
    // Each try has every segment acknowledged anew: that moves the tries on no further.
    QTest::newRow("write in segments, every time") << int(SegmentedWrite) << 0 << 3 << false;
    // The late acknowledgements of each new build move its segments on; the meter's answers still
    // count, so the tries end.
    QTest::newRow("write in segments, every time, every frame late") << int(SegmentedWrite) << 0 << 3 << true;
}

// A meter answering "temporary failure" asks to be asked again: the request's tries go on, with no box
// while one is left, and one box (or, for a write, one refusal in the outcome) once none is; the link
// stays.
void tst_OrlitDLMSDevice::temporaryFailure()
{
    QFETCH(int, request);
    QFETCH(int, times);
    QFETCH(int, sent);
    QFETCH(bool, late);
    enum { Read, Write, Method, Rows, SegmentedWrite };
    const bool served = times > 0;
    startMeterFile("single-fw417.json");
    if (request == SegmentedWrite)
        packetSize = segmentingPacketSize;
    // A short wait keeps the many late exchanges short.
    if (late)
        waitSeconds = 1;
    QVERIFY(connectAt(48));
    if (late) {
        LineFaultPlan plan;
        plan.delayMs = 1500;
        server->setLineFaults(plan);
    }

    CGXDLMSData model("0.0.96.1.1.255");
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 900);
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    CGXDLMSActivityCalendar calendar("0.0.13.0.0.255");
    calendar.SetDayProfileTablePassive(sixPointDays());
    struct Target
    {
        QString logicalName;
        int index;
        MeterModel::Operation operation;
        dlms::server::Service service;
        QVariant batch;
    };
    const Target targets[] = {
        {"0.0.96.1.1.255", 2, MeterModel::Read, dlms::server::Service::Get,
         QVariant::fromValue(GxDlmsObjectRead(&model, 2, 3))},
        {"1.0.0.8.4.255", 2, MeterModel::Write, dlms::server::Service::Set,
         QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))},
        {"0.0.1.0.0.255", 6, MeterModel::Invoke, dlms::server::Service::Action,
         QVariant::fromValue<GxDlmsObjectWrite>(
             GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3))},
        {"1.0.99.1.0.255", 2, MeterModel::Read, dlms::server::Service::Get,
         QVariant::fromValue(
             GxDlmsObjectRead(&profile, QList<AttributesRead>{AttributesRead(3, 3, false, true),
                                                              AttributesRead(2, 3, rowsFrom, rowsTo)}))},
        {"0.0.13.0.0.255", 9, MeterModel::Write, dlms::server::Service::Set,
         QVariant::fromValue(GxDlmsObjectWrite(&calendar, 9, 3))},
    };
    const Target& target = targets[request];
    ObjectFault busy;
    busy.result = MeterModel::TemporaryFailure;
    busy.operation = target.operation;
    busy.times = times;
    server->model().setFault(target.logicalName, target.index, 0, busy);
    server->sessions().clearRequests();

    const bool writes = request == Write || request == Method || request == SegmentedWrite;
    if (writes)
        runWrite({target.batch});
    else
        runRead({target.batch});
    QCOMPARE(decoded(target.service, target.logicalName, target.index), sent);
    QCOMPARE(state(), DeviceConnected);
    QVERIFY(device->dlmsCommunicator->IsOpenPort());
    switch (request) {
    case Read:
        QCOMPARE(model.GetValue().vt != DLMS_DATA_TYPE_NONE, served);
        break;
    case Rows:
        QCOMPARE(!profile.GetBuffer().empty(), served);
        break;
    case Write:
        // Read back: what the meter holds.
        QCOMPARE(period.GetValue().ToInteger() == 900, served);
        break;
    }
    if (writes) {
        // The worker leaves the write's one message to the dispatcher.
        QVERIFY(errors.isEmpty());
        KRWriteOutcome outcome;
        QVERIFY(device->TakeWriteOutcome(outcome));
        QCOMPARE(outcome.entries.size(), 1);
        // "Temporary failure" to the last try: the meter may have acted, so unknown, not refused;
        // the read-back tells that it did not.
        QCOMPARE(outcome.entries[0].state, served ? KRWriteOutcome::Written : KRWriteOutcome::Unknown);
        QCOMPARE(outcome.entries[0].code, served ? 0 : 2);
        QCOMPARE(outcome.entries[0].stored(), served);
        QVERIFY(outcome.readBackComplete);
    } else {
        QCoreApplication::processEvents();
        QCOMPARE(errors, served ? QStringList() : QStringList{readFailed});
    }
}

void tst_OrlitDLMSDevice::frameOutlastsTheWait_data()
{
    QTest::addColumn<int>("meterBaud"); // the pace of the meter's bytes
    QTest::addColumn<int>("portBaud");  // the rate the client's port is set to
    QTest::addColumn<int>("wait");      // seconds
    QTest::addColumn<int>("hours");     // of load profile rows read
    // The association's answer alone takes longer than the wait on the line.
    QTest::newRow("300 Bd, wait 3 s") << 300 << 300 << 3 << 1;
    // So do the profile's frames of 128 bytes.
    QTest::newRow("1200 Bd, wait 1 s") << 1200 << 1200 << 1 << 6;
    // A meter that trickles, but whose frame takes less than two waits.
    QTest::newRow("a meter's byte every 9 ms on a 9600 Bd line, wait 1 s") << 1111 << 9600 << 1 << 6;
    QTest::newRow("a meter's byte every 16 ms on a 9600 Bd line, wait 2 s") << 625 << 9600 << 2 << 6;
}

// A frame still arriving when the wait ends is received whole: the wait counts the meter's silence
// before its answer begins, not the time the answer takes on a slow line or from a slow meter. The
// connect and a range read give the rows of a read on a quick line.
void tst_OrlitDLMSDevice::frameOutlastsTheWait()
{
    QFETCH(int, meterBaud);
    QFETCH(int, portBaud);
    QFETCH(int, wait);
    QFETCH(int, hours);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    CGXDLMSProfileGeneric paced("1.0.99.1.0.255");
    runRead({profileRead(clean, hours, true), QVariant::fromValue(GxDlmsObjectRead(&paced, 3, 1))});
    QVERIFY(errors.isEmpty());
    device->Disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);

    waitSeconds = wait;
    QVERIFY(connectOverLine(32, false, meterBaud, portBaud));
    runRead({profileRead(paced, hours, false)});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    checkSameRows(paced, clean);
    QCOMPARE(server->repeatedClientFrames(), 0);
}

void tst_OrlitDLMSDevice::answerBeginsLateInTheWait_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("wait");   // seconds
    QTest::addColumn<int>("lateMs"); // the meter's answer begins this long after the request
    // The header alone takes a third of a second at 300 Bd: it is still coming in at the wait's end.
    QTest::newRow("300 Bd, wait 1 s, 800 ms") << 300 << 1 << 800;
    QTest::newRow("300 Bd, wait 1 s, 850 ms") << 300 << 1 << 850;
    QTest::newRow("1200 Bd, wait 1 s, 940 ms") << 1200 << 1 << 940;
    QTest::newRow("300 Bd, wait 3 s, 2900 ms") << 300 << 3 << 2900;
}

// An answer whose first byte came within the wait is received whole, its header too: each read is
// taken at its first try.
void tst_OrlitDLMSDevice::answerBeginsLateInTheWait()
{
    QFETCH(int, baud);
    QFETCH(int, wait);
    QFETCH(int, lateMs);
    startMeterFile("single-fw417.json");
    waitSeconds = wait;
    QVERIFY(connectOverLine(32, false, baud, baud));
    LineFaultPlan plan;
    plan.delayMs = lateMs;
    server->setLineFaults(plan);
    server->clearExchanges();
    CGXDLMSData serial("0.0.96.1.0.255");
    CGXDLMSData period("1.0.0.8.4.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&serial, 2, 1)), QVariant::fromValue(GxDlmsObjectRead(&period, 2, 1))});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(server->repeatedClientFrames(), 0);
    QCOMPARE(state(), DeviceConnected);
    AxdrValue held;
    QCOMPARE(server->model().get(32, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
    QCOMPARE(server->model().get(32, 1, "0.0.96.1.0.255", 2, held), 0);
    const std::vector<unsigned char>& bytes = serial.GetValue().byteArr;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size())), held.toBytes());
}

// A meter slower than the wait (its frames take more than two waits) fails a long read and goes on
// sending its answers to the tries after the link has ended: the next connect is not failed by what
// it still sends.
void tst_OrlitDLMSDevice::connectOnBusyLine()
{
    startMeterFile("single-fw417.json");
    waitSeconds = 1;
    QVERIFY(connectOverLine(32, false, 500, 9600));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    runRead({profileRead(profile, 6, true)});
    QCOMPARE(errors, QStringList{readFailed});
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 10000);
    errors.clear();
    const Clock::time_point started = Clock::now();
    device->ReinitializationDevice();
    device->InitConnection();
    QVERIFY(QTest::qWaitFor([this] { return state() == DeviceConnected || state() == DeviceDisconnected; }, 60000));
    QVERIFY2(state() == DeviceConnected, qPrintable(errors.join('|')));
    QVERIFY2(secondsBetween(started, Clock::now()) < 4 * waitTime() + 3, qPrintable(QString::number(secondsBetween(started, Clock::now()))));
    checkPeriodRead(32, 1);
}

void tst_OrlitDLMSDevice::cutFrameOnChatteringLine_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<int>("strayMs"); // a stray byte this often
    QTest::addColumn<int>("wait");    // seconds
    QTest::newRow("TCP, a stray byte every 300 ms") << false << 300 << 2;
    QTest::newRow("TCP, a stray byte every 450 ms") << false << 450 << 2;
    QTest::newRow("9600 Bd, a stray byte every 300 ms") << true << 300 << 2;
    QTest::newRow("TCP, a stray byte every 300 ms, wait 6 s") << false << 300 << 6;
}

// The first segment of a range read arrives with its header whole and the rest lost (a head moved,
// a bus collision), and stray bytes keep the line busy at a pace that could never fill the frame:
// the try ends at its wait, not once the strays have filled the length the header claimed, and the
// read costs one wait more than on a quiet line.
void tst_OrlitDLMSDevice::cutFrameOnChatteringLine()
{
    QFETCH(bool, pty);
    QFETCH(int, strayMs);
    QFETCH(int, wait);
    startMeterFile("single-fw417.json");
    waitSeconds = wait;
    QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    CGXDLMSProfileGeneric troubled("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&clean, 3, 1)), QVariant::fromValue(GxDlmsObjectRead(&troubled, 3, 1))});
    Clock::time_point started = Clock::now();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&clean, 2, rowsFrom, rowsTo, 3))});
    const double cleanRead = secondsBetween(started, Clock::now());
    QVERIFY(errors.isEmpty());
    LineFaultPlan plan;
    plan.replyFrame = 1;
    plan.replyFrameTimes = 1;
    plan.cutReplyFrameAt = 12;
    plan.strayEveryMs = strayMs;
    plan.strayForMs = 60000;
    server->setLineFaults(plan);
    started = Clock::now();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&troubled, 2, rowsFrom, rowsTo, 3))});
    const double took = secondsBetween(started, Clock::now());
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    checkSameRows(troubled, clean);
    QVERIFY2(took < cleanRead + waitTime() + 1, qPrintable(QStringLiteral("%1 (clean %2)").arg(took).arg(cleanRead)));
}

void tst_OrlitDLMSDevice::everyAnswerCut_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<bool>("restart"); // cut frames begun again and again instead of stray bytes
    QTest::addColumn<int>("wait");     // seconds
    QTest::addColumn<bool>("rows");    // a range read, else a register's value
    QTest::addColumn<int>("cutAt");    // the answer's bytes kept (0: the range read's own cut)
    QTest::addColumn<int>("strayMs");  // a stray byte this often (0: none)
    QTest::newRow("TCP, stray bytes") << false << false << 2 << true << 0 << 0;
    QTest::newRow("9600 Bd, stray bytes") << true << false << 2 << true << 0 << 0;
    QTest::newRow("TCP, frames cut and begun again") << false << true << 2 << true << 0 << 0;
    QTest::newRow("TCP, a value's answer cut after 16 bytes, a stray byte every 0.6 s") << false << false << 2 << false << 16 << 600;
    QTest::newRow("9600 Bd, a value's answer cut short of its end") << true << false << 2 << false << 500 << 0;
    QTest::newRow("TCP, every segment cut, a stray byte every 0.2 s, wait 15 s") << false << false << 15 << true << 12 << 200;
}

// Every answer comes cut short: the read ends with one box within its tries' waits and about a
// frame's time, as for a silent meter.
void tst_OrlitDLMSDevice::everyAnswerCut()
{
    QFETCH(bool, pty);
    QFETCH(bool, restart);
    QFETCH(int, wait);
    QFETCH(bool, rows);
    QFETCH(int, cutAt);
    QFETCH(int, strayMs);
    startMeterFile("single-fw417.json");
    waitSeconds = wait;
    QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QVERIFY(errors.isEmpty());
    LineFaultPlan plan = cutAnswers(restart);
    if (cutAt > 0) {
        plan.cutReplyFrameAt = cutAt;
        plan.strayEveryMs = strayMs;
        plan.strayForMs = strayMs > 0 ? 120000 : 0;
    }
    server->setLineFaults(plan);
    CGXDLMSData period("1.0.0.8.4.255");
    const Clock::time_point started = Clock::now();
    runRead({rows ? QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))
                  : QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    const double took = secondsBetween(started, Clock::now());
    QCOMPARE(errors, QStringList{readFailed});
    QVERIFY2(took < 3 * waitTime() + 2, qPrintable(QString::number(took)));
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 5000);
}

void tst_OrlitDLMSDevice::stopOnCutAnswers_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<bool>("restart");
    QTest::addColumn<bool>("disconnect"); // the user's disconnect, else Стоп
    QTest::newRow("stray bytes, stop") << false << false << false;
    QTest::newRow("stray bytes, disconnect") << false << false << true;
    QTest::newRow("frames cut and begun again, stop") << false << true << false;
    QTest::newRow("frames cut and begun again, disconnect") << false << true << true;
    QTest::newRow("9600 Bd, stray bytes, stop") << true << false << false;
    QTest::newRow("9600 Bd, frames cut and begun again, disconnect") << true << true << true;
}

// The user's stop or disconnect 3 s into a read whose answers come cut short, on a line that bytes
// keep busy: the read ends within 2 s of the press, far inside the wait; Стоп keeps the link, and
// the next read (after a new connect, for a disconnect) gives the meter's values.
void tst_OrlitDLMSDevice::stopOnCutAnswers()
{
    QFETCH(bool, pty);
    QFETCH(bool, restart);
    QFETCH(bool, disconnect);
    startMeterFile("single-fw417.json");
    waitSeconds = 8;
    QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QVERIFY(errors.isEmpty());
    server->setLineFaults(cutAnswers(restart));
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))});
    QTest::qWait(3000);
    const Clock::time_point pressed = Clock::now();
    if (disconnect)
        device->Disconnect();
    else
        device->StopReadWrite();
    const Clock::time_point endedAt = batchEnd(30000);
    QVERIFY(!device->IsBatchRunning());
    QVERIFY2(secondsBetween(pressed, endedAt) < 2, qPrintable(QString::number(secondsBetween(pressed, endedAt))));
    // The meter's bytes kept coming: Стоп keeps the link, with no box.
    if (!disconnect) {
        QCoreApplication::processEvents();
        QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
        QCOMPARE(state(), DeviceConnected);
    }

    server->setLineFaults(LineFaultPlan());
    if (state() != DeviceConnected) {
        QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 10000);
        QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    }
    errors.clear();
    checkPeriodRead(32, 1);
}

void tst_OrlitDLMSDevice::stopOnChatteringLine_data()
{
    QTest::addColumn<double>("share"); // Стоп as this share of the read's client frames has gone
    QTest::newRow("0.3 of the way") << 0.3;
    QTest::newRow("0.5 of the way") << 0.5;
    QTest::newRow("0.7 of the way") << 0.7;
}

// A segmented read on a 9600 Bd line with a false start every 50 ms between the meter's frames, each
// answer 150 ms after its request: Стоп as a request arrives, so that false starts come before its
// answer, ends the read within 2 s with the link kept and no box, and the next read is right.
void tst_OrlitDLMSDevice::stopOnChatteringLine()
{
    QFETCH(double, share);
    startMeterFile("single-fw417.json");
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.maxSendPdu = 128;
    server->sessions().setSettings(settings);
    QVERIFY(connectOverLine(32, false));
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QVERIFY(errors.isEmpty());
    server->clearExchanges();
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))});
    QVERIFY(errors.isEmpty());
    int frames = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges())
        frames += exchange.fromClient ? 1 : 0;
    QVERIFY(frames >= 6);

    LineFaultPlan plan;
    plan.delayMs = 150;
    plan.strayEveryMs = 50;
    plan.strayForMs = 120000;
    plan.strayFalseStarts = true;
    server->setLineFaults(plan);
    const int stopAt = qMax(1, int(share * frames));
    auto sent = std::make_shared<std::atomic<int>>(0);
    auto pressedAt = std::make_shared<std::atomic<qint64>>(0);
    OrlitDLMSDevice* worker = device.get();
    server->setExchangeObserver([sent, pressedAt, stopAt, worker](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && ++*sent == stopAt) {
            *pressedAt = Clock::now().time_since_epoch().count();
            worker->StopReadWrite();
        }
    });
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 2, rowsFrom, rowsTo, 3))});
    const Clock::time_point endedAt = batchEnd(30000);
    server->setExchangeObserver(nullptr);
    QVERIFY(!device->IsBatchRunning());
    QVERIFY(pressedAt->load() != 0);
    const Clock::time_point pressed{Clock::duration(pressedAt->load())};
    QVERIFY2(secondsBetween(pressed, endedAt) < 2, qPrintable(QString::number(secondsBetween(pressed, endedAt))));
    QCoreApplication::processEvents();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);

    // The next read, on the same chattering line.
    checkPeriodRead(32, 1);
}

void tst_OrlitDLMSDevice::stopWhileSlowAnswerComes_data()
{
    QTest::addColumn<bool>("write");
    QTest::addColumn<int>("wait");   // seconds
    QTest::addColumn<int>("lateMs"); // the answer begins this long after its request
    QTest::newRow("read, wait 8 s, 4 s late") << false << 8 << 4000;
    QTest::newRow("write, wait 8 s, 4 s late") << true << 8 << 4000;
    QTest::newRow("read, wait 15 s, 5 s late") << false << 15 << 5000;
}

// A meter behind a TCP converter answers late, a byte every millisecond, and Стоп comes 2 s into
// the wait: the answer, begun within the wait after the press, is heard out as it would be without
// the stop. The read gives the value and the write is told written, served once; the link is kept.
void tst_OrlitDLMSDevice::stopWhileSlowAnswerComes()
{
    QFETCH(bool, write);
    QFETCH(int, wait);
    QFETCH(int, lateMs);
    startMeterFile("single-fw417.json");
    LineSettings line;
    line.baudRate = 10000;
    server->setLineSettings(line);
    waitSeconds = wait;
    QVERIFY(connectAt(48));
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 600);
    LineFaultPlan plan;
    plan.delayMs = lateMs;
    server->setLineFaults(plan);
    server->model().clearRequests();
    auto requested = std::make_shared<std::atomic<qint64>>(0);
    server->setExchangeObserver([requested](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && exchange.frame.contains(QByteArray::fromHex("E6E600")) && requested->load() == 0)
            *requested = Clock::now().time_since_epoch().count();
    });
    if (write)
        device->WriteObjects({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3))});
    else
        device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&period, 2, 3))});
    QVERIFY(QTest::qWaitFor([&] { return requested->load() != 0; }, 5000));
    const Clock::time_point request{Clock::duration(requested->load())};
    QTest::qWait(qMax(0, int(2000 - 1000 * secondsBetween(request, Clock::now()))));
    device->StopReadWrite();
    batchEnd(2 * lateMs + 10000);
    server->setExchangeObserver(nullptr);
    QVERIFY(!device->IsBatchRunning());
    QCoreApplication::processEvents();
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    AxdrValue held;
    QCOMPARE(server->model().get(48, 1, "1.0.0.8.4.255", 2, held), 0);
    if (!write) {
        QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
        return;
    }
    QCOMPARE(int(held.toInteger()), 600);
    QCOMPARE(requests().count(QStringLiteral("set 1.0.0.8.4.255/2")), 1);
    KRWriteOutcome outcome;
    QVERIFY(device->TakeWriteOutcome(outcome));
    QVERIFY(!outcome.linkLost);
    QCOMPARE(outcome.entries.size(), 1);
    QCOMPARE(outcome.entries[0].state, KRWriteOutcome::Written);
}

void tst_OrlitDLMSDevice::stopOnHeaderThatNeverEnds_data()
{
    QTest::addColumn<bool>("disconnect"); // the user's disconnect, else Стоп
    QTest::newRow("stop") << false;
    QTest::newRow("disconnect") << true;
}

// 300 Bd, wait 3 s: the answer's header checks and claims its whole length, then a byte every 100 ms
// that never ends it. Стоп or Отключить 4 s in ends the read within the time the frame's remaining
// bytes would need at the port's speed, and a second.
void tst_OrlitDLMSDevice::stopOnHeaderThatNeverEnds()
{
    QFETCH(bool, disconnect);
    startMeterFile("single-fw417.json");
    waitSeconds = 3;
    QVERIFY(connectOverLine(32, false, 300, 300));
    LineFaultPlan plan;
    plan.replyFrame = 1;
    plan.replyFrameTimes = 100;
    plan.cutReplyFrameAt = 12;
    plan.strayEveryMs = 100;
    plan.strayForMs = 60000;
    // The whole size the cut answer's header claims, with both flags.
    auto answerSize = std::make_shared<std::atomic<int>>(0);
    server->setExchangeObserver([answerSize](const MeterServer::Exchange& exchange) {
        if (!exchange.fromClient && exchange.frame.size() > 3 && answerSize->load() == 0)
            *answerSize = ((quint8(exchange.frame[1]) & 0x07) << 8 | quint8(exchange.frame[2])) + 2;
    });
    server->setLineFaults(plan);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    const Clock::time_point started = Clock::now();
    device->ReadObjects({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QTest::qWait(4000);
    const Clock::time_point pressed = Clock::now();
    if (disconnect)
        device->Disconnect();
    else
        device->StopReadWrite();
    const Clock::time_point endedAt = batchEnd(30000);
    server->setExchangeObserver(nullptr);
    QVERIFY(!device->IsBatchRunning());
    QVERIFY(answerSize->load() > 100);
    // What of the frame had come at the press: its 12 bytes and a byte every 100 ms after them.
    const double in = 12 + secondsBetween(started, pressed) * 10;
    const double restSeconds = (answerSize->load() - in) * 10 / 300.0;
    QVERIFY2(secondsBetween(pressed, endedAt) < restSeconds + 1,
             qPrintable(QStringLiteral("%1 (rest %2)").arg(secondsBetween(pressed, endedAt)).arg(restSeconds)));
}

void tst_OrlitDLMSDevice::pauseInsideFrame_data()
{
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("pauseAfter"); // bytes
    QTest::addColumn<int>("pauseMs");
    QTest::addColumn<int>("triesAgain"); // at most
    QTest::newRow("300 Bd, 0.7 s after 60 bytes") << 300 << 60 << 700 << 0;
    QTest::newRow("300 Bd, 0.5 s after 10 bytes") << 300 << 10 << 500 << 1;
    QTest::newRow("300 Bd, 1.0 s after 10 bytes") << 300 << 10 << 1000 << 1;
    QTest::newRow("1200 Bd, 1.5 s after 60 bytes") << 1200 << 60 << 1500 << 1;
}

// On a slow line (wait 1 s) an adapter holds the meter's bytes once inside its first answer frame:
// the read is right, and costs one try more at most; the rest of a frame given up goes by before
// the request is sent again.
void tst_OrlitDLMSDevice::pauseInsideFrame()
{
    QFETCH(int, baud);
    QFETCH(int, pauseAfter);
    QFETCH(int, pauseMs);
    QFETCH(int, triesAgain);
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(32));
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    CGXDLMSProfileGeneric paced("1.0.99.1.0.255");
    runRead({profileRead(clean, 1, true), QVariant::fromValue(GxDlmsObjectRead(&paced, 3, 1))});
    QVERIFY(errors.isEmpty());
    device->Disconnect();
    QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);

    waitSeconds = 1;
    QVERIFY(connectOverLine(32, false, baud, baud));
    LineFaultPlan plan;
    plan.pauseAfterBytes = pauseAfter;
    plan.pauseMs = pauseMs;
    server->setLineFaults(plan);
    server->clearExchanges();
    runRead({profileRead(paced, 1, false)});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    checkSameRows(paced, clean);
    QVERIFY2(server->repeatedClientFrames() <= triesAgain, qPrintable(QString::number(server->repeatedClientFrames())));
}

void tst_OrlitDLMSDevice::falseStartBeforeEachFrame_data()
{
    QTest::addColumn<bool>("pty");
    QTest::addColumn<bool>("cutStart"); // a cut start of a longer frame, else a false start
    QTest::newRow("TCP") << false << false;
    QTest::newRow("pseudo-terminal at 9600 Bd") << true << false;
    QTest::newRow("TCP, cut starts") << false << true;
    QTest::newRow("pseudo-terminal at 9600 Bd, cut starts") << true << true;
}

// A line that chatters: before each of the meter's frames a flag and a format byte claiming a length
// up to 2047 bytes, or the cut start of a longer frame, whose header checks and whose length would
// pass over the frame behind it. Neither hides the frame: every answer of the connect and of a range
// read in GET blocks is taken at its first try, with the rows of a read on a quiet line.
void tst_OrlitDLMSDevice::falseStartBeforeEachFrame()
{
    QFETCH(bool, pty);
    QFETCH(bool, cutStart);
    startMeterFile("single-fw417.json");
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.maxSendPdu = 128;
    server->sessions().setSettings(settings);
    LineFaultPlan plan;
    plan.falseStarts = !cutStart;
    plan.cutCopyBefore = cutStart ? 12 : 0;
    server->setLineFaults(plan);
    QVERIFY(pty ? connectOverLine(32, false) : connectAt(32));
    CGXDLMSProfileGeneric troubled("1.0.99.1.0.255");
    runRead({profileRead(troubled, 6, true)});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    QCOMPARE(state(), DeviceConnected);
    QCOMPARE(server->repeatedClientFrames(), 0);

    server->setLineFaults(LineFaultPlan());
    CGXDLMSProfileGeneric clean("1.0.99.1.0.255");
    runRead({profileRead(clean, 6, true)});
    QVERIFY(errors.isEmpty());
    checkSameRows(troubled, clean);
}

// A meter may rely on a pause after each request that changes it: 100 ms after a write and 1 s after
// a method (a relay switching) before the next request; the read-back still comes at the end.
void tst_OrlitDLMSDevice::writeBatchPaced()
{
    startMeterFile("single-fw417.json");
    QVERIFY(connectAt(48));
    CGXDLMSData period("1.0.0.8.4.255");
    holdUint32(period, 900);
    CGXDLMSData periodAgain("1.0.0.8.4.255");
    holdUint32(periodAgain, 1200);
    CGXDLMSClock clock("0.0.1.0.0.255");
    server->model().clearRequests();
    runWrite({QVariant::fromValue(GxDlmsObjectWrite(&period, 2, 3)),
              QVariant::fromValue<GxDlmsObjectWrite>(
                  GxDlmsObjectMethod(&clock, 6, CGXDLMSVariant(static_cast<short>(30)), 2, 3)),
              QVariant::fromValue(GxDlmsObjectWrite(&periodAgain, 2, 3))});
    QCOMPARE(requests(), (QStringList{"set 1.0.0.8.4.255/2", "action 0.0.1.0.0.255/6", "set 1.0.0.8.4.255/2",
                                      "get 1.0.0.8.4.255/2", "get 0.0.1.0.0.255/2", "get 1.0.0.8.4.255/2"}));
    // Only lower bounds: the meter's own timestamps, a busy machine can only lengthen the gaps.
    const QVector<RequestRecord> log = server->model().requests();
    const auto gapMs = [&log](int after) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(log[after + 1].at - log[after].at).count();
    };
    QVERIFY2(gapMs(0) >= 100, qPrintable(QString::number(gapMs(0))));
    QVERIFY2(gapMs(1) >= 1000, qPrintable(QString::number(gapMs(1))));
    QVERIFY2(gapMs(2) >= 100, qPrintable(QString::number(gapMs(2))));
    QCOMPARE(periodAgain.GetValue().ToInteger(), 1200);
}

// The end of the program: the device stops the batch, closes the link and joins its thread.
void tst_OrlitDLMSDevice::destroyedDuringBatch()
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
void tst_OrlitDLMSDevice::destroyedWhileConnectedReleasesMeter()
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
void tst_OrlitDLMSDevice::workerThreadReleasesOpenSsl()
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

KORVANE_TEST(tst_OrlitDLMSDevice)
#include "tst_orlitdlmsdevice.moc"
