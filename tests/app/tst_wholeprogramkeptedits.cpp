// Edits a cut write left unwritten, over a lost link, in the whole program against the simulator at
// the configurator level: the page is edited, its write loses the line after the first request, the
// write's message is answered, and the page's tab stays with the user's values while every other
// tab goes. Connected again to the same meter, the page reads the meter under its edits and its
// Write stores them; another meter, or a level that cannot write, closes it with a word to the user.
// A write given while a keep-alive waits on a meter fallen silent never leaves, and its page is
// kept the same way when the keep-alive ends the link.
// A page's box or dialog open when the link goes is answered first, and the window then settles.
// With the link up, a setting the meter refuses gives way to the meter's value, and only the
// settings never sent stay as the user's.
#include "programfixture.h"

#include "app/krconnectaction.h"
#include "app/krreadaction.h"
#include "app/krsingletypetabwidget.h"
#include "app/krstopaction.h"
#include "app/krwriteaction.h"
#include "app/mainwindow.h"
#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"
#include "settingspages/krauthorizationwidget.h"
#include "settingspages/krconfigureinterfacewidget.h"
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "settingspages/krsecuritywidget.h"
#include "sim/axdrvalue.h"
#include "sim/metermodel.h"
#include "sim/meterserver.h"
#include "tariff/krcompletetariffschedulewidget.h"
#include "tariff/krschedulewidget.h"
#include "tariff/krspecialdayswidget.h"
#include "tariff/krtariffscheduletabwidget.h"
#include "tariff/krtariffschedulewidget.h"
#include "tariff/krwritetariffscheduledialog.h"
#include "../settingspages/pagefields.h"
#include "testregistry.h"
#include "widgets/krdoublenamedspinboxwidget.h"
#include "widgets/krnamedspinboxwidget.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include <cmath>
#include <functional>

