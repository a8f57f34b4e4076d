// The tariff schedule as a user handles it in the main window, at the configurator level, on a
// meter with 4 tariffs and one with 8: the page opened from the tree reads the meter; the active
// calendar, saved to a file and opened on the passive page, gets a later switching time and another
// weekend tariff; the special days get their day profiles; the write dialog writes calendar
// and special days, and the meter holds them. The edited calendar and special days, saved to files
// and opened again, equal what the meter then shows. Then, on a meter holding a passive calendar
// of its own or an empty one: what an activation may do, a calendar written with an activation date
// that has come for the meter, what a write of one part leaves of the other's edits, and the one
// message of a write whose line is cut.
#include "programfixture.h"

#include "../tariff/editortables.h"
#include "app/krconnectaction.h"
#include "app/krsingletypetabwidget.h"
#include "app/krstopaction.h"
#include "app/krwriteaction.h"
#include "app/mainwindow.h"
#include "../settingspages/pagefields.h"
#include "link/orlitdlmsdevice.h"
#include "meterfixture.h"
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
#include "widgets/krdoublenamedspinboxwidget.h"
#include "tariff/tariffscheduletask.h"
#include "tariffmessages.h"
#include "testregistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTimeEdit>
#include <QtTest>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>

using editortables::openEditor;
using pagefields::limitBox;

namespace {

const QString calendarName = QStringLiteral("0.0.13.0.0.255");
const QString specialDaysName = QStringLiteral("0.0.11.0.0.255");
const QString tariffPage = QStringLiteral("Тарифное расписание");
const QString passiveWritten = QStringLiteral("Пассивное расписание записано в счетчик.");
const QString specialDaysWritten = QStringLiteral("Особые дни записаны в счетчик.");

// The meter's passive calendar "Зима" gives tariffs: day 1 switches to tariff 1 at 07:00, day 2 keeps
// tariff 3, week "1" has day 2 at the weekend, season "1" runs from 2025; its special day names day 2.
void holdPassiveCalendar(MeterServer* meter)
{
    const char dayOne[] = "02 02 11 01 01 02 02 03 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF 12 00 02"
                          " 02 03 09 04 07 00 00 00 09 06 00 00 0A 00 64 FF 12 00 01";
    const char dayTwo[] = "02 02 11 02 01 01 02 03 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF 12 00 03";
    const QList<QPair<int, QByteArray>> calendar{
        {6, "09 08 D0 97 D0 B8 D0 BC D0 B0"},
        {7, "01 01 02 03 09 01 31 09 0C 07 E9 01 01 03 00 00 00 00 80 00 FF 09 01 31"},
        {8, "01 01 02 08 09 01 31 11 01 11 01 11 01 11 01 11 01 11 02 11 02"},
        {9, QByteArray("01 02 ") + dayOne + " " + dayTwo}};
    const auto put = [meter](const QString& logicalName, int attribute, const QByteArray& hex) {
        AxdrValue value;
        int position = 0;
        QVERIFY(AxdrValue::decode(QByteArray::fromHex(hex), position, value));
        MeterModel& model = meter->model();
        QCOMPARE(model.set(48, model.classOf(logicalName), logicalName, attribute, value), 0);
    };
    for (const auto& attribute : calendar)
        put(calendarName, attribute.first, attribute.second);
    put(specialDaysName, 2, "01 01 02 03 12 00 00 09 05 07 E9 01 01 03 11 02");
}

// What the write dialog offered as it opened.
struct WriteOffer
{
    bool activatable = false;
    bool writtenActivatable = false; // "Запись и Активация"
    bool activationChosen = false;
    QString refusal;
};

// The next write dialogs: each records what it offered, then takes `choose` and is accepted.
void answerWriteDialogs(BoxAnswerer& boxes, std::function<void(KRWriteTariffScheduleDialog*)> choose,
                        WriteOffer* offer = nullptr)
{
    boxes.otherModal = [choose, offer](QWidget* modal) {
        auto* write = qobject_cast<KRWriteTariffScheduleDialog*>(modal);
        if (!write || !write->isVisible())
            return;
        if (offer)
            *offer = {write->activation->isEnabledTo(write->groupBox),
                      write->activationWrite->isEnabledTo(write->groupBox), write->activation->isChecked(),
                      write->refusalText()};
        choose(write);
        write->accept();
    };
}

// Clicks the dialog's choices as a user would; where the dialog does not offer the choice, the
// passive calendar is left alone. passive: "off", "write", "activate" or "both" (write and activate).
std::function<void(KRWriteTariffScheduleDialog*)> writing(const QString& passive, bool specialDays)
{
    return [passive, specialDays](KRWriteTariffScheduleDialog* dialog) {
        const auto set = [](QAbstractButton* button, bool on) {
            if (button->isChecked() != on)
                QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(4, button->height() / 2));
        };
        QAbstractButton* choice = passive == QLatin1String("write")      ? dialog->write
                                  : passive == QLatin1String("activate") ? dialog->activation
                                  : passive == QLatin1String("both")     ? dialog->activationWrite
                                                                         : nullptr;
        const bool offered = choice && choice->isEnabled();
        set(dialog->writePassiveSchedule, offered);
        if (offered)
            set(choice, true);
        set(dialog->writeSpecialDays, specialDays);
    };
}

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

