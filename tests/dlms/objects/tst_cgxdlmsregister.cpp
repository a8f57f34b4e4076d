// Drives Register, Extended register and Demand register through their store and write rules with
// the scaler cases of IEC 62056-6-2 and compares the wire bytes with known encodings.
#include "dlms/objects/cgxdlmsdemandregister.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

Q_DECLARE_METATYPE(DLMS_DATA_TYPE)

class TestRegister : public QObject {
    Q_OBJECT
private slots:
    void storeScaled_data();
    void storeScaled();
    void writeScaled_data();
    void writeScaled();
    void scalerFactor_data();
    void scalerFactor();
    void scalerUnit_data();
    void scalerUnit();
    void rawTagIsWireTypeWhenNoneDeclared();
    void setValueDoesNotScale();
    void extendedRegisterCaptureTime();
    void demandRegisterAttributes();
    void demandRegisterScalerIsAttributeFour();
};

void TestRegister::storeScaled_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("scaler");
    QTest::addColumn<int>("heldType");
    QTest::addColumn<double>("held");

    // A non-zero scaler makes the held value a FLOAT64 equal to the integer times ten to the
    // scaler, so 2305 at -1 becomes 230.5. With scaler 0 the value keeps its wire tag.
    QTest::newRow("UINT32 2305, s -1 gives 230.5") << "06 00 00 09 01" << -1 << int(DLMS_DATA_TYPE_FLOAT64) << 230.5;
    QTest::newRow("UINT32 2305, s 0 keeps the tag") << "06 00 00 09 01" << 0 << int(DLMS_DATA_TYPE_UINT32) << 2305.0;
    QTest::newRow("INT32 -15, s 2 gives -1500") << "05 FF FF FF F1" << 2 << int(DLMS_DATA_TYPE_FLOAT64) << -1500.0;
    QTest::newRow("UINT16 7, s -3 gives 0.007") << "12 00 07" << -3 << int(DLMS_DATA_TYPE_FLOAT64) << 0.007;
    QTest::newRow("INT16 -5, s 0 keeps the tag") << "10 FF FB" << 0 << int(DLMS_DATA_TYPE_INT16) << -5.0;
    // An enum is left unscaled even with scaler -1, so it keeps both its tag and its value.
    QTest::newRow("enum is no number and stays") << "16 03" << -1 << int(DLMS_DATA_TYPE_ENUM) << 3.0;
}

void TestRegister::storeScaled()
{
    QFETCH(QString, raw);
    QFETCH(int, scaler);
    QFETCH(int, heldType);
    QFETCH(double, held);

    CGXDLMSRegister reg("1.0.32.7.0.255");
    // The scaler is written as one two's-complement byte. For example, -1 & 0xFF is 255, which is
    // formatted as FF. The unit byte is fixed.
    CGXDLMSVariant scalerUnit = FromHex("02 02 0F " + QString("%1").arg(scaler & 0xFF, 2, 16, QChar('0')).toStdString() + " 16 23");
    // Attribute 3 is set before attribute 2 because the value is scaled with whatever scaler the
    // register holds when it is stored.
    QCOMPARE(reg.SetValue(3, scalerUnit), 0);
    QCOMPARE(Store(reg, 2, raw.toStdString()), 0);
    QCOMPARE(int(reg.GetValue().vt), heldType);
    // Exact: the division by a power of ten keeps 230.5 and 0.007 as the nearest doubles.
    QCOMPARE(reg.GetValue().ToDouble(), held);
}

void TestRegister::writeScaled_data()
{
    QTest::addColumn<double>("held");
    QTest::addColumn<int>("scaler");
    QTest::addColumn<QString>("wire");

    // Writing undoes the scaler and rounds to the declared integer. So 50.4 at -1 gives 504, which
    // is hex 01 F8, and 0.25 at -1 gives 2.5, which rounds away from zero to 3.
    QTest::newRow("50.4 at s -1 rounds to 504") << 50.4 << -1 << "06 00 00 01 F8";
    QTest::newRow("49.8 at s -1 gives 498") << 49.8 << -1 << "06 00 00 01 F2";
    QTest::newRow("0.7 at s -1 gives 7") << 0.7 << -1 << "06 00 00 00 07";
    QTest::newRow("230.7 at s -1 gives 2307") << 230.7 << -1 << "06 00 00 09 03";
    QTest::newRow("230.6 at s 0 rounds to 231") << 230.6 << 0 << "06 00 00 00 E7";
    QTest::newRow("4000 at s 2 gives 40") << 4000.0 << 2 << "06 00 00 00 28";
    QTest::newRow("half away from zero") << 0.25 << -1 << "06 00 00 00 03";
    // Results outside UINT32 are refused. -1.0 at -1 gives -10, and 429496729.6 at -1 gives
    // 4294967296, one above the UINT32 maximum.
    QTest::newRow("-1.0 under UINT32 refused") << -1.0 << -1 << "258";
    QTest::newRow("above UINT32 refused") << 429496729.6 << -1 << "258";
}