namespace {

using namespace pagefields;

constexpr int configurator = 48;
constexpr int reader = 32;

const QString limitsPage = QStringLiteral("Контроль параметров электрической сети");
const QString pushPage = QStringLiteral("Настройка инициативного выхода");
const QString tariffPage = QStringLiteral("Тарифное расписание");
const QString securityPage = QStringLiteral("Безопасность");

AxdrValue meterValue(MeterServer* meter, const QString& logicalName, int attribute)
{
    AxdrValue value;
    MeterModel& model = meter->model();
    model.get(configurator, model.classOf(logicalName), logicalName, attribute, value);
    return value;
}

// A register's value in its unit, as a page shows it.
QString registerValue(MeterServer* meter, const QString& logicalName)
{
    const double raw = meterValue(meter, logicalName, 2).toDouble();
    const int scaler = int(meterValue(meter, logicalName, 3).items().value(0).toInteger());
    return QString::number(raw * std::pow(10.0, scaler));
}

// One setting of a page: what the page shows, whether it is marked as the user's change (null where
// the page marks nothing), and what the meter holds, in the same words.
struct Setting
{
    const char* name;
    std::function<QString(QWidget*)> shown;
    std::function<bool(QWidget*)> marked;
    std::function<QString(MeterServer*)> meter;
};

// A page, how the user edits it, and the settings its write sends, in the order they leave.
struct PageEdits
{
    const char* name;
    const char* meter;
    QString caption;
    std::function<void(QWidget*)> edit;
    QList<Setting> settings;
};

Setting limitValue(const char* name, int index, const char* logicalName)
{
    return {name, [index](QWidget* page) { return QString::number(limitBox(page, index)->valueTop()); },
            [index](QWidget* page) { return bold(limitBox(page, index)->topLabel); },
            [logicalName](MeterServer* meter) { return registerValue(meter, QLatin1String(logicalName)); }};
}

Setting limitTime(const char* name, int index, const char* logicalName)
{
    return {name, [index](QWidget* page) { return QString::number(limitBox(page, index)->valueBottom()); },
            [index](QWidget* page) { return bold(limitBox(page, index)->bottomLabel); },
            [logicalName](MeterServer* meter) { return registerValue(meter, QLatin1String(logicalName)); }};
}

// A channel's timing: row 0 the output delay (attribute 5), row 1 the repetitions (attribute 6).
Setting channelValue(const char* name, const char* panel, int row, int push)
{
    return {
        name, [panel, row](QWidget* page) { return QString::number(channel(page, panel)->spinBoxes[row]->value()); },
        [panel, row](QWidget* page) { return bold(channel(page, panel)->captions[row]); },
        [push, row](MeterServer* meter) {
            return QString::number(meterValue(meter, QStringLiteral("0.%1.25.9.0.255").arg(push), 5 + row).toInteger());
        }};
}

KRTariffScheduleTabWidget* scheduleTabs(QWidget* page)
{
    return as<KRCompleteTariffScheduleWidget>(page)->scheduleWidget()->tabs();
}

QString specialDaysText(const QList<SpecialDay>& days)
{
    QStringList lines;
    for (const SpecialDay& day : days)
        lines << QStringLiteral("%1 day %2").arg(day.date.toString(QStringLiteral("yyyy.MM.dd"))).arg(day.dayId);
    return lines.join(QStringLiteral(", "));
}

const QList<SpecialDay> newSpecialDays{{QDate(2031, 5, 1), 1, false}, {QDate(2031, 11, 4), 1, false}};

const QList<PageEdits>& pages()
{
    static const QList<PageEdits> table{
        {"network limits",
         "single-fw512.json",
         limitsPage,
         [](QWidget* page) {
             as<KRControlElectricParametersWidget>(page)->voltageWidget->spinBox->setValue(220);
             limitBox(page, 0)->topSpinBox->setValue(260);
             limitBox(page, 0)->bottomSpinBox->setValue(30);
             limitBox(page, 1)->topSpinBox->setValue(195);
             limitBox(page, 1)->bottomSpinBox->setValue(45);
         },
         {{"nominal voltage",
           [](QWidget* page) {
               return QString::number(as<KRControlElectricParametersWidget>(page)->voltageWidget->value());
           },
           [](QWidget* page) { return bold(as<KRControlElectricParametersWidget>(page)->voltageWidget->label); },
           [](MeterServer* meter) { return registerValue(meter, QStringLiteral("1.0.0.6.0.255")); }},
          limitValue("voltage excess", 0, "1.0.12.35.0.255"),
          limitTime("voltage excess time", 0, "1.0.12.44.0.255"),
          limitValue("voltage drop", 1, "1.0.12.31.0.255"),
          limitTime("voltage drop time", 1, "1.0.12.43.0.255")}},
        {"push setup",
         "single-fw417.json",
         pushPage,
         [](QWidget* page) {
             channel(page, "configureInterfaceRS485")->spinBoxes[1]->setValue(9);
             channel(page, "configureInterfaceIr")->spinBoxes[0]->setValue(75);
             channel(page, "configureInterface2")->spinBoxes[0]->setValue(5);
         },
         {channelValue("RS-485 repeats", "configureInterfaceRS485", 1, 0),
          channelValue("optical port delay", "configureInterfaceIr", 0, 1),
          channelValue("interface 2 delay", "configureInterface2", 0, 3)}},
        // A new passive calendar of one day profile and new special days. The calendar's name is
        // written first, the special days last.
        {"tariff",
         "single-fw916.json",
         tariffPage,
         [](QWidget* page) {
             PassiveSchedule calendar;
             calendar.calendarName = QStringLiteral("Осень");
             calendar.days.insert(1, DailySchedule{QString(), {{QTime(0, 0), 1}}});
             calendar.weeks.insert(QStringLiteral("1"), WeeklySchedule{1, 1, 1, 1, 1, 1, 1});
             calendar.seasons.insert(QStringLiteral("1"), SeasonSchedule{QDate(2031, 1, 1), QStringLiteral("1")});
             scheduleTabs(page)->passivePage()->setSchedule(&calendar);
             scheduleTabs(page)->specialDaysPage()->setSpecialDays(newSpecialDays);
         },
         {{"passive calendar name",
           [](QWidget* page) { return scheduleTabs(page)->passivePage()->nameField()->text(); }, nullptr,
           [](MeterServer* meter) {
               return QString::fromUtf8(meterValue(meter, QStringLiteral("0.0.13.0.0.255"), 6).toBytes());
           }},
          {"special days",
           [](QWidget* page) {
               TariffSchedule schedule;
               as<KRCompleteTariffScheduleWidget>(page)->scheduleWidget()->currentSchedule(schedule);
               return specialDaysText(schedule.specialDays);
           },
           nullptr,
           [](MeterServer* meter) {
               QList<SpecialDay> days;
               const AxdrValue table = meterValue(meter, QStringLiteral("0.0.11.0.0.255"), 2);
               for (const AxdrValue& entry : table.items()) {
                   const QByteArray date = entry.items().at(1).toBytes();
                   days.append({QDate((quint8(date[0]) << 8) | quint8(date[1]), quint8(date[2]), quint8(date[3])),
                                int(entry.items().at(2).toInteger()), false});
               }
               return specialDaysText(days);
           }}}},
    };
    return table;
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const PageEdits& pageNamed(const QString& name)
{
    for (const PageEdits& page : pages()) {
        if (name == QLatin1String(page.name))
            return page;
    }
    return pages().first();
}

QStringList shownOf(const PageEdits& edits, QWidget* page)
{
    QStringList values;
    for (const Setting& setting : edits.settings)
        values << setting.shown(page);
    return values;
}

QStringList meterOf(const PageEdits& edits, MeterServer* meter)
{
    QStringList values;
    for (const Setting& setting : edits.settings)
        values << setting.meter(meter);
    return values;
}

// The settings the page marks as the user's changes, by name.
QStringList markedOf(const PageEdits& edits, QWidget* page)
{
    QStringList names;
    for (const Setting& setting : edits.settings) {
        if (setting.marked && setting.marked(page))
            names << QLatin1String(setting.name);
    }
    return names;
}

// Every setting the page marks when it differs from the meter.
QStringList markable(const PageEdits& edits)
{
    QStringList names;
    for (const Setting& setting : edits.settings) {
        if (setting.marked)
            names << QLatin1String(setting.name);
    }
    return names;
}

// The writes and method calls the meter took.
QStringList commandsOf(MeterServer* meter)
{
    QStringList commands;
    for (const RequestRecord& request : meter->model().requests()) {
        if (request.service != RequestRecord::Get)
            commands << QStringLiteral("%1/%2").arg(request.logicalName).arg(request.index);
    }
    return commands;
}

// Every setting but the first, which the meter took before the line went: the user's still.
QStringList leftToUser(const PageEdits& edits)
{
    QStringList names;
    for (int i = 1; i < edits.settings.size(); ++i) {
        if (edits.settings.at(i).marked)
            names << QLatin1String(edits.settings.at(i).name);
    }
    return names;
}

} // namespace

class tst_WholeProgramKeptEdits : public QObject
{
    Q_OBJECT

private slots:
    void keptOverLostLink_data();
    void keptOverLostLink();
    void closedForAnotherMeter_data();
    void closedForAnotherMeter();
    void userDisconnect_data();
    void userDisconnect();
    void modalOverLostLink_data();
    void modalOverLostLink();
    void saveOfferNamesTheReason_data();
    void saveOfferNamesTheReason();
    void heldWriteKeptOverLostLink_data();
    void heldWriteKeptOverLostLink();
    void refusedGivesWayToTheMeter();

private:
    // Opens the page, waits for its reading, edits it and writes with the line cut as the second
    // request arrives; waits for the lost link. Fails the test where a step does not come.
    static void editAndCutWrite(ProgramFixture& program, const PageEdits& edits, QPointer<QWidget>& page,
                                QStringList& typed);
    static void answerWriteDialog(ProgramFixture& program);
};

void tst_WholeProgramKeptEdits::answerWriteDialog(ProgramFixture& program)
{
    program.boxes.otherModal = [](QWidget* modal) {
        if (auto* write = qobject_cast<KRWriteTariffScheduleDialog*>(modal)) {
            write->writePassiveSchedule->setChecked(true);
            write->write->setChecked(true);
            write->writeSpecialDays->setChecked(true);
            write->accept();
        }
    };
}

void tst_WholeProgramKeptEdits::editAndCutWrite(ProgramFixture& program, const PageEdits& edits,
                                                QPointer<QWidget>& page, QStringList& typed)
{
    answerWriteDialog(program);
    const int results = program.results();
    page = program.open(edits.caption);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    // A second tab, with nothing edited, goes with the link as before.
    const QString other = edits.caption == limitsPage ? QStringLiteral("Дата и время") : limitsPage;
    QVERIFY(program.open(other));
    QTRY_VERIFY_WITH_TIMEOUT(program.idle(), 60000);
    program.tabs()->setCurrentWidget(page);

    const QStringList before = shownOf(edits, page);
    edits.edit(page);
    typed = shownOf(edits, page);
    QVERIFY(typed != before);

    LineFaultPlan cut;
    cut.dropAtRequest = 2;
    program.meter()->setLineFaults(cut);
    program.window()->findChild<KRWriteAction*>()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(program.window()->currentMeterState(), DeviceDisconnected, 60000);
}

void tst_WholeProgramKeptEdits::keptOverLostLink_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<bool>("readInstead");
    for (const PageEdits& page : pages())
        QTest::newRow(page.name) << QString::fromLatin1(page.name) << false;
    QTest::newRow("network limits, read instead of the write") << QStringLiteral("network limits") << true;
}