// One of the meter's calendars, one line per entry: the active one's attributes 2 to 5, or the
// passive one's 6 to 9.
QStringList meterTables(MeterServer* meter, bool active)
{
    const int name = active ? 2 : 6;
    QStringList lines{QString::fromUtf8(meterValue(meter, calendarName, name).toBytes())};
    const AxdrValue seasons = meterValue(meter, calendarName, name + 1);
    const AxdrValue weeks = meterValue(meter, calendarName, name + 2);
    const AxdrValue days = meterValue(meter, calendarName, name + 3);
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
    return lines;
}

// The meter's passive calendar and special days, one line per entry.
QStringList meterCalendar(MeterServer* meter)
{
    QStringList lines = meterTables(meter, false);
    const AxdrValue specialDays = meterValue(meter, specialDaysName, 2);
    lines << QStringLiteral("activation %1").arg(dateText(meterValue(meter, calendarName, 10).toBytes()));
    for (const AxdrValue& entry : specialDays.items()) {
        lines << QStringLiteral("special %1: %2 day %3")
                     .arg(entry.items().at(0).toInteger())
                     .arg(dateText(entry.items().at(1).toBytes()))
                     .arg(entry.items().at(2).toInteger());
    }
    return lines;
}

// A calendar of the editor, as meterTables gives the meter's, without the colours, which never
// reach the meter.
QStringList tables(const Schedule& calendar)
{
    QStringList lines{calendar.calendarName};
    for (auto season = calendar.seasons.cbegin(); season != calendar.seasons.cend(); ++season) {
        lines << QStringLiteral("season %1 from %2, week %3")
                     .arg(season.key(), season->start.toString(QStringLiteral("yyyy.MM.dd")), season->weekName);
    }
    for (auto week = calendar.weeks.cbegin(); week != calendar.weeks.cend(); ++week) {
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
    for (auto day = calendar.days.cbegin(); day != calendar.days.cend(); ++day) {
        QStringList actions;
        for (const RowDailySchedule& row : day->rows)
            actions << QStringLiteral("%1 tariff %2").arg(row.start.toString(QStringLiteral("hh:mm"))).arg(row.tariff);
        lines << QStringLiteral("day %1: %2").arg(day.key()).arg(actions.join(", "));
    }
    return lines;
}

// What the editor holds of the passive calendar and the special days.
QStringList shown(KRScheduleWidget* editor)
{
    TariffSchedule schedule;
    editor->currentSchedule(schedule);
    const PassiveSchedule& passive = schedule.passive;
    QStringList lines = tables(passive);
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

// Every message box as it shows, also one that goes before anyone answers it (with its page).
class ShownBoxes : public QObject
{
public:
    ShownBoxes() { qApp->installEventFilter(this); }
    ~ShownBoxes() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* box = qobject_cast<QMessageBox*>(watched);
        if (box && event->type() == QEvent::Show)
            texts << box->text();
        return false;
    }
    QStringList texts;
};

// Day 1's switching time of 07:00 on the passive page; the special day's day profile.
QString switchTime(KRTariffScheduleWidget* passive)
{
    return passive->switchTable()->model()->index(1, 0).data().toString().left(5);
}

QString specialDay(KRScheduleWidget* editor)
{
    TariffSchedule schedule;
    editor->currentSchedule(schedule);
    return schedule.specialDays.isEmpty() ? QString() : QString::number(schedule.specialDays.first().dayId);
}

// The meter's passive switching time of day 1 and its special day's day profile, as the page shows them.
QString meterSwitchTime(MeterServer* meter)
{
    const QStringList days = meterCalendar(meter).filter(QStringLiteral("day 1: "));
    return days.isEmpty() ? QString() : days.first().section(QStringLiteral(", "), 1).left(5);
}

QString meterSpecialDay(MeterServer* meter)
{
    const AxdrValue table = meterValue(meter, specialDaysName, 2);
    return table.items().isEmpty() ? QString() : QString::number(table.items().first().items().at(2).toInteger());
}

// The requests the meter served for the calendar and the special days since its log was cleared;
// the keep-alive's are left out.
QStringList scheduleRequests(MeterServer* meter)
{
    return servedRequests(meter->model()).filter(QRegularExpression(QStringLiteral(" 0\\.0\\.1[13]\\.0\\.0\\.255/")));
}

// A passive calendar of three day profiles that switch tariffs every four hours: its day profile
// table (about 370 bytes) goes out in several frames of 108 bytes.
void holdLongPassiveCalendar(MeterServer* meter)
{
    QByteArray days = "01 03";
    for (int day = 1; day <= 3; ++day) {
        days += QByteArray(" 02 02 11 ") + QByteArray::number(day, 16).rightJustified(2, '0') + " 01 06";
        for (int point = 0; point < 6; ++point) {
            const QByteArray hour = QByteArray::number(point * 4, 16).rightJustified(2, '0');
            const QByteArray tariff = QByteArray::number(1 + (point + day) % 4, 16).rightJustified(2, '0');
            days += " 02 03 09 04 " + hour + " 00 00 00 09 06 00 00 0A 00 64 FF 12 00 " + tariff;
        }
    }
    const QList<QPair<int, QByteArray>> calendar{
        {6, "09 04 D0 9B D0 B5"},
        {7, "01 01 02 03 09 01 31 09 0C 07 E9 01 01 03 00 00 00 00 80 00 FF 09 01 31"},
        {8, "01 01 02 08 09 01 31 11 01 11 01 11 01 11 01 11 01 11 02 11 03"},
        {9, days}};
    MeterModel& model = meter->model();
    for (const auto& attribute : calendar) {
        AxdrValue value;
        int position = 0;
        QVERIFY(AxdrValue::decode(QByteArray::fromHex(attribute.second), position, value));
        QCOMPARE(model.set(48, model.classOf(calendarName), calendarName, attribute.first, value), 0);
    }
}

// A register's value in its unit, as a page shows it.
QString registerValue(MeterServer* meter, const QString& logicalName)
{
    const double raw = meterValue(meter, logicalName, 2).toDouble();
    const int scaler = int(meterValue(meter, logicalName, 3).items().value(0).toInteger());
    return QString::number(raw * std::pow(10.0, scaler));
}

} // namespace

