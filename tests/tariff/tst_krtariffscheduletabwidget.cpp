// The calendar editor pages inside the schedule tabs: a whole schedule loaded and announced once,
// each edit announced once with the whole schedule, the collected passive calendar equal to what was
// edited (a name typed alone included), the view-only active page and read-only mode.
#include "tariff/krcolortablewidget.h"
#include "tariff/krschedulewidget.h"
#include "tariff/krcalendarwidget.h"
#include "tariff/krseasonscheduletablewidget.h"
#include "tariff/krspecialdaystablewidget.h"
#include "tariff/krspecialdayswidget.h"
#include "tariff/krtariffscheduletabwidget.h"
#include "tariff/krtariffschedulewidget.h"
#include "tariff/krtimetarifftablewidget.h"
#include "tariff/krweeklyscheduletablewidget.h"

#include "tariffsamples.h"

#include "testregistry.h"

#include <QColor>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tariffsamples;

namespace {

TariffSchedule sampleSchedule()
{
    TariffSchedule schedule;
    // Assigning through the Schedule reference copies only the Schedule part of the passive sample
    // into the active calendar, so the active-only members keep their defaults.
    static_cast<Schedule&>(schedule.active) = passiveCalendar();
    schedule.active.calendarName = QStringLiteral("active");
    // Day 1 of the active calendar loses its colour so that loading has to hand one out;
    // loadAnnouncesOnce expects coral on it.
    schedule.active.days[1].colorName.clear();
    schedule.passive = passiveCalendar();
    schedule.specialDays = specialDays();
    return schedule;
}

// The passive calendar as the editor keeps it: colours handed out.
PassiveSchedule asEdited(PassiveSchedule calendar, const QString& handedOut)
{
    // Every day with an empty colour name gets handedOut, and days that already carry a colour
    // keep it, so the result matches how the editor fills in colours it assigns.
    for (auto day = calendar.days.begin(); day != calendar.days.end(); ++day) {
        if (day->colorName.isEmpty())
            day->colorName = handedOut;
    }
    return calendar;
}

// With an empty colour, asEdited's loop replaces nothing, so this returns the calendar's days and
// colours as they were passed in.
PassiveSchedule sortedRows(PassiveSchedule calendar)
{
    return asEdited(calendar, QString());
}

// findChildren searches every descendant of the page, so buttons from all its tables are gathered
// in that order; several share the tooltip "Добавить элемент", and `which` picks among them (in
// editsAnnouncedOnce, 1 adds a switching point and 2 a week). QList::value gives nullptr when
// fewer buttons match.
QPushButton* buttonOf(QWidget* page, const QString& toolTip, int which = 0)
{
    QList<QPushButton*> found;
    for (QPushButton* button : page->findChildren<QPushButton*>()) {
        if (button->toolTip() == toolTip)
            found.append(button);
    }
    return found.value(which);
}

// The tabs' announcements: how many, and the last schedule.
struct Announcements
{
    // Only scheduleChanged emissions after construction are counted, so creating this after
    // setCurrentSchedule, as editsAnnouncedOnce does, measures the edit alone; tabs is the
    // connection's context, so the lambda is dropped with the tabs.
    explicit Announcements(KRTariffScheduleTabWidget* tabs)
    {
        QObject::connect(tabs, &KRTariffScheduleTabWidget::scheduleChanged, tabs, [this](const TariffSchedule& schedule) {
            ++count;
            last = schedule;
        });
    }
    int count = 0;
    TariffSchedule last;
};

const QString namedColour(int index)
{
    // The modulo keeps an index past the end inside QColor's named list, so coral + 6 wraps to the
    // start instead of running off it.
    return QColor::colorNames().at(index % QColor::colorNames().size());
}

} // namespace

class tst_KRTariffScheduleTabWidget : public QObject
{
    Q_OBJECT

private slots:
    void loadAnnouncesOnce();
    void editsAnnouncedOnce_data();
    void editsAnnouncedOnce();
    void typedNameIsCollected();
    void fileOpenedKeepsSpecialDays();
    void activePageIsViewOnly();
    void readOnlyDisablesEveryEditor();
};