void tst_WholeProgramKeptEdits::keptOverLostLink()
{
    QFETCH(QString, page);
    QFETCH(bool, readInstead);
    const PageEdits& edits = pageNamed(page);
    ProgramFixture program;
    QVERIFY2(program.start(QLatin1String(edits.meter), configurator), qPrintable(program.error));
    const QStringList meterBefore = meterOf(edits, program.meter());
    QStringList typed;
    QPointer<QWidget> kept;
    editAndCutWrite(program, edits, kept, typed);
    if (QTest::currentTestFailed())
        return;
    const QStringList marks = leftToUser(edits);

    // The write's one message; the meter took the first setting only.
    QTRY_VERIFY2(program.boxes.texts.size() == 1, qPrintable(program.boxes.texts.join(QStringLiteral(" | "))));
    const QString message = program.boxes.texts.first();
    QVERIFY2(message.startsWith(QStringLiteral("Ошибка записи данных")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("Запись прервана: связь с прибором учета потеряна.")),
             qPrintable(message));
    QStringList expectedMeter = meterBefore;
    expectedMeter[0] = typed.at(0);
    QCOMPARE(meterOf(edits, program.meter()), expectedMeter);

    // The tab stays, disabled with the window, showing the user's values; the other tab is gone.
    KRSingleTypeTabWidget* tabs = program.tabs();
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->currentWidget(), kept.data());
    QCOMPARE(tabs->tabText(0), edits.caption);
    QVERIFY(!tabs->isEnabled());
    QCOMPARE(shownOf(edits, kept), typed);
    QCOMPARE(markedOf(edits, kept), marks);
    const QString state = program.window()->findChild<QLabel*>(QStringLiteral("stateLabel"))->text();
    QVERIFY2(state.contains(QStringLiteral("не записанные изменения оставлены на странице")), qPrintable(state));

    // The same meter again: the page reads it at once, and the edits stay on that reading.
    const int results = program.results();
    QVERIFY2(program.connect(), qPrintable(program.error));
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->currentWidget(), kept.data());
    QVERIFY(tabs->isEnabled());
    QCOMPARE(shownOf(edits, kept), typed);
    QCOMPARE(markedOf(edits, kept), marks);
    // The tariff page marks the tabs of its parts, not fields: its calendar and special days still
    // differ from the meter's.
    if (auto* tariff = qobject_cast<KRCompleteTariffScheduleWidget*>(kept)) {
        QVERIFY(tariff->hasUnwrittenEdits());
        QVERIFY(scheduleTabs(tariff)->passiveMarked() && scheduleTabs(tariff)->specialDaysMarked());
    }
    QCOMPARE(program.boxes.texts.size(), 1);

    // The page's button shows the kept tab and makes no second one, nor a read.
    int sent = 0;
    const QMetaObject::Connection counting
        = QObject::connect(program.window(), &MainWindow::task, program.window(), [&sent] { ++sent; });
    QCOMPARE(program.open(edits.caption), kept.data());
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(sent, 0);
    QObject::disconnect(counting);

    const int written = program.results();
    if (readInstead) {
        // A plain Read shows the meter: the edits it did not take give way to its values.
        QAction* read = program.window()->findChild<KRReadAction*>();
        QVERIFY(read->isEnabled());
        read->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(program.results() > written && program.idle(), 60000);
        QCOMPARE(shownOf(edits, kept), expectedMeter);
        QCOMPARE(markedOf(edits, kept), QStringList());
        QCOMPARE(meterOf(edits, program.meter()), expectedMeter);
        return;
    }
    // Write stores every edit.
    QAction* write = program.window()->findChild<KRWriteAction*>();
    QVERIFY(write->isEnabled());
    write->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > written && program.idle(), 60000);
    QCOMPARE(meterOf(edits, program.meter()), typed);
    QCOMPARE(shownOf(edits, kept), typed);
    QCOMPARE(markedOf(edits, kept), QStringList());
    if (auto* tariff = qobject_cast<KRCompleteTariffScheduleWidget*>(kept)) {
        QVERIFY(!tariff->hasUnwrittenEdits());
        QVERIFY(!scheduleTabs(tariff)->passiveMarked() && !scheduleTabs(tariff)->specialDaysMarked());
    }
    const QStringList after = program.boxes.texts.mid(1);
    if (edits.caption == tariffPage)
        QTRY_COMPARE(program.boxes.texts.mid(1),
                     QStringList{"Пассивное расписание записано в счетчик.\nОсобые дни записаны в счетчик."});
    else
        QVERIFY2(after.isEmpty(), qPrintable(after.join(" | ")));
}

