// Drives the device-parameters container alone over device facts (request lists, texts, refusals)
// and through the dispatcher against the simulator: read, write with the bytes on the wire, read-back.
#include "meter-settings/krdeviceparameters.h"

#include "dlms/objects/cgxdlmsdata.h"
#include "meter-settings/deviceparameterstask.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// The RS-485 setup and the test output as the simulator's meter files hold them.
const int meterRs485Rate = 19200;
// The simulator's meter files hold these values; readMeter and
// partialRefreshShowsOnlyFinishedReads expect them after a read.
const int meterDeviceAddress = 145;

// Scans every request the simulator recorded and returns the raw bytes of the first set on this
// object and attribute, as lowercase hex. It returns an empty string when no such set was made.
// Because only the first match counts, a second set of the same attribute in one run is never
// seen.
QString setBytes(MeterFixture& fixture, const QString& logicalName, int attribute)
{
    for (const RequestRecord& r : fixture.server->model().requests()) {
        if (r.service == RequestRecord::Set && r.logicalName == logicalName && r.index == attribute)
            return QString::fromLatin1(r.raw.toHex());
    }
    return QString();
}

}

class tst_KRDeviceParameters : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readList_data();
    void readList();
    void identityText_data();
    void identityText();
    void baudCodes();
    void refusedWrites_data();
    void refusedWrites();

    void readMeter_data();
    void readMeter();
    void partialRefreshShowsOnlyFinishedReads();
    void writeAndReadBack();
    void writeBelowConfiguratorLevelIsRefused();
    void ratioTheMeterDoesNotOfferIsNotWritten();

private:
    DeviceParametersResult* run(AbstractTask* task);
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRDeviceParameters::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRDeviceParameters::cleanup()
{
    fixture->disconnectMeter();
}

// Runs the task, then waits up to 30 s until a result is there and the device batch has ended. The
// last result is returned, since earlier pushes are partial. It returns null on a failed run, a
// timeout or a result of another type.
DeviceParametersResult* tst_KRDeviceParameters::run(AbstractTask* task)
{
    if (!fixture->runTask(task))
        return nullptr;
    // After a write that touched the port objects, a second read runs before the result comes.
    if (!QTest::qWaitFor([this] { return !fixture->results.isEmpty() && !fixture->device->IsBatchRunning(); }, 30000))
        return nullptr;
    if (fixture->results.isEmpty())
        return nullptr;
    return dynamic_cast<DeviceParametersResult*>(fixture->results.last());
}

// Each row builds the list from device facts alone: firmware generation, build number, meter type
// (1 three-phase, 0 single-phase) and access level (0 the public client). The expected lists give
// each object in the order it must be requested.
void tst_KRDeviceParameters::readList_data()
{
    QTest::addColumn<bool>("firmware5");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("meterType");
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("expected");

    // These objects come first on builds before firmware 5.
    const QStringList older{"0.0.96.1.0.255/2", "0.0.96.1.1.255/2", "0.0.96.1.2.255/2", "0.0.96.1.3.255/2",
                            "0.0.96.1.4.255/2"};
    const QStringList olderTail{"0.0.96.1.5.255/2", "0.0.96.1.6.255/2", "0.0.42.0.0.255/2", "0.0.96.1.7.255/2"};
    const QStringList ratios{"1.0.0.4.2.255/2", "1.0.0.4.3.255/2"};
    // The port and period objects come last on every non-public row.
    const QStringList ports{"1.0.0.8.4.255/2", "1.0.0.8.7.255/2", "0.0.22.0.0.255/2", "0.1.22.0.0.255/2",
                            "0.1.22.0.0.255/9"};
    // The public client is asked only for the serial number, whatever the build.
    QTest::newRow("public client: the serial number alone") << false << 920 << 1 << 0
                                                            << QStringList{"0.0.96.1.0.255/2"};
    QTest::newRow("build 609, three phase") << false << 609 << 1 << 1 << older + olderTail + ratios + ports;
    // From build 610 the non-metrological id is read between the head and the tail. Build 609 does
    // not read it.
    QTest::newRow("build 610 reads the non-metrological id")
        << false << 610 << 1 << 1 << older + QStringList{"0.0.96.1.8.255/2"} + olderTail + ratios + ports;
    QTest::newRow("build 500, three phase: no ratios") << false << 500 << 1 << 2 << older + olderTail + ports;
    // Ratios are left out on build 500 of a three-phase meter and on a single-phase meter of build
    // 916.
    QTest::newRow("build 916, single phase: no ratios")
        << false << 916 << 0 << 2 << older + QStringList{"0.0.96.1.8.255/2"} + olderTail + ports;
    // Firmware 5 uses its own objects and order, and ends with 0.0.96.4.2.255/2, which holds the
    // test output mode that writeAndReadBack writes.
    QTest::newRow("firmware 5") << true << 512 << 1 << 1
                                << QStringList{"0.0.96.1.0.255/2", "0.0.96.1.1.255/2", "0.0.96.1.2.255/2",
                                               "0.0.96.75.1.255/2", "0.0.96.75.2.255/2", "0.0.96.1.8.255/2",
                                               "0.0.96.75.3.255/2", "0.0.96.1.3.255/2", "0.0.42.0.0.255/2",
                                               "0.0.96.75.4.255/2"}
                                       + ratios + ports + QStringList{"0.0.96.4.2.255/2"};
}

