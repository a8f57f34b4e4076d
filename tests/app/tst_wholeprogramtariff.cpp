// The tariff schedule as a user handles it in the main window, at the configurator level, on a
// meter with 4 tariffs and one with 8: the page opened from the tree reads the meter; the active
// calendar, saved to a file and opened on the passive page, gets a later switching time and a
// weekend day profile; the special days get their day profiles; the write dialog writes calendar
// and special days, and the meter holds them. The edited calendar and special days, saved to files
// and opened again, equal what the meter then shows.
#include "programfixture.h"

#include "../tariff/editortables.h"
#include "app/krconnectaction.h"
#include "app/krsingletypetabwidget.h"
#include "app/krwriteaction.h"
#include "app/mainwindow.h"
#include "sim/axdrvalue.h"
#include "sim/metermodel.h"
#include "sim/meterserver.h"
#include "tariff/krcolortablewidget.h"
#include "tariff/krcompletetariffschedulewidget.h"
#include "tariff/krschedulewidget.h"
#include "tariff/krspecialdaystablewidget.h"
#include "tariff/krspecialdayswidget.h"
#include "tariff/krtariffscheduletabwidget.h"
#include "tariff/krtariffschedulewidget.h"
#include "tariff/krtimetarifftablewidget.h"
#include "tariff/krwritetariffscheduledialog.h"
#include "testregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimeEdit>
#include <QtTest>

using editortables::openEditor;

namespace {

const QString calendarName = QStringLiteral("0.0.13.0.0.255");
const QString specialDaysName = QStringLiteral("0.0.11.0.0.255");

// The drive of the modal dialogs that are no message boxes: each file dialog takes the next path,
// typed into its name field; the write dialog writes the calendar (no activation) and the special
// days.
struct Dialogs
{
    explicit Dialogs(BoxAnswerer& boxes)
    {
        boxes.otherModal = [this](QWidget* modal) {
            if (auto* files = qobject_cast<QFileDialog*>(modal)) {
                if (files == answered || paths.isEmpty())
                    return;
                answered = files;
                files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(paths.takeFirst());
                QMetaObject::invokeMethod(files, "accept", Qt::QueuedConnection);
            } else if (auto* write = qobject_cast<KRWriteTariffScheduleDialog*>(modal)) {
                write->writePassiveSchedule->setChecked(true);
                write->write->setChecked(true);
                write->writeSpecialDays->setChecked(true);
                write->accept();
            }
        };
    }
    QStringList paths;
    QPointer<QFileDialog> answered;
};

// The buttons with this tool tip, in the order they were made.
QList<QPushButton*> buttonsWithTip(QWidget* parent, const QString& toolTip)
{
    QList<QPushButton*> found;
    for (QPushButton* button : parent->findChildren<QPushButton*>()) {
        if (button->toolTip() == toolTip)
            found << button;
    }
    return found;
}

QPushButton* buttonWithTip(QWidget* parent, const QString& toolTip)
{
    return buttonsWithTip(parent, toolTip).value(0);
}

void click(QWidget* widget)
{
    QVERIFY(widget && widget->isVisible());
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Types text that QTest's key names do not cover, as a keyboard layout would send it.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar letter : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(letter), Qt::NoModifier);
}

void showTab(QTabWidget* tabs, int index)
{
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, Qt::NoModifier, tabs->tabBar()->tabRect(index).center());
    QTRY_COMPARE(tabs->currentIndex(), index);
}

// Opens the cell's editor, lets `choose` set it, and closes it with Enter.
template <typename Editor>
void editCell(QAbstractItemView* view, int row, int column, std::function<void(Editor*)> choose)
{
    auto* editor = qobject_cast<Editor*>(openEditor(view, row, column));
    QVERIFY(editor);
    choose(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!view->indexWidget(view->model()->index(row, column)));
}

void chooseText(QAbstractItemView* view, int row, int column, const QString& text)
{
    editCell<QComboBox>(view, row, column, [&text](QComboBox* box) { box->setCurrentIndex(box->findText(text)); });
}

