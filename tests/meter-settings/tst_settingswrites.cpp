// One write of every settings page through the dispatcher against the simulator, with the meter
// refusing a write, refusing every write, or losing the line under it: afterwards the page is shown
// what the meter holds (or, with the link gone, what was last read), one message names what was
// not written and the meter's answer, and the same change goes through once the fault is gone.
// Then writes cut short at every point (the line lost at the read-back, after the first write or in
// the middle, a Stop on a fast and on a slow line, a meter that stops answering): each field the
// page shows is the meter's value where the meter holds it, and the user's typed value kept as an
// unsaved edit where it may not.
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

#include <algorithm>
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
         // The line went while the answer was awaited: known, unlike a meter's silence.
         {"Фиксация превышения напряжения: значение — связь прервана до ответа прибора учета",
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

// A setting as a page shows it, by the attribute that writes it: its caption in the write's message
// and its value in a record of the page, a result or a write task.
struct Field
{
    QString logicalName;
    int attribute;
    QString caption;
    std::function<QString(const AbstractResult*)> shown;
    std::function<QString(const AbstractTask*)> typed;
};

template <class Record>
Field field(const char* logicalName, int attribute, const char* caption,
            const std::function<QString(const Record&)>& value)
{
    return {QLatin1String(logicalName), attribute, QString::fromUtf8(caption),
            [value](const AbstractResult* result) {
                const auto* record = dynamic_cast<const Record*>(result);
                return record ? value(*record) : QString();
            },
            [value](const AbstractTask* task) {
                const auto* record = dynamic_cast<const Record*>(task);
                return record ? value(*record) : QString();
            }};
}

QString tenths(double value)
{
    return QString::number(value, 'f', 1);
}

QString elementsOf(const DisplayParameters& display, bool firstList)
{
    QStringList shown;
    for (auto element = display.elements.constBegin(); element != display.elements.constEnd(); ++element) {
        if (firstList ? element->inList1 : element->inList2)
            shown << QString::number(element.key());
    }
    return shown.join(QLatin1Char(','));
}

// A page's write of several settings, each of which the user changed; the fields in the order the
// container writes them.
struct MultiWrite
{
    const char* name;
    const char* meter;
    std::function<std::unique_ptr<AbstractTask>()> makeRead;
    std::function<std::unique_ptr<AbstractTask>(AbstractResult* read)> makeWrite;
    QList<Field> fields;
};

const QList<MultiWrite>& multiWrites()
{
    using Limits = ControlElectricParameters;
    static const QList<MultiWrite> table{
        {"network limits", "single-fw512.json", plain<ControlElectricParametersTask>,
         [](AbstractResult* read) {
             return limits(read, [](ControlElectricParameters& p) {
                 p.nominalVoltage = 220;
                 p.voltageExcess = {true, 260, 30};
                 p.voltageDrop = {true, 195.5, 45};
                 p.frequencyExcess = {true, 50.6, 7};
             });
         },
         {field<Limits>("1.0.0.6.0.255", 2, "Номинальное напряжение",
                        [](const Limits& p) { return QString::number(p.nominalVoltage); }),
          field<Limits>("1.0.12.35.0.255", 2, "Фиксация превышения напряжения: значение",
                        [](const Limits& p) { return tenths(p.voltageExcess.value); }),
          field<Limits>("1.0.12.44.0.255", 2, "Фиксация превышения напряжения: время",
                        [](const Limits& p) { return QString::number(p.voltageExcess.time); }),
          field<Limits>("1.0.12.31.0.255", 2, "Фиксация понижения напряжения: значение",
                        [](const Limits& p) { return tenths(p.voltageDrop.value); }),
          field<Limits>("1.0.12.43.0.255", 2, "Фиксация понижения напряжения: время",
                        [](const Limits& p) { return QString::number(p.voltageDrop.time); }),
          field<Limits>("1.0.14.35.0.255", 2, "Фиксация превышения частоты: значение",
                        [](const Limits& p) { return tenths(p.frequencyExcess.value); }),
          field<Limits>("1.0.14.44.0.255", 2, "Фиксация превышения частоты: время",
                        [](const Limits& p) { return QString::number(p.frequencyExcess.time); })}},
        {"display lists", "single-fw512.json", plain<DisplaySettingsTask>,
         [](AbstractResult* read) {
             auto task = std::make_unique<DisplaySettingsWriteTask>();
             static_cast<DisplayParameters&>(*task) = *as<DisplaySettingsResult>(read);
             // Each list loses its first element.
             std::find_if(task->elements.begin(), task->elements.end(), [](const indicatorType& element) {
                 return element.inList1;
             })->inList1 = false;
             std::find_if(task->elements.begin(), task->elements.end(), [](const indicatorType& element) {
                 return element.inList2;
             })->inList2 = false;
             return std::unique_ptr<AbstractTask>(std::move(task));
         },
         {field<DisplayParameters>("0.0.15.0.1.255", 3, "Циклический список дисплея",
                                   [](const DisplayParameters& p) { return elementsOf(p, true); }),
          field<DisplayParameters>("0.0.15.0.2.255", 3, "Пользовательский список дисплея",
                                   [](const DisplayParameters& p) { return elementsOf(p, false); })}},
        {"push setup", "single-fw417.json", plain<PushSetupTask>,
         [](AbstractResult* read) {
             auto task = std::make_unique<PushSetupWriteTask>();
             static_cast<PushSetupParameters&>(*task) = *as<PushSetupResult>(read);
             task->ports[0].repeatCount = 9;
             task->ports[1].outputDelayInterval = 75;
             task->ports[3].outputDelayInterval = 5;
             return std::unique_ptr<AbstractTask>(std::move(task));
         },
         {field<PushSetupParameters>("0.0.25.9.0.255", 6, "Настройки RS-485: количество повторов",
                                     [](const PushSetupParameters& p) { return QString::number(p.ports[0].repeatCount); }),
          field<PushSetupParameters>(
              "0.1.25.9.0.255", 5, "Настройки оптопорта: интервал задержки выхода",
              [](const PushSetupParameters& p) { return QString::number(p.ports[1].outputDelayInterval); }),
          field<PushSetupParameters>(
              "0.3.25.9.0.255", 5, "Настройки интерфейса 2: интервал задержки выхода",
              [](const PushSetupParameters& p) { return QString::number(p.ports[3].outputDelayInterval); })}},
        {"load control", "single-fw512.json", plain<LoadControlTask>,
         [](AbstractResult* read) {
             auto task = std::make_unique<LoadControlWriteTask>();
             static_cast<LoadControlParameters&>(*task) = *as<LoadControlResult>(read);
             task->alwaysOn = !task->alwaysOn;
             task->temperature.activeThreshold = 90;
             task->openCaseCover = !task->openCaseCover;
             return std::unique_ptr<AbstractTask>(std::move(task));
         },
         {field<LoadControlParameters>("0.0.96.3.10.255", 4, "Режим работы реле нагрузки",
                                       [](const LoadControlParameters& p) { return QString::number(controlMode(p)); }),
          field<LoadControlParameters>(
              "0.0.17.0.5.255", 4, "Ограничитель по температуре: активный порог",
              [](const LoadControlParameters& p) { return tenths(p.temperature.activeThreshold); }),
          field<LoadControlParameters>("0.1.96.11.98.255", 2, "Открытие крышки корпуса",
                                       [](const LoadControlParameters& p) { return QString::number(p.openCaseCover); })}},
        {"device parameters", "single-fw417.json", plain<DeviceParametersTask>,
         [](AbstractResult* read) {
             auto task = std::make_unique<DeviceParametersWriteTask>();
             static_cast<DeviceParameters&>(*task) = *as<DeviceParametersResult>(read);
             task->loadProfilePeriod = 900;
             task->deviceAddress = 146;
             return std::unique_ptr<AbstractTask>(std::move(task));
         },
         {field<DeviceParameters>("1.0.0.8.4.255", 2, "Профиль энергии (мощности), мин",
                                  [](const DeviceParameters& p) { return QString::number(p.loadProfilePeriod); }),
          field<DeviceParameters>("0.1.22.0.0.255", 9, "Адрес",
                                  [](const DeviceParameters& p) { return QString::number(p.deviceAddress); })}},
    };
    return table;
}

// Where a write is cut short.
enum Cut { AtReadBack, AfterFirst, InMiddle, StopFast, StopSlow, MeterFallsSilent };

// What became of a field, as the meter decided it.
enum State { Written, NotAnswered, NotSent };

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
    void cutShort_data();
    void cutShort();
    void answersBeside_data();
    void answersBeside();

private:
    // What the page is shown of a field: the value a result brings, and whether the user's typed
    // value stays over it as an unsaved edit.
    struct View
    {
        QString shown;
        bool kept = false;
    };
    // Keeps the views of the fields as each result comes: a lost link frees the results.
    void watchFields(const QList<Field>& fields);
    // The one message of the write among the errors shown; empty when there is none.
    QString writeMessage() const;

    bool run(AbstractTask* task);
    // A write may be followed by a read of what it changed: waits for that too.
    void settle();
    // Keeps what each result shows as it comes: a lost link frees the results.
    void watch(const Shown& shown);

    std::unique_ptr<MeterFixture> fixture;
    QVector<View> views;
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
    // A page that shows no value of what it wrote (passwords, resets) is told nothing about its values.
    if (!c.shown)
        QVERIFY2(!message.contains(QStringLiteral("на странице")), qPrintable(message));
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

void tst_SettingsWrites::watchFields(const QList<Field>& fields)
{
    views = QVector<View>(fields.size());
    QObject::connect(fixture->manager.get(), &KRDLMSContainerManager::pushResult, fixture->manager.get(),
                     [this, fields](AbstractResult* result) {
                         lastRead = result;
                         for (int i = 0; i < fields.size(); ++i) {
                             const Field& f = fields.at(i);
                             views[i] = {f.shown(result), result->write.keepsTyped(f.logicalName, f.attribute)};
                         }
                     });
}

QString tst_SettingsWrites::writeMessage() const
{
    for (const QString& error : fixture->errors) {
        for (const char* lead : {"Ошибка записи данных", "Запись остановлена", "Все значения записаны"}) {
            if (error.startsWith(QString::fromUtf8(lead)))
                return error;
        }
    }
    return QString();
}

namespace {

// The list each named field stands in, by its heading ("Не отправлено:", say).
QMap<QString, QString> listsOf(const QString& message)
{
    QMap<QString, QString> lists;
    QString heading;
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("• ")))
            lists.insert(line.mid(2).section(QStringLiteral(" — "), 0, 0), heading);
        else if (line.endsWith(QLatin1Char(':')))
            heading = line;
    }
    return lists;
}

} // namespace

