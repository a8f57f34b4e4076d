// Drives the simulator with the project's DLMS client over loopback TCP, a pseudo-terminal and the
// modem front-end: access levels, values checked against the meter model, range reads, and each
// fault as the error code the client reports.
#include "simclient.h"

#include "sim/hdlcscanner.h"
#include "sim/meterdescription.h"
#include "sim/meterobjectmodel.h"
#include "sim/meterserver.h"

#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "dlms/objects/cgxdlmsobjectfactory.h"

#include "testregistry.h"

#include <QJsonObject>
#include <QtTest>

#include <memory>

namespace {

// Start time of every simulated meter. Because init stops the clock, model time moves only through
// actions such as the clock shift, so writeAndReadBack can expect exactly start.addSecs(-30) after
// a shift of -30.
const QDateTime start(QDate(2024, 1, 15), QTime(12, 0));
// Password for the reader (32) and configurator (48) clients. connected() sends it for every
// client except the public one (16), which associates without a password.
const QByteArray secret("12345678");

// Opens one of three lines to the server. "tcp" connects to the server's listening port. Any other
// name opens the server's pseudo-terminal, and "modem" also puts the modem front-end in the path
// and dials through it. The result is false as soon as any step fails.
bool openLine(MeterServer& server, SimClient& client, const QString& line)
{
    if (line == "tcp")
        return client.openTcp(server.listenTcp());
    // Names other than "tcp" and "modem" get the plain pseudo-terminal settings, with no modem in
    // front of the meter.
    LineSettings settings;
    settings.modem = line == "modem";
    server.setLineSettings(settings);
    if (!client.openPty(server.openPty()))
        return false;
    if (!settings.modem)
        return true;
    // The modem must answer AT with OK and the dial with CONNECT, each command given a wait of
    // 300. Only after that does the line carry frames to the meter.
    return client.command("AT\r\n", 300).contains("OK") && client.command("ATD0123456\r\n", 300).contains("CONNECT");
}

// Byte form of a model value, compared in hex with the raw bytes the client received.
QByteArray encoded(const AxdrValue& value)
{
    return value.encode();
}

}

// init builds a new server and client for every test function and data row, so faults, settings
// and request logs set by one test never reach the next.
class TestMeterServer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void associate_data();
    void associate();
    void unservedClientGetsNoAnswer_data();
    void unservedClientGetsNoAnswer();
    void valuesMatchModel_data();
    void valuesMatchModel();
    void registerScaled();
    void profileByRange_data();
    void profileByRange();
    void writeAndReadBack();
    void secretChangeAppliesNextAssociation();
    void objectFaults_data();
    void objectFaults();
    void linkFaults_data();
    void linkFaults();
    void cutInBlockTransfer_data();
    void cutInBlockTransfer();
    void notificationBeforeReply();
    void slowAnswer();
    void repeatedFrameAnsweredAgain_data();
    void repeatedFrameAnsweredAgain();
    void shortRow();
    void strictnessFromMeterFile_data();
    void strictnessFromMeterFile();

private:
    // Opens the line and associates as clientSap. It returns only when both succeed: any failure
    // ends the whole run with qFatal instead of failing a single test.
    SimClient& connected(int clientSap, const QString& line = "tcp");
    // Loaded once in initTestCase and shared by every server the tests build.
    MeterDescription meter;
    std::unique_ptr<MeterServer> server;
    std::unique_ptr<SimClient> client;
};

void TestMeterServer::initTestCase()
{
    QString error;
    meter = MeterDescription::load(MeterDescription::meterDirectory() + "/single-fw512.json", error);
    QVERIFY2(meter.isValid(), qPrintable(error));
}

void TestMeterServer::init()
{
    server.reset(new MeterServer(meter, start));
    // The stopped clock keeps time-dependent values equal between the client's read and the
    // model's own get, which valuesMatchModel compares byte for byte.
    server->model().clock().setRunning(false);
    client.reset(new SimClient);
}

void TestMeterServer::cleanup()
{
    // The client is released first, so its line closes while the server it talks to still exists.
    client.reset();
    server.reset();
}

