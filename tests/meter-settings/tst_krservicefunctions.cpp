// Drives the factory-mode container through the dispatcher against the simulator: the mode read
// with the device's flag, the switch to normal mode, and a switch the meter refuses.
#include "meter-settings/krservicefunctions.h"

#include "dispatch/abstracttask.h"
#include "meterfixture.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

class tst_KRServiceFunctions : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void read_data();
    void read();
    void switchToNormal_data();
    void switchToNormal();

private:
    // Runs the task and waits up to 20 s for a result; it returns null when the run fails, when
    // nothing arrives in time, or when the last result is of another type.
    RessetFactoryModeResult* resultOf(AbstractTask* task);
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRServiceFunctions::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRServiceFunctions::cleanup()
{
    fixture->disconnectMeter();
}

RessetFactoryModeResult* tst_KRServiceFunctions::resultOf(AbstractTask* task)
{
    if (!fixture->runTask(task))
        return nullptr;
    if (!QTest::qWaitFor([this] { return !fixture->results.isEmpty(); }, 20000))
        return nullptr;
    return dynamic_cast<RessetFactoryModeResult*>(fixture->results.last());
}

void tst_KRServiceFunctions::read_data()
{
    QTest::addColumn<bool>("deviceFlag");
    QTest::addColumn<int>("meterValue");
    QTest::addColumn<bool>("factoryMode");

    QTest::newRow("flag set, meter 1: factory mode") << true << 1 << true;
    QTest::newRow("flag set, meter 0: normal, flag cleared") << true << 0 << false;
    QTest::newRow("flag clear, meter 5: normal") << false << 5 << false;
}

void tst_KRServiceFunctions::read()
{
    QFETCH(bool, deviceFlag);
    QFETCH(int, meterValue);
    QFETCH(bool, factoryMode);
    QVERIFY(fixture->connectMeter("single-fw512.json", 48));
    // A fresh connection leaves the device flag set; the row's value then overrides it.
    QVERIFY(fixture->device->factoryModeOn);
    fixture->device->factoryModeOn = deviceFlag;
    // The meter's value is set in the simulator's model directly, without any link traffic; 0
    // means the model took it.
    QCOMPARE(fixture->server->model().set(48, 1, "1.2.3.4.5.255", 2, AxdrValue::integer(AxdrValue::UInt32, meterValue)), 0);
    ServiceFunctionsTask task;
    RessetFactoryModeResult* result = resultOf(&task);
    QVERIFY(result);
    QCOMPARE(result->factoryMode, factoryMode);
    // Factory mode needs both the device flag and a meter value of 1: a meter value of 0 clears a
    // set flag, and a clear flag stays clear even with a meter value of 5.
    QCOMPARE(fixture->device->factoryModeOn.load(), factoryMode);
}

void tst_KRServiceFunctions::switchToNormal_data()
{
    QTest::addColumn<bool>("refused");
    QTest::newRow("the meter switches") << false;
    QTest::newRow("the meter refuses: still factory mode") << true;
}

void tst_KRServiceFunctions::switchToNormal()
{
    QFETCH(bool, refused);
    QVERIFY(fixture->connectMeter("single-fw512.json", 48));
    ServiceFunctionsTask read;
    // The read runs first so the device flag and the meter both start out in factory mode.
    QVERIFY(resultOf(&read) && fixture->device->factoryModeOn);
    if (refused) {
        ObjectFault fault;
        fault.result = MeterModel::TemporaryFailure;
        // Only the write is faulted, so the read that follows the write still answers.
        fault.operation = MeterModel::Write;
        fixture->server->model().setFault("1.2.3.4.5.255", 2, 0, fault);
    }
    ServiceFunctionsTaskWrite write;
    RessetFactoryModeResult* result = resultOf(&write);
    QVERIFY(result);
    // A refused write is answered before the meter's model logs it.
    QCOMPARE(fixture->writes(), refused ? QStringList() : QStringList{"set 1.2.3.4.5.255/2 0600000000"});
    QCOMPARE(result->factoryMode, refused);
    QCOMPARE(fixture->device->factoryModeOn.load(), refused);
    // On refusal the meter keeps 1 and the device stays in factory mode; a successful switch
    // leaves 0 in both.
    QCOMPARE(fixture->meterRaw("1.2.3.4.5.255", 2).toInt(), refused ? 1 : 0);
    QCOMPARE(fixture->errorLeads(), refused ? QStringList{"Ошибка записи данных"} : QStringList());
}

KORVANE_TEST(tst_KRServiceFunctions)
#include "tst_krservicefunctions.moc"
