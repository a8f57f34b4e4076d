// Drives KRInstantValuesModels with register lists and profile rows built in memory.
#include "readings/krinstantvaluesmodels.h"

#include "dlms/objects/cgxdlmscaptureobject.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsregister.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>
#include <vector>

// Checks how KRInstantValuesModels turns DLMS objects into InstantValuesData in three forms: a
// list of read objects, a profile row matched against capture objects, and such a row combined
// with extra objects. Each test builds its inputs in memory and reads GetData(). It then uses
// onlyFieldsPresent to require that exactly the expected fields hold a value and every other field
// in the table is absent. Rows are matched against a Profile, which owns its objects and pairs
// each one with a shared capture descriptor, so the capture list stays valid while the test runs.
class tst_KRInstantValuesModels : public QObject
{
    Q_OBJECT

private slots:
    void objectForm();
    void tangentFallback_data();
    void tangentFallback();
    void rowForm();
    void rowNullClockCell();
    void combinedRegisterOverridesColumn();
    void combinedWithoutClock();
    void combinedClockObjectWhenNoColumn();
    void rowShorterThanCaptureList();
    void emptyRow();

private:
    // Keeps a capture list and the objects it points to alive together; add takes ownership of the
    // object and appends it as the next column, so columns follow the order of the calls.
    struct Profile {
        std::vector<std::unique_ptr<CGXDLMSObject>> objects;
        // One descriptor shared by every column; captures stores its address, so it must live as
        // long as captures does, which being a member of the same struct gives.
        CGXDLMSCaptureObject descriptor{2, 0};
        KRInstantValuesModels::CaptureObjects captures;
        void add(CGXDLMSObject* object)
        {
            objects.emplace_back(object);
            captures.emplace_back(object, &descriptor);
        }
    };
    static bool onlyFieldsPresent(const InstantValuesData& data, const QSet<QString>& present);
};

namespace {

// Names one InstantValuesData field and points at it, so the presence check can walk the fields as
// data.
struct Field {
    const char* name;
    double InstantValuesData::*member;
};

// The table onlyFieldsPresent walks; a field left out of it is never checked for presence or
// absence.
const Field fields[] = {
    {"voltageA", &InstantValuesData::voltageA}, {"voltageB", &InstantValuesData::voltageB},
    {"voltageC", &InstantValuesData::voltageC}, {"voltage", &InstantValuesData::voltage},
    {"currentA", &InstantValuesData::currentA}, {"currentB", &InstantValuesData::currentB},
    {"currentC", &InstantValuesData::currentC}, {"current", &InstantValuesData::current},
    {"neutralCurrent", &InstantValuesData::neutralCurrent}, {"activePowerA", &InstantValuesData::activePowerA},
    {"activePowerB", &InstantValuesData::activePowerB}, {"activePowerC", &InstantValuesData::activePowerC},
    {"activePower", &InstantValuesData::activePower}, {"reactivePowerA", &InstantValuesData::reactivePowerA},
    {"reactivePowerB", &InstantValuesData::reactivePowerB}, {"reactivePowerC", &InstantValuesData::reactivePowerC},
    {"reactivePower", &InstantValuesData::reactivePower}, {"apparentPowerA", &InstantValuesData::apparentPowerA},
    {"apparentPowerB", &InstantValuesData::apparentPowerB}, {"apparentPowerC", &InstantValuesData::apparentPowerC},
    {"apparentPower", &InstantValuesData::apparentPower}, {"powerFactorA", &InstantValuesData::powerFactorA},
    {"powerFactorB", &InstantValuesData::powerFactorB}, {"powerFactorC", &InstantValuesData::powerFactorC},
    {"powerFactor", &InstantValuesData::powerFactor}, {"frequency", &InstantValuesData::frequency},
    {"voltageAB", &InstantValuesData::voltageAB}, {"voltageBC", &InstantValuesData::voltageBC},
    {"voltageCA", &InstantValuesData::voltageCA}, {"tangent", &InstantValuesData::tangent},
    {"tangentA", &InstantValuesData::tangentA}, {"tangentB", &InstantValuesData::tangentB},
    {"tangentC", &InstantValuesData::tangentC}, {"differentialCurrent", &InstantValuesData::differentialCurrent},
    {"differentialCurrentPercent", &InstantValuesData::differentialCurrentPercent},
};

// Returns a register the caller owns; the tests hand it to std::unique_ptr or to Profile.
CGXDLMSRegister* makeRegister(const char* name, const CGXDLMSVariant& value)
{
    auto* reg = new CGXDLMSRegister(name);
    reg->SetValue(value);
    return reg;
}

}

