// Drives the switch-time table through its slots as a table of operations and checks the rows in
// view order, every day's switching points in model order and the change signals, with Qt's model
// tester on the sorting proxy and on the model.
#include "tariff/krtimetarifftablewidget.h"

#include "editortables.h"

#include "testregistry.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

using namespace editortables;

namespace {

QList<RowDailySchedule> rowsOf(const QString& text)
{
    // Items are "hh:mm:ss=tariff" separated by commas: "22:00:00=1,06:00:00=2" gives 22:00 with
    // tariff 1, then 06:00 with tariff 2, in that order. SkipEmptyParts turns empty text into an
    // empty list.
    QList<RowDailySchedule> rows;
    for (const QString& row : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
        rows.append(RowDailySchedule{QTime::fromString(row.section(QLatin1Char('='), 0, 0), QStringLiteral("hh:mm:ss")),
                                     row.section(QLatin1Char('='), 1).toInt()});
    return rows;
}

QString describe(const QMap<int, QList<RowDailySchedule>>& days)
{
    // QMap iterates its keys in ascending order, so days come out sorted by id while each day's
    // points keep model order; an empty day prints as "1: " with a trailing space.
    QStringList texts;
    for (auto day = days.cbegin(); day != days.cend(); ++day) {
        QStringList rows;
        for (const RowDailySchedule& row : day.value())
            rows.append(row.start.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('=') + QString::number(row.tariff));
        texts.append(QString::number(day.key()) + QLatin1String(": ") + rows.join(QLatin1Char(' ')));
    }
    return texts.join(QLatin1String("; "));
}

// "show 7", "show x", "add", "load 1 22:00:00=1,06:00:00=2", "loadall 1=06:00:00=1/2=", "edit 0 0 23:00:00",
// "select 2", "remove", "drop 7", "clear".
void run(KRTimeTariffTableWidget& table, const QString& operation, QStringList& added)
{
    // Words are split on single spaces, so no operand may contain a space.
    const QStringList words = operation.split(QLatin1Char(' '));
    const QString& verb = words[0];
    if (verb == QLatin1String("show")) {
        // The raw word is passed on, so "x" reaches the widget as text that is not a number.
        table.setCurrentIdDailySchedule(words[1]);
    } else if (verb == QLatin1String("add")) {
        // addRow's result is recorded so each row can tell an accepted add from a refused one.
        added.append(table.addRow() ? QStringLiteral("added") : QStringLiteral("refused"));
    } else if (verb == QLatin1String("load")) {
        table.insertItem(words[1].toInt(), rowsOf(words.value(2)));
    } else if (verb == QLatin1String("loadall")) {
        QMap<int, QList<RowDailySchedule>> days;
        // Days are separated by '/', and each is "id=points": section 0 is the id before the first
        // '=', and section(1) is everything after it. "2=" gives day 2 with no points.
        for (const QString& day : words[1].split(QLatin1Char('/')))
            days.insert(day.section(QLatin1Char('='), 0, 0).toInt(), rowsOf(day.section(QLatin1Char('='), 1)));
        table.setDailyRows(days);
    } else if (verb == QLatin1String("edit")) {
        const QModelIndex cell = table.model()->index(words[1].toInt(), words[2].toInt());
        // Column 0 holds the time and gets a QTime; any other column gets the word as text, so a
        // tariff arrives as "5".
        const QVariant value = words[2] == QLatin1String("0")
            ? QVariant(QTime::fromString(words[3], QStringLiteral("hh:mm:ss")))
            : QVariant(words[3]);
        // QVERIFY and QFAIL return only from run; the failure is still recorded, and the test
        // function goes on to its own checks.
        QVERIFY(table.model()->setData(cell, value, Qt::EditRole));
    } else if (verb == QLatin1String("drop")) {
        table.removeIdDailySchedule(words[1]);
    } else if (!runCommon(table, words)) {
        QFAIL(qPrintable(operation));
    }
}

} // namespace

class tst_KRTimeTariffTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void tariffsOffered();
};