class tst_WholeProgramTariff : public QObject
{
    Q_OBJECT

private slots:
    void editWriteAndFiles_data();
    void editWriteAndFiles();
    void disconnectOffersToSaveEdits();
    void activation_data();
    void activation();
    void activationDateCome_data();
    void activationDateCome();
    void onePartWritten_data();
    void onePartWritten();
    void cutWriteTellsOnce_data();
    void cutWriteTellsOnce();
    void stoppedWriteReadsNoMore_data();
    void stoppedWriteReadsNoMore();
    void segmentedWriteOnALateLine();

private:
    // Starts the program on the 4-tariff meter, holding a passive calendar of its own when `held`,
    // and opens the tariff page; null when a step did not come.
    static KRCompleteTariffScheduleWidget* openPage(ProgramFixture& program, bool held);
    // Edits day 1's 07:00 to 08:00 on the passive page and the special day's day profile 2 to 1.
    static void edit(KRCompleteTariffScheduleWidget* page, bool passive, bool specialDay);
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
    QTRY_COMPARE(passive->dayTable()->model()->rowCount(), 2);

    // Day profile 1 switches to its day tariff half an hour later; day profile 2, the one the week's
    // Saturday and Sunday name, holds the meter's last tariff all day instead of its tariff 2.
    editCell<QTimeEdit>(passive->switchTable(), 1, 0, [](QTimeEdit* time) { time->setTime(QTime(7, 30)); });
    QAbstractItemView* days = passive->dayTable();
    QTest::mouseClick(days->viewport(), Qt::LeftButton, Qt::NoModifier,
                      days->visualRect(days->model()->index(1, 0)).center());
    QTRY_COMPARE(passive->switchTable()->model()->rowCount(), 1);
    chooseText(passive->switchTable(), 0, 1, QString::number(tariffs));
    passive->nameField()->selectAll();
    typeText(passive->nameField(), QStringLiteral("Лето"));
    const QDate activation(QDate::currentDate().year() + 2, 1, 1);
    passive->activationField()->setDate(activation);