// Fails on the first field whose absence disagrees with the set, whether it is listed but absent
// or unlisted but present. It logs the field's name and state, so the failing field shows in the
// test output.
bool tst_KRInstantValuesModels::onlyFieldsPresent(const InstantValuesData& data, const QSet<QString>& present)
{
    for (const Field& field : fields) {
        const bool absent = KRParameterHelper::IsAbsent(data.*field.member);
        if (absent == present.contains(QLatin1String(field.name))) {
            qWarning("field %s is %s", field.name, absent ? "absent" : "present");
            return false;
        }
    }
    return true;
}

// The register named 1.0.12.7.1.255 must feed no field, so voltageA is the only field present; the
// clock object gives the time, compared in local time.
void tst_KRInstantValuesModels::objectForm()
{
    CGXDLMSClock clock("0.0.1.0.0.255");
    clock.SetTime(CGXDateTime(2024, 3, 1, 8, 0, 5));
    std::unique_ptr<CGXDLMSRegister> voltage(makeRegister("1.0.32.7.0.255", CGXDLMSVariant(230.5)));
    std::unique_ptr<CGXDLMSRegister> unused(makeRegister("1.0.12.7.1.255", CGXDLMSVariant(7)));

    const InstantValuesData data = KRInstantValuesModels({&clock, voltage.get(), unused.get()}).GetData();
    QCOMPARE(data.time, QDateTime(QDate(2024, 3, 1), QTime(8, 0, 5), Qt::LocalTime));
    QCOMPARE(data.voltageA, 230.5);
    QVERIFY(onlyFieldsPresent(data, {"voltageA"}));
}

// The rows cover each mix of the two logical names: the value under the name ending in 255 is
// taken whenever it is there (0.7 in both rows that have it), and the one ending in 225 only when
// it is alone.
void tst_KRInstantValuesModels::tangentFallback_data()
{
    QTest::addColumn<bool>("with255");
    QTest::addColumn<bool>("with225");
    QTest::addColumn<double>("expected");

    QTest::newRow("only F field 225") << false << true << 0.4;
    QTest::newRow("both: 255 wins") << true << true << 0.7;
    QTest::newRow("only 255") << true << false << 0.7;
}

void tst_KRInstantValuesModels::tangentFallback()
{
    QFETCH(bool, with255);
    QFETCH(bool, with225);
    QFETCH(double, expected);

    // An empty object list gives a model with every field absent, so FillObjects alone decides
    // what tangent becomes.
    KRInstantValuesModels models(QList<CGXDLMSObject*>{});
    QMap<QString, double> dictionary;
    if (with255)
        dictionary.insert(QStringLiteral("1.0.131.7.0.255"), 0.7);
    if (with225)
        dictionary.insert(QStringLiteral("1.0.131.7.0.225"), 0.4);
    models.FillObjects(dictionary);
    QCOMPARE(models.tangent, expected);
    QVERIFY(onlyFieldsPresent(models.GetData(), {"tangent"}));
}

// 16777217 is 2^24 + 1, which a float cannot hold, so an exact 16777217.0 shows the unsigned cell
// reaches activePower without passing through a float.
void tst_KRInstantValuesModels::rowForm()
{
    Profile profile;
    profile.add(new CGXDLMSClock("0.0.1.0.0.255"));
    profile.add(new CGXDLMSRegister("1.0.1.7.0.255"));
    profile.add(new CGXDLMSRegister("1.0.3.7.0.255"));
    const std::vector<CGXDLMSVariant> row{CGXDLMSVariant(CGXDateTime(2024, 1, 15, 12, 0, 0)),
                                          CGXDLMSVariant(16777217u), CGXDLMSVariant(-12.25)};

    const InstantValuesData data = KRInstantValuesModels(profile.captures, row).GetData();
    QCOMPARE(data.time, QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::LocalTime));
    QCOMPARE(data.activePower, 16777217.0);
    QCOMPARE(data.reactivePower, -12.25);
    QVERIFY(onlyFieldsPresent(data, {"activePower", "reactivePower"}));
}

// The clock column's cell is null while a clock object with a valid time is passed, and the time
// stays invalid: a clock column, even an empty one, is preferred to the clock object.
void tst_KRInstantValuesModels::rowNullClockCell()
{
    Profile profile;
    profile.add(new CGXDLMSClock("0.0.1.0.0.255"));
    profile.add(new CGXDLMSRegister("1.0.12.7.0.255"));
    CGXDLMSClock clockObject("0.0.1.0.0.255");
    clockObject.SetTime(CGXDateTime(2024, 1, 15, 12, 0, 0));

    const InstantValuesData data =
        KRInstantValuesModels(profile.captures, {CGXDLMSVariant(), CGXDLMSVariant(231.0)}, {&clockObject}).GetData();
    QVERIFY(!data.time.isValid());
    QCOMPARE(data.voltage, 231.0);
}