// The device is never connected here. Setting its fields is enough for the container to build its
// list.
void tst_KRDeviceParameters::readList()
{
    QFETCH(bool, firmware5);
    QFETCH(int, build);
    QFETCH(int, meterType);
    QFETCH(int, level);
    QFETCH(QStringList, expected);
    OrlitDLMSDevice device;
    device.firmwareV5 = firmware5;
    device.firmwareMinor = build;
    device.meterType = meterType;
    device.accessLevelIndex = level;
    KRDeviceParameters container(&device);
    // Seeding the error text lets the isEmpty check prove that the list building cleared it.
    QString error = "unchanged";
    QCOMPARE(requestTexts(container.GetObjectsForRead(error)), expected);
    QVERIFY(error.isEmpty());
}

// The identity text ends at the first zero byte, and the bytes before it are decoded as UTF-8.
void tst_KRDeviceParameters::identityText_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("cut at the first zero byte") << QByteArray::fromHex("41420043") << "AB";
    QTest::newRow("no zero byte") << QByteArray("KORVANE") << "KORVANE";
    QTest::newRow("zero padding") << QByteArray("1.04\0\0\0\0", 8) << "1.04";
    // "Счетчик" takes 7 characters but 14 bytes in UTF-8. The 15th byte is the terminating zero.
    QTest::newRow("UTF-8") << QByteArray("Счетчик\0", 15) << "Счетчик";
    // Empty bytes leave the object with no value set.
    QTest::newRow("empty") << QByteArray() << "";
}

void tst_KRDeviceParameters::identityText()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    CGXDLMSData data("0.0.96.1.1.255");
    // An empty row skips SetValue, so the object stays unread and must still give an empty string.
    if (!bytes.isEmpty())
        data.SetValue(CGXDLMSVariant(reinterpret_cast<const unsigned char*>(bytes.constData()), bytes.size(),
                                     DLMS_DATA_TYPE_OCTET_STRING));
    QCOMPARE(KRDeviceParameters::GetStringFromHexData(&data), text);
    // An object that never got a value gives an empty string.
    CGXDLMSData unread("0.0.96.1.1.255");
    QCOMPARE(KRDeviceParameters::GetStringFromHexData(&unread), QString());
}

