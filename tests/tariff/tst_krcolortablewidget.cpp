// Drives the day-profile colour table through its slots as a table of operations and checks the
// rows, the day-id lists, the shown day and the change signals, with Qt's model tester attached.
#include "tariff/krcolortablewidget.h"

#include "editortables.h"

#include "testregistry.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QtTest>

using namespace editortables;

namespace {

// Flattens each emission's first argument: a string list joined by commas, anything else as text;
// an empty list gives "", as in the "clear" row.
QStringList joined(const QSignalSpy& spy)
{
    QStringList texts;
    for (const QList<QVariant>& arguments : spy)
        texts.append(arguments.at(0).type() == QVariant::StringList ? arguments.at(0).toStringList().join(QLatin1Char(','))
                                                                     : arguments.at(0).toString());
    return texts;
}

// "add", "insert 3 red", "load 3:red,1:blue", "select 0", "remove", "clear", "edit 0 red".
void run(KRColorTableWidget& table, const QString& operation)
{
    // Words runCommon handles return at once; the rest go to the branches below, and an unknown
    // word fails the test with the operation as its message.
    const QStringList words = operation.split(QLatin1Char(' '));
    if (runCommon(table, words)) {
        return;
    } else if (words[0] == QLatin1String("insert")) {
        table.insertRow(words[1].toInt(), words[2]);
    } else if (words[0] == QLatin1String("load")) {
        QList<ColorId> rows;
        // "3:red,1:blue" becomes ColorId{3, "red"} then {1, "blue"}, kept in the given order;
        // everything after the first colon is the colour.
        for (const QString& row : words[1].split(QLatin1Char(',')))
            rows.append(ColorId{row.section(QLatin1Char(':'), 0, 0).toInt(), row.section(QLatin1Char(':'), 1)});
        table.setColorIds(rows);
    } else if (words[0] == QLatin1String("edit")) {
        // Column 1 is the colour column; the edit goes through the model in EditRole as a
        // delegate's would.
        table.model()->setData(table.model()->index(words[1].toInt(), 1), words[2], Qt::EditRole);
    } else {
        QFAIL(qPrintable(operation));
    }
}

} // namespace

class tst_KRColorTableWidget : public QObject
{
    Q_OBJECT

private slots:
    void operations_data();
    void operations();
    void editTriggersSwitchTheArrowAndEditing();
};

