// Drives the instant-values profile containers (plain, build 916 and firmware 5) through the
// dispatcher against the simulator by range, then edits the read buffer for the cell rules.
#include "readings/krinstantvaluesprofile.h"
#include "readings/krinstantvaluesprofile_v5.h"

#include "dispatch/abstracttask.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxdlmsobjectread.h"
#include "dispatch/krtaskroute.h"
#include "meterfixture.h"

#include "testregistry.h"

#include <QtTest>

// Checks the instant-values profile containers end to end. A ProfileElectricParametersTask runs
// through the fixture's dispatcher against a simulated meter, and its rows are compared with rows
// computed straight from the simulator's model. MeterFixture holds the connection, the requests
// served and the results and errors pushed; cleanup disconnects after each test, so each test
// connects its own meter. unreadColumnScaler injects faults on one column's scaler_unit, and
// cellRules edits the first buffered row of a finished read and calls RefreshData to check single
// cell rules; the metatype lets cellRules_data carry those cells.
Q_DECLARE_METATYPE(CGXDLMSVariant)

#include <cmath>
#include <memory>

namespace {

// The fixed period every read here uses unless a test sets its own; readByRange asserts that each
// returned row lies inside it.
const QDateTime periodStart(QDate(2024, 2, 14), QTime(18, 0));
const QDateTime periodEnd(QDate(2024, 2, 15), QTime(12, 0));

}

class tst_KRInstantValuesProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readByRange_data();
    void readByRange();
    void emptyPeriod();
    void refusedReadIsAnError();
    void unreadColumnScaler_data();
    void unreadColumnScaler();
    void cellRules_data();
    void cellRules();

private:
    ProfileElectricParametersResult* run();
    CGXDLMSProfileGeneric* profileOf(KRContainerData* container);
    QList<double> meterColumn(const QString& profile, const QString& name, bool scaled);
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRInstantValuesProfile::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRInstantValuesProfile::cleanup()
{
    fixture->disconnectMeter();
}

// Runs one task over the fixed period. It returns null when the run fails, when nothing was pushed
// or when the last result is of another type, so callers can QVERIFY the pointer.
ProfileElectricParametersResult* tst_KRInstantValuesProfile::run()
{
    ProfileElectricParametersTask task;
    task.start = periodStart;
    task.end = periodEnd;
    if (!fixture->runTask(&task) || fixture->results.isEmpty())
        return nullptr;
    return dynamic_cast<ProfileElectricParametersResult*>(fixture->results.last());
}

// The container's profile object, as its next request list names it.
CGXDLMSProfileGeneric* tst_KRInstantValuesProfile::profileOf(KRContainerData* container)
{
    // Relies on the profile read being the last entry of the list; cellRules edits the buffer
    // through the returned object and expects RefreshData to decode those edits.
    QString error;
    const QList<QVariant> list = container->GetObjectsForRead(error, periodStart, periodEnd);
    return static_cast<CGXDLMSProfileGeneric*>(qvariant_cast<GxDlmsObjectRead>(list.last()).object);
}

// Each row names a meter file, the container class the manager must pick, the profile's logical
// name and the ProfileElectricParameter keys that must hold a value in every row. Every other key
// from 0 to 26 must be invalid.
void tst_KRInstantValuesProfile::readByRange_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("variant");
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QList<int>>("keys");

    const QList<int> single{0, 1, 5, 9, 10, 11, 15, 19, 23};
    QList<int> poly;
    // Three-phase meters fill all 27 keys.
    for (int key = 0; key < 27; ++key)
        poly.append(key);
    QTest::newRow("single phase, build 410") << "single-fw410.json" << "KRInstantValuesProfile" << "1.0.94.7.1.255"
                                             << single;
    QTest::newRow("single phase, build 916") << "single-fw916.json" << "KRInstantValuesProfile" << "1.0.94.7.5.255"
                                             << single;
    QTest::newRow("three phase, build 450") << "three-fw450.json" << "KRInstantValuesProfile" << "1.0.94.7.1.255"
                                            << poly;
    QTest::newRow("three phase, build 920") << "three-fw920.json" << "KRInstantValuesProfile" << "1.0.94.7.5.255"
                                            << poly;
    // The firmware 5 container has its own key set, without keys 1 and 5, which both single-phase
    // rows have.
    QTest::newRow("firmware 5, three phase") << "three-v5.json" << "KRInstantValuesProfile_v5" << "1.0.94.7.5.255"
                                             << QList<int>{0, 2, 3, 4, 6, 7, 8, 9, 10, 11, 15, 19, 23};
}

