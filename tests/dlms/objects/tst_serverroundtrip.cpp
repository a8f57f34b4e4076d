// Writes the interface classes from a client to the server core and reads them back into fresh
// objects, over HDLC frames in memory: each attribute must reach the meter's object and come back
// unchanged (tariff tables of 550 entries go in SET data blocks).
#include "dlms/client/cgxdlmsclient.h"
#include "dlms/codec/errorcodes.h"
#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsassociationlogicalname.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsdisconnectcontrol.h"
#include "dlms/objects/cgxdlmsiechdlcsetup.h"
#include "dlms/objects/cgxdlmslimiter.h"
#include "dlms/objects/cgxdlmsobjectfactory.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "dlms/objects/cgxdlmspushsetup.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "dlms/objects/cgxdlmsspecialdaystable.h"
#include "dlms/server/objectmodel.h"
#include "dlms/server/session.h"
#include "objecttestsupport.h"
#include "tests/dlms/server/sessionexchange.h"

#include "testregistry.h"

#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

using dlms::server::Frame;
using dlms::server::Session;

namespace {

// A meter that hosts one object per logical name and applies the objects' own rules.
class HostedObjects : public dlms::server::ObjectModel {
public:
    // Takes ownership of the object and returns a pointer to it. The pointer stays valid for the
    // model's lifetime because the vector owns objects through unique_ptr, so growing the vector
    // does not move them.
    CGXDLMSObject* Host(std::unique_ptr<CGXDLMSObject> object)
    {
        objects.push_back(std::move(object));
        return objects.back().get();
    }

    // Class id and logical-name bytes must both match. The first hosted match is returned, or
    // nullptr if there is none.
    CGXDLMSObject* FindObject(int classId, const dlms::server::LogicalName& name) override
    {
        for (const auto& object : objects) {
            if (object->GetObjectType() == classId && object->GetLogicalNameBytes() == name)
                return object.get();
        }
        return nullptr;
    }
    // Every access is granted, so only the objects' own SetValue, GetValue and Invoke rules decide
    // the outcome.
    int Access(int, CGXDLMSObject&, dlms::server::Operation, int) override { return 0; }
    // Any non-zero result from the object is turned into one fixed code for each kind of call: 250
    // here, 12 for sets and 250 for methods.
    int GetAttribute(int, CGXDLMSObject& object, int attribute, CGXDLMSVariant& value) override
    {
        return object.GetValue(attribute, value) == 0 ? 0 : 250;
    }
    int SetAttribute(int, CGXDLMSObject& object, int attribute, CGXDLMSVariant& value) override
    {
        return object.SetValue(attribute, value) == 0 ? 0 : 12;
    }
    int Invoke(int, CGXDLMSObject& object, int method, CGXDLMSVariant& parameter, CGXDLMSVariant&) override
    {
        return object.Invoke(method, parameter) == 0 ? 0 : 250;
    }
    int ProfileRowsByRange(int, CGXDLMSObject&, int, const dlms::server::LogicalName&, int, const CGXDateTime&,
                           const CGXDateTime&, std::vector<dlms::server::ProfileRow>&) override
    {
        // Selective profile reads are not served; both kinds always answer 4.
        return 4;
    }
    int ProfileRowsByEntry(int, CGXDLMSObject&, std::uint32_t, std::uint32_t,
                           std::vector<dlms::server::ProfileRow>&) override
    {
        return 4;
    }
    std::vector<std::uint8_t> Secret(const dlms::server::LogicalName&) override
    {
        // Every association gets the same secret, which matches the password the client sends in
        // Connect.
        return {'1', '2', '3', '4', '5', '6', '7', '8'};
    }

private:
    std::vector<std::unique_ptr<CGXDLMSObject>> objects;
};

// The logical name passed to every generated day profile action.
const char* kScript = "0.0.10.0.100.255";

} // namespace

class TestServerRoundTrip : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void writeAndReadBack_data();
    void writeAndReadBack();
    void scaledRegisterWrite();
    void methods();

