// Drives the resets container through the dispatcher against the simulator: the profile each clear
// task resets by meter type and firmware, the reset parameter, the journals emptied, and a refused
// reset that stops the rest and reaches the user.
#include "meter-settings/krressets.h"

#include "dispatch/abstracttask.h"
#include "meterfixture.h"

#include "testregistry.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QtTest>

#include <memory>

// One fixture serves every test function: it is created once here, and cleanup drops the meter's
// connection after each function, so each function connects its own meter description before it
// runs.
class tst_KRRessets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void objects_data();
    void objects();
    void clearEmptiesJournal();
    void allJournals();
    void allJournalsOfTheMeter_data();
    void allJournalsOfTheMeter();

private:
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRRessets::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRRessets::cleanup()
{
    fixture->disconnectMeter();
}

void tst_KRRessets::objects_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("name");

    // Each row gives a meter description, a clear task number and the one logical name that task
    // resets; task 76 shows the choice, resetting 1.0.99.2.0.255 on the single-phase firmware 4.10
    // meter but 1.0.98.2.0.255 on the three-phase meter and on the firmware 5 meter.
    QTest::newRow("75 load profile") << "single-fw410.json" << 75 << "1.0.99.1.0.255";
    QTest::newRow("76 single phase below firmware 5") << "single-fw410.json" << 76 << "1.0.99.2.0.255";
    QTest::newRow("76 three phase") << "three-fw920.json" << 76 << "1.0.98.2.0.255";
    QTest::newRow("76 firmware 5") << "three-v5.json" << 76 << "1.0.98.2.0.255";
    QTest::newRow("77 monthly") << "single-fw410.json" << 77 << "1.0.98.1.0.255";
    QTest::newRow("78 voltage journal") << "single-fw410.json" << 78 << "0.0.99.98.0.255";
    QTest::newRow("83 access control") << "single-fw410.json" << 83 << "0.0.99.98.6.255";
    QTest::newRow("87 time correction") << "single-fw410.json" << 87 << "0.0.99.98.13.255";
    QTest::newRow("88 power control") << "single-fw410.json" << 88 << "0.0.99.98.16.255";
    QTest::newRow("89 load-relay blocker") << "single-fw410.json" << 89 << "0.0.99.98.18.255";
}

void tst_KRRessets::objects()
{
    QFETCH(QString, meter);
    QFETCH(int, task);
    QFETCH(QString, name);
    QVERIFY(fixture->connectMeter(meter, 48));
    // The container is built straight on the connected device, so the name lookup is checked
    // without the dispatcher and without any traffic to the meter.
    KRRessets probe(fixture->device.get());
    QCOMPARE(probe.logicalNamesFor(task), QStringList{name});
    QString error;
    // Task number 91 has no row above; the container returns no objects for it and reports the
    // error text instead.
    QVERIFY(probe.GetObjectsForWrite(error, 91).isEmpty());
    QCOMPARE(error, QString("Error clear!"));
}

void tst_KRRessets::clearEmptiesJournal()
{
    QVERIFY(fixture->connectMeter("single-fw512.json", 48));
    // Attribute 7 of the journal must count entries before the clear; otherwise the zero checked
    // after it would prove nothing.
    QVERIFY(fixture->meterRaw("0.0.99.98.16.255", 7).toInt() > 0);
    LogPowerControlClearTask clear;
    QVERIFY(fixture->runTask(&clear));
    // The reset parameter is the integer 0 as a double-long.
    QCOMPARE(fixture->writes(), QStringList{"action 0.0.99.98.16.255/1 0500000000"});
    // After the action the container reads attribute 1 of the same journal, and that read is the
    // last request sent.
    QCOMPARE(fixture->requests().last(), QString("get 0.0.99.98.16.255/1"));
    QVERIFY(fixture->errors.isEmpty());
    QCOMPARE(fixture->meterRaw("0.0.99.98.16.255", 7).toInt(), 0);

    // The reader may not clear.
    QVERIFY(fixture->connectMeter("single-fw512.json", 32));
    // The same task object runs again on the reconnected meter; the run still returns true because
    // the link stays up, and the refusal shows only as the message's lead line.
    QVERIFY(fixture->runTask(&clear));
    QCOMPARE(fixture->errorLeads(), QStringList{"Ошибка записи данных"});
    // The refused clear leaves the journal's entries in place.
    QVERIFY(fixture->meterRaw("0.0.99.98.16.255", 7).toInt() > 0);
}