SimClient& TestMeterServer::connected(int clientSap, const QString& line)
{
    if (!openLine(*server, *client, line))
        qFatal("cannot open the %s line", qPrintable(line));
    // The public client 16 gets an empty password, every other SAP the shared secret.
    client->setup(clientSap, clientSap == 16 ? QByteArray() : secret);
    const int ret = client->connect();
    if (ret != 0)
        qFatal("association failed with %d", ret);
    return *client;
}

// Every access level on each of the three lines. Wrong passwords expect 279 from connect, and
// successful associations expect 0.
void TestMeterServer::associate_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("clientSap");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<int>("expected");
    for (const char* line : {"tcp", "pty", "modem"}) {
        const QString name(line);
        QTest::newRow(qPrintable(name + ", public")) << name << 16 << QByteArray() << 0;
        QTest::newRow(qPrintable(name + ", reader")) << name << 32 << secret << 0;
        QTest::newRow(qPrintable(name + ", reader, wrong password")) << name << 32 << QByteArray("87654321") << 279;
        QTest::newRow(qPrintable(name + ", configurator")) << name << 48 << secret << 0;
        QTest::newRow(qPrintable(name + ", configurator, wrong password")) << name << 48 << QByteArray("00000000") << 279;
    }
}

void TestMeterServer::associate()
{
    QFETCH(QString, line);
    QFETCH(int, clientSap);
    QFETCH(QByteArray, password);
    QFETCH(int, expected);
    QVERIFY(openLine(*server, *client, line));
    client->setup(clientSap, password);
    QCOMPARE(client->connect(), expected);
    // The first logged request is the association with the SAP that was asked for. It is logged
    // even when the password is refused.
    const QVector<dlms::server::RequestRecord> requests = server->sessions().requests();
    QVERIFY(!requests.isEmpty());
    QCOMPARE(int(requests.first().service), int(dlms::server::Service::Associate));
    QCOMPARE(requests.first().clientSap, clientSap);
    // A refused association ends the row here: no reads are attempted without an association.
    if (expected != 0)
        return;
    CGXDLMSData serial("0.0.96.1.0.255");
    QCOMPARE(client->read(serial, 2), 0);
    // The octet string arrives as text of hex byte pairs and is compared in that form.
    QCOMPARE(QString::fromStdString(serial.GetValue().ToString()), QString("30 31 31 34 30 30 35 31 32 31"));
    // The public client may read the serial number but not the load profile.
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    // Attribute 3 of the load profile is refused with 3 for the public client and read with 0 by
    // the other two.
    QCOMPARE(client->read(profile, 3), clientSap == 16 ? 3 : 0);
    QCOMPARE(client->disconnect(), 0);
}

// A meter does not answer a client address it has no association for.
void TestMeterServer::unservedClientGetsNoAnswer_data()
{
    // Client addresses 1 and 64 have no association at this meter.
    QTest::addColumn<int>("clientSap");
    QTest::newRow("management client 1") << 1;
    QTest::newRow("client 64") << 64;
}

void TestMeterServer::unservedClientGetsNoAnswer()
{
    QFETCH(int, clientSap);
    QVERIFY(openLine(*server, *client, "tcp"));
    client->setup(clientSap, secret);
    // A short wait lets the expected timeout come quickly.
    client->setWaitMs(300);
    QCOMPARE(client->connect(), SimClient::Timeout);
    const QVector<MeterServer::Exchange> exchanges = server->exchanges();
    // The server logged the client's frames, yet every exchange is from the client: the meter sent
    // nothing back at all.
    QVERIFY(!exchanges.isEmpty());
    for (const MeterServer::Exchange& exchange : exchanges)
        QVERIFY(exchange.fromClient);
}

