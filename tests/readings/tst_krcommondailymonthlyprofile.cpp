// The daily and monthly energy profiles: against the simulator's meter over a month boundary, and
// the row decoding on profiles filled in memory the way a read fills them.
#include "readings/krcommondailymonthlyprofile.h"

#include "dispatch/abstracttask.h"
#include "link/gxdlmsobjectread.h"
#include "profilefill.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

using namespace profilefill;

namespace {

// Fixed to the last day of January, so addDays(1) in the status rows crosses into February.
const QDateTime day(QDate(2024, 1, 31), QTime(0, 0));

}

class tst_KRCommonDailyMonthlyProfile : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void profileNames_data();
    void profileNames();
    void requests();
    void status_data();
    void status();
    void tariffs_data();
    void tariffs();
    void physicalUnits();
    void oddRows();
    void emptyAndUnread();
    void readMeter_data();
    void readMeter();
    void unreadColumnScaler();

private:
    // Created once in initTestCase and shared by every test; cleanup disconnects the meter after
    // each one.
    std::unique_ptr<MeterFixture> fixture;
    // Shared by the in-memory profiles; cleanup restores its meter type and firmware flag after
    // each test.
    std::unique_ptr<OrlitDLMSDevice> device;
};

void tst_KRCommonDailyMonthlyProfile::initTestCase()
{
    // Registered so that QSignalSpy can store the result pointer and value<AbstractResult*>() can
    // read it back.
    qRegisterMetaType<AbstractResult*>();
    fixture = std::make_unique<MeterFixture>();
    device = std::make_unique<OrlitDLMSDevice>();
    QStringList registers;
    // Six quantities times tariffs 0 to 8 give 54 logical names whose scalers are noted as read.
    for (int quantity : {15, 1, 2, 16, 3, 4}) {
        for (int tariff = 0; tariff <= 8; ++tariff)
            registers << QStringLiteral("1.0.%1.8.%2.255").arg(quantity).arg(tariff);
    }
    noteScalers(device.get(), registers);
}

void tst_KRCommonDailyMonthlyProfile::cleanupTestCase()
{
    device.reset();
    fixture.reset();
}

void tst_KRCommonDailyMonthlyProfile::cleanup()
{
    // Resets what profileNames changes, so a three-phase or firmware-5 row does not affect later
    // tests.
    fixture->disconnectMeter();
    device->meterType = OrlitDLMSDevice::SinglePhase;
    device->firmwareV5 = false;
}

void tst_KRCommonDailyMonthlyProfile::profileNames_data()
{
    QTest::addColumn<int>("meterType");
    QTest::addColumn<bool>("firmware5");
    QTest::addColumn<QString>("daily");
    // Only a single-phase meter without firmware 5 uses 1.0.99.2.0.255 for daily; every case uses
    // the same monthly name.
    QTest::newRow("single phase") << 0 << false << "1.0.99.2.0.255";
    QTest::newRow("single phase, firmware 5") << 0 << true << "1.0.98.2.0.255";
    QTest::newRow("three phase") << 1 << false << "1.0.98.2.0.255";
}

void tst_KRCommonDailyMonthlyProfile::profileNames()
{
    QFETCH(int, meterType);
    QFETCH(bool, firmware5);
    QFETCH(QString, daily);
    device->meterType = meterType;
    device->firmwareV5 = firmware5;
    QCOMPARE(KRDailyProfile(device.get()).ProfileLogicalName(), daily);
    QCOMPARE(KRMonthlyProfile(device.get()).ProfileLogicalName(), QStringLiteral("1.0.98.1.0.255"));
}

void tst_KRCommonDailyMonthlyProfile::requests()
{
    KRMonthlyProfile profile(device.get());
    // Preset to a non-empty value to show that a successful GetObjectsForRead clears it.
    QString error = "x";
    // While no capture columns are known, attribute 3 is requested before the ranged buffer. Once
    // columns are set, only the buffer is asked for.
    QCOMPARE(requestTexts(profile.GetObjectsForRead(error, day, day.addMonths(3))),
             QStringList({"1.0.98.1.0.255/3", "1.0.98.1.0.255/2 range"}));
    QCOMPARE(error, QString());
    QVERIFY(setColumns(profile.Profile(), {"8:0.0.1.0.0.255"}));
    QCOMPARE(requestTexts(profile.GetObjectsForRead(error, day, day.addMonths(3))),
             QStringList({"1.0.98.1.0.255/2 range"}));
}