void tst_KRRessets::allJournals()
{
    // The three-phase firmware 9.20 meter holds all twelve journals listed below.
    QVERIFY(fixture->connectMeter("three-fw920.json", 48));
    const QStringList journals{"0.0.99.98.0.255", "0.0.99.98.1.255", "0.0.99.98.2.255",  "0.0.99.98.3.255",
                               "0.0.99.98.4.255", "0.0.99.98.6.255", "0.0.99.98.7.255",  "0.0.99.98.8.255",
                               "0.0.99.98.9.255", "0.0.99.98.13.255", "0.0.99.98.16.255", "0.0.99.98.18.255"};
    // A journal the meter refuses to clear stops the rest.
    ObjectFault refused;
    refused.result = MeterModel::TemporaryFailure;
    // Method 1 of the fourth journal is faulted, which is the reset the action calls.
    fixture->server->model().setFault("0.0.99.98.3.255", 1, 0, refused);
    AllLogClearTask all;
    QVERIFY(fixture->runTask(&all));
    QCOMPARE(fixture->errorLeads(), QStringList{"Ошибка записи данных"});
    QStringList actions;
    // Reads and actions are interleaved in the request log, so only the actions are kept for the
    // order check.
    for (const QString& request : fixture->requests()) {
        if (request.startsWith("action"))
            actions << request;
    }
    // The refused call is answered before the meter's model logs it; nothing follows it.
    QCOMPARE(actions, (QStringList{"action 0.0.99.98.0.255/1", "action 0.0.99.98.1.255/1", "action 0.0.99.98.2.255/1"}));
    // The refused journal and the one after it both keep their entries, which shows the batch
    // ended at the refusal.
    QVERIFY(fixture->meterRaw("0.0.99.98.3.255", 7).toInt() > 0);
    QVERIFY(fixture->meterRaw("0.0.99.98.4.255", 7).toInt() > 0);

    fixture->server->model().clearFaults();
    // With the fault gone, the same task object clears all twelve journals on a second run.
    QVERIFY(fixture->runTask(&all));
    QVERIFY(fixture->errors.isEmpty());
    for (const QString& name : journals)
        QVERIFY2(fixture->meterRaw(name, 7).toInt() == 0, qPrintable(name));
    // The load profile 1.0.99.1.0.255 is not one of the journals, and the reset of all journals
    // leaves it filled.
    QVERIFY(fixture->meterRaw("1.0.99.1.0.255", 7).toInt() > 0);
}

void tst_KRRessets::allJournalsOfTheMeter_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("cleared");

    const QStringList first{"0.0.99.98.0.255", "0.0.99.98.1.255", "0.0.99.98.2.255", "0.0.99.98.3.255",
                            "0.0.99.98.4.255", "0.0.99.98.6.255", "0.0.99.98.7.255"};
    const QStringList later{"0.0.99.98.9.255", "0.0.99.98.13.255", "0.0.99.98.16.255", "0.0.99.98.18.255"};
    // All three meters hold the first seven journals; the tangent journal 0.0.99.98.8.255 and the
    // four later ones depend on build and firmware.
    QTest::newRow("build 450, three phase: no tangent, no later journals") << "three-fw450.json" << first;
    QTest::newRow("build 410, single phase: the tangent journal") << "single-fw410.json"
                                                                 << first + QStringList{"0.0.99.98.8.255"};
    QTest::newRow("firmware 5: all twelve") << "three-v5.json" << first + QStringList{"0.0.99.98.8.255"} + later;
}

// A meter lacks the journals whose pages it does not show; a reset of all journals clears the
// others, and the meter refuses none.
void tst_KRRessets::allJournalsOfTheMeter()
{
    QFETCH(QString, file);
    QFETCH(QStringList, cleared);
    QString error;
    QJsonObject root{{"include", file}};
    QJsonArray absent;
    // Each of the five optional journals that the row does not expect to be cleared is removed
    // from the included description; for the build 410 row that leaves 9, 13, 16 and 18 removed.
    for (const char* name : {"0.0.99.98.8.255", "0.0.99.98.9.255", "0.0.99.98.13.255", "0.0.99.98.16.255",
                                "0.0.99.98.18.255"}) {
        if (!cleared.contains(name))
            absent.append(name);
    }
    root.insert("remove", absent);
    const MeterDescription meter = MeterDescription::fromJson(root, MeterDescription::meterDirectory(), error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    QVERIFY(fixture->connectMeter(meter, 48));
    AllLogClearTask all;
    QVERIFY(fixture->runTask(&all));
    // Journals the meter lacks get no action at all, so no refusal can arise.
    QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join('\n')));
    QStringList actions;
    for (const QString& name : cleared)
        actions << "action " + name + "/1";
    QStringList sent;
    for (const QString& request : fixture->requests()) {
        if (request.startsWith("action"))
            sent << request;
    }
    // The actions must match the row's list exactly and in its order, which is the order the
    // container resets in.
    QCOMPARE(sent, actions);
}

KORVANE_TEST(tst_KRRessets)
#include "tst_krressets.moc"
