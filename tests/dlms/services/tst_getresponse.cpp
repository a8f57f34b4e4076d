// Drives BuildGetResponse/ParseGetResponse with the recorded and derived GET responses (data,
// data-access-result, data blocks) and the malformed responses a client must refuse.
#include "dlms/services/getresponse.h"
#include "dlms/codec/axdr.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

class TestGetResponse : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void buildRefused_data();
    void buildRefused();
    void randomInputs();
};

void TestGetResponse::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("result");
    QTest::addColumn<bool>("last");
    QTest::addColumn<uint>("block");
    QTest::addColumn<QByteArray>("data");

    // Normal rows are tag C4, choice 01, invoke byte C1, result choice 00 and then one encoded
    // Data value.
    QTest::newRow("recorded session, serial number")
        << Hex("C401C100090F504545522D30303031323334353637") << 1 << 0 << true << 0u
        << Hex("090F504545522D30303031323334353637");
    QTest::newRow("derived, clock 2024-01-15 12:00")
        << Hex("C401C100090C07E8010F010C0000008000FF") << 1 << 0 << true << 0u << Hex("090C07E8010F010C0000008000FF");
    const char* rows = "0102020309 0C07E8010F01001E00008000FF1100060000006402030 90C07E8010F0101000000"
                       "8000FF118006000000 6E";
    QTest::newRow("derived, two profile rows")
        << Hex(QByteArray("C401C100").append(rows).constData()) << 1 << 0 << true << 0u << Hex(rows);
    // With result choice 01 the next byte is the data-access-result, 04 here, and no data follows.
    QTest::newRow("object undefined") << Hex("C401C10104") << 1 << 4 << true << 0u << QByteArray();
    QTest::newRow("other reason") << Hex("C401C101FA") << 1 << 250 << true << 0u << QByteArray();
    // Block rows, choice 02, carry a last-block byte, a four-byte block number, a result choice,
    // and then either a length-prefixed raw chunk or a result byte. Here that is 00 (not last),
    // block 1, choice 00, length 03 and the bytes 01 02 03.
    QTest::newRow("first block of three bytes") << Hex("C402C1000000000100030102 03") << 2 << 0 << false << 1u
                                                << Hex("010203");
    // A length of 256 needs the long form 82 01 00: a marker byte followed by two length bytes.
    QTest::newRow("last block") << Hex("C402C1010000000200820100") + QByteArray(256, 'x') << 2 << 0 << true << 2u
                                << QByteArray(256, 'x');
    // A failed block carries result choice 01 and the result byte 0E, which the data column gives
    // as 14.
    QTest::newRow("block with data-block-unavailable") << Hex("C402C10100000003010E") << 2 << 14 << true << 3u
                                                       << QByteArray();
}

void TestGetResponse::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, type);
    QFETCH(int, result);
    QFETCH(bool, last);
    QFETCH(uint, block);
    QFETCH(QByteArray, data);

    GetResponse response;
    response.type = static_cast<GetResponseType>(type);
    response.dataAccessResult = static_cast<unsigned char>(result);
    response.lastBlock = last;
    response.blockNumber = block;
    response.data = ToBuffer(data);
    CGXByteBuffer built;
    QCOMPARE(BuildGetResponse(response, built), 0);
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), apdu.toHex(' ').toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    GetResponse parsed;
    QCOMPARE(ParseGetResponse(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.type), type);
    QCOMPARE(int(parsed.invokeIdAndPriority), 0xC1);
    QCOMPARE(int(parsed.dataAccessResult), result);
    QCOMPARE(parsed.lastBlock, last);
    QCOMPARE(uint(parsed.blockNumber), block);
    QCOMPARE(ToBytes(parsed.data), data);
    // A Normal response carries its Data decoded as well; a block carries raw bytes only.
    CGXDLMSVariant expected;
    // Only type 1 with result 0 carries a decoded value. For every other row the expected variant
    // stays default, so parsed.value must stay default too.
    if (type == 1 && result == 0) {
        CGXByteBuffer encoded = ToBuffer(data);
        QCOMPARE(dlms::axdr::Decode(encoded, expected), 0);
    }
    // The variant type is compared on its own before the full comparison, whose failure message
    // prints the parsed value.
    QCOMPARE(int(parsed.value.vt), int(expected.vt));
    QVERIFY2(parsed.value == expected, parsed.value.ToString().c_str());
    CheckTruncations<GetResponse>(apdu, ParseGetResponse);
    // The corruption pass runs only for APDUs under 64 bytes, which leaves out the 256-byte
    // last-block row.
    if (apdu.size() < 64)
        CheckCorruptions<GetResponse>(apdu, ParseGetResponse);
}

void TestGetResponse::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    QTest::newRow("GET-Request tag") << Hex("C001C100090100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("with-list") << Hex("C403C1010009 0100") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("unknown choice") << Hex("C405C100090100") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("result choice 02") << Hex("C401C10209") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // An error flag followed by the result byte 0 gets its own code, INVALID_RESPONSE, not
    // INVALID_TAG.
    QTest::newRow("error flagged with result 0") << Hex("C401C10100") << int(DLMS_ERROR_CODE_INVALID_RESPONSE);
    QTest::newRow("unknown data tag") << Hex("C401C100FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("array count beyond the data") << Hex("C401C100010511 00") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("octet-string length beyond the data") << Hex("C401C100097F00") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    // The length marker 83 is refused with INVALID_TAG, while the 82 and 84 forms in other rows
    // are accepted or checked against the data.
    QTest::newRow("octet-string, length form 83") << Hex("C401C10009830000 01 00") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("block raw length beyond the data") << Hex("C402C101000000010005 0102")
                                                      << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("block raw, four-byte length beyond the data")
        << Hex("C402C1010000000100 84FFFFFFFF0102") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("block result choice 02") << Hex("C402C10100000001020E") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // Two hundred nested one-element arrays must be refused with INVALID_TAG, so the data decoder
    // stops below that depth.
    QTest::newRow("nesting deeper than any attribute")
        << Hex("C401C100" + QByteArray("0101").repeated(200) + "00") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("empty") << QByteArray() << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

void TestGetResponse::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    GetResponse parsed;
    // The sentinel 77 checks that a refused parse also leaves the output struct untouched.
    parsed.blockNumber = 77;
    QCOMPARE(ParseGetResponse(buffer, parsed), code);
    QCOMPARE(buffer.GetPosition(), 0ul);
    QCOMPARE(uint(parsed.blockNumber), 77u);
}

void TestGetResponse::buildRefused_data()
{
    QTest::addColumn<QByteArray>("data");

    // BuildGetResponse must refuse data that is not exactly one complete value: no bytes, two
    // values back to back, or a value shorter than its declared length.
    QTest::newRow("no data") << QByteArray();
    QTest::newRow("two values") << Hex("11011102");
    QTest::newRow("truncated value") << Hex("0904 0102");
}

void TestGetResponse::buildRefused()
{
    QFETCH(QByteArray, data);

    GetResponse response;
    response.data = ToBuffer(data);
    // The AA prefix must be the only byte left after a refused build, so a failure appends
    // nothing.
    CGXByteBuffer built = ToBuffer(Hex("AA"));
    QCOMPARE(BuildGetResponse(response, built), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(ToBytes(built), Hex("AA"));
}

void TestGetResponse::randomInputs()
{
    CheckRandomInputs<GetResponse>(0xC4, ParseGetResponse);
}

KORVANE_TEST(TestGetResponse)
#include "tst_getresponse.moc"
