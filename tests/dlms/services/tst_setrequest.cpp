// Drives the SET-Request codec with the derived writes and block transfers, splits long values by the
// server's PDU size and checks the malformed requests a meter must refuse.
#include "dlms/services/setrequest.h"
#include "dlms/codec/errorcodes.h"
#include "tests/dlms/services/apducheck.h"

#include "testregistry.h"

#include <QtTest>

using namespace dlms::services;
using namespace apducheck;

class TestSetRequest : public QObject {
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void refused_data();
    void refused();
    void buildRefused();
    void split_data();
    void split();
    void randomInputs();
};

namespace {

// An octet-string Data of exactly size encoded bytes (size >= 5), content counting up.
QByteArray OctetStringOfSize(int size)
{
    const bool longForm = size > 0xFFFF;
    const int content = size - (longForm ? 6 : 4);
    QByteArray data = Hex(longForm ? "0984" : "0982");
    if (longForm)
        data.append(char(content >> 24)).append(char((content >> 16) & 0xFF));
    data.append(char((content >> 8) & 0xFF)).append(char(content & 0xFF));
    for (int i = 0; i < content; ++i)
        data.append(char(i));
    return data;
}

} // namespace

void TestSetRequest::roundTrip_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("type");
    QTest::addColumn<QByteArray>("descriptor");
    QTest::addColumn<bool>("last");
    QTest::addColumn<uint>("block");
    QTest::addColumn<QByteArray>("data");

    // The derived writes: class, logical name and attribute, then the value.
    const struct {
        const char* name;
        const char* descriptor;
        const char* value;
    } writes[] = {
        {"register threshold 50.4 Hz as UINT32", "0003 01000E2300FF 02", "06000001F8"},
        {"limiter threshold 4000 W", "0047 0000110000FF 04", "0600009C40"},
        {"limiter duration off", "0047 0000110000FF 06", "06FFFFFFFF"},
        {"cover flag 255 as UINT8", "0001 0001600B62FF 02", "11FF"},
        {"serial number octet string", "0001 0000600100FF 02", "090D31323334353637383930313233"},
        {"LLS secret", "000F 0000280002FF 07", "09083132333435363738"},
        {"HDLC comm speed enum", "0017 0000160000FF 02", "1605"},
        {"clock 2024-03-13 15:20:30", "0008 0000010000FF 02", "090C07E8030D030F141E008000FF"},
    };
    for (const auto& w : writes) {
        const QByteArray descriptor = Hex(w.descriptor);
        QTest::newRow(w.name) << Hex("C101C1") + descriptor + Hex("00") + Hex(w.value) << 1 << descriptor << true
                              << 0u << Hex(w.value);
    }
    QTest::newRow("first datablock") << Hex("C102C100140000 0D0000FF06000000000001050102030405") << 2
                                     << Hex("00140000 0D0000FF06") << false << 1u << Hex("0102030405");
    QTest::newRow("middle datablock") << Hex("C103C1000000000203AABBCC") << 3 << QByteArray() << false << 2u
                                      << Hex("AABBCC");
    QTest::newRow("last datablock, long form length")
        << Hex("C103C10100000003 8180") + QByteArray(128, 'z') << 3 << QByteArray() << true << 3u
        << QByteArray(128, 'z');
}

void TestSetRequest::roundTrip()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, type);
    QFETCH(QByteArray, descriptor);
    QFETCH(bool, last);
    QFETCH(uint, block);
    QFETCH(QByteArray, data);

    SetRequest request;
    request.type = static_cast<SetRequestType>(type);
    if (!descriptor.isEmpty()) {
        CGXByteBuffer bytes = ToBuffer(descriptor);
        bytes.GetUInt16(&request.attribute.classId);
        bytes.Get(request.attribute.logicalName.data(), 6);
        bytes.GetUInt8(&request.attribute.attributeId);
    }
    request.lastBlock = last;
    request.blockNumber = block;
    request.data = ToBuffer(data);
    CGXByteBuffer built;
    QCOMPARE(BuildSetRequest(request, built), 0);
    QCOMPARE(ToBytes(built).toHex(' ').toUpper(), apdu.toHex(' ').toUpper());

    CGXByteBuffer buffer = ToBuffer(apdu);
    SetRequest parsed;
    QCOMPARE(ParseSetRequest(buffer, parsed), 0);
    QCOMPARE(buffer.GetPosition(), buffer.GetSize());
    QCOMPARE(int(parsed.type), type);
    QCOMPARE(int(parsed.invokeIdAndPriority), 0xC1);
    if (!descriptor.isEmpty())
        QVERIFY(parsed.attribute == request.attribute);
    QVERIFY(!parsed.hasAccess);
    QCOMPARE(parsed.lastBlock, last);
    QCOMPARE(uint(parsed.blockNumber), block);
    QCOMPARE(ToBytes(parsed.data), data);
    CheckTruncations<SetRequest>(apdu, ParseSetRequest);
    if (apdu.size() < 64)
        CheckCorruptions<SetRequest>(apdu, ParseSetRequest);
}

