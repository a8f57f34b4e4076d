// Drives OrlitDLMSDevice's connect against the in-process meter simulator: the identification each
// meter gives, and connects on lines that lose, damage or delay the meter's answers.

#include "devicefixture.h"

#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxcommunicator.h"
#include "link/gxdlmsobjectread.h"
#include "sim/meterdescription.h"
#include "testregistry.h"

#include <QJsonObject>
#include <QTcpServer>
#include <QtTest>

#include <algorithm>
#include <mutex>

namespace {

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

}  // namespace

class tst_DeviceConnect : public DeviceFixture
{
    Q_OBJECT

private slots:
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
    void connectOnBusyLine();

private:
    // The next reads after a troubled connect give the meter's own values: the link kept step.
    void checkNextReadsInStep(int association);
};

void tst_DeviceConnect::connectVariants_data()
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

void tst_DeviceConnect::connectVariants()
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

void tst_DeviceConnect::firmwareText_data()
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

void tst_DeviceConnect::firmwareText()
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

void tst_DeviceConnect::tariffCount_data()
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

void tst_DeviceConnect::tariffCount()
{
    QFETCH(bool, v5);
    QFETCH(int, type);
    QFETCH(int, build);
    device->firmwareV5 = v5;
    device->meterType = type;
    device->firmwareMinor = build;
    QTEST(device->GetTariffCount(), "tariffs");
}

void tst_DeviceConnect::emptySerialNumberEndsConnect()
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

void tst_DeviceConnect::incorrectTcpParameters()
{
    writeSettings(16, 0);
    device->ReinitializationDevice();
    device->InitConnection();
    QTRY_COMPARE(state(), DeviceDisconnected);
    QTest::qWait(100);
    QVERIFY(errors.isEmpty());
}

void tst_DeviceConnect::noAnswerAfterThreeAttempts()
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
void tst_DeviceConnect::connectAnswerTroubled_data()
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

void tst_DeviceConnect::connectAnswerTroubled()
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
void tst_DeviceConnect::everyAnswerLateAtConnect_data()
{
    QTest::addColumn<int>("association");
    QTest::addColumn<int>("wait"); // seconds
    QTest::newRow("reader") << 32 << 2;
    QTest::newRow("configurator") << 48 << 2;
    QTest::newRow("reader, a wait of 1 s") << 32 << 1;
}

void tst_DeviceConnect::everyAnswerLateAtConnect()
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

void tst_DeviceConnect::meterUnheardAtConnect_data()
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
void tst_DeviceConnect::meterUnheardAtConnect()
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
        // The request, and the poll and the new link's SNRM of the tries after it.
        plan.requestFrame = nth;
        plan.requestFrameTimes = 3;
        plan.requestFramesOnward = true;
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

// A meter slower than the wait (its frames take more than two waits) fails a long read and goes on
// sending its answers to the tries after the link has ended: the next connect is not failed by what
// it still sends.
void tst_DeviceConnect::connectOnBusyLine()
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

void tst_DeviceConnect::checkNextReadsInStep(int association)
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

KORVANE_TEST(tst_DeviceConnect)
#include "tst_deviceconnect.moc"