// A register object passed beside the row overrides the row's cell for the same logical name (12
// over 10). The clock column's 2024 time still beats the clock object's 2030, and the frequency
// column is untouched.
void tst_KRInstantValuesModels::combinedRegisterOverridesColumn()
{
    Profile profile;
    profile.add(new CGXDLMSClock("0.0.1.0.0.255"));
    profile.add(new CGXDLMSRegister("1.0.1.7.0.255"));
    profile.add(new CGXDLMSRegister("1.0.14.7.0.255"));
    std::unique_ptr<CGXDLMSRegister> power(makeRegister("1.0.1.7.0.255", CGXDLMSVariant(12)));
    CGXDLMSClock clockObject("0.0.1.0.0.255");
    clockObject.SetTime(CGXDateTime(2030, 1, 1, 0, 0, 0));

    const InstantValuesData data =
        KRInstantValuesModels(profile.captures,
                              {CGXDLMSVariant(CGXDateTime(2024, 1, 15, 12, 0, 0)), CGXDLMSVariant(10), CGXDLMSVariant(50.0)},
                              {&clockObject, power.get()})
            .GetData();
    QCOMPARE(data.activePower, 12.0);
    QCOMPARE(data.frequency, 50.0);
    QCOMPARE(data.time, QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::LocalTime));
}

// With neither a clock column nor a clock object the time stays invalid, and the fields come from
// both sources: activePower from the row, current from the register object.
void tst_KRInstantValuesModels::combinedWithoutClock()
{
    Profile profile;
    profile.add(new CGXDLMSRegister("1.0.1.7.0.255"));
    std::unique_ptr<CGXDLMSRegister> current(makeRegister("1.0.11.7.0.255", CGXDLMSVariant(5)));

    const InstantValuesData data =
        KRInstantValuesModels(profile.captures, {CGXDLMSVariant(10)}, {current.get()}).GetData();
    QVERIFY(!data.time.isValid());
    QVERIFY(onlyFieldsPresent(data, {"activePower", "current"}));
}

// Without a clock column, the clock object's time is used.
void tst_KRInstantValuesModels::combinedClockObjectWhenNoColumn()
{
    Profile profile;
    profile.add(new CGXDLMSRegister("1.0.1.7.0.255"));
    CGXDLMSClock clockObject("0.0.1.0.0.255");
    clockObject.SetTime(CGXDateTime(2024, 5, 6, 7, 8, 9));

    const InstantValuesData data =
        KRInstantValuesModels(profile.captures, {CGXDLMSVariant(10)}, {&clockObject}).GetData();
    QCOMPARE(data.time, QDateTime(QDate(2024, 5, 6), QTime(7, 8, 9), Qt::LocalTime));
}

// A cell beyond the capture list is ignored (the third cell, 3, adds nothing), and a capture
// object without a cell leaves its field absent.
void tst_KRInstantValuesModels::rowShorterThanCaptureList()
{
    Profile profile;
    profile.add(new CGXDLMSRegister("1.0.1.7.0.255"));
    profile.add(new CGXDLMSRegister("1.0.3.7.0.255"));

    const InstantValuesData longer =
        KRInstantValuesModels(profile.captures, {CGXDLMSVariant(1), CGXDLMSVariant(2), CGXDLMSVariant(3)}).GetData();
    QVERIFY(onlyFieldsPresent(longer, {"activePower", "reactivePower"}));
    const InstantValuesData shorter = KRInstantValuesModels(profile.captures, {CGXDLMSVariant(1)}).GetData();
    QVERIFY(onlyFieldsPresent(shorter, {"activePower"}));
}

// An empty row against a clock column gives an invalid time and no field present at all.
void tst_KRInstantValuesModels::emptyRow()
{
    Profile profile;
    profile.add(new CGXDLMSClock("0.0.1.0.0.255"));
    const InstantValuesData data = KRInstantValuesModels(profile.captures, {}).GetData();
    QVERIFY(!data.time.isValid());
    QVERIFY(onlyFieldsPresent(data, {}));
}

KORVANE_TEST(tst_KRInstantValuesModels)
#include "tst_krinstantvaluesmodels.moc"