void TestMeterServer::valuesMatchModel_data()
{
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("ln");
    QTest::addColumn<int>("attribute");
    // Each row is a class id, logical name and attribute. The class id picks the object type the
    // factory builds for the read.
    const struct { int classId; const char* ln; int attribute; } rows[] = {
        {1, "0.0.96.1.0.255", 2}, {1, "0.0.96.1.8.255", 2}, {1, "0.0.42.0.0.255", 2}, {1, "1.2.3.4.5.255", 2},
        {1, "1.0.0.8.4.255", 2}, {8, "0.0.1.0.0.255", 2}, {8, "0.0.1.0.0.255", 3}, {3, "1.0.12.7.0.255", 2},
        {3, "1.0.12.7.0.255", 3}, {3, "1.0.13.7.0.255", 2}, {3, "1.0.1.8.0.255", 2}, {3, "1.0.4.8.8.255", 2},
        {3, "1.0.32.128.0.255", 2}, {4, "1.0.1.6.0.255", 3}, {5, "1.0.1.4.0.255", 4},
        {7, "1.0.99.1.0.255", 3}, {7, "1.0.99.1.0.255", 4}, {7, "1.0.99.1.0.255", 7}, {7, "0.0.99.98.3.255", 3},
        {7, "1.0.94.7.0.255", 2}, {71, "0.0.17.0.0.255", 2}, {70, "0.0.96.3.10.255", 3}, {23, "0.0.22.0.0.255", 2},
        {40, "0.0.25.9.0.255", 2}, {20, "0.0.13.0.0.255", 5}, {11, "0.0.11.0.0.255", 2}, {15, "0.0.40.0.3.255", 7},
    };
    // Row names read like "0.0.1.0.0.255 attribute 3"; the class id is not part of the name.
    for (const auto& row : rows)
        QTest::newRow(qPrintable(QString("%1 attribute %2").arg(row.ln).arg(row.attribute)))
            << row.classId << QString(row.ln) << row.attribute;
}

void TestMeterServer::valuesMatchModel()
{
    QFETCH(int, classId);
    QFETCH(QString, ln);
    QFETCH(int, attribute);
    // The model is asked for the same client (48) as the read, so access rules are the same on
    // both sides of the comparison.
    SimClient& c = connected(48);
    std::unique_ptr<CGXDLMSObject> object = CGXDLMSObjectFactory::CreateObject(DLMS_OBJECT_TYPE(classId), ln.toStdString());
    QByteArray served;
    // readRaw hands back the served value's bytes as received, without the client's parsing.
    QCOMPARE(c.readRaw(*object, attribute, served), 0);
    AxdrValue expected;
    QCOMPARE(server->model().get(48, classId, ln, attribute, expected), 0);
    // Hex with spaces makes a mismatch show byte by byte.
    QCOMPARE(served.toHex(' '), encoded(expected).toHex(' '));
}

void TestMeterServer::registerScaled()
{
    SimClient& c = connected(32, "pty");
    CGXDLMSRegister voltage("1.0.12.7.0.255");
    // Attribute 3 is read before attribute 2, so the register object already holds the scaler it
    // applies to the value.
    QCOMPARE(c.read(voltage, 3), 0);
    QCOMPARE(c.read(voltage, 2), 0);
    AxdrValue raw;
    QCOMPARE(server->model().get(32, 3, "1.0.12.7.0.255", 2, raw), 0);
    // The scaled value is the model's raw integer divided by 10; for example, a raw 2305 would
    // read as 230.5.
    QCOMPARE(voltage.GetValue().ToDouble(), raw.toInteger() / 10.0);
    // The scaled voltage must fall between 220 and 240.
    QVERIFY(voltage.GetValue().ToDouble() > 220 && voltage.GetValue().ToDouble() < 240);
}