void tst_KRInstantValuesProfile::readByRange()
{
    QFETCH(QString, meter);
    QFETCH(QString, variant);
    QFETCH(QString, profile);
    QFETCH(QList<int>, keys);
    QVERIFY(fixture->connectMeter(meter));

    ProfileElectricParametersResult* result = run();
    QVERIFY(result);
    KRContainerData* container = fixture->manager->Container(SlotInstantValuesProfile);
    QVERIFY(container);
    // The manager picks the container class by meter, so the class is checked before any data.
    QCOMPARE(container->metaObject()->className(), qPrintable(variant));
    // The first read asks for the capture objects, then the rows of the period.
    QStringList served = fixture->requests();
    QCOMPARE(served.value(0), "get " + profile + "/3");
    QCOMPARE(served.last(), "get " + profile + "/2");

    // Expected rows: the meter's rows of the period without those whose status has bit 0x80.
    QVector<AxdrValue> rows;
    // The expected rows are rebuilt from the simulator's model for the same association and
    // period, apart from the code under test.
    QCOMPARE(fixture->server->model().rowsByRange(fixture->association, profile, periodStart, periodEnd, rows), 0);
    AxdrValue captures;
    QCOMPARE(fixture->server->model().get(fixture->association, 7, profile, 3, captures), 0);
    int clockColumn = -1;
    int statusColumn = -1;
    int voltageColumn = -1;
    const bool singlePhase = meter.startsWith("single");
    const QString voltageName = singlePhase ? "1.0.12.7.0.255" : "1.0.32.7.0.255";
    // Finds the clock, status and voltage columns by the logical name in the second item of each
    // capture entry; the voltage's name depends on the number of phases.
    for (int column = 0; column < captures.items().size(); ++column) {
        const QString name = AxdrValue::logicalNameText(captures.items()[column].items()[1].toBytes());
        if (name == "0.0.1.0.0.255")
            clockColumn = column;
        else if (name == "0.0.96.10.10.255")
            statusColumn = column;
        else if (name == voltageName)
            voltageColumn = column;
    }
    QVERIFY(clockColumn >= 0 && statusColumn >= 0 && voltageColumn >= 0);
    // The scaler is the raw attribute 3 value, used as a power of ten: with -1 a raw 2295 gives
    // 229.5, and with 2 a raw 5 gives 500.
    const int scaler = fixture->meterRaw(voltageName, 3).toInt();
    QList<QDateTime> times;
    QList<double> voltages;
    int dropped = 0;
    for (const AxdrValue& row : rows) {
        if (row.items()[statusColumn].toInteger() & 0x80) {
            ++dropped;
            continue;
        }
        times.append(AxdrValue::dateTimeFromBytes(row.items()[clockColumn].toBytes()));
        const double raw = row.items()[voltageColumn].toDouble();
        voltages.append(scaler < 0 ? raw / std::pow(10.0, -scaler) : raw * std::pow(10.0, scaler));
    }
    // At least one dropped row is required, so the period really exercises the status filter.
    QVERIFY(dropped > 0);
    QCOMPARE(result->rows.size(), times.size());
    const ProfileElectricParameter voltageKey = singlePhase ? ProfileU : ProfileUa;
    // Rows are matched by position, so the container must keep the meter's order among the rows it
    // keeps.
    for (int i = 0; i < result->rows.size(); ++i) {
        const KRProfileElectricParameter& row = result->rows[i];
        QCOMPARE(row.value(ProfileDateTime).toDateTime(), times[i]);
        QVERIFY(times[i] >= periodStart && times[i] <= periodEnd);
        QCOMPARE(row.value(voltageKey).toDouble(), voltages[i]);
        // Every column comes in its register's scale: a power factor within one, say.
        QVERIFY2(std::abs(row.value(ProfileCos).toDouble()) <= 1.0, qPrintable(row.value(ProfileCos).toString()));
        // Every listed key must be valid and every other key invalid, in every row.
        for (int key = 0; key < 27; ++key)
            QVERIFY2(row.value(ProfileElectricParameter(key)).isValid() == keys.contains(key), qPrintable(QString::number(key)));
    }

    // The capture objects stay known: a second read asks for the rows only.
    QVERIFY(run());
    // Exactly one buffer read in this run means the capture objects were not read again.
    served = fixture->requests();
    QCOMPARE(served, QStringList{"get " + profile + "/2"});
}

