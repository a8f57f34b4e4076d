// Drives the week-profile table through its slots as a table of operations and checks the rows,
// the announced week names and the change signals, with Qt's model tester attached.
#include "tariff/krweeklyscheduletablewidget.h"

#include "editortables.h"

#include "testregistry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace editortables;

namespace {

// "add", "insert A 1,2,3,0,0,0,0", "load A,B", "select 0", "remove", "clear", "ids 1,3", "edit 0 1 3".
void run(KRWeeklyScheduleTableWidget& table, const QString& operation)
{
    const QStringList words = operation.split(QLatin1Char(' '));
    const QString& verb = words[0];
    // Shared verbs (add, select, remove, clear) are tried first; the branches below handle only
    // this table's own verbs.
    if (runCommon(table, words)) {
        return;
    } else if (verb == QLatin1String("insert")) {
        WeeklySchedule week;
        const QStringList days = words[2].split(QLatin1Char(','));
        // Columns 1 to 7 are the days and column 0 is the name; dayOf maps a column to the week
        // field it shows.
        for (int column = 1; column <= 7; ++column)
            WeeklyScheduleTableModel::dayOf(week, column) = days.at(column - 1).toInt();
        table.insertRow(words[1], week);
    } else if (verb == QLatin1String("load")) {
        QList<WeeklyScheduleItem> rows;
        for (const QString& name : words[1].split(QLatin1Char(',')))
            rows.append(WeeklyScheduleItem{name, WeeklySchedule{1, 1, 1, 1, 1, 0, 0}});
        table.setItems(rows);
    } else if (verb == QLatin1String("ids")) {
        // The table's own dailyScheduleChanged signal is emitted as if the list of day ids had
        // changed; "ids" with no list gives an empty one.
        emit table.dailyScheduleChanged(words.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts));
    } else if (verb == QLatin1String("edit")) {
        QVERIFY(table.model()->setData(table.model()->index(words[1].toInt(), words[2].toInt()), words[3], Qt::EditRole));
    } else {
        QFAIL(qPrintable(operation));
    }
}

} // namespace

class tst_KRWeeklyScheduleTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void headers();
};

void tst_KRWeeklyScheduleTableWidget::operations_data()
{
    // rows are "name|day1|…|day7" with 0 shown empty, and nameLists are the changelistId
    // emissions, each joined with commas.
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("nameLists");
    QTest::addColumn<int>("changes");

    QTest::newRow("two adds give 1 and 2 with empty days")
        << QStringList{"add", "add"} << QStringList{"1|||||||", "2|||||||"} << QStringList{"1", "1,2"} << 2;
    QTest::newRow("after names that are no numbers, add gives 1")
        << QStringList{"insert Будни 1,1,1,1,1,0,0", "add"} << QStringList{"Будни|1|1|1|1|1||", "1|||||||"}
        << QStringList{"Будни", "Будни,1"} << 2;
    // add takes one more than the largest numeric name, not the last row plus one: with 10 and 9,
    // it gives 11.
    QTest::newRow("a last row 9 under a row 10: add gives 11, not a second 10")
        << QStringList{"insert 10 0,0,0,0,0,0,0", "insert 9 0,0,0,0,0,0,0", "add"}
        << QStringList{"10|||||||", "9|||||||", "11|||||||"} << QStringList{"10", "10,9", "10,9,11"} << 3;
    // Ids 1 and 3 remain, so both cells holding 2 are emptied; 1,2,3,2,1 becomes 1,,3,,1. Each
    // emptied cell counts as a change, which with the insert makes 3.
    QTest::newRow("a day id that leaves the list empties its cells only")
        << QStringList{"insert A 1,2,3,2,1,0,0", "ids 1,3"} << QStringList{"A|1||3||1||"} << QStringList{"A"} << 3;
    QTest::newRow("an unchanged list writes nothing")
        << QStringList{"insert A 1,0,0,0,0,0,0", "ids 1,2"} << QStringList{"A|1||||||"} << QStringList{"A"} << 1;
    // -1 is not in the list, so it is cleared as one change; with the insert that makes 2.
    QTest::newRow("a negative day id shows empty and is cleared by the check")
        << QStringList{"insert A -1,2,0,0,0,0,0", "ids 2"} << QStringList{"A||2|||||"} << QStringList{"A"} << 2;
    QTest::newRow("a day cell edit is one change")
        << QStringList{"insert A 0,0,0,0,0,0,0", "edit 0 7 4"} << QStringList{"A|||||||4"} << QStringList{"A"} << 2;
    QTest::newRow("remove takes the selected row")
        << QStringList{"add", "add", "add", "select 1", "remove"} << QStringList{"1|||||||", "3|||||||"}
        << QStringList{"1", "1,2", "1,2,3", "1,3"} << 4;
    QTest::newRow("remove without a selection does nothing")
        << QStringList{"add", "remove"} << QStringList{"1|||||||"} << QStringList{"1"} << 1;
    QTest::newRow("replacing every row announces only the new names")
        << QStringList{"load A,B", "load B,C"} << QStringList{"B|1|1|1|1|1||", "C|1|1|1|1|1||"}
        << QStringList{"A,B", "B,C"} << 3;
    // The final emission is the empty list, which joins to "".
    QTest::newRow("clear announces the empty list once")
        << QStringList{"add", "add", "add", "clear"} << QStringList() << QStringList{"1", "1,2", "1,2,3", ""} << 4;
}

void tst_KRWeeklyScheduleTableWidget::operations()
{
    QFETCH(QStringList, operations);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, nameLists);
    QFETCH(int, changes);

    KRWeeklyScheduleTableWidget table(nullptr);
    testModels(&table, &table);
    // changelistId carries the current row names, and its arguments are collected for comparison
    // below.
    QSignalSpy names(&table, &KRWeeklyScheduleTableWidget::changelistId);
    QSignalSpy changed(&table, &KRWeeklyScheduleTableWidget::dataChange);
    for (const QString& operation : operations)
        run(table, operation);

    QCOMPARE(rowTexts(table.model()), rows);
    QStringList announced;
    for (const QList<QVariant>& arguments : names)
        announced.append(arguments.at(0).toStringList().join(QLatin1Char(',')));
    QCOMPARE(announced, nameLists);
    QCOMPARE(changed.count(), changes);
    // items() must hold as many rows as the view shows.
    QCOMPARE(table.items().size(), rows.size());
}

void tst_KRWeeklyScheduleTableWidget::headers()
{
    // Russian amid the Russian interface whatever the system's locale: it used to say "Mon".
    const QLocale system;
    // An English default locale must not change the Russian day headers.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    KRWeeklyScheduleTableWidget table(nullptr);
    QStringList days;
    for (int section = 1; section <= 7; ++section)
        days << table.model()->headerData(section, Qt::Horizontal, Qt::DisplayRole).toString();
    // The locale is restored before any QCOMPARE, so a failing check cannot leave it changed for
    // later tests.
    QLocale::setDefault(system);
    QCOMPARE(table.model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Наименование"));
    QCOMPARE(days, (QStringList{"Пн", "Вт", "Ср", "Чт", "Пт", "Сб", "Вс"}));
    // Rows have no vertical header text.
    QVERIFY(!table.model()->headerData(1, Qt::Vertical, Qt::DisplayRole).isValid());
}

KORVANE_TEST(tst_KRWeeklyScheduleTableWidget)
#include "tst_krweeklyscheduletablewidget.moc"