void TestMeterServer::profileByRange_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("ln");
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<int>("rows");
    // The counts fit rows at both ends of the range. A day at 30-minute spacing gives 48 + 1 = 49
    // rows, a week gives 336 + 1 = 337, and 1 Dec to 1 Jan at one row a day gives 31 + 1 = 32.
    QTest::newRow("load profile, one day, tcp") << "tcp" << "1.0.99.1.0.255" << QDateTime(QDate(2024, 1, 14), QTime(0, 0)) << QDateTime(QDate(2024, 1, 15), QTime(0, 0)) << 49;
    QTest::newRow("load profile, one week, pty") << "pty" << "1.0.99.1.0.255" << QDateTime(QDate(2024, 1, 8), QTime(0, 0)) << QDateTime(QDate(2024, 1, 15), QTime(0, 0)) << 337;
    QTest::newRow("daily profile, modem") << "modem" << "1.0.98.2.0.255" << QDateTime(QDate(2023, 12, 1), QTime(0, 0)) << QDateTime(QDate(2024, 1, 1), QTime(0, 0)) << 32;
    // A range before any stored row yields no rows, yet both the read and the model still report
    // 0.
    QTest::newRow("empty period") << "tcp" << "1.0.99.1.0.255" << QDateTime(QDate(2019, 1, 1), QTime(0, 0)) << QDateTime(QDate(2019, 1, 2), QTime(0, 0)) << 0;
}

void TestMeterServer::profileByRange()
{
    QFETCH(QString, line);
    QFETCH(QString, ln);
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(int, rows);
    SimClient& c = connected(32, line);
    CGXDLMSProfileGeneric profile(ln.toStdString());
    // The capture objects (attribute 3) are read first so the client knows the columns of each row
    // it parses.
    QCOMPARE(c.read(profile, 3), 0);
    QCOMPARE(c.readRange(profile, from, to), 0);
    QCOMPARE(int(profile.GetBuffer().size()), rows);
    QVector<AxdrValue> expected;
    // The model must yield the same number of rows for the same client and range as the server
    // sent.
    QCOMPARE(server->model().rowsByRange(32, ln, from, to, expected), 0);
    QCOMPARE(expected.size(), rows);
    for (int i = 0; i < rows; ++i) {
        const auto& row = profile.GetBuffer()[size_t(i)];
        QCOMPARE(int(row.size()), expected[i].items().size());
        // Cell 0 of each row is left out; only cells 1 onward are compared as integers with the
        // model's items.
        for (size_t cell = 1; cell < row.size(); ++cell)
            QCOMPARE(row[cell].ToInteger(), int(expected[i].items()[int(cell)].toInteger()));
    }
    // The request the configurator sent: a range selection on attribute 2.
    const dlms::server::RequestRecord last = server->sessions().requests().last();
    QCOMPARE(int(last.service), int(dlms::server::Service::Get));
    QCOMPARE(last.selector, 1);
    QCOMPARE(MeterObjectModel::nameText(last.name), ln);
}

void TestMeterServer::writeAndReadBack()
{
    SimClient& c = connected(48);
    CGXDLMSData period("1.0.0.8.4.255");
    // The period is written as a uint32, which the server accepts with 0.
    period.SetValue(CGXDLMSVariant(static_cast<unsigned int>(900)));
    QCOMPARE(c.write(period, 2), 0);
    // The same attribute sent as a uint16 is refused with 12.
    period.SetValue(CGXDLMSVariant(static_cast<unsigned short>(600)));
    QCOMPARE(c.write(period, 2), 12);
    CGXDLMSData readBack("1.0.0.8.4.255");
    // Reading back 900 shows the refused write left the stored value unchanged.
    QCOMPARE(c.read(readBack, 2), 0);
    QCOMPARE(readBack.GetValue().ToInteger(), 900);
    CGXDLMSClock clock("0.0.1.0.0.255");
    // Method 6 of the clock with -30 moves the model clock back 30 seconds. The result is exact
    // only because the clock is stopped.
    QCOMPARE(c.method(clock, 6, CGXDLMSVariant(static_cast<short>(-30))), 0);
    QCOMPARE(server->model().clock().now(), start.addSecs(-30));
    const QVector<dlms::server::RequestRecord> log = server->sessions().requests();
    // The log ends with the accepted Set, the refused Set, the Get and the Action, so size-4 is
    // the uint32 write, size-2 the read back and the last entry the clock method.
    QCOMPARE(int(log[log.size() - 4].service), int(dlms::server::Service::Set));
    QCOMPARE(log[log.size() - 4].valueTag, int(DLMS_DATA_TYPE_UINT32));
    QCOMPARE(int(log[log.size() - 2].service), int(dlms::server::Service::Get));
    QCOMPARE(int(log.last().service), int(dlms::server::Service::Action));
    QCOMPARE(log.last().index, 6);
}