void tst_WholeProgramKeptEdits::closedForAnotherMeter_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("otherMeter"); // empty: the same meter at the meter reader's level
    QTest::addColumn<QString>("told");
    QTest::newRow("network limits, another meter")
        << "network limits"
        << "single-fw916.json"
        << "Подключен другой прибор учета (0151009161), а изменения были сделаны для прибора учета 0114005121.\n"
           "Закрыты не записанные изменения:\n• Контроль параметров электрической сети";
    QTest::newRow("network limits, meter reader level")
        << "network limits"
        << ""
        << "Уровень доступа подключения не позволяет записывать параметры.\n"
           "Закрыты не записанные изменения:\n• Контроль параметров электрической сети";
    QTest::newRow("tariff, another meter")
        << "tariff"
        << "single-fw512.json"
        << "Подключен другой прибор учета (0114005121), а изменения были сделаны для прибора учета 0151009161.\n"
           "Закрыты не записанные изменения:\n• Тарифное расписание";
}

void tst_WholeProgramKeptEdits::closedForAnotherMeter()
{
    QFETCH(QString, page);
    QFETCH(QString, otherMeter);
    QFETCH(QString, told);
    const PageEdits& edits = pageNamed(page);
    ProgramFixture program;
    QVERIFY2(program.start(QLatin1String(edits.meter), configurator), qPrintable(program.error));
    QStringList typed;
    QPointer<QWidget> kept;
    editAndCutWrite(program, edits, kept, typed);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE(program.boxes.texts.size(), 1);
    QCOMPARE(program.tabs()->count(), 1);

    if (otherMeter.isEmpty())
        program.setAccessLevel(reader);
    else
        QVERIFY2(program.replaceMeter(otherMeter), qPrintable(program.error));
    // The tariff page offers to save its edits before it goes: the calendar, then the special days.
    const QString calendarFile = QDir::current().filePath(QStringLiteral("calendar.xml"));
    const QString daysFile = QDir::current().filePath(QStringLiteral("special.xml"));
    if (edits.caption == tariffPage) {
        program.boxes.answer = QMessageBox::Yes;
        program.boxes.otherModal = [paths = QStringList{calendarFile, daysFile}](QWidget* modal) mutable {
            auto* files = qobject_cast<QFileDialog*>(modal);
            if (files && files->objectName() != QLatin1String("answered") && !paths.isEmpty()) {
                files->setObjectName(QStringLiteral("answered"));
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(paths.takeFirst());
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            }
        };
    }
    QVERIFY2(program.connect(), qPrintable(program.error));
    QTRY_VERIFY_WITH_TIMEOUT(!kept, 30000);
    QCOMPARE(program.tabs()->count(), 0);
    QTRY_COMPARE(program.boxes.texts.last(), told);
    if (edits.caption == tariffPage) {
        QCOMPARE(program.boxes.texts.size(), 3);
        // The offer tells the same reason first.
        QVERIFY2(program.boxes.texts.at(1).startsWith(told.section(QLatin1Char('\n'), 0, 0)),
                 qPrintable(program.boxes.texts.at(1)));
        QVERIFY(fileBytes(calendarFile).contains("Осень"));
        QVERIFY(fileBytes(daysFile).contains("2031"));
    } else {
        QCOMPARE(program.boxes.texts.size(), 2);
    }
}