// Codes 0 to 9 map to the ten rates in order and back again. Code 10 maps to 0. A rate with no
// code, such as 14400, comes back as code 5, which is 9600's code. That is why HasBaudRateCode
// must be checked before writing a rate.
void tst_KRDeviceParameters::baudCodes()
{
    const int rates[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    for (int code = 0; code < 10; ++code) {
        QCOMPARE(KRDeviceParameters::GetCommunicationSpeed(static_cast<DLMS_BAUD_RATE>(code)), rates[code]);
        QCOMPARE(int(KRDeviceParameters::GetDlmsBaundRate(unsigned(rates[code]))), code);
        QVERIFY(KRDeviceParameters::HasBaudRateCode(rates[code]));
    }
    QCOMPARE(KRDeviceParameters::GetCommunicationSpeed(static_cast<DLMS_BAUD_RATE>(10)), 0);
    QVERIFY(!KRDeviceParameters::HasBaudRateCode(14400));
    QCOMPARE(int(KRDeviceParameters::GetDlmsBaundRate(14400)), 5);
}

// Level 1 is the reader and level 2 the configurator. Each row's columns hold 0 or an empty serial
// where the row does not test that field. A write that is built must return no objects and put
// exactly this text in its error.
void tst_KRDeviceParameters::refusedWrites_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("factoryMode");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<int>("ratio");
    QTest::addColumn<int>("rate");
    QTest::addColumn<int>("address");
    QTest::addColumn<QString>("error");

    QTest::newRow("reader level") << 1 << false << "" << 0 << 0 << 0
                                  << "Запись параметров прибора учета доступна только на уровне доступа «Конфигуратор»";
    // This serial has 12 characters; the serial that writeAndReadBack writes successfully has 13.
    QTest::newRow("serial number of 12 characters") << 2 << true << "016405512100" << 0 << 0 << 0
                                                    << "Неверный серийный номер!";
    QTest::newRow("serial number outside Latin-1") << 2 << true << "01640551210Ж0" << 0 << 0 << 0
                                                   << "Серийный номер содержит недопустимый символ «Ж»";
    // The current ratio must lie in 1..127, so both 128 and -1 are refused with the same text.
    QTest::newRow("current ratio 128") << 2 << false << "" << 128 << 0 << 0
                                       << "Коэффициент трансформации по току должен быть от 1 до 127";
    QTest::newRow("current ratio -1") << 2 << false << "" << -1 << 0 << 0
                                      << "Коэффициент трансформации по току должен быть от 1 до 127";
    QTest::newRow("a speed without a code") << 2 << false << "" << 0 << 14400 << 0
                                            << "Скорость обмена 14400 бит/с не поддерживается прибором учета";
    // The RS-485 address must lie in 16..16381. Rows 15 and 16382 sit one step outside each end.
    QTest::newRow("address 15") << 2 << false << "" << 0 << 0 << 15 << "Адрес RS-485 должен быть от 16 до 16381";
    QTest::newRow("address 16382") << 2 << false << "" << 0 << 0 << 16382 << "Адрес RS-485 должен быть от 16 до 16381";
    // The page's defaults (9600 bit/s, 60 s) would otherwise go to the meter as if the user set them.
    QTest::newRow("before any read") << 2 << false << "" << 0 << 9600 << 0
                                     << "Параметры не прочитаны с прибора учета: изменения не записаны";
    // A read list alone is no reading: it may have been stopped before anything came.
    QTest::newRow("before a reading that ran to its end, with a read list built")
        << 2 << false << "" << 0 << 9600 << 0 << "Параметры не прочитаны с прибора учета: изменения не записаны";
}

void tst_KRDeviceParameters::refusedWrites()
{
    QFETCH(int, level);
    QFETCH(bool, factoryMode);
    QFETCH(QString, serial);
    QFETCH(int, ratio);
    QFETCH(int, rate);
    QFETCH(int, address);
    QFETCH(QString, error);
    OrlitDLMSDevice device;
    device.firmwareV5 = true;
    device.accessLevelIndex = level;
    device.factoryModeOn = factoryMode;
    // Index 1 of the model flags is the same flag ratioTheMeterDoesNotOfferIsNotWritten checks on
    // a connected device.
    device.modelListFlags[1] = true;
    KRDeviceParameters container(&device);
    QString text;
    // The row that has only a read list built calls GetObjectsForRead without noting any read.
    if (QByteArray(QTest::currentDataTag()).startsWith("before a reading"))
        container.GetObjectsForRead(text);
    // Every row not tagged "before" gets a simulated finished reading. Its read list is noted,
    // then the serial number as read, then the data is refreshed. This way the container's own
    // checks, not the missing reading, decide the refusal.
    if (!QByteArray(QTest::currentDataTag()).startsWith("before")) {
        // As after a reading that ran to its end and gave the serial number.
        container.NoteReadRequests(container.GetObjectsForRead(text));
        container.NoteRead("0.0.96.1.0.255", 2);
        container.RefreshData();
    }
    DeviceParametersWriteTask task;
    task.serialNumber = serial;
    task.currentRatio = ratio;
    task.rs485BaudRate = rate;
    task.deviceAddress = address;
    // A fixed period of 1800 s is given in every row, so no row is refused on the period.
    task.loadProfilePeriod = 1800;
    container.setParametersForWrite(&task);
    // A refused write returns no objects, and the error text carries the reason.
    QVERIFY(container.GetObjectsForWrite(text, 0).isEmpty());
    QCOMPARE(text, error);
    // A refused write must not ask for a read-back.
    QVERIFY(!container.IsNeedReadDataAfterWriting());
}

