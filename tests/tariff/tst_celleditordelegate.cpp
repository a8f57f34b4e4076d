// Opens the cell editors of the schedule tables with the mouse and the keyboard, on tables filled
// with a small schedule: opening writes nothing, a pick reaches the cell at once, Escape restores
// the cell, and a date another row holds is refused with a warning.
#include "tariff/krcolortablewidget.h"
#include "tariff/krseasonscheduletablewidget.h"
#include "tariff/krspecialdaystablewidget.h"
#include "tariff/krtimetarifftablewidget.h"
#include "tariff/krweeklyscheduletablewidget.h"

#include "editortables.h"

#include "testregistry.h"

#include <QComboBox>
#include <QDateEdit>
#include <QSignalSpy>
#include <QTimeEdit>
#include <QtTest>

#include <memory>

using namespace editortables;

namespace {

// "week": A (1,2,0,0,0,0,5) and B with day ids 1 to 3 offered; "season": S1 2025.01.01 on week 1,
// S2 and S3 both 2025.06.01 without a week, weeks 1 and 2 offered; "special": 2025.01.07 day 1 and
// 2025.05.09 without a day, day ids 1 and 2 offered; "time": day 1 with 06:00:00 tariff 1 and
// 22:00:00 without a tariff; "colour": red and a name the colour list lacks.
std::unique_ptr<KRScheduleTableView> makeTable(const QString& kind)
{
    if (kind == QLatin1String("week")) {
        auto table = std::make_unique<KRWeeklyScheduleTableWidget>(nullptr);
        // The table reacts to its own signal, so emitting it feeds the day ids in. 5 is offered
        // while row A goes in, and then it is taken away.
        emit table->dailyScheduleChanged({"1", "2", "3", "5"});
        table->insertRow(QStringLiteral("A"), WeeklySchedule{1, 2, 0, 0, 0, 0, 5});
        table->insertRow(QStringLiteral("B"), WeeklySchedule());
        // From here on the editors offer only 1 to 3.
        emit table->dailyScheduleChanged({"1", "2", "3"});
        return table;
    }
    if (kind == QLatin1String("season")) {
        auto table = std::make_unique<KRSeasonScheduleTableWidget>(nullptr);
        emit table->weeklyScheduleChanged({"1", "2"});
        table->setItems({{QStringLiteral("S1"), {QDate(2025, 1, 1), QStringLiteral("1"), false}},
                           {QStringLiteral("S2"), {QDate(2025, 6, 1), QString(), false}},
                           {QStringLiteral("S3"), {QDate(2025, 6, 1), QString(), false}}});
        return table;
    }
    if (kind == QLatin1String("special")) {
        auto table = std::make_unique<KRSpecialDaysTableWidget>(nullptr);
        emit table->dailyScheduleChanged({"1", "2"});
        // The rows go in out of date order and the view sorts them by date. Row 0 is 2025.01.07
        // with day 1; row 1 is 2025.05.09, whose day 0 shows as an empty cell.
        table->insertRows({{QDate(2025, 5, 9), 0, false}, {QDate(2025, 1, 7), 1, false}});
        return table;
    }
    if (kind == QLatin1String("time")) {
        auto table = std::make_unique<KRTimeTariffTableWidget>(8, nullptr);
        table->setCurrentIdDailySchedule(QStringLiteral("1"));
        // Tariff 0 is the switching time without a tariff, shown as an empty cell.
        table->insertItem(1, {{QTime(6, 0), 1}, {QTime(22, 0), 0}});
        return table;
    }
    auto table = std::make_unique<KRColorTableWidget>(nullptr);
    table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    table->setColorIds({{1, QStringLiteral("red")}, {2, QStringLiteral("чернила")}});
    return table;
}

QString cellText(const QTableView& table, int row, int column)
{
    // Reads through the view's model, so row and column are positions as shown, after any sorting
    // proxy.
    return table.model()->index(row, column).data(Qt::DisplayRole).toString();
}

// Picks a value the way the editor's own controls do.
void pick(QWidget* editor, const QString& value)
{
    // A text the combo box lacks makes findText return -1, which leaves the box with no current
    // item. A widget of any other kind is left as it is.
    if (auto* date = qobject_cast<QDateEdit*>(editor))
        date->setDate(QDate::fromString(value, QStringLiteral("yyyy.MM.dd")));
    else if (auto* time = qobject_cast<QTimeEdit*>(editor))
        time->setTime(QTime::fromString(value, QStringLiteral("hh:mm:ss")));
    else if (auto* box = qobject_cast<QComboBox*>(editor))
        box->setCurrentIndex(box->findText(value));
}

// The cell a row of a data table names.
struct Place
{
    // fetchPlace fills these from the three columns addPlaceColumns declares. Each _data function
    // must add those columns before its own.
    QString kind;
    int row;
    int column;
};

void addPlaceColumns()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
}

