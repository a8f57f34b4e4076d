// Drives the special-days page through its slots and buttons: the list in date order and in the
// order of adding, the check against the passive calendar's day ids (also when a calendar file is
// opened), read-only mode, and the list saved and opened as a file, an empty one included.
#include "tariff/krcolortablewidget.h"
#include "tariff/krschedulewidget.h"
#include "tariff/krspecialdaystablewidget.h"
#include "tariff/krspecialdayswidget.h"
#include "tariff/krtariffscheduletabwidget.h"
#include "tariff/tariffschedulexmliostream.h"

#include "editortables.h"

#include "testregistry.h"

#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace editortables;

namespace {

// "2024.03.08:0,****.05.09:3" (a date of every year has stars for its year).
QList<SpecialDay> daysOf(const QString& text)
{
    // Entries are comma-separated and each splits at its colon into date and day id; a missing id
    // converts to 0.
    QList<SpecialDay> days;
    for (const QString& entry : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        SpecialDay day;
        QString date = entry.section(QLatin1Char(':'), 0, 0);
        day.everyYear = date.startsWith(QLatin1Char('*'));
        // Stars in the year mark a date of every year and are swapped for 2000 so the date parses,
        // e.g. "****.05.09:3" gives 2000-05-09, everyYear set, day id 3.
        day.date = QDate::fromString(date.replace(QLatin1String("****"), QLatin1String("2000")), QStringLiteral("yyyy.MM.dd"));
        day.dayId = entry.section(QLatin1Char(':'), 1).toInt();
        days.append(day);
    }
    return days;
}

// The inverse of daysOf, so tests compare whole lists as one string in list order.
QString textOf(const QList<SpecialDay>& days)
{
    QStringList entries;
    for (const SpecialDay& day : days) {
        const QString date = day.date.toString(QStringLiteral("yyyy.MM.dd"));
        // For a date of every year, mid(4) drops the four year digits and keeps the rest, e.g.
        // "2000.05.09" becomes "****.05.09".
        entries.append((day.everyYear ? QStringLiteral("****") + date.mid(4) : date) + QLatin1Char(':') +
                       QString::number(day.dayId));
    }
    return entries.join(QLatin1Char(','));
}

// Buttons are found by their exact tool tip; the first match is returned and nullptr when none
// matches.
QPushButton* button(const QWidget& widget, const QString& toolTip)
{
    for (QPushButton* candidate : widget.findChildren<QPushButton*>())
        if (candidate->toolTip() == toolTip)
            return candidate;
    return nullptr;
}

// The date format the row texts of the table use, shared by the data rows below.
const QString day = QStringLiteral("yyyy.MM.dd");

// The announcements of the page: how many, and the last list.
struct Announcements
{
    // Each specialDaysChanged raises count and keeps the announced list as textOf renders it, so a
    // test sees how many announcements a step made and what the last one held; count may be reset
    // to measure a later step alone.
    explicit Announcements(KRSpecialDaysWidget& widget)
    {
        QObject::connect(&widget, &KRSpecialDaysWidget::specialDaysChanged, [this](const QList<SpecialDay>& days) {
            ++count;
            last = textOf(days);
        });
    }
    int count = 0;
    QString last;
};

} // namespace

class tst_KRSpecialDaysWidget : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void readOnly();
    void filesSavedAndOpened();
    void emptyListSavedAndOpened();
    void dayIdsKeptWhenACalendarFileIsOpened();
};