// Model 8 on build 920 shows a current ratio of 5 but does not offer it for writing. Only the
// firmware 5 file has both writable ratios and a test output mode.
void tst_KRDeviceParameters::readMeter_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("association");
    QTest::addColumn<QString>("softwareVersion");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<int>("pulseRatio");
    QTest::addColumn<int>("currentRatio");
    QTest::addColumn<bool>("hasRatios");
    QTest::addColumn<bool>("hasTestOutput");

    QTest::newRow("build 410, public client") << "single-fw410.json" << 16 << "" << "" << 0 << 0 << false << false;
    QTest::newRow("build 410, single phase") << "single-fw410.json" << 32 << "1.04" << "KORVANE" << 1000 << 0 << false
                                             << false;
    QTest::newRow("build 920, model 8: ratios shown, not writable")
        << "three-fw920.json" << 32 << "1.04" << "KORVANE" << 1000 << 5 << false << false;
    QTest::newRow("firmware 5, model 16") << "three-v5.json" << 48 << "5.12" << "KORVANE" << 10000 << 5 << true << true;
}

void tst_KRDeviceParameters::readMeter()
{
    QFETCH(QString, meter);
    QFETCH(int, association);
    QFETCH(QString, softwareVersion);
    QFETCH(QString, manufacturer);
    QFETCH(int, pulseRatio);
    QFETCH(int, currentRatio);
    QFETCH(bool, hasRatios);
    QFETCH(bool, hasTestOutput);
    QVERIFY(fixture->connectMeter(meter, association));
    DeviceParametersTask task;
    DeviceParametersResult* result = run(&task);
    QVERIFY(result);
    QVERIFY(fixture->errors.isEmpty());
    // The serial must match the one the device itself parsed at connection.
    QCOMPARE(result->serialNumber, fixture->device->GetSerialNumberStr());
    QCOMPARE(result->softwareVersion, softwareVersion);
    QCOMPARE(result->manufacturer, manufacturer);
    QCOMPARE(int(result->pulseRatio), pulseRatio);
    QCOMPARE(result->currentRatio, currentRatio);
    QCOMPARE(result->hasTransformerRatios, hasRatios);
    QCOMPARE(result->hasTestOutputMode, hasTestOutput);
    // The public client reads the serial alone, so the port fields stay 0.
    if (association == 16) {
        QCOMPARE(fixture->requests(), QStringList{"get 0.0.96.1.0.255/2"});
        QCOMPARE(result->rs485BaudRate, 0);
        return;
    }
    QCOMPARE(result->modification, QStringLiteral("KRV M2"));
    QCOMPARE(result->optoportBaudRate, 9600);
    QCOMPARE(result->rs485BaudRate, meterRs485Rate);
    QCOMPARE(result->deviceAddress, meterDeviceAddress);
    QCOMPARE(result->loadProfilePeriod, 1800);
    QCOMPARE(result->instantProfilePeriod, 600);
    // The test output mode is 3 only on the meter that has one. Otherwise it stays 0.
    QCOMPARE(int(result->testOutputMode), hasTestOutput ? 3 : 0);
}

