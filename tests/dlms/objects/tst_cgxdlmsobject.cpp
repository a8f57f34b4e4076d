// Drives the base object (logical names, declared types, copies), the factory and Data: each write
// is compared with known SET encodings, each refusal with code 258.
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsobjectfactory.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

#include <vector>

// Tests the base DLMS object, the factory and Data, each result checked as 0 or as the refusal
// code 258. A logical name must be six numbers from 0 to 255; a refused name leaves the previous
// name in place. Declared attribute types control how held values are encoded. Copies, slices and
// clones must keep the base part. Objects from the factory are checked for type, name and
// attribute count, then fed malformed values, out-of-range attribute and method indexes, and
// cloned, with only 0 or 258 allowed as store and read results.
class TestObject : public QObject {
    Q_OBJECT
private slots:
    void logicalName_data();
    void logicalName();
    void copyKeepsBasePart();
    void declaredTypes();
    void factory_data();
    void factory();
    void oddValuesNeverBreakAnObject();
    void cloneThroughBase();
    void dataWrite_data();
    void dataWrite();
    void dataStoreKeepsValue();
};

void TestObject::logicalName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("register") << "1.0.32.7.0.255" << true;
    // All zeros are accepted like any other six numbers in range.
    QTest::newRow("all zero") << "0.0.0.0.0.0" << true;
    QTest::newRow("five numbers") << "1.0.32.7.0" << false;
    QTest::newRow("seven numbers") << "1.0.32.7.0.255.1" << false;
    // A number above 255 does not fit one byte of the name and is refused.
    QTest::newRow("256") << "1.0.256.7.0.255" << false;
    QTest::newRow("empty part") << "1..32.7.0.255" << false;
    QTest::newRow("letters") << "a.b.c.d.e.f" << false;
}

void TestObject::logicalName()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);

    CGXDLMSObject object(DLMS_OBJECT_TYPE_DATA, "0.0.96.1.0.255");
    // A refused name returns 258 and must not overwrite the name given to the constructor.
    QCOMPARE(object.SetLogicalName(text.toStdString()), valid ? 0 : 258);
    std::string name;
    QCOMPARE(object.GetLogicalName(name), 0);
    QCOMPARE(QString::fromStdString(name), valid ? text : QString("0.0.96.1.0.255"));
    // Attribute 1 encodes as eight bytes in hex text: two characters for the first byte and three
    // for each further one. That gives 2 + 3 + 6 * 3 = 23 for the tag, the length and the six name
    // bytes.
    if (valid)
        QCOMPARE(QString::fromStdString(WireOf(object, 1)).size(), 2 + 3 + 6 * 3);
}

void TestObject::copyKeepsBasePart()
{
    CGXDLMSRegister reg("1.0.12.7.0.255");
    reg.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    // A list of base-part copies, as the capture-list containers keep them.
    std::vector<CGXDLMSObject> copies;
    // Pushing the register into a vector of the base type slices it; the base part, including the
    // declared type of attribute 2, must survive.
    copies.push_back(reg);
    // A temporary clock is sliced the same way and must keep its type and the encoding of its
    // name.
    copies.push_back(CGXDLMSClock("0.0.1.0.0.255"));
    QCOMPARE(copies[0].GetObjectType(), DLMS_OBJECT_TYPE_REGISTER);
    QCOMPARE(QString::fromStdString(copies[0].GetLogicalName()), QString("1.0.12.7.0.255"));
    DLMS_DATA_TYPE type;
    copies[0].GetDataType(2, type);
    QCOMPARE(type, DLMS_DATA_TYPE_UINT32);
    QCOMPARE(copies[1].GetObjectType(), DLMS_OBJECT_TYPE_CLOCK);
    QCOMPARE(QString::fromStdString(WireOf(copies[1], 1)), QString("09 06 00 00 01 00 00 FF"));
}

void TestObject::declaredTypes()
{
    CGXDLMSData data("1.2.3.4.5.255");
    DLMS_DATA_TYPE type;
    data.GetDataType(2, type);
    QCOMPARE(type, DLMS_DATA_TYPE_NONE);
    data.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    data.GetDataType(2, type);
    QCOMPARE(type, DLMS_DATA_TYPE_UINT32);
    // A value received later does not change the declaration.
    QCOMPARE(Store(data, 2, "11 01"), 0);
    data.GetDataType(2, type);
    QCOMPARE(type, DLMS_DATA_TYPE_UINT32);
    // The value is re-encoded under the UINT32 declaration, not with the tag it arrived with.
    QCOMPARE(QString::fromStdString(WireOf(data, 2)), QString("06 00 00 00 01"));

    CGXDLMSClock clock;
    // A clock ignores a declaration for attribute 2 and keeps reporting octet string.
    clock.SetDataType(2, DLMS_DATA_TYPE_UINT32);
    clock.GetDataType(2, type);
    QCOMPARE(type, DLMS_DATA_TYPE_OCTET_STRING);
}