void tst_KRSpecialDaysWidget::operations_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("announced");
    QTest::addColumn<int>("announcements");

    // The first "add" on an empty list starts today, so the expected rows are built from the
    // current date.
    const QDate today = QDate::currentDate();
    // A day id of 0 shows as an empty cell but is announced as 0; the second add gives the day
    // after the latest date, tomorrow.
    QTest::newRow("add to an empty list: today, then tomorrow")
        << QStringList{"add", "add"} << QStringList{today.toString(day) + "|", today.addDays(1).toString(day) + "|"}
        << today.toString(day) + ":0," + today.addDays(1).toString(day) + ":0" << 2;
    // Rows show in date order while the announcement keeps the order of adding; add takes the day
    // after the latest date, 2024.03.08, giving 2024.03.09.
    QTest::newRow("shown by date, announced in the order of adding, added after the latest")
        << QStringList{"set 2024.03.08:0,2024.01.01:3", "add"} << QStringList{"2024.01.01|3", "2024.03.08|", "2024.03.09|"}
        << "2024.03.08:0,2024.01.01:3,2024.03.09:0" << 2;
    // ****.05.09 is shown first although May comes after March: dates of every year go before
    // concrete dates.
    QTest::newRow("dates of every year come first")
        << QStringList{"set 2024.03.08:1,****.05.09:2"} << QStringList{"****.05.09|2", "2024.03.08|1"}
        << "2024.03.08:1,****.05.09:2" << 1;
    // Day id 3 is not among the ids 1 and 2, so 2024.01.01 falls to 0 and shows empty; the two
    // announcements are the set and the check.
    QTest::newRow("a day profile that leaves the passive calendar leaves its special days")
        << QStringList{"set 2024.01.01:3,2024.02.01:1,2024.03.01:0", "ids 1,2"}
        << QStringList{"2024.01.01|", "2024.02.01|1", "2024.03.01|"} << "2024.01.01:0,2024.02.01:1,2024.03.01:0" << 2;
    QTest::newRow("a negative day id shows empty and the check clears it")
        << QStringList{"set 2024.01.01:-1", "ids 1"} << QStringList{"2024.01.01|"} << "2024.01.01:0" << 2;
    // Rows are indexed as shown, by date: rows 1 and 2 are 2024.02.01 and 2024.03.01, and only
    // 2024.02.01 goes.
    QTest::newRow("two rows selected: only the first selected is removed")
        << QStringList{"set 2024.03.01:1,2024.01.01:1,2024.02.01:2", "select 1,2", "remove"}
        << QStringList{"2024.01.01|1", "2024.03.01|1"} << "2024.03.01:1,2024.01.01:1" << 2;
    // A set on an empty list announces once, as in the rows above, so the 3 is one for the first
    // set and two for the replacement of three rows.
    QTest::newRow("replacing the list announces twice, not once per row")
        << QStringList{"set 2024.01.01:1,2024.01.02:1,2024.01.03:1", "set 2025.01.01:2"} << QStringList{"2025.01.01|2"}
        << "2025.01.01:2" << 3;
}

