// Drives the Data-Notification and EventNotification-Request codecs with pushed values, with and
// without time stamps, and with malformed pushes.
#include "dlms/services/notification.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

class TestNotification : public QObject {
    Q_OBJECT

private slots:
    void dataNotification_data();
    void dataNotification();
    void eventNotification_data();
    void eventNotification();
    void refused_data();
    void refused();
    void buildRefused();
    void randomInputs();
};

namespace {

// Twelve bytes of date-time, matching the 0C length byte that comes before them in every APDU
// here.
const char* const kTime = "07E8010F010C0000008000FF";
// A push of {logical name 0.0.96.1.0.255, unsigned 5}.
const char* const kBody = "0202090600006001 00FF1105";

} // namespace

void TestNotification::dataNotification_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<uint>("invoke");
    QTest::addColumn<QByteArray>("dateTime");
    QTest::addColumn<QByteArray>("data");

    // A Data-Notification is tag 0F, a four-byte long invoke id, then either 00 for no date-time
    // or 0C followed by twelve date-time bytes, and then the body.
    QTest::newRow("without date-time") << Hex("0F4000000100") + Hex(kBody) << 0x40000001u << QByteArray() << Hex(kBody);
    QTest::newRow("with date-time") << Hex("0FC00000020C") + Hex(kTime) + Hex(kBody) << 0xC0000002u << Hex(kTime)
                                    << Hex(kBody);
}

void TestNotification::dataNotification()
{
    QFETCH(QByteArray, apdu);
    QFETCH(uint, invoke);
    QFETCH(QByteArray, dateTime);
    QFETCH(QByteArray, data);

    DataNotification notification;
    notification.longInvokeIdAndPriority = invoke;
    // An empty dateTime buffer makes the build write the 00 marker instead of a length and
    // date-time.
    notification.dateTime = ToBuffer(dateTime);
    notification.data = ToBuffer(data);
    CGXByteBuffer built;
    QCOMPARE(BuildDataNotification(notification, built), 0);
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), apdu.toHex(' ').toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    DataNotification parsed;
    QCOMPARE(ParseDataNotification(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(uint(parsed.longInvokeIdAndPriority), invoke);
    QCOMPARE(ToBytes(parsed.dateTime), dateTime);
    QCOMPARE(ToBytes(parsed.data), data);
    CheckTruncations<DataNotification>(apdu, ParseDataNotification);
    CheckCorruptions<DataNotification>(apdu, ParseDataNotification);
}

void TestNotification::eventNotification_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<QByteArray>("time");
    QTest::addColumn<QByteArray>("data");

    // An EventNotification-Request is tag C2, then a time flag of 00 or 01, with the
    // length-prefixed time following 01. After that come class id 0001, a six-byte logical name,
    // attribute 02 and the value.
    QTest::newRow("without time") << Hex("C20000010000600100FF02") + Hex(kBody) << QByteArray() << Hex(kBody);
    QTest::newRow("with time") << Hex("C2010C") + Hex(kTime) + Hex("00010000600100FF02") + Hex(kBody) << Hex(kTime)
                               << Hex(kBody);
}

void TestNotification::eventNotification()
{
    QFETCH(QByteArray, apdu);
    QFETCH(QByteArray, time);
    QFETCH(QByteArray, data);

    EventNotification notification;
    notification.time = ToBuffer(time);
    notification.attribute.classId = 1;
    // These attribute fields produce the 0001, 00 00 60 01 00 FF and 02 bytes in each expected
    // APDU.
    notification.attribute.logicalName = {0, 0, 96, 1, 0, 255};
    notification.attribute.attributeId = 2;
    notification.data = ToBuffer(data);
    CGXByteBuffer built;
    QCOMPARE(BuildEventNotification(notification, built), 0);
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), apdu.toHex(' ').toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    EventNotification parsed;
    QCOMPARE(ParseEventNotification(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(ToBytes(parsed.time), time);
    QVERIFY(parsed.attribute == notification.attribute);
    QCOMPARE(ToBytes(parsed.data), data);
    CheckTruncations<EventNotification>(apdu, ParseEventNotification);
    CheckCorruptions<EventNotification>(apdu, ParseEventNotification);
}

void TestNotification::refused_data()
{
    QTest::addColumn<bool>("event");
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    QTest::newRow("data: event tag") << false << Hex("C200000000000000000000001100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // A date-time whose length byte is 5 is refused with INVALID_TAG; only the twelve-byte form
    // appears in accepted rows.
    QTest::newRow("data: date-time of 5 bytes") << false << Hex("0F40000001050102030405 1100")
                                                << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("data: body with unknown tag") << false << Hex("0F4000000100FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("data: body count beyond the data") << false << Hex("0F400000010001051100")
                                                      << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    // Each parser refuses the other's tag, so a 0F APDU cannot pass as an event and a C2 APDU
    // cannot pass as a Data-Notification.
    QTest::newRow("event: data-notification tag") << true << Hex("0F4000000100 1100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("event: time flag 02") << true << Hex("C20200010000600100FF021100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("event: time of 4 bytes") << true << Hex("C2010401020304 00010000600100FF021100")
                                            << int(DLMS_ERROR_CODE_INVALID_TAG);
    // An event that ends right after the attribute id, with no value, fails with ENCODING_FAILED.
    QTest::newRow("event: value missing") << true << Hex("C20000010000600100FF02") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

void TestNotification::refused()
{
    QFETCH(bool, event);
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    if (event) {
        EventNotification parsed;
        QCOMPARE(ParseEventNotification(buffer, parsed), code);
    } else {
        DataNotification parsed;
        QCOMPARE(ParseDataNotification(buffer, parsed), code);
    }
    // Every refused row of either kind must leave the read position at 0.
    QCOMPARE(buffer.GetPosition(), 0ul);
}

void TestNotification::buildRefused()
{
    DataNotification data;
    // The builder rejects a five-byte date-time just as the parser does.
    data.dateTime = ToBuffer(Hex("0102030405"));
    data.data = ToBuffer(Hex("1100"));
    CGXByteBuffer built;
    QCOMPARE(BuildDataNotification(data, built), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    EventNotification event;
    // A lone 11 is an unsigned tag with no value byte, so the event build is refused too.
    event.data = ToBuffer(Hex("11"));
    QCOMPARE(BuildEventNotification(event, built), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    // Both refused builds share one buffer, which must still be empty after both calls.
    QCOMPARE(built.GetSize(), 0ul);
}

void TestNotification::randomInputs()
{
    // Each parser is paired with its own leading tag, 0F for Data-Notification and C2 for events.
    CheckRandomInputs<DataNotification>(0x0F, ParseDataNotification);
    CheckRandomInputs<EventNotification>(0xC2, ParseEventNotification);
}

KORVANE_TEST(TestNotification)
#include "tst_notification.moc"