void tst_WholeProgramKeptEdits::userDisconnect_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("nothing left unwritten") << false;
    QTest::newRow("a stopped write left edits") << true;
}

// The user's own Disconnect: the pages go as before, but one whose write a Stop cut short stays.
void tst_WholeProgramKeptEdits::userDisconnect()
{
    QFETCH(bool, stopped);
    const PageEdits& edits = pageNamed(QStringLiteral("network limits"));
    ProgramFixture program;
    QVERIFY2(program.start(QLatin1String(edits.meter), configurator), qPrintable(program.error));
    int results = program.results();
    QPointer<QWidget> limits = program.open(limitsPage);
    QVERIFY(limits);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    edits.edit(limits);
    const QStringList typed = shownOf(edits, limits);
    if (stopped) {
        LineFaultPlan stall;
        stall.holdFromResponse = 1;
        program.meter()->setLineFaults(stall);
        program.window()->findChild<KRWriteAction*>()->trigger();
        QAction* stop = program.window()->findChild<KRStopAction*>();
        QTRY_VERIFY_WITH_TIMEOUT(stop->isEnabled(), 20000);
        stop->trigger();
        program.meter()->releaseHeldReplies();
        QTRY_VERIFY_WITH_TIMEOUT(!program.boxes.texts.isEmpty() && program.idle(), 60000);
        QVERIFY2(program.boxes.texts.first().startsWith(QStringLiteral("Запись остановлена")),
                 qPrintable(program.boxes.texts.first()));
    }
    results = program.results();
    QPointer<QWidget> push = program.open(pushPage);
    QVERIFY(push);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);

    program.window()->findChild<KRConnectAction*>()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(program.window()->currentMeterState(), DeviceDisconnected, 30000);
    QTRY_VERIFY(!push);
    QCOMPARE(program.tabs()->count(), stopped ? 1 : 0);
    QCOMPARE(bool(limits), stopped);
    if (stopped)
        QCOMPARE(shownOf(edits, limits).mid(1), typed.mid(1));
}

void tst_WholeProgramKeptEdits::modalOverLostLink_data()
{
    QTest::addColumn<QString>("modal");
    QTest::addColumn<QString>("keptPage"); // a page kept from a cut write before, or empty
    QTest::newRow("security page's warning") << "security warning" << "";
    QTest::newRow("security page's warning beside a kept page") << "security warning" << "network limits";
    QTest::newRow("tariff page's Open dialog") << "tariff open" << "";
    QTest::newRow("tariff page's Open dialog on a kept tariff page") << "tariff open" << "tariff";
    QTest::newRow("tariff page's write dialog") << "tariff write" << "";
}

