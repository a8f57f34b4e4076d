// Drives the ACTION-Response codec with the recorded HLS pass 4, answers with and without return
// parameters and malformed answers.
#include "dlms/services/actionresponse.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

class TestActionResponse : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void buildRefused();
    void randomInputs();
};

// dataAccessResult matters only when return parameters are present. The last row carries a
// data-access-result of 4 in place of data.
void TestActionResponse::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("actionResult");
    QTest::addColumn<bool>("hasReturn");
    QTest::addColumn<int>("dataAccessResult");
    QTest::addColumn<QByteArray>("data");

    QTest::newRow("success without return parameters") << Hex("C701C10000") << 0 << false << 0 << QByteArray();
    QTest::newRow("read-write denied") << Hex("C701C10300") << 3 << false << 0 << QByteArray();
    QTest::newRow("recorded session, HLS pass 4")
        << Hex("C701C10001000910949502F8D622A59767C6C7D01A331C2B") << 0 << true << 0
        << Hex("0910949502F8D622A59767C6C7D01A331C2B");
    QTest::newRow("recorded session, 16-byte secret, HLS pass 4")
        << Hex("C701C10001000910A56122B537C2C5337A77D385EA15C7A5") << 0 << true << 0
        << Hex("0910A56122B537C2C5337A77D385EA15C7A5");
    QTest::newRow("return parameters carry a data-access-result") << Hex("C701C100010104") << 0 << true << 4
                                                                  << QByteArray();
}

void TestActionResponse::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, actionResult);
    QFETCH(bool, hasReturn);
    QFETCH(int, dataAccessResult);
    QFETCH(QByteArray, data);

    // The response is built from the row's fields and must match the APDU byte for byte. Parsing
    // that APDU must then restore every field.
    ActionResponse response;
    response.actionResult = static_cast<unsigned char>(actionResult);
    response.hasReturnParameters = hasReturn;
    response.dataAccessResult = static_cast<unsigned char>(dataAccessResult);
    response.data = ToBuffer(data);
    CGXByteBuffer built;
    QCOMPARE(BuildActionResponse(response, built), 0);
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), apdu.toHex(' ').toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    ActionResponse parsed;
    QCOMPARE(ParseActionResponse(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.actionResult), actionResult);
    QCOMPARE(parsed.hasReturnParameters, hasReturn);
    QCOMPARE(int(parsed.dataAccessResult), dataAccessResult);
    QCOMPARE(ToBytes(parsed.data), data);
    CheckTruncations<ActionResponse>(apdu, ParseActionResponse);
    CheckCorruptions<ActionResponse>(apdu, ParseActionResponse);
}

// Each malformed answer must fail with this exact code. A result flagged as an error but carrying
// code 0 is refused as an invalid response, not as a bad tag.
void TestActionResponse::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    QTest::newRow("GET-Response tag") << Hex("C401C10000") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("with pblock") << Hex("C702C1") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("with list") << Hex("C703C1") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("unknown choice") << Hex("C705C10000") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("return flag 02") << Hex("C701C10002") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("result choice 02") << Hex("C701C1000102") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("error flagged with result 0") << Hex("C701C100010100") << int(DLMS_ERROR_CODE_INVALID_RESPONSE);
    QTest::newRow("return data with unknown tag") << Hex("C701C1000100FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("return octet string beyond the data")
        << Hex("C701C10001000910949502F8") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

void TestActionResponse::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    ActionResponse parsed;
    // 77 is preset so the test can show that a failed parse leaves the record's fields as they
    // were.
    parsed.actionResult = 77;
    QCOMPARE(ParseActionResponse(buffer, parsed), code);
    QCOMPARE(buffer.GetPosition(), 0ul);
    QCOMPARE(int(parsed.actionResult), 77);
}

// Data bytes that BuildActionResponse refuses must give INVALID_PARAMETER, and the AA already in
// the buffer must stay the only content.
void TestActionResponse::buildRefused()
{
    ActionResponse response;
    response.hasReturnParameters = true;
    response.data = ToBuffer(Hex("0910"));
    CGXByteBuffer built = ToBuffer(Hex("AA"));
    QCOMPARE(BuildActionResponse(response, built), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(ToBytes(built), Hex("AA"));
}

void TestActionResponse::randomInputs()
{
    // Random inputs start with the ACTION-Response tag 0xC7.
    CheckRandomInputs<ActionResponse>(0xC7, ParseActionResponse);
}

KORVANE_TEST(TestActionResponse)
#include "tst_actionresponse.moc"