// A load must emit scheduleChanged exactly once and redraw the calendar exactly once; drawCount is
// read before the load so only its own draw is counted.
void tst_KRTariffScheduleTabWidget::loadAnnouncesOnce()
{
    KRScheduleWidget editor;
    Announcements changes(editor.tabs());
    const int draws = editor.calendar()->drawCount();
    editor.setCurrentSchedule(sampleSchedule());
    QCOMPARE(changes.count, 1);
    QCOMPARE(editor.calendar()->drawCount(), draws + 1);

    const TariffSchedule announced = changes.last;
    const int coral = QColor::colorNames().indexOf(QStringLiteral("coral"));
    const int skyBlue = QColor::colorNames().indexOf(QStringLiteral("deepskyblue"));
    // The announced active calendar carries named colours: day 1, cleared in sampleSchedule, gets
    // coral, and day 2 gets the name six places further along QColor::colorNames().
    QCOMPARE(announced.active.days.value(1).colorName, namedColour(coral));
    QCOMPARE(announced.active.days.value(2).colorName, namedColour(coral + 6));
    QCOMPARE(announced.active.calendarName, QStringLiteral("active"));
    QString difference;
    // The announced passive calendar equals the sample, with deepskyblue given to every sample day
    // that had no colour.
    QVERIFY2(sameCalendar(announced.passive, asEdited(passiveCalendar(), namedColour(skyBlue)), difference),
             qPrintable(difference));
    QVERIFY2(sameSpecialDays(announced.specialDays, specialDays(), difference), qPrintable(difference));

    // What a write takes: the passive calendar and the special days, never the active one.
    TariffSchedule collected;
    // currentSchedule fills the passed schedule; the empty active days show that the active
    // calendar is not collected.
    editor.currentSchedule(collected);
    QVERIFY(collected.active.days.isEmpty());
    // The sample's activation date must survive the load and the collection unchanged.
    QCOMPARE(collected.passive.activationDate, QDate(2025, 7, 1));
    // Collected and announced passive calendars must agree, so the colours handed out at load time
    // are also what a write would store.
    QVERIFY2(sameCalendar(collected.passive, announced.passive, difference), qPrintable(difference));
    QVERIFY2(sameSpecialDays(collected.specialDays, specialDays(), difference), qPrintable(difference));
}

void tst_KRTariffScheduleTabWidget::editsAnnouncedOnce_data()
{
    QTest::addColumn<QString>("edit");
    // An empty list, as for "remove special", leaves only the announcement, redraw and special-day
    // count checks.
    QTest::addColumn<QStringList>("changed");  // lines of describe() that the announced schedule holds

    QTest::newRow("week added") << "add week" << QStringList{"passive week 1: 0 0 0 0 0 0 0"};
    QTest::newRow("activation date") << "activation" << QStringList{"passive activation 2031-02-03"};
    // The new point copies the latest time already in the shown profile, 23:00:00, with tariff 0,
    // and is appended last in model order.
    QTest::newRow("switching point added to the shown day profile") << "add point"
                                                                    << QStringList{"passive day 1 [#ff8800]: 23:00:00=2 07:00:00=1 00:00:00=2 23:00:00=0"};
    QTest::newRow("special day removed") << "remove special" << QStringList{};
}