// A box or dialog of a page is showing when the link goes: the program lives on, the box or dialog
// can still be answered, and once it is the window shows the disconnected state with the kept
// pages, as it would have without it.
void tst_WholeProgramKeptEdits::modalOverLostLink()
{
    QFETCH(QString, modal);
    QFETCH(QString, keptPage);
    const bool tariff = modal.startsWith(QLatin1String("tariff"));
    ProgramFixture program;
    const QString meter = tariff ? QStringLiteral("single-fw916.json") : QStringLiteral("single-fw512.json");
    QVERIFY2(program.start(meter, configurator), qPrintable(program.error));
    QPointer<QWidget> kept;
    if (!keptPage.isEmpty()) {
        QStringList typed;
        editAndCutWrite(program, pageNamed(keptPage), kept, typed);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(program.boxes.texts.size(), 1);
        const int results = program.results();
        QVERIFY2(program.connect(), qPrintable(program.error));
        QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    }
    program.boxes.otherModal = nullptr;
    const int results = program.results();
    QPointer<QWidget> page = program.open(tariff ? tariffPage : securityPage);
    QVERIFY(page);
    if (tariff && page != kept)
        QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    QAction* write = program.window()->findChild<KRWriteAction*>();
    if (!tariff) {
        auto* security = as<KRSecurityWidget>(page);
        security->llsAuthorizationWidget->passwordEdit->setText(QStringLiteral("12345678"));
        security->llsAuthorizationWidget->confirmEdit->setText(QStringLiteral("87654321"));
    }
    const int boxesBefore = program.boxes.texts.size();

    // The line goes at the next request, the keep-alive's, while the page's box or dialog shows.
    LineFaultPlan cut;
    cut.dropAtRequest = 1;
    program.meter()->setLineFaults(cut);
    program.program()->dispatcher()->setKeepAliveInterval(200);
    bool shownWhenLost = false;
    bool usable = false;
    const auto watched = [&modal](QWidget* shown) {
        if (modal == QLatin1String("security warning")) {
            auto* box = qobject_cast<QMessageBox*>(shown);
            return box && box->text() == QStringLiteral("Пароли низкого уровня не совпадают!");
        }
        if (modal == QLatin1String("tariff open"))
            return bool(qobject_cast<QFileDialog*>(shown));
        return bool(qobject_cast<KRWriteTariffScheduleDialog*>(shown));
    };
    program.boxes.hold = [&](QWidget* shown) {
        if (!watched(shown))
            return false;
        if (program.window()->currentMeterState() != DeviceDisconnected)
            return true;
        // A user can answer only what is enabled; done() answers it in any case, so that a fault
        // fails the test instead of hanging it.
        shownWhenLost = true;
        usable = shown->isEnabled();
        if (auto* write = qobject_cast<KRWriteTariffScheduleDialog*>(shown)) {
            // The shipped passive calendar is empty and cannot be written: the special days can.
            write->writePassiveSchedule->setChecked(false);
            write->writeSpecialDays->setChecked(true);
        }
        auto* dialog = static_cast<QDialog*>(shown);
        QMetaObject::invokeMethod(dialog, modal == QLatin1String("tariff open") ? "reject" : "accept",
                                  Qt::QueuedConnection);
        return true;
    };
    // A task a page gives once the link has gone has no meter to go to.
    program.meter()->model().clearRequests();
    // Each returns once the box or dialog is answered.
    if (modal == QLatin1String("tariff open"))
        scheduleTabs(page)->passivePage()->open();
    else
        write->trigger();
    program.boxes.hold = nullptr;
    QVERIFY(shownWhenLost);
    QVERIFY(usable);
    QVERIFY(program.meter()->model().requests().isEmpty());

    QTRY_VERIFY(!program.tabs()->isEnabled());
    if (kept) {
        QTRY_COMPARE(program.tabs()->count(), 1);
        QCOMPARE(program.tabs()->currentWidget(), kept.data());
    } else {
        QTRY_COMPARE(program.tabs()->count(), 0);
    }
    if (page != kept)
        QTRY_VERIFY(!page);
    const QString state = program.window()->findChild<QLabel*>(QStringLiteral("stateLabel"))->text();
    QVERIFY2(state.startsWith(QStringLiteral("Нет подключенного прибора учета")), qPrintable(state));
    QCOMPARE(state.contains(QStringLiteral("не записанные изменения оставлены на странице")), bool(kept));
    QVERIFY(program.window()->findChild<KRConnectAction*>()->isEnabled());
    // The lost link's own word, and of a write given without a meter only that it was not sent.
    const QString notSent = QStringLiteral("Не отправлено: нет подключения к прибору учета.\n• Запись особых дней");
    QStringList told = program.boxes.texts.mid(boxesBefore);
    QCOMPARE(told.removeAll(notSent), modal == QLatin1String("tariff write") ? 1 : 0);
    for (const QString& text : qAsConst(told))
        QVERIFY2(text.startsWith(QStringLiteral("Ошибка чтения данных")), qPrintable(text));
}

void tst_WholeProgramKeptEdits::saveOfferNamesTheReason_data()
{
    QTest::addColumn<QString>("cause");
    QTest::addColumn<QString>("reason");
    QTest::newRow("the user's Disconnect") << "disconnect"
                                           << "Выполнено отключение от прибора учета.";
    QTest::newRow("the lost link") << "lost link"
                                   << "Связь со счетчиком прервана.";
    // The worker closes the line a while after the keep-alive's failure is told.
    QTest::newRow("the lost link, line slow to close") << "slow close"
                                                       << "Связь со счетчиком прервана.";
    QTest::newRow("another meter, kept page")
        << "another meter"
        << "Подключен другой прибор учета (0114005121), а изменения были сделаны для прибора учета 0151009161.";
    QTest::newRow("meter reader level, kept page")
        << "reader level"
        << "Уровень доступа подключения не позволяет записывать параметры.";
}