private:
    int Exchange(std::vector<CGXByteBuffer>& packets, CGXReplyData& reply);
    int Connect();
    // Writes attribute of `local` to the meter's object of the same class and name, then reads it
    // back into a fresh object of that class and returns its wire form.
    int WriteAndRead(CGXDLMSObject& local, int attribute, std::string& readBack);

    // The session is built from the model and the client talks to the session. That is why cleanup
    // releases the client, then the session, then the model.
    std::unique_ptr<HostedObjects> model;
    std::unique_ptr<Session> session;
    std::unique_ptr<CGXDLMSClient> client;
    CGXReplyData notify;
};

void TestServerRoundTrip::init()
{
    model = std::make_unique<HostedObjects>();
    dlms::server::SessionSettings settings;
    // A 512-byte receive limit forces the 550-entry passive tables through block transfer.
    settings.maxReceivePdu = 512;
    session = std::make_unique<Session>(*model, settings);
    // Every test function gets a new meter, session and association, so objects hosted in one row
    // never carry into the next.
    QCOMPARE(Connect(), 0);
}

void TestServerRoundTrip::cleanup()
{
    client.reset();
    session.reset();
    model.reset();
}

int TestServerRoundTrip::Exchange(std::vector<CGXByteBuffer>& packets, CGXReplyData& reply)
{
    return ExchangeWithSession(*session, *client, notify, packets, reply);
}

int TestServerRoundTrip::Connect()
{
    // This is a logical-name client at address 32 with low authentication. Its password must equal
    // what the model's Secret returns for the association to be accepted.
    client = std::make_unique<CGXDLMSClient>(true, 32, CGXDLMSClient::GetServerAddress(1, 17),
                                             DLMS_AUTHENTICATION_LOW, "12345678");
    client->SetDateTimeSkips(kClientSkips);
    CGXReplyData reply;
    std::vector<CGXByteBuffer> packets;
    // SNRM/UA must come before AARQ/AARE. Each step stops at its first non-zero code, and Connect
    // returns that code.
    client->SNRMRequest(packets);
    int ret = Exchange(packets, reply);
    if (ret != 0 || (ret = client->ParseUAResponse(reply.GetData())) != 0)
        return ret;
    packets.clear();
    client->AARQRequest(packets);
    if ((ret = Exchange(packets, reply)) != 0)
        return ret;
    return client->ParseAAREResponse(reply.GetData());
}

int TestServerRoundTrip::WriteAndRead(CGXDLMSObject& local, int attribute, std::string& readBack)
{
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    // Write builds the SET packets from the local attribute value. Exchange passes them through
    // the session over HDLC frames and fills reply.
    int ret = client->Write(&local, attribute, packets);
    if (ret != 0 || (ret = Exchange(packets, reply)) != 0)
        return ret;
    // A fresh object of the same class and name: the read must not lean on what the writer holds.
    std::unique_ptr<CGXDLMSObject> fresh = CGXDLMSObjectFactory::CreateObject(local.GetObjectType(), local.GetLogicalName());
    packets.clear();
    if ((ret = client->Read(fresh.get(), attribute, packets)) != 0 || (ret = Exchange(packets, reply)) != 0)
        return ret;
    // Read only fetches the value. UpdateValue decodes the reply into fresh through the class's
    // own rules, and that result is then encoded for comparison.
    if ((ret = client->UpdateValue(*fresh, attribute, reply.GetValue())) != 0)
        return ret;
    readBack = WireOf(*fresh, attribute);
    return 0;
}

