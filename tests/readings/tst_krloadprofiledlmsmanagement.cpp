// The load profile: against the simulator's meter (a month, and a year, the largest read the
// program makes), and the row decoding and interval on profiles filled in memory.
#include "readings/krloadprofiledlmsmanagement.h"

#include "dispatch/abstracttask.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "link/gxdlmsobjectread.h"
#include "profilefill.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

using namespace profilefill;

namespace {

// Checks KRLoadProfileDlmsManagement in two ways: on profile objects filled in memory through the
// profilefill helpers, and against the simulated meter through MeterFixture. In the memory tests,
// refresh calls RefreshData and catches the one result it signals. Those tests set the columns,
// rows and capture period directly and check row order, the status filter, scaling and the
// interval in minutes. The meter tests check a month's read, which requests a second read repeats,
// and the recovery after a failed scaler read; day is the fixed start for both kinds.
const QDateTime day(QDate(2024, 2, 10), QTime(0, 0));
// Each entry is a prefix and a logical name separated by a colon, in the column order energyRow
// fills; initTestCase keeps the part after the colon.
const QStringList loadColumns{"8:0.0.1.0.0.255", "1:0.0.96.10.7.255", "3:1.0.1.29.0.255", "3:1.0.2.29.0.255",
                          "3:1.0.3.29.0.255", "3:1.0.4.29.0.255"};

// Builds one six-cell row in loadColumns order: the time, the status as one byte, then energy,
// energy+1, energy+2 and energy+3, so each energy column can be told apart by its offset.
CGXDLMSVariant energyRow(const CGXDLMSVariant& time, unsigned int status, unsigned int energy)
{
    return row({time, CGXDLMSVariant(static_cast<unsigned char>(status)), CGXDLMSVariant(energy),
                CGXDLMSVariant(energy + 1), CGXDLMSVariant(energy + 2), CGXDLMSVariant(energy + 3)});
}

}

Q_DECLARE_METATYPE(CGXDLMSVariant)

class tst_KRLoadProfileDlmsManagement : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void requests();
    void rows();
    void interval_data();
    void interval();
    void nullClockCells();
    void unreadColumns();
    void yearOfRows();
    void readMeter_data();
    void readMeter();
    void unreadColumnScaler();

private:
    EnergyProfileResult* refresh(KRLoadProfileDlmsManagement& profile);

    std::unique_ptr<MeterFixture> fixture;
    std::unique_ptr<OrlitDLMSDevice> device;
};

void tst_KRLoadProfileDlmsManagement::initTestCase()
{
    // Lets QSignalSpy hold and hand back the AbstractResult* that refresh takes from
    // signalUpdateData.
    qRegisterMetaType<AbstractResult*>();
    fixture = std::make_unique<MeterFixture>();
    device = std::make_unique<OrlitDLMSDevice>();
    QStringList registers;
    for (const QString& column : loadColumns)
        registers << column.section(':', 1);
    // Scalers are noted on the device for the logical names of all six columns.
    noteScalers(device.get(), registers);
}

void tst_KRLoadProfileDlmsManagement::cleanupTestCase()
{
    // The device is destroyed before the fixture, the reverse of the order of creation.
    device.reset();
    fixture.reset();
}

void tst_KRLoadProfileDlmsManagement::cleanup()
{
    fixture->disconnectMeter();
}

EnergyProfileResult* tst_KRLoadProfileDlmsManagement::refresh(KRLoadProfileDlmsManagement& profile)
{
    // The result is null unless exactly one update was signalled, so both no signal and a repeated
    // one fail the caller's QVERIFY.
    QSignalSpy spy(&profile, &KRContainerData::signalUpdateData);
    profile.RefreshData();
    return spy.size() == 1 ? static_cast<EnergyProfileResult*>(spy[0][0].value<AbstractResult*>()) : nullptr;
}

void tst_KRLoadProfileDlmsManagement::requests()
{
    // error starts non-empty, so the check below shows that a null device clears it.
    QString error = "x";
    QVERIFY(KRLoadProfileDlmsManagement(nullptr).GetObjectsForRead(error, day, day.addDays(1)).isEmpty());
    QCOMPARE(error, QString());
    KRLoadProfileDlmsManagement profile(device.get());
    // Before the columns are known, the list includes the capture objects read; once setColumns
    // fills them, it asks only for the capture period and the range of rows.
    QCOMPARE(requestTexts(profile.GetObjectsForRead(error, day, day.addDays(1))),
             QStringList({"1.0.0.8.4.255/2", "1.0.99.1.0.255/3", "1.0.99.1.0.255/2 range"}));
    QVERIFY(setColumns(profile.Profile(), loadColumns));
    QCOMPARE(requestTexts(profile.GetObjectsForRead(error, day, day.addDays(1))),
             QStringList({"1.0.0.8.4.255/2", "1.0.99.1.0.255/2 range"}));
}