// The tariff page offers to save its unwritten edits before its tab closes; the offer says why the
// tab closes, before the user is asked anything else about it.
void tst_WholeProgramKeptEdits::saveOfferNamesTheReason()
{
    QFETCH(QString, cause);
    QFETCH(QString, reason);
    const PageEdits& edits = pageNamed(QStringLiteral("tariff"));
    ProgramFixture program;
    QVERIFY2(program.start(QLatin1String(edits.meter), configurator), qPrintable(program.error));
    QPointer<QWidget> page;
    const bool kept = cause == QLatin1String("another meter") || cause == QLatin1String("reader level");
    if (kept) {
        QStringList typed;
        editAndCutWrite(program, edits, page, typed);
        if (QTest::currentTestFailed())
            return;
        QTRY_COMPARE(program.boxes.texts.size(), 1);
        QCOMPARE(program.tabs()->count(), 1);
    } else {
        const int results = program.results();
        page = program.open(tariffPage);
        QVERIFY(page);
        QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
        edits.edit(page);
    }
    program.boxes.answer = QMessageBox::No;
    const int before = program.boxes.texts.size();

    if (cause == QLatin1String("disconnect")) {
        program.window()->findChild<KRConnectAction*>()->trigger();
    } else if (cause == QLatin1String("lost link") || cause == QLatin1String("slow close")) {
        LineFaultPlan cut;
        cut.dropAtRequest = 1;
        program.meter()->setLineFaults(cut);
        // As a serial port that drains its output before it closes.
        if (cause == QLatin1String("slow close"))
            QObject::connect(
                program.program()->device(), &OrlitDLMSDevice::signalErrorMessage, program.program()->device(),
                [] { QThread::msleep(300); }, Qt::DirectConnection);
        program.program()->dispatcher()->setKeepAliveInterval(200);
    } else {
        if (cause == QLatin1String("reader level"))
            program.setAccessLevel(reader);
        else
            QVERIFY2(program.replaceMeter(QStringLiteral("single-fw512.json")), qPrintable(program.error));
        QVERIFY2(program.connect(), qPrintable(program.error));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!page, 30000);
    QCOMPARE(program.tabs()->count(), 0);

    // The lost link's own word comes once the window shows the link gone, after the tabs have
    // closed; the offer is the page's first word, and for a kept page the window's box that names
    // what closed follows it.
    QStringList told = program.boxes.texts.mid(before);
    if (!told.isEmpty() && told.last().startsWith(QStringLiteral("Ошибка чтения данных")))
        told.removeLast();
    const QString offer = reason
                          + QStringLiteral("\nИзменения тарифного расписания не записаны в счетчик. "
                                           "Сохранить их в файл, чтобы не потерять?");
    QCOMPARE(told.value(0), offer);
    QCOMPARE(told.size(), kept ? 2 : 1);
    if (kept)
        QVERIFY2(told.at(1).startsWith(reason), qPrintable(told.at(1)));
}

void tst_WholeProgramKeptEdits::heldWriteKeptOverLostLink_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("named"); // the write, as the message names it
    QTest::newRow("network limits") << "network limits"
                                    << "Запись параметров контроля электрической сети";
    QTest::newRow("tariff") << "tariff"
                            << "Запись пассивного расписания\n• Запись особых дней";
}

