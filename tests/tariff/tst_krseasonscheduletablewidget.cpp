// Drives the season table through its slots as a table of operations and checks the rows and the
// change signals, with Qt's model tester attached.
#include "tariff/krseasonscheduletablewidget.h"

#include "editortables.h"

#include "testregistry.h"

#include <QSignalSpy>
#include <QtTest>

using namespace editortables;

namespace {

// "add", "insert S 2025.01.01 W" (a start "****.05.01" repeats every year), "select 0", "remove",
// "clear", "weeks 1,2", "date 0 2026.06.01".
void run(KRSeasonScheduleTableWidget& table, const QString& operation)
{
    // The operation is split on single spaces, so words[0] is its verb and the rest are its
    // arguments; runCommon gets the first try, and when it returns true the operation is done.
    const QStringList words = operation.split(QLatin1Char(' '));
    const QString& verb = words[0];
    if (runCommon(table, words)) {
        return;
    } else if (verb == QLatin1String("insert")) {
        SeasonSchedule season;
        // A start whose year is stars is a start of every year; the stars become 2000 only so that
        // the date parses, e.g. "****.05.01" gives 2000-05-01 with everyYear set.
        season.everyYear = words[2].startsWith(QLatin1Char('*'));
        season.start = QDate::fromString(QString(words[2]).replace(QLatin1String("****"), QLatin1String("2000")),
                                         QStringLiteral("yyyy.MM.dd"));
        // words.value(3) gives an empty week name when the operation names none, as in "insert S3
        // 2025.09.01".
        season.weekName = words.value(3);
        table.insertRow(words[1], season);
    } else if (verb == QLatin1String("weeks")) {
        // Emitting the table's own weeklyScheduleChanged hands it a new list of week names;
        // SkipEmptyParts makes "weeks" with no list an empty list rather than one empty name.
        emit table.weeklyScheduleChanged(words.value(1).split(QLatin1Char(','), Qt::SkipEmptyParts));
    } else if (verb == QLatin1String("date")) {
        // Column 1 is the start date; setData through the model takes the same path as an edit in
        // the view, and QVERIFY fails the test when the model refuses the value.
        QVERIFY(table.model()->setData(table.model()->index(words[1].toInt(), 1),
                                       QDate::fromString(words[2], QStringLiteral("yyyy.MM.dd")), Qt::EditRole));
    } else {
        // An unknown verb fails the test with the whole operation as its message, so a mistyped
        // row cannot pass by doing nothing.
        QFAIL(qPrintable(operation));
    }
}

} // namespace

class tst_KRSeasonScheduleTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
};

void tst_KRSeasonScheduleTableWidget::operations_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("changes");

    // "add" starts a row today, so the expected texts of those rows are built from the current
    // date when the data is made.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy.MM.dd"));
    QTest::newRow("add gives 1, starting today, without a week")
        << QStringList{"add"} << QStringList{"1|" + today + "|"} << 1;
    QTest::newRow("two adds give 1 and 2, both today")
        << QStringList{"add", "add"} << QStringList{"1|" + today + "|", "2|" + today + "|"} << 2;
    // Rows print as name|start|week; the expected 11 shows that add takes one more than the
    // largest numeric name, not one more than the last row's 9.
    QTest::newRow("a last row 9 under a row 10: add gives 11, not a second 10")
        << QStringList{"insert 10 2025.01.01 1", "insert 9 2025.06.01 1", "add"}
        << QStringList{"10|2025.01.01|1", "9|2025.06.01|1", "11|" + today + "|"} << 3;
    QTest::newRow("after names that are no numbers, add gives 1")
        << QStringList{"insert Лето 2025.06.01 1", "add"} << QStringList{"Лето|2025.06.01|1", "1|" + today + "|"} << 2;
    QTest::newRow("seasons whose week leaves the list lose it; the others keep theirs")
        << QStringList{"insert S1 2025.01.01 1", "insert S2 2025.06.01 2", "insert S3 2025.09.01", "weeks 1"}
        << QStringList{"S1|2025.01.01|1", "S2|2025.06.01|", "S3|2025.09.01|"} << 4;
    // The edit gives a date in 2026, yet the row still shows stars for its year: editing the start
    // keeps everyYear.
    QTest::newRow("a start of every year shows without its year and keeps repeating when edited")
        << QStringList{"insert S ****.05.01 1", "date 0 2026.06.02"} << QStringList{"S|****.06.02|1"} << 2;
    // The count of 3 is the two adds and the second remove; the first remove, with nothing
    // selected, changes no row and emits nothing.
    QTest::newRow("remove takes the selected row; without a selection nothing")
        << QStringList{"add", "add", "remove", "select 0", "remove"} << QStringList{"2|" + today + "|"} << 3;
    QTest::newRow("clear")
        << QStringList{"add", "add", "clear"} << QStringList() << 3;
}

void tst_KRSeasonScheduleTableWidget::operations()
{
    QFETCH(QStringList, operations);
    QFETCH(QStringList, rows);
    QFETCH(int, changes);

    KRSeasonScheduleTableWidget table(nullptr);
    testModels(&table, &table);
    // The spy is made before the first operation so that every dataChange of the run is counted,
    // the inserts included.
    QSignalSpy changed(&table, &KRSeasonScheduleTableWidget::dataChange);
    for (const QString& operation : operations)
        run(table, operation);

    QCOMPARE(rowTexts(table.model()), rows);
    // Each operation that changes the rows is expected to emit dataChange once, e.g. four inserts
    // and the week check give 4 in the week row.
    QCOMPARE(changed.count(), changes);
}

KORVANE_TEST(tst_KRSeasonScheduleTableWidget)
#include "tst_krseasonscheduletablewidget.moc"