    // The meter's special day keeps the weekend's day profile; a day added after it gets the
    // working day's.
    showTab(tabs, 2);
    QCOMPARE(specialDays->table()->model()->index(0, 1).data().toString(), QStringLiteral("2"));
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
    program.meter()->model().clearRequests();
    program.window()->findChild<KRWriteAction*>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    // The user is told that the write is done, and nothing else.
    QTRY_COMPARE(program.boxes.texts, QStringList{"Пассивное расписание записано в счетчик.\nОсобые дни записаны в счетчик."});
    program.boxes.texts.clear();
    // What was written is read back, and nothing else is read: the activation date is still to come.
    QCOMPARE(scheduleRequests(program.meter()),
             (QStringList{"set 0.0.13.0.0.255/6", "set 0.0.13.0.0.255/7", "set 0.0.13.0.0.255/8",
                          "set 0.0.13.0.0.255/9", "set 0.0.13.0.0.255/10", "set 0.0.11.0.0.255/2",
                          "get 0.0.13.0.0.255/6", "get 0.0.13.0.0.255/7", "get 0.0.13.0.0.255/8",
                          "get 0.0.13.0.0.255/9", "get 0.0.13.0.0.255/10", "get 0.0.11.0.0.255/2"}));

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

KRCompleteTariffScheduleWidget* tst_WholeProgramTariff::openPage(ProgramFixture& program, bool held)
{
    if (!program.start(QStringLiteral("three-fw450.json"), 48))
        return nullptr;
    if (held)
        holdPassiveCalendar(program.meter());
    const int results = program.results();
    auto* page = qobject_cast<KRCompleteTariffScheduleWidget*>(program.open(tariffPage));
    if (!page || !QTest::qWaitFor([&] { return program.results() > results && program.idle(); }, 60000))
        return nullptr;
    return page;
}

void tst_WholeProgramTariff::edit(KRCompleteTariffScheduleWidget* page, bool passive, bool specialDay)
{
    KRTariffScheduleTabWidget* tabs = page->scheduleWidget()->tabs();
    if (passive) {
        showTab(tabs, 1);
        QCOMPARE(switchTime(tabs->passivePage()), QStringLiteral("07:00"));
        editCell<QTimeEdit>(tabs->passivePage()->switchTable(), 1, 0,
                            [](QTimeEdit* time) { time->setTime(QTime(8, 0)); });
        QCOMPARE(switchTime(tabs->passivePage()), QStringLiteral("08:00"));
    }
    if (specialDay) {
        showTab(tabs, 2);
        chooseText(tabs->specialDaysPage()->table(), 0, 1, QStringLiteral("1"));
        QCOMPARE(::specialDay(page->scheduleWidget()), QStringLiteral("1"));
    }
    QCOMPARE(tabs->passiveMarked(), passive);
    QCOMPARE(tabs->specialDaysMarked(), specialDay);
}

// An activation makes the passive calendar the meter holds the active one, or the calendar written
// with it. One that would leave the meter without tariffs (an empty one, one whose day profiles
// switch no tariff) is not offered by the dialog, which says why, and the task, however made, is
// refused before anything is sent. One that gives tariffs is activated.
void tst_WholeProgramTariff::activation_data()
{
    QTest::addColumn<bool>("held");
    QTest::addColumn<bool>("switchesTaken"); // the page's passive calendar loses its switching points
    QTest::addColumn<QString>("choice");     // in the dialog: "activate" or "both" (write and activate)
    QTest::addColumn<int>("forced");         // the task sent past the dialog; 0: the dialog's choice
    QTest::addColumn<bool>("activated");

    QTest::newRow("empty passive calendar, the dialog") << false << false << "activate" << 0 << false;
    QTest::newRow("empty passive calendar, activation task") << false << false << "activate" << 64 << false;
    QTest::newRow("empty passive calendar, activation task with special days")
        << false << false << "activate" << 65 << false;
    QTest::newRow("passive calendar that gives tariffs") << true << false << "activate" << 0 << true;
    QTest::newRow("calendar without switches written and activated, the dialog")
        << true << true << "both" << 0 << false;
    QTest::newRow("calendar without switches, write and activation task") << true << true << "both" << 66 << false;
}

void tst_WholeProgramTariff::activation()
{
    QFETCH(bool, held);
    QFETCH(bool, switchesTaken);
    QFETCH(QString, choice);
    QFETCH(int, forced);
    QFETCH(bool, activated);
    ProgramFixture program;
    KRCompleteTariffScheduleWidget* page = openPage(program, held);
    QVERIFY2(page, qPrintable(program.error));
    KRTariffScheduleTabWidget* tabs = page->scheduleWidget()->tabs();
    if (switchesTaken) {
        TariffSchedule edited;
        page->scheduleWidget()->currentSchedule(edited);
        for (DailySchedule& day : edited.passive.days)
            day.rows.clear();
        tabs->passivePage()->setSchedule(&edited.passive);
        QVERIFY(tabs->passiveMarked());
    }
    QList<AxdrValue> active;
    for (int attribute = 2; attribute <= 5; ++attribute)
        active << meterValue(program.meter(), calendarName, attribute);
    const AxdrValue specialDays = meterValue(program.meter(), specialDaysName, 2);
    program.meter()->model().clearRequests();

    const int results = program.results();
    WriteOffer offer;
    answerWriteDialogs(program.boxes, writing(choice, false), &offer);
    if (forced) {
        TariffScheduleWriteTask task(forced);
        page->scheduleWidget()->currentSchedule(task);
        emit program.window()->task(&task);
        QTRY_COMPARE(program.boxes.texts.size(), 1);
    } else {
        // Returns once the dialog is answered and its task, if any, is sent.
        program.window()->findChild<KRWriteAction*>()->trigger();
        if (activated)
            QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle() && !program.boxes.texts.isEmpty(),
                                     60000);
        QCOMPARE(choice == QLatin1String("both") ? offer.writtenActivatable : offer.activatable, activated);
        QVERIFY(!offer.activationChosen);
    }
    const QString refused
        = switchesTaken ? QStringLiteral("В записываемом пассивном расписании нет ни одного суточного расписания с "
                                         "переключениями тарифов. Счетчик с таким активным расписанием остался бы без "
                                         "тарифов, запись с активацией не будет выполнена.")
                        : QStringLiteral("В пассивном расписании, которое хранит счетчик, нет ни одного суточного "
                                         "расписания с переключениями тарифов. Счетчик с таким активным "
                                         "расписанием остался бы без тарифов, активация не будет выполнена.");
    QCOMPARE(offer.refusal.contains(refused), !activated && !forced);

