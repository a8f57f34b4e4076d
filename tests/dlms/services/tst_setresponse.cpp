// Drives the SET-Response codec with the normal and block-transfer answers and malformed answers.
#include "dlms/services/setresponse.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

class TestSetResponse : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void randomInputs();
};

void TestSetResponse::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");
    QTest::addColumn<uint>("block");

    QTest::newRow("success") << Hex("C501C100") << 1 << 0 << 0u;
    QTest::newRow("read-write denied") << Hex("C501C103") << 1 << 3 << 0u;
    QTest::newRow("type unmatched") << Hex("C501C10C") << 1 << 12 << 0u;
    QTest::newRow("block 2 received") << Hex("C502C100000002") << 2 << 0 << 2u;
    QTest::newRow("last block 25, success") << Hex("C503C10000000019") << 3 << 0 << 25u;
    QTest::newRow("last block, block number invalid") << Hex("C503C11300000003") << 3 << 19 << 3u;
}

void TestSetResponse::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, type);
    QFETCH(int, result);
    QFETCH(uint, block);

    SetResponse response;
    response.type = static_cast<SetResponseType>(type);
    response.dataAccessResult = static_cast<unsigned char>(result);
    response.blockNumber = block;
    CGXByteBuffer built;
    QCOMPARE(BuildSetResponse(response, built), 0);
    QCOMPARE(ToBytes(built).toHex().toUpper(), apdu.toHex().toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    SetResponse parsed;
    QCOMPARE(ParseSetResponse(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.type), type);
    QCOMPARE(int(parsed.dataAccessResult), result);
    QCOMPARE(uint(parsed.blockNumber), block);
    CheckTruncations<SetResponse>(apdu, ParseSetResponse);
    CheckCorruptions<SetResponse>(apdu, ParseSetResponse);
}

void TestSetResponse::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    QTest::newRow("GET-Response tag") << Hex("C401C100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("last datablock with list") << Hex("C504C1") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("with list") << Hex("C505C10100") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("choice 0") << Hex("C500C100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("empty") << QByteArray() << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

void TestSetResponse::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    SetResponse parsed;
    QCOMPARE(ParseSetResponse(buffer, parsed), code);
    QCOMPARE(buffer.GetPosition(), 0ul);
}

void TestSetResponse::randomInputs()
{
    CheckRandomInputs<SetResponse>(0xC5, ParseSetResponse);
}

KORVANE_TEST(TestSetResponse)
#include "tst_setresponse.moc"