// Each list holds one entry per emission: rows as "id|colour", the id lists of changelistId, the
// ids of currentIdDailySchedule and of removeIdDailySchedule, plus the count of dataChange; the
// rows below agree with add taking one above the last row's id and stepping past ids in use, so
// 1,3 gives 4, 3,1 gives 2, and 3,1,2 gives 4.
void tst_KRColorTableWidget::operations_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("idLists");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("removed");
    QTest::addColumn<int>("changes");

    QTest::newRow("add to an empty table")
        << QStringList{"add"} << QStringList{"1|deepskyblue"} << QStringList{"1"} << QStringList{"1"} << QStringList()
        << 1;
    QTest::newRow("add after 1, 2, 5 gives 6")
        << QStringList{"insert 1 red", "insert 2 blue", "insert 5 green", "add"}
        << QStringList{"1|red", "2|blue", "5|green", "6|deepskyblue"} << QStringList{"1", "1,2", "1,2,5", "1,2,5,6"}
        << QStringList{"1", "2", "5", "6"} << QStringList() << 4;
    QTest::newRow("a gap stays: remove 2 of 1, 2, 3, add gives 4")
        << QStringList{"load 1:red,2:blue,3:green", "select 1", "remove", "add"}
        << QStringList{"1|red", "3|green", "4|deepskyblue"} << QStringList{"1,2,3", "1,3", "1,3,4"} << QStringList{"4"}
        << QStringList{"2"} << 3;
    QTest::newRow("loaded 3, 1, 2: add takes 4, not a second 3")
        << QStringList{"load 3:red,1:blue,2:green", "add"} << QStringList{"3|red", "1|blue", "2|green", "4|deepskyblue"}
        << QStringList{"3,1,2", "3,1,2,4"} << QStringList{"4"} << QStringList() << 2;
    QTest::newRow("loaded 3, 1: add gives 2")
        << QStringList{"load 3:red,1:blue", "add"} << QStringList{"3|red", "1|blue", "2|deepskyblue"}
        << QStringList{"3,1", "3,1,2"} << QStringList{"2"} << QStringList() << 2;
    QTest::newRow("after add the selection stays, remove takes the selected row")
        << QStringList{"insert 1 red", "insert 2 blue", "select 0", "add", "remove"}
        << QStringList{"2|blue", "3|deepskyblue"} << QStringList{"1", "1,2", "1,2,3", "2,3"} << QStringList{"1", "2", "3"}
        << QStringList{"1"} << 4;
    QTest::newRow("remove without a selection does nothing")
        << QStringList{"insert 1 red", "remove"} << QStringList{"1|red"} << QStringList{"1"} << QStringList{"1"}
        << QStringList() << 1;
    QTest::newRow("clear announces the empty list once and drops no day")
        << QStringList{"load 1:red,2:blue,3:green", "clear"} << QStringList() << QStringList{"1,2,3", ""}
        << QStringList() << QStringList() << 2;
    QTest::newRow("replacing all rows announces only the new list")
        << QStringList{"load 1:red,2:blue", "load 2:blue,4:white"} << QStringList{"2|blue", "4|white"}
        << QStringList{"1,2", "2,4"} << QStringList() << QStringList() << 3;
    QTest::newRow("a colour edit is one change")
        << QStringList{"insert 1 red", "edit 0 gold"} << QStringList{"1|gold"} << QStringList{"1"} << QStringList{"1"}
        << QStringList() << 2;
}

void tst_KRColorTableWidget::operations()
{
    QFETCH(QStringList, operations);
    QFETCH(QStringList, rows);
    QFETCH(QStringList, idLists);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, removed);
    QFETCH(int, changes);

    KRColorTableWidget table(nullptr);
    testModels(&table, &table);
    QSignalSpy lists(&table, &KRColorTableWidget::changelistId);
    QSignalSpy current(&table, &KRColorTableWidget::currentIdDailySchedule);
    QSignalSpy dropped(&table, &KRColorTableWidget::removeIdDailySchedule);
    QSignalSpy changed(&table, &KRColorTableWidget::dataChange);
    for (const QString& operation : operations)
        run(table, operation);

    QCOMPARE(rowTexts(table.model()), rows);
    QCOMPARE(joined(lists), idLists);
    QCOMPARE(joined(current), shown);
    QCOMPARE(joined(dropped), removed);
    QCOMPARE(changed.count(), changes);
    // Every row must be in colorIds and show a non-null pixmap in its colour cell.
    QCOMPARE(table.colorIds().size(), rows.size());
    for (int row = 0; row < rows.size(); ++row)
        QVERIFY(!table.model()->index(row, 1).data(Qt::DecorationRole).value<QPixmap>().isNull());
}

void tst_KRColorTableWidget::editTriggersSwitchTheArrowAndEditing()
{
    KRColorTableWidget table(nullptr);
    table.insertRow(1, QStringLiteral("red"));
    table.resize(300, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));

    // With no edit triggers the colour cell opens no editor; with all triggers it opens a
    // QComboBox.
    table.setEditTriggers(QAbstractItemView::NoEditTriggers);
    QCOMPARE(openEditor(&table, 0, 1), static_cast<QWidget*>(nullptr));
    table.setEditTriggers(QAbstractItemView::AllEditTriggers);
    QVERIFY(qobject_cast<QComboBox*>(openEditor(&table, 0, 1)));
}

KORVANE_TEST(tst_KRColorTableWidget)
#include "tst_krcolortablewidget.moc"