Place fetchPlace()
{
    // QFETCH reads the current data row, so fetchPlace works only inside a test function whose
    // _data added these columns.
    QFETCH(QString, kind);
    QFETCH(int, row);
    QFETCH(int, column);
    return Place{kind, row, column};
}

QStringList offered(QWidget* editor)
{
    QStringList items;
    auto* box = qobject_cast<QComboBox*>(editor);
    // An editor that is not a combo box, or a null editor, gives an empty list, since qobject_cast
    // of null is null.
    for (int item = 0; box && item < box->count(); ++item)
        items.append(box->itemText(item));
    return items;
}

} // namespace

class tst_CellEditorDelegate : public QObject
{
    Q_OBJECT

private slots:
    void cells_data();
    void openingWritesNothing();
    void openingWritesNothing_data() { cells_data(); }
    void pickWritesAtOnceAndEscapeRestores();
    void pickWritesAtOnceAndEscapeRestores_data() { cells_data(); }
    void keyboardEditing_data();
    void keyboardEditing();
    void usedDateRefused_data();
    void usedDateRefused();
    void sameChoiceInAnotherRowWritesAtOnce();
    void newListOfferedToTheNextEditor();
    void everyYearAndMeterDates();
};

void tst_CellEditorDelegate::cells_data()
{
    addPlaceColumns();
    // picked uses the formats pick() parses: yyyy.MM.dd for dates, hh:mm:ss for times, and the
    // item text for lists.
    QTest::addColumn<QString>("picked");

    QTest::newRow("week, empty day cell") << "week" << 1 << 1 << "2";
    QTest::newRow("week, day cell with a value") << "week" << 0 << 2 << "3";
    // Row 2 is S3, which shares its start with S2; a date that no other row holds must be
    // accepted.
    QTest::newRow("season, start another season also has") << "season" << 2 << 1 << "2025.03.01";
    QTest::newRow("season, empty week cell") << "season" << 1 << 2 << "2";
    QTest::newRow("special day, date") << "special" << 0 << 0 << "2025.02.23";
    QTest::newRow("special day, empty day cell") << "special" << 1 << 1 << "1";
    QTest::newRow("switching time") << "time" << 0 << 0 << "07:15:00";
    QTest::newRow("empty tariff cell") << "time" << 1 << 1 << "4";
    QTest::newRow("colour") << "colour" << 0 << 1 << "gold";
    // Colour row 1 holds a name the list lacks, and picking "gold" still has to write.
    QTest::newRow("colour the list lacks") << "colour" << 1 << 1 << "gold";
}

void tst_CellEditorDelegate::openingWritesNothing()
{
    const auto [kind, row, column] = fetchPlace();

    const auto table = makeTable(kind);
    // The table owns the testers, so they go when the table does, at the end of the test.
    testModels(table.get(), table.get());
    const QStringList before = rowTexts(table->model());
    // dataChange is what the table announces after a user edit; its count shows whether opening or
    // closing an editor wrote anything.
    QSignalSpy changed(table.get(), &KRScheduleTableView::dataChange);

    QWidget* editor = openEditor(table.get(), row, column);
    QVERIFY(editor);
    // Lets the new editor's pending events run before Return commits its unchanged value.
    QCoreApplication::processEvents();
    QTest::keyClick(editor, Qt::Key_Return);
    // The editor is closed after an event-loop turn, so the check retries until it has gone.
    QTRY_VERIFY(!table->indexWidget(table->model()->index(row, column)));
    QCOMPARE(rowTexts(table->model()), before);

    editor = openEditor(table.get(), row, column);
    QVERIFY(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!table->indexWidget(table->model()->index(row, column)));
    QCOMPARE(rowTexts(table->model()), before);
    // Neither Return on an unchanged value nor Escape may announce a change.
    QCOMPARE(changed.count(), 0);
}