// Before its read ends, an object holds nothing from the meter (an HDLC setup even its own default
// speed of 300 bit/s); the page must see no such value.
void tst_KRDeviceParameters::partialRefreshShowsOnlyFinishedReads()
{
    // Each pushed result is recorded as the optoport rate, the RS-485 rate, the address and
    // whether a modification text is present.
    QVERIFY(fixture->connectMeter("three-v5.json", 48));
    QList<QList<int>> partial;
    connect(fixture->manager.get(), &KRDLMSContainerManager::pushResult, this, [&partial](AbstractResult* r) {
        if (auto* parameters = dynamic_cast<DeviceParametersResult*>(r))
            partial.append({parameters->optoportBaudRate, parameters->rs485BaudRate, parameters->deviceAddress,
                            parameters->modification.isEmpty() ? 0 : 1});
    });
    DeviceParametersTask task;
    QVERIFY(run(&task));
    // The read must be pushed in more than five partial steps. Otherwise the check of unfinished
    // values would prove little.
    QVERIFY(partial.size() > 5);
    for (const QList<int>& values : partial) {
        // Each value is either 0, not yet read, or the final value. A default such as an HDLC
        // setup's 300 bit/s would fail here.
        QVERIFY2(values[0] == 0 || values[0] == 9600, qPrintable(QString::number(values[0])));
        QVERIFY2(values[1] == 0 || values[1] == meterRs485Rate, qPrintable(QString::number(values[1])));
        QVERIFY2(values[2] == 0 || values[2] == meterDeviceAddress, qPrintable(QString::number(values[2])));
    }
    // The first push shows nothing read, and the last shows every field. The extra parentheses
    // keep the list's commas out of the macro arguments.
    QCOMPARE(partial.first(), (QList<int>{0, 0, 0, 0}));
    QCOMPARE(partial.last(), (QList<int>{9600, meterRs485Rate, meterDeviceAddress, 1}));
}

void tst_KRDeviceParameters::writeAndReadBack()
{
    QVERIFY(fixture->connectMeter("three-v5.json", 48));
    // The firmware 5 file connects in factory mode, so the serial number may be written.
    QVERIFY(fixture->device->factoryModeOn);
    DeviceParametersTask read;
    DeviceParametersResult* before = run(&read);
    QVERIFY(before);

    DeviceParametersWriteTask task;
    // Copying the read result into the task makes every untouched field equal to the meter's. Only
    // the six changed fields are written.
    static_cast<DeviceParameters&>(task) = *before;
    task.serialNumber = "0164055121777";
    task.currentRatio = 100;
    task.loadProfilePeriod = 900;
    task.rs485BaudRate = 38400;
    task.deviceAddress = 200;
    task.testOutputMode = 7;
    DeviceParametersResult* after = run(&task);
    QVERIFY(after);
    // The port objects of the current connection changed, so the only error is a request to
    // reconnect with the new settings.
    QCOMPARE(fixture->errors,
             QStringList{"Настройки порта текущего соединения были изменены. Необходимо переподключение к прибору "
                         "учета с новыми параметрами!"});
    // The six sets go out in order, then a read-back of the same six. After that comes a further
    // read of the serial and the two port attributes, which run() waits for.
    QCOMPARE(fixture->requests(),
             (QStringList{"set 0.0.96.1.0.255/2", "set 1.0.0.4.2.255/2", "set 1.0.0.8.4.255/2", "set 0.1.22.0.0.255/2",
                          "set 0.1.22.0.0.255/9", "set 0.0.96.4.2.255/2", "get 0.0.96.1.0.255/2", "get 1.0.0.4.2.255/2",
                          "get 1.0.0.8.4.255/2", "get 0.1.22.0.0.255/2", "get 0.1.22.0.0.255/9", "get 0.0.96.4.2.255/2",
                          "get 0.0.96.1.0.255/2", "get 0.1.22.0.0.255/2", "get 0.1.22.0.0.255/9"}));
    // The payload is a two-byte head followed by the serial's 13 characters. Its second byte, 0d,
    // is 13, the serial's length.
    QCOMPARE(setBytes(*fixture, "0.0.96.1.0.255", 2), "090d" + QString::fromLatin1(QByteArray("0164055121777").toHex()));
    // Each payload below ends with the written value: 64 is 100, 0384 is 900 and c8 is 200.
    QCOMPARE(setBytes(*fixture, "1.0.0.4.2.255", 2), QStringLiteral("0f64"));
    QCOMPARE(setBytes(*fixture, "1.0.0.8.4.255", 2), QStringLiteral("0600000384"));
    // 38400 bit/s goes out as 07, the code baudCodes gives that rate.
    QCOMPARE(setBytes(*fixture, "0.1.22.0.0.255", 2), QStringLiteral("1607"));
    QCOMPARE(setBytes(*fixture, "0.1.22.0.0.255", 9), QStringLiteral("1200c8"));
    QCOMPARE(setBytes(*fixture, "0.0.96.4.2.255", 2), QStringLiteral("1107"));
    QCOMPARE(after->serialNumber, QStringLiteral("0164055121777"));
    QCOMPARE(after->currentRatio, 100);
    QCOMPARE(after->loadProfilePeriod, 900);
    QCOMPARE(after->rs485BaudRate, 38400);
    QCOMPARE(after->deviceAddress, 200);
    QCOMPARE(int(after->testOutputMode), 7);

    // In factory mode the serial number is written even unchanged; nothing else differs now.
    QVERIFY(run(&read));
    // A fresh read makes everything equal except the serial, which factory mode writes anyway. The
    // set is then followed by the read-back and the further read of the serial, and no port change
    // means no reconnect error.
    DeviceParametersResult* again = run(&task);
    QVERIFY(again);
    QCOMPARE(fixture->requests(),
             (QStringList{"set 0.0.96.1.0.255/2", "get 0.0.96.1.0.255/2", "get 0.0.96.1.0.255/2"}));
    QVERIFY(fixture->errors.isEmpty());
}

