// Drives the display-settings page offscreen: its catalogue and default table, results to the rows
// and check boxes it shows, the user's clicks and keys to the write task, and the page through the
// dispatcher against the simulator (lists changed and read back).
#include "settingspages/krdisplaysettingswidget.h"

#include "meter-settings/displaysettingsresult.h"
#include "meter-settings/displaysettingswritetask.h"
#include "meterfixture.h"
#include "pageshot.h"
#include "pagethroughmeter.h"
#include "settingspages/krdescribedisplayparameters.h"

#include "testregistry.h"

#include <QtTest>
#include <QHeaderView>
#include <QTableView>

namespace {

// Casts any int to IndicatorElements without a range check, so the out-of-catalogue numbers 0, 113
// and -1 can be passed too.
IndicatorElements element(int number)
{
    return static_cast<IndicatorElements>(number);
}

// Builds one table entry from its name and list memberships; each list allows the element unless
// told otherwise.
indicatorType entry(const QString& name, bool inList1, bool inList2, bool available1 = true, bool available2 = true)
{
    indicatorType value;
    value.name = name;
    value.inList1 = inList1;
    value.inList2 = inList2;
    value.availableInList1 = available1;
    value.availableInList2 = available2;
    return value;
}

// Returns the keys whose inList1 flag is set when list is 0, and whose inList2 flag is set for any
// other value. QMap iterates in ascending key order, so the list comes out sorted, which the exact
// QCOMPAREs below rely on.
QList<int> inList(const QMap<IndicatorElements, indicatorType>& elements, int list)
{
    QList<int> numbers;
    for (auto it = elements.constBegin(); it != elements.constEnd(); ++it) {
        if (list == 0 ? it->inList1 : it->inList2)
            numbers << it.key();
    }
    return numbers;
}

}  // namespace

class tst_KRDisplaySettingsWidget : public QObject
{
    Q_OBJECT

private slots:
    void catalogue_data();
    void catalogue();
    void catalogueTariffGroups();
    void defaultTable();
    void resultShown();
    void otherResultsIgnored();
    void edits_data();
    void edits();
    void readOnlyBelowConfigurator();
    void tasks();
    void meterElements_data();
    void meterElements();
    void listsChangedAndReadBack();

private:
    // Looks the table up by object name, so a renamed table gives null and the first use crashes
    // the test.
    QTableView* tableOf(KRDisplaySettingsWidget& page)
    {
        return page.findChild<QTableView*>("tableDisplaySettings");
    }
};

// The catalogue runs from 1 to 112, and anything outside gives an empty caption. Row names flag
// captions that mix Latin, Greek and Cyrillic letters, since lookalike letters must match exactly.
void tst_KRDisplaySettingsWidget::catalogue_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("caption");

    QTest::newRow("first") << 1 << "Дата и время";
    QTest::newRow("power factor, Greek phi") << 14 << "Коэффициент мощности cos(φ), фаза A";
    QTest::newRow("Aabs tariff 4, Latin A") << 33 << "Показания прибора учета Aabs с нарастающим итогом, тариф 4";
    QTest::newRow("reactive total, Cyrillic Р") << 44 << "Показания прибора учета Р+ с нарастающим итогом";
    QTest::newRow("month start sum, Cyrillic А") << 46 << "Показания прибора учета А+ на начало текущего месяца, сумма";
    QTest::newRow("previous month Р- tariff 4") << 95 << "Энергия Р-, потребленная за предыдущий месяц, тариф 4";
    QTest::newRow("current tariff") << 96 << "Текущий тариф";
    QTest::newRow("last") << 112 << "Управление отключением";
    QTest::newRow("zero is none") << 0 << "";
    QTest::newRow("past the end is none") << 113 << "";
    QTest::newRow("negative is none") << -1 << "";
}

void tst_KRDisplaySettingsWidget::catalogue()
{
    QFETCH(int, number);
    QFETCH(QString, caption);
    KRDescribeDisplayParameters describe;
    QCOMPARE(describe.FieldValue(element(number)), caption);
}