void tst_CellEditorDelegate::pickWritesAtOnceAndEscapeRestores()
{
    const auto [kind, row, column] = fetchPlace();
    QFETCH(QString, picked);

    const auto table = makeTable(kind);
    testModels(table.get(), table.get());
    const QStringList before = rowTexts(table->model());
    QSignalSpy changed(table.get(), &KRScheduleTableView::dataChange);

    QWidget* editor = openEditor(table.get(), row, column);
    QVERIFY(editor);
    // The sorted tables move the row; its editor moves with it.
    const QPersistentModelIndex cell = table->model()->index(row, column);
    // The pick reaches the cell while the editor is still open, and it is announced exactly once.
    pick(editor, picked);
    QTRY_COMPARE(cell.data(Qt::DisplayRole).toString(), picked);
    QVERIFY(table->indexWidget(cell));
    QCOMPARE(changed.count(), 1);

    // Escape after a pick must put back the value from before opening. Whole rows are compared, so
    // a row that the sorting moved is caught too.
    QTest::keyClick(editor, Qt::Key_Escape);
    QTRY_VERIFY(!table->indexWidget(cell));
    QCOMPARE(rowTexts(table->model()), before);
}

void tst_CellEditorDelegate::keyboardEditing_data()
{
    addPlaceColumns();
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    // Typed digits fill hours, minutes and seconds in turn: "073015" becomes 07:30:15.
    QTest::newRow("time typed") << "time" << 0 << 0 << "073015" << "07:30:15";
    // Row B's Wednesday cell is empty, and the down arrow picks the first offered id, 1; on row
    // A's tariff 1 it moves to 2.
    QTest::newRow("first day id with the down arrow") << "week" << 1 << 3 << "down" << "1";
    QTest::newRow("next tariff with the down arrow") << "time" << 0 << 1 << "down" << "2";
    // The date editor takes day, month and year, so "02032025" is 2 March 2025, shown in the cell
    // as 2025.03.02.
    QTest::newRow("date typed") << "season" << 0 << 1 << "02032025" << "2025.03.02";
}

void tst_CellEditorDelegate::keyboardEditing()
{
    const auto [kind, row, column] = fetchPlace();
    QFETCH(QString, keys);
    QFETCH(QString, text);

    const auto table = makeTable(kind);
    table->resize(500, 300);
    table->show();
    QVERIFY(QTest::qWaitForWindowExposed(table.get()));
    const QPersistentModelIndex cell = table->model()->index(row, column);
    // With focus on the view and the cell current, F2 opens that cell's editor without the mouse.
    table->setFocus();
    table->setCurrentIndex(cell);
    QTest::keyClick(table.get(), Qt::Key_F2);
    QWidget* editor = table->indexWidget(cell);
    // The editor must exist right after F2, with no event-loop turn between.
    QVERIFY(editor);
    if (keys == QLatin1String("down"))
        QTest::keyClick(editor, Qt::Key_Down);
    else
        QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!table->indexWidget(cell));
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), text);
}

void tst_CellEditorDelegate::usedDateRefused_data()
{
    addPlaceColumns();
    QTest::addColumn<QString>("used");
    QTest::addColumn<QString>("free");

    // used is a date another row already holds, free one that no row holds: row 1 is S2, and S1
    // holds 2025.01.01.
    QTest::newRow("season") << "season" << 1 << 1 << "2025.01.01" << "2025.03.01";
    // After sorting, row 1 is 2025.05.09, and row 0 holds 2025.01.07.
    QTest::newRow("special day, through the sorting proxy") << "special" << 1 << 0 << "2025.01.07" << "2025.12.31";
}