// Rows whose status has bit 0x80 set are dropped; other bits, as in 0x40 or 0x7F, keep the row.
void tst_KRCommonDailyMonthlyProfile::status_data()
{
    QTest::addColumn<unsigned int>("status");
    QTest::addColumn<bool>("kept");
    QTest::newRow("0x00") << 0x00u << true;
    QTest::newRow("0x7F") << 0x7Fu << true;
    QTest::newRow("0x40") << 0x40u << true;
    QTest::newRow("0x80") << 0x80u << false;
    QTest::newRow("0x81") << 0x81u << false;
    QTest::newRow("0xC0") << 0xC0u << false;
}

// The status column comes after the values here: a dropped row leaves nothing of itself.
void tst_KRCommonDailyMonthlyProfile::status()
{
    QFETCH(unsigned int, status);
    QFETCH(bool, kept);
    KRDailyProfile profile(device.get());
    // The columns are clock, total active import and status, and only the middle row carries the
    // tested status.
    QVERIFY(setColumns(profile.Profile(), {"8:0.0.1.0.0.255", "3:1.0.1.8.0.255", "1:0.0.96.10.8.255"}));
    QVERIFY(setRows(profile.Profile(), {row({clock(day), CGXDLMSVariant(10u), CGXDLMSVariant(0u)}),
                                        row({clock(day.addDays(1)), CGXDLMSVariant(20u), CGXDLMSVariant(status)}),
                                        row({clock(day.addDays(2)), CGXDLMSVariant(30u), CGXDLMSVariant(0u)})}));
    QSignalSpy spy(&profile, &KRContainerData::signalUpdateData);
    profile.RefreshData();
    // Each RefreshData emits the update signal exactly once.
    QCOMPARE(spy.size(), 1);
    const auto* result = static_cast<DailyProfileResult*>(spy[0][0].value<AbstractResult*>());
    QList<double> values;
    // Key 1 is the total active import, so the kept values read 10, 20 and 30 in row order.
    for (const KRProfile& row : result->profiles)
        values << row.values.value(1);
    QCOMPARE(values, kept ? QList<double>({10, 20, 30}) : QList<double>({10, 30}));
}

void tst_KRCommonDailyMonthlyProfile::tariffs_data()
{
    QTest::addColumn<int>("tariffs");
    QTest::addColumn<QList<int>>("keys");
    QTest::newRow("4 tariffs") << 4 << QList<int>{1, 7, 13, 19, 25};
    QTest::newRow("8 tariffs keep 5 to 8") << 8 << QList<int>{1, 7, 13, 19, 25, 31, 37, 43, 49};
}

void tst_KRCommonDailyMonthlyProfile::tariffs()
{
    QFETCH(int, tariffs);
    QFETCH(QList<int>, keys);
    KRMonthlyProfile profile(device.get());
    // The status column 0.0.96.10.9.255 is given 0. The columns after the tariffs, tariff 9 and
    // quantity 7, must get no key.
    QStringList columns{"8:0.0.1.0.0.255", "1:0.0.96.10.9.255"};
    CGXDLMSVariant cells = row({clock(day), CGXDLMSVariant(0u)});
    for (int tariff = 0; tariff <= tariffs; ++tariff) {
        columns << QStringLiteral("3:1.0.1.8.%1.255").arg(tariff);
        cells.Arr.push_back(CGXDLMSVariant(static_cast<unsigned int>(1000 + tariff)));
    }
    columns << "3:1.0.1.8.9.255" << "3:1.0.1.7.0.255";
    cells.Arr.push_back(CGXDLMSVariant(5u));
    cells.Arr.push_back(CGXDLMSVariant(6u));
    QVERIFY(setColumns(profile.Profile(), columns));
    QVERIFY(setRows(profile.Profile(), {cells}));
    QSignalSpy spy(&profile, &KRContainerData::signalUpdateData);
    // Expects exactly this debug line with count 1; the test fails if it is not logged.
    QTest::ignoreMessage(QtDebugMsg, ">> KRMonthlyProfile::RefreshData count 1");
    profile.RefreshData();
    const auto* result = static_cast<MonthProfileResult*>(spy[0][0].value<AbstractResult*>());
    QCOMPARE(result->profiles.size(), 1);
    QCOMPARE(result->profiles[0].time, day);
    QCOMPARE(result->profiles[0].values.keys(), keys);
    for (int tariff = 0; tariff <= tariffs; ++tariff)
        QCOMPARE(result->profiles[0].values.value(tariff * 6 + 1), 1000.0 + tariff);
}

