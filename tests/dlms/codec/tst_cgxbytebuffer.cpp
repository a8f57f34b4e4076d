// Drives CGXByteBuffer: big-endian appends and reads against byte strings, reads past the end as
// error rows that move nothing, and the hex text forms in both directions.
#include "dlms/codec/cgxbytebuffer.h"
#include "dlms/codec/errorcodes.h"

#include "testregistry.h"

#include <QtTest>

namespace {

// Uses the default ToHexString form, upper-case bytes separated by single blanks, so expected
// values read like the wire bytes.
QString Hex(const CGXByteBuffer& data)
{
    return QString::fromStdString(data.ToHexString());
}

} // namespace

class TestCGXByteBuffer : public QObject {
    Q_OBJECT

private slots:
    void appendsAreBigEndian();
    void readsAdvanceThePosition();
    void readsPastTheEnd_data();
    void readsPastTheEnd();
    void peekAndOverwrite();
    void hexText_data();
    void hexText();
    void positionSizeClearTrim();
    void subArrayAndCompare();
    void appendFromAnotherBuffer();
};

// Each setter appends at the end in big-endian order. For example, -30 as int16 is 0x10000 - 30 =
// 0xFFE2, 230.5f is the IEEE 754 single 0x43668000, and 230.5 is the double 0x406CD00000000000.
// AddString appends the characters with no length byte or terminator.
void TestCGXByteBuffer::appendsAreBigEndian()
{
    CGXByteBuffer data;
    data.SetUInt8(0x7E);
    data.SetUInt16(0xA007);
    data.SetUInt32(0x01020304);
    data.SetUInt64(0x0102030405060708ULL);
    data.SetInt8(-1);
    data.SetInt16(-30);
    data.SetInt32(-2);
    data.SetInt64(-2);
    data.SetFloat(230.5f);
    data.SetDouble(230.5);
    data.AddString("AB");
    data.AddString(std::string("C"));
    const unsigned char raw[] = {0xE6, 0xE6, 0x00};
    data.Set(raw, 3);
    QCOMPARE(Hex(data), QString("7E A0 07 01 02 03 04 01 02 03 04 05 06 07 08 FF FF E2 FF FF FF FE "
                                "FF FF FF FF FF FF FF FE 43 66 80 00 40 6C D0 00 00 00 00 00 41 42 43 E6 E6 00"));
    // Appending never moves the read position, so a buffer built by setters is read from its first
    // byte.
    QCOMPARE(data.GetPosition(), 0UL);
}

void TestCGXByteBuffer::readsAdvanceThePosition()
{
    // Holds the same bytes as the append test minus the three string bytes, so every getter must
    // read back what its matching setter wrote.
    CGXByteBuffer data = CGXByteBuffer::FromHexString(
        "7E A0 07 01 02 03 04 01 02 03 04 05 06 07 08 FF FF E2 FF FF FF FE FF FF FF FF FF FF FF FE "
        "43 66 80 00 40 6C D0 00 00 00 00 00 E6 E6 00");
    unsigned char u8 = 0;
    unsigned short u16 = 0;
    uint32_t u32 = 0;
    uint64_t u64 = 0;
    signed char i8 = 0;
    short i16 = 0;
    int32_t i32 = 0;
    int64_t i64 = 0;
    float f = 0;
    double d = 0;
    unsigned char tail[3] = {};
    QCOMPARE(data.GetUInt8(&u8), 0);
    QCOMPARE(data.GetUInt16(&u16), 0);
    QCOMPARE(data.GetUInt32(&u32), 0);
    QCOMPARE(data.GetUInt64(&u64), 0);
    QCOMPARE(data.GetInt8(&i8), 0);
    QCOMPARE(data.GetInt16(&i16), 0);
    QCOMPARE(data.GetInt32(&i32), 0);
    QCOMPARE(data.GetInt64(&i64), 0);
    QCOMPARE(data.GetFloat(&f), 0);
    QCOMPARE(data.GetDouble(&d), 0);
    // The eleven reads take 1+2+4+8+1+2+4+8+4+8+3 = 45 bytes, exactly the buffer, so Available
    // ends at zero.
    QCOMPARE(data.Get(tail, 3), 0);
    QCOMPARE(u8, static_cast<unsigned char>(0x7E));
    QCOMPARE(u16, static_cast<unsigned short>(0xA007));
    QCOMPARE(u32, 0x01020304u);
    QCOMPARE(u64, 0x0102030405060708ULL);
    QCOMPARE(int(i8), -1);
    QCOMPARE(int(i16), -30);
    QCOMPARE(i32, -2);
    QCOMPARE(i64, int64_t(-2));
    QCOMPARE(f, 230.5f);
    QCOMPARE(d, 230.5);
    QCOMPARE(int(tail[0]), 0xE6);
    QCOMPARE(data.Available(), 0UL);
}