void TestMeterServer::secretChangeAppliesNextAssociation()
{
    SimClient& c = connected(48);
    CGXDLMSData association;
    // The new secret goes to attribute 7 of the association object 0.0.40.0.2.255, written while
    // associated as the configurator.
    std::unique_ptr<CGXDLMSObject> lls = CGXDLMSObjectFactory::CreateObject(DLMS_OBJECT_TYPE_ASSOCIATION_LOGICAL_NAME, "0.0.40.0.2.255");
    CGXDLMSVariant value(reinterpret_cast<const unsigned char*>("abcdefgh"), 8, DLMS_DATA_TYPE_OCTET_STRING);
    QCOMPARE(lls->SetValue(7, value), 0);
    QCOMPARE(c.write(*lls, 7), 0);
    QCOMPARE(c.disconnect(), 0);
    // A second client on a fresh TCP connection, as the reader.
    SimClient reader;
    QVERIFY(reader.openTcp(server->listenTcp()));
    reader.setup(32, secret);
    // The old secret is now refused with 279, which shows the write reached the reader's
    // association.
    QCOMPARE(reader.connect(), 279);
    // The line is closed and opened again before the retry with the new secret.
    reader.close();
    QVERIFY(reader.openTcp(server->listenTcp()));
    reader.setup(32, "abcdefgh");
    QCOMPARE(reader.connect(), 0);
}

// The same fault comes either from the session layer (server hook) or from the meter model. Rows
// with faultClient 0 still expect the fault for client 32, so 0 matches any client. A fault for
// client 48 leaves client 32's read untouched.
void TestMeterServer::objectFaults_data()
{
    QTest::addColumn<bool>("serverHook");
    QTest::addColumn<int>("faultClient");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("expected");
    QTest::newRow("denied, server hook") << true << 32 << 3 << 3;
    QTest::newRow("undefined, server hook") << true << 0 << 4 << 4;
    QTest::newRow("denied for another client") << true << 48 << 3 << 0;
    QTest::newRow("denied, meter model") << false << 32 << 3 << 3;
    QTest::newRow("undefined, meter model") << false << 0 << 4 << 4;
    QTest::newRow("unavailable, meter model") << false << 32 << 11 << 11;
}

void TestMeterServer::objectFaults()
{
    QFETCH(bool, serverHook);
    QFETCH(int, faultClient);
    QFETCH(int, result);
    QFETCH(int, expected);
    SimClient& c = connected(32, "pty");
    if (serverHook) {
        dlms::server::Faults faults;
        dlms::server::AccessFault fault;
        fault.clientSap = faultClient;
        // The six bytes of 1.0.14.7.0.255, the frequency register read below.
        fault.name = {1, 0, 14, 7, 0, 255};
        fault.operation = dlms::server::Operation::Read;
        fault.index = 2;
        fault.result = result;
        faults.accessFaults.push_back(fault);
        server->sessions().setFaults(faults);
    } else {
        ObjectFault fault;
        fault.result = result;
        server->model().setFault("1.0.14.7.0.255", 2, faultClient, fault);
    }
    CGXDLMSRegister frequency("1.0.14.7.0.255");
    QCOMPARE(c.read(frequency, 2), expected);
    // Attribute 3 still reads with 0, because the fault is set for attribute 2 alone.
    QCOMPARE(c.read(frequency, 3), 0);
}

// Each row sets one link fault and gives the result the client reports plus how many times it
// resends. Only RNR leads to resends: two RNR answers, then the real reply.
void TestMeterServer::linkFaults_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("resends");
    QTest::newRow("silent from the next frame") << "silentFrom" << SimClient::Timeout << 0;
    QTest::newRow("silent") << "silent" << SimClient::Timeout << 0;
    QTest::newRow("DM") << "dm" << SimClient::DmReceived << 0;
    QTest::newRow("FRMR") << "frmr" << -3 << 0;
    QTest::newRow("RNR twice, then the answer") << "rnr" << 0 << 2;
    // The client drops the spoiled frame as not received and waits on.
    QTest::newRow("spoiled FCS") << "fcs" << SimClient::Timeout << 0;
}