void tst_KRTimeTariffTableWidget::operations_data()
{
    // rows are the view's texts as "time|tariff" in view order, days is describe() of the model,
    // added records each add, and changes counts dataChange.
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("days");
    QTest::addColumn<QStringList>("added");
    QTest::addColumn<int>("changes");

    QTest::newRow("a day's first point starts at midnight without a tariff")
        << QStringList{"show 1", "add"} << QStringList{"00:00:00|"} << "1: 00:00:00=0" << QStringList{"added"} << 1;
    // The view sorts by time while the model keeps insertion order, so the two columns of the
    // result differ.
    QTest::newRow("a further point copies the latest time; the view sorts, the model keeps its order")
        << QStringList{"show 1", "load 1 22:00:00=1,06:00:00=2", "add"}
        << QStringList{"06:00:00|2", "22:00:00|1", "22:00:00|"} << "1: 22:00:00=1 06:00:00=2 22:00:00=0"
        << QStringList{"added"} << 2;
    // Row 0 in view order is 06:00 and becomes 23:00; it moves to view row 2 and is the row
    // removed, leaving 22:00=1 and 22:00=0. The load, the add, the edit and the removal give 4
    // changes.
    QTest::newRow("an edited time moves in the view; the selected view row is the one removed")
        << QStringList{"show 1", "load 1 22:00:00=1,06:00:00=2", "add", "edit 0 0 23:00:00", "select 2", "remove"}
        << QStringList{"22:00:00|1", "22:00:00|"} << "1: 22:00:00=1 22:00:00=0" << QStringList{"added"} << 4;
    QTest::newRow("a tariff edit is one change")
        << QStringList{"show 1", "load 1 06:00:00=0", "edit 0 1 5"} << QStringList{"06:00:00|5"} << "1: 06:00:00=5"
        << QStringList() << 2;
    QTest::newRow("no day shown at the start: nothing is added")
        << QStringList{"add"} << QStringList() << "" << QStringList{"refused"} << 0;
    // Only the two accepted adds are counted as changes; dropping the day and the refused add
    // signal nothing.
    QTest::newRow("the shown day dropped: nothing is added until another is shown")
        << QStringList{"show 1", "add", "drop 1", "add", "show 2", "add"} << QStringList{"00:00:00|"} << "2: 00:00:00=0"
        << QStringList{"added", "refused", "added"} << 2;
    QTest::newRow("a day id that is no number shows no day")
        << QStringList{"show 1", "add", "show x", "add"} << QStringList() << "1: 00:00:00=0"
        << QStringList{"added", "refused"} << 1;
    QTest::newRow("a day never filled shows empty")
        << QStringList{"loadall 1=06:00:00=1", "show 7"} << QStringList() << "1: 06:00:00=1" << QStringList() << 1;
    QTest::newRow("dropping another day still empties the table")
        << QStringList{"loadall 1=06:00:00=1/2=07:00:00=2", "show 1", "drop 2"} << QStringList() << "1: 06:00:00=1"
        << QStringList() << 1;
    QTest::newRow("moving between days loses nothing and changes nothing")
        << QStringList{"show 1", "load 1 06:00:00=1", "show 2", "load 2 07:00:00=2", "show 1"} << QStringList{"06:00:00|1"}
        << "1: 06:00:00=1; 2: 07:00:00=2" << QStringList() << 2;
    // The change is announced even though the shown day 1 gets no rows.
    QTest::newRow("loading a day not shown changes no row yet announces the change")
        << QStringList{"show 1", "load 2 07:00:00=2"} << QStringList() << "2: 07:00:00=2" << QStringList() << 1;
    QTest::newRow("an empty list for the shown day empties it")
        << QStringList{"show 1", "load 1 06:00:00=1", "load 1"} << QStringList() << "1: " << QStringList() << 2;
    QTest::newRow("clear removes the shown day's points only")
        << QStringList{"loadall 1=06:00:00=1,07:00:00=2/2=08:00:00=3", "show 1", "clear"} << QStringList()
        << "1: ; 2: 08:00:00=3" << QStringList() << 2;
    // A tariff of 0 stays 0 in the model but shows as an empty cell.
    QTest::newRow("a tariff of 0 shows an empty cell")
        << QStringList{"loadall 3=06:00:00=0", "show 3"} << QStringList{"06:00:00|"} << "3: 06:00:00=0" << QStringList()
        << 1;
}

void tst_KRTimeTariffTableWidget::operations()
{
    QFETCH(QStringList, operations);
    QFETCH(QStringList, rows);
    QFETCH(QString, days);
    QFETCH(QStringList, added);
    QFETCH(int, changes);

    // The first argument is the number of tariffs offered; tariffsOffered checks that it gives 1
    // to 8.
    KRTimeTariffTableWidget table(8, nullptr);
    // The model tester is attached before any operation, so every insert, remove and sort is
    // checked as it happens.
    testModels(&table, &table);
    QSignalSpy changed(&table, &KRTimeTariffTableWidget::dataChange);
    QStringList results;
    for (const QString& operation : operations)
        run(table, operation, results);

    QCOMPARE(rowTexts(table.model()), rows);
    QCOMPARE(describe(table.dailyRows()), days);
    QCOMPARE(results, added);
    QCOMPARE(changed.count(), changes);
}

void tst_KRTimeTariffTableWidget::tariffsOffered()
{
    KRTimeTariffTableWidget table(8, nullptr);
    table.setCurrentIdDailySchedule(QStringLiteral("1"));
    table.insertItem(1, {RowDailySchedule{QTime(6, 0), 0}});
    // The tariff cell of the only row is opened for editing, and its editor must be a combo box.
    auto* box = qobject_cast<QComboBox*>(openEditor(&table, 0, 1));
    QVERIFY(box);
    QStringList offered;
    for (int item = 0; item < box->count(); ++item)
        offered.append(box->itemText(item));
    QCOMPARE(offered, (QStringList{"1", "2", "3", "4", "5", "6", "7", "8"}));
    // A stored tariff of 0 leaves the combo box with nothing selected, not with an item for 0.
    QCOMPARE(box->currentIndex(), -1);
}

KORVANE_TEST(tst_KRTimeTariffTableWidget)
#include "tst_krtimetarifftablewidget.moc"
