// Drives BuildAare/ParseAare with the AARE APDUs of the recorded sessions and the derived frames, and
// AareResultCode with every result and diagnostic the client maps to a code.
#include "dlms/association/aare.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::association;
using namespace apducheck;

class TestAare : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void resultCode_data();
    void resultCode();
    void tolerated_data();
    void tolerated();
    void refused_data();
    void refused();
    void truncated();
    void corrupted();
    void randomInputs();
};

namespace {

// Two recorded AAREs shared by the roundTrip rows, truncated and corrupted; kRecordedHigh carries
// a responding authentication value and kRecordedNone does not.
const char* const kRecordedNone =
    "6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000101C02000007";
const char* const kRecordedHigh =
    "614AA109060760857405080101A203020100A305A10302010E88020780890760857405080202"
    "AA128010F0E1D2C3B4A5968778695A4B3C2D1E0FBE10040E0800065F1F0400001E1D02000007";

// Adapts ParseAare to the function form taken by the apducheck helpers, so the truncation,
// corruption and random-input checks drive the real parser.
int Parse(CGXByteBuffer& buffer, Aare& aare)
{
    return ParseAare(buffer, aare);
}

} // namespace

void TestAare::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("diagnostic");
    QTest::addColumn<int>("mechanism");
    QTest::addColumn<QByteArray>("challenge");
    QTest::addColumn<uint>("conformance");
    QTest::addColumn<int>("maxPdu");
    QTest::addColumn<int>("code");

    // Each row gives the expected APDU together with the fields that encode to it, so one row
    // checks BuildAare byte for byte and ParseAare back to the same fields; code is what
    // AareResultCode must return. The HLS rows pair diagnostic 14 with mechanism 2 and still
    // expect code 0, while the wrong-password row expects authentication failure.
    QTest::newRow("recorded session, no authentication") << Hex(kRecordedNone) << 0 << 0 << 0 << QByteArray()
                                                         << 0x00101Cu << 0x200 << 0;
    QTest::newRow("recorded session, LLS accepted")
        << Hex("6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F0400001E1D02000007") << 0 << 0
        << 0 << QByteArray() << 0x001E1Du << 0x200 << 0;
    QTest::newRow("recorded session, HLS pass 2") << Hex(kRecordedHigh) << 0 << 14 << 2
                                                  << Hex("F0E1D2C3B4A5968778695A4B3C2D1E0F") << 0x001E1Du << 0x200
                                                  << 0;
    QTest::newRow("derived, public client accepted")
        << Hex("6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000181D02000007") << 0 << 0
        << 0 << QByteArray() << 0x00181Du << 0x200 << 0;
    QTest::newRow("derived, LLS wrong password")
        << Hex("6129A109060760857405080101A203020101A305A10302010DBE10040E0800065F1F040000181D02000007") << 1 << 13
        << 0 << QByteArray() << 0x00181Du << 0x200 << int(DLMS_ERROR_CODE_AUTHENTICATION_FAILURE);
    QTest::newRow("derived, HLS pass 2")
        << Hex("614AA109060760857405080101A203020100A305A10302010E88020780890760857405080202"
               "AA12801010111213141516171819 1A1B1C1D1E1FBE10040E0800065F1F040000181D02000007")
        << 0 << 14 << 2 << Hex("101112131415161718191A1B1C1D1E1F") << 0x00181Du << 0x200 << 0;
}

void TestAare::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, result);
    QFETCH(int, diagnostic);
    QFETCH(int, mechanism);
    QFETCH(QByteArray, challenge);
    QFETCH(uint, conformance);
    QFETCH(int, maxPdu);
    QFETCH(int, code);

    // Fields not set here keep their Aare defaults, and the checks on the parsed copy below expect
    // the LN context, a ServiceUser diagnostic source, DLMS version 6 and VAA name 7, so those
    // defaults must encode as such.
    Aare aare;
    aare.result = static_cast<unsigned char>(result);
    aare.diagnostic = static_cast<unsigned char>(diagnostic);
    aare.mechanismId = static_cast<unsigned char>(mechanism);
    aare.respondingAuthenticationValue = ToBuffer(challenge);
    aare.initiate.conformance = conformance;
    aare.initiate.maxReceivePduSize = static_cast<unsigned short>(maxPdu);
    CGXByteBuffer built;
    QCOMPARE(BuildAare(aare, built), 0);
    // Comparing spaced upper-case hex strings makes a mismatch print as readable bytes rather than
    // raw binary.
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), apdu.toHex(' ').toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    Aare parsed;
    QCOMPARE(ParseAare(buffer, parsed), 0);
    // ParseAare must consume the whole APDU; a position short of the size would mean a field was
    // left unread.
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.applicationContextName), int(kApplicationContextLn));
    QCOMPARE(int(parsed.result), result);
    QVERIFY(parsed.diagnosticSource == DiagnosticSource::ServiceUser);
    QCOMPARE(int(parsed.diagnostic), diagnostic);
    QCOMPARE(int(parsed.mechanismId), mechanism);
    QCOMPARE(ToBytes(parsed.respondingAuthenticationValue), challenge);
    QVERIFY(parsed.hasInitiateResponse);
    QVERIFY(!parsed.hasConfirmedServiceError);
    QCOMPARE(int(parsed.initiate.dlmsVersion), 6);
    QCOMPARE(uint(parsed.initiate.conformance), conformance);
    QCOMPARE(int(parsed.initiate.maxReceivePduSize), maxPdu);
    QCOMPARE(int(parsed.initiate.vaaName), 7);
    QCOMPARE(AareResultCode(parsed), code);
}

