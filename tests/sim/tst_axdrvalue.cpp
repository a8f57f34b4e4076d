// Encodes and decodes the simulator's A-XDR values against the byte vectors of the reference, and
// reads the typed JSON of the meter files.
#include "sim/axdrvalue.h"

#include <QJsonDocument>
#include "testregistry.h"

#include <QtTest>

// Registers AxdrValue with the meta-type system so it can serve as a QTest data column.
Q_DECLARE_METATYPE(AxdrValue)

namespace {

// A two-element structure of an int8 scaler and an enum unit; scalerUnit(-1, 35) is the first
// round-trip row.
AxdrValue scalerUnit(int scaler, int unit)
{
    return AxdrValue::list(AxdrValue::Structure, {AxdrValue::integer(AxdrValue::Int8, scaler),
                                                  AxdrValue::integer(AxdrValue::Enum, unit)});
}

// Four elements: the class id as uint16, the logical name, the attribute index fixed at 2 as int8,
// and a uint16 data index of 0.
AxdrValue captureObject(int classId, const QString& ln)
{
    return AxdrValue::list(AxdrValue::Structure,
        {AxdrValue::integer(AxdrValue::UInt16, classId), AxdrValue::logicalName(ln),
         AxdrValue::integer(AxdrValue::Int8, 2), AxdrValue::integer(AxdrValue::UInt16, 0)});
}

}

class TestAxdrValue : public QObject
{
    Q_OBJECT
private slots:
    void roundTrip_data();
    void roundTrip();
    void truncated_data();
    void truncated();
    void json_data();
    void json();
    void dateTimeBytes();
};

// Each row pairs a value with its exact encoding. The empty array, null and 200-byte octet string
// rows cover zero lengths and a length past the one-byte form.
void TestAxdrValue::roundTrip_data()
{
    QTest::addColumn<AxdrValue>("value");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("scaler_unit V, -1") << scalerUnit(-1, 35) << QByteArray::fromHex("02020FFF1623");
    QTest::newRow("scaler_unit Wh, 0") << scalerUnit(0, 30) << QByteArray::fromHex("02020F00161E");
    QTest::newRow("capture objects clock and voltage")
        << AxdrValue::list(AxdrValue::Array, {captureObject(8, "0.0.1.0.0.255"), captureObject(3, "1.0.12.7.0.255")})
        << QByteArray::fromHex("0102020412000809060000010000FF0F02120000020412000309060100" "0C0700FF0F02120000");
    QTest::newRow("clock 2024-01-15 12:00")
        << AxdrValue::dateTime(QDateTime(QDate(2024, 1, 15), QTime(12, 0)))
        << QByteArray::fromHex("090C07E8010F010C000000800 0FF");
    QTest::newRow("uint32 limiter off") << AxdrValue::integer(AxdrValue::UInt32, 0xFFFFFFFFLL)
                                        << QByteArray::fromHex("06FFFFFFFF");
    QTest::newRow("int16 -30") << AxdrValue::integer(AxdrValue::Int16, -30) << QByteArray::fromHex("10FFE2");
    QTest::newRow("int8 -1") << AxdrValue::integer(AxdrValue::Int8, -1) << QByteArray::fromHex("0FFF");
    QTest::newRow("boolean") << AxdrValue::integer(AxdrValue::Boolean, 1) << QByteArray::fromHex("0301");
    QTest::newRow("empty array") << AxdrValue::list(AxdrValue::Array, {}) << QByteArray::fromHex("0100");
    QTest::newRow("null") << AxdrValue() << QByteArray::fromHex("00");
    QTest::newRow("float64 230.5") << AxdrValue::real(AxdrValue::Float64, 230.5)
                                   << QByteArray::fromHex("18406CD00000000000");
    QTest::newRow("octet string of 200 bytes, two-byte length")
        << AxdrValue::bytes(AxdrValue::OctetString, QByteArray(200, 'a'))
        << QByteArray::fromHex("0981C8") + QByteArray(200, 'a');
}