// A period in 2030 holds no rows: the run still succeeds and pushes a result, whose row list is
// empty.
void tst_KRInstantValuesProfile::emptyPeriod()
{
    QVERIFY(fixture->connectMeter("single-fw410.json"));
    ProfileElectricParametersTask task;
    task.start = QDateTime(QDate(2030, 1, 1), QTime(0, 0));
    task.end = QDateTime(QDate(2030, 1, 2), QTime(0, 0));
    QVERIFY(fixture->runTask(&task));
    QVERIFY(!fixture->results.isEmpty());
    auto* result = dynamic_cast<ProfileElectricParametersResult*>(fixture->results.last());
    QVERIFY(result);
    QVERIFY(result->rows.isEmpty());
}

// The public client may not read the profile: the user gets the error, not an empty period.
void tst_KRInstantValuesProfile::refusedReadIsAnError()
{
    // The second argument picks the client the comment above names; the run still completes and
    // pushes a page.
    QVERIFY(fixture->connectMeter("single-fw410.json", 16));
    QVERIFY(run());
    // Exactly one error is reported, the generic read-error message, and the pushed page has no
    // rows.
    QCOMPARE(fixture->errors, QStringList{QStringLiteral("Ошибка чтения данных")});
    QVERIFY(static_cast<ProfileElectricParametersResult*>(fixture->results.last())->rows.isEmpty());
}

// The meter's cells of one column in the rows the page keeps (status without bit 0x80), in units
// or as the meter counts them.
QList<double> tst_KRInstantValuesProfile::meterColumn(const QString& profile, const QString& name, bool scaled)
{
    QList<double> values;
    QVector<AxdrValue> rows;
    AxdrValue captures;
    // A model failure, or a missing status or named column, gives an empty list, which callers
    // reject.
    if (fixture->server->model().rowsByRange(fixture->association, profile, periodStart, periodEnd, rows) != 0
        || fixture->server->model().get(fixture->association, 7, profile, 3, captures) != 0)
        return values;
    int statusColumn = -1;
    int column = -1;
    for (int i = 0; i < captures.items().size(); ++i) {
        const QString captured = AxdrValue::logicalNameText(captures.items()[i].items()[1].toBytes());
        if (captured == "0.0.96.10.10.255")
            statusColumn = i;
        else if (captured == name)
            column = i;
    }
    if (statusColumn < 0 || column < 0)
        return values;
    // With scaled false the scaler is 0, so each raw count is multiplied by 10^0 and passes
    // unchanged.
    const int scaler = scaled ? fixture->meterRaw(name, 3).toInt() : 0;
    for (const AxdrValue& row : rows) {
        if (row.items()[statusColumn].toInteger() & 0x80)
            continue;
        const double raw = row.items()[column].toDouble();
        values.append(scaler < 0 ? raw / std::pow(10.0, -scaler) : raw * std::pow(10.0, scaler));
    }
    return values;
}