void tst_KRDisplaySettingsWidget::catalogueTariffGroups()
{
    KRDescribeDisplayParameters describe;
    QSet<QString> captions;
    // Every number from 1 to 112 must have a caption, and the set size of 112 proves no two
    // captions are equal.
    for (int number = 1; number <= 112; ++number) {
        QVERIFY2(!describe.FieldValue(element(number)).isEmpty(), qPrintable(QString::number(number)));
        captions.insert(describe.FieldValue(element(number)));
    }
    QCOMPARE(captions.size(), 112);
    // Sums and their tariffs differ only in the suffix.
    for (int sum : {29, 34, 39, 46, 51, 56, 61, 66, 71, 76, 81, 86, 91}) {
        // The stem is the caption minus the six characters of ", сумма". For example, sum 29
        // yields stem S, and 30 to 33 must read S plus ", тариф 1" to S plus ", тариф 4"; 33 is
        // the Aabs tariff 4 row above. The sums are not all five apart: 39 is followed by 46.
        const QString stem = describe.FieldValue(element(sum)).chopped(QStringLiteral(", сумма").size());
        QVERIFY(describe.FieldValue(element(sum)).endsWith(", сумма"));
        for (int tariff = 1; tariff <= 4; ++tariff)
            QCOMPARE(describe.FieldValue(element(sum + tariff)), stem + QStringLiteral(", тариф %1").arg(tariff));
    }
}

void tst_KRDisplaySettingsWidget::defaultTable()
{
    // Before any reading, the model holds the whole catalogue: 112 rows in number order, so row
    // 109 is element 110.
    KRDisplaySettingsWidget page(48);
    QAbstractItemModel* model = tableOf(page)->model();
    QCOMPARE(model->rowCount(), 112);
    QCOMPARE(model->columnCount(), 3);
    QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QString("Циклич."));
    QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QString("Польз."));
    QCOMPARE(model->headerData(2, Qt::Horizontal).toString(), QString("Наименование"));
    // No list is read yet: the catalogue shows no ticks, neither set nor clear, and takes none.
    for (int row = 0; row < 112; ++row) {
        QVERIFY(!model->index(row, 0).data(Qt::CheckStateRole).isValid());
        QVERIFY(!model->index(row, 1).data(Qt::CheckStateRole).isValid());
    }
    QCOMPARE(model->index(109, 2).data().toString(), QString("Дата и время последнего отклонения напряжения"));
    // The catalogue table refuses check edits and offers no checkable flag, so nothing can be
    // ticked until a list is read.
    QVERIFY(!model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(!(model->flags(model->index(0, 0)) & Qt::ItemIsUserCheckable));
}

