// Drives BuildAarq/ParseAarq with the AARQ APDUs of the recorded sessions and the derived frames,
// then with malformed and foreign AARQs a meter may receive.
#include "dlms/association/aarq.h"
#include "dlms/codec/enums.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::association;
using namespace apducheck;

class TestAarq : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void tolerated_data();
    void tolerated();
    void refused_data();
    void refused();
    void truncated();
    void corrupted();
    void randomInputs();
};

namespace {

// The three recorded AARQs differ in mechanism and calling authentication value. All three propose
// conformance 0x401E5D and a max receive PDU of 0xFFFF. They also feed the truncation and
// corruption checks at the end of the file.
const char* const kRecordedNone =
    "601DA109060760857405080101BE10040E01000000065F1F0400401E5DFFFF";
const char* const kRecordedLow =
    "6036A1090607608574050801018A0207808B0760857405080201AC0A80083132333435363738"
    "BE10040E01000000065F1F0400401E5DFFFF";
const char* const kRecordedHigh =
    "603EA1090607608574050801018A0207808B0760857405080202AC128010000102030405060708090A0B0C0D0E0F"
    "BE10040E01000000065F1F0400401E5DFFFF";

// Passed to the apducheck templates in place of ParseAarq itself, and returns ParseAarq's code
// unchanged.
int Parse(CGXByteBuffer& buffer, Aarq& aarq)
{
    return ParseAarq(buffer, aarq);
}

} // namespace

// Each row pairs an AARQ with the Aarq fields that should build it byte for byte. The same row
// therefore checks BuildAarq and ParseAarq in opposite directions.
void TestAarq::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("mechanism");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<uint>("conformance");
    QTest::addColumn<int>("maxPdu");

    // The recorded rows propose conformance 0x401E5D and the derived rows below use 0x001E5D, so a
    // recorded row and its derived twin differ only in those conformance bytes.
    QTest::newRow("recorded session, no authentication") << Hex(kRecordedNone) << 0 << QByteArray() << 0x401E5Du << 0xFFFF;
    QTest::newRow("recorded session, LLS") << Hex(kRecordedLow) << 1 << QByteArray("12345678") << 0x401E5Du << 0xFFFF;
    QTest::newRow("recorded session, HLS") << Hex(kRecordedHigh) << 2 << Hex("000102030405060708090A0B0C0D0E0F")
                                           << 0x401E5Du << 0xFFFF;
    QTest::newRow("derived, public client")
        << Hex("601DA109060760857405080101BE10040E01000000065F1F0400001E5DFFFF") << 0 << QByteArray() << 0x001E5Du
        << 0xFFFF;
    QTest::newRow("derived, LLS 12345678")
        << Hex("6036A1090607608574050801018A0207808B0760857405080201AC0A80083132333435363738"
               "BE10040E01000000065F1F0400001E5DFFFF")
        << 1 << QByteArray("12345678") << 0x001E5Du << 0xFFFF;
    QTest::newRow("derived, HLS pass 1")
        << Hex("603EA1090607608574050801018A0207808B0760857405080202AC128010000102030405060708090A0B0C0D0E0F"
               "BE10040E01000000065F1F0400001E5DFFFF")
        << 2 << Hex("000102030405060708090A0B0C0D0E0F") << 0x001E5Du << 0xFFFF;
    // Same as the derived public-client APDU except the last two bytes, which carry 0x0200 = 512
    // instead of 0xFFFF.
    QTest::newRow("small PDU size") << Hex("601DA109060760857405080101BE10040E01000000065F1F0400001E5D0200") << 0
                                    << QByteArray() << 0x001E5Du << 0x200;
}

