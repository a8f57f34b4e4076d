// Drives OrlitDLMSDevice's reads against the in-process meter simulator: the progress a batch shows,
// the scalers, range reads whose replies come in segments and blocks, and the invoke-ids that tell
// one request's answer from another's.

#include "devicefixture.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdemandregister.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/gxdlmsobjectread.h"
#include "sim/meterdescription.h"
#include "sim/meterobjectmodel.h"
#include "testregistry.h"

#include <QJsonObject>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cmath>

class tst_DeviceReads : public DeviceFixture
{
    Q_OBJECT

private slots:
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
    void replyBrokenOff_data();
    void replyBrokenOff();
    void replyInBlocksTroubled_data();
    void replyInBlocksTroubled();
    void silentMidwayThroughSegments();

private:
    // The meter file with its answers' invoke-ids as the file parameter invokeId says.
    void startMeterNumbering(const QString& file, const QString& invokeId);
    // One read of each kind the reading pages make, on three-v5: the clock, registers with their
    // scalers (energy and the three phase voltages), the load profile's columns and rows by range,
    // a journal's columns and rows by range, the factory mode (refused below the configurator) and
    // the firmware version (which the meter does not have). Each value as text.
    QStringList pageReads();
    // The blocks the client asked for (GET-Request-Next) after its last new GET, resent ones too.
    QList<quint32> blocksAskedAfterLastGet() const;
};

void tst_DeviceReads::startMeterNumbering(const QString& file, const QString& invokeId)
{
    const QJsonObject root{
        {"name", "numbering"}, {"include", file}, {"parameters", QJsonObject{{"invokeId", invokeId}}}};
    QString error;
    const MeterDescription description = MeterDescription::fromJson(root, MeterDescription::meterDirectory(), error);
    QVERIFY2(description.isValid(), qPrintable(error));
    startMeter(description);
}

QStringList tst_DeviceReads::pageReads()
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

QList<quint32> tst_DeviceReads::blocksAskedAfterLastGet() const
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

void tst_DeviceReads::fixedInvokeIdMeter_data()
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
void tst_DeviceReads::fixedInvokeIdMeter()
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

void tst_DeviceReads::answerLateByRequests_data()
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
void tst_DeviceReads::answerLateByRequests()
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
    // The answer held came twice: as the meter's repeat to the poll after the silent try, and after
    // the answers to the requests before the one it was held for.
    QList<QByteArray> fromMeter;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        if (!exchange.fromClient)
            fromMeter << exchange.frame;
    }
    QCOMPARE(fromMeter.lastIndexOf(fromMeter.value(0)), late);
    QCOMPARE(server->repeatedClientFrames(), 0);
    QCOMPARE(sentReceiveReadies(), 1);
}

namespace {

// What a line does to another request's answer in a batch: loses the first answer to the read with
// invoke-id 1, or delivers a copy of the first read's answer just before the answer to the eighth
// read after it, whose HDLC number it carries.
enum OtherAnswer { IdOneAnswerLost, FirstAnswerCopied };

}  // namespace

void tst_DeviceReads::answerOfAnotherRequest_data()
{
    QTest::addColumn<QString>("invokeId"); // the meter file's parameter
    QTest::addColumn<int>("echoedAnswers"); // the association's first answers that echo the id all the same
    QTest::addColumn<int>("fault");
    QTest::addColumn<QList<int>>("lacking"); // reads after the troubled one, of objects the meter lacks
    QTest::addColumn<int>("turnPolls"); // polls after a silent try before the batch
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
void tst_DeviceReads::answerOfAnotherRequest()
{
    QFETCH(QString, invokeId);
    QFETCH(int, echoedAnswers);
    QFETCH(int, fault);
    QFETCH(QList<int>, lacking);
    QFETCH(int, turnPolls);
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
    QCOMPARE(server->repeatedClientFrames(), 0);
    QCOMPARE(sentReceiveReadies(), turnPolls);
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
    // A try after a silent one polls first: the frame polled about is the one before the poll.
    QList<QByteArray> polledAbout;
    QByteArray last;
    for (const MeterServer::Exchange& exchange : server->exchanges()) {
        if (!exchange.fromClient)
            continue;
        if (frameType(exchange.frame) == dlms::hdlc::FrameType::ReceiveReady)
            polledAbout << last;
        last = exchange.frame;
    }
    QVERIFY2(polledAbout.size() <= repeats, qPrintable(QString::number(polledAbout.size())));
    QCOMPARE(server->repeatedClientFrames(), 0);
    QCOMPARE(decoded(dlms::server::Service::Get, QString(), 0), taken + 23);
    if (fault == IdOneAnswerLost)
        QVERIFY(polledAbout.value(0).contains(QByteArray::fromHex("E6E600C001C1")));
}

void tst_DeviceReads::progressOfBatch_data()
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

void tst_DeviceReads::progressOfBatch()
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
void tst_DeviceReads::progressBusyWhileReplyInBlocks()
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

void tst_DeviceReads::scalerCacheFilledAndUsed()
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

void tst_DeviceReads::demandRegisterScaler()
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

void tst_DeviceReads::profileCaptureScalers()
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

void tst_DeviceReads::failedRangeReadReported()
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

void tst_DeviceReads::replyBrokenOff_data()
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
void tst_DeviceReads::replyBrokenOff()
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

void tst_DeviceReads::replyInBlocksTroubled_data()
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
void tst_DeviceReads::replyInBlocksTroubled()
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

// A meter that falls silent after two segments of a reply: asking for the third and polling after
// it is one try of the read, and the new link the poll's silence asks for has the tries left, no
// more. The box comes after no more waits than before a broken reply was asked for anew.
void tst_DeviceReads::silentMidwayThroughSegments()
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
    // The next segment asked for, the poll after it, then a new link's SNRM twice.
    QCOMPARE(receiveReady, 3);
    QCOMPARE(sentRequests(), (QStringList{"get"}));
    const double took = secondsBetween(started, endedAt);
    QVERIFY2(took < 5 * waitTime() + 1.5, qPrintable(QString::number(took)));
}

KORVANE_TEST(tst_DeviceReads)
#include "tst_devicereads.moc"