void tst_KRDisplaySettingsWidget::resultShown()
{
    KRDisplaySettingsWidget page(48);
    DisplaySettingsResult result;
    // Elements are inserted as 110, 3, 12, but the rows follow key order: row 0 is 3, row 1 is 12,
    // row 2 is 110. Names come from the result, not from the catalogue.
    result.elements[element(110)] = entry("deviation", false, true, false, true);
    result.elements[element(3)] = entry("voltage", true, false);
    result.elements[element(12)] = entry("frequency", true, true);
    page.setResult(&result);
    QTableView* table = tableOf(page);
    QAbstractItemModel* model = table->model();
    QCOMPARE(model->rowCount(), 3);
    QCOMPARE(model->index(0, 2).data().toString(), QString("voltage"));
    QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    QCOMPARE(model->index(0, 1).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    QCOMPARE(model->index(2, 2).data().toString(), QString("deviation"));
    // No box where the element may not go.
    QVERIFY(!model->index(2, 0).data(Qt::CheckStateRole).isValid());
    QCOMPARE(model->index(2, 1).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    // The table is sized to its rows: header height plus 21 px per row plus 1. Three rows give
    // header + 64, and an empty result gives header + 1.
    const int header = table->horizontalHeader()->sizeHint().height();
    QCOMPARE(table->height(), header + 21 * 3 + 1);

    DisplaySettingsResult empty;
    // An empty reading clears the table to zero rows; it does not fall back to the catalogue.
    page.setResult(&empty);
    QCOMPARE(model->rowCount(), 0);
    QCOMPARE(table->height(), header + 1);
}

void tst_KRDisplaySettingsWidget::otherResultsIgnored()
{
    KRDisplaySettingsWidget page(48);
    // Null and a ConnectResult are both ignored, leaving the 112-row catalogue in place.
    page.setResult(nullptr);
    ConnectResult other;
    page.setResult(&other);
    QCOMPARE(tableOf(page)->model()->rowCount(), 112);
}

// The starting lists are element 3 in neither list, 12 in both, and 110 in the user list only. For
// example, clicking the cyclic box of row 0 adds 3 to list 1, giving {3, 12}, and leaves list 2 at
// {12, 110}. Rows that must not change expect those starting lists.
void tst_KRDisplaySettingsWidget::edits_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("column");
    QTest::addColumn<QList<int>>("list1");
    QTest::addColumn<QList<int>>("list2");

    QTest::newRow("click in the box, cyclic") << "click" << 0 << QList<int>{3, 12} << QList<int>{12, 110};
    QTest::newRow("click in the box, user") << "click" << 1 << QList<int>{12} << QList<int>{3, 12, 110};
    QTest::newRow("two clicks leave it") << "twice" << 0 << QList<int>{12} << QList<int>{12, 110};
    QTest::newRow("press alone leaves it") << "press" << 0 << QList<int>{12} << QList<int>{12, 110};
    QTest::newRow("click beside the box leaves it") << "beside" << 0 << QList<int>{12} << QList<int>{12, 110};
    QTest::newRow("space toggles") << "space" << 1 << QList<int>{12} << QList<int>{3, 12, 110};
    QTest::newRow("other key leaves it") << "key" << 1 << QList<int>{12} << QList<int>{12, 110};
    QTest::newRow("name column is no box") << "click" << 2 << QList<int>{12} << QList<int>{12, 110};
    QTest::newRow("unavailable box keeps its value") << "unavailable" << 0 << QList<int>{12, 110}
                                                     << QList<int>{12, 110};
}

void tst_KRDisplaySettingsWidget::edits()
{
    QFETCH(QString, how);
    QFETCH(int, column);
    QFETCH(QList<int>, list1);
    QFETCH(QList<int>, list2);
    KRDisplaySettingsWidget page(48);
    // The page is shown and waited on until exposed, so visualRect gives real cell geometry and
    // the synthetic mouse events reach the viewport.
    page.resize(900, 800);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    DisplaySettingsResult result;
    result.elements[element(3)] = entry("voltage", false, false);
    result.elements[element(12)] = entry("frequency", true, true);
    // Kept in the cyclic list by the meter although the list may not take it.
    result.elements[element(110)] = entry("deviation", how == "unavailable", true, false, true);
    page.setResult(&result);
    QTableView* table = tableOf(page);
    // Row 2 is element 110, because rows follow key order 3, 12, 110.
    const int row = how == "unavailable" ? 2 : 0;
    const QRect cell = table->visualRect(table->model()->index(row, column));
    QWidget* viewport = table->viewport();
    if (how == "click" || how == "unavailable") {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
    } else if (how == "twice") {
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center());
        // The second click comes 500 ms after the first and must toggle the box back, so both
        // lists end as they started.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, cell.center(), 500);
    } else if (how == "press") {
        // A press with no release must not toggle.
        QTest::mousePress(viewport, Qt::LeftButton, {}, cell.center());
    } else if (how == "beside") {
        // This point lies 2 px inside the cell's left edge, away from the centre where a click
        // toggles, and must leave the box unchanged.
        QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(cell.left() + 2, cell.center().y()));
    } else {
        // Key input goes to the current index, so the cell is made current first. Space toggles
        // it; any other key, here A, leaves it.
        table->setCurrentIndex(table->model()->index(row, column));
        QTest::keyClick(viewport, how == "space" ? Qt::Key_Space : Qt::Key_A);
    }
    if (how == "unavailable")
        QTest::keyClick(viewport, Qt::Key_Space);
    // Task 1 is the write task, built from what the table currently shows; the test expects id 171
    // for it.
    auto* write = dynamic_cast<DisplaySettingsWriteTask*>(page.task(1));
    QVERIFY(write);
    QCOMPARE(write->id(), 171);
    QCOMPARE(inList(write->elements, 0), list1);
    QCOMPARE(inList(write->elements, 1), list2);
}

void tst_KRDisplaySettingsWidget::readOnlyBelowConfigurator()
{
    // At levels 16 and 32 the table is disabled, but the reading is still shown and a write task
    // still exists; at 48 the table is enabled.
    for (int level : {16, 32}) {
        KRDisplaySettingsWidget page(level);
        QVERIFY(!tableOf(page)->isEnabled());
        DisplaySettingsResult result;
        result.elements[element(3)] = entry("voltage", true, false);
        page.setResult(&result);
        QCOMPARE(tableOf(page)->model()->rowCount(), 1);
        QVERIFY(page.task(1));
    }
    KRDisplaySettingsWidget editable(48);
    QVERIFY(tableOf(editable)->isEnabled());
}