void tst_SettingsWrites::cutShort_data()
{
    QTest::addColumn<int>("write");
    QTest::addColumn<int>("cut");
    const struct
    {
        int write;
        Cut cut;
        const char* name;
    } rows[] = {
        {0, AtReadBack, "network limits: line lost at the read-back after every write"},
        {0, AfterFirst, "network limits: line lost as the second write leaves"},
        {0, InMiddle, "network limits: line lost with the fourth write's answer"},
        {0, StopFast, "network limits: Stop while the third write's answer is awaited"},
        {0, StopSlow, "network limits: Stop on a 1200-baud line"},
        {0, MeterFallsSilent, "network limits: the meter stops answering, then Stop"},
        {1, AtReadBack, "display lists: line lost at the read-back"},
        {1, AfterFirst, "display lists: line lost as the user list leaves"},
        {1, StopFast, "display lists: Stop while the cyclic list's answer is awaited"},
        {2, InMiddle, "push setup: line lost with the second write's answer"},
        {2, StopSlow, "push setup: Stop on a 1200-baud line"},
        {3, AfterFirst, "load control: line lost as the threshold leaves"},
        {3, StopFast, "load control: Stop while the mode's answer is awaited"},
        {4, AtReadBack, "device parameters: line lost at the read-back"},
        {4, InMiddle, "device parameters: line lost with the address's answer"},
    };
    for (const auto& row : rows)
        QTest::newRow(row.name) << row.write << int(row.cut);
}