// Each row holds at least one byte fewer than its read needs, so the read must fail with nothing
// consumed.
void TestCGXByteBuffer::readsPastTheEnd_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("width");

    QTest::newRow("uint8 from empty") << "" << 1;
    QTest::newRow("uint16 from one byte") << "01" << 2;
    QTest::newRow("uint32 from three bytes") << "01 02 03" << 4;
    QTest::newRow("uint64 from seven bytes") << "01 02 03 04 05 06 07" << 8;
    QTest::newRow("five bytes from four") << "01 02 03 04" << 5;
}

void TestCGXByteBuffer::readsPastTheEnd()
{
    QFETCH(QString, bytes);
    QFETCH(int, width);

    // The leading AA is read first so the failing read starts at position 1; the position still
    // being 1 afterwards shows a short read neither advances nor rewinds.
    CGXByteBuffer data = CGXByteBuffer::FromHexString("AA " + bytes.toStdString());
    unsigned char skip;
    QCOMPARE(data.GetUInt8(&skip), 0);
    const int tooShort = DLMS_ERROR_CODE_ENCODING_FAILED;
    int ret = 0;
    // The outputs are seeded with 0x11 patterns so the checks below show that a failed read writes
    // nothing into any target.
    unsigned char u8 = 0x11;
    unsigned short u16 = 0x1111;
    uint32_t u32 = 0x11111111;
    uint64_t u64 = 0x1111111111111111ULL;
    unsigned char raw[5] = {0x11, 0x11, 0x11, 0x11, 0x11};
    switch (width) {
    case 1: ret = data.GetUInt8(&u8); break;
    case 2: ret = data.GetUInt16(&u16); break;
    case 4: ret = data.GetUInt32(&u32); break;
    case 8: ret = data.GetUInt64(&u64); break;
    default: ret = data.Get(raw, 5); break;
    }
    QCOMPARE(ret, tooShort);
    QCOMPARE(data.GetPosition(), 1UL);
    QCOMPARE(int(u8), 0x11);
    QCOMPARE(int(u16), 0x1111);
    QCOMPARE(u32, 0x11111111u);
    QCOMPARE(u64, 0x1111111111111111ULL);
    QCOMPARE(int(raw[0]), 0x11);
}

void TestCGXByteBuffer::peekAndOverwrite()
{
    CGXByteBuffer data = CGXByteBuffer::FromHexString("7E A0 00 02 21 21");
    unsigned short format = 0;
    // Index-taking getters read at an absolute offset without moving the position: bytes 1 and 2,
    // A0 00, give 0xA000 while the position stays 0.
    QCOMPARE(data.GetUInt16(1, &format), 0);
    QCOMPARE(int(format), 0xA000);
    QCOMPARE(data.GetPosition(), 0UL);
    // Index-taking setters overwrite in place and never extend the buffer.
    QCOMPARE(data.SetUInt8(2, 0x08), 0);
    QCOMPARE(data.SetUInt16(4, 0x6161), 0);
    QCOMPARE(Hex(data), QString("7E A0 08 02 61 61"));
    // Each of these would touch index 6 of a six-byte buffer: SetUInt16 at 5 needs 5..6, SetUInt32
    // at 3 needs 3..6, and SetUInt8 at 6 is one past the end. All three fail, and the final check
    // shows the contents are untouched.
    QCOMPARE(data.SetUInt16(5, 0), int(DLMS_ERROR_CODE_ENCODING_FAILED));
    QCOMPARE(data.SetUInt32(3, 0), int(DLMS_ERROR_CODE_ENCODING_FAILED));
    QCOMPARE(data.SetUInt8(6, 0), int(DLMS_ERROR_CODE_ENCODING_FAILED));
    uint32_t u32 = 0;
    QCOMPARE(data.GetUInt32(3, &u32), int(DLMS_ERROR_CODE_ENCODING_FAILED));
    // Bytes 2..5 are the overwritten 08, the original 02 and the overwritten 61 61.
    QCOMPARE(data.GetUInt32(2, &u32), 0);
    QCOMPARE(u32, 0x08026161u);
    QCOMPARE(Hex(data), QString("7E A0 08 02 61 61"));
}

void TestCGXByteBuffer::hexText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("bytes");

    // Blanks, tabs, line breaks, packed digits and lower case are all accepted. An odd digit
    // count, a non-hex digit or any other separator gives DLMS_ERROR_CODE_INVALID_PARAMETER and
    // leaves the buffer empty.
    QTest::newRow("blank-separated") << "7E A0 07" << 0 << "7E A0 07";
    QTest::newRow("packed lower case") << "7ea007" << 0 << "7E A0 07";
    QTest::newRow("tabs and line breaks") << " 7E\tA0\r\n07 " << 0 << "7E A0 07";
    QTest::newRow("empty") << "" << 0 << "";
    QTest::newRow("odd digit count") << "7E A" << int(DLMS_ERROR_CODE_INVALID_PARAMETER) << "";
    QTest::newRow("non-hex character") << "7E G0" << int(DLMS_ERROR_CODE_INVALID_PARAMETER) << "";
    QTest::newRow("separator other than blank") << "7E:A0" << int(DLMS_ERROR_CODE_INVALID_PARAMETER) << "";
}

