// The tariff tasks through the dispatcher with the program's routes against the simulated meter
// at the configurator level: read, write, activate, and writes that the container or the meter
// refuses, named in the message by the page's words.
#include "tariff/krtariffschedule.h"

#include "dispatch/abstracttask.h"
#include "tariff/tariffscheduletask.h"
#include "meterfixture.h"
#include "tariffsamples.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

using namespace tariffsamples;

namespace {

const QString calendarName = QStringLiteral("0.0.13.0.0.255");

// What the shipped meter files hold.
const QStringList shippedSchedule = {
    "active name 1", "active day 1: 00:00:00=2 07:00:00=1", "active day 2: 00:00:00=2",
    "active week 1: 1 1 1 1 1 2 2", "active season 1: 2025-01-01 week 1", "passive name ",
    "passive activation none", "special 2025-01-01 day 2"};

AxdrValue fromHex(const char* hex)
{
    AxdrValue value;
    int position = 0;
    AxdrValue::decode(QByteArray::fromHex(hex), position, value);
    return value;
}

TariffScheduleWriteTask newSchedule(int id)
{
    TariffScheduleWriteTask task(id);
    static_cast<Schedule&>(task.passive) = passiveCalendar();
    task.passive.activationDate = QDate(2030, 1, 1);
    task.specialDays = specialDays();
    return task;
}

}

class tst_TariffRoutes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void readShippedSchedule();
    void writeReadBackActivate();
    void writeReadsNoMore_data();
    void writeReadsNoMore();
    void activationCarriedOut_data();
    void activationCarriedOut();
    void refusedByTheMeter();
    void refusalNamesTheField_data();
    void refusalNamesTheField();
    void refusedByTheContainer();
    void emptyPassiveNotActivated_data();
    void emptyPassiveNotActivated();
    void refusedStaysTheUsers_data();
    void refusedStaysTheUsers();

private:
    TariffScheduleResult* run(AbstractTask* task);
    QStringList sets() const;
    std::unique_ptr<MeterFixture> fixture;
};

void tst_TariffRoutes::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_TariffRoutes::init()
{
    QVERIFY(fixture->connectMeter(QStringLiteral("single-fw512.json"), 48));
}

void tst_TariffRoutes::cleanup()
{
    fixture->disconnectMeter();
}

// A write's result comes once the write batch, and the read that may follow it, has ended.
TariffScheduleResult* tst_TariffRoutes::run(AbstractTask* task)
{
    if (!fixture->runTask(task) || !QTest::qWaitFor([this] { return !fixture->results.isEmpty(); }, 60000))
        return nullptr;
    return dynamic_cast<TariffScheduleResult*>(fixture->results.last());
}

QStringList tst_TariffRoutes::sets() const
{
    return fixture->requests().filter(QRegularExpression(QStringLiteral("^(set|action) ")));
}

void tst_TariffRoutes::readShippedSchedule()
{
    TariffScheduleTask task;
    TariffScheduleResult* result = run(&task);
    QVERIFY(result);
    const QStringList described = describe(result->schedule);
    for (const QString& line : shippedSchedule)
        QVERIFY2(described.contains(line), qPrintable(described.join(QLatin1Char('\n'))));
    QCOMPARE(fixture->requests().size(), 10);
    QVERIFY(fixture->manager->Container(SlotTariffSchedule)->IsWritable());
}

