// Drives the RLRQ/RLRE codecs with the release exchange of the recorded sessions and malformed forms.
#include "dlms/association/rlrq.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::association;
using namespace apducheck;

class TestRlrq : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void tolerated_data();
    void tolerated();
    void refused_data();
    void refused();
};

// Each row is built from hasReason and reason and must reproduce the APDU, then that APDU is
// parsed back. response picks the RLRE codec over the RLRQ one.
void TestRlrq::roundTrip_data()
{
    QTest::addColumn<bool>("response");
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<bool>("hasReason");
    QTest::addColumn<int>("reason");

    QTest::newRow("recorded RLRQ, normal") << false << Hex("6203800100") << true << 0;
    QTest::newRow("recorded RLRE, normal") << true << Hex("6303800100") << true << 0;
    // Without a reason the release request is only its tag and a zero length.
    QTest::newRow("RLRQ without reason") << false << Hex("6200") << false << 0;
    QTest::newRow("RLRE, not finished") << true << Hex("6303800101") << true << 1;
}

// built and buffer are separate, so building and parsing are checked independently. The checks
// after the branch compare the built bytes and require full consumption for either codec.
void TestRlrq::roundTrip()
{
    QFETCH(bool, response);
    QFETCH(QByteArray, apdu);
    QFETCH(bool, hasReason);
    QFETCH(int, reason);

    CGXByteBuffer built;
    CGXByteBuffer buffer = ToBuffer(apdu);
    if (response) {
        ReleaseResponse record;
        record.hasReason = hasReason;
        record.reason = static_cast<unsigned char>(reason);
        QCOMPARE(BuildReleaseResponse(record, built), 0);
        ReleaseResponse parsed;
        QCOMPARE(ParseReleaseResponse(buffer, parsed), 0);
        QCOMPARE(parsed.hasReason, hasReason);
        QCOMPARE(int(parsed.reason), reason);
        // The parse function is passed straight to CheckTruncations, with no wrapper like the one
        // tst_aarq uses.
        CheckTruncations<ReleaseResponse>(apdu, ParseReleaseResponse);
    } else {
        ReleaseRequest record;
        record.hasReason = hasReason;
        record.reason = static_cast<unsigned char>(reason);
        QCOMPARE(BuildReleaseRequest(record, built), 0);
        ReleaseRequest parsed;
        QCOMPARE(ParseReleaseRequest(buffer, parsed), 0);
        QCOMPARE(parsed.hasReason, hasReason);
        QCOMPARE(int(parsed.reason), reason);
        CheckTruncations<ReleaseRequest>(apdu, ParseReleaseRequest);
    }
    QCOMPARE(ToBytes(built).toHex().toUpper(), apdu.toHex().toUpper());
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
}

// User-information after the reason, or in its place, is skipped rather than refused. hasReason
// reflects only whether the reason field is present.
void TestRlrq::tolerated_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<bool>("hasReason");

    QTest::newRow("user-information after the reason") << Hex("62098001 00BE0404020000") << true;
    QTest::newRow("user-information only") << Hex("6206BE0404020000") << false;
}

void TestRlrq::tolerated()
{
    QFETCH(QByteArray, apdu);
    QFETCH(bool, hasReason);

    CGXByteBuffer buffer = ToBuffer(apdu);
    ReleaseRequest parsed;
    QCOMPARE(ParseReleaseRequest(buffer, parsed), 0);
    QCOMPARE(parsed.hasReason, hasReason);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
}

void TestRlrq::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    QTest::newRow("RLRE given as RLRQ") << Hex("6303800100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("AARQ tag") << Hex("6003800100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // A reason field of two bytes instead of one is refused as a bad tag, not skipped.
    QTest::newRow("two-byte reason") << Hex("620480020000") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("reason length beyond the APDU") << Hex("6203800500") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    // An empty buffer reports ENCODING_FAILED rather than INVALID_TAG.
    QTest::newRow("empty") << QByteArray() << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

// reason is preset to 9 and must survive, and the buffer must stay at position 0, so a refused
// RLRQ leaves both unchanged.
void TestRlrq::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    ReleaseRequest parsed;
    parsed.reason = 9;
    QCOMPARE(ParseReleaseRequest(buffer, parsed), code);
    QCOMPARE(buffer.GetPosition(), 0ul);
    QCOMPARE(int(parsed.reason), 9);
}

KORVANE_TEST(TestRlrq)
#include "tst_rlrq.moc"