void TestAare::resultCode_data()
{
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("provider");
    QTest::addColumn<int>("diagnostic");
    QTest::addColumn<bool>("hasInitiate");
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("serviceError");
    QTest::addColumn<int>("code");

    // Only acceptance with an InitiateResponse at version 6 gives 0, even when the diagnostic is
    // 14. A permanent rejection with diagnostic 14 falls back to the plain permanent code. A
    // transient rejection with an unknown diagnostic such as 99 falls back to the plain transient
    // code. Diagnostic 2 from the service provider gives no-reason-given, not the context error
    // that 2 from the service user gives. Result 3, a missing InitiateResponse and version 5 are
    // refused as invalid response or version.
    const QByteArray none;
    QTest::newRow("accepted") << 0 << false << 0 << true << 6 << none << 0;
    QTest::newRow("accepted, authentication required (HLS)") << 0 << false << 14 << true << 6 << none << 0;
    QTest::newRow("permanent, no reason") << 1 << false << 1 << true << 6 << none << int(DLMS_ERROR_CODE_NO_REASON_GIVEN);
    QTest::newRow("permanent, context not supported")
        << 1 << false << 2 << true << 6 << none << int(DLMS_ERROR_CODE_APPLICATION_CONTEXT_NAME_NOT_SUPPORTED);
    QTest::newRow("permanent, mechanism not recognised")
        << 1 << false << 11 << true << 6 << none << int(DLMS_ERROR_CODE_AUTHENTICATION_MECHANISM_NAME_NOT_RECOGNISED);
    QTest::newRow("permanent, mechanism required")
        << 1 << false << 12 << true << 6 << none << int(DLMS_ERROR_CODE_AUTHENTICATION_MECHANISM_NAME_REQUIRED);
    QTest::newRow("permanent, authentication failure")
        << 1 << false << 13 << true << 6 << none << int(DLMS_ERROR_CODE_AUTHENTICATION_FAILURE);
    QTest::newRow("transient, authentication failure")
        << 2 << false << 13 << true << 6 << none << int(DLMS_ERROR_CODE_AUTHENTICATION_FAILURE);
    QTest::newRow("permanent, null diagnostic") << 1 << false << 0 << true << 6 << none
                                                << int(DLMS_ERROR_CODE_REJECTED_PERMAMENT);
    QTest::newRow("transient, null diagnostic") << 2 << false << 0 << true << 6 << none
                                                << int(DLMS_ERROR_CODE_REJECTED_TRANSIENT);
    QTest::newRow("permanent, authentication required") << 1 << false << 14 << true << 6 << none
                                                        << int(DLMS_ERROR_CODE_REJECTED_PERMAMENT);
    QTest::newRow("transient, unknown diagnostic") << 2 << false << 99 << true << 6 << none
                                                   << int(DLMS_ERROR_CODE_REJECTED_TRANSIENT);
    QTest::newRow("permanent, service provider no common version")
        << 1 << true << 2 << true << 6 << none << int(DLMS_ERROR_CODE_NO_REASON_GIVEN);
    QTest::newRow("result outside the enumeration") << 3 << false << 0 << true << 6 << none
                                                    << int(DLMS_ERROR_CODE_INVALID_RESPONSE);
    QTest::newRow("accepted, DLMS version 5") << 0 << false << 0 << true << 5 << none
                                              << int(DLMS_ERROR_CODE_INVALID_VERSION_NUMBER);
    QTest::newRow("accepted without InitiateResponse") << 0 << false << 0 << false << 6 << none
                                                       << int(DLMS_ERROR_CODE_INVALID_RESPONSE);
    // This row has no InitiateResponse and carries the three confirmed-service-error bytes
    // instead; the expected code is compared exactly as given.
    QTest::newRow("rejected with initiate error, version too low")
        << 1 << false << 1 << false << 6 << Hex("010601") << int(0x40010601);
}

void TestAare::resultCode()
{
    QFETCH(int, result);
    QFETCH(bool, provider);
    QFETCH(int, diagnostic);
    QFETCH(bool, hasInitiate);
    QFETCH(int, version);
    QFETCH(QByteArray, serviceError);
    QFETCH(int, code);

    // Through the wire, so that the parser's reading of each field is part of the check.
    Aare aare;
    aare.result = static_cast<unsigned char>(result);
    aare.diagnosticSource = provider ? DiagnosticSource::ServiceProvider : DiagnosticSource::ServiceUser;
    aare.diagnostic = static_cast<unsigned char>(diagnostic);
    aare.hasInitiateResponse = hasInitiate;
    aare.initiate.dlmsVersion = static_cast<unsigned char>(version);
    // serviceError is either empty or exactly three bytes, read as service, type and value; a
    // shorter non-empty array would index past its end.
    if (!serviceError.isEmpty()) {
        aare.hasConfirmedServiceError = true;
        aare.errorService = static_cast<unsigned char>(serviceError[0]);
        aare.errorType = static_cast<unsigned char>(serviceError[1]);
        aare.errorValue = static_cast<unsigned char>(serviceError[2]);
    }
    CGXByteBuffer built;
    QCOMPARE(BuildAare(aare, built), 0);
    Aare parsed;
    QCOMPARE(ParseAare(built, parsed), 0);
    QCOMPARE(AareResultCode(parsed), code);
}

