// Generates the profiles and journals of shipped meters by range and checks that the data is
// reproducible and plausible: interval spacing, growing counters, energies that add up, codes
// from the event tables.
#include "sim/loadmodel.h"
#include "sim/meterdescription.h"
#include "sim/profilegenerator.h"

#include <QJsonArray>
#include "testregistry.h"

#include <QtTest>

#include <memory>

namespace {

// Every test measures rows against this fixed instant, so the expected counts and times follow
// from it. Because 12:10:07 lies between half-hour boundaries, the newest load-profile row is at
// 12:00 and the newest monthly row is on June 1.
const QDateTime now(QDate(2024, 6, 15), QTime(12, 10, 7));

// Loads a meter description from the meter directory by file name. It builds a LoadModel from the
// description's noiseKey, phases and tariffs parameters, so two fixtures on the same file start
// from the same inputs.
struct Fixture {
    MeterDescription meter;
    // Owned here. profile() hands load.get() to each generator it builds.
    std::unique_ptr<LoadModel> load;

    explicit Fixture(const QString& file)
    {
        QString error;
        // The error text is discarded, and nothing here checks that the description is valid.
        meter = MeterDescription::load(MeterDescription::meterDirectory() + "/" + file, error);
        load.reset(new LoadModel(quint32(meter.intParameter("noiseKey")), meter.intParameter("phases"),
                                 meter.intParameter("tariffs")));
    }
    // Builds a generator from the "profile" object in the behaviour of the object with logical
    // name ln, together with this fixture's load model.
    ProfileGenerator profile(const QString& ln) const
    {
        return ProfileGenerator(meter.find(ln)->behaviour.value("profile").toObject(), load.get());
    }
};

// Returns the index of the first column with logical name ln, or -1 if there is none. Callers
// require an index above 0, so a match on column 0 fails them as well.
int column(const ProfileGenerator& profile, const QString& ln)
{
    for (int i = 0; i < profile.columns().size(); ++i) {
        if (profile.columns()[i].logicalName == ln)
            return i;
    }
    return -1;
}

}

class TestProfileGenerator : public QObject
{
    Q_OBJECT
private slots:
    void reproducible_data();
    void reproducible();
    void loadProfileYear();
    void rangeBoundsInclusive_data();
    void rangeBoundsInclusive();
    void intervalsAddUp();
    void countersGrow_data();
    void countersGrow();
    void tariffsSumToTotal();
    void journalCodes_data();
    void journalCodes();
    void statusWords();
    void instantValuesPlausible();
    void monthlyRows();
    void clearedRowsVanish();
    void unorderedJournal();
    void emptyJournal();
};

// Covers two interval profiles, two journals and the instant-values profile, so the
// reproducibility check holds for each kind of generator.
void TestProfileGenerator::reproducible_data()
{
    QTest::addColumn<QString>("ln");
    QTest::newRow("load profile") << "1.0.99.1.0.255";
    QTest::newRow("daily profile") << "1.0.98.2.0.255";
    QTest::newRow("voltage journal") << "0.0.99.98.0.255";
    QTest::newRow("data-correction journal") << "0.0.99.98.3.255";
    QTest::newRow("instant-values profile") << "1.0.94.7.5.255";
}

// Two fixtures on the same file must encode byte-identical rows for the last 20 days, and a
// different meter file must not. The non-empty check keeps two empty results from passing as
// equal.
void TestProfileGenerator::reproducible()
{
    QFETCH(QString, ln);
    const Fixture a("single-fw512.json");
    const Fixture b("single-fw512.json");
    const Fixture other("single-fw916.json");
    const QDateTime from = now.addDays(-20);
    auto encode = [&](const Fixture& f) {
        const ProfileGenerator p = f.profile(ln);
        QByteArray bytes;
        // The fourth argument is the clear time. A null QDateTime leaves every row in, while
        // clearedRowsVanish shows that a set one drops the older rows.
        for (const ProfileGenerator::Row& row : p.rowsInRange(from, now, now, QDateTime()))
            bytes += p.rowValue(row, {}).encode();
        return bytes;
    };
    const QByteArray first = encode(a);
    QVERIFY(!first.isEmpty());
    QCOMPARE(encode(b), first);
    QVERIFY(encode(other) != first);
}

