// Drives the ConfirmedServiceError codec and its composite client code.
#include "dlms/services/confirmedserviceerror.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

// Each data row is built from its three field bytes and compared with the expected APDU. It is
// then parsed back and mapped to a result code, and every shortened copy of the APDU is checked
// with the same parser.
class TestConfirmedServiceError : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
};

void TestConfirmedServiceError::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    // The expected code is 0x40 followed by the service, error-type and error bytes, so 0E 05 03
    // 02 maps to 0x40050302.
    QTest::newRow("initiate error, DLMS version too low") << Hex("0E010601") << int(0x40010601);
    QTest::newRow("read, access, object undefined") << Hex("0E050302") << int(0x40050302);
    QTest::newRow("all fields 255") << Hex("0EFFFFFF") << int(0x40FFFFFF);
}

void TestConfirmedServiceError::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    ConfirmedServiceError error;
    // The struct fields come straight from bytes 1 to 3 of the APDU, after the 0E tag.
    error.service = static_cast<unsigned char>(apdu[1]);
    error.errorType = static_cast<unsigned char>(apdu[2]);
    error.error = static_cast<unsigned char>(apdu[3]);
    CGXByteBuffer built;
    QCOMPARE(BuildConfirmedServiceError(error, built), 0);
    QCOMPARE(ToBytes(built), apdu);

    CGXByteBuffer buffer = ToBuffer(apdu);
    ConfirmedServiceError parsed;
    QCOMPARE(ParseConfirmedServiceError(buffer, parsed), 0);
    // Parsing must consume the whole four-byte APDU, leaving nothing unread.
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(ConfirmedServiceErrorResultCode(parsed), code);
    CheckTruncations<ConfirmedServiceError>(apdu, ParseConfirmedServiceError);
}

void TestConfirmedServiceError::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    // Only the 0E tag is accepted; the tags of the neighbouring APDU types, D8 and 0F, return
    // INVALID_TAG.
    QTest::newRow("exception-response tag") << Hex("D8010201") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("data-notification tag") << Hex("0F010601") << int(DLMS_ERROR_CODE_INVALID_TAG);
}

void TestConfirmedServiceError::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    ConfirmedServiceError parsed;
    QCOMPARE(ParseConfirmedServiceError(buffer, parsed), code);
    // A refused tag must not move the read position away from 0.
    QCOMPARE(buffer.GetPosition(), 0ul);
}

KORVANE_TEST(TestConfirmedServiceError)
#include "tst_confirmedserviceerror.moc"