void tst_TariffRoutes::writeReadBackActivate()
{
    TariffScheduleTask read;
    QVERIFY(run(&read));

    TariffScheduleWriteTask write = newSchedule(63);
    TariffScheduleResult* result = run(&write);
    QVERIFY(result);
    QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join(QLatin1Char('\n'))));
    QCOMPARE(sets(), (QStringList{"set " + calendarName + "/6", "set " + calendarName + "/7", "set " + calendarName + "/8",
                                  "set " + calendarName + "/9", "set " + calendarName + "/10", "set 0.0.11.0.0.255/2"}));
    // What is shown is what the meter holds after the write; the colours never travel.
    PassiveSchedule expected = write.passive;
    for (DailySchedule& day : expected.days) {
        day.colorName.clear();
        std::sort(day.rows.begin(), day.rows.end(),
                  [](const RowDailySchedule& a, const RowDailySchedule& b) { return a.start < b.start; });
    }
    QString difference;
    QVERIFY2(sameCalendar(result->schedule.passive, expected, difference), qPrintable(difference));
    QVERIFY2(sameSpecialDays(result->schedule.specialDays, specialDays(), difference), qPrintable(difference));
    QVERIFY(describe(result->schedule).contains(QStringLiteral("active name 1")));
    QCOMPARE(result->writeMask, 3);
    QCOMPARE(result->takenMask, 3);

    // The passive calendar the meter now holds gives tariffs: it is activated.
    TariffScheduleWriteTask activate(64);
    result = run(&activate);
    QVERIFY(result);
    QCOMPARE(sets(), QStringList{"action " + calendarName + "/1"});
    QCOMPARE(result->takenMask, 4);
    ActiveSchedule expectedActive;
    static_cast<Schedule&>(expectedActive) = expected;
    QVERIFY2(sameCalendar(result->schedule.active, expectedActive, difference), qPrintable(difference));
}

// A write reads back what it sent and nothing more, and what it then shows is what a read of the
// meter gives, with no message. An activation time the meter may act on by itself is followed by
// what the meter tells of it, never by the computer's date: read back as written, the meter's clock
// says whether it has come, and then, or when the meter let the time go as it acted on it, its
// active calendar is read.
void tst_TariffRoutes::writeReadsNoMore_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QDate>("activation");
    QTest::addColumn<QDateTime>("meterClock"); // invalid: the fixture's, before the computer's date
    QTest::addColumn<bool>("keepsTime");       // the meter keeps its activation time once acted on
    QTest::addColumn<QStringList>("requests");

    const auto calendar = [](const QString& service, const QList<int>& attributes) {
        QStringList texts;
        for (int attribute : attributes)
            texts << QStringLiteral("%1 %2/%3").arg(service, calendarName).arg(attribute);
        return texts;
    };
    const QStringList written = calendar("set", {6, 7, 8, 9, 10});
    const QStringList readBack = calendar("get", {6, 7, 8, 9, 10});
    const QStringList active = calendar("get", {2, 3, 4, 5});
    const QString setSpecial = QStringLiteral("set 0.0.11.0.0.255/2");
    const QString getSpecial = QStringLiteral("get 0.0.11.0.0.255/2");
    const QString getClock = QStringLiteral("get 0.0.1.0.0.255/2");
    const QString activate = QStringLiteral("action ") + calendarName + "/1";
    const QString activated = QStringLiteral("get ") + calendarName + "/1";
    const QDate toCome(2030, 1, 1);
    // Before the meter's date and the computer's.
    const QDate come(2024, 1, 1);
    const QDate today = QDate::currentDate();

    QTest::newRow("special days") << 61 << toCome << QDateTime() << false << QStringList{setSpecial, getSpecial};
    QTest::newRow("calendar and special days")
        << 63 << toCome << QDateTime() << false
        << written + QStringList{setSpecial} + readBack + QStringList{getSpecial, getClock};
    QTest::newRow("activation") << 64 << toCome << QDateTime() << false << QStringList{activate, activated};
    QTest::newRow("everything")
        << 67 << toCome << QDateTime() << false
        << written + QStringList{activate, setSpecial} + readBack + QStringList{activated, getSpecial};
    QTest::newRow("calendar, its activation time come") << 62 << come << QDateTime() << false
                                                        << written + readBack + active;
    // The meter confirmed the activation, and let the time go: nothing more to read.
    QTest::newRow("everything, the activation time come")
        << 67 << come << QDateTime() << false
        << written + QStringList{activate, setSpecial} + readBack + QStringList{activated, getSpecial};
    QTest::newRow("calendar, its activation time come for the computer only")
        << 62 << QDate(2024, 6, 1) << QDateTime() << false << written + readBack + QStringList{getClock};
    QTest::newRow("calendar, its activation time come for the meter only")
        << 62 << today.addDays(30) << QDateTime(today.addDays(60), QTime(12, 0)) << false
        << written + readBack + active;
    QTest::newRow("calendar, its activation time come, kept by the meter")
        << 62 << come << QDateTime() << true << written + readBack + QStringList{getClock} + active;
    QTest::newRow("calendar, its activation time to come, kept by the meter")
        << 62 << toCome << QDateTime() << true << written + readBack + QStringList{getClock};
}