// The load profile has a 1800 s period and covers a year: 365 × 48 = 17520 rows, with the newest
// at 12:00.
void TestProfileGenerator::loadProfileYear()
{
    const Fixture f("single-fw512.json");
    const ProfileGenerator p = f.profile("1.0.99.1.0.255");
    QCOMPARE(p.capturePeriod(), 1800);
    const QVector<ProfileGenerator::Row> rows = p.allRows(now, QDateTime());
    QCOMPARE(rows.size(), 17520);
    QCOMPARE(rows.last().time, QDateTime(QDate(2024, 6, 15), QTime(12, 0)));
    // Each neighbouring pair must be exactly 1800 s apart as measured by LoadModel::wallSeconds,
    // across the whole year.
    for (int i = 1; i < rows.size(); ++i)
        QCOMPARE(LoadModel::wallSeconds(rows[i].time) - LoadModel::wallSeconds(rows[i - 1].time), qint64(1800));
}

// Both bounds are inclusive. 10:00–11:00 holds 10:00, 10:30 and 11:00 (3 rows), and 10:01–10:59
// holds only 10:30. Midnight to midnight gives 48 + 1 = 49 rows. A range from 11:00 reaching past
// the clock stops at now: 11:00, 11:30, 12:00. Dates in 2020 precede the oldest row, and reversed
// bounds give none.
void TestProfileGenerator::rangeBoundsInclusive_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<int>("rows");
    const QDate day(2024, 6, 10);
    QTest::newRow("both bounds on a row") << QDateTime(day, QTime(10, 0)) << QDateTime(day, QTime(11, 0)) << 3;
    QTest::newRow("bounds between rows") << QDateTime(day, QTime(10, 1)) << QDateTime(day, QTime(10, 59)) << 1;
    QTest::newRow("one day") << QDateTime(day, QTime(0, 0)) << QDateTime(day.addDays(1), QTime(0, 0)) << 49;
    QTest::newRow("reaching past the clock") << QDateTime(QDate(2024, 6, 15), QTime(11, 0)) << QDateTime(QDate(2024, 7, 1), QTime(0, 0)) << 3;
    QTest::newRow("before the oldest row") << QDateTime(QDate(2020, 1, 1), QTime(0, 0)) << QDateTime(QDate(2020, 2, 1), QTime(0, 0)) << 0;
    QTest::newRow("from after to") << QDateTime(day, QTime(11, 0)) << QDateTime(day, QTime(10, 0)) << 0;
}

void TestProfileGenerator::rangeBoundsInclusive()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(int, rows);
    const Fixture f("single-fw512.json");
    QCOMPARE(f.profile("1.0.99.1.0.255").rowsInRange(from, to, now, QDateTime()).size(), rows);
}

// Rows from 00:30 on May 1 to midnight on May 2 are 48 half-hours. Their interval values must add
// up to the counter growth from from − 1800 s to to, so each row is treated as the energy of the
// half-hour ending at its time.
void TestProfileGenerator::intervalsAddUp()
{
    const Fixture f("three-fw450.json");
    const ProfileGenerator p = f.profile("1.0.99.1.0.255");
    const int importColumn = column(p, "1.0.1.29.0.255");
    // Column 0 does not count as a match.
    QVERIFY(importColumn > 0);
    const QDateTime from(QDate(2024, 5, 1), QTime(0, 30));
    const QDateTime to(QDate(2024, 5, 2), QTime(0, 0));
    qint64 sum = 0;
    for (const ProfileGenerator::Row& row : p.rowsInRange(from, to, now, QDateTime())) {
        const qint64 interval = p.cell(row, importColumn).toInteger();
        // Every interval must be positive, so no half-hour of the modelled load is empty.
        QVERIFY(interval > 0);
        sum += interval;
    }
    QCOMPARE(sum, f.load->energy("A+", 0, to) - f.load->energy("A+", 0, from.addSecs(-1800)));
    // A three-phase household of 2.4 kW on average: tens of kWh a day.
    QVERIFY(sum > 20000 && sum < 120000);
}

// Both the daily and the monthly profile carry counters that must never fall.
void TestProfileGenerator::countersGrow_data()
{
    QTest::addColumn<QString>("ln");
    QTest::newRow("daily") << "1.0.98.2.0.255";
    QTest::newRow("monthly") << "1.0.98.1.0.255";
}