void tst_SettingsWrites::cutShort()
{
    QFETCH(int, write);
    QFETCH(int, cut);
    const MultiWrite& w = multiWrites().at(write);
    const QList<Field>& fields = w.fields;
    const int n = fields.size();
    // The write whose answer a stop or a silent meter meets.
    const int k = std::max(1, n / 2);
    fixture->line.baudRate = cut == StopSlow ? 1200 : 0;
    QVERIFY(fixture->connectMeter(w.meter, 48));
    watchFields(fields);

    const std::unique_ptr<AbstractTask> readTask = w.makeRead();
    QVERIFY(run(readTask.get()));
    QVERIFY(lastRead);
    const QVector<View> before = views;
    const std::unique_ptr<AbstractTask> edits = w.makeWrite(lastRead);
    QList<QByteArray> bytesBefore;
    for (int i = 0; i < n; ++i) {
        QVERIFY2(fields[i].typed(edits.get()) != before[i].shown, qPrintable(fields[i].caption));
        bytesBefore << fixture->meterBytes(fields[i].logicalName, fields[i].attribute);
    }

    switch (Cut(cut)) {
    case AtReadBack:
        fixture->cutLineAtRequest(n + 1);
        break;
    case AfterFirst:
        fixture->cutLineAtRequest(2);
        break;
    case InMiddle:
        fixture->cutLineAtResponse(k + 1);
        break;
    case StopFast:
    case MeterFallsSilent:
        fixture->holdRepliesFrom(k);
        break;
    case StopSlow:
        break;
    }
    fixture->startTask(edits.get());
    QStringList sentAtStop;
    if (cut == StopFast || cut == MeterFallsSilent || cut == StopSlow) {
        // The k-th write has reached the meter, its answer is still to come; Stop is offered once
        // the window has been told of the write.
        const int reached = cut == StopSlow ? std::min(2, n) : k;
        QTRY_VERIFY_WITH_TIMEOUT(fixture->writes().size() >= reached && fixture->shownState() == DeviceWriting, 20000);
        fixture->stop();
        sentAtStop = fixture->requests();
        if (cut == StopFast)
            fixture->releaseHeldReplies();
    }
    const bool connected = fixture->waitTaskEnd();
    settle();
    // The write the silent meter let wait out its time is the last request: after the stop it is
    // neither tried again nor read back.
    if (cut == MeterFallsSilent)
        QCOMPARE(fixture->requests(), sentAtStop);
    const bool lost = cut != StopFast && cut != StopSlow;
    QCOMPARE(connected, !lost);

    // What each field became, by where the write was cut.
    QVector<State> states(n, NotSent);
    bool applied = false; // the unanswered write reached the meter
    const int sent = fixture->writes().size();
    for (int i = 0; i < n; ++i) {
        switch (Cut(cut)) {
        case AtReadBack:
            states[i] = Written;
            break;
        case AfterFirst:
            states[i] = i == 0 ? Written : i == 1 ? NotAnswered : NotSent;
            break;
        case InMiddle:
            states[i] = i < k ? Written : i == k ? NotAnswered : NotSent;
            applied = true;
            break;
        case StopFast:
            states[i] = i < k ? Written : NotSent;
            break;
        case StopSlow:
            // A stop never cuts an exchange: every write that left was answered.
            states[i] = i < sent ? Written : NotSent;
            break;
        case MeterFallsSilent:
            states[i] = i < k - 1 ? Written : i == k - 1 ? NotAnswered : NotSent;
            applied = true;
            break;
        }
    }
    if (cut == StopSlow)
        QVERIFY2(sent < n, "the stop came too late to leave anything unsent");

    // The page: the meter's value where the meter holds the typed one, the typed value kept where
    // the meter may not hold it, never the value read before for a field the meter took.
    QList<QByteArray> bytesAfterFault;
    for (int i = 0; i < n; ++i) {
        const QString typed = fields[i].typed(edits.get());
        const View& view = views.at(i);
        bytesAfterFault << fixture->meterBytes(fields[i].logicalName, fields[i].attribute);
        const QByteArray name = fields[i].caption.toUtf8();
        switch (states[i]) {
        case Written:
            QCOMPARE(view.shown, typed);
            QVERIFY2(!view.kept, name.constData());
            QVERIFY2(bytesAfterFault[i] != bytesBefore[i], name.constData());
            break;
        case NotAnswered:
            QVERIFY2(view.kept, name.constData());
            QCOMPARE(bytesAfterFault[i] != bytesBefore[i], applied);
            break;
        case NotSent:
            QCOMPARE(view.shown, before[i].shown);
            QVERIFY2(view.kept, name.constData());
            QCOMPARE(bytesAfterFault[i], bytesBefore[i]);
            break;
        }
    }

    // One message, each field in the list of its state.
    const QString message = writeMessage();
    QVERIFY2(!message.isEmpty(), qPrintable(fixture->errors.join(QLatin1Char('\n'))));
    const bool stopped = cut == StopFast || cut == StopSlow || cut == MeterFallsSilent;
    const char* lead = cut == AtReadBack ? "Все значения записаны"
                       : stopped         ? "Запись остановлена"
                                         : "Ошибка записи данных";
    QVERIFY2(message.startsWith(QString::fromUtf8(lead)), qPrintable(message));
    const QMap<QString, QString> lists = listsOf(message);
    for (int i = 0; i < n; ++i) {
        const QString list = lists.value(fields[i].caption, QStringLiteral("(none)"));
        switch (states[i]) {
        case Written:
            // Read back with the line up, the page shows it; unread, the message says so.
            QCOMPARE(list, lost ? QStringLiteral("Записано, но не проверено чтением:") : QStringLiteral("(none)"));
            break;
        case NotAnswered:
            QCOMPARE(list, QStringLiteral("Не подтверждено:"));
            break;
        case NotSent:
            QCOMPARE(list, QStringLiteral("Не отправлено:"));
            break;
        }
    }
    QCOMPARE(message.contains(QStringLiteral("связь с прибором учета потеряна")), lost);
    const QString keptLine = lost ? QStringLiteral("Не записанные изменения выделены на странице.")
                                  : QStringLiteral("Не записанные изменения оставлены на странице и выделены: "
                                                   "запись можно повторить.");
    const bool anyKept = states.contains(NotAnswered) || states.contains(NotSent);
    QCOMPARE(message.contains(keptLine), anyKept);
    // With the link gone, a page holding nothing unwritten goes before the message is read: the
    // message tells nothing of what it shows.
    if (lost && !anyKept)
        QVERIFY2(!message.contains(QStringLiteral("на странице")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("прочитанные с прибора учета до записи")), qPrintable(message));

    // The same write once the fault is gone stores every edit.
    fixture->clearFaults();
    if (lost) {
        QVERIFY(fixture->reconnectMeter());
        watchFields(fields);
    }
    QVERIFY(run(readTask.get()));
    for (int i = 0; i < n; ++i) {
        if (states[i] == Written)
            QCOMPARE(views[i].shown, fields[i].typed(edits.get()));
    }
    QVERIFY(run(edits.get()));
    settle();
    QCOMPARE(writeMessage(), QString());
    for (int i = 0; i < n; ++i) {
        QCOMPARE(views[i].shown, fields[i].typed(edits.get()));
        QVERIFY(!views[i].kept);
        const QByteArray typedBytes = fixture->meterBytes(fields[i].logicalName, fields[i].attribute);
        QVERIFY(typedBytes != bytesBefore[i]);
        if (states[i] == Written || (states[i] == NotAnswered && applied))
            QCOMPARE(bytesAfterFault[i], typedBytes);
    }
}