void tst_TariffRoutes::writeReadsNoMore()
{
    QFETCH(int, id);
    QFETCH(QDate, activation);
    QFETCH(QDateTime, meterClock);
    QFETCH(bool, keepsTime);
    QFETCH(QStringList, requests);
    fixture->server->model().setKeepsActivationTime(keepsTime);
    if (meterClock.isValid())
        fixture->server->model().clock().set(meterClock);
    const QDate meterDate = meterClock.isValid() ? meterClock.date() : MeterFixture::meterTime.date();
    TariffScheduleTask read;
    QVERIFY(run(&read));
    // A passive calendar of the meter's own to activate.
    if (id == 64) {
        TariffScheduleWriteTask held = newSchedule(62);
        QVERIFY(run(&held));
    }

    TariffScheduleWriteTask write = newSchedule(id);
    write.passive.activationDate = activation;
    const TariffScheduleResult* result = run(&write);
    QVERIFY(result);
    QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join(QLatin1Char('\n'))));
    QCOMPARE(fixture->requests().filter(QRegularExpression(QStringLiteral(" 0\\.0\\.1[13]?\\.0\\.0\\.255/"))),
             requests);
    QCOMPARE(result->writeMask, id - 60);
    QCOMPARE(result->takenMask, id - 60);
    const bool madeActive = ((id - TariffScheduleWriteTask::Base) & TariffScheduleWriteTask::Activate)
        || (activation.isValid() && activation <= meterDate);
    QCOMPARE(result->schedule.active.calendarName, madeActive ? write.passive.calendarName : QStringLiteral("1"));
    const QStringList shown = describe(result->schedule);

    result = run(&read);
    QVERIFY(result);
    QCOMPARE(shown, describe(result->schedule));
}

// The calendar written with an activation time already past, on meters that act on it in their
// ways. One that acted and let the time go confirms the write when its active calendar is the one
// written. Where it holds another (here its day profiles were not those sent), or the line goes
// before that calendar is read, the message says the meter holds another activation time, as it
// does. Where the meter kept the time as written, the result says what its reads showed of a
// written calendar not active: the time still to come by its clock, or come and not acted on.
void tst_TariffRoutes::activationCarriedOut_data()
{
    using Pending = TariffScheduleResult::PendingActivation;
    // "acts" lets the time go once it has acted, "keeps" keeps it, "crossing" acts only as its clock
    // passes the time, never on one written past.
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QDateTime>("meterClock"); // invalid: the fixture's, past the time
    QTest::addColumn<bool>("otherDays");       // the meter keeps other day profiles than those written
    QTest::addColumn<bool>("lineLost");        // as the active calendar's read arrives
    QTest::addColumn<QStringList>("otherwise");
    QTest::addColumn<int>("pending");
    const QString heldOtherwise = QStringLiteral("Записано, но прибор учета хранит другое значение (оно показано на странице):");
    const QString time = QStringLiteral("• Пассивное расписание: дата активации");
    const int none = int(Pending::None);
    QTest::newRow("the written calendar made active")
        << "acts" << QDateTime() << false << false << QStringList() << none;
    QTest::newRow("another calendar made active")
        << "acts" << QDateTime() << true << false
        << QStringList{heldOtherwise, "• Пассивное расписание: суточные расписания", time} << none;
    QTest::newRow("the line lost before the active calendar is read")
        << "acts" << QDateTime() << false << true << QStringList{heldOtherwise, time} << none;
    QTest::newRow("the written calendar made active, the time kept")
        << "keeps" << QDateTime() << false << false << QStringList() << none;
    QTest::newRow("the time past when written, on a meter acting only as its clock passes it")
        << "crossing" << QDateTime() << false << false << QStringList() << int(Pending::NotCarriedOut);
    QTest::newRow("the time still to come by the meter's clock")
        << "acts" << QDateTime(QDate(2023, 11, 2), QTime(12, 0)) << false << false << QStringList()
        << int(Pending::TimeToCome);
}