void TestServerRoundTrip::writeAndReadBack_data()
{
    QTest::addColumn<int>("classId");
    QTest::addColumn<QString>("logicalName");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("value");

    // Each row gives a class id, a logical name, an attribute and the exact bytes expected both
    // from the meter's object and from the object read back.
    QTest::newRow("clock time") << 8 << "0.0.1.0.0.255" << 2 << "09 0C 07 E8 03 0D 03 0F 14 1E 00 80 00 FF";
    QTest::newRow("capture objects") << 7 << "0.0.21.0.1.255" << 3
                                     << "01 02 02 04 12 00 08 09 06 00 00 01 00 00 FF 0F 02 12 00 00 "
                                        "02 04 12 00 03 09 06 01 00 0C 07 00 FF 0F 02 12 00 00";
    QTest::newRow("push object list") << 40 << "0.0.25.9.0.255" << 2
                                      << "01 02 02 04 12 00 01 09 06 00 01 60 0B 00 FF 0F 02 12 00 00 "
                                         "02 04 12 00 01 09 06 00 01 60 0B 01 FF 0F 02 12 00 00";
    QTest::newRow("push retries") << 40 << "0.0.25.9.0.255" << 6 << "11 03";
    QTest::newRow("limiter duration off") << 71 << "0.0.17.0.0.255" << 6 << "06 FF FF FF FF";
    QTest::newRow("HDLC device address") << 23 << "0.1.22.0.0.255" << 9 << "12 00 10";
    QTest::newRow("secret") << 15 << "0.0.40.0.2.255" << 7 << "09 08 31 32 33 34 35 36 37 38";
    QTest::newRow("disconnect mode") << 70 << "0.0.96.3.10.255" << 4 << "16 04";
    QTest::newRow("special day wildcard") << 11 << "0.0.11.0.0.255" << 2 << "01 01 02 03 12 00 00 09 05 FF FF 05 09 FF 11 02";
    QTest::newRow("passive day table") << 20 << "0.0.13.0.0.255" << 9
                                       << "01 01 02 02 11 01 01 02 02 03 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF 12 00 02 "
                                          "02 03 09 04 07 00 00 00 09 06 00 00 0A 00 64 FF 12 00 01";
    QTest::newRow("activation time") << 20 << "0.0.13.0.0.255" << 10 << "09 0C 07 E9 07 01 02 00 00 00 00 80 00 FF";
}

void TestServerRoundTrip::writeAndReadBack()
{
    QFETCH(int, classId);
    QFETCH(QString, logicalName);
    QFETCH(int, attribute);
    QFETCH(QString, value);

    auto type = static_cast<DLMS_OBJECT_TYPE>(classId);
    // The meter's object and the local object are separate instances of the same class and name.
    // The local one is filled from the row's bytes before it is written.
    CGXDLMSObject* meter = model->Host(CGXDLMSObjectFactory::CreateObject(type, logicalName.toStdString()));
    std::unique_ptr<CGXDLMSObject> local = CGXDLMSObjectFactory::CreateObject(type, logicalName.toStdString());
    QCOMPARE(Store(*local, attribute, value.toStdString()), 0);
    std::string readBack;
    QCOMPARE(WriteAndRead(*local, attribute, readBack), 0);
    // Comparing both the meter's object and the read-back checks the SET path and the GET path
    // separately.
    QCOMPARE(QString::fromStdString(WireOf(*meter, attribute)), value);
    QCOMPARE(QString::fromStdString(readBack), value);
}

void TestServerRoundTrip::scaledRegisterWrite()
{
    auto* meter = static_cast<CGXDLMSRegister*>(
        model->Host(std::make_unique<CGXDLMSRegister>("1.0.14.35.0.255")));
    // The meter holds scaler -1 in attribute 3, the same as the client's 0.1 factor. The unit byte
    // 2C is 44, which is checked on read-back.
    CGXDLMSVariant scalerUnit = FromHex("02 02 0F FF 16 2C");
    QCOMPARE(meter->SetValue(3, scalerUnit), 0);
    CGXDLMSRegister local("1.0.14.35.0.255");
    local.SetScaler(0.1);
    local.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    // The client sends 504 as UINT32. The meter, holding scaler -1, stores that as 50.4.
    local.SetValue(CGXDLMSVariant(50.4));
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    QCOMPARE(client->Write(&local, 2, packets), 0);
    QCOMPARE(Exchange(packets, reply), 0);
    QCOMPARE(meter->GetValue().ToDouble(), 50.4);
    // Read back with the scaler first, as the readings do.
    CGXDLMSRegister fresh("1.0.14.35.0.255");
    // Reading attribute 2 first would leave the fresh register at its initial scaler 0. The raw
    // 504 would then be held unscaled.
    for (int attribute : {3, 2}) {
        packets.clear();
        QCOMPARE(client->Read(&fresh, attribute, packets), 0);
        QCOMPARE(Exchange(packets, reply), 0);
        QCOMPARE(client->UpdateValue(fresh, attribute, reply.GetValue()), 0);
    }
    QCOMPARE(fresh.GetValue().ToDouble(), 50.4);
    QCOMPARE(fresh.GetUnit(), 44);
}