// Newest first comes out oldest first; equal times both stay; status 0x80 drops a row, 0x40 does
// not; the values are in the physical units of the columns' scalers.
void tst_KRLoadProfileDlmsManagement::rows()
{
    KRLoadProfileDlmsManagement profile(device.get());
    QVERIFY(setColumns(profile.Profile(), loadColumns));
    // Only active import is scaled, by 0.1: energy 10 gives 1.0, while export 11 and reactive 12
    // and 13 pass unchanged.
    setScaler(profile.Profile(), "1.0.1.29.0.255", 0.1);
    // The rows are given newest first; the 0x80 row (energy 30) is dropped, which leaves four, and
    // the two rows at 1800 s both stay.
    QVERIFY(setRows(profile.Profile(), {energyRow(clock(day.addSecs(5400)), 0, 40),
                                        energyRow(clock(day.addSecs(3600)), 0x80, 30),
                                        energyRow(clock(day.addSecs(1800)), 0x40, 20),
                                        energyRow(clock(day.addSecs(1800)), 0, 21),
                                        energyRow(clock(day), 0, 10)}));
    // 1800 s gives the 30-minute interval checked at the end.
    profile.CapturePeriod()->GetValue() = CGXDLMSVariant(1800u);
    const EnergyProfileResult* result = refresh(profile);
    QVERIFY(result);
    QCOMPARE(result->profiles.size(), 4);
    QCOMPARE(result->profiles[0].time, day);
    QCOMPARE(result->profiles[0].activeImport, 1.0);
    QCOMPARE(result->profiles[0].activeExport, 11.0);
    QCOMPARE(result->profiles[0].reactiveImport, 12.0);
    QCOMPARE(result->profiles[0].reactiveExport, 13.0);
    QCOMPARE(result->profiles[1].time, day.addSecs(1800));
    QCOMPARE(result->profiles[2].time, day.addSecs(1800));
    QCOMPARE(result->profiles[3].time, day.addSecs(5400));
    // The last row is the newest, with energy 40, so its export is 41.
    QCOMPARE(result->profiles[3].activeExport, 41.0);
    QCOMPARE(result->interval, 30);
}

void tst_KRLoadProfileDlmsManagement::interval_data()
{
    QTest::addColumn<CGXDLMSVariant>("period");
    QTest::addColumn<QList<int>>("gaps");   // minutes between the rows
    QTest::addColumn<int>("interval");
    QTest::newRow("900 s") << CGXDLMSVariant(900u) << QList<int>{15} << 15;
    QTest::newRow("3600 s") << CGXDLMSVariant(3600u) << QList<int>{60} << 60;
    // A period under a minute, or one that is not a whole number of minutes, gives 1: 90 s gives 1
    // rather than 1.5, and 30 s gives 1 rather than 0.
    QTest::newRow("90 s") << CGXDLMSVariant(static_cast<unsigned short>(90)) << QList<int>{} << 1;
    QTest::newRow("30 s is no zero") << CGXDLMSVariant(30u) << QList<int>{} << 1;
    // Without a usable period the rows set the interval: 30 for gaps of 30, 60 and 30 minutes, 60
    // with no rows, 15 for a zero period with 15-minute rows, and 1 for rows 10 s apart.
    QTest::newRow("unread, rows 30 min apart") << CGXDLMSVariant() << QList<int>{30, 60, 30} << 30;
    QTest::newRow("unread, no rows") << CGXDLMSVariant() << QList<int>{} << 60;
    QTest::newRow("zero, rows 15 min apart") << CGXDLMSVariant(0u) << QList<int>{15} << 15;
    QTest::newRow("not a number, rows 10 s apart") << CGXDLMSVariant("x") << QList<int>{0} << 1;
}

