// Drives KRParameterHelper with COSEM objects filled in memory: value rules, dictionary, clock.
#include "readings/krparameterhelper.h"

#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsdemandregister.h"
#include "dlms/objects/cgxdlmsregister.h"

#include "testregistry.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <limits>
#include <memory>

// Q_DECLARE_METATYPE lets QTest data columns hold CGXDLMSVariant values, so
// addColumn<CGXDLMSVariant> and QFETCH can carry them between the _data and test slots.
Q_DECLARE_METATYPE(CGXDLMSVariant)

class tst_KRParameterHelper : public QObject
{
    Q_OBJECT

private slots:
    void convert_data();
    void convert();
    void dictionaryTakesRegisterKinds_data();
    void dictionaryTakesRegisterKinds();
    void dictionaryLaterObjectWins();
    void missingNameIsAbsent();
    void clockTime();
    void clockNeverReadGivesInvalidTime();
    void noClock();
};

// Each row pairs a variant with whether TryConvertToFloat accepts it and the double it must give;
// rejected rows expect 0.0, so the helper must overwrite the caller's value even when it fails.
void tst_KRParameterHelper::convert_data()
{
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("empty") << CGXDLMSVariant() << false << 0.0;
    QTest::newRow("boolean") << CGXDLMSVariant(true) << false << 0.0;
    QTest::newRow("enum") << CGXDLMSVariant::Enum(3) << false << 0.0;
    QTest::newRow("octet string") << CGXDLMSVariant(CGXByteBuffer()) << false << 0.0;
    // A visible string holding digits is still rejected, so only numeric variant types convert and
    // text is never parsed.
    QTest::newRow("visible string") << CGXDLMSVariant("230") << false << 0.0;
    QTest::newRow("int8 -5") << CGXDLMSVariant(static_cast<signed char>(-5)) << true << -5.0;
    QTest::newRow("uint16") << CGXDLMSVariant(static_cast<unsigned short>(65535)) << true << 65535.0;
    QTest::newRow("int32") << CGXDLMSVariant(-100000) << true << -100000.0;
    QTest::newRow("uint32 max keeps every digit") << CGXDLMSVariant(4294967295u) << true << 4294967295.0;
    // 16777217 is 2^24 + 1, which a 32-bit float cannot hold (it rounds to 16777216), so an exact
    // result shows the value does not pass through float.
    QTest::newRow("2^24 + 1 keeps every digit") << CGXDLMSVariant(16777217u) << true << 16777217.0;
    QTest::newRow("uint64") << CGXDLMSVariant(123456789012345ull) << true << 123456789012345.0;
    QTest::newRow("float32") << CGXDLMSVariant(0.5f) << true << 0.5;
    QTest::newRow("float64") << CGXDLMSVariant(230.5) << true << 230.5;
    // 1e300 is far above FLT_MAX (about 3.4e38), so a float step would give infinity; getting
    // 1e300 back shows a float64 keeps its full range.
    QTest::newRow("float64 above FLT_MAX") << CGXDLMSVariant(1e300) << true << 1e300;
    QTest::newRow("float64 +inf") << CGXDLMSVariant(inf) << true << inf;
}

// out starts at 99 so that a row's expected value can only match if TryConvertToFloat wrote it,
// including the 0.0 of rejected rows.
void tst_KRParameterHelper::convert()
{
    QFETCH(CGXDLMSVariant, value);
    QFETCH(bool, ok);
    QFETCH(double, expected);

    KRParameterHelper helper;
    double out = 99;
    QCOMPARE(helper.TryConvertToFloat(value, out), ok);
    QCOMPARE(out, expected);
}

// In the kind column, 3 builds a CGXDLMSRegister, 4 an extended register, 5 a demand register and
// any other number a CGXDLMSData. Only the register kinds holding a number are expected in the
// dictionary.
void tst_KRParameterHelper::dictionaryTakesRegisterKinds_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<CGXDLMSVariant>("value");
    QTest::addColumn<bool>("present");

    QTest::newRow("register") << 3 << CGXDLMSVariant(4294967295u) << true;
    QTest::newRow("extended register") << 4 << CGXDLMSVariant(12.5) << true;
    QTest::newRow("demand register, current average") << 5 << CGXDLMSVariant(7) << true;
    QTest::newRow("register without value") << 3 << CGXDLMSVariant() << false;
    QTest::newRow("register with octet string") << 3 << CGXDLMSVariant(CGXByteBuffer()) << false;
    // A data object with a number is still left out, so the dictionary takes objects by class, not
    // by whether their value is numeric.
    QTest::newRow("data object with a number") << 1 << CGXDLMSVariant(5) << false;
}