    // The meter's request log: an activation sends its action; a refused one sends nothing at all.
    bool actionSent = false;
    QStringList changes;
    for (const RequestRecord& request : program.meter()->model().requests()) {
        actionSent = actionSent || request.service == RequestRecord::Action;
        if (request.service != RequestRecord::Get)
            changes << request.logicalName;
    }
    QCOMPARE(actionSent, activated);
    if (!activated)
        QCOMPARE(changes, QStringList());
    // Before the test's own looks at the meter below, which its log counts too.
    const QStringList served = scheduleRequests(program.meter());
    QList<AxdrValue> activeAfter;
    for (int attribute = 2; attribute <= 5; ++attribute)
        activeAfter << meterValue(program.meter(), calendarName, attribute);
    QCOMPARE(activeAfter == active, !activated);
    QCOMPARE(meterValue(program.meter(), specialDaysName, 2) == specialDays, true);
    if (activated) {
        QCOMPARE(program.boxes.texts, QStringList{"Пассивное расписание стало активным."});
        // The meter's confirmation alone makes the passive calendar the active one on the page: no
        // read follows the action's own read-back.
        QCOMPARE(served, (QStringList{"action 0.0.13.0.0.255/1", "get 0.0.13.0.0.255/1"}));
        QCOMPARE(tabs->activePage()->nameField()->text(), QStringLiteral("Зима"));
    } else if (forced) {
        QCOMPARE(program.boxes.texts, QStringList{refused});
        QCOMPARE(program.results(), results);
    } else {
        // "Активация" could not be chosen, and nothing else was: no task, no box.
        QCOMPARE(program.boxes.texts, QStringList());
        QCOMPARE(program.results(), results);
    }
}

// The passive calendar written with an activation date that has come for the meter, whose clock
// runs with the computer's or two months ahead of it (the date is then still to come for the
// computer): the meter makes it active at once and then reads its activation time as not
// specified. That is no error: the user is told the calendar was written, and the page's active
// calendar is the meter's, the one written. Where the meter did not make it active, as its reads
// after the write show, the box says why beside "written": a meter that acts on the date only as
// its clock passes it, and a meter whose clock is two months behind the computer's, for which the
// date the dialog called come is still to come.
void tst_WholeProgramTariff::activationDateCome_data()
{
    QTest::addColumn<int>("aheadDays"); // the meter's clock ahead of the computer's
    QTest::addColumn<int>("dateDays");  // the activation date from the computer's date
    QTest::addColumn<bool>("crossing"); // the meter acts only as its clock passes the date
    QTest::addColumn<QString>("box");   // %1 the date; %2 the meter's time
    const QString toCome = passiveWrittenTimeToCome();
    const QString notCarriedOut = passiveWrittenNotCarriedOut();
    QTest::newRow("come for both") << 0 << 0 << false << passiveWritten;
    QTest::newRow("come for the meter only") << 60 << 30 << false << passiveWritten;
    QTest::newRow("come for both, on a meter acting only as its clock passes it") << 0 << 0 << true << notCarriedOut;
    QTest::newRow("come for the computer only") << -60 << 0 << false << toCome;
}

void tst_WholeProgramTariff::activationDateCome()
{
    QFETCH(int, aheadDays);
    QFETCH(int, dateDays);
    QFETCH(bool, crossing);
    QFETCH(QString, box);
    ProgramFixture program;
    KRCompleteTariffScheduleWidget* page = openPage(program, true);
    QVERIFY2(page, qPrintable(program.error));
    MeterModel& model = program.meter()->model();
    model.clock().shift(aheadDays * 24 * 3600);
    model.setActsOnlyOnCrossing(crossing);
    edit(page, true, false);
    if (QTest::currentTestFailed())
        return;
    KRTariffScheduleTabWidget* tabs = page->scheduleWidget()->tabs();
    const QDate date = QDate::currentDate().addDays(dateDays);
    tabs->passivePage()->activationField()->setDate(date);
    const QStringList oldActive = meterTables(program.meter(), true);

    const int results = program.results();
    answerWriteDialogs(program.boxes, writing(QStringLiteral("write"), false));
    program.window()->findChild<KRWriteAction*>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle() && !program.boxes.texts.isEmpty(), 60000);
    QCOMPARE(program.boxes.texts.size(), 1);
    const bool madeActive = box == passiveWritten;
    if (box.contains(QLatin1String("%2"))) {
        // The meter's time as its clock was read after the write, a moment before now.
        const QString pattern
            = QRegularExpression::escape(box.arg(date.toString(QStringLiteral("dd.MM.yyyy")), QStringLiteral("TIME")))
                  .replace(QStringLiteral("TIME"), QStringLiteral("(\\d\\d\\.\\d\\d\\.\\d{4} [\\d:]{8})"));
        const QRegularExpressionMatch told
            = QRegularExpression(QLatin1Char('^') + pattern + QLatin1Char('$')).match(program.boxes.texts.first());
        QVERIFY2(told.hasMatch(), qPrintable(program.boxes.texts.first()));
        const QDateTime meterTime = QDateTime::fromString(told.captured(1), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
        const qint64 before = meterTime.secsTo(model.clock().now());
        QVERIFY2(before >= 0 && before < 120, qPrintable(told.captured(1)));
    } else {
        QCOMPARE(program.boxes.texts.first(), madeActive ? box : box.arg(date.toString(QStringLiteral("dd.MM.yyyy"))));
    }

    // The meter made the written calendar active, or kept the one it had, and the page shows it.
    const QStringList active = meterTables(program.meter(), true);
    QCOMPARE(active == meterTables(program.meter(), false), madeActive);
    QCOMPARE(active != oldActive, madeActive);
    Schedule shownActive;
    tabs->activePage()->schedule(&shownActive);
    QCOMPARE(tables(shownActive), active);
    QVERIFY(!tabs->passiveMarked());
}

