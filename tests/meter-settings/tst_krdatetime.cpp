// Drives the clock container through the dispatcher against the simulator: the read list by access
// level, setting the clock under the load-profile interval guard (also in a time zone a half hour
// off UTC), the shift with its clamps, and the refusals that the user must see.
#include "meter-settings/krdatetime.h"

#include "dispatch/abstracttask.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QtTest>

#include <ctime>
#include <memory>

namespace {

// Every case builds both the meter time and the computer time on this one date, so the interval
// checks in setClock and the shift amounts in shiftClock depend only on the time of day.
const QDate day(2024, 2, 15);
// The container must report this text word for word when the reader level asks to move the clock
// across a load-profile interval border. setClock compares it against the whole error list, so any
// change to the wording breaks every refusing row.
const QString readerRefusal =
    "Установка времени через границу интервала профиля мощности в режиме \"Считыватель показаний\" запрещена!";
// The configurator level still gets the clock written when it steps back before the interval
// start; this advice is the only error it sees.
const QString resetAdvice = "Рекомендуется выполнить сброс профиля мощности!";

// An empty value unsets TZ instead of setting it to an empty string, so cleanup can return to a
// run that started with no TZ at all. tzset then makes the C library reread the variable; without
// it, local-time conversions could keep the previous zone.
void setTimeZone(const QByteArray& zone)
{
    if (zone.isEmpty())
        qunsetenv("TZ");
    else
        qputenv("TZ", zone);
    tzset();
}

}

// One fixture serves every slot, and cleanup runs after each test run. Each row therefore starts
// disconnected and back in the zone the run began with, even when a row failed midway.
class tst_KRDateTime : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readList_data();
    void readList();
    void setClock_data();
    void setClock();
    void shiftClock_data();
    void shiftClock();
    void clockInStepIsSetWithNothing();
    void refusedShiftTellsNoLimit();
    void writeBeforeReadIsIgnored();

private:
    // Reads the meter clock at the given computer time; the container keeps that computer time.
    KRDateTime* readAt(const QDateTime& meter, const QDateTime& computer);

    // Created once in initTestCase and shared by every slot. Each test connects it to a meter file
    // at an access level, and cleanup disconnects it.
    std::unique_ptr<MeterFixture> fixture;
    // This holds TZ as it was before any test ran, and is empty when TZ was unset.
    QByteArray savedZone;
};