void tst_KRSpecialDaysWidget::operations()
{
    QFETCH(QStringList, operations);
    QFETCH(QStringList, rows);
    QFETCH(QString, announced);
    QFETCH(int, announcements);

    KRSpecialDaysWidget widget(nullptr);
    KRSpecialDaysTableWidget* table = widget.table();
    // The model checks are attached before any operation so that every change the operations make
    // is checked.
    testModels(table, &widget);
    Announcements changes(widget);
    for (const QString& operation : operations) {
        // The verb is the text before the first space and the argument everything after it, so
        // "set" receives the whole list, commas included.
        const QString verb = operation.section(QLatin1Char(' '), 0, 0);
        const QString argument = operation.section(QLatin1Char(' '), 1);
        if (verb == QLatin1String("set")) {
            widget.setSpecialDays(daysOf(argument));
        } else if (verb == QLatin1String("add")) {
            button(widget, QStringLiteral("Добавить элемент"))->click();
        } else if (verb == QLatin1String("ids")) {
            // Emitting the page's dailyScheduleChanged hands it the day ids of the passive
            // calendar as strings, which starts the check of the special days against them.
            emit widget.dailyScheduleChanged(argument.split(QLatin1Char(',')));
        } else if (verb == QLatin1String("select")) {
            // Select with Rows marks each whole row, so a multi-row selection is built one row at
            // a time.
            for (const QString& row : argument.split(QLatin1Char(',')))
                table->selectionModel()->select(table->model()->index(row.toInt(), 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        } else if (verb == QLatin1String("remove")) {
            button(widget, QStringLiteral("Удалить элемент"))->click();
        } else {
            QFAIL(qPrintable(operation));
        }
    }

    QCOMPARE(rowTexts(table->model()), rows);
    QCOMPARE(changes.count, announcements);
    // The last announcement is compared as text, so its order is the order of adding, not the
    // shown date order.
    QCOMPARE(changes.last, announced);
}

void tst_KRSpecialDaysWidget::readOnly()
{
    KRSpecialDaysWidget widget(nullptr);
    widget.setSpecialDays(daysOf(QStringLiteral("2024.01.01:1")));
    widget.setReadOnly(true);
    // Column 1 holds the day id; the same index is checked before and after read-only is switched
    // off.
    const QModelIndex cell = widget.table()->model()->index(0, 1);
    QVERIFY(!(cell.flags() & Qt::ItemIsEditable));
    QVERIFY(!button(widget, QStringLiteral("Добавить элемент"))->isEnabled());
    QVERIFY(!button(widget, QStringLiteral("Удалить элемент"))->isEnabled());
    QVERIFY(!button(widget, QStringLiteral("Сохранить расписание особых дней"))->isEnabled());
    QVERIFY(!button(widget, QStringLiteral("Открыть расписание особых дней"))->isEnabled());
    // The check against the day ids does not depend on the editable flag.
    emit widget.dailyScheduleChanged({QStringLiteral("2")});
    // Day id 1 is not in the list {2}, so even in read-only mode the check empties the cell.
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), QString());

    widget.setReadOnly(false);
    // Leaving read-only mode makes the cell editable again and re-enables the buttons, the save
    // button shown here.
    QVERIFY(cell.flags() & Qt::ItemIsEditable);
    QVERIFY(button(widget, QStringLiteral("Сохранить расписание особых дней"))->isEnabled());
}