// A write of one part of the schedule: only that part, which the meter took, follows the meter;
// the other part's edits stay on the page as typed and their tab stays marked.
void tst_WholeProgramTariff::onePartWritten_data()
{
    QTest::addColumn<bool>("passive"); // the part written; the other is not
    QTest::newRow("special days alone") << false;
    QTest::newRow("the passive calendar alone") << true;
}

void tst_WholeProgramTariff::onePartWritten()
{
    QFETCH(bool, passive);
    ProgramFixture program;
    KRCompleteTariffScheduleWidget* page = openPage(program, true);
    QVERIFY2(page, qPrintable(program.error));
    edit(page, true, true);
    if (QTest::currentTestFailed())
        return;

    const int results = program.results();
    answerWriteDialogs(program.boxes, writing(passive ? QStringLiteral("write") : QStringLiteral("off"), !passive));
    program.window()->findChild<KRWriteAction*>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    QTRY_COMPARE(program.boxes.texts, QStringList{passive ? passiveWritten : specialDaysWritten});
    QCOMPARE(meterSwitchTime(program.meter()), passive ? QStringLiteral("08:00") : QStringLiteral("07:00"));
    QCOMPARE(meterSpecialDay(program.meter()), passive ? QStringLiteral("2") : QStringLiteral("1"));

    // Both parts show as the user typed them; the one not written is marked.
    KRTariffScheduleTabWidget* tabs = page->scheduleWidget()->tabs();
    QCOMPARE(switchTime(tabs->passivePage()), QStringLiteral("08:00"));
    QCOMPARE(specialDay(page->scheduleWidget()), QStringLiteral("1"));
    QCOMPARE(tabs->passiveMarked(), !passive);
    QCOMPARE(tabs->specialDaysMarked(), passive);
    bool passiveLeft = false;
    bool specialDaysLeft = false;
    QVERIFY(page->hasUnwrittenEdits(&passiveLeft, &specialDaysLeft));
    QCOMPARE(passiveLeft, !passive);
    QCOMPARE(specialDaysLeft, passive);
}

// The line cut during a write: the write's one message is the only word the user gets, however
// much of the write the meter took. A write it reports unfinished keeps the page over the lost link,
// with the edits the meter did not take marked, until the same meter is back and the write is made
// again; one the meter took whole leaves nothing to keep.
void tst_WholeProgramTariff::cutWriteTellsOnce_data()
{
    QTest::addColumn<bool>("passive"); // the part written; the other is not
    QTest::addColumn<int>("cutAt");    // the request the line goes with
    QTest::addColumn<QString>("lead");
    QTest::addColumn<bool>("kept");

    // The special days as they were: the meter holds them whatever became of the write.
    QTest::newRow("special days' write") << false << 1 << "Ошибка записи данных" << true;
    // The five writes of the calendar went through; the line went with the first read after them.
    QTest::newRow("read-back after the passive calendar's write") << true << 6 << "Все значения записаны" << false;
}

void tst_WholeProgramTariff::cutWriteTellsOnce()
{
    QFETCH(bool, passive);
    QFETCH(int, cutAt);
    QFETCH(QString, lead);
    QFETCH(bool, kept);
    ProgramFixture program;
    QPointer<KRCompleteTariffScheduleWidget> page = openPage(program, true);
    QVERIFY2(page, qPrintable(program.error));
    edit(page, true, false);
    if (QTest::currentTestFailed())
        return;

    answerWriteDialogs(program.boxes, writing(passive ? QStringLiteral("write") : QStringLiteral("off"), !passive));
    ShownBoxes shown;
    LineFaultPlan cut;
    cut.dropAtRequest = cutAt;
    program.meter()->setLineFaults(cut);
    program.window()->findChild<KRWriteAction*>()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(program.window()->currentMeterState(), DeviceDisconnected, 60000);
    QTRY_COMPARE(program.tabs()->count(), kept ? 1 : 0);
    QCOMPARE(bool(page), kept);
    QCOMPARE(shown.texts, program.boxes.texts);
    QCOMPARE(program.boxes.texts.size(), 1);
    const QString message = program.boxes.texts.first();
    QVERIFY2(message.startsWith(lead), qPrintable(message));
    QVERIFY2(!message.contains(passiveWritten) && !message.contains(specialDaysWritten), qPrintable(message));
    QCOMPARE(meterSwitchTime(program.meter()), passive ? QStringLiteral("08:00") : QStringLiteral("07:00"));
    if (!kept)
        return;

    // The message says the edits not written are marked on the page, and they are.
    QVERIFY2(message.contains(QStringLiteral("Не записанные изменения выделены на странице.")), qPrintable(message));
    KRTariffScheduleTabWidget* tabs = page->scheduleWidget()->tabs();
    QCOMPARE(switchTime(tabs->passivePage()), QStringLiteral("08:00"));
    QVERIFY(tabs->passiveMarked());
    QVERIFY(!tabs->specialDaysMarked());

    // The same meter again: the page reads it under the edits, and the dialog's defaults write them.
    const int results = program.results();
    QVERIFY2(program.connect(), qPrintable(program.error));
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    QCOMPARE(switchTime(tabs->passivePage()), QStringLiteral("08:00"));
    QVERIFY(tabs->passiveMarked());
    answerWriteDialogs(program.boxes, [](KRWriteTariffScheduleDialog*) {});
    const int written = program.results();
    program.window()->findChild<KRWriteAction*>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > written && program.idle(), 60000);
    QTRY_COMPARE(program.boxes.texts.mid(1), QStringList{passiveWritten + "\n" + specialDaysWritten});
    QCOMPARE(meterSwitchTime(program.meter()), QStringLiteral("08:00"));
    QVERIFY(!tabs->passiveMarked());
    QVERIFY(!page->hasUnwrittenEdits());
}