// A result of 0 with silent false sets no fault; silent true injects a fault under which the meter
// does not answer.
void tst_KRInstantValuesProfile::unreadColumnScaler_data()
{
    QTest::addColumn<int>("result");  // the meter's answer to the voltage's scaler_unit
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("shown");  // "scaled", "counted" (as the meter counts) or "empty"

    QTest::newRow("scaler read") << 0 << false << "scaled";
    // A meter that refuses the attribute has no scaler to give: the cells are taken as they come.
    QTest::newRow("scaler refused: read-write denied") << int(MeterModel::ReadWriteDenied) << false << "counted";
    QTest::newRow("scaler refused: object unavailable") << int(MeterModel::ObjectUnavailable) << false << "counted";
    // A hardware fault, or a temporary failure that outlasts every retry, leaves the voltage with
    // no scaler, so its cells must be shown as no number.
    QTest::newRow("scaler read failed: hardware fault") << int(MeterModel::HardwareFault) << false << "empty";
    QTest::newRow("scaler read failed: temporary failure after every try")
        << int(MeterModel::TemporaryFailure) << false << "empty";
    // The link ends or is set up again: no row, or the scaler read again, but never a count.
    QTest::newRow("scaler read failed: no answer") << 0 << true << "not counted";
}

// The voltage column's scaler_unit fails for good: its cells, stored as the meter counts them (2295
// for 229.5 V), are never shown; the other columns are, and the failed read has its box.
void tst_KRInstantValuesProfile::unreadColumnScaler()
{
    QFETCH(int, result);
    QFETCH(bool, silent);
    QFETCH(QString, shown);
    const QString profile = "1.0.94.7.1.255";
    const QString voltage = "1.0.12.7.0.255";
    QVERIFY(fixture->connectMeter("single-fw410.json"));
    // The voltage's scaler must be negative, so scaled and counted cells differ and the rows can
    // tell the two apart.
    QVERIFY(fixture->meterRaw(voltage, 3).toInt() < 0);
    ObjectFault fault;
    fault.result = result;
    fault.silent = silent;
    // The fault goes on attribute 3 of the voltage only; the scaler-read row injects nothing.
    if (result != 0 || silent)
        fixture->server->model().setFault(voltage, 3, 0, fault);

    ProfileElectricParametersTask task;
    task.start = periodStart;
    task.end = periodEnd;
    // A lost link is accepted only in the empty and no-answer rows; the scaled and counted rows
    // require the link to be kept.
    const bool linkKept = fixture->runTask(&task);
    // Counted rows compare with raw cells and the others with scaled cells; the current's scaler
    // is never faulted, so its column is always scaled.
    const QList<double> voltages = meterColumn(profile, voltage, shown != "counted");
    const QList<double> currents = meterColumn(profile, "1.0.11.7.0.255", true);
    QVERIFY(!voltages.isEmpty() && voltages.size() == currents.size());
    // While the link is kept, at least one page must be pushed.
    QVERIFY(!fixture->results.isEmpty() || !linkKept);
    for (AbstractResult* pushed : fixture->results) {
        auto* page = dynamic_cast<ProfileElectricParametersResult*>(pushed);
        QVERIFY(page);
        // A lost link may leave the page without rows; any row it shows is the meter's.
        QVERIFY(page->rows.size() == voltages.size() || (page->rows.isEmpty() && !linkKept));
        for (int i = 0; i < page->rows.size(); ++i) {
            const QVariant value = page->rows[i].value(ProfileU);
            // A quantity the row does not give is +infinity, which the page shows as no number.
            const bool number = value.isValid() && !KRParameterHelper::IsAbsent(value.toDouble());
            // Empty rows must show no number; not counted rows compare only where a number
            // appears; scaled and counted rows always compare.
            if (shown == "empty")
                QVERIFY2(!number, qPrintable(value.toString()));
            else if (number || shown != "not counted")
                QCOMPARE(value.toDouble(), voltages[i]);
            // The current column must be right in every row, so one column's failed scaler must
            // leave the others intact.
            QCOMPARE(page->rows[i].value(ProfileI).toDouble(), currents[i]);
        }
    }
    if (shown == "scaled" || shown == "counted") {
        QVERIFY(linkKept);
        QVERIFY(fixture->errors.isEmpty());
        return;
    }
    // Only the empty case with the link kept goes on to the error check and the second read.
    if (!linkKept || shown != "empty")
        return;
    QCOMPARE(fixture->errors, QStringList{QStringLiteral("Ошибка чтения данных")});

    // The next read asks for the columns again, and with them the scaler still missing.
    fixture->clearFaults();
    // With the faults cleared, the same task again reads the capture objects first and asks for
    // the voltage's scaler, and the rows then come out scaled.
    QVERIFY(fixture->runTask(&task));
    QCOMPARE(fixture->requests().value(0), "get " + profile + "/3");
    QVERIFY(fixture->requests().contains("get " + voltage + "/3"));
    auto* page = dynamic_cast<ProfileElectricParametersResult*>(fixture->results.last());
    QVERIFY(page && page->rows.size() == voltages.size());
    const QList<double> scaled = meterColumn(profile, voltage, true);
    for (int i = 0; i < page->rows.size(); ++i)
        QCOMPARE(page->rows[i].value(ProfileU).toDouble(), scaled[i]);
}