// Answers beside a plain yes or no: a write the meter carried out and answered "temporary failure"
// is unconfirmed, not unwritten; a meter that keeps another value than the one sent says so.
void tst_SettingsWrites::answersBeside_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<bool>("storedOtherwise");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("line");
    // The last write of the batch: a write that fails ends the batch, and nothing follows this one.
    QTest::newRow("temporary failure, yet written")
        << 6 << false << "7" << "Не подтверждено:"
        << "• Фиксация превышения частоты: время — прибор учета ответил: временный отказ (2), но хранит "
           "записанное значение";
    QTest::newRow("259.9 kept for 260.0")
        << 1 << true << "259.9" << "Записано, но прибор учета хранит другое значение (оно показано на странице):"
        << "• Фиксация превышения напряжения: значение";
}

void tst_SettingsWrites::answersBeside()
{
    QFETCH(int, field);
    QFETCH(bool, storedOtherwise);
    QFETCH(QString, shown);
    QFETCH(QString, list);
    QFETCH(QString, line);
    const MultiWrite& w = multiWrites().at(0);
    QVERIFY(fixture->connectMeter(w.meter, 48));
    watchFields(w.fields);
    const std::unique_ptr<AbstractTask> readTask = w.makeRead();
    QVERIFY(run(readTask.get()));
    const std::unique_ptr<AbstractTask> edits = w.makeWrite(lastRead);
    const Field& odd = w.fields.at(field);
    if (storedOtherwise)
        fixture->storeInstead(odd.logicalName, odd.attribute, AxdrValue::integer(AxdrValue::UInt32, 2599));
    else
        fixture->answerAfterWrite(odd.logicalName, odd.attribute, MeterModel::TemporaryFailure);
    QVERIFY(run(edits.get()));
    settle();
    // The page shows what the meter holds; every other field went through.
    QCOMPARE(views[field].shown, shown);
    for (int i = 0; i < w.fields.size(); ++i) {
        if (i != field)
            QCOMPARE(views[i].shown, w.fields[i].typed(edits.get()));
        QVERIFY(!views[i].kept || i == field);
    }
    const QString message = writeMessage();
    QVERIFY2(message.startsWith(QStringLiteral("Ошибка записи данных\n")), qPrintable(message));
    QVERIFY2(message.contains(line), qPrintable(message));
    QCOMPARE(listsOf(message), (QMap<QString, QString>{{odd.caption, list}}));
    QVERIFY2(!message.contains(QStringLiteral("Не записано")), qPrintable(message));
}

KORVANE_TEST(tst_SettingsWrites)
#include "tst_settingswrites.moc"