// The page divides by the interval: it is never 0, also when the capture period could not be read.
void tst_KRLoadProfileDlmsManagement::interval()
{
    QFETCH(CGXDLMSVariant, period);
    QFETCH(QList<int>, gaps);
    QFETCH(int, interval);
    KRLoadProfileDlmsManagement profile(device.get());
    QVERIFY(setColumns(profile.Profile(), loadColumns));
    QList<CGXDLMSVariant> cells;
    QDateTime time = day;
    cells << energyRow(clock(time), 0, 1);
    for (int gap : gaps) {
        // A gap of 0 stands for 10 seconds, which the not-a-number row uses.
        time = time.addSecs(gap == 0 ? 10 : gap * 60);
        cells << energyRow(clock(time), 0, 1);
    }
    // With no gaps no rows are set at all, not even the first one built above.
    QVERIFY(setRows(profile.Profile(), gaps.isEmpty() ? QList<CGXDLMSVariant>() : cells));
    profile.CapturePeriod()->GetValue() = period;
    const EnergyProfileResult* result = refresh(profile);
    QVERIFY(result);
    QCOMPARE(result->interval, interval);
}

// A compressed profile leaves the clock cell of a regular row null: one capture period later.
void tst_KRLoadProfileDlmsManagement::nullClockCells()
{
    KRLoadProfileDlmsManagement profile(device.get());
    QVERIFY(setColumns(profile.Profile(), loadColumns));
    // The first null clock has no earlier time to count from and stays invalid; the third row gets
    // the second row's time plus the 900 s period.
    QVERIFY(setRows(profile.Profile(), {energyRow(CGXDLMSVariant(), 0, 5), energyRow(clock(day), 0, 10),
                                        energyRow(CGXDLMSVariant(), 0, 20)}));
    profile.CapturePeriod()->GetValue() = CGXDLMSVariant(900u);
    const EnergyProfileResult* result = refresh(profile);
    QVERIFY(result);
    QCOMPARE(result->profiles.size(), 3);
    QVERIFY(!result->profiles[0].time.isValid());
    QCOMPARE(result->profiles[1].time, day);
    QCOMPARE(result->profiles[2].time, day.addSecs(900));
    // No scaler is set here, so the cell 20 comes through as 20.0.
    QCOMPARE(result->profiles[2].activeImport, 20.0);
}

void tst_KRLoadProfileDlmsManagement::unreadColumns()
{
    // With no columns set, the refresh still signals a result: one error from the device, no rows
    // and an interval above zero.
    KRLoadProfileDlmsManagement profile(device.get());
    QSignalSpy errors(device.get(), &OrlitDLMSDevice::signalErrorMessage);
    const EnergyProfileResult* result = refresh(profile);
    QVERIFY(result);
    QCOMPARE(errors.size(), 1);
    QVERIFY(result->profiles.isEmpty());
    QVERIFY(result->interval > 0);
}

// A year of half-hour rows, the largest buffer the program decodes, delivered newest first with
// every 47th row marked bad. Its speed over a line is measured in bench/.
void tst_KRLoadProfileDlmsManagement::yearOfRows()
{
    KRLoadProfileDlmsManagement profile(device.get());
    QVERIFY(setColumns(profile.Profile(), loadColumns));
    // 365 × 48 = 17520 half-hour rows, built from i = count − 1 down to 0, so the newest comes
    // first.
    const int count = 365 * 48;
    const QDateTime first(QDate(2023, 2, 15), QTime(0, 0));
    QList<CGXDLMSVariant> cells;
    int bad = 0;
    for (int i = count - 1; i >= 0; --i) {
        // Row 0 is dropped, so the first kept time is first plus 1800 s. Row 17519 (17519 % 47 =
        // 35) stays, and as the newest it ends the result with an active import of count − 1.
        const bool dropped = i % 47 == 0;
        bad += dropped ? 1 : 0;
        cells << energyRow(clock(first.addSecs(i * 1800)), dropped ? 0x80 : 0, static_cast<unsigned int>(i));
    }
    QVERIFY(setRows(profile.Profile(), cells));
    // The input copy is released before decoding.
    cells.clear();
    profile.CapturePeriod()->GetValue() = CGXDLMSVariant(1800u);
    QElapsedTimer timer;
    timer.start();
    const EnergyProfileResult* result = refresh(profile);
    // The time is only logged, never asserted.
    qInfo("decoded %d rows in %lld ms", count, timer.elapsed());
    QVERIFY(result);
    QCOMPARE(result->profiles.size(), count - bad);
    QCOMPARE(result->interval, 30);
    // Times must strictly increase, so the descending input is fully reversed and no two rows
    // share a time.
    for (int i = 1; i < result->profiles.size(); ++i) {
        if (!(result->profiles[i - 1].time < result->profiles[i].time))
            QFAIL(qPrintable(QString("row %1 out of order").arg(i)));
    }
    QCOMPARE(result->profiles.first().time, first.addSecs(1800));
    QCOMPARE(result->profiles.last().activeImport, double(count - 1));
}