// Each row puts one cell into the named column of the first buffered row and reads key in the
// first result row.
void tst_KRInstantValuesProfile::cellRules_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("column");
    QTest::addColumn<CGXDLMSVariant>("cell");
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("expected");  // invalid: the row is dropped

    const CGXDLMSVariant none;
    QTest::newRow("null clock cell: no time") << "single-fw410.json" << "0.0.1.0.0.255" << none << 0 << QVariant(QDateTime());
    // Both 0x80 and 0xC0 have bit 0x80 set, so both drop the row. 0x7F lacks it and keeps the row;
    // no value is compared for it, since its expected is invalid and its key is not 0.
    QTest::newRow("status 0x80 drops the row") << "single-fw410.json" << "0.0.96.10.10.255"
                                               << CGXDLMSVariant(static_cast<unsigned char>(0x80)) << 0 << QVariant();
    QTest::newRow("status 0xC0 drops the row") << "single-fw410.json" << "0.0.96.10.10.255"
                                               << CGXDLMSVariant(static_cast<unsigned char>(0xC0)) << 0 << QVariant();
    QTest::newRow("status 0x7F keeps the row") << "single-fw410.json" << "0.0.96.10.10.255"
                                               << CGXDLMSVariant(static_cast<unsigned char>(0x7F)) << 9 << QVariant();
    // As the row name says, the cell 5 above 800000 gives -5 times the scaler, and the expected
    // -0.5 makes that scaler 0.1; 800000 itself gives 0.
    QTest::newRow("single phase: 5 above 800000 is -5 times the scaler")
        << "single-fw410.json" << "1.0.1.7.0.255" << CGXDLMSVariant(800005u) << 11 << QVariant(-0.5);
    QTest::newRow("single phase: the threshold is 0") << "single-fw410.json" << "1.0.1.7.0.255"
                                                       << CGXDLMSVariant(800000u) << 11 << QVariant(0.0);
    QTest::newRow("single phase: one below the threshold stays")
        << "single-fw410.json" << "1.0.1.7.0.255" << CGXDLMSVariant(799999u) << 11 << QVariant(799999.0);
    // A floating-point cell is never treated this way, even above the threshold.
    QTest::newRow("single phase: a float is never repaired")
        << "single-fw410.json" << "1.0.1.7.0.255" << CGXDLMSVariant(900000.0) << 11 << QVariant(900000.0);
    // The offset is 10 above 429496719, so that cell gives -10 × 0.001 = -0.01. 429400000 is 96729
    // below the offset, giving -96.729.
    QTest::newRow("three phase: 10 below the offset is -10 times the scaler")
        << "three-fw450.json" << "1.0.31.7.0.255" << CGXDLMSVariant(429496719u) << 6 << QVariant(-0.01);
    QTest::newRow("three phase: the threshold") << "three-fw450.json" << "1.0.31.7.0.255"
                                                << CGXDLMSVariant(429400000u) << 6 << QVariant(-96.729);
    // The firmware 5 container applies none of these rules: the same cell comes through unchanged.
    QTest::newRow("firmware 5 takes cells as delivered") << "three-v5.json" << "1.0.31.7.0.255"
                                                         << CGXDLMSVariant(429496719u) << 6 << QVariant(429496719.0);
    // 2^24 + 1 is the first integer a float cannot hold, so an exact result shows the value never
    // passes through a float.
    QTest::newRow("energy of 2^24 + 1 keeps every digit") << "single-fw410.json" << "1.0.9.7.0.255"
                                                          << CGXDLMSVariant(16777217.0) << 19 << QVariant(16777217.0);
}