void TestMeterServer::linkFaults()
{
    QFETCH(QString, fault);
    QFETCH(int, expected);
    QFETCH(int, resends);
    SimClient& c = connected(32);
    // A wait of 600 bounds how long the timeout rows take.
    c.setWaitMs(600);
    dlms::server::Faults faults;
    // Only the fault named by the row is set; every other count or flag stays zero or false.
    faults.silentFromFrame = fault == "silentFrom" ? 3 : 0;
    faults.silent = fault == "silent";
    faults.dmReplies = fault == "dm" ? 1 : 0;
    faults.frmrReplies = fault == "frmr" ? 1 : 0;
    faults.rnrReplies = fault == "rnr" ? 2 : 0;
    faults.corruptFcsReplies = fault == "fcs" ? 1 : 0;
    server->sessions().setFaults(faults);
    CGXDLMSData serial("0.0.96.1.0.255");
    QCOMPARE(c.read(serial, 2), expected);
    QCOMPARE(c.resends(), resends);
    if (fault == "fcs") {
        // The meter did answer, with a frame the line spoiled.
        bool damaged = false;
        // At least one frame the server sent must fail HdlcScanner's parse.
        for (const MeterServer::Exchange& exchange : server->exchanges())
            damaged = damaged || (!exchange.fromClient && !HdlcScanner::parse(exchange.frame).valid);
        QVERIFY(damaged);
    }
}

void TestMeterServer::cutInBlockTransfer_data()
{
    QTest::addColumn<bool>("dropLine");
    QTest::addColumn<int>("expected");
    QTest::newRow("meter falls silent after block 1") << false << SimClient::Timeout;
    QTest::newRow("TCP connection drops at block 2") << true << SimClient::Disconnected;
}

void TestMeterServer::cutInBlockTransfer()
{
    QFETCH(bool, dropLine);
    QFETCH(int, expected);
    // The PDU limit is set before the association. The two-day range below then cannot go in one
    // PDU and is sent in blocks.
    dlms::server::SessionSettings settings = server->sessions().settings();
    settings.maxSendPdu = 256;
    server->sessions().setSettings(settings);
    SimClient& c = connected(32);
    c.setWaitMs(600);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    QCOMPARE(c.read(profile, 3), 0);
    // With false the meter stops answering after block 1, with true the TCP connection is dropped;
    // the rows expect Timeout and Disconnected respectively.
    server->cutAfterFirstBlock(dropLine);
    QCOMPARE(c.readRange(profile, start.addDays(-2), start), expected);
    bool blockRequested = false;
    // A GetNext in the request log means the client had block 1 and asked for more.
    for (const dlms::server::RequestRecord& r : server->sessions().requests())
        blockRequested = blockRequested || r.service == dlms::server::Service::GetNext;
    // Block 1 arrived and the client asked for the next one: the cut came mid-transfer.
    QVERIFY(blockRequested);
}

void TestMeterServer::notificationBeforeReply()
{
    SimClient& c = connected(32, "pty");
    // An event notification is queued in the session before the read. The read still returns the
    // right serial, and the client counts exactly one notification.
    server->sessions().pushEventNotification(1, "0.1.96.11.0.255", 2, AxdrValue::integer(AxdrValue::UInt16, 7), true);
    CGXDLMSData serial("0.0.96.1.0.255");
    QCOMPARE(c.read(serial, 2), 0);
    QCOMPARE(c.notifications(), 1);
    QCOMPARE(QString::fromStdString(serial.GetValue().ToString()), QString("30 31 31 34 30 30 35 31 32 31"));
}