void tst_KRDateTime::initTestCase()
{
    // This is read before any row changes the zone, so cleanup can put back the real starting
    // value.
    savedZone = qgetenv("TZ");
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRDateTime::cleanup()
{
    fixture->disconnectMeter();
    // setClock switches to UTC or a half-hour zone per row; restoring here keeps later tests on
    // the starting zone.
    setTimeZone(savedZone);
}

// The first read puts the clock container into its slot. Only then can the fixed time source be
// installed. The simulator clock is then moved and a second read pairs that meter time with the
// chosen computer time. Any failure returns null, so callers wrap this in QVERIFY.
KRDateTime* tst_KRDateTime::readAt(const QDateTime& meter, const QDateTime& computer)
{
    DateTimeTask read;
    if (!fixture->runTask(&read))
        return nullptr;
    // This cast yields null when the slot is empty or holds another type, and the helper then
    // fails instead of dereferencing.
    auto* clock = qobject_cast<KRDateTime*>(fixture->manager->Container(SlotClock));
    if (!clock)
        return nullptr;
    // The lambda captures its own copy of the instant, so every later query of the container sees
    // the same computer time. clockInStepIsSetWithNothing replaces it afterwards.
    clock->setTimeSource([computer] { return computer; });
    // The simulator clock is set after the first read, so only the second read returns this meter
    // time.
    fixture->server->model().clock().set(meter);
    if (!fixture->runTask(&read) || fixture->results.isEmpty())
        return nullptr;
    return clock;
}

void tst_KRDateTime::readList_data()
{
    QTest::addColumn<int>("association");
    QTest::addColumn<bool>("onlyTime");
    QTest::addColumn<QStringList>("expected");

    // Both lists are compared with their order, so the capture period must be requested before the
    // clock.
    const QStringList both{"1.0.0.8.4.255/2", "0.0.1.0.0.255/2"};
    const QStringList clockOnly{"0.0.1.0.0.255/2"};
    QTest::newRow("public client: the clock alone") << 16 << false << clockOnly;
    QTest::newRow("reader: capture period, then clock") << 32 << false << both;
    QTest::newRow("configurator: capture period, then clock") << 48 << false << both;
    // When set to read only the time, the container drops the capture period even at levels that
    // would otherwise read it.
    QTest::newRow("reader, before a shift: the clock alone") << 32 << true << clockOnly;
    QTest::newRow("configurator, before a shift: the clock alone") << 48 << true << clockOnly;
}

void tst_KRDateTime::readList()
{
    QFETCH(int, association);
    QFETCH(bool, onlyTime);
    QFETCH(QStringList, expected);
    QVERIFY(fixture->connectMeter("single-fw512.json", association));
    KRDateTime probe(fixture->device.get());
    probe.setOnlyReadTime(onlyTime);
    // Seeding the error text lets the isEmpty check below prove that GetObjectsForRead cleared it.
    QString error = "unchanged";
    QCOMPARE(requestTexts(probe.GetObjectsForRead(error)), expected);
    QVERIFY(error.isEmpty());
    // Only the public client (association 16) gets a read-only clock.
    QCOMPARE(probe.IsWritable(), association != 16);

    DateTimeTask read;
    QVERIFY(fixture->runTask(&read));
    auto* result = dynamic_cast<DateTimeResult*>(fixture->results.value(0));
    QVERIFY(result);
    QCOMPARE(result->meterTime, MeterFixture::meterTime);
    QVERIFY(result->computerTime.isValid());
}

// Worked example for the 1800 s period: at meter 10:28 the clock is in the 10:00–10:30 interval,
// while computer 10:31 is in 10:30–11:00. The write would cross the end, so the reader is refused.
// Meter 10:10 and computer 10:12 share an interval, so the write goes through.
void tst_KRDateTime::setClock_data()
{
    QTest::addColumn<int>("association");
    QTest::addColumn<QByteArray>("zone");
    QTest::addColumn<int>("period");
    QTest::addColumn<QTime>("meter");
    QTest::addColumn<QTime>("computer");
    QTest::addColumn<bool>("written");
    QTest::addColumn<QString>("error");

    QTest::newRow("reader, inside the interval") << 32 << QByteArray("UTC") << 1800 << QTime(10, 10) << QTime(10, 12)
                                                 << true << QString();
    QTest::newRow("reader, across the end") << 32 << QByteArray("UTC") << 1800 << QTime(10, 28) << QTime(10, 31)
                                            << false << readerRefusal;
    QTest::newRow("reader, before the start") << 32 << QByteArray("UTC") << 1800 << QTime(10, 0, 30)
                                              << QTime(9, 59, 50) << false << readerRefusal;
    // Asia/Kolkata is UTC+5:30. Local 10:10 and 10:40 lie in one local hour but span a whole UTC
    // hour (04:40–05:10). Passing here means the hour interval is counted on local time.
    QTest::newRow("reader, half-hour zone, hour interval") << 32 << QByteArray("Asia/Kolkata") << 3600
                                                           << QTime(10, 10) << QTime(10, 40) << true << QString();
    // Local 10:50 to 11:05 crosses the local 11:00 border, so the reader is refused.
    QTest::newRow("reader, half-hour zone, across the hour") << 32 << QByteArray("Asia/Kolkata") << 3600
                                                             << QTime(10, 50) << QTime(11, 5) << false << readerRefusal;
    QTest::newRow("configurator, back before the start: advice, still written")
        << 48 << QByteArray("UTC") << 1800 << QTime(10, 31) << QTime(10, 28) << true << resetAdvice;
    QTest::newRow("configurator, forward across the end") << 48 << QByteArray("UTC") << 1800 << QTime(10, 28)
                                                          << QTime(10, 31) << true << QString();
    // A period of 0 gives no interval to check against, so the container refuses with its own
    // reason instead of writing.
    QTest::newRow("capture period 0: refused with a reason")
        << 48 << QByteArray("UTC") << 0 << QTime(10, 10) << QTime(10, 12) << false
        << QString("Период интервала профиля мощности не прочитан: установка времени невозможна");
}

void tst_KRDateTime::setClock()
{
    QFETCH(int, association);
    QFETCH(QByteArray, zone);
    QFETCH(int, period);
    QFETCH(QTime, meter);
    QFETCH(QTime, computer);
    QFETCH(bool, written);
    QFETCH(QString, error);
    // The zone must be set before connecting, so every time the container derives is in the row's
    // zone.
    setTimeZone(zone);
    QVERIFY(fixture->connectMeter("single-fw512.json", association));
    // This puts the row's period into the simulator's capture-period object, and the 0 return is
    // checked. The container reads the value during readAt.
    QCOMPARE(fixture->server->model().set(48, 1, "1.0.0.8.4.255", 2, AxdrValue::integer(AxdrValue::UInt32, period)), 0);
    const QDateTime computerTime(day, computer);
    QVERIFY(readAt(QDateTime(day, meter), computerTime));

    DateTimeWriteTask write;
    QVERIFY(fixture->runTask(&write));
    // A case expects either no error at all or exactly its one message. Advice counts as an error
    // entry even when the write goes through.
    QCOMPARE(fixture->errors, error.isEmpty() ? QStringList() : QStringList{error});
    const QStringList requests = fixture->requests();
    // The clock attribute's set request appears only when the time was actually written.
    QCOMPARE(requests.contains("set 0.0.1.0.0.255/2"), written);
    // After a write the simulator clock equals the computer time. After a refusal it still holds
    // the meter time.
    QCOMPARE(fixture->server->model().clock().now(), written ? computerTime : QDateTime(day, meter));
    if (written) {
        auto* result = dynamic_cast<DateTimeResult*>(fixture->results.value(0));
        QVERIFY(result);
        // The result shown after a write carries the new meter time, that is, the computer time.
        QCOMPARE(result->meterTime, computerTime);
    }
}

// The rows show the shift capped at 900 s each way. A shift of exactly 900 s goes through whole
// with no limit reported. Beyond 900 s, the cap is applied and its signed value comes back in
// limitedShift.
void tst_KRDateTime::shiftClock_data()
{
    QTest::addColumn<int>("meterAhead");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("limited");

    QTest::newRow("30 s ahead") << 30 << QStringList{"action 0.0.1.0.0.255/6 10FFE2"} << -30 << 0;
    QTest::newRow("900 s ahead: all of it") << 900 << QStringList{"action 0.0.1.0.0.255/6 10FC7C"} << -900 << 0;
    // The meter is 1000 s behind at 11:43:20. The shift moves it +900 to 11:58:20, still 100 s
    // behind, and limitedShift reports 900.
    QTest::newRow("1000 s behind: +900, the limit in the result")
        << -1000 << QStringList{"action 0.0.1.0.0.255/6 100384"} << 900 << 900;
    QTest::newRow("two hours ahead: -900, the limit in the result")
        << 7200 << QStringList{"action 0.0.1.0.0.255/6 10FC7C"} << -900 << -900;
    // When the meter and computer agree, no action is sent and the result shows the reading as it
    // stands.
    QTest::newRow("on time: nothing sent, the reading shown") << 0 << QStringList() << 0 << 0;
}

// A shift is no error: it is written, and a shift the meter's limit cut short comes back in the
// result for the page to tell, not as an error box.
void tst_KRDateTime::shiftClock()
{
    QFETCH(int, meterAhead);
    QFETCH(QStringList, writes);
    QFETCH(int, moved);
    QFETCH(int, limited);
    QVERIFY(fixture->connectMeter("three-fw920.json", 48));
    const QDateTime computer(day, QTime(12, 0));
    const QDateTime meter = computer.addSecs(meterAhead);
    QVERIFY(readAt(meter, computer));

    DateTimeWriteTask write;
    // Smooth correction makes the task use the clock's action 6 shift instead of setting attribute
    // 2, as the expected writes show.
    write.smoothCorrection = true;
    QVERIFY(fixture->runTask(&write));
    QCOMPARE(fixture->errors, QStringList());
    QCOMPARE(fixture->writes(), writes);
    // The clock alone is read ahead of the shift, and read back after it.
    QCOMPARE(fixture->requests().first(), QString("get 0.0.1.0.0.255/2"));
    // With nothing to shift, the clock read is the only request of the whole task.
    if (writes.isEmpty())
        QCOMPARE(fixture->requests(), QStringList{"get 0.0.1.0.0.255/2"});
    // The simulator clock ends at the old meter time moved by the expected amount, not at the
    // computer time, whenever the cap applies.
    QCOMPARE(fixture->server->model().clock().now(), meter.addSecs(moved));
    QCOMPARE(fixture->results.size(), 1);
    auto* result = dynamic_cast<DateTimeResult*>(fixture->results.value(0));
    QVERIFY(result);
    QCOMPARE(result->meterTime, meter.addSecs(moved));
    QCOMPARE(result->limitedShift, limited);
}

// Setting a clock already in step sends nothing and says nothing; the page is refreshed with the
// reading it has, not with its meter time against a later computer time.
void tst_KRDateTime::clockInStepIsSetWithNothing()
{
    QVERIFY(fixture->connectMeter("three-fw920.json", 48));
    const QDateTime computer(day, QTime(12, 10));
    // Meter and computer are read as one instant, 12:10.
    KRDateTime* clock = readAt(computer, computer);
    QVERIFY(clock);
    // From now on the container's computer clock runs 40 s ahead of the reading. The write must
    // still judge the clock by the pair it read.
    clock->setTimeSource([computer] { return computer.addSecs(40); });

    DateTimeWriteTask write;
    QVERIFY(fixture->runTask(&write));
    QCOMPARE(fixture->errors, QStringList());
    // No request at all goes out during the write, not even a read of the clock.
    QCOMPARE(fixture->requests(), QStringList());
    QCOMPARE(fixture->results.size(), 1);
    auto* result = dynamic_cast<DateTimeResult*>(fixture->results.value(0));
    QVERIFY(result);
    // The refreshed page keeps the reading's pair instead of comparing the old meter time with the
    // later computer time.
    QCOMPARE(result->meterTime, computer);
    QCOMPARE(result->computerTime, computer);
    QCOMPARE(result->limitedShift, 0);
}

// A shift the meter refuses was not made: the write's message says so, and no result tells of a limit.
void tst_KRDateTime::refusedShiftTellsNoLimit()
{
    QVERIFY(fixture->connectMeter("three-fw920.json", 48));
    const QDateTime computer(day, QTime(12, 0));
    // The meter is 1000 s behind, so the shift would be capped and would report a limit if it went
    // through.
    QVERIFY(readAt(computer.addSecs(-1000), computer));
    fixture->refuseWrite("0.0.1.0.0.255", -6);

    DateTimeWriteTask write;
    write.smoothCorrection = true;
    QVERIFY(fixture->runTask(&write));
    QCOMPARE(fixture->errorLeads(), QStringList{"Ошибка записи данных"});
    // The refused shift leaves the simulator clock where it was read.
    QCOMPARE(fixture->server->model().clock().now(), computer.addSecs(-1000));
    // Every shown result must report no limit, since no shift happened. The loop passes trivially
    // when no result is pushed.
    for (AbstractResult* shown : fixture->results)
        QCOMPARE(dynamic_cast<DateTimeResult*>(shown)->limitedShift, 0);
}

void tst_KRDateTime::writeBeforeReadIsIgnored()
{
    QVERIFY(fixture->connectMeter("single-fw410.json", 48));
    DateTimeWriteTask write;
    // The task is pulled into the manager directly, with no earlier read to create the clock
    // container.
    fixture->manager->pullTask(&write);
    // A write alone does not create the container, and it raises no error either.
    QVERIFY(!fixture->manager->Container(SlotClock));
    QVERIFY(fixture->errors.isEmpty());
}

KORVANE_TEST(tst_KRDateTime)
#include "tst_krdatetime.moc"