void tst_KRLoadProfileDlmsManagement::readMeter_data()
{
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<int>("days");
    QTest::newRow("a month over a month boundary") << QDateTime(QDate(2024, 1, 15), QTime(0, 0)) << 31;
}

// Half-hour rows of the period in ascending time, none of the meter's bad rows, interval 30, and a
// second read asks for the capture period again but not the capture objects.
void tst_KRLoadProfileDlmsManagement::readMeter()
{
    QFETCH(QDateTime, start);
    QFETCH(int, days);
    QVERIFY(fixture->connectMeter("single-fw417.json"));
    EnergyProfileTask task;
    task.start = start;
    task.end = start.addDays(days);
    QVERIFY(fixture->runTask(&task));
    QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join("; ")));
    QCOMPARE(fixture->results.size(), 1);
    const auto* result = static_cast<EnergyProfileResult*>(fixture->results.first());
    QCOMPARE(result->interval, 30);
    // 31 days of half hours with both ends give 31 × 48 + 1 = 1489 slots. The count must exceed
    // 1340, nine tenths of that, and stay below 1489, so some bad rows are dropped, but not many.
    const int intervals = days * 48 + 1;
    QVERIFY2(result->profiles.size() > intervals * 9 / 10 && result->profiles.size() < intervals,
             qPrintable(QString::number(result->profiles.size())));
    for (int i = 0; i < result->profiles.size(); ++i) {
        const KREnergyProfile& row = result->profiles[i];
        QVERIFY(row.time >= task.start && row.time <= task.end);
        QCOMPARE(row.time.time().minute() % 30, 0);
        if (i > 0)
            QVERIFY(result->profiles[i - 1].time < row.time);
        QVERIFY(row.activeImport >= 0);
    }
    // The first read on a fresh connection asks for the capture objects.
    QVERIFY(fixture->requests().contains("get 1.0.99.1.0.255/3"));

    // The one-day second read asks again for the capture period but not for the capture objects;
    // 49 rows at most are one day of half hours with both ends.
    task.start = task.end.addDays(-1);
    QVERIFY(fixture->runTask(&task));
    QVERIFY(fixture->requests().contains("get 1.0.0.8.4.255/2"));
    QVERIFY(!fixture->requests().contains("get 1.0.99.1.0.255/3"));
    QCOMPARE(static_cast<EnergyProfileResult*>(fixture->results.first())->profiles.size() <= 49, true);
}

// The active import's scaler_unit fails for good: the page, which has no empty cell for an energy,
// shows no row rather than counts; the failed read has its box, and the next read asks for the
// columns again.
void tst_KRLoadProfileDlmsManagement::unreadColumnScaler()
{
    QVERIFY(fixture->connectMeter("single-fw417.json"));
    const QString activeImport = "1.0.1.29.0.255";
    ObjectFault fault;
    // A hardware fault on attribute 3 of active import makes its scaler read fail for good.
    fault.result = MeterModel::HardwareFault;
    fixture->server->model().setFault(activeImport, 3, 0, fault);
    EnergyProfileTask task;
    task.start = day;
    task.end = day.addDays(1);
    QVERIFY(fixture->runTask(&task));
    // One read-error message and one pushed page with no rows: the energies are never shown as raw
    // counts.
    QCOMPARE(fixture->errors, QStringList{QStringLiteral("Ошибка чтения данных")});
    QCOMPARE(fixture->results.size(), 1);
    QVERIFY(static_cast<EnergyProfileResult*>(fixture->results.first())->profiles.isEmpty());

    // With the faults cleared, the next read asks for the capture objects and the scaler again,
    // and gives rows without error.
    fixture->clearFaults();
    QVERIFY(fixture->runTask(&task));
    QVERIFY(fixture->errors.isEmpty());
    QVERIFY(fixture->requests().contains("get 1.0.99.1.0.255/3"));
    QVERIFY(fixture->requests().contains("get " + activeImport + "/3"));
    QVERIFY(!static_cast<EnergyProfileResult*>(fixture->results.first())->profiles.isEmpty());
}

KORVANE_TEST(tst_KRLoadProfileDlmsManagement)
#include "tst_krloadprofiledlmsmanagement.moc"