void tst_KRDisplaySettingsWidget::tasks()
{
    KRDisplaySettingsWidget page(48);
    // The read task is expected at index 0 with id 71, and the write task at index 1 with id 171.
    // Before any reading, the write task already carries all 112 catalogue elements.
    QCOMPARE(page.task(0)->id(), 71);
    QCOMPARE(page.task(1)->id(), 171);
    QCOMPARE(static_cast<DisplaySettingsWriteTask*>(page.task(1))->elements.size(), 112);
    QVERIFY(!page.task(2));
    QVERIFY(page.enableTask(0));
    QVERIFY(!page.enableTask(2));
    // Write waits for a reading.
    QVERIFY(!page.enableTask(1));
    DisplaySettingsResult reading;
    page.setResult(&reading);
    QVERIFY(page.enableTask(1));
}

void tst_KRDisplaySettingsWidget::meterElements_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("deviationCyclic");

    // These two simulated meters report different element sets: 81 rows against 108. Element 110
    // may go in the cyclic list on only one of them.
    QTest::newRow("firmware 4: voltage deviations in the user list only") << "three-fw920.json" << 81 << false;
    QTest::newRow("firmware 5: voltage deviations in both lists") << "three-v5.json" << 108 << true;
}

void tst_KRDisplaySettingsWidget::meterElements()
{
    QFETCH(QString, meter);
    QFETCH(int, rows);
    QFETCH(bool, deviationCyclic);
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter(meter, 32));
    KRDisplaySettingsWidget page(32);
    QVERIFY(runPageTask(fixture, &page, page.task(0)));
    QAbstractItemModel* model = tableOf(page)->model();
    QCOMPARE(model->rowCount(), rows);
    // The row of element 110 is its position among the write task's keys, which relies on the
    // table rows and those keys sharing ascending order.
    const QList<IndicatorElements> numbers = static_cast<DisplaySettingsWriteTask*>(page.task(1))->elements.keys();
    const int deviation = numbers.indexOf(element(110));
    QVERIFY(deviation >= 0);
    // The cyclic box exists only where the meter allows the element in that list; the user box
    // must exist on both meters.
    QCOMPARE(model->index(deviation, 0).data(Qt::CheckStateRole).isValid(), deviationCyclic);
    QVERIFY(model->index(deviation, 1).data(Qt::CheckStateRole).isValid());
}

void tst_KRDisplaySettingsWidget::listsChangedAndReadBack()
{
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter("three-fw920.json", 48));
    KRDisplaySettingsWidget page(48);
    // The full round trip: read from the simulator, tick one element into both lists, write, then
    // read back with a fresh page.
    QVERIFY(runPageTask(fixture, &page, page.task(0)));
    QVERIFY(fixture.errors.isEmpty());
    QAbstractItemModel* model = tableOf(page)->model();
    savePageShot(&page, "display");
    const QMap<IndicatorElements, indicatorType> before = static_cast<DisplaySettingsWriteTask*>(page.task(1))->elements;
    QVERIFY(model->rowCount() > 0);
    // Fewer than 112 rows shows the table now reflects the meter's list rather than the catalogue.
    QVERIFY(model->rowCount() < 112);

    // Put the first element that is in neither list into both.
    int row = 0;
    // The search moves past any row with either box ticked. Unavailable boxes have no check state,
    // so they never compare equal to Qt::Checked.
    while (row < model->rowCount() && (model->index(row, 0).data(Qt::CheckStateRole) == Qt::Checked
                                       || model->index(row, 1).data(Qt::CheckStateRole) == Qt::Checked))
        ++row;
    QVERIFY(row < model->rowCount());
    // The element number is the key at the same position in the map, using the same row-to-key
    // order as above.
    const int number = (before.constBegin() + row).key();
    QVERIFY(model->setData(model->index(row, 0), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model->setData(model->index(row, 1), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(runPageTask(fixture, &page, page.task(1)));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));

    // A new page reads the lists back, so the check does not rely on state left in the edited
    // page.
    KRDisplaySettingsWidget reread(48);
    QVERIFY(runPageTask(fixture, &reread, reread.task(0)));
    const QMap<IndicatorElements, indicatorType> after =
        static_cast<DisplaySettingsWriteTask*>(reread.task(1))->elements;
    // The expected lists are the earlier ones plus the new number, sorted to match inList's
    // ascending order.
    QList<int> expected1 = inList(before, 0) << number;
    std::sort(expected1.begin(), expected1.end());
    QCOMPARE(inList(after, 0), expected1);
    QList<int> expected2 = inList(before, 1) << number;
    std::sort(expected2.begin(), expected2.end());
    QCOMPARE(inList(after, 1), expected2);
}

KORVANE_TEST(tst_KRDisplaySettingsWidget)
#include "tst_krdisplaysettingswidget.moc"