void TestObject::factory_data()
{
    QTest::addColumn<int>("classId");
    QTest::addColumn<int>("attributes");

    // Each row pairs a class id with the attribute count the built object must report.
    QTest::newRow("data") << 1 << 2;
    QTest::newRow("register") << 3 << 3;
    QTest::newRow("extended register") << 4 << 5;
    QTest::newRow("demand register") << 5 << 9;
    QTest::newRow("profile generic") << 7 << 8;
    QTest::newRow("clock") << 8 << 9;
    QTest::newRow("script table") << 9 << 2;
    QTest::newRow("special days") << 11 << 2;
    QTest::newRow("association LN") << 15 << 9;
    QTest::newRow("activity calendar") << 20 << 10;
    QTest::newRow("IEC HDLC setup") << 23 << 9;
    QTest::newRow("push setup") << 40 << 7;
    QTest::newRow("disconnect control") << 70 << 4;
    QTest::newRow("limiter") << 71 << 11;
    // A class id with no class of its own still yields an object, reporting one attribute.
    QTest::newRow("unknown class 64") << 64 << 1;
}

void TestObject::factory()
{
    QFETCH(int, classId);
    QFETCH(int, attributes);

    std::unique_ptr<CGXDLMSObject> object
        = CGXDLMSObjectFactory::CreateObject(static_cast<DLMS_OBJECT_TYPE>(classId), "1.2.3.4.5.6");
    QVERIFY(object);
    QCOMPARE(int(object->GetObjectType()), classId);
    QCOMPARE(QString::fromStdString(object->GetLogicalName()), QString("1.2.3.4.5.6"));
    QCOMPARE(object->GetAttributeCount(), attributes);
    // A Register, or any class derived from it, must start with scaler 1.0.
    if (auto* reg = dynamic_cast<CGXDLMSRegister*>(object.get()))
        QCOMPARE(reg->GetScaler(), 1.0);
    // Every attribute of a fresh object encodes or refuses; none may crash.
    for (int attribute = 1; attribute <= attributes; ++attribute) {
        CGXDLMSVariant value;
        object->GetValue(attribute, value);
    }
    CGXDLMSVariant value;
    // Reading one past the last attribute is refused with 258.
    QCOMPARE(object->GetValue(attributes + 1, value), 258);
}

void TestObject::oddValuesNeverBreakAnObject()
{
    // Values a faulty or foreign meter may send for any attribute.
    const char* odd[] = {"00", "01 00", "02 00", "01 01 00", "01 01 02 00", "01 01 01 01 02 01 00",
                         "02 02 00 00", "02 03 00 00 00", "02 04 00 00 00 00", "02 08 00 00 00 00 00 00 00 00",
                         "09 00", "09 05 FF FF FF FF FF", "09 0C FF FF FF FF FF FF FF FF FF FF FF FF",
                         "09 06 00 00 00 00 00 00", "0A 02 31 32", "14 80 00 00 00 00 00 00 00",
                         "15 FF FF FF FF FF FF FF FF", "18 7F F0 00 00 00 00 00 00", "04 03 A0", "03 01",
                         "01 01 02 02 11 01 01 01 02 03 00 00 00", "01 01 02 03 00 00 00",
                         "01 01 02 04 12 00 03 09 06 00 00 00 00 00 00 0F 02 12 00 00"};
    // These are the class ids of factory_data except the unknown 64.
    for (int classId : {1, 3, 4, 5, 7, 8, 9, 11, 15, 20, 23, 40, 70, 71}) {
        std::unique_ptr<CGXDLMSObject> object
            = CGXDLMSObjectFactory::CreateObject(static_cast<DLMS_OBJECT_TYPE>(classId), "1.2.3.4.5.6");
        // Attribute 0 and one past the count are included, so both edges of the index range see
        // every odd value.
        for (int attribute = 0; attribute <= object->GetAttributeCount() + 1; ++attribute) {
            for (const char* hex : odd) {
                bool ok = false;
                // FromHex must parse every string, so a failure here points at the table, not at
                // the object.
                CGXDLMSVariant value = FromHex(hex, &ok);
                QVERIFY2(ok, hex);
                int ret = object->SetValue(attribute, value);
                // A store may accept or refuse, but any other result code fails the test.
                QVERIFY2(ret == 0 || ret == 258, hex);
                CGXDLMSVariant out;
                ret = object->GetValue(attribute, out, kClientSkips);
                QVERIFY(ret == 0 || ret == 258);
                if (ret == 0)
                    QVERIFY(ToHex(out) != "encode failed");
            }
            CGXDLMSVariant parameter = FromHex("01 01 00");
            // Methods from 0 to one past the count are invoked with the same parameter; the
            // results are not checked, and the loop only has to finish.
            for (int method = 0; method <= object->GetMethodCount() + 1; ++method)
                object->Invoke(method, parameter);
        }
        // The clone is taken after all the odd values, and the original is freed before the clone
        // is used, so the clone must stand on its own.
        std::unique_ptr<CGXDLMSObject> copy = object->Clone();
        object.reset();
        QVERIFY(copy->GetAttributeCount() > 0);
    }
}