// Only mechanism, authentication value, conformance and PDU size are set before BuildAarq. The LN
// context, DLMS version 6 and response-allowed seen in the expected bytes therefore come from the
// Aarq defaults or from BuildAarq itself.
void TestAarq::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, mechanism);
    QFETCH(QByteArray, value);
    QFETCH(uint, conformance);
    QFETCH(int, maxPdu);

    Aarq aarq;
    aarq.mechanismId = static_cast<unsigned char>(mechanism);
    aarq.callingAuthenticationValue = ToBuffer(value);
    aarq.initiate.conformance = conformance;
    aarq.initiate.maxReceivePduSize = static_cast<unsigned short>(maxPdu);
    CGXByteBuffer built;
    QCOMPARE(BuildAarq(aarq, built), 0);
    // Both sides go through spaced uppercase hex, so a mismatch prints the two APDUs in a form
    // that can be compared by eye.
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), apdu.toHex(' ').toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    Aarq parsed;
    QCOMPARE(ParseAarq(buffer, parsed), 0);
    // Position equal to size proves ParseAarq consumed the whole APDU, not just a prefix that
    // happens to parse.
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.applicationContextName), int(kApplicationContextLn));
    QCOMPARE(int(parsed.mechanismId), mechanism);
    // authenticationRequested must follow the mechanism: false for mechanism 0, true for 1 and 2.
    QCOMPARE(parsed.authenticationRequested, mechanism != 0);
    QCOMPARE(ToBytes(parsed.callingAuthenticationValue), value);
    QVERIFY(parsed.hasInitiateRequest);
    QCOMPARE(uint(parsed.initiate.conformance), conformance);
    QCOMPARE(int(parsed.initiate.maxReceivePduSize), maxPdu);
    QCOMPARE(int(parsed.initiate.dlmsVersion), 6);
    QVERIFY(parsed.initiate.responseAllowed);
    QCOMPARE(parsed.initiate.dedicatedKey.GetSize(), 0ul);
}

// These AARQs must parse with code 0 although they carry fields roundTrip never builds, or values
// the association cannot use. 0xFF is the value expected in context or mechanism when the OID is
// foreign.
void TestAarq::tolerated_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("context");
    QTest::addColumn<int>("mechanism");
    QTest::addColumn<bool>("hasInitiate");
    QTest::addColumn<int>("version");
    QTest::addColumn<QByteArray>("dedicatedKey");

    // protocol-version, calling AP title and implementation information around the usual fields.
    QTest::newRow("optional ACSE fields skipped")
        << Hex("6032800207 80A1090607608574050801 01A60A04084142434445464748BD03020100"
               "BE10040E01000000065F1F0400001E5DFFFF")
        << 1 << 0 << true << 6 << QByteArray();
    // Differs from the derived public-client AARQ only in the last context byte, 03 instead of 01;
    // it is parsed as context 3 rather than refused.
    QTest::newRow("LN with ciphering proposed")
        << Hex("601DA109060760857405080103BE10040E01000000065F1F0400001E5DFFFF") << 3 << 0 << true << 6
        << QByteArray();
    QTest::newRow("foreign application context OID")
        << Hex("601CA10806062A864886F70DBE10040E01000000065F1F0400001E5DFFFF") << 0xFF << 0 << true << 6
        << QByteArray();
    QTest::newRow("foreign mechanism OID")
        << Hex("6035A1090607608574050801018A0207808B062A864886F70DAC0A80083132333435363738"
               "BE10040E01000000065F1F0400001E5DFFFF")
        << 1 << 0xFF << true << 6 << QByteArray();
    QTest::newRow("DLMS version 5") << Hex("601DA109060760857405080101BE10040E01000000055F1F0400001E5DFFFF") << 1 << 0
                                    << true << 5 << QByteArray();
    QTest::newRow("dedicated key and explicit response-allowed")
        << Hex("6023A109060760857405080101BE16041401010411223344010100065F1F0400001E5DFFFF") << 1 << 0 << true << 6
        << Hex("11223344");
    // When the user-information holds no plain initiate request, hasInitiateRequest stays false.
    // dlmsVersion then keeps the fresh Aarq's 6, as the next row without user-information also
    // shows.
    QTest::newRow("ciphered initiate in user-information")
        << Hex("6014A109060760857405080101BE07040521 01020304") << 1 << 0 << false << 6 << QByteArray();
    QTest::newRow("no user-information") << Hex("600BA109060760857405080101") << 1 << 0 << false << 6 << QByteArray();
}

