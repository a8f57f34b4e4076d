// One write of every settings page through the dispatcher against the simulator, with the meter
// refusing a write, refusing every write, or losing the line under it: afterwards the page is shown
// what the meter holds (or, with the link gone, what was last read), one message names what was
// not written and the meter's answer, and the same change goes through once the fault is gone.
#include "dispatch/abstracttask.h"
#include "meter-settings/controlelectricparametersresult.h"
#include "meter-settings/controlelectricparameterswritetask.h"
#include "meter-settings/datetimeresult.h"
#include "meter-settings/deviceparametersresult.h"
#include "meter-settings/deviceparameterstask.h"
#include "meter-settings/displaysettingsresult.h"
#include "meter-settings/displaysettingswritetask.h"
#include "meter-settings/loadcontrolresult.h"
#include "meter-settings/loadcontrolwritetask.h"
#include "meter-settings/pushsetupresult.h"
#include "meter-settings/pushsetupwritetask.h"
#include "meter-settings/securitywritetask.h"
#include "meterfixture.h"

#include "testregistry.h"

#include <QElapsedTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

enum Fault { RefuseOne, RefuseAll, CutLine };

using Shown = std::function<QVariant(AbstractResult*)>;
using MakeWrite = std::function<std::unique_ptr<AbstractTask>(const QVariant& wanted, AbstractResult* read)>;

// One page's write: how it reads, what the user changes, and where the fault strikes.
struct WriteCase
{
    const char* name;
    const char* meter;
    std::function<std::unique_ptr<AbstractTask>()> makeRead; // null: the page has no read
    MakeWrite makeWrite;
    Shown shown; // the changed setting as the page shows it; invalid for other results
    QVariant wanted;
    Fault fault;
    QString logicalName; // the refused attribute, or the one whose answer the line loses
    int attribute;       // a method by its index negated
    QStringList named;   // what the message names
};

template <class Result> Result* as(AbstractResult* result)
{
    return dynamic_cast<Result*>(result);
}

template <class Task> std::unique_ptr<AbstractTask> plain()
{
    return std::make_unique<Task>();
}

std::unique_ptr<AbstractTask> limits(AbstractResult* read,
                                     const std::function<void(ControlElectricParameters&)>& change)
{
    auto task = std::make_unique<ControlElectricParametersWriteTask>();
    static_cast<ControlElectricParameters&>(*task) = *as<ControlElectricParametersResult>(read);
    change(*task);
    return task;
}

int controlMode(const LoadControlParameters& parameters)
{
    if (parameters.alwaysOn)
        return 0;
    if (parameters.allowMeterTurnOn)
        return 6;
    return parameters.confirmOn ? 3 : 4;
}

// The voltage excess as wanted, and a voltage drop written after it.
std::unique_ptr<AbstractTask> twoLimits(const QVariant& wanted, AbstractResult* read)
{
    return limits(read, [&wanted](ControlElectricParameters& p) {
        p.voltageExcess.enabled = true;
        p.voltageExcess.value = wanted.toDouble();
        p.voltageDrop.enabled = true;
        p.voltageDrop.value = 180;
    });
}

QVariant excessShown(AbstractResult* result)
{
    const auto* limits = as<ControlElectricParametersResult>(result);
    return limits ? QVariant(limits->voltageExcess.value) : QVariant();
}