void tst_TariffRoutes::activationCarriedOut()
{
    QFETCH(QString, meter);
    QFETCH(QDateTime, meterClock);
    QFETCH(bool, otherDays);
    QFETCH(bool, lineLost);
    QFETCH(QStringList, otherwise);
    QFETCH(int, pending);
    MeterModel& model = fixture->server->model();
    model.setKeepsActivationTime(meter == QLatin1String("keeps"));
    model.setActsOnlyOnCrossing(meter == QLatin1String("crossing"));
    if (meterClock.isValid())
        model.clock().set(meterClock);
    TariffScheduleTask read;
    QVERIFY(run(&read));
    // One day profile, 00:00 tariff 4.
    if (otherDays)
        fixture->storeInstead(calendarName, 9, fromHex("01 01 02 02 11 01 01 01 02 03 09 04 00 00 00 00"
                                                       " 09 06 00 00 0A 00 64 FF 12 00 04"));
    // Five writes and their read-backs go before.
    if (lineLost)
        fixture->cutLineAtRequest(11);

    // Taken as it comes: with the line lost the containers, and their results, go soon after.
    std::unique_ptr<TariffScheduleResult> shown;
    const QMetaObject::Connection seen = QObject::connect(
        fixture->manager.get(), &KRDLMSContainerManager::pushResult, [&shown](AbstractResult* pushed) {
            if (auto* result = dynamic_cast<TariffScheduleResult*>(pushed))
                shown = std::make_unique<TariffScheduleResult>(*result);
        });
    TariffScheduleWriteTask write = newSchedule(62);
    write.passive.activationDate = QDate(2024, 1, 1);
    fixture->runTask(&write);
    QTRY_VERIFY_WITH_TIMEOUT(shown, 30000);
    QObject::disconnect(seen);
    const QStringList writeErrors = fixture->errors.filter(QRegularExpression(QStringLiteral("^Ошибка записи данных")));
    if (otherwise.isEmpty()) {
        QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(writeErrors.size(), 1);
        QCOMPARE(writeErrors.first().split(QLatin1Char('\n')).mid(1), otherwise);
    }
    QCOMPARE(shown->takenMask, 2);
    QCOMPARE(int(shown->pendingActivation), pending);
    // The meter's time as its clock was read, where the time is still to come by it.
    const bool timeToCome = pending == int(TariffScheduleResult::PendingActivation::TimeToCome);
    QCOMPARE(shown->meterTime, timeToCome ? meterClock : QDateTime());
    const bool madeActive = pending == int(TariffScheduleResult::PendingActivation::None);
    QCOMPARE(shown->schedule.passive.activationDate.isValid(), meter != QLatin1String("acts") || !madeActive);
    if (lineLost)
        return;
    // The active calendar shown is the meter's: the written one, the one the meter made of it, or
    // the one it held before.
    QCOMPARE(shown->schedule.active.calendarName, madeActive ? write.passive.calendarName : QStringLiteral("1"));
    if (madeActive)
        QCOMPARE(shown->schedule.active.days.size(), otherDays ? 1 : write.passive.days.size());
    const TariffScheduleResult* result = run(&read);
    QVERIFY(result);
    QCOMPARE(describe(shown->schedule), describe(result->schedule));
}