// Inputs that ParseAare accepts besides what BuildAare writes: a confirmed-service-error in
// user-information, an SN context echoed in a refusal, optional fields the parser skips, a result
// integer two bytes wide and a long-form length. context is the expected applicationContextName as
// an int.
void TestAare::tolerated_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("context");
    QTest::addColumn<int>("code");

    QTest::newRow("initiate error in user-information")
        << Hex("611FA109060760857405080101A203020101A305A103020101BE0604040E010601") << 1 << int(0x40010601);
    QTest::newRow("context refused, SN echoed")
        << Hex("6129A109060760857405080102A203020101A305A103020102BE10040E0800065F1F040000181D02000007") << 2
        << int(DLMS_ERROR_CODE_APPLICATION_CONTEXT_NAME_NOT_SUPPORTED);
    QTest::newRow("responding AP title and implementation information skipped")
        << Hex("613AA109060760857405080101A203020100A305A103020100A40A04084142434445464748BD03020100"
               "BE10040E0800065F1F040000181D02000007")
        << 1 << 0;
    QTest::newRow("two-byte result integer")
        << Hex("612AA109060760857405080101A20402020001A305A10302010DBE10040E0800065F1F040000181D02000007") << 1
        << int(DLMS_ERROR_CODE_AUTHENTICATION_FAILURE);
    QTest::newRow("long-form field length")
        << Hex("612AA18109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000181D02000007") << 1 << 0;
}

void TestAare::tolerated()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, context);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    Aare parsed;
    QCOMPARE(ParseAare(buffer, parsed), 0);
    // Even when the parser skips optional fields it must still end exactly at the end of the APDU.
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.applicationContextName), context);
    QCOMPARE(AareResultCode(parsed), code);
}

void TestAare::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    // Most malformed structure is refused with invalid tag, while data that stops inside a field,
    // as in the rows cut short and the two-byte length, gives encoding failed. A one-byte length
    // past the data still gives invalid tag.
    QTest::newRow("AARQ tag")
        << Hex("6029A109060760857405080101A203020100A305A103020100BE10040E0800065F1F040000181D02000007")
        << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("no result") << Hex("6112A109060760857405080101A305A103020100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("no diagnostic") << Hex("6110A109060760857405080101A203020100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("diagnostic source neither user nor provider")
        << Hex("6117A109060760857405080101A203020100A305A003020100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("result not an integer")
        << Hex("6117A109060760857405080101A203040100A305A103020100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("result above 255")
        << Hex("6118A109060760857405080101A20402020100A305A103020100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("InitiateResponse conformance tag wrong")
        << Hex("6129A109060760857405080101A203020100A305A103020100BE10040E0800065F1E040000181D02000007")
        << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("InitiateResponse cut short")
        << Hex("6127A109060760857405080101A203020100A305A103020100BE0E040C0800065F1F040000181D0200")
        << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("confirmed-service-error cut short")
        << Hex("611EA109060760857405080101A203020101A305A103020101BE0504030E0106")
        << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("empty user-information octet string")
        << Hex("611BA109060760857405080101A203020100A305A103020100BE020400") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("length beyond the data") << Hex("61FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("two-byte length beyond the data") << Hex("6182FFFF00") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

void TestAare::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    Aare parsed;
    // A marker result of 7 is set so that the check after parsing shows a refused parse leaves the
    // output unchanged.
    parsed.result = 7;
    QCOMPARE(ParseAare(buffer, parsed), code);
    // A refused parse must leave the buffer position at 0, so the caller can retry or report from
    // the start of the frame.
    QCOMPARE(buffer.GetPosition(), 0ul);
    QCOMPARE(int(parsed.result), 7);
}

void TestAare::truncated()
{
    // The shared truncation check runs on both recorded APDUs, one with a responding
    // authentication value and one without, each fed through the Parse adapter.
    CheckTruncations<Aare>(Hex(kRecordedHigh), Parse);
    CheckTruncations<Aare>(Hex(kRecordedNone), Parse);
}

void TestAare::corrupted()
{
    CheckCorruptions<Aare>(Hex(kRecordedHigh), Parse);
}

void TestAare::randomInputs()
{
    // 0x61 is the byte that every APDU this file expects the parser to accept starts with; the
    // AARQ-tag row shows that a different leading byte is refused.
    CheckRandomInputs<Aare>(0x61, Parse);
}

KORVANE_TEST(TestAare)
#include "tst_aare.moc"
