/*
 * Helpers for the link tests. The settings file lives in a temporary working directory, and the
 * device rereads it on each ReinitializationDevice, so a connect is always: write the settings,
 * reinitialize, then InitConnection. startMeter must come before connectAt, because it fills port
 * from a fresh MeterServer on loopback TCP. packetSize and waitSeconds shape only the next
 * connect's settings, and cleanup puts them back. cleanup also disconnects the device and drops
 * the server, so each test starts its own meter.
 */
#include "devicefixture.h"

#include "app/xmlsettingshelper.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxdlmsobjectread.h"
#include "sim/meterdescription.h"
#include "sim/meterobjectmodel.h"

#include <QDir>
#include <QtTest>

const QString readFailed = QStringLiteral("Ошибка чтения данных");

const QDateTime rowsTo(QDate(2024, 2, 15), QTime(11, 0));
const QDateTime rowsFrom = rowsTo.addSecs(-12 * 3600);

const int segmentingPacketSize = 108;

void holdUint32(CGXDLMSData& object, unsigned int value)
{
    // Attribute 2 is typed as UINT32 before the value is set, so the write carries that type.
    object.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    object.SetValue(CGXDLMSVariant(value));
}

// Any frame that fails to decode counts as Unknown; otherwise the type comes from the control
// field alone.
dlms::hdlc::FrameType frameType(const QByteArray& bytes)
{
    dlms::hdlc::HdlcFrame frame;
    unsigned long consumed = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.constData());
    if (dlms::hdlc::DecodeFrame(data, bytes.size(), frame, consumed) != 0)
        return dlms::hdlc::FrameType::Unknown;
    return dlms::hdlc::TypeOf(frame.control);
}

double secondsBetween(Clock::time_point from, Clock::time_point to)
{
    // The result is in fractional seconds: a 1500 ms span gives 1.5.
    return std::chrono::duration<double>(to - from).count();
}

// The objects are made with new and nothing here deletes them; the caller takes them. For day 2,
// point 3 the switch is at 12:15 with selector 1 + (3 + 2) % 4 = 2, so selectors stay within 1..4.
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

namespace {

QString requestText(const RequestRecord& r)
{
    // Any service that is neither Get nor Set is written as "action".
    const char* service = r.service == RequestRecord::Get ? "get" : r.service == RequestRecord::Set ? "set" : "action";
    return QStringLiteral("%1 %2/%3").arg(QLatin1String(service), r.logicalName).arg(r.index);
}

}  // namespace

void DeviceFixture::initTestCase()
{
    QVERIFY(workDir.isValid());
    previousDir = QDir::currentPath();
    // The settings file is written relative to the current directory, so it lands in workDir until
    // cleanupTestCase restores previousDir.
    QVERIFY(QDir::setCurrent(workDir.path()));
    // A settings file exists before the device is created.
    writeSettings(16, 1);
    device = std::make_unique<OrlitDLMSDevice>();
    // Queued into this thread, so the lists are only touched here.
    connect(device.get(), &OrlitDLMSDevice::signalNotifyProgress, this, [this](int p) { progress.append(p); });
    connect(device.get(), &OrlitDLMSDevice::signalErrorMessage, this, [this](QString e) { errors.append(e); });
}

void DeviceFixture::cleanup()
{
    if (!device)
        return;
    const DeviceState current = state();
    // Only a link that is up or under way is torn down; the wait allows 20 s for the disconnect.
    if (current != DeviceNone && current != DeviceDisconnected) {
        device->Disconnect();
        QTRY_COMPARE_WITH_TIMEOUT(state(), DeviceDisconnected, 20000);
    }
    // Any batch must end before the server it talks to is destroyed below.
    QTRY_VERIFY(!device->IsBatchRunning());
    progress.clear();
    errors.clear();
    packetSize = 0;
    waitSeconds = 2;
    // Each test starts its own meter, so a server's fault plan or request log never carries over.
    server.reset();
}

void DeviceFixture::cleanupTestCase()
{
    device.reset();
    QDir::setCurrent(previousDir);
}