// Spaced hex makes a mismatch point at the differing byte. Decoding must end exactly at the last
// byte, so a position equal to the size shows nothing was left over or read past, and the decoded
// value must equal the original.
void TestAxdrValue::roundTrip()
{
    QFETCH(AxdrValue, value);
    QFETCH(QByteArray, bytes);
    QCOMPARE(value.encode().toHex(' '), bytes.toHex(' '));
    AxdrValue decoded;
    int position = 0;
    QVERIFY(AxdrValue::decode(bytes, position, decoded));
    QCOMPARE(position, bytes.size());
    QVERIFY(decoded == value);
}

// Inputs decode must refuse: short data, lengths or counts beyond the data, an unknown tag, an
// unhandled length form and empty input.
void TestAxdrValue::truncated_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("uint32 cut short") << QByteArray::fromHex("060000");
    QTest::newRow("octet string longer than the data") << QByteArray::fromHex("090C07E8");
    QTest::newRow("structure missing an element") << QByteArray::fromHex("02020F00");
    QTest::newRow("unknown tag") << QByteArray::fromHex("FE00");
    QTest::newRow("length form 0x85") << QByteArray::fromHex("0985000000000001");
    QTest::newRow("nothing") << QByteArray();
}

// decoded starts as a uint8 7 and position at 0, so the checks prove that a refused decode neither
// overwrites the output nor advances the position.
void TestAxdrValue::truncated()
{
    QFETCH(QByteArray, bytes);
    AxdrValue decoded = AxdrValue::integer(AxdrValue::UInt8, 7);
    int position = 0;
    QVERIFY(!AxdrValue::decode(bytes, position, decoded));
    QCOMPARE(position, 0);
    QCOMPARE(decoded.toInteger(), 7);
}

void TestAxdrValue::json_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("ascii octet string") << QByteArray(R"({"type": "octetstring", "ascii": "V5.512"})")
                                        << QByteArray::fromHex("090656352E353132");
    QTest::newRow("logical name") << QByteArray(R"({"type": "octetstring", "ln": "0.0.40.0.2.255"})")
                                  << QByteArray::fromHex("090600002800 02FF");
    QTest::newRow("large unsigned as text") << QByteArray(R"({"type": "uint32", "value": "4294967291"})")
                                            << QByteArray::fromHex("06FFFFFFFB");
    QTest::newRow("structure") << QByteArray(R"({"type": "structure", "value": [{"type": "int8", "value": -2}, {"type": "enum", "value": 33}]})")
                               << QByteArray::fromHex("02020FFE1621");
}

// The row's object is wrapped in brackets so the parsed document is an array whose first element
// is the QJsonValue fromJson takes; on failure, its error text becomes the message.
void TestAxdrValue::json()
{
    QFETCH(QByteArray, json);
    QFETCH(QByteArray, bytes);
    AxdrValue value;
    QString error;
    QVERIFY2(AxdrValue::fromJson(QJsonDocument::fromJson("[" + json + "]").array().first(), value, error),
             qPrintable(error));
    QCOMPARE(value.encode().toHex(' '), bytes.toHex(' '));
}

// The second input must give an invalid QDateTime, so callers test isValid rather than receiving a
// made-up time.
void TestAxdrValue::dateTimeBytes()
{
    // A client's bound carries deviation 80 00 and status FF; a wrong weekday byte is no error.
    const QDateTime time = AxdrValue::dateTimeFromBytes(QByteArray::fromHex("07E8010F070C1E0500800 0FF"));
    QCOMPARE(time, QDateTime(QDate(2024, 1, 15), QTime(12, 30, 5)));
    QVERIFY(!AxdrValue::dateTimeFromBytes(QByteArray::fromHex("FFFF0101FF000000008000FF")).isValid());
}

KORVANE_TEST(TestAxdrValue)
#include "tst_axdrvalue.moc"