// Стоп as the passive calendar's second write (its seasons) reaches the meter, on a meter that
// answers it at once, one that answers everything late and one that never answers it. The write
// ends with the exchange in flight and the read-back of what reached the meter, and no reading of
// the schedule follows: the box comes then. The page shows the name the meter took and keeps the
// day profile and special day that were never sent as typed, marked.
void tst_WholeProgramTariff::stoppedWriteReadsNoMore_data()
{
    QTest::addColumn<int>("lateMs");  // every answer this late
    QTest::addColumn<bool>("silent"); // the seasons' answer never comes; else a held one comes after Стоп
    QTest::newRow("quick meter") << 0 << false;
    QTest::newRow("slow meter") << 500 << false;
    QTest::newRow("silent meter") << 0 << true;
}

void tst_WholeProgramTariff::stoppedWriteReadsNoMore()
{
    QFETCH(int, lateMs);
    QFETCH(bool, silent);
    ProgramFixture program;
    QPointer<KRCompleteTariffScheduleWidget> page = openPage(program, true);
    QVERIFY2(page, qPrintable(program.error));
    edit(page, true, true);
    if (QTest::currentTestFailed())
        return;
    KRTariffScheduleTabWidget* tabs = page->scheduleWidget()->tabs();
    tabs->passivePage()->nameField()->selectAll();
    typeText(tabs->passivePage()->nameField(), QStringLiteral("Весна"));
    const int waitMs = int(program.program()->device()->GetConnectionParams()->dlmsParams.MaxWaitTime) * 1000;

    MainWindow* window = program.window();
    QAction* stop = window->findChild<KRStopAction*>();
    QElapsedTimer clock;
    clock.start();
    qint64 stoppedAt = -1;
    qint64 boxAt = -1;
    QStringList servedAtBox;
    const auto served = [&program] { return servedRequests(program.meter()->model()); };
    QObject::connect(stop, &QAction::triggered, stop, [&] { stoppedAt = clock.elapsed(); });
    program.boxes.seen = [&](QMessageBox*) {
        boxAt = clock.elapsed();
        servedAtBox = served();
    };
    // The user presses Стоп as the seasons' write arrives, before the meter can answer it: as soon as
    // the window shows the write under way, which on a busy machine may come after that.
    const QByteArray setRequest = QByteArray::fromHex("E6E600C101");
    auto sets = std::make_shared<std::atomic<int>>(0);
    program.meter()->setExchangeObserver([sets, setRequest](const MeterServer::Exchange& exchange) {
        if (exchange.fromClient && exchange.frame.contains(setRequest))
            ++*sets;
    });
    if (lateMs > 0) {
        program.answerLate(lateMs);
    } else {
        LineFaultPlan held;
        held.holdFromResponse = 2;
        program.meter()->setLineFaults(held);
    }
    program.meter()->model().clearRequests();
    answerWriteDialogs(program.boxes, writing(QStringLiteral("write"), true));
    window->findChild<KRWriteAction*>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(*sets >= 2 && stop->isEnabled(), 20000);
    stop->trigger();
    if (lateMs == 0 && !silent)
        program.meter()->releaseHeldReplies();
    QTRY_VERIFY_WITH_TIMEOUT(boxAt >= 0, 4 * waitMs + 10 * lateMs);
    program.meter()->setExchangeObserver(nullptr);
    // Settled: the window has had its poll after the box, and whatever would follow the box has begun.
    QTRY_VERIFY_WITH_TIMEOUT(silent ? window->currentMeterState() == DeviceDisconnected : program.idle(), 10000);

    const QStringList writes{"set 0.0.13.0.0.255/6", "set 0.0.13.0.0.255/7"};
    const QStringList readBack{"get 0.0.13.0.0.255/6", "get 0.0.13.0.0.255/7"};
    const QStringList expected = silent ? writes : writes + readBack;
    QCOMPARE(servedAtBox, expected);
    QCOMPARE(served(), expected);
    // The exchange in flight (a wait time when unanswered) and two late read-backs at most.
    const qint64 stopToBox = boxAt - stoppedAt;
    const qint64 bound = (silent ? 2 * waitMs : waitMs) + 3 * lateMs;
    QVERIFY2(stopToBox < bound,
             qPrintable(QStringLiteral("%1 ms from Стоп to the box, bound %2 ms").arg(stopToBox).arg(bound)));

    QCOMPARE(program.boxes.texts.size(), 1);
    const QString message = program.boxes.texts.first();
    QVERIFY2(message.startsWith(QStringLiteral("Запись остановлена")), qPrintable(message));
    QCOMPARE(message.count(QStringLiteral("запись прервана до него")), 4);
    QCOMPARE(message.contains(QStringLiteral("связь с прибором учета потеряна")), silent);
    QVERIFY2(!message.contains(QStringLiteral("читается заново")), qPrintable(message));
    QVERIFY(page);
    QVERIFY(!page->findChild<QMessageBox*>(QStringLiteral("writtenBox")));

    // The name went to the meter and shows as the meter holds it; the rest stays as typed, marked.
    QCOMPARE(QString::fromUtf8(meterValue(program.meter(), calendarName, 6).toBytes()), QStringLiteral("Весна"));
    QCOMPARE(tabs->passivePage()->nameField()->text(), QStringLiteral("Весна"));
    QCOMPARE(meterSwitchTime(program.meter()), QStringLiteral("07:00"));
    QCOMPARE(switchTime(tabs->passivePage()), QStringLiteral("08:00"));
    QCOMPARE(meterSpecialDay(program.meter()), QStringLiteral("2"));
    QCOMPARE(specialDay(page->scheduleWidget()), QStringLiteral("1"));
    QVERIFY(tabs->passiveMarked());
    QVERIFY(tabs->specialDaysMarked());
}