// Every column from index 2 on must not decrease from row to row, while columns 0 and 1 are
// skipped. More than 10 rows are required so that the check has something to compare.
void TestProfileGenerator::countersGrow()
{
    QFETCH(QString, ln);
    const Fixture f("single-fw417.json");
    const ProfileGenerator p = f.profile(ln);
    const QVector<ProfileGenerator::Row> rows = p.allRows(now, QDateTime());
    QVERIFY(rows.size() > 10);
    for (int c = 2; c < p.columns().size(); ++c) {
        for (int i = 1; i < rows.size(); ++i)
            QVERIFY2(p.cell(rows[i], c).toInteger() >= p.cell(rows[i - 1], c).toInteger(),
                     qPrintable(p.columns()[c].logicalName));
    }
}

// For each quantity, tariff 0 must equal the sum of tariffs 1 to 4 at now. Separately, quantity
// "15" must equal "1" plus "2".
void TestProfileGenerator::tariffsSumToTotal()
{
    const Fixture f("single-fw417.json");
    for (const char* q : {"1", "2", "3", "4", "15", "16"}) {
        qint64 tariffs = 0;
        for (int t = 1; t <= 4; ++t)
            tariffs += f.load->energy(q, t, now);
        QCOMPARE(f.load->energy(q, 0, now), tariffs);
    }
    QCOMPARE(f.load->energy("15", 0, now), f.load->energy("1", 0, now) + f.load->energy("2", 0, now));
}

// Each journal is paired with the column that holds its event code and the highest code that
// journal may report.
void TestProfileGenerator::journalCodes_data()
{
    QTest::addColumn<QString>("ln");
    QTest::addColumn<QString>("codeColumn");
    QTest::addColumn<int>("highestCode");
    QTest::newRow("voltage") << "0.0.99.98.0.255" << "0.0.96.11.0.255" << 28;
    QTest::newRow("current") << "0.0.99.98.1.255" << "0.0.96.11.1.255" << 38;
    QTest::newRow("power on/off") << "0.0.99.98.2.255" << "0.0.96.11.2.255" << 29;
    QTest::newRow("data correction") << "0.0.99.98.3.255" << "0.0.96.11.3.255" << 150;
    QTest::newRow("external influences") << "0.0.99.98.4.255" << "0.0.96.11.4.255" << 33;
    QTest::newRow("access control") << "0.0.99.98.6.255" << "0.0.96.11.6.255" << 4;
    QTest::newRow("self-diagnosis") << "0.0.99.98.7.255" << "0.0.96.11.7.255" << 19;
    QTest::newRow("tangent") << "0.0.99.98.8.255" << "0.0.96.11.8.255" << 2;
    QTest::newRow("load relay blocker") << "0.0.99.98.18.255" << "0.0.96.4.3.255" << 2;
}

// Over the last 60 days, every code must lie in 0..highestCode and every time must lie within the
// range. Times must never step back, and more than 5 rows are required.
void TestProfileGenerator::journalCodes()
{
    QFETCH(QString, ln);
    QFETCH(QString, codeColumn);
    QFETCH(int, highestCode);
    const Fixture f("single-fw512.json");
    const ProfileGenerator p = f.profile(ln);
    const int c = column(p, codeColumn);
    QVERIFY(c > 0);
    const QDateTime from = now.addDays(-60);
    const QVector<ProfileGenerator::Row> rows = p.rowsInRange(from, now, now, QDateTime());
    QVERIFY(rows.size() > 5);
    for (int i = 0; i < rows.size(); ++i) {
        const qint64 code = p.cell(rows[i], c).toInteger();
        QVERIFY(code >= 0 && code <= highestCode);
        QVERIFY(rows[i].time >= from && rows[i].time <= now);
        if (i > 0)
            QVERIFY(rows[i - 1].time <= rows[i].time);
    }
}