void DeviceFixture::startMeter(const MeterDescription& description)
{
    QVERIFY(description.isValid());
    // The meter's clock is one hour past rowsTo, so every profile row asked for already lies in
    // the past.
    server = std::make_unique<MeterServer>(description, QDateTime(QDate(2024, 2, 15), QTime(12, 0)));
    // A port of 0 means listening failed; the server's error text explains why.
    port = server->listenTcp();
    QVERIFY2(port != 0, qPrintable(server->errorString()));
}

void DeviceFixture::startMeterFile(const QString& file)
{
    QString error;
    const MeterDescription description = MeterDescription::load(MeterDescription::meterDirectory() + "/" + file, error);
    QVERIFY2(description.isValid(), qPrintable(error));
    startMeter(description);
}

void DeviceFixture::fixInvokeIds()
{
    // The settings are copied, changed and set back whole; this needs a running server.
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.answerInvokeId = dlms::server::SessionSettings::AnswerInvokeId::Fixed;
    server->sessions().setSettings(settings);
}

void DeviceFixture::connectPacedWithProfile(CGXDLMSProfileGeneric& profile)
{
    startMeterFile("single-fw417.json");
    LineSettings line;
    line.baudRate = 9600;
    server->setLineSettings(line);
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.maxSendPdu = 128;
    server->sessions().setSettings(settings);
    QVERIFY(connectAt(32));
    // Attribute 3 is read with one try before any row read; the tests then expect an empty error
    // list and see only their own progress.
    runRead({QVariant::fromValue(GxDlmsObjectRead(&profile, 3, 1))});
    QVERIFY(!profile.GetCaptureObjects().empty());
    QVERIFY(errors.isEmpty());
    progress.clear();
}

AppSettings DeviceFixture::linkSettings(int association) const
{
    AppSettings settings;
    XmlSettingsHelper().InitDefaultSettings(settings);
    settings.connectionParams.dlmsParams.Association = association;
    settings.connectionParams.dlmsParams.Password = QStringLiteral("12345678");
    settings.connectionParams.dlmsParams.MaxWaitTime = waitSeconds;
    settings.connectionParams.dlmsParams.LogicalId = 1;
    settings.connectionParams.dlmsParams.PhysicalId = 16;  // the simulator's address
    // PacketSize is cast to quint8, so packetSize must stay within 1..255.
    settings.connectionParams.dlmsParams.LimitPacketSize = packetSize > 0;
    if (packetSize > 0)
        settings.connectionParams.dlmsParams.PacketSize = static_cast<quint8>(packetSize);
    return settings;
}

void DeviceFixture::writeSettings(int association, quint16 tcpPort, const QString& host)
{
    AppSettings settings = linkSettings(association);
    settings.connectionParams.MediaType = MediaNetwork;
    settings.connectionParams.netParams.HostName = host;
    settings.connectionParams.netParams.Port = tcpPort;
    XmlSettingsHelper().write(settings);
}

bool DeviceFixture::connectAt(int association)
{
    // This uses the port saved by startMeter, or 0 when none was started.
    writeSettings(association, port);
    device->ReinitializationDevice();
    device->InitConnection();
    // Returns false both on a 30 s timeout and on a connect that ended disconnected.
    if (!QTest::qWaitFor([this] { return state() == DeviceConnected || state() == DeviceDisconnected; }, 30000))
        return false;
    return state() == DeviceConnected;
}

bool DeviceFixture::connectOverLine(int association, bool modem, int meterBaud, int portBaud)
{
    LineSettings line;
    line.baudRate = meterBaud;
    line.modem = modem;
    server->setLineSettings(line);
    const QString path = server->openPty();
    // An empty path means the simulator could not open its pseudo-terminal.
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
    // The paced serial line and the modem dialog need a longer wait than TCP.
    if (!QTest::qWaitFor([this] { return state() == DeviceConnected || state() == DeviceDisconnected; }, 60000))
        return false;
    return state() == DeviceConnected;
}