void tst_KRParameterHelper::dictionaryTakesRegisterKinds()
{
    QFETCH(int, kind);
    QFETCH(CGXDLMSVariant, value);
    QFETCH(bool, present);

    const std::string name = "1.0.1.8.0.255";
    // The unique_ptr owns whichever object the branch below builds and frees it when the slot
    // ends.
    std::unique_ptr<CGXDLMSObject> object;
    if (kind == 3 || kind == 4) {
        auto* reg = kind == 3 ? new CGXDLMSRegister(name) : new CGXDLMSExtendedRegister(name);
        reg->SetValue(value);
        object.reset(reg);
    } else if (kind == 5) {
        auto* demand = new CGXDLMSDemandRegister(name);
        demand->SetCurrentAverageValue(value);
        // The last average is set to 999 so that finding 7 under the name shows the dictionary
        // reads the current average, not the last one.
        demand->SetLastAverageValue(CGXDLMSVariant(999));
        object.reset(demand);
    } else {
        auto* data = new CGXDLMSData(name);
        data->SetValue(value);
        object.reset(data);
    }

    KRParameterHelper helper;
    const QMap<QString, double> dictionary = helper.GetDictionaryValues({object.get()});
    QCOMPARE(dictionary.contains(QStringLiteral("1.0.1.8.0.255")), present);
    if (present)
        QCOMPARE(dictionary.value(QStringLiteral("1.0.1.8.0.255")), value.ToDouble());
}

// Two registers share one logical name with a clock between them. The clock adds no entry, so size
// 1 together with value 2 shows the later object overwrites the earlier.
void tst_KRParameterHelper::dictionaryLaterObjectWins()
{
    CGXDLMSRegister first("1.0.1.7.0.255");
    CGXDLMSRegister second("1.0.1.7.0.255");
    CGXDLMSClock clock("0.0.1.0.0.255");
    first.SetValue(CGXDLMSVariant(1));
    second.SetValue(CGXDLMSVariant(2));

    KRParameterHelper helper;
    const QMap<QString, double> dictionary = helper.GetDictionaryValues({&first, &clock, &second});
    QCOMPARE(dictionary.size(), 1);
    QCOMPARE(dictionary.value(QStringLiteral("1.0.1.7.0.255")), 2.0);
}

// An empty object list makes TryGetValue return +infinity, the value IsAbsent detects. Doubling
// FLT_MAX gives a finite double that is still not absent, and NaN is not absent either.
void tst_KRParameterHelper::missingNameIsAbsent()
{
    KRParameterHelper helper;
    const double value = helper.TryGetValue({}, QStringLiteral("1.0.32.7.0.255"));
    QVERIFY(std::isinf(value) && value > 0);
    QVERIFY(KRParameterHelper::IsAbsent(value));
    QVERIFY(!KRParameterHelper::IsAbsent(double(FLT_MAX) * 2));
    QVERIFY(!KRParameterHelper::IsAbsent(std::nan("")));
}

// The register and data object are passed over. Of the two clocks the first one's time is taken,
// unlike the dictionary where the later object wins. Its 500 ms are dropped, since the expected
// local time has whole seconds.
void tst_KRParameterHelper::clockTime()
{
    CGXDLMSRegister reg("1.0.1.7.0.255");
    CGXDLMSData data("0.0.96.1.0.255");
    CGXDLMSClock first("0.0.1.0.0.255");
    CGXDLMSClock second("0.0.1.0.0.255");
    first.SetTime(CGXDateTime(2024, 1, 15, 12, 30, 45, 500));
    second.SetTime(CGXDateTime(2020, 2, 1, 0, 0, 0));

    QDateTime time;
    QVERIFY(KRParameterHelper::TryFindDateTime({&reg, &data, &first, &second}, time));
    QCOMPARE(time, QDateTime(QDate(2024, 1, 15), QTime(12, 30, 45), Qt::LocalTime));
}

// A clock marked by MarkUnread still counts as found, so TryFindDateTime returns true, but it
// replaces the current time with an invalid QDateTime.
void tst_KRParameterHelper::clockNeverReadGivesInvalidTime()
{
    CGXDLMSClock clock("0.0.1.0.0.255");
    KRParameterHelper::MarkUnread(&clock);

    QDateTime time = QDateTime::currentDateTime();
    QVERIFY(KRParameterHelper::TryFindDateTime({&clock}, time));
    QVERIFY(!time.isValid());
}

// Both an empty list and a list without a clock return false and leave the caller's time exactly
// as it was.
void tst_KRParameterHelper::noClock()
{
    CGXDLMSRegister reg("1.0.1.7.0.255");
    const QDateTime before(QDate(2001, 2, 3), QTime(4, 5, 6));
    QDateTime time = before;
    QVERIFY(!KRParameterHelper::TryFindDateTime({}, time));
    QVERIFY(!KRParameterHelper::TryFindDateTime({&reg}, time));
    QCOMPARE(time, before);
}

KORVANE_TEST(tst_KRParameterHelper)
#include "tst_krparameterhelper.moc"
