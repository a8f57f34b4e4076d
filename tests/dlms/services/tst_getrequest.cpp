// Drives BuildGetRequest/ParseGetRequest with the recorded and derived GET requests (normal, with
// range and entry selection, next block) and the malformed requests a meter must refuse.
#include "dlms/services/getrequest.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

// Besides round trips and refused APDUs, the class checks that a refused build leaves its output
// buffer as it was. It also runs the parser over random inputs.
class TestGetRequest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void buildRefused();
    void randomInputs();
};

namespace {

const char* const kRangeParameters =
    "020402041200080906000001 0000FF0F02120000090C07E8010F0100000000800 0FF090C07E8011002000000008000FF0100";

// Copies the decoded bytes into a zero-initialised LogicalName; every caller here passes a
// six-byte name.
LogicalName Ln(const char* hex)
{
    LogicalName ln{};
    const QByteArray bytes = Hex(hex);
    std::copy(bytes.begin(), bytes.end(), ln.begin());
    return ln;
}

} // namespace

void TestGetRequest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("classId");
    QTest::addColumn<QByteArray>("ln");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<int>("selector");
    QTest::addColumn<QByteArray>("parameters");
    QTest::addColumn<uint>("block");

    // Normal rows are laid out as tag C0, choice 01, invoke byte C1, a two-byte class id, a
    // six-byte logical name, the attribute id, and then an access flag, where 00 means no
    // selective access.
    QTest::newRow("recorded session, serial number") << Hex("C001C100010000600100FF0200") << 1 << 1
                                                     << Hex("0000600100FF") << 2 << -1 << QByteArray() << 0u;
    QTest::newRow("derived, clock time") << Hex("C001C100080000010000FF0200") << 1 << 8 << Hex("0000010000FF") << 2
                                         << -1 << QByteArray() << 0u;
    // With access flag 01 a selector byte follows, then the raw parameters. Selector 1 carries a
    // range descriptor and selector 2 an entry descriptor.
    QTest::newRow("derived, range read of 1.0.99.1.0.255")
        << Hex(QByteArray("C001C100070100630100FF0201 01").append(kRangeParameters).constData()) << 1 << 7
        << Hex("0100630100FF") << 2 << 1 << Hex(kRangeParameters) << 0u;
    QTest::newRow("entry read, rows 1 to last, all columns")
        << Hex("C001C100070100630100FF020102020406000000010600000000120001120000") << 1 << 7 << Hex("0100630100FF")
        << 2 << 2 << Hex("020406000000010600000000120001120000") << 0u;
    // Next-block rows, choice 02, carry only the invoke byte and a four-byte big-endian block
    // number, so 00 00 00 01 is block 1. The class, name and attribute columns stay zero.
    QTest::newRow("derived, next block after block 1") << Hex("C002C100000001") << 2 << 0 << Hex("000000000000") << 0
                                                       << -1 << QByteArray() << 1u;
    QTest::newRow("next block, large number") << Hex("C002C1FFFFFFFE") << 2 << 0 << Hex("000000000000") << 0 << -1
                                              << QByteArray() << 0xFFFFFFFEu;
}