// Write pressed while a keep-alive waits on a meter that has fallen silent: the write waits behind
// it, and the keep-alive ends the link before anything of the write left. The page stays with every
// value the user typed, marked, as after a write the lost link cut before its first request; the
// user is told once that the write was not sent, by its name, beside the lost link's own word. The
// same meter back, the page's Write stores the values and the page then shows what the meter holds.
void tst_WholeProgramKeptEdits::heldWriteKeptOverLostLink()
{
    QFETCH(QString, page);
    QFETCH(QString, named);
    const PageEdits& edits = pageNamed(page);
    ProgramFixture program;
    QVERIFY2(program.start(QLatin1String(edits.meter), configurator), qPrintable(program.error));
    answerWriteDialog(program);
    int results = program.results();
    QPointer<QWidget> kept = program.open(edits.caption);
    QVERIFY(kept);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    const QStringList meterBefore = meterOf(edits, program.meter());
    edits.edit(kept);
    const QStringList typed = shownOf(edits, kept);
    for (int i = 0; i < typed.size(); ++i)
        QVERIFY2(typed.at(i) != meterBefore.at(i), edits.settings.at(i).name);

    MainWindow* window = program.window();
    OrlitDLMSDevice* device = program.program()->device();
    QVERIFY(program.keepAliveOnSilentMeter());
    const int before = program.boxes.texts.size();
    window->findChild<KRWriteAction*>()->trigger();
    QTRY_VERIFY(window->findChild<KRStopAction*>()->isEnabled());
    QVERIFY(device->IsKeepAliveRunning());

    const QString lostLink = QStringLiteral("Ошибка чтения данных");
    const QString notSent = QStringLiteral("Не отправлено: нет подключения к прибору учета.\n• ") + named;
    const auto told = [&program, before] { return program.boxes.texts.mid(before); };
    QTRY_VERIFY_WITH_TIMEOUT(window->currentMeterState() == DeviceDisconnected && told().contains(notSent)
                                 && !told().filter(lostLink).isEmpty(),
                             30000);
    // Nothing more comes: no word of a write cut short, no offer to save the edits elsewhere.
    QTest::qWait(300);
    QStringList words = told();
    QVERIFY2(words.size() == 2, qPrintable(words.join(" | ")));
    QCOMPARE(words.removeAll(notSent), 1);
    QVERIFY2(words.first().startsWith(lostLink), qPrintable(words.first()));
    QVERIFY2(commandsOf(program.meter()).isEmpty(), qPrintable(commandsOf(program.meter()).join(" | ")));

    // The tab stays, disabled with the window, with every value as typed and marked.
    KRSingleTypeTabWidget* tabs = program.tabs();
    QCOMPARE(tabs->count(), 1);
    QCOMPARE(tabs->currentWidget(), kept.data());
    QVERIFY(!tabs->isEnabled());
    QCOMPARE(shownOf(edits, kept), typed);
    QCOMPARE(markedOf(edits, kept), markable(edits));
    if (auto* tariff = qobject_cast<KRCompleteTariffScheduleWidget*>(kept))
        QVERIFY(scheduleTabs(tariff)->passiveMarked() && scheduleTabs(tariff)->specialDaysMarked());
    const QString state = window->findChild<QLabel*>(QStringLiteral("stateLabel"))->text();
    QVERIFY2(state.contains(QStringLiteral("не записанные изменения оставлены на странице")), qPrintable(state));

    // The same meter again: the page reads it under its edits.
    program.meter()->setLineFaults(LineFaultPlan());
    program.program()->dispatcher()->setKeepAliveInterval(20000);
    results = program.results();
    QVERIFY2(program.connect(), qPrintable(program.error));
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    QCOMPARE(tabs->currentWidget(), kept.data());
    QCOMPARE(shownOf(edits, kept), typed);
    QCOMPARE(markedOf(edits, kept), markable(edits));
    QCOMPARE(meterOf(edits, program.meter()), meterBefore);

    // Write sends them, and the page shows what the meter now holds, nothing marked.
    results = program.results();
    QAction* write = window->findChild<KRWriteAction*>();
    QVERIFY(write->isEnabled());
    write->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    QCOMPARE(meterOf(edits, program.meter()), typed);
    QCOMPARE(shownOf(edits, kept), meterOf(edits, program.meter()));
    QCOMPARE(markedOf(edits, kept), QStringList());
    if (auto* tariff = qobject_cast<KRCompleteTariffScheduleWidget*>(kept))
        QVERIFY(!tariff->hasUnwrittenEdits());
}

// The meter refuses the voltage excess, the second of the page's writes, which ends the write: the
// nominal voltage is the meter's new value, the voltage excess the meter's old one, unmarked, and
// the three settings after it stay as typed and marked. The message, read while the page shows
// this, says so and claims no more.
void tst_WholeProgramKeptEdits::refusedGivesWayToTheMeter()
{
    const PageEdits& edits = pageNamed(QStringLiteral("network limits"));
    ProgramFixture program;
    QVERIFY2(program.start(QLatin1String(edits.meter), configurator), qPrintable(program.error));
    const QStringList meterBefore = meterOf(edits, program.meter());
    const int results = program.results();
    QPointer<QWidget> page = program.open(edits.caption);
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    QCOMPARE(shownOf(edits, page), meterBefore);
    edits.edit(page);
    const QStringList typed = shownOf(edits, page);

    ObjectFault denied;
    denied.result = MeterModel::ReadWriteDenied;
    denied.operation = MeterModel::Write;
    program.meter()->model().setFault(QStringLiteral("1.0.12.35.0.255"), 2, 0, denied);
    QStringList shownUnderBox;
    QStringList markedUnderBox;
    program.boxes.seen = [&](QMessageBox*) {
        shownUnderBox = shownOf(edits, page);
        markedUnderBox = markedOf(edits, page);
    };
    program.window()->findChild<KRWriteAction*>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!program.boxes.texts.isEmpty() && program.idle(), 60000);

    QStringList expected = typed;
    expected[1] = meterBefore.at(1);
    QCOMPARE(shownUnderBox, expected);
    QCOMPARE(markedUnderBox, (QStringList{"voltage excess time", "voltage drop", "voltage drop time"}));
    QCOMPARE(shownOf(edits, page), expected);
    QCOMPARE(meterOf(edits, program.meter()), (QStringList{typed.at(0)} + meterBefore.mid(1)));

    QCOMPARE(program.boxes.texts.size(), 1);
    const QStringList lines = program.boxes.texts.first().split(QLatin1Char('\n'));
    QCOMPARE(lines.first(), QStringLiteral("Ошибка записи данных"));
    QVERIFY2(lines.contains(QStringLiteral("Вместо отклоненных значений на странице показаны значения, прочитанные с "
                                           "прибора учета после записи.")),
             qPrintable(lines.join('\n')));
    QCOMPARE(lines.last(), QStringLiteral("Остальные не записанные изменения оставлены на странице и выделены: запись "
                                          "можно повторить."));
}

KORVANE_TEST(tst_WholeProgramKeptEdits)
#include "tst_wholeprogramkeptedits.moc"