void TestMeterServer::slowAnswer()
{
    SimClient& c = connected(32);
    ObjectFault fault;
    // The delay of 700 is longer than the 300 wait below, so the read times out. Client 0 applies
    // the fault to any client.
    fault.delayMs = 700;
    server->model().setFault("0.0.96.1.0.255", 2, 0, fault);
    CGXDLMSData serial("0.0.96.1.0.255");
    c.setWaitMs(300);
    QCOMPARE(c.read(serial, 2), SimClient::Timeout);
    // After the timeout the client associates again with a wait longer than the delay. The fault
    // is then cleared and the read succeeds.
    c.setWaitMs(3000);
    QCOMPARE(c.connect(), 0);
    server->model().clearFaults();
    QCOMPARE(c.read(serial, 2), 0);
}

void TestMeterServer::repeatedFrameAnsweredAgain_data()
{
    QTest::addColumn<bool>("method");
    QTest::addColumn<bool>("segments"); // frames of 32 bytes: the SET of a long text is cut into segments
    QTest::addColumn<bool>("middle");   // the segment repeated is not the last
    QTest::newRow("SET") << false << false << false;
    QTest::newRow("ACTION") << true << false << false;
    QTest::newRow("SET in segments, the last repeated") << false << true << false;
    QTest::newRow("SET in segments, the first repeated") << false << true << true;
}

// A client whose answer was lost sends the same frame again (same N(S)): the meter answers it with
// the answer it gave, a segment with its acknowledgement, and serves nothing twice; the client's
// next request is still taken.
void TestMeterServer::repeatedFrameAnsweredAgain()
{
    QFETCH(bool, method);
    QFETCH(bool, segments);
    QFETCH(bool, middle);
    // Frames of 32 bytes force the 40-byte serial-number write into segments, while 128 keeps each
    // request in one frame.
    const int maxInfo = segments ? 32 : 128;
    QVERIFY(openLine(*server, *client, "tcp"));
    client->setup(48, secret);
    // Set before connecting, so the connection starts with this frame size.
    client->dlms().GetHdlcSettings().SetMaxInfoTX(maxInfo);
    QCOMPARE(client->connect(), 0);
    // As the program does: its own size wins over the meter's answer.
    client->dlms().GetHdlcSettings().SetMaxInfoTX(maxInfo);
    CGXDLMSRegister limit("1.0.12.35.0.255");
    // The data type makes the write encode 2610 as a uint32.
    limit.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    limit.SetValue(CGXDLMSVariant(static_cast<unsigned int>(2610)));
    // The serial number, long enough for two segments.
    CGXDLMSData serialNumber("0.0.96.1.0.255");
    const QByteArray text(40, '7');
    serialNumber.SetValue(CGXDLMSVariant(reinterpret_cast<const unsigned char*>(text.constData()),
                                         text.size(), DLMS_DATA_TYPE_OCTET_STRING));
    // Segmented rows write the long serial number; the others write the register limit.
    CGXDLMSObject* written = segments ? static_cast<CGXDLMSObject*>(&serialNumber) : &limit;
    CGXDLMSClock clock("0.0.1.0.0.255");
    CGXDLMSVariant shift(static_cast<short>(30));
    std::vector<CGXByteBuffer> packets;
    // The frames are only built here. The test sends them itself so that it can repeat one.
    QCOMPARE(method ? client->dlms().Method(&clock, 6, shift, packets) : client->dlms().Write(written, 2, packets), 0);
    QCOMPARE(packets.size() > 1, segments);
    // The clock before the exchange, to check that the action shifted it once.
    const QDateTime before = server->model().clock().now();
    // Both logs are cleared, so the served count and the last exchange cover only this transfer.
    server->sessions().clearRequests();
    server->clearExchanges();
    const auto raw = [](const CGXByteBuffer& frame) {
        return QByteArray(reinterpret_cast<const char*>(frame.GetData()), int(frame.GetSize()));
    };
    QByteArray first;
    QByteArray again;
    CGXReplyData reply;
    // The first segment goes twice through command, and both answers, its acknowledgement, are
    // compared. The remaining segments then go through transact.
    if (middle) {
        // The acknowledgement of the first segment lost: the client sends that segment again.
        first = client->command(raw(packets.front()), 300);
        again = client->command(raw(packets.front()), 300);
        std::vector<CGXByteBuffer> rest(packets.begin() + 1, packets.end());
        QCOMPARE(client->transact(rest, reply), 0);
    } else {
        QCOMPARE(client->transact(packets, reply), 0);
        // After the full transfer, the last exchange must be the meter's answer. The last frame is
        // then sent again, and its answer must match byte for byte.
        first = server->exchanges().last().frame;
        QVERIFY(!server->exchanges().last().fromClient);
        again = client->command(raw(packets.back()), 300);
    }
    QVERIFY(!first.isEmpty());
    QCOMPARE(again.toHex(), first.toHex());

    int served = 0;
    // The repeat must not be served again: exactly one Set or Action is logged.
    for (const dlms::server::RequestRecord& request : server->sessions().requests())
        served += request.service == (method ? dlms::server::Service::Action : dlms::server::Service::Set) ? 1 : 0;
    QCOMPARE(served, 1);
    if (method)
        QCOMPARE(before.secsTo(server->model().clock().now()), 30);
    CGXDLMSData serial("0.0.96.1.0.255");
    // A normal read afterwards shows the repeated frame left the link ready for the client's next
    // request.
    QCOMPARE(client->read(serial, 2), 0);
}