void tst_KRTariffScheduleTabWidget::editsAnnouncedOnce()
{
    QFETCH(QString, edit);
    QFETCH(QStringList, changed);
    KRScheduleWidget editor;
    editor.setCurrentSchedule(sampleSchedule());
    KRTariffScheduleWidget* passive = editor.tabs()->passivePage();
    // Created after the load so the load's own announcement is not counted.
    Announcements changes(editor.tabs());
    const int draws = editor.calendar()->drawCount();

    if (edit == QLatin1String("add week")) {
        // The third button with this tooltip on the passive page adds a week; the new week's seven
        // day cells are all 0.
        buttonOf(passive, QStringLiteral("Добавить элемент"), 2)->click();
    } else if (edit == QLatin1String("activation")) {
        passive->activationField()->setDate(QDate(2031, 2, 3));
    } else if (edit == QLatin1String("add point")) {
        buttonOf(passive, QStringLiteral("Добавить элемент"), 1)->click();
    } else {
        KRSpecialDaysWidget* special = editor.tabs()->specialDaysPage();
        // Removal acts on the selected row, so row 0 is selected first.
        special->table()->selectRow(0);
        buttonOf(special, QStringLiteral("Удалить элемент"))->click();
    }

    // Each kind of edit must give one announcement and one calendar redraw, not one per internal
    // step.
    QCOMPARE(changes.count, 1);
    QCOMPARE(editor.calendar()->drawCount(), draws + 1);
    const TariffSchedule announced = changes.last;
    const QStringList described = describe(announced);
    // Every expected line must appear among the described lines; on failure the whole description
    // is printed.
    for (const QString& line : changed)
        QVERIFY2(described.contains(line), qPrintable(described.join(QLatin1Char('\n'))));
    QCOMPARE(announced.active.calendarName, QStringLiteral("active"));
    TariffSchedule collected;
    editor.currentSchedule(collected);
    // The passive calendar a write would take matches the last announced one line for line.
    QCOMPARE(describe(collected.passive, QStringLiteral("passive ")), describe(announced.passive, QStringLiteral("passive ")));
    // The sample holds three special days; only the removal row drops one.
    QCOMPARE(collected.specialDays.size(), edit == QLatin1String("remove special") ? 2 : 3);
}

void tst_KRTariffScheduleTabWidget::typedNameIsCollected()
{
    KRScheduleWidget editor;
    editor.setCurrentSchedule(sampleSchedule());
    KRTariffScheduleWidget* passive = editor.tabs()->passivePage();
    // The field is cleared first because keyClicks types at the cursor and would otherwise add to
    // the sample name.
    passive->nameField()->clear();
    // keyClicks types character by character and sends no editing-finished event, so the name must
    // be collected from the field's text alone.
    QTest::keyClicks(passive->nameField(), QStringLiteral("Spring 2"));
    TariffSchedule collected;
    editor.currentSchedule(collected);
    QCOMPARE(collected.passive.calendarName, QStringLiteral("Spring 2"));
    // Nothing else changed with it.
    PassiveSchedule expected = collected.passive;
    // Putting the sample name back lets the rest of the calendar be compared with the sample as a
    // whole.
    expected.calendarName = passiveCalendar().calendarName;
    QString difference;
    // Day 2's collected colour is taken as the colour handed out to every colourless sample day,
    // and the collected calendar must then equal the sample.
    QVERIFY2(sameCalendar(sortedRows(expected), asEdited(passiveCalendar(), expected.days.value(2).colorName), difference),
             qPrintable(difference));
}

void tst_KRTariffScheduleTabWidget::fileOpenedKeepsSpecialDays()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("calendar.xml"));
    KRScheduleWidget editor;
    editor.setCurrentSchedule(sampleSchedule());
    KRTariffScheduleWidget* passive = editor.tabs()->passivePage();
    QString error;
    // The loaded passive calendar is saved to a temporary directory that is removed when dir goes
    // out of scope.
    QVERIFY2(passive->saveFile(path, error), qPrintable(error));

    // Created after the save so that only the file open is counted.
    Announcements changes(editor.tabs());
    // Opening the file must announce once and must not disturb the special days, which the file
    // does not replace.
    QVERIFY2(passive->openFile(path, error), qPrintable(error));
    QCOMPARE(changes.count, 1);
    TariffSchedule collected;
    editor.currentSchedule(collected);
    QString difference;
    QVERIFY2(sameSpecialDays(collected.specialDays, specialDays(), difference), qPrintable(difference));
    QCOMPARE(collected.passive.calendarName, passiveCalendar().calendarName);

    // A day profile removed: its special days lose their day id, and the week cells that used it.
    passive->dayTable()->selectRow(1);
    // The second day-profile row is removed; the next check shows it is the profile with id 2.
    buttonOf(passive, QStringLiteral("Удалить элемент"), 0)->click();
    editor.currentSchedule(collected);
    QVERIFY(!collected.passive.days.contains(2));
    // Special day 0 must now have day id 0, while special day 2 keeps its reference to profile 1.
    QCOMPARE(collected.specialDays.at(0).dayId, 0);
    QCOMPARE(collected.specialDays.at(2).dayId, 1);
}