const QList<WriteCase>& cases()
{
    static const QList<WriteCase> table{
        {"network limits: threshold refused, the next limit not tried",
         "single-fw512.json",
         plain<ControlElectricParametersTask>,
         twoLimits,
         excessShown,
         260.0,
         RefuseOne,
         "1.0.12.35.0.255",
         2,
         {"Фиксация превышения напряжения: значение — прибор учета отказал: чтение или запись запрещены (3)",
          "Фиксация понижения напряжения: значение"}},
        {"network limits: counter reset refused",
         "single-fw512.json",
         plain<ControlElectricParametersTask>,
         [](const QVariant&, AbstractResult*) { return plain<DumpVoltageOutBeyondTask>(); },
         [](AbstractResult* r) {
             return as<ControlElectricParametersResult>(r)
                        ? QVariant(as<ControlElectricParametersResult>(r)->outOfLimitsCount)
                        : QVariant();
         },
         0,
         RefuseOne,
         "1.0.32.141.0.255",
         2,
         {"Выход напряжения за пределы: количество"}},
        {"network limits: line lost under the write",
         "single-fw512.json",
         plain<ControlElectricParametersTask>,
         twoLimits,
         excessShown,
         260.0,
         CutLine,
         "1.0.12.35.0.255",
         2,
         {"Фиксация превышения напряжения: значение — прибор учета не ответил",
          "Фиксация понижения напряжения: значение", "связь с прибором учета потеряна"}},
        {"load control: relay mode refused",
         "single-fw512.json",
         plain<LoadControlTask>,
         [](const QVariant&, AbstractResult* read) {
             auto task = std::make_unique<LoadControlWriteTask>();
             static_cast<LoadControlParameters&>(*task) = *as<LoadControlResult>(read);
             task->alwaysOn = true;
             return std::unique_ptr<AbstractTask>(std::move(task));
         },
         [](AbstractResult* r) {
             return as<LoadControlResult>(r) ? QVariant(controlMode(*as<LoadControlResult>(r))) : QVariant();
         },
         0,
         RefuseOne,
         "0.0.96.3.10.255",
         4,
         {"Режим работы реле нагрузки"}},
        {"display lists: every write refused",
         "single-fw512.json",
         plain<DisplaySettingsTask>,
         [](const QVariant&, AbstractResult* read) {
             auto task = std::make_unique<DisplaySettingsWriteTask>();
             static_cast<DisplayParameters&>(*task) = *as<DisplaySettingsResult>(read);
             // The first element the cyclic list shows leaves it.
             for (auto it = task->elements.begin(); it != task->elements.end(); ++it) {
                 if (it->inList1) {
                     it->inList1 = false;
                     break;
                 }
             }
             return std::unique_ptr<AbstractTask>(std::move(task));
         },
         [](AbstractResult* r) {
             const auto* display = as<DisplaySettingsResult>(r);
             if (!display)
                 return QVariant();
             int shownCount = 0;
             for (const indicatorType& element : display->elements)
                 shownCount += element.inList1 ? 1 : 0;
             return QVariant(shownCount);
         },
         QVariant(),
         RefuseAll,
         "",
         0,
         {"Циклический список дисплея", "чтение или запись запрещены (3)"}},
        {"push setup: repeat count refused",
         "single-fw417.json",
         plain<PushSetupTask>,
         [](const QVariant& wanted, AbstractResult* read) {
             auto task = std::make_unique<PushSetupWriteTask>();
             static_cast<PushSetupParameters&>(*task) = *as<PushSetupResult>(read);
             task->ports[0].repeatCount = wanted.toInt();
             return std::unique_ptr<AbstractTask>(std::move(task));
         },
         [](AbstractResult* r) {
             return as<PushSetupResult>(r) ? QVariant(as<PushSetupResult>(r)->ports[0].repeatCount) : QVariant();
         },
         9,
         RefuseOne,
         "0.0.25.9.0.255",
         6,
         {"Настройки RS-485: количество повторов"}},
        {"device parameters: load-profile period refused",
         "single-fw417.json",
         plain<DeviceParametersTask>,
         [](const QVariant& wanted, AbstractResult* read) {
             auto task = std::make_unique<DeviceParametersWriteTask>();
             static_cast<DeviceParameters&>(*task) = *as<DeviceParametersResult>(read);
             task->loadProfilePeriod = wanted.toUInt();
             return std::unique_ptr<AbstractTask>(std::move(task));
         },
         [](AbstractResult* r) {
             return as<DeviceParametersResult>(r) ? QVariant(as<DeviceParametersResult>(r)->loadProfilePeriod)
                                                  : QVariant();
         },
         900u,
         RefuseOne,
         "1.0.0.8.4.255",
         2,
         {"Профиль энергии (мощности), мин"}},
        {"clock: set refused",
         "single-fw512.json",
         plain<DateTimeTask>,
         [](const QVariant&, AbstractResult*) { return plain<DateTimeWriteTask>(); },
         [](AbstractResult* r) {
             return as<DateTimeResult>(r) ? QVariant(as<DateTimeResult>(r)->meterTime.date().year()) : QVariant();
         },
         QDate::currentDate().year(),
         RefuseOne,
         "0.0.1.0.0.255",
         2,
         {"Время прибора учета"}},
        {"passwords: the answer to the new password lost",
         "single-fw410.json",
         nullptr,
         [](const QVariant& wanted, AbstractResult*) {
             auto task = std::make_unique<SecurityWriteTask>();
             task->llsPassword = task->llsConfirmation = wanted.toString();
             return std::unique_ptr<AbstractTask>(std::move(task));
         },
         nullptr,
         "reader-2",
         CutLine,
         "0.0.40.0.2.255",
         7,
         {"Пароль низкого уровня", "прибор учета мог уже принять новый пароль"}},
        {"resets: the energy profile's reset refused",
         "single-fw512.json",
         nullptr,
         [](const QVariant&, AbstractResult*) { return plain<EnergyProfileClearTask>(); },
         nullptr,
         QVariant(),
         RefuseOne,
         "1.0.99.1.0.255",
         -1,
         {"Очистка профиля энергии (мощности)", "чтение или запись запрещены (3)"}},
    };
    return table;
}

} // namespace