void TestCGXByteBuffer::hexText()
{
    QFETCH(QString, text);
    QFETCH(int, code);
    QFETCH(QString, bytes);

    CGXByteBuffer data;
    QCOMPARE(data.SetHexString(text.toStdString()), code);
    QCOMPARE(Hex(data), bytes);
    // ToHexString(false) writes the same bytes packed, so its text is the expected blank-separated
    // form with the blanks removed.
    QCOMPARE(QString::fromStdString(data.ToHexString(false)), QString(bytes).remove(' '));
}

void TestCGXByteBuffer::positionSizeClearTrim()
{
    CGXByteBuffer data = CGXByteBuffer::FromHexString("01 02 03 04");
    data.SetPosition(3);
    QCOMPARE(data.Available(), 1UL);
    // Position 3 of 4 leaves one byte available, and position 10 is clamped to the size, 4.
    data.SetPosition(10);
    QCOMPARE(data.GetPosition(), 4UL);
    data.SetPosition(2);
    // Trim drops the bytes before the position (01 02) and resets the position to 0.
    data.Trim();
    QCOMPARE(Hex(data), QString("03 04"));
    QCOMPARE(data.GetPosition(), 0UL);
    data.SetPosition(2);
    // Shrinking below the position pulls the position back to the new size, 1; growing back to 3
    // fills the new bytes with zero.
    data.SetSize(1);
    QCOMPARE(data.GetPosition(), 1UL);
    data.SetSize(3);
    QCOMPARE(Hex(data), QString("03 00 00"));
    // Asking for five bytes from index 1 of a three-byte buffer yields only the two bytes that
    // exist.
    QCOMPARE(QString::fromStdString(data.ToHexString(1, 5)), QString("00 00"));
    data.Clear();
    QCOMPARE(data.GetSize(), 0UL);
    QCOMPARE(data.GetPosition(), 0UL);
    // After Clear the storage itself is released, so GetData returns nullptr, not merely a zero
    // size.
    QVERIFY(data.GetData() == nullptr);
    QCOMPARE(Hex(data), QString(""));
}

void TestCGXByteBuffer::subArrayAndCompare()
{
    CGXByteBuffer data = CGXByteBuffer::FromHexString("A1 09 06 07 60 85 74 05 08 01 01");
    CGXByteBuffer oid;
    // SubArray(4, 7) copies seven bytes starting at index 4, which is bytes 4..10 of the eleven.
    QCOMPARE(data.SubArray(4, 7, oid), 0);
    QCOMPARE(Hex(oid), QString("60 85 74 05 08 01 01"));
    // Starting at 5 would need index 11, one past the end; the call fails, and oid keeps its
    // earlier contents instead of being cleared.
    QCOMPARE(data.SubArray(5, 7, oid), int(DLMS_ERROR_CODE_ENCODING_FAILED));
    QCOMPARE(Hex(oid), QString("60 85 74 05 08 01 01"));

    const unsigned char header[] = {0xA1, 0x09, 0x06, 0x07};
    const unsigned char wrong[] = {0xA1, 0x09, 0x06, 0x08};
    // Compare matches at the current position; a mismatch leaves the position alone, while a match
    // advances it by the compared length.
    QVERIFY(!data.Compare(wrong, 4));
    QCOMPARE(data.GetPosition(), 0UL);
    QVERIFY(data.Compare(header, 4));
    QCOMPARE(data.GetPosition(), 4UL);
    const unsigned char tooLong[12] = {};
    // From position 4 only seven bytes remain, so a 12-byte comparison fails on length.
    QVERIFY(!data.Compare(tooLong, 12));
}

void TestCGXByteBuffer::appendFromAnotherBuffer()
{
    CGXByteBuffer source = CGXByteBuffer::FromHexString("01 02 03 04 05");
    CGXByteBuffer target;
    // Set(source, index, count) appends count bytes from index, and without count it appends up to
    // the end of source, giving 02 03 then 04 05. From index 9, past the five-byte source, nothing
    // is appended.
    target.Set(source, 1, 2);
    target.Set(source, 3);
    target.Set(source, 9, 1);
    QCOMPARE(Hex(target), QString("02 03 04 05"));
    // Appending a buffer's own leading bytes to itself works and gives 02 03 04 05 02 03.
    target.Set(target, 0, 2);
    QCOMPARE(Hex(target), QString("02 03 04 05 02 03"));
    CGXByteBuffer copy = target;
    QVERIFY(copy == target);
    // SetUInt8 appends to the copy only; the inequality shows == compares contents and the copy
    // does not change target.
    copy.SetUInt8(0);
    QVERIFY(copy != target);
}

KORVANE_TEST(TestCGXByteBuffer)
#include "tst_cgxbytebuffer.moc"