// Nothing is built here; each AARQ is only parsed and must still be consumed to its last byte.
void TestAarq::tolerated()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, context);
    QFETCH(int, mechanism);
    QFETCH(bool, hasInitiate);
    QFETCH(int, version);
    QFETCH(QByteArray, dedicatedKey);

    CGXByteBuffer buffer = ToBuffer(apdu);
    Aarq parsed;
    QCOMPARE(ParseAarq(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.applicationContextName), context);
    QCOMPARE(int(parsed.mechanismId), mechanism);
    QCOMPARE(parsed.hasInitiateRequest, hasInitiate);
    QCOMPARE(int(parsed.initiate.dlmsVersion), version);
    QCOMPARE(ToBytes(parsed.initiate.dedicatedKey), dedicatedKey);
}

// ENCODING_FAILED is expected where a length runs past the bytes available. INVALID_TAG is
// expected for the other malformed forms, including indefinite length and a wrong conformance
// length.
void TestAarq::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    // Identical to the derived public-client AARQ except the first byte, 61 instead of 60.
    QTest::newRow("AARE tag") << Hex("611DA109060760857405080101BE10040E01000000065F1F0400001E5DFFFF")
                              << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("no application context") << Hex("6012BE10040E01000000065F1F0400001E5DFFFF")
                                            << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("context not an OID") << Hex("601DA109040760857405080101BE10040E01000000065F1F0400001E5DFFFF")
                                        << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("indefinite length") << Hex("6080A109060760857405080101") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // The length byte declares 0x7F = 127 content bytes while only 11 follow.
    QTest::newRow("length beyond the data") << Hex("607FA109060760857405080101") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    // A long-form length far past the data is refused with the same code as the short form above.
    QTest::newRow("four-byte length beyond the data")
        << Hex("6084FFFFFFFFA109060760857405080101") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("field length beyond the AARQ")
        << Hex("600DA10906076085740508010100") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("user-information not an octet string")
        << Hex("601DA109060760857405080101BE10030E01000000065F1F0400001E5DFFFF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("conformance tag wrong")
        << Hex("601DA109060760857405080101BE10040E01000000065F1E0400001E5DFFFF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("conformance length wrong")
        << Hex("601DA109060760857405080101BE10040E01000000065F1F0300001E5DFFFF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("initiate cut short")
        << Hex("601BA109060760857405080101BE0E040C01000000065F1F0400001E5D") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("dedicated key longer than the initiate")
        << Hex("6023A109060760857405080101BE16041401017F11223344010100065F1F0400001E5DFFFF")
        << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("optional flag neither 0 nor 1")
        << Hex("601DA109060760857405080101BE10040E01020000065F1F0400001E5DFFFF") << int(DLMS_ERROR_CODE_INVALID_TAG);
}

// mechanismId is preset to 9, so the check after the call shows that a refused AARQ leaves the
// output untouched. The position check shows the buffer ends where it started.
void TestAarq::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    Aarq parsed;
    parsed.mechanismId = 9;
    QCOMPARE(ParseAarq(buffer, parsed), code);
    QCOMPARE(buffer.GetPosition(), 0ul);
    QCOMPARE(int(parsed.mechanismId), 9);
}

void TestAarq::truncated()
{
    // Uses the two recordings that carry a mechanism name and an authentication value.
    CheckTruncations<Aarq>(Hex(kRecordedHigh), Parse);
    CheckTruncations<Aarq>(Hex(kRecordedLow), Parse);
}

void TestAarq::corrupted()
{
    // Only the HLS recording, the longest of the three, is corrupted.
    CheckCorruptions<Aarq>(Hex(kRecordedHigh), Parse);
}

void TestAarq::randomInputs()
{
    // 0x60 is the byte that opens every AARQ in this file.
    CheckRandomInputs<Aarq>(0x60, Parse);
}

KORVANE_TEST(TestAarq)
#include "tst_aarq.moc"