// At association 32 the write is refused before any request is sent.
void tst_KRDeviceParameters::writeBelowConfiguratorLevelIsRefused()
{
    QVERIFY(fixture->connectMeter("three-fw920.json", 32));
    DeviceParametersTask read;
    DeviceParametersResult* before = run(&read);
    QVERIFY(before);
    DeviceParametersWriteTask task;
    static_cast<DeviceParameters&>(task) = *before;
    task.loadProfilePeriod = 900;
    // A refused task brings no result: the page keeps what it shows.
    QVERIFY(fixture->runTask(&task));
    // A refused write pushes no result, so the page keeps what it shows.
    QVERIFY(fixture->results.isEmpty());
    QCOMPARE(fixture->errors,
             QStringList{"Запись параметров прибора учета доступна только на уровне доступа «Конфигуратор»"});
    QVERIFY(fixture->requests().isEmpty());
}

// Build 450 of model 9 holds a current ratio of 5 that the page neither reads nor offers; a write of
// the period alone must leave it, whatever ratio the task carries.
void tst_KRDeviceParameters::ratioTheMeterDoesNotOfferIsNotWritten()
{
    // The meter description includes the build 450 file and changes only the serial.
    QString error;
    const MeterDescription meter = MeterDescription::fromJson(
        QJsonDocument::fromJson(R"({"include": "three-fw450.json", "parameters": {"serial": "0135004501"}})").object(),
        MeterDescription::meterDirectory(), error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    QVERIFY(fixture->connectMeter(meter, 48));
    QVERIFY(fixture->device->modelListFlags[1]);
    DeviceParametersTask read;
    DeviceParametersResult* before = run(&read);
    QVERIFY(before);
    // This meter does not offer its ratios, so the page neither shows nor writes them.
    QVERIFY(!before->hasTransformerRatios);

    DeviceParametersWriteTask task;
    static_cast<DeviceParameters&>(task) = *before;
    // A ratio of 1 is within 1..127, so only the meter's offer keeps it from being written.
    task.currentRatio = 1;
    task.loadProfilePeriod = 900;
    QVERIFY(run(&task));
    QCOMPARE(fixture->writes(), QStringList{"set 1.0.0.8.4.255/2 0600000384"});
    // The simulator still holds the ratio of 5 it started with.
    QCOMPARE(fixture->meterRaw("1.0.0.4.2.255", 2).toInt(), 5);
}

KORVANE_TEST(tst_KRDeviceParameters)
#include "tst_krdeviceparameters.moc"