void tst_KRSpecialDaysWidget::filesSavedAndOpened()
{
    // The temporary directory and its files are removed when the test ends.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("days.xml"));
    // The list is out of date order and holds a date of every year, so an exact comparison after
    // opening shows that the file keeps the order of adding and the every-year flag.
    const QString list = QStringLiteral("2024.03.08:2,****.05.09:3,2024.01.01:0");

    KRSpecialDaysWidget saved(nullptr);
    saved.setSpecialDays(daysOf(list));
    QString error;
    QVERIFY2(saved.saveFile(path, error), qPrintable(error));

    KRSpecialDaysWidget opened(nullptr);
    // The opening page starts with other content, so the comparison proves that the file replaced
    // it rather than adding to it.
    opened.setSpecialDays(daysOf(QStringLiteral("2020.01.01:1")));
    Announcements changes(opened);
    QVERIFY2(opened.openFile(path, error), qPrintable(error));
    QCOMPARE(textOf(opened.table()->specialDays()), list);
    QCOMPARE(changes.last, list);

    // A file that is not a special-days list leaves the table as it was and says why.
    QFile foreign(dir.filePath(QStringLiteral("foreign.xml")));
    QVERIFY(foreign.open(QIODevice::WriteOnly));
    // A root element of another kind: well-formed XML that is not a special-days list.
    foreign.write("<?xml version=\"1.0\"?><TariffSchedule/>");
    foreign.close();
    // The count is reset so that only the failed open is measured; it must announce nothing.
    changes.count = 0;
    error.clear();
    QVERIFY(!opened.openFile(foreign.fileName(), error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(textOf(opened.table()->specialDays()), list);
    QCOMPARE(changes.count, 0);

    // The subdirectory "missing" is never created, so the save must fail.
    QVERIFY(!saved.saveFile(dir.filePath(QStringLiteral("missing/days.xml")), error));
}

// The schedule editor as the tariff page holds it: a page without special days saves its empty list,
// and that file opened on a page with special days empties it, which the page announces.
void tst_KRSpecialDaysWidget::emptyListSavedAndOpened()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("days.xml"));

    // A schedule editor made without a schedule holds no special days, so its page saves an empty
    // list.
    KRScheduleWidget saved;
    QString error;
    QVERIFY2(saved.tabs()->specialDaysPage()->saveFile(path, error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file ends with an empty SpecialDays element, which the second half must still read as a
    // list.
    QVERIFY2(file.readAll().endsWith("\n<SpecialDays/>\n"), qPrintable(path));

    KRScheduleWidget opened;
    TariffSchedule schedule;
    schedule.specialDays = daysOf(QStringLiteral("2024.03.08:2,****.05.09:3"));
    opened.setCurrentSchedule(schedule);
    // Preset to the old list, so the comparison below fails unless scheduleChanged carried an
    // empty list.
    QList<SpecialDay> announced = schedule.specialDays;
    connect(opened.tabs(), &KRTariffScheduleTabWidget::scheduleChanged, this,
            [&announced](const TariffSchedule& changed) { announced = changed.specialDays; });
    QVERIFY2(opened.tabs()->specialDaysPage()->openFile(path, error), qPrintable(error));
    QCOMPARE(opened.tabs()->specialDaysPage()->table()->model()->rowCount(), 0);
    QCOMPARE(textOf(announced), QString());
    // currentSchedule fills its argument, which shows that the editor's schedule, not only the
    // page's table, lost the special days.
    opened.currentSchedule(schedule);
    QCOMPARE(textOf(schedule.specialDays), QString());
}

void tst_KRSpecialDaysWidget::dayIdsKeptWhenACalendarFileIsOpened()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file holds day ids 1, 2 and 4, while the color table starts with 1, 2 and 3.
    PassiveSchedule calendar;
    calendar.calendarName = QStringLiteral("Зима");
    calendar.days.insert(1, DailySchedule{QStringLiteral("red"), {{QTime(0, 0), 1}}});
    calendar.days.insert(2, DailySchedule{QStringLiteral("gold"), {{QTime(0, 0), 2}}});
    calendar.days.insert(4, DailySchedule{QStringLiteral("blue"), {{QTime(0, 0), 3}}});
    TariffScheduleXmlIOStream stream;
    QString error;
    QVERIFY2(stream.write(dir.filePath(QStringLiteral("calendar.xml")), &calendar, error), qPrintable(error));

    KRColorTableWidget days(nullptr);
    KRSpecialDaysWidget specialDays(nullptr);
    // The color table's list of ids feeds the special-days check, as the page would receive it
    // from the day profiles.
    connect(&days, &KRColorTableWidget::changelistId, &specialDays, &KRSpecialDaysWidget::dailyScheduleChanged);
    days.setColorIds({{1, QStringLiteral("red")}, {2, QStringLiteral("gold")}, {3, QStringLiteral("green")}});
    // Each special day uses one of the ids 1, 2 and 3 the color table holds at this point.
    specialDays.setSpecialDays(daysOf(QStringLiteral("2024.01.01:1,2024.01.07:2,2024.03.08:3")));

    // Opening the file replaces the day profiles as one step: the special days see only the new
    // day ids, never an empty list in between.
    PassiveSchedule opened;
    QVERIFY2(stream.read(dir.filePath(QStringLiteral("calendar.xml")), &opened, error), qPrintable(error));
    QList<ColorId> rows;
    for (auto entry = opened.days.cbegin(); entry != opened.days.cend(); ++entry)
        rows.append(ColorId{entry.key(), entry.value().colorName});
    // The ids go from 1, 2, 3 to 1, 2, 4 in one call: 1 and 2 stay, so only 2024.03.08 with id 3
    // falls to 0; an empty list in between would have cleared all three.
    days.setColorIds(rows);

    QCOMPARE(textOf(specialDays.table()->specialDays()), QStringLiteral("2024.01.01:1,2024.01.07:2,2024.03.08:0"));
}

KORVANE_TEST(tst_KRSpecialDaysWidget)
#include "tst_krspecialdayswidget.moc"