void tst_TariffRoutes::refusedByTheMeter()
{
    TariffScheduleTask read;
    QVERIFY(run(&read));
    ObjectFault refused;
    refused.result = MeterModel::ReadWriteDenied;
    refused.operation = MeterModel::Write;
    fixture->server->model().setFault(calendarName, 7, 48, refused);

    TariffScheduleWriteTask write = newSchedule(62);
    TariffScheduleResult* result = run(&write);
    QVERIFY(result);
    // The meter took the name and refused the seasons (before serving them, so only the name is in
    // its log), and the batch stopped there: the shown passive calendar is the new name over the
    // old, empty tables, as the meter holds it.
    QCOMPARE(sets(), QStringList{"set " + calendarName + "/6"});
    // Read back is what was sent, the refused seasons included, and nothing the write never sent.
    QCOMPARE(fixture->requests(),
             (QStringList{"set " + calendarName + "/6", "get " + calendarName + "/6", "get " + calendarName + "/7"}));
    const QStringList shown = describe(result->schedule);
    QCOMPARE(result->schedule.passive.calendarName, write.passive.calendarName);
    QVERIFY(result->schedule.passive.days.isEmpty());
    QVERIFY(result->schedule.passive.seasons.isEmpty());
    QCOMPARE(result->writeMask, 2);
    QCOMPARE(result->takenMask, 0);

    fixture->server->model().clearFaults();
    result = run(&read);
    QVERIFY(result);
    QCOMPARE(describe(result->schedule), shown);
}

void tst_TariffRoutes::refusalNamesTheField_data()
{
    QTest::addColumn<QString>("logicalName");
    QTest::addColumn<int>("attribute"); // the activation method by its index negated
    QTest::addColumn<QString>("caption");

    QTest::newRow("calendar name") << calendarName << 6 << "Пассивное расписание: имя календаря";
    QTest::newRow("seasons") << calendarName << 7 << "Пассивное расписание: сезонные расписания";
    QTest::newRow("weeks") << calendarName << 8 << "Пассивное расписание: недельные расписания";
    QTest::newRow("day profiles") << calendarName << 9 << "Пассивное расписание: суточные расписания";
    QTest::newRow("activation date") << calendarName << 10 << "Пассивное расписание: дата активации";
    QTest::newRow("activation") << calendarName << -1 << "Активация пассивного расписания";
    QTest::newRow("special days") << "0.0.11.0.0.255" << 2 << "Особые дни";
}

void tst_TariffRoutes::refusalNamesTheField()
{
    QFETCH(QString, logicalName);
    QFETCH(int, attribute);
    QFETCH(QString, caption);
    TariffScheduleTask read;
    QVERIFY(run(&read));
    fixture->refuseWrite(logicalName, attribute);

    // Everything at once, so that whatever the refusal leaves unsent is named too.
    TariffScheduleWriteTask write = newSchedule(67);
    QVERIFY(fixture->runTask(&write));
    QCOMPARE(fixture->errors.size(), 1);
    const QString message = fixture->errors.first();
    const QStringList refused = message.split(QLatin1Char('\n')).filter(QStringLiteral("прибор учета отказал"));
    QCOMPARE(refused.size(), 1);
    QVERIFY2(refused.first().contains(caption), qPrintable(message));
    QVERIFY2(!message.contains(calendarName) && !message.contains(QStringLiteral("0.0.11.0.0.255")),
             qPrintable(message));
}

void tst_TariffRoutes::refusedByTheContainer()
{
    TariffScheduleTask read;
    TariffScheduleResult* result = run(&read);
    QVERIFY(result);
    const QStringList before = describe(result->schedule);

    TariffScheduleWriteTask write = newSchedule(67);
    write.specialDays.append({QDate(2025, 3, 8), 300, false});
    // A write that sent nothing delivers no refresh, which would replace the editor's unwritten
    // edits: the next result is the next read's.
    QVERIFY(fixture->runTask(&write));
    QVERIFY(fixture->results.isEmpty());
    QCOMPARE(fixture->errors,
             QStringList{"Неверная категория дня 300 для даты \"08.03.2025\": допустимы номера от 0 до 255"});
    QVERIFY(fixture->requests().isEmpty());
    result = run(&read);
    QVERIFY(result);
    QCOMPARE(fixture->results.size(), 1);
    QCOMPARE(result->writeMask, 0);
    QCOMPARE(describe(result->schedule), before);
}