AxdrValue meterValue(MeterServer* meter, const QString& logicalName, int attribute)
{
    AxdrValue value;
    MeterModel& model = meter->model();
    model.get(48, model.classOf(logicalName), logicalName, attribute, value);
    return value;
}

QString dateText(const QByteArray& bytes)
{
    if (bytes.size() < 4)
        return QString();
    return QDate((quint8(bytes[0]) << 8) | quint8(bytes[1]), quint8(bytes[2]), quint8(bytes[3]))
        .toString(QStringLiteral("yyyy.MM.dd"));
}

// The meter's passive calendar and special days, one line per entry.
QStringList meterCalendar(MeterServer* meter)
{
    QStringList lines{QString::fromUtf8(meterValue(meter, calendarName, 6).toBytes())};
    const AxdrValue seasons = meterValue(meter, calendarName, 7);
    const AxdrValue weeks = meterValue(meter, calendarName, 8);
    const AxdrValue days = meterValue(meter, calendarName, 9);
    const AxdrValue specialDays = meterValue(meter, specialDaysName, 2);
    for (const AxdrValue& season : seasons.items()) {
        lines << QStringLiteral("season %1 from %2, week %3")
                     .arg(QString::fromUtf8(season.items().at(0).toBytes()), dateText(season.items().at(1).toBytes()),
                          QString::fromUtf8(season.items().at(2).toBytes()));
    }
    for (const AxdrValue& week : weeks.items()) {
        QStringList ids;
        for (int day = 1; day <= 7; ++day)
            ids << QString::number(week.items().at(day).toInteger());
        lines << QStringLiteral("week %1: %2").arg(QString::fromUtf8(week.items().at(0).toBytes()), ids.join(' '));
    }
    for (const AxdrValue& day : days.items()) {
        QStringList actions;
        for (const AxdrValue& action : day.items().at(1).items()) {
            const QByteArray time = action.items().at(0).toBytes();
            actions << QStringLiteral("%1:%2 tariff %3")
                           .arg(quint8(time[0]), 2, 10, QLatin1Char('0'))
                           .arg(quint8(time[1]), 2, 10, QLatin1Char('0'))
                           .arg(action.items().at(2).toInteger());
        }
        lines << QStringLiteral("day %1: %2").arg(day.items().at(0).toInteger()).arg(actions.join(", "));
    }
    lines << QStringLiteral("activation %1").arg(dateText(meterValue(meter, calendarName, 10).toBytes()));
    for (const AxdrValue& entry : specialDays.items()) {
        lines << QStringLiteral("special %1: %2 day %3")
                     .arg(entry.items().at(0).toInteger())
                     .arg(dateText(entry.items().at(1).toBytes()))
                     .arg(entry.items().at(2).toInteger());
    }
    return lines;
}

// What the editor holds, without the colours, which never reach the meter.
QStringList shown(KRScheduleWidget* editor)
{
    TariffSchedule schedule;
    editor->currentSchedule(schedule);
    const PassiveSchedule& passive = schedule.passive;
    QStringList lines{passive.calendarName};
    for (auto season = passive.seasons.cbegin(); season != passive.seasons.cend(); ++season) {
        lines << QStringLiteral("season %1 from %2, week %3")
                     .arg(season.key(), season->start.toString(QStringLiteral("yyyy.MM.dd")), season->weekName);
    }
    for (auto week = passive.weeks.cbegin(); week != passive.weeks.cend(); ++week) {
        lines << QStringLiteral("week %1: %2 %3 %4 %5 %6 %7 %8")
                     .arg(week.key())
                     .arg(week->monday)
                     .arg(week->tuesday)
                     .arg(week->wednesday)
                     .arg(week->thursday)
                     .arg(week->friday)
                     .arg(week->saturday)
                     .arg(week->sunday);
    }
    for (auto day = passive.days.cbegin(); day != passive.days.cend(); ++day) {
        QStringList actions;
        for (const RowDailySchedule& row : day->rows)
            actions << QStringLiteral("%1 tariff %2").arg(row.start.toString(QStringLiteral("hh:mm"))).arg(row.tariff);
        lines << QStringLiteral("day %1: %2").arg(day.key()).arg(actions.join(", "));
    }
    lines << QStringLiteral("activation %1").arg(passive.activationDate.toString(QStringLiteral("yyyy.MM.dd")));
    for (int i = 0; i < schedule.specialDays.size(); ++i) {
        const SpecialDay& day = schedule.specialDays.at(i);
        lines << QStringLiteral("special %1: %2 day %3")
                     .arg(i)
                     .arg(day.date.toString(QStringLiteral("yyyy.MM.dd")))
                     .arg(day.dayId);
    }
    return lines;
}

} // namespace

