// Drives the ACTION-Request codec with the derived method calls (HLS pass 3 included), the forms a
// meter must tolerate and the malformed requests it must refuse.
#include "dlms/services/actionrequest.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

class TestActionRequest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void tolerated_data();
    void tolerated();
    void refused_data();
    void refused();
    void buildRefused();
    void randomInputs();
};

// Each row gives the full APDU, the 9-byte method descriptor, whether a parameter is present, and
// the parameter's encoding. The descriptor is a 2-byte class id, a 6-byte logical name and a
// 1-byte method id. QByteArray::fromHex skips the spaces inside some of the strings, so those
// spaces do not change the bytes.
void TestActionRequest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<bool>("hasParameter");
    QTest::addColumn<QByteArray>("parameter");

    QTest::newRow("clock shift_time -30 s") << Hex("C301C100080000010000FF06011 0FFE2") << Hex("00080000010000FF06")
                                            << true << Hex("10FFE2");
    QTest::newRow("remote_reconnect, empty parameter") << Hex("C301C100460000600 30AFF0200")
                                                       << Hex("0046000060030AFF02") << false << QByteArray();
    QTest::newRow("remote_reconnect, integer 0") << Hex("C301C100460000600 30AFF02010F00")
                                                 << Hex("0046000060030AFF02") << true << Hex("0F00");
    QTest::newRow("profile reset, double-long 0") << Hex("C301C100070100630100FF01010500000000")
                                                  << Hex("00070100630100FF01") << true << Hex("0500000000");
    QTest::newRow("activate passive calendar") << Hex("C301C100140000 0D0000FF01010F00")
                                               << Hex("00140000 0D0000FF01") << true << Hex("0F00");
    QTest::newRow("recorded session, HLS pass 3")
        << Hex("C301C1000F0000280000FF0101091012BA64265F492BCB7A61EE122461AA09") << Hex("000F0000280000FF01") << true
        << Hex("091012BA64265F492BCB7A61EE122461AA09");
    QTest::newRow("derived, HLS pass 3")
        << Hex("C301C1000F0000280000FF0101091053403CB06D709CE6F614A3E6518785DA") << Hex("000F0000280000FF01") << true
        << Hex("091053403CB06D709CE6F614A3E6518785DA");
}

// The APDU built from the fields must equal the row exactly. Parsing the row must then consume
// every byte and give back the same fields. Every prefix and single-byte corruption of it is then
// checked as well.
void TestActionRequest::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(QByteArray, descriptor);
    QFETCH(bool, hasParameter);
    QFETCH(QByteArray, parameter);

    ActionRequest request;
    CGXByteBuffer bytes = ToBuffer(descriptor);
    // The descriptor is read in the same order as its layout: a big-endian class id, then the
    // logical name, then the method id.
    bytes.GetUInt16(&request.method.classId);
    bytes.Get(request.method.logicalName.data(), 6);
    bytes.GetUInt8(&request.method.methodId);
    request.hasParameter = hasParameter;
    request.parameter = ToBuffer(parameter);
    CGXByteBuffer built;
    QCOMPARE(BuildActionRequest(request, built), 0);
    // Comparing spaced, upper-case hex gives a readable failure message that points to the byte
    // that differs.
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), apdu.toHex(' ').toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    ActionRequest parsed;
    QCOMPARE(ParseActionRequest(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    // request leaves invokeIdAndPriority at its default, and every row expects 0xC1 in both the
    // built and the parsed APDU.
    QCOMPARE(int(parsed.invokeIdAndPriority), 0xC1);
    QVERIFY(parsed.method == request.method);
    QCOMPARE(parsed.hasParameter, hasParameter);
    QCOMPARE(ToBytes(parsed.parameter), parameter);
    CheckTruncations<ActionRequest>(apdu, ParseActionRequest);
    CheckCorruptions<ActionRequest>(apdu, ParseActionRequest);
}

// The row has 14 bytes. The parse must succeed without a parameter and stop after 13, leaving the
// final byte unread.
void TestActionRequest::tolerated_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("consumed");

    // Some clients send a stray 00 after the empty flag; it is left unread for the caller to ignore.
    QTest::newRow("empty parameter with a stray byte") << Hex("C301C100460000600 30AFF020000") << 13;
}

void TestActionRequest::tolerated()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, consumed);

    CGXByteBuffer buffer = ToBuffer(apdu);
    ActionRequest parsed;
    QCOMPARE(ParseActionRequest(buffer, parsed), 0);
    QVERIFY(!parsed.hasParameter);
    QCOMPARE(int(buffer.GetPosition()), consumed);
}

// Each row must fail with exactly this code, and the position must be back at 0 so the caller sees
// the buffer untouched.
void TestActionRequest::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    QTest::newRow("SET tag") << Hex("C101C100080000010000FF06011 0FFE2") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("next pblock") << Hex("C302C100000001") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("with list") << Hex("C303C101") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("with pblock") << Hex("C306C1") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("unknown choice") << Hex("C307C100080000010000FF0600") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("parameter flag 02") << Hex("C301C100080000010000FF06020F00") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("parameter announced, missing") << Hex("C301C100080000010000FF0601")
                                                  << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("parameter with unknown tag") << Hex("C301C100080000010000FF0601FF")
                                                << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("octet-string length beyond the data")
        << Hex("C301C1000F0000280000FF01010910 53403C") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

void TestActionRequest::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    ActionRequest parsed;
    QCOMPARE(ParseActionRequest(buffer, parsed), code);
    QCOMPARE(buffer.GetPosition(), 0ul);
}

// Announcing a parameter while leaving it empty must be refused, and the output buffer must keep
// its earlier content.
void TestActionRequest::buildRefused()
{
    ActionRequest request;
    request.hasParameter = true;
    CGXByteBuffer built = ToBuffer(Hex("AA"));
    QCOMPARE(BuildActionRequest(request, built), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(ToBytes(built), Hex("AA"));
}

// Inputs start with the ACTION-Request tag 0xC3 so that they get past the tag check.
void TestActionRequest::randomInputs()
{
    CheckRandomInputs<ActionRequest>(0xC3, ParseActionRequest);
}

KORVANE_TEST(TestActionRequest)
#include "tst_actionrequest.moc"