void TestSetRequest::refused_data()
{
    QTest::addColumn<QByteArray>("apdu");
    QTest::addColumn<int>("code");

    QTest::newRow("ACTION tag") << Hex("C301C100080000010000FF020011FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("with-list") << Hex("C104C101000800000100 00FF02000111FF") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("first datablock with list") << Hex("C105C101") << int(DLMS_ERROR_CODE_NOT_IMPLEMENTED);
    QTest::newRow("unknown choice") << Hex("C106C100080000010000FF020011FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("access flag 05") << Hex("C101C100080000010000FF020511FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("value with unknown tag") << Hex("C101C100080000010000FF0200FF") << int(DLMS_ERROR_CODE_INVALID_TAG);
    QTest::newRow("value missing") << Hex("C101C100080000010000FF0200") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("structure count beyond the data")
        << Hex("C101C100080000010000FF0200027F11FF") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
    QTest::newRow("block length beyond the data") << Hex("C103C1010000000209AABB") << int(DLMS_ERROR_CODE_ENCODING_FAILED);
}

void TestSetRequest::refused()
{
    QFETCH(QByteArray, apdu);
    QFETCH(int, code);

    CGXByteBuffer buffer = ToBuffer(apdu);
    SetRequest parsed;
    parsed.blockNumber = 77;
    QCOMPARE(ParseSetRequest(buffer, parsed), code);
    QCOMPARE(buffer.GetPosition(), 0ul);
    QCOMPARE(uint(parsed.blockNumber), 77u);
}

void TestSetRequest::buildRefused()
{
    SetRequest request;
    request.data = ToBuffer(Hex("1101 1102"));
    CGXByteBuffer built = ToBuffer(Hex("AA"));
    QCOMPARE(BuildSetRequest(request, built), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(ToBytes(built), Hex("AA"));
    std::vector<CGXByteBuffer> apdus(2);
    QCOMPARE(BuildSetRequests(request.attribute, request.data, 512, apdus), int(DLMS_ERROR_CODE_INVALID_PARAMETER));
    QCOMPARE(apdus.size(), size_t(2));
}

void TestSetRequest::split_data()
{
    QTest::addColumn<int>("dataSize");
    QTest::addColumn<int>("maxPdu");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("count");

    QTest::newRow("fits exactly") << 243 << 256 << 0 << 1;
    QTest::newRow("one byte too long") << 244 << 256 << 0 << 2;
    QTest::newRow("tariff-sized table at 256") << 6000 << 256 << 0 << 25;
    QTest::newRow("beyond 64 KiB at 65535") << 70000 << 65535 << 0 << 2;
    QTest::newRow("smallest usable PDU: 1 byte, then 11 per block") << 30 << 20 << 0 << 4;
    QTest::newRow("PDU too small for any block") << 30 << 19 << int(DLMS_ERROR_CODE_INVALID_PARAMETER) << 0;
}

void TestSetRequest::split()
{
    QFETCH(int, dataSize);
    QFETCH(int, maxPdu);
    QFETCH(int, code);
    QFETCH(int, count);

    CosemAttributeDescriptor attribute;
    attribute.classId = 20;
    attribute.logicalName = {0, 0, 13, 0, 0, 255};
    attribute.attributeId = 6;
    const QByteArray data = OctetStringOfSize(dataSize);
    std::vector<CGXByteBuffer> apdus;
    QCOMPARE(BuildSetRequests(attribute, ToBuffer(data), static_cast<unsigned long>(maxPdu), apdus), code);
    QCOMPARE(int(apdus.size()), count);
    if (code != 0)
        return;

    QByteArray joined;
    for (size_t i = 0; i < apdus.size(); ++i) {
        QVERIFY(apdus[i].GetSize() <= static_cast<unsigned long>(maxPdu));
        SetRequest parsed;
        QCOMPARE(ParseSetRequest(apdus[i], parsed), 0);
        QCOMPARE(apdus[i].Available(), 0ul);
        if (count == 1) {
            QCOMPARE(int(parsed.type), int(SetRequestType::Normal));
        } else {
            QCOMPARE(int(parsed.type),
                     int(i == 0 ? SetRequestType::WithFirstDatablock : SetRequestType::WithDatablock));
            QCOMPARE(uint(parsed.blockNumber), uint(i + 1));
            QCOMPARE(parsed.lastBlock, i + 1 == apdus.size());
        }
        if (i == 0)
            QVERIFY(parsed.attribute == attribute);
        joined += ToBytes(parsed.data);
    }
    QCOMPARE(joined, data);
}

void TestSetRequest::randomInputs()
{
    CheckRandomInputs<SetRequest>(0xC1, ParseSetRequest);
}

KORVANE_TEST(TestSetRequest)
#include "tst_setrequest.moc"