// The passive calendar written on a link whose frames hold 108 bytes, so that its day profiles go
// out in segments, on a line whose every answer, the meter's acknowledgements of the segments too,
// comes later than the wait. Each request is served once and confirmed by its own answer, the page
// shows what the meter holds, and the next page read gives the meter's values: the link kept step.
void tst_WholeProgramTariff::segmentedWriteOnALateLine()
{
    ProgramFixture program;
    program.link.waitSeconds = 1;
    program.link.packetSize = 108;
    QVERIFY2(program.start(QStringLiteral("three-v5.json"), 48), qPrintable(program.error));
    holdLongPassiveCalendar(program.meter());
    if (QTest::currentTestFailed())
        return;
    int results = program.results();
    auto* page = qobject_cast<KRCompleteTariffScheduleWidget*>(program.open(tariffPage));
    QVERIFY(page);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    KRTariffScheduleTabWidget* tabs = page->scheduleWidget()->tabs();
    showTab(tabs, 1);
    QCOMPARE(switchTime(tabs->passivePage()), QStringLiteral("04:00"));
    editCell<QTimeEdit>(tabs->passivePage()->switchTable(), 1, 0, [](QTimeEdit* time) { time->setTime(QTime(5, 0)); });

    // Half a wait into the next try: a precise multiple of the wait would put each answer on the
    // instant a try ends.
    program.answerLate(1500);
    program.meter()->model().clearRequests();
    results = program.results();
    answerWriteDialogs(program.boxes, writing(QStringLiteral("write"), false));
    program.window()->findChild<KRWriteAction*>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 120000);
    QTRY_COMPARE(program.boxes.texts, QStringList{passiveWritten});
    program.boxes.texts.clear();
    QCOMPARE(scheduleRequests(program.meter()),
             (QStringList{"set 0.0.13.0.0.255/6", "set 0.0.13.0.0.255/7", "set 0.0.13.0.0.255/8",
                          "set 0.0.13.0.0.255/9", "set 0.0.13.0.0.255/10", "get 0.0.13.0.0.255/6",
                          "get 0.0.13.0.0.255/7", "get 0.0.13.0.0.255/8", "get 0.0.13.0.0.255/9",
                          "get 0.0.13.0.0.255/10"}));
    QCOMPARE(meterSwitchTime(program.meter()), QStringLiteral("05:00"));
    QCOMPARE(shown(page->scheduleWidget()), meterCalendar(program.meter()));
    QVERIFY(!tabs->passiveMarked());

    // The line is quick again; the late answers still on their way reach the next read.
    program.meter()->setLineFaults(LineFaultPlan());
    results = program.results();
    QWidget* limits = program.open(QStringLiteral("Контроль параметров электрической сети"));
    QVERIFY(limits);
    QTRY_VERIFY_WITH_TIMEOUT(program.results() > results && program.idle(), 60000);
    QCOMPARE(QString::number(limitBox(limits, 0)->valueTop()), registerValue(program.meter(), "1.0.12.35.0.255"));
    QCOMPARE(QString::number(limitBox(limits, 0)->valueBottom()), registerValue(program.meter(), "1.0.12.44.0.255"));
    QCOMPARE(QString::number(limitBox(limits, 1)->valueTop()), registerValue(program.meter(), "1.0.12.31.0.255"));
    QCOMPARE(QString::number(limitBox(limits, 1)->valueBottom()), registerValue(program.meter(), "1.0.12.43.0.255"));
    QVERIFY2(program.boxes.texts.isEmpty(), qPrintable(program.boxes.texts.join("; ")));
    QCOMPARE(program.window()->currentMeterState(), DeviceConnected);
}

KORVANE_TEST(tst_WholeProgramTariff)
#include "tst_wholeprogramtariff.moc"