void tst_KRTariffScheduleTabWidget::activePageIsViewOnly()
{
    KRTariffScheduleTabWidget tabs;
    // The tab order is active, passive, then special days.
    QCOMPARE(tabs.tabText(0), QStringLiteral("Активное расписание"));
    QCOMPARE(tabs.tabText(1), QStringLiteral("Пассивное расписание"));
    QCOMPARE(tabs.tabText(2), QStringLiteral("Особые дни"));
    KRTariffScheduleWidget* active = tabs.activePage();
    QVERIFY(active->nameField()->isReadOnly());
    QVERIFY(active->activationField()->isHidden());
    // The active page can be saved but not opened, so a file can never replace the calendar shown
    // there.
    QVERIFY(buttonOf(active, QStringLiteral("Открыть тарифное расписание"))->isHidden());
    QVERIFY(!buttonOf(active, QStringLiteral("Сохранить тарифное расписание"))->isHidden());
    // All four add buttons on the active page, one for each table with that tooltip, must be
    // hidden.
    for (int which = 0; which < 4; ++which)
        QVERIFY(buttonOf(active, QStringLiteral("Добавить элемент"), which)->isHidden());
    for (QAbstractItemView* table : std::initializer_list<QAbstractItemView*>{
             active->dayTable(), active->switchTable(), active->weekTable(), active->seasonTable()})
        QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Reader level leaves the active page as it is.
    tabs.setReadOnly(false);
    // Both the table's edit triggers and the read-only name field must stay as they were.
    QCOMPARE(active->dayTable()->editTriggers(), QAbstractItemView::NoEditTriggers);
    QVERIFY(active->nameField()->isReadOnly());
}

void tst_KRTariffScheduleTabWidget::readOnlyDisablesEveryEditor()
{
    KRScheduleWidget editor;
    // The sample is loaded first so every table has a row 0 whose editable flag can be checked.
    editor.setCurrentSchedule(sampleSchedule());
    editor.setReadOnly(true);
    KRTariffScheduleWidget* passive = editor.tabs()->passivePage();
    QVERIFY(passive->nameField()->isReadOnly());
    QVERIFY(passive->activationField()->isReadOnly());
    for (QAbstractItemView* table : std::initializer_list<QAbstractItemView*>{
             passive->dayTable(), passive->switchTable(), passive->weekTable(), passive->seasonTable()}) {
        // Column 1 of row 0 is checked in each of the four passive tables; the class name in the
        // message shows which table failed.
        const QModelIndex cell = table->model()->index(0, 1);
        QVERIFY2(!(cell.flags() & Qt::ItemIsEditable), qPrintable(table->metaObject()->className()));
    }
    for (QPushButton* button : passive->findChildren<QPushButton*>()) {
        const bool save = button->toolTip() == QStringLiteral("Сохранить тарифное расписание");
        // On the passive page, only the save button stays enabled in read-only mode.
        QCOMPARE(button->isEnabled(), save);
    }
    for (QPushButton* button : editor.tabs()->specialDaysPage()->findChildren<QPushButton*>())
        QVERIFY2(!button->isEnabled(), qPrintable(button->toolTip()));
    QVERIFY(!(editor.tabs()->specialDaysPage()->table()->model()->index(0, 1).flags() & Qt::ItemIsEditable));

    // Turning read-only off must restore cell editing, the name field and opening a file.
    editor.setReadOnly(false);
    QVERIFY(passive->dayTable()->model()->index(0, 1).flags() & Qt::ItemIsEditable);
    QVERIFY(!passive->nameField()->isReadOnly());
    QVERIFY(buttonOf(passive, QStringLiteral("Открыть тарифное расписание"))->isEnabled());
}

// The moc output is included at the end because the Q_OBJECT class is declared in this .cpp file.
KORVANE_TEST(tst_KRTariffScheduleTabWidget)
#include "tst_krtariffscheduletabwidget.moc"