void TestObject::cloneThroughBase()
{
    std::unique_ptr<CGXDLMSObject> original = std::make_unique<CGXDLMSRegister>("1.0.1.7.0.255");
    // The structure stored in attribute 3 gives scaler exponent -1, which must survive cloning.
    QCOMPARE(Store(*original, 3, "02 02 0F FF 16 1B"), 0);
    std::unique_ptr<CGXDLMSObject> copy = original->Clone();
    original.reset();
    // Cloning through the base pointer must give a derived Register, not a sliced base object.
    auto* reg = dynamic_cast<CGXDLMSRegister*>(copy.get());
    QVERIFY(reg != nullptr);
    QCOMPARE(reg->GetScalerExponent(), -1);
}

void TestObject::dataWrite_data()
{
    QTest::addColumn<QString>("logicalName");
    QTest::addColumn<int>("declared");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("wire");

    // A value held as a wider integer is narrowed to the declared UINT8 when it fits, as 255 does
    // here.
    QTest::newRow("cover flag 255 as UINT8") << "0.1.96.11.98.255" << int(DLMS_DATA_TYPE_UINT8) << "06 00 00 00 FF" << "11 FF";
    // Narrower integers are widened to the declared UINT32.
    QTest::newRow("factory mode 0 as UINT32") << "1.2.3.4.5.255" << int(DLMS_DATA_TYPE_UINT32) << "11 00" << "06 00 00 00 00";
    QTest::newRow("period 1800 as UINT32") << "1.0.0.8.4.255" << int(DLMS_DATA_TYPE_UINT32) << "12 07 08" << "06 00 00 07 08";
    QTest::newRow("serial hex text as octets") << "0.0.96.1.0.255" << int(DLMS_DATA_TYPE_OCTET_STRING)
                                                << "0A 1A 33 31 33 32 33 33 33 34 33 35 33 36 33 37 33 38 33 39 33 30 33 31 33 32 33 33"
                                                << "09 0D 31 32 33 34 35 36 37 38 39 30 31 32 33";
    // 200 is outside the INT8 range of -128 to 127, so the encode is refused and the wire text is
    // 258.
    QTest::newRow("ratio 200 under INT8 refused") << "1.0.0.4.2.255" << int(DLMS_DATA_TYPE_INT8) << "12 00 C8" << "258";
    QTest::newRow("double under UINT32 rounds") << "1.2.3.4.5.255" << int(DLMS_DATA_TYPE_UINT32)
                                                << "18 40 6C CC CC CC CC CC CD" << "06 00 00 00 E6";
    // With nothing declared, the held value keeps its own tag.
    QTest::newRow("nothing declared keeps own tag") << "0.0.96.1.8.255" << int(DLMS_DATA_TYPE_NONE) << "09 02 41 42" << "09 02 41 42";
}

void TestObject::dataWrite()
{
    QFETCH(QString, logicalName);
    QFETCH(int, declared);
    QFETCH(QString, held);
    QFETCH(QString, wire);

    CGXDLMSData data(logicalName.toStdString());
    data.SetDataType(2, static_cast<DLMS_DATA_TYPE>(declared));
    bool ok = false;
    // The result of SetValue is not checked; the declaration is applied when WireOf encodes
    // attribute 2, which is where the INT8 row fails.
    data.SetValue(FromHex(held.toStdString(), &ok));
    QVERIFY(ok);
    QCOMPARE(QString::fromStdString(WireOf(data, 2)), wire);
}

void TestObject::dataStoreKeepsValue()
{
    CGXDLMSData data("0.0.96.1.0.255");
    // The octet string contains a zero byte, and all four bytes must be kept, so the value is not
    // cut at the zero.
    QCOMPARE(Store(data, 2, "09 04 31 32 00 33"), 0);
    QCOMPARE(QString::fromStdString(data.GetValue().ToString()), QString("31 32 00 33"));
    // A copy of the Data object must carry the same four bytes.
    CGXDLMSData copy = data;
    QCOMPARE(QString::fromStdString(copy.GetValue().ToString()), QString("31 32 00 33"));
}

KORVANE_TEST(TestObject)
#include "tst_cgxdlmsobject.moc"