void TestServerRoundTrip::methods()
{
    auto* calendar = static_cast<CGXDLMSActivityCalendar*>(
        model->Host(std::make_unique<CGXDLMSActivityCalendar>("0.0.13.0.0.255")));
    // The passive tables at their size limit, as the tariff page writes them.
    CGXDLMSActivityCalendar local("0.0.13.0.0.255");
    std::vector<CGXDLMSDayProfile*> days;
    std::vector<CGXDLMSWeekProfile*> weeks;
    std::vector<CGXDLMSSeasonProfile*> seasons;
    // Each table gets 550 entries. Day ids wrap with i % 256, so they repeat from entry 256 on.
    // Action hours cycle 0 to 23, week and season names are the decimal index, and season start
    // months cycle 1 to 12.
    for (int i = 0; i < 550; ++i) {
        days.push_back(new CGXDLMSDayProfile(static_cast<short>(i % 256),
                                             {new CGXDLMSDayProfileAction(CGXTime(i % 24, 0, 0), kScript, i % 8)}));
        weeks.push_back(new CGXDLMSWeekProfile(std::to_string(i), 1, 2, 3, 4, 5, 6, 7));
        seasons.push_back(new CGXDLMSSeasonProfile(std::to_string(i), CGXDateTime(2025, 1 + i % 12, 1, 0, 0, 0, 0),
                                                   std::to_string(i)));
    }
    local.SetDayProfileTablePassive(days);
    local.SetWeekProfileTablePassive(weeks);
    local.SetSeasonProfilePassive(seasons);
    local.SetCalendarNamePassive(std::string("NEW"));
    // Attributes 6 to 9 are written one at a time. After each write, the meter's object must
    // encode that attribute exactly as the local one does.
    for (int attribute : {6, 7, 8, 9}) {
        std::vector<CGXByteBuffer> packets;
        CGXReplyData reply;
        QCOMPARE(client->Write(&local, attribute, packets), 0);
        QCOMPARE(Exchange(packets, reply), 0);
        QCOMPARE(WireOf(*calendar, attribute), WireOf(local, attribute));
    }
    QCOMPARE(int(calendar->GetDayProfileTablePassive().size()), 550);
    std::vector<CGXByteBuffer> packets;
    CGXReplyData reply;
    // Method 1 with an INT8 0 makes the meter's attribute 5 encode like the local passive
    // attribute 9. Attribute 2 then holds the passive name.
    CGXDLMSVariant activate(static_cast<signed char>(0));
    QCOMPARE(client->Method(&local, 1, activate, packets), 0);
    QCOMPARE(Exchange(packets, reply), 0);
    QCOMPARE(WireOf(*calendar, 5), WireOf(local, 9));
    QCOMPARE(WireOf(*calendar, 2), std::string("09 03 4E 45 57"));

    auto* profile = static_cast<CGXDLMSProfileGeneric*>(
        model->Host(std::make_unique<CGXDLMSProfileGeneric>("1.0.99.1.0.255")));
    // One row is put straight into the meter's buffer so the reset has something to clear.
    profile->GetBuffer().push_back({CGXDLMSVariant(static_cast<unsigned int>(1))});
    CGXDLMSProfileGeneric localProfile("1.0.99.1.0.255");
    // Profile generic method 1 with an INT32 0 parameter must leave the meter's buffer empty.
    CGXDLMSVariant reset(static_cast<int>(0));
    packets.clear();
    QCOMPARE(client->Method(&localProfile, 1, reset, packets), 0);
    QCOMPARE(Exchange(packets, reply), 0);
    QVERIFY(profile->GetBuffer().empty());
}

KORVANE_TEST(TestServerRoundTrip)
#include "tst_serverroundtrip.moc"