QVariant DeviceFixture::profileRead(CGXDLMSProfileGeneric& profile, int hours, bool withColumns, int tries) const
{
    QList<AttributesRead> attributes;
    if (withColumns)
        attributes << AttributesRead(3, 1, false, true);
    // With hours = 6, the rows asked for run from 05:00 to 11:00.
    attributes << AttributesRead(2, tries, rowsTo.addSecs(-3600 * hours), rowsTo);
    return QVariant::fromValue(GxDlmsObjectRead(&profile, attributes));
}

DeviceState DeviceFixture::state() const
{
    DeviceState current;
    DeviceState previous;
    // Only the current state is returned; the previous one is dropped.
    device->GetStatus(current, previous);
    return current;
}

void DeviceFixture::runRead(const QList<QVariant>& list)
{
    device->ReadObjects(list);
    QVERIFY(QTest::qWaitFor([this] { return !device->IsBatchRunning(); }, 60000));
    // The device's signals are queued to this thread, so the pending progress and error slots run
    // here before the test reads the lists.
    QCoreApplication::processEvents();
}

void DeviceFixture::runWrite(const QList<QVariant>& list)
{
    device->WriteObjects(list);
    QVERIFY(QTest::qWaitFor([this] { return !device->IsBatchRunning(); }, 60000));
    QCoreApplication::processEvents();
}

QStringList DeviceFixture::requests() const
{
    QStringList texts;
    // Each entry reads, for example, "get 1.0.0.8.4.255/2".
    for (const RequestRecord& r : server->model().requests())
        texts.append(requestText(r));
    return texts;
}

int DeviceFixture::decoded(dlms::server::Service service, const QString& logicalName, int index) const
{
    int count = 0;
    for (const dlms::server::RequestRecord& r : server->sessions().requests()) {
        // An empty name counts every request of the service, whatever its index.
        if (r.service == service
            && (logicalName.isEmpty() || (MeterObjectModel::nameText(r.name) == logicalName && r.index == index)))
            ++count;
    }
    return count;
}

Clock::time_point DeviceFixture::batchEnd(int timeoutMs)
{
    // The caller checks that the batch has ended.
    static_cast<void>(QTest::qWaitFor([this] { return !device->IsBatchRunning(); }, timeoutMs));
    return Clock::now();
}

double DeviceFixture::waitTime() const
{
    // This is the value the device applied, not waitSeconds.
    return device->connectionParams.dlmsParams.MaxWaitTime;
}

LineFaultPlan DeviceFixture::cutAnswers(bool restart)
{
    LineFaultPlan plan;
    plan.replyFrame = 1;
    plan.replyFrameTimes = 100;
    // A line that cuts every answer cuts those of a new link too.
    plan.replyFramesOnward = true;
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

int DeviceFixture::sentReceiveReadies() const
{
    int count = 0;
    for (const MeterServer::Exchange& exchange : server->exchanges())
        count += exchange.fromClient && frameType(exchange.frame) == dlms::hdlc::FrameType::ReceiveReady;
    return count;
}

QStringList DeviceFixture::sentRequests() const
{
    // The LLC header of a request, then its tag: GET, SET or ACTION request.
    const QByteArray llc = QByteArray::fromHex("E6E600");
    QStringList sent;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        const int at = exchange.frame.indexOf(llc);
        // Frames from the meter, frames without the header, and frames too short to hold a tag are
        // skipped.
        if (!exchange.fromClient || at < 0 || at + 3 >= exchange.frame.size())
            continue;
        // The cast matters because char may be signed: without it, 0xC0 would read as -64 and
        // never match.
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

void DeviceFixture::checkPeriodRead(int association, int retries)
{
    CGXDLMSData period("1.0.0.8.4.255");
    runRead({QVariant::fromValue(GxDlmsObjectRead(&period, 2, retries))});
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join('|')));
    AxdrValue held;
    // A result of 0 from get means the simulator holds a value, which the read's value must equal.
    QCOMPARE(server->model().get(association, 1, "1.0.0.8.4.255", 2, held), 0);
    QCOMPARE(period.GetValue().ToInteger(), int(held.toInteger()));
}