class tst_SettingsWrites : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void faultyWrite_data();
    void faultyWrite();
    void refusedTaskKeepsTheEdits();

private:
    bool run(AbstractTask* task);
    // A write may be followed by a read of what it changed: waits for that too.
    void settle();
    // Keeps what each result shows as it comes: a lost link frees the results.
    void watch(const Shown& shown);

    std::unique_ptr<MeterFixture> fixture;
    QVariantList shownValues;
    AbstractResult* lastRead = nullptr;
};

void tst_SettingsWrites::init()
{
    fixture = std::make_unique<MeterFixture>();
    shownValues.clear();
}

void tst_SettingsWrites::cleanup()
{
    fixture.reset();
}

void tst_SettingsWrites::watch(const Shown& shown)
{
    QObject::connect(fixture->manager.get(), &KRDLMSContainerManager::pushResult, fixture->manager.get(),
                     [this, shown](AbstractResult* result) {
                         lastRead = result;
                         const QVariant value = shown ? shown(result) : QVariant();
                         if (value.isValid())
                             shownValues.append(value);
                     });
}

bool tst_SettingsWrites::run(AbstractTask* task)
{
    shownValues.clear();
    lastRead = nullptr;
    return fixture->runTask(task);
}

void tst_SettingsWrites::settle()
{
    if (fixture->shownState() != DeviceConnected)
        return;
    DeviceState current = DeviceNone;
    DeviceState previous = DeviceNone;
    QTRY_VERIFY_WITH_TIMEOUT(!fixture->device->IsBatchRunning()
                                 && (fixture->device->GetStatus(current, previous), current == previous),
                             20000);
}

void tst_SettingsWrites::faultyWrite_data()
{
    QTest::addColumn<int>("row");
    for (int row = 0; row < cases().size(); ++row)
        QTest::newRow(cases().at(row).name) << row;
}