class tst_WholeProgramTariff : public QObject
{
    Q_OBJECT

private slots:
    void editWriteAndFiles_data();
    void editWriteAndFiles();
    void disconnectOffersToSaveEdits();
};

void tst_WholeProgramTariff::editWriteAndFiles_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("tariffs");
    QTest::newRow("4 tariffs") << QStringLiteral("three-fw450.json") << 4;
    QTest::newRow("8 tariffs") << QStringLiteral("single-fw916.json") << 8;
}

void tst_WholeProgramTariff::editWriteAndFiles()
{
    QFETCH(QString, meter);
    QFETCH(int, tariffs);
    ProgramFixture program;
    Dialogs dialogs(program.boxes);
    QVERIFY2(program.start(meter, 48), qPrintable(program.error));
    int results = program.results();
    auto* page = qobject_cast<KRCompleteTariffScheduleWidget*>(program.open(QStringLiteral("Тарифное расписание")));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    KRScheduleWidget* editor = page->scheduleWidget();
    KRTariffScheduleTabWidget* tabs = editor->tabs();
    KRTariffScheduleWidget* passive = tabs->passivePage();
    KRSpecialDaysWidget* specialDays = tabs->specialDaysPage();
    QCOMPARE(tabs->activePage()->nameField()->text(), QStringLiteral("1"));

    // The active calendar becomes the template of the new passive one, through a file.
    const QString activeFile = QDir::current().filePath(QStringLiteral("active.xml"));
    dialogs.paths << activeFile << activeFile;
    click(buttonWithTip(tabs->activePage(), QStringLiteral("Сохранить тарифное расписание")));
    showTab(tabs, 1);
    click(buttonWithTip(passive, QStringLiteral("Открыть тарифное расписание")));
    QTRY_COMPARE(passive->dayTable()->model()->rowCount(), 1);

    // Day profile 1 switches to its day tariff half an hour later; a new day profile 2, the one the
    // week's Saturday and Sunday name, holds the meter's last tariff all day.
    editCell<QTimeEdit>(passive->switchTable(), 1, 0, [](QTimeEdit* time) { time->setTime(QTime(7, 30)); });
    // Day profiles, then switching times: the first two add buttons.
    const QList<QPushButton*> adds = buttonsWithTip(passive, QStringLiteral("Добавить элемент"));
    click(adds.at(0));
    QCOMPARE(passive->dayTable()->model()->rowCount(), 2);
    click(adds.at(1));
    chooseText(passive->switchTable(), 0, 1, QString::number(tariffs));
    passive->nameField()->selectAll();
    typeText(passive->nameField(), QStringLiteral("Лето"));
    const QDate activation(QDate::currentDate().year() + 2, 1, 1);
    passive->activationField()->setDate(activation);

    // The special day the meter had lost its day profile with the new calendar; it gets the
    // weekend's, and a day added after it the working day's.
    showTab(tabs, 2);
    chooseText(specialDays->table(), 0, 1, QStringLiteral("2"));
    click(buttonWithTip(specialDays, QStringLiteral("Добавить элемент")));
    chooseText(specialDays->table(), 1, 1, QStringLiteral("1"));

    const QString calendarFile = QDir::current().filePath(QStringLiteral("passive.xml"));
    const QString specialDaysFile = QDir::current().filePath(QStringLiteral("special.xml"));
    dialogs.paths << specialDaysFile << calendarFile;
    click(buttonWithTip(specialDays, QStringLiteral("Сохранить расписание особых дней")));
    showTab(tabs, 1);
    click(buttonWithTip(passive, QStringLiteral("Сохранить тарифное расписание")));
    QVERIFY(QFile::exists(calendarFile) && QFile::exists(specialDaysFile));

    results = program.results();
    program.window()->findChild<KRWriteAction*>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    // The user is told that the write is done, and nothing else.
    QTRY_COMPARE(program.boxes.texts, QStringList{"Пассивное расписание записано в счетчик.\nОсобые дни записаны в счетчик."});
    program.boxes.texts.clear();

    const QString workingDay = QStringLiteral("day 1: 00:00 tariff 2, 07:30 tariff 1");
    const QString weekend = QStringLiteral("day 2: 00:00 tariff %1").arg(tariffs);
    const QStringList written{QStringLiteral("Лето"),
                              QStringLiteral("season 1 from 2025.01.01, week 1"),
                              QStringLiteral("week 1: 1 1 1 1 1 2 2"),
                              workingDay,
                              weekend,
                              QStringLiteral("activation %1").arg(activation.toString(QStringLiteral("yyyy.MM.dd"))),
                              QStringLiteral("special 0: 2025.01.01 day 2"),
                              QStringLiteral("special 1: 2025.01.02 day 1")};
    QCOMPARE(meterCalendar(program.meter()), written);
    // The page shows what it read back from the meter.
    QCOMPARE(shown(editor), written);

    // The files give the same calendar and special days again.
    passive->nameField()->clear();
    specialDays->setSpecialDays({});
    dialogs.paths << calendarFile << specialDaysFile;
    click(buttonWithTip(passive, QStringLiteral("Открыть тарифное расписание")));
    showTab(tabs, 2);
    click(buttonWithTip(specialDays, QStringLiteral("Открыть расписание особых дней")));
    QCOMPARE(shown(editor), written);
    QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join("; ")));
}