void TestRegister::writeScaled()
{
    QFETCH(double, held);
    QFETCH(int, scaler);
    QFETCH(QString, wire);

    CGXDLMSRegister reg("1.0.14.35.0.255");
    // This passes the factor ten to the scaler, building negative powers as a division so that 0.1
    // comes from 1.0 / 10. GetScalerExponent has to recover the integer exponent from that factor.
    reg.SetScaler(scaler < 0 ? 1.0 / std::pow(10, -scaler) : std::pow(10, scaler));
    QCOMPARE(reg.GetScalerExponent(), scaler);
    // Declaring UINT32 for attribute 2 fixes the wire type of the write, whatever type the held
    // double has.
    reg.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    // This SetValue holds the double as given; the scaler is applied only when the value is
    // encoded.
    reg.SetValue(CGXDLMSVariant(held));
    QCOMPARE(QString::fromStdString(WireOf(reg, 2)), wire);
}

void TestRegister::scalerFactor_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("exponent");
    QTest::addColumn<double>("back");

    QTest::newRow("0.1") << 0.1 << -1 << 0.1;
    QTest::newRow("0.001") << 0.001 << -3 << 0.001;
    QTest::newRow("1e-7") << 1e-7 << -7 << 1e-7;
    QTest::newRow("1000") << 1000.0 << 3 << 1000.0;
    // A factor just below 0.1, as arithmetic can produce, must still read as exponent -1 and be
    // reported back as exactly 0.1.
    QTest::newRow("computed 0.1 just below") << 0.09999999999999999 << -1 << 0.1;
    QTest::newRow("1") << 1.0 << 0 << 1.0;
}

void TestRegister::scalerFactor()
{
    QFETCH(double, factor);
    QFETCH(int, exponent);
    QFETCH(double, back);

    CGXDLMSRegister reg;
    reg.SetScaler(factor);
    QCOMPARE(reg.GetScalerExponent(), exponent);
    QCOMPARE(reg.GetScaler(), back);
    // The scaler cache sets back what it read; every exponent must survive the round trip.
    for (int s = -9; s <= 9; ++s) {
        CGXDLMSRegister a;
        // For s = -9 the scaler byte is -9 & 0xFF = 247, formatted as F7. Each exponent enters
        // through attribute 3, and its factor is handed to a second register.
        a.SetValue(3, *std::make_unique<CGXDLMSVariant>(FromHex("02 02 0F " + QString("%1").arg(s & 0xFF, 2, 16, QChar('0')).toStdString() + " 16 1E")));
        CGXDLMSRegister b;
        b.SetScaler(a.GetScaler());
        QCOMPARE(b.GetScalerExponent(), s);
    }
}

void TestRegister::scalerUnit_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("scaler");
    QTest::addColumn<int>("unit");

    QTest::newRow("s -1, V") << "02 02 0F FF 16 23" << 0 << -1 << 35;
    QTest::newRow("s 0, Wh") << "02 02 0F 00 16 1E" << 0 << 0 << 30;
    // Attribute 3 must be a two-element structure with a numeric scaler. A bare scaler, a third
    // element or a text scaler is refused, and scaler and unit stay at 0.
    QTest::newRow("not a structure") << "0F FF" << 258 << 0 << 0;
    QTest::newRow("structure of three") << "02 03 0F FF 16 23 16 00" << 258 << 0 << 0;
    QTest::newRow("scaler as text") << "02 02 0A 01 31 16 23" << 258 << 0 << 0;
}

void TestRegister::scalerUnit()
{
    QFETCH(QString, bytes);
    QFETCH(int, code);
    QFETCH(int, scaler);
    QFETCH(int, unit);

    CGXDLMSRegister reg;
    QCOMPARE(Store(reg, 3, bytes.toStdString()), code);
    QCOMPARE(reg.GetScalerExponent(), scaler);
    QCOMPARE(reg.GetUnit(), unit);
    // Only accepted structures are encoded back, because a refused store leaves nothing new to
    // compare.
    if (code == 0)
        QCOMPARE(QString::fromStdString(WireOf(reg, 3)), bytes);
    DLMS_DATA_TYPE type;
    // The type of attribute 3 is fixed. The request for UINT32 has no effect, and the reported
    // type stays STRUCTURE.
    reg.SetDataType(3, DLMS_DATA_TYPE_UINT32);
    reg.GetDataType(3, type);
    QCOMPARE(type, DLMS_DATA_TYPE_STRUCTURE);
}

void TestRegister::rawTagIsWireTypeWhenNoneDeclared()
{
    CGXDLMSRegister reg;
    // No data type is declared for attribute 2, so the tag of the stored value becomes the write
    // type. Here that is UINT16 500, which at scaler -1 is held as 50.0.
    QCOMPARE(Store(reg, 3, "02 02 0F FF 16 1B"), 0);
    QCOMPARE(Store(reg, 2, "12 01 F4"), 0);
    QCOMPARE(reg.GetValue().ToDouble(), 50.0);
    QCOMPARE(QString::fromStdString(WireOf(reg, 2)), QString("12 01 F4"));
    // 6553.6 at scaler -1 is 65536, one above the UINT16 range taken from the stored tag, so the
    // write is refused.
    reg.SetValue(CGXDLMSVariant(6553.6));
    QCOMPARE(QString::fromStdString(WireOf(reg, 2)), QString("258"));
}