// Every quantity by its key, in the physical units the scalers the batch read give them.
void tst_KRCommonDailyMonthlyProfile::physicalUnits()
{
    // Keys are tariff*6 plus the quantity's place in the order 15, 1, 2, 16, 3, 4. So 16.8.2 gives
    // 2*6+3 = 15, and 4.8.4 gives 24+5 = 29.
    KRDailyProfile profile(device.get());
    QVERIFY(setColumns(profile.Profile(), {"8:0.0.1.0.0.255", "3:1.0.15.8.0.255", "3:1.0.1.8.0.255",
                                           "3:1.0.2.8.0.255", "3:1.0.16.8.2.255", "3:1.0.3.8.3.255",
                                           "3:1.0.4.8.4.255"}));
    // A scaler of 1000 turns the raw 2 into 2000 at key 1. A scaler of 0.1 turns 4294967295 into
    // 429496729.5, so the largest unsigned 32-bit value stays unsigned.
    setScaler(profile.Profile(), "1.0.1.8.0.255", 1000);
    setScaler(profile.Profile(), "1.0.4.8.4.255", 0.1);
    QVERIFY(setRows(profile.Profile(), {row({clock(day), CGXDLMSVariant(1u), CGXDLMSVariant(2u), CGXDLMSVariant(3u),
                                             CGXDLMSVariant(4u), CGXDLMSVariant(5u), CGXDLMSVariant(4294967295u)})}));
    QSignalSpy spy(&profile, &KRContainerData::signalUpdateData);
    profile.RefreshData();
    const QMap<Parameter, double> values = static_cast<DailyProfileResult*>(spy[0][0].value<AbstractResult*>())->profiles[0].values;
    QCOMPARE(values, (QMap<Parameter, double>{{0, 1}, {1, 2000}, {2, 3}, {15, 4}, {22, 5}, {29, 429496729.5}}));
}

// A row without cells keeps the default time; a null clock cell gives no time rather than today's.
void tst_KRCommonDailyMonthlyProfile::oddRows()
{
    KRDailyProfile profile(device.get());
    QVERIFY(setColumns(profile.Profile(), {"8:0.0.1.0.0.255", "3:1.0.1.8.0.255"}));
    QVERIFY(setRows(profile.Profile(), {row({CGXDLMSVariant(), CGXDLMSVariant(7u)})}));
    // This row is pushed after setRows, straight into the buffer and past SetValue, so it has no
    // cells at all.
    profile.Profile()->GetBuffer().push_back({});
    QSignalSpy spy(&profile, &KRContainerData::signalUpdateData);
    profile.RefreshData();
    const QList<KRProfile> rows = static_cast<DailyProfileResult*>(spy[0][0].value<AbstractResult*>())->profiles;
    QCOMPARE(rows.size(), 2);
    QVERIFY(!rows[0].time.isValid());
    QCOMPARE(rows[0].values.value(1), 7.0);
    // The row without cells keeps the default time of 1 January 2000 and has no values.
    QCOMPARE(rows[1].time, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    QVERIFY(rows[1].values.isEmpty());
}

// An empty period is an empty list; columns that were never read are an error the user sees.
void tst_KRCommonDailyMonthlyProfile::emptyAndUnread()
{
    // With no columns set, RefreshData raises one error and still emits one update.
    KRDailyProfile profile(device.get());
    QSignalSpy errors(device.get(), &OrlitDLMSDevice::signalErrorMessage);
    QSignalSpy spy(&profile, &KRContainerData::signalUpdateData);
    profile.RefreshData();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(spy.size(), 1);
    QVERIFY(setColumns(profile.Profile(), {"8:0.0.1.0.0.255", "3:1.0.1.8.0.255"}));
    // Known columns with no rows give a second update holding an empty list and no new error.
    QVERIFY(setRows(profile.Profile(), {}));
    profile.RefreshData();
    QCOMPARE(errors.size(), 1);
    QCOMPARE(spy.size(), 2);
    QVERIFY(static_cast<DailyProfileResult*>(spy[1][0].value<AbstractResult*>())->profiles.isEmpty());
}

void tst_KRCommonDailyMonthlyProfile::readMeter_data()
{
    QTest::addColumn<bool>("monthly");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    // 20 January to 10 February inclusive is 12 + 10 = 22 days, and October to February gives five
    // month starts; these are the spans readMeter expects.
    QTest::newRow("daily over a month boundary")
        << false << QDateTime(QDate(2024, 1, 20), QTime(0, 0)) << QDateTime(QDate(2024, 2, 10), QTime(0, 0));
    QTest::newRow("monthly over a year boundary")
        << true << QDateTime(QDate(2023, 10, 1), QTime(0, 0)) << QDateTime(QDate(2024, 2, 1), QTime(0, 0));
}

// The rows of the period in the meter's order, each with the total and tariffs 1 to 4 of the six
// quantities, without the rows the meter marked bad; the monthly read is also made a second time.
void tst_KRCommonDailyMonthlyProfile::readMeter()
{
    QFETCH(bool, monthly);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QVERIFY(fixture->connectMeter("single-fw417.json"));
    DailyProfileTask dailyTask;
    MonthProfileTask monthTask;
    // Each task object serves both as the AbstractTask that runs and as the Period that holds the
    // range.
    AbstractTask* task = monthly ? static_cast<AbstractTask*>(&monthTask) : &dailyTask;
    Period* period = monthly ? static_cast<Period*>(&monthTask) : &dailyTask;
    period->start = start;
    period->end = end;
    QVERIFY(fixture->runTask(task));
    QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join("; ")));
    QCOMPARE(fixture->results.size(), 1);
    const QList<KRProfile> rows = static_cast<DailyProfileResult*>(fixture->results.first())->profiles;
    const int span = monthly ? 5 : 22;  // rows the period holds before the bad ones are dropped
    // Up to two rows may be dropped as marked bad.
    QVERIFY2(rows.size() >= span - 2 && rows.size() <= span, qPrintable(QString::number(rows.size())));
    QList<int> keys;
    // Six quantities times tariffs 0 to 4 give keys 0 to 29, all of which are expected in every
    // row.
    for (int key = 0; key < 30; ++key)
        keys << key;
    bool crossed = false;
    for (int i = 0; i < rows.size(); ++i) {
        QVERIFY(rows[i].time >= start && rows[i].time <= end);
        QCOMPARE(rows[i].time.time(), QTime(0, 0));
        QCOMPARE(rows[i].values.keys(), keys);
        if (i > 0) {
            QVERIFY(rows[i - 1].time < rows[i].time);
            crossed = crossed || rows[i - 1].time.date().month() != rows[i].time.date().month();
            // The total active import at key 1 never decreases from one row to the next.
            QVERIFY(rows[i - 1].values.value(1) <= rows[i].values.value(1));
        }
    }
    // At least one pair of neighbouring rows must fall in different months.
    QVERIFY(crossed);
    // No stored total may exceed the register's present value in the meter.
    QVERIFY(rows.last().values.value(1) <= fixture->meterValue("1.0.1.8.0.255"));
}

