// Drives the Exception-Response codec and its composite client code.
#include "dlms/services/exceptionresponse.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

class TestExceptionResponse : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
};

void TestExceptionResponse::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("service");
    QTest::addColumn<uint>("counter");
    QTest::addColumn<int>("code");

    // The result code keeps the state byte in bits 8 to 15 and the service byte in bits 0 to 7,
    // with the top bit set, so D8 02 04 maps to 0x80000204.
    QTest::newRow("unknown service") << Hex("D80102") << 1 << 2 << 0u << int(0x80000102u);
    QTest::newRow("malformed APDU") << Hex("D80103") << 1 << 3 << 0u << int(0x80000103u);
    QTest::newRow("service unknown, PDU too long") << Hex("D80204") << 2 << 4 << 0u << int(0x80000204u);
    // With service byte 6 four big-endian counter bytes follow, here 00 00 12 34 for 0x1234. Rows
    // with other service bytes are built with counter 0 and end after two bytes.
    QTest::newRow("invocation counter error with counter") << Hex("D8010600001234") << 1 << 6 << 0x1234u
                                                           << int(0x80000106u);
}

void TestExceptionResponse::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, state);
    QFETCH(int, service);
    QFETCH(uint, counter);
    QFETCH(int, code);

    ExceptionResponse response;
    response.stateError = static_cast<unsigned char>(state);
    response.serviceError = static_cast<unsigned char>(service);
    response.invocationCounter = counter;
    CGXByteBuffer built;
    QCOMPARE(BuildExceptionResponse(response, built), 0);
    // Comparing upper-case hex text instead of raw bytes makes a failed comparison print readable
    // APDUs.
    QCOMPARE(ToBytes(built).toHex().toUpper(), apdu.toHex().toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    ExceptionResponse parsed;
    QCOMPARE(ParseExceptionResponse(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.stateError), state);
    QCOMPARE(int(parsed.serviceError), service);
    QCOMPARE(uint(parsed.invocationCounter), counter);
    QCOMPARE(ExceptionResponseResultCode(parsed), code);
    // Every exception maps to a negative int because the top bit of its code is set.
    QVERIFY(ExceptionResponseResultCode(parsed) < 0);
    CheckTruncations<ExceptionResponse>(apdu, ParseExceptionResponse);
}

void TestExceptionResponse::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    QTest::newRow("confirmed-service-error tag") << Hex("0E0106") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // Three counter bytes where four are needed return ENCODING_FAILED rather than a shortened
    // counter.
    QTest::newRow("invocation counter cut short") << Hex("D80106000012") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

void TestExceptionResponse::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    ExceptionResponse parsed;
    // The sentinel 9 checks that a refused parse leaves the output struct untouched, not only the
    // buffer position.
    parsed.stateError = 9;
    QCOMPARE(ParseExceptionResponse(buffer, parsed), code);
    QCOMPARE(buffer.GetPosition(), 0ul);
    QCOMPARE(int(parsed.stateError), 9);
}

KORVANE_TEST(TestExceptionResponse)
#include "tst_exceptionresponse.moc"