// Every word must be tagged UInt16 and carry no bit outside the known mask. Over 90 days both a
// zero and a non-zero word must appear, so neither case goes unexercised.
void TestProfileGenerator::statusWords()
{
    const Fixture f("three-v5.json");
    const ProfileGenerator p = f.profile("0.0.99.98.9.255");
    const int c = column(p, "0.0.96.5.4.255");
    const qint64 known = (1 << 0) | (1 << 2) | (1 << 3) | (1 << 4) | (1 << 5) | (1 << 6) | (1 << 7) | (1 << 14) | (1 << 15);
    bool sawClear = false;
    bool sawSet = false;
    for (const ProfileGenerator::Row& row : p.rowsInRange(now.addDays(-90), now, now, QDateTime())) {
        const AxdrValue word = p.cell(row, c);
        QCOMPARE(int(word.tag()), int(AxdrValue::UInt16));
        QCOMPARE(word.toInteger() & ~known, qint64(0));
        sawClear = sawClear || word.toInteger() == 0;
        sawSet = sawSet || word.toInteger() != 0;
    }
    QVERIFY(sawClear && sawSet);
}

// The 600 s profile is checked over two days by scaling raw integers. Phase voltages are divided
// by 10 (2301 gives 230.1 V), power factor and current by 1000, and frequency by 100.
void TestProfileGenerator::instantValuesPlausible()
{
    const Fixture f("three-fw920.json");
    const ProfileGenerator p = f.profile("1.0.94.7.5.255");
    QCOMPARE(p.capturePeriod(), 600);
    for (const ProfileGenerator::Row& row : p.rowsInRange(now.addDays(-2), now, now, QDateTime())) {
        for (const char* ln : {"1.0.32.7.0.255", "1.0.52.7.0.255", "1.0.72.7.0.255"}) {
            const double volts = p.cell(row, column(p, ln)).toInteger() / 10.0;
            QVERIFY2(volts > 220 && volts < 240, qPrintable(QString::number(volts)));
        }
        const double pf = p.cell(row, column(p, "1.0.13.7.0.255")).toInteger() / 1000.0;
        QVERIFY(pf > 0.85 && pf <= 1.0);
        const double hz = p.cell(row, column(p, "1.0.14.7.0.255")).toInteger() / 100.0;
        QVERIFY(hz > 49.9 && hz < 50.1);
        const double amps = p.cell(row, column(p, "1.0.31.7.0.255")).toInteger() / 1000.0;
        QVERIFY(amps > 0.5 && amps < 20);
    }
}

// July 2021 through June 2024 is 12 × 3 = 36 months, with one row at midnight on the first of
// each.
void TestProfileGenerator::monthlyRows()
{
    const Fixture f("single-fw512.json");
    const QVector<ProfileGenerator::Row> rows = f.profile("1.0.98.1.0.255").allRows(now, QDateTime());
    QCOMPARE(rows.size(), 36);
    QCOMPARE(rows.first().time, QDateTime(QDate(2021, 7, 1), QTime(0, 0)));
    QCOMPARE(rows.last().time, QDateTime(QDate(2024, 6, 1), QTime(0, 0)));
}

// Clearing at 09:00 removes the 09:00 row too. What remains is 09:30, 10:00, 10:30, 11:00, 11:30
// and 12:00, which is 6 rows.
void TestProfileGenerator::clearedRowsVanish()
{
    const Fixture f("single-fw512.json");
    const ProfileGenerator p = f.profile("1.0.99.1.0.255");
    const QDateTime cleared(QDate(2024, 6, 15), QTime(9, 0));
    const QVector<ProfileGenerator::Row> rows = p.allRows(now, cleared);
    QCOMPARE(rows.size(), 6);
    QCOMPARE(rows.first().time, QDateTime(QDate(2024, 6, 15), QTime(9, 30)));
}

// This journal must come out unsorted. At least one time must step back and at least one must
// repeat its predecessor.
void TestProfileGenerator::unorderedJournal()
{
    const Fixture f("three-fw450.json");
    const QVector<ProfileGenerator::Row> rows = f.profile("0.0.99.98.13.255").rowsInRange(now.addDays(-30), now, now, QDateTime());
    int descending = 0;
    int equal = 0;
    for (int i = 1; i < rows.size(); ++i) {
        descending += rows[i].time < rows[i - 1].time ? 1 : 0;
        equal += rows[i].time == rows[i - 1].time ? 1 : 0;
    }
    QVERIFY(descending > 0);
    QVERIFY(equal > 0);
}

// This meter file yields a journal with no rows at all.
void TestProfileGenerator::emptyJournal()
{
    const Fixture f("single-fw410.json");
    QVERIFY(f.profile("0.0.99.98.8.255").allRows(now, QDateTime()).isEmpty());
}

KORVANE_TEST(TestProfileGenerator)
#include "tst_profilegenerator.moc"