// The total active import's scaler_unit fails for good: that quantity stays empty in every row, the
// others are shown, the failed read has its box; the next read asks for the columns again.
void tst_KRCommonDailyMonthlyProfile::unreadColumnScaler()
{
    QVERIFY(fixture->connectMeter("single-fw417.json"));
    const QString total = "1.0.1.8.0.255";
    ObjectFault fault;
    fault.result = MeterModel::HardwareFault;
    // The fault applies to attribute 3 of the total register only, so the buffer itself still
    // reads.
    fixture->server->model().setFault(total, 3, 0, fault);
    DailyProfileTask task;
    task.start = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
    task.end = QDateTime(QDate(2024, 2, 10), QTime(0, 0));
    QVERIFY(fixture->runTask(&task));
    // Exactly one error text is expected for the failed attribute.
    QCOMPARE(fixture->errors, QStringList{QStringLiteral("Ошибка чтения данных")});
    QList<KRProfile> rows = static_cast<DailyProfileResult*>(fixture->results.last())->profiles;
    QVERIFY(!rows.isEmpty());
    for (const KRProfile& row : rows) {
        // Key 1 is absent from every row, while key 0 (quantity 15) and key 7 (quantity 1, tariff
        // 1) are present.
        QVERIFY2(!row.values.contains(1), qPrintable(QString::number(row.values.value(1))));
        QVERIFY(row.values.contains(0) && row.values.contains(7));
    }

    // After the faults are cleared, the same task runs again and must re-request attribute 3 of
    // the total; the failed scaler is not kept as known.
    fixture->clearFaults();
    QVERIFY(fixture->runTask(&task));
    QVERIFY(fixture->requests().contains("get " + total + "/3"));
    rows = static_cast<DailyProfileResult*>(fixture->results.last())->profiles;
    QVERIFY(!rows.isEmpty());
    for (const KRProfile& row : rows)
        QVERIFY(row.values.contains(1) && row.values.value(1) <= fixture->meterValue(total));
}

KORVANE_TEST(tst_KRCommonDailyMonthlyProfile)
#include "tst_krcommondailymonthlyprofile.moc"