void TestRegister::setValueDoesNotScale()
{
    CGXDLMSRegister reg;
    QCOMPARE(Store(reg, 3, "02 02 0F FE 16 1B"), 0);
    // SetValue holds 12.34 unscaled. Encoding with scaler -2 gives 1234, which is hex 04 D2.
    reg.SetValue(CGXDLMSVariant(12.34));
    QCOMPARE(reg.GetValue().ToDouble(), 12.34);
    reg.SetDataType(2, DLMS_DATA_TYPE_INT32);
    QCOMPARE(QString::fromStdString(WireOf(reg, 2)), QString("05 00 00 04 D2"));
}

void TestRegister::extendedRegisterCaptureTime()
{
    CGXDLMSExtendedRegister reg("1.0.1.6.0.255");
    QCOMPARE(reg.GetObjectType(), DLMS_OBJECT_TYPE_EXTENDED_REGISTER);
    QCOMPARE(reg.GetAttributeCount(), 5);
    // With scaler -3, the stored 12345 (hex 30 39) is held as 12.345.
    QCOMPARE(Store(reg, 3, "02 02 0F FD 16 1B"), 0);
    QCOMPARE(Store(reg, 2, "06 00 00 30 39"), 0);
    QCOMPARE(reg.GetValue().ToDouble(), 12.345);
    // The capture time is a 12-byte date-time octet string. The 5-byte form further down is
    // refused with 258.
    QCOMPARE(Store(reg, 5, "09 0C 07 E8 01 0F 01 0C 00 00 00 80 00 FF"), 0);
    QCOMPARE(reg.GetCaptureTime().GetValue().tm_hour, 12);
    QCOMPARE(QString::fromStdString(WireOf(reg, 5)), QString("09 0C 07 E8 01 0F 01 0C 00 00 00 80 00 FF"));
    QCOMPARE(Store(reg, 5, "09 05 07 E8 01 0F 01"), 258);
    QCOMPARE(Store(reg, 4, "11 80"), 0);
    QCOMPARE(QString::fromStdString(WireOf(reg, 4)), QString("11 80"));
}

void TestRegister::demandRegisterAttributes()
{
    CGXDLMSDemandRegister reg("1.0.1.4.0.255");
    QCOMPARE(reg.GetAttributeCount(), 9);
    // The demand register keeps its scaler_unit in attribute 4, and both average values are scaled
    // by it. 15 and 25 at -1 give 1.5 and 2.5.
    QCOMPARE(Store(reg, 4, "02 02 0F FF 16 1B"), 0);
    QCOMPARE(Store(reg, 2, "06 00 00 00 0F"), 0);
    QCOMPARE(reg.GetCurrentAverageValue().ToDouble(), 1.5);
    QCOMPARE(Store(reg, 3, "06 00 00 00 19"), 0);
    QCOMPARE(reg.GetLastAverageValue().ToDouble(), 2.5);
    // Writing attribute 2 back gives the raw 15 with its UINT32 tag, not the held 1.5.
    QCOMPARE(QString::fromStdString(WireOf(reg, 2)), QString("06 00 00 00 0F"));
    // The period of 900 is encoded as hex 03 84.
    QCOMPARE(Store(reg, 8, "06 00 00 03 84"), 0);
    QCOMPARE(reg.GetPeriod(), 900u);
    QCOMPARE(Store(reg, 9, "12 00 02"), 0);
    QCOMPARE(QString::fromStdString(WireOf(reg, 9)), QString("12 00 02"));
    // Attribute 9 takes the two-byte form, and a UINT32 value of 65536 does not fit, so the store
    // is refused.
    QCOMPARE(Store(reg, 9, "06 00 01 00 00"), 258);
    QCOMPARE(Store(reg, 7, "09 0C 07 E8 01 0F 01 0C 00 00 00 80 00 FF"), 0);
    QCOMPARE(reg.GetStartTimeCurrent().GetValue().tm_mday, 15);
}

void TestRegister::demandRegisterScalerIsAttributeFour()
{
    CGXDLMSDemandRegister reg;
    // A scaler_unit-shaped value in attribute 3 is a last average value, never a scaler.
    QCOMPARE(Store(reg, 3, "02 02 0F FF 16 1B"), 0);
    QCOMPARE(reg.GetScalerExponent(), 0);
    QCOMPARE(reg.GetScaler(), 1.0);
    // A one-element structure in attribute 4 is refused.
    QCOMPARE(Store(reg, 4, "02 01 0F 00"), 258);
}

KORVANE_TEST(TestRegister)
#include "tst_cgxdlmsregister.moc"