void tst_SettingsWrites::faultyWrite()
{
    QFETCH(int, row);
    const WriteCase& c = cases().at(row);
    QVERIFY(fixture->connectMeter(c.meter, 48));
    watch(c.shown);

    QVariant before;
    AbstractResult* read = nullptr;
    if (c.makeRead) {
        const std::unique_ptr<AbstractTask> readTask = c.makeRead();
        QVERIFY(run(readTask.get()));
        QVERIFY(!shownValues.isEmpty());
        before = shownValues.last();
        read = lastRead;
        QVERIFY(before != c.wanted);
    }
    const QByteArray held
        = c.logicalName.isEmpty() || c.attribute < 0 ? QByteArray() : fixture->meterBytes(c.logicalName, c.attribute);

    switch (c.fault) {
    case RefuseOne:
        fixture->refuseWrite(c.logicalName, c.attribute);
        break;
    case RefuseAll:
        fixture->refuseAllWrites();
        break;
    case CutLine:
        fixture->cutLineAtResponse(1);
        break;
    }
    const std::unique_ptr<AbstractTask> write = c.makeWrite(c.wanted, read);
    QElapsedTimer elapsed;
    elapsed.start();
    const bool connected = run(write.get());
    settle();
    QCOMPARE(connected, c.fault != CutLine);
    if (c.fault == CutLine) {
        // Gone within the link's own answer time (2 s here), not at the next keep-alive.
        QVERIFY2(elapsed.elapsed() < 4000, qPrintable(QString::number(elapsed.elapsed())));
        QTRY_COMPARE_WITH_TIMEOUT(fixture->shownState(), DeviceDisconnected, 10000);
    }

    if (c.shown) {
        // Shown: the meter's value, which is the one read before; never the one typed.
        QVERIFY(!shownValues.isEmpty());
        QCOMPARE(shownValues.last(), before);
    }

    // One message for the whole write, led by the familiar text, naming what was not written.
    QCOMPARE(fixture->errors.size(), 1);
    const QString message = fixture->errors.first();
    QVERIFY2(message.startsWith("Ошибка записи данных\n"), qPrintable(message));
    for (const QString& named : c.named)
        QVERIFY2(message.contains(named), qPrintable(message));
    if (c.fault != CutLine && !held.isEmpty())
        QCOMPARE(fixture->meterBytes(c.logicalName, c.attribute), held);
    if (c.fault == CutLine && c.attribute == 7)
        QCOMPARE(fixture->server->model().secret(c.logicalName), c.wanted.toString().toUtf8());

    // The same change once the fault is gone.
    fixture->clearFaults();
    if (c.fault == CutLine) {
        QVERIFY(fixture->reconnectMeter());
        watch(c.shown);
    }
    if (c.makeRead && c.fault == CutLine) {
        // The meter served the write whose answer the line lost: read again, it shows so.
        const std::unique_ptr<AbstractTask> readTask = c.makeRead();
        QVERIFY(run(readTask.get()));
        read = lastRead;
        QCOMPARE(shownValues.last().toString(), c.wanted.toString());
    } else if (c.makeRead) {
        read = lastRead ? lastRead : read;
    }
    const std::unique_ptr<AbstractTask> again = c.makeWrite(c.wanted, read);
    QVERIFY(run(again.get()));
    settle();
    QCOMPARE(fixture->errors, QStringList());
    if (c.shown) {
        QVERIFY(!shownValues.isEmpty());
        QVERIFY(shownValues.last() != before);
        if (c.wanted.isValid())
            QCOMPARE(shownValues.last().toString(), c.wanted.toString());
    }
    if (!held.isEmpty())
        QVERIFY(fixture->meterBytes(c.logicalName, c.attribute) != held);
}

// A write the container refuses never reaches the meter, and no result takes the user's edits
// off the page: the ticks of a list that would be too long stay where the user set them.
void tst_SettingsWrites::refusedTaskKeepsTheEdits()
{
    QVERIFY(fixture->connectMeter("three-v5.json", 48));
    DisplaySettingsTask readTask;
    QVERIFY(fixture->runTask(&readTask));
    QVERIFY(!fixture->results.isEmpty());
    DisplaySettingsWriteTask write;
    static_cast<DisplayParameters&>(write) = *as<DisplaySettingsResult>(fixture->results.last());
    // As the page's table before its first result: every element of the catalogue, all ticked.
    for (int number = 1; number <= 112; ++number)
        write.elements[IndicatorElements(number)].inList1 = true;
    QVERIFY(fixture->runTask(&write));
    QCOMPARE(fixture->errors, QStringList{"Возможен выбор только 32 объектов для каждого профиля!"});
    QCOMPARE(fixture->results.size(), 0);
    QCOMPARE(fixture->writes(), QStringList());
}

KORVANE_TEST(tst_SettingsWrites)
#include "tst_settingswrites.moc"