void tst_CellEditorDelegate::usedDateRefused()
{
    const auto [kind, row, column] = fetchPlace();
    QFETCH(QString, used);
    QFETCH(QString, free);

    const auto table = makeTable(kind);
    QSignalSpy changed(table.get(), &KRScheduleTableView::dataChange);
    QPersistentModelIndex cell = table->model()->index(row, column);
    const QString before = cell.data(Qt::DisplayRole).toString();
    auto* editor = qobject_cast<QDateEdit*>(openEditor(table.get(), row, column));
    QVERIFY(editor);

    QString warning;
    // Armed before the pick, because the warning is modal and must be answered from inside its own
    // loop while pick has not yet returned.
    answerNextMessageBox(&warning);
    pick(editor, used);
    QTRY_VERIFY(!warning.isEmpty());
    const QDate usedDate = QDate::fromString(used, QStringLiteral("yyyy.MM.dd"));
    // The expected text starts with a newline and has no space before the quote; it must match the
    // program's message exactly.
    QCOMPARE(warning, QStringLiteral("\nДата\"%1\" уже используется").arg(usedDate.toString(QStringLiteral("dd.MM.yyyy"))));
    QCOMPARE(cell.data(Qt::DisplayRole).toString(), before);
    // A refused date is also taken back in the editor, which shows the old value again.
    QCOMPARE(editor->date().toString(QStringLiteral("yyyy.MM.dd")), before);
    QCOMPARE(changed.count(), 0);

    // The same editor stays open after the refusal and takes a free date at once, with one change
    // announced.
    pick(editor, free);
    QTRY_COMPARE(cell.data(Qt::DisplayRole).toString(), free);
    QCOMPARE(changed.count(), 1);
}

void tst_CellEditorDelegate::sameChoiceInAnotherRowWritesAtOnce()
{
    const auto table = makeTable(QStringLiteral("week"));
    QWidget* editor = openEditor(table.get(), 0, 3);
    // Row A's Wednesday is set to 3, and Return closes the editor.
    pick(editor, QStringLiteral("3"));
    QTRY_COMPARE(cellText(*table, 0, 3), QStringLiteral("3"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!table->indexWidget(table->model()->index(0, 3)));

    editor = openEditor(table.get(), 1, 3);
    // Picking the same 3 in row B must still write at once, even though it equals the choice just
    // written in row A.
    pick(editor, QStringLiteral("3"));
    QTRY_COMPARE(cellText(*table, 1, 3), QStringLiteral("3"));
    QVERIFY(table->indexWidget(table->model()->index(1, 3)));
}

void tst_CellEditorDelegate::newListOfferedToTheNextEditor()
{
    const auto table = makeTable(QStringLiteral("week"));
    auto* weeks = static_cast<KRWeeklyScheduleTableWidget*>(table.get());
    QCOMPARE(cellText(*table, 0, 2), QStringLiteral("2"));
    // Taking id 2 away empties every cell that held it, here A's Tuesday. A's Monday keeps 1, and
    // the next editor offers only the new list.
    emit weeks->dailyScheduleChanged({"1", "3"});
    QCOMPARE(cellText(*table, 0, 2), QString());
    QCOMPARE(cellText(*table, 0, 1), QStringLiteral("1"));
    QCOMPARE(offered(openEditor(table.get(), 1, 1)), (QStringList{"1", "3"}));
}

void tst_CellEditorDelegate::everyYearAndMeterDates()
{
    KRSpecialDaysTableWidget table(nullptr);
    emit table.dailyScheduleChanged({"1"});
    // A special day given only by its meter bytes, with no valid QDate.
    SpecialDay lastOfMarch;
    lastOfMarch.dayId = 1;
    lastOfMarch.meterDate = QByteArray::fromHex("FFFF03FEFF");
    table.insertRows({{QDate(everyYearPlaceholder, 5, 9), 1, true}, lastOfMarch});
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    // The editor of a date of every year used to open as 09.05.2000 and take any year.
    auto* editor = qobject_cast<QDateEdit*>(openEditor(&table, 0, 0));
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("09.05"));
    // The every-year editor is held to the placeholder year, so no other year can be picked.
    QCOMPARE(editor->minimumDate(), QDate(everyYearPlaceholder, 1, 1));
    QCOMPARE(editor->maximumDate(), QDate(everyYearPlaceholder, 12, 31));
    QTest::keyClick(editor, Qt::Key_Escape);

    // A date the meter has and no day of the year expresses shows as the meter has it and stays.
    QCOMPARE(cellText(table, 1, 0), QStringLiteral("последний день.03.****"));
    // The meter bytes come back unchanged from specialDays() after insertion.
    QCOMPARE(table.specialDays().at(1).meterDate, lastOfMarch.meterDate);
}

// Registers the class as "tst_celleditordelegate", the name CTest passes to run it alone.
KORVANE_TEST(tst_CellEditorDelegate)
#include "tst_celleditordelegate.moc"