void tst_WholeProgramTariff::disconnectOffersToSaveEdits()
{
    ProgramFixture program;
    Dialogs dialogs(program.boxes);
    QVERIFY2(program.start(QStringLiteral("single-fw916.json"), 48), qPrintable(program.error));
    const int results = program.results();
    auto* page = qobject_cast<KRCompleteTariffScheduleWidget*>(program.open(QStringLiteral("Тарифное расписание")));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    KRTariffScheduleTabWidget* tabs = page->scheduleWidget()->tabs();
    QVERIFY(!page->hasUnwrittenEdits());

    // A name typed on the passive page, not written; the link goes: the edit used to go with the tab.
    showTab(tabs, 1);
    typeText(tabs->passivePage()->nameField(), QStringLiteral("Осень"));
    QVERIFY(page->hasUnwrittenEdits());
    const QString file = QDir::current().filePath(QStringLiteral("unwritten.xml"));
    dialogs.paths << file;
    program.boxes.answer = QMessageBox::Yes;
    program.window()->findChild<KRConnectAction*>()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(program.tabs()->count(), 0, 30000);
    QCOMPARE(program.boxes.texts.size(), 1);
    QVERIFY2(program.boxes.texts.first().startsWith(QStringLiteral("Выполнено отключение от прибора учета.")),
             qPrintable(program.boxes.texts.first()));
    QVERIFY(QFile::exists(file));
    QFile saved(file);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QVERIFY(saved.readAll().contains("<ScheduleName>Осень</ScheduleName>"));
}

KORVANE_TEST(tst_WholeProgramTariff)
#include "tst_wholeprogramtariff.moc"