void TestMeterServer::shortRow()
{
    SimClient& c = connected(32);
    ObjectFault fault;
    fault.wrongCellCount = true;
    // The model serves profile rows with a wrong cell count. The capture objects still read with
    // 0, while the range read fails with 258.
    server->model().setFault("1.0.99.1.0.255", 2, 0, fault);
    CGXDLMSProfileGeneric profile("1.0.99.1.0.255");
    QCOMPARE(c.read(profile, 3), 0);
    QCOMPARE(c.readRange(profile, start.addSecs(-3600), start), 258);
}

void TestMeterServer::strictnessFromMeterFile_data()
{
    using Strictness = dlms::server::SessionSettings::HdlcStrictness;
    QTest::addColumn<QJsonObject>("parameters");
    QTest::addColumn<int>("strictness");
    QTest::addColumn<bool>("pollCounted");
    QTest::newRow("not given: lenient") << QJsonObject() << int(Strictness::Lenient) << false;
    // "true" given as a string counts as true, like JSON true. An unknown strictness such as
    // "strict", or a value such as "yes", falls back to Lenient and false, the same as when
    // nothing is given.
    QTest::newRow("silent, polls counted")
        << QJsonObject{{"hdlcStrictness", "silent"}, {"pollCountedInReceive", "true"}} << int(Strictness::Silent)
        << true;
    QTest::newRow("frmr, JSON true") << QJsonObject{{"hdlcStrictness", "frmr"}, {"pollCountedInReceive", true}}
                                     << int(Strictness::Frmr) << true;
    QTest::newRow("lenient, false") << QJsonObject{{"hdlcStrictness", "lenient"}, {"pollCountedInReceive", false}}
                                    << int(Strictness::Lenient) << false;
    QTest::newRow("unknown values: the defaults")
        << QJsonObject{{"hdlcStrictness", "strict"}, {"pollCountedInReceive", "yes"}} << int(Strictness::Lenient)
        << false;
}

void TestMeterServer::strictnessFromMeterFile()
{
    QFETCH(QJsonObject, parameters);
    QFETCH(int, strictness);
    QFETCH(bool, pollCounted);
    // The description includes single-fw512.json and adds only the parameters of the row.
    const QJsonObject root{{"name", "strict"}, {"include", "single-fw512.json"}, {"parameters", parameters}};
    QString error;
    const MeterDescription description = MeterDescription::fromJson(root, MeterDescription::meterDirectory(), error);
    QVERIFY2(description.isValid(), qPrintable(error));
    // A server of its own whose session settings are read without opening any line.
    MeterServer strict(description, start);
    const dlms::server::SessionSettings settings = strict.sessions().settings();
    QCOMPARE(int(settings.hdlcStrictness), strictness);
    QCOMPARE(settings.pollCountedInReceive, pollCounted);
}

KORVANE_TEST(TestMeterServer)
#include "tst_meterserver.moc"