// The shipped meter's passive calendar is empty: an activation task, made by whatever road, is
// refused before anything is sent, and the meter's working calendar stays.
void tst_TariffRoutes::emptyPassiveNotActivated_data()
{
    QTest::addColumn<int>("id");
    QTest::newRow("activation alone") << 64;
    QTest::newRow("activation and special days") << 65;
}

void tst_TariffRoutes::emptyPassiveNotActivated()
{
    QFETCH(int, id);
    TariffScheduleTask read;
    QVERIFY(run(&read));
    QList<QByteArray> active;
    for (int attribute = 2; attribute <= 5; ++attribute)
        active << fixture->meterBytes(calendarName, attribute);

    TariffScheduleWriteTask activate = newSchedule(id);
    QVERIFY(fixture->runTask(&activate));
    QCOMPARE(fixture->errors,
             QStringList{"В пассивном расписании, которое хранит счетчик, нет ни одного суточного расписания с "
                         "переключениями тарифов. Счетчик с таким активным расписанием остался бы без тарифов, "
                         "активация не будет выполнена."});
    QVERIFY(fixture->requests().isEmpty());
    QVERIFY(fixture->results.isEmpty());
    for (int attribute = 2; attribute <= 5; ++attribute)
        QCOMPARE(fixture->meterBytes(calendarName, attribute), active.at(attribute - 2));
}

// The page keeps a refused calendar or special-days list as the user's edits, marked: the message
// says so, never that the meter's old values took their place, and the page is told to keep them
// over a lost link.
void tst_TariffRoutes::refusedStaysTheUsers_data()
{
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("logicalName");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<int>("cutAt"); // the request at which the line drops; 0: it stays
    QTest::addColumn<QString>("closing");

    QTest::newRow("special days refused") << 61 << "0.0.11.0.0.255" << 2 << 0
                                          << "Не записанные изменения оставлены на странице и выделены: запись "
                                             "можно повторить.";
    // The name is taken, the seasons refused, and the batch ends; the read-back loses the line.
    QTest::newRow("seasons refused, line lost in the read-back")
        << 62 << calendarName << 7 << 3 << "Не записанные изменения выделены на странице.";
}

void tst_TariffRoutes::refusedStaysTheUsers()
{
    QFETCH(int, id);
    QFETCH(QString, logicalName);
    QFETCH(int, attribute);
    QFETCH(int, cutAt);
    QFETCH(QString, closing);
    TariffScheduleTask read;
    QVERIFY(run(&read));
    fixture->refuseWrite(logicalName, attribute);
    if (cutAt > 0)
        fixture->cutLineAtRequest(cutAt);

    // Taken as it comes: with the line lost the containers, and their results, go soon after.
    int taken = -1;
    bool kept = false;
    const QMetaObject::Connection seen = QObject::connect(
        fixture->manager.get(), &KRDLMSContainerManager::pushResult, [&taken, &kept](AbstractResult* pushed) {
            if (auto* result = dynamic_cast<TariffScheduleResult*>(pushed)) {
                taken = result->takenMask;
                kept = !result->write.isEmpty();
            }
        });
    TariffScheduleWriteTask write = newSchedule(id);
    fixture->runTask(&write);
    QTRY_VERIFY_WITH_TIMEOUT(taken >= 0, 60000);
    QObject::disconnect(seen);
    QCOMPARE(taken, 0);
    QVERIFY(kept);
    QTRY_COMPARE(fixture->errors.size(), 1);
    const QStringList lines = fixture->errors.first().split(QLatin1Char('\n'));
    QVERIFY2(lines.contains(closing), qPrintable(fixture->errors.first()));
    QVERIFY2(lines.filter(QStringLiteral("Вместо отклоненных значений")).isEmpty(),
             qPrintable(fixture->errors.first()));
}

KORVANE_TEST(tst_TariffRoutes)
#include "tst_tariffroutes.moc"
