// Drives Limiter: declared-type thresholds, the durations' 32-bit pattern rule and the kept
// structures, against known SET encodings.
#include "dlms/objects/cgxdlmslimiter.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

// Checks that a Limiter stores SET values and encodes them back as expected. Each case writes
// bytes through Store, reads the encoding back through WireOf, and compares it with a known hex
// string or with the refusal code 258. Thresholds follow the type declared for attribute 4, and
// both durations hold the all-ones 32-bit pattern as -1. The structured attributes come back byte
// for byte when accepted; when refused, they encode exactly as before the store.
class TestLimiter : public QObject {
    Q_OBJECT
private slots:
    void thresholdWrite_data();
    void thresholdWrite();
    void durations_data();
    void durations();
    void keptAttributes_data();
    void keptAttributes();
};

void TestLimiter::thresholdWrite_data()
{
    QTest::addColumn<int>("declared");
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("wire");

    // A whole number held as one integer type is written under the declared UINT32 tag.
    QTest::newRow("40000 under UINT32") << int(DLMS_DATA_TYPE_UINT32) << "05 00 00 9C 40" << "06 00 00 9C 40";
    // A double holding 40000.4 is written with the same bytes as the whole 40000, so the fraction
    // does not survive the UINT32 declaration.
    QTest::newRow("double 40000.4 under UINT32") << int(DLMS_DATA_TYPE_UINT32) << "18 40 E3 88 0C CC CC CC CD" << "06 00 00 9C 40";
    // The store itself succeeds, but encoding a negative value under UINT32 fails, so the wire
    // text is the code 258 rather than bytes.
    QTest::newRow("negative under UINT32 refused") << int(DLMS_DATA_TYPE_UINT32) << "05 FF FF FF FF" << "258";
    // With DLMS_DATA_TYPE_NONE declared, no conversion happens and the bytes come back as stored.
    QTest::newRow("as delivered when undeclared") << int(DLMS_DATA_TYPE_NONE) << "12 00 64" << "12 00 64";
}

void TestLimiter::thresholdWrite()
{
    QFETCH(int, declared);
    QFETCH(QString, held);
    QFETCH(QString, wire);

    CGXDLMSLimiter limiter("0.0.17.0.0.255");
    // The declaration is set before the store, so the store and the later encode both see it.
    limiter.SetDataType(4, static_cast<DLMS_DATA_TYPE>(declared));
    QCOMPARE(Store(limiter, 4, held.toStdString()), 0);
    QCOMPARE(QString::fromStdString(WireOf(limiter, 4)), wire);
    // Attribute 3 is stored on the same object after attribute 4, so its value must be unaffected
    // by the declaration for attribute 4; it reads back as the integer 16.
    QCOMPARE(Store(limiter, 3, "06 00 00 00 10"), 0);
    QCOMPARE(limiter.GetThresholdActive().ToInteger(), 16);
}

void TestLimiter::durations_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("held");

    // The all-ones 32-bit pattern is held as -1 for both durations, and encoding -1 gives the same
    // four bytes back.
    QTest::newRow("over: off") << 6 << "06 FF FF FF FF" << -1;
    QTest::newRow("under: off") << 7 << "06 FF FF FF FF" << -1;
    QTest::newRow("over: 60 s") << 6 << "06 00 00 00 3C" << 60;
}

void TestLimiter::durations()
{
    QFETCH(int, attribute);
    QFETCH(QString, bytes);
    QFETCH(int, held);

    CGXDLMSLimiter limiter("0.0.17.0.0.255");
    QCOMPARE(Store(limiter, attribute, bytes.toStdString()), 0);
    // Attribute 6 is read through the over-threshold getter, and any other attribute in these rows
    // through the under-threshold one.
    QCOMPARE(attribute == 6 ? limiter.GetMinOverThresholdDuration() : limiter.GetMinUnderThresholdDuration(), held);
    QCOMPARE(QString::fromStdString(WireOf(limiter, attribute)), bytes);
    // Setting -1 directly, not through a store, must also produce the all-ones pattern.
    limiter.SetMinOverThresholdDuration(-1);
    QCOMPARE(QString::fromStdString(WireOf(limiter, 6)), QString("06 FF FF FF FF"));
}

void TestLimiter::keptAttributes_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("code");

    // Each accepted row must come back byte for byte; the last two rows are refused with 258.
    QTest::newRow("monitored value") << 2 << "02 03 12 00 03 09 06 01 00 01 07 00 FF 0F 02" << 0;
    QTest::newRow("emergency profile") << 8 << "02 03 12 00 01 09 0C 07 E9 01 01 03 00 00 00 00 80 00 FF 06 00 00 0E 10" << 0;
    QTest::newRow("group ids") << 9 << "01 02 12 00 01 12 00 02" << 0;
    QTest::newRow("profile active") << 10 << "03 01" << 0;
    QTest::newRow("actions") << 11 << "02 02 02 02 09 06 00 00 0A 00 64 FF 12 00 01 02 02 09 06 00 00 0A 00 64 FF 12 00 02" << 0;
    // A monitored value needs three elements, so a structure of two is refused.
    QTest::newRow("monitored value of two") << 2 << "02 02 12 00 03 0F 02" << 258;
    QTest::newRow("actions not a structure") << 11 << "01 00" << 258;
}

void TestLimiter::keptAttributes()
{
    QFETCH(int, attribute);
    QFETCH(QString, bytes);
    QFETCH(int, code);

    CGXDLMSLimiter limiter;
    CGXDLMSVariant before;
    // Reading first proves that a fresh limiter encodes the attribute, and it records the encoding
    // that a refused store must leave in place.
    QCOMPARE(limiter.GetValue(attribute, before), 0);
    QCOMPARE(Store(limiter, attribute, bytes.toStdString()), code);
    // After a refusal the attribute must still encode exactly as it did before the store.
    QCOMPARE(QString::fromStdString(WireOf(limiter, attribute)),
             code == 0 ? bytes : QString::fromStdString(ToHex(before)));
}

KORVANE_TEST(TestLimiter)
#include "tst_cgxdlmslimiter.moc"