void TestGetRequest::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, type);
    QFETCH(int, classId);
    QFETCH(QByteArray, ln);
    QFETCH(int, attribute);
    QFETCH(int, selector);
    QFETCH(QByteArray, parameters);
    QFETCH(uint, block);

    GetRequest request;
    request.type = static_cast<GetRequestType>(type);
    request.attribute.classId = static_cast<unsigned short>(classId);
    // Ln takes hex text, so the fetched bytes are turned back into hex before the copy.
    request.attribute.logicalName = Ln(ln.toHex().constData());
    request.attribute.attributeId = static_cast<unsigned char>(attribute);
    // A selector of -1 in the data marks a row without selective access; the selector and
    // parameters set below are then not checked on the parse side.
    request.hasAccess = selector >= 0;
    request.access.selector = static_cast<unsigned char>(selector);
    request.access.parameters = ToBuffer(parameters);
    request.blockNumber = block;
    // The output starts with a byte AA, so the comparison proves that BuildGetRequest appends
    // after existing content instead of overwriting it.
    CGXByteBuffer built = ToBuffer(Hex("AA"));
    QCOMPARE(BuildGetRequest(request, built), 0);
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), (Hex("AA") + apdu).toHex(' ').toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    GetRequest parsed;
    QCOMPARE(ParseGetRequest(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.type), type);
    // The request above never sets an invoke byte. This check therefore relies on the GetRequest
    // default being 0xC1, which is the value the built APDUs must contain.
    QCOMPARE(int(parsed.invokeIdAndPriority), 0xC1);
    // Only the fields of the parsed variant are checked: attribute and access for Normal, the
    // block number for the next-block choice.
    if (parsed.type == GetRequestType::Normal) {
        QVERIFY(parsed.attribute == request.attribute);
        QCOMPARE(parsed.hasAccess, selector >= 0);
        if (parsed.hasAccess) {
            QCOMPARE(int(parsed.access.selector), selector);
            QCOMPARE(ToBytes(parsed.access.parameters), parameters);
        }
    } else {
        QCOMPARE(uint(parsed.blockNumber), block);
    }
    CheckTruncations<GetRequest>(apdu, ParseGetRequest);
    CheckCorruptions<GetRequest>(apdu, ParseGetRequest);
}

void TestGetRequest::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    QTest::newRow("GET-Response tag") << Hex("C401C100080000010000FF0200") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // With-list is a recognised choice that the parser does not handle, so it gets
    // NOT_IMPLEMENTED. Choices 00 and 04 are unknown and get INVALID_TAG.
    QTest::newRow("with-list") << Hex("C003C10100080000010000FF0200") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("unknown choice 04") << Hex("C004C100080000010000FF0200") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("unknown choice 00") << Hex("C000C100080000010000FF0200") << int(DLMS_ERROR_CODE_INVALID_TAG);
    // The access flag accepts only 00 and 01.
    QTest::newRow("access flag 02") << Hex("C001C100080000010000FF0202") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("access without selector") << Hex("C001C100080000010000FF0201") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("access parameters with an unknown tag")
        << Hex("C001C100070100630100FF020101FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("access parameters count beyond the data")
        << Hex("C001C100070100630100FF0201010205") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    // A count written as 84 7F FF FF FF, far past the end of the buffer, must fail with
    // ENCODING_FAILED.
    QTest::newRow("access parameters, four-byte count beyond the data")
        << Hex("C001C100070100630100FF02010101847FFFFFFF") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("empty") << QByteArray() << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

void TestGetRequest::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    GetRequest parsed;
    // The sentinel 77 checks that a refused parse leaves the output untouched as well as leaving
    // the read position at 0.
    parsed.blockNumber = 77;
    QCOMPARE(ParseGetRequest(buffer, parsed), code);
    QCOMPARE(buffer.GetPosition(), 0ul);
    QCOMPARE(uint(parsed.blockNumber), 77u);
}

void TestGetRequest::buildRefused()
{
    GetRequest request;
    // Access parameters 01 02 are refused with INVALID_PARAMETER, and afterwards the buffer must
    // still hold only its AA prefix.
    request.hasAccess = true;
    request.access.selector = 1;
    request.access.parameters = ToBuffer(Hex("0102"));
    CGXByteBuffer built = ToBuffer(Hex("AA"));
    QCOMPARE(BuildGetRequest(request, built), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(ToBytes(built), Hex("AA"));
}

void TestGetRequest::randomInputs()
{
    // The random-input helper is given the GET-Request tag C0 along with the parser.
    CheckRandomInputs<GetRequest>(0xC0, ParseGetRequest);
}

KORVANE_TEST(TestGetRequest)
#include "tst_getrequest.moc"