void tst_KRInstantValuesProfile::cellRules()
{
    QFETCH(QString, meter);
    QFETCH(QString, column);
    QFETCH(CGXDLMSVariant, cell);
    QFETCH(int, key);
    QFETCH(QVariant, expected);
    QVERIFY(fixture->connectMeter(meter));
    // A full read first fills the container's buffer, so there is a real first row to edit.
    ProfileElectricParametersResult* result = run();
    QVERIFY(result && !result->rows.isEmpty());

    KRContainerData* container = fixture->manager->Container(SlotInstantValuesProfile);
    CGXDLMSProfileGeneric* profile = profileOf(container);
    auto& captures = profile->GetCaptureObjects();
    auto& buffer = profile->GetBuffer();
    int index = -1;
    int statusIndex = -1;
    for (size_t i = 0; i < captures.size(); ++i) {
        if (captures[i].first->GetLogicalName() == column.toStdString())
            index = int(i);
        if (captures[i].first->GetLogicalName() == "0.0.96.10.10.255")
            statusIndex = int(i);
    }
    QVERIFY(index >= 0 && statusIndex >= 0);
    // Keep the first row whatever its status, then put the cell in.
    auto& row = buffer.front();
    // The status is zeroed so that the row survives, unless the status itself is the cell under
    // test.
    if (column != "0.0.96.10.10.255")
        row[statusIndex] = CGXDLMSVariant(static_cast<unsigned char>(0));
    row[index] = cell;
    // RefreshData decodes the edited buffer again and pushes a new page, which is taken as the
    // last result.
    container->RefreshData();
    result = dynamic_cast<ProfileElectricParametersResult*>(fixture->results.last());
    QVERIFY(result);

    // Rows of the buffer other than the first are unchanged; count the kept ones again.
    int kept = 0;
    // Rows other than the first are unchanged, so the expected count is recounted from the edited
    // buffer.
    for (const auto& bufferRow : buffer) {
        if (!(bufferRow[statusIndex].ToInteger() & 0x80))
            ++kept;
    }
    QCOMPARE(result->rows.size(), kept);
    const bool firstDropped = buffer.front()[statusIndex].ToInteger() & 0x80;
    // Only the drop rows pair key 0 with an invalid expected value; for them the first row must be
    // gone.
    if (!expected.isValid() && key == 0) {
        QVERIFY(firstDropped);
        return;
    }
    QVERIFY(!firstDropped);
    const QVariant value = result->rows.first().value(ProfileElectricParameter(key));
    // A QDateTime expected value stands for the null clock cell, whose time must be invalid;
    // qFuzzyCompare allows for rounding in scaled values such as -96.729.
    if (expected.type() == QVariant::DateTime)
        QVERIFY(!value.toDateTime().isValid());
    else if (expected.isValid())
        QVERIFY2(qFuzzyCompare(value.toDouble(), expected.toDouble()),
                 qPrintable(QString::number(value.toDouble(), 'g', 12)));
}

KORVANE_TEST(tst_KRInstantValuesProfile)
#include "tst_krinstantvaluesprofile.moc"
