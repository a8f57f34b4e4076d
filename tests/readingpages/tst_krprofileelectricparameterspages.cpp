// The instant-values profile pages: the caption table, the model's cell rules, the columns by meter,
// newest-first rows, the diagrams fed from the row as displayed, a foreign result that changes
// nothing, and a read from the simulator exported and read back.
#include "readingpages/krprofileelectricparameters3phasewidget.h"
#include "readingpages/krprofileelectricparametersmodel.h"
#include "readingpages/krprofileelectricparameterswidget.h"
#include "dispatch/abstracttask.h"
#include "readingpages/krvectordiagram.h"
#include "readingpages/krvectordiagrammbyphase.h"
#include "readings/dailyprofileresult.h"
#include "readings/profileelectricparametersresult.h"

#include "meterfixture.h"
#include "pagecheck.h"
#include "reportcheck.h"

#include "testregistry.h"

#include <QCheckBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

QDateTime at(int hour)
{
    return QDateTime(QDate(2024, 2, 15), QTime(hour, 0));
}

// Each value is stored as a float, so 100.0004 is kept only to float precision. Keys left out of
// the map are never set, so the model shows an empty cell for them and the diagrams draw 0.
KRProfileElectricParameter row(const QDateTime& time, QMap<ProfileElectricParameter, double> values)
{
    KRProfileElectricParameter r;
    r.setValue(ProfileDateTime, time);
    for (auto value = values.cbegin(); value != values.cend(); ++value)
        r.setValue(value.key(), float(value.value()));
    return r;
}

// Joins the header texts of the keys with '|', the same form as titles(...).join('|'), so a whole
// header row compares as one string.
QString captions(const QList<int>& keys)
{
    QStringList texts;
    for (int key : keys)
        texts << headerProfileElectricParameters.header(ProfileElectricParameter(key));
    return texts.join('|');
}

}  // namespace

class tst_KRProfileElectricParametersPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void captionTable();
    void modelCells();
    void columns_data();
    void columns();
    void newestFirstAndDiagrams();
    void foreignResultKeepsTable();
    void scaleCheckBox();
    void readAndExport_data();
    void readAndExport();

private:
    // Created once for all test functions. cleanup() disconnects after each one, so each
    // readAndExport row connects its own simulator file.
    std::unique_ptr<MeterFixture> fixture;
    // Holds the exported workbooks. They are named per page kind, so data rows don't share a file.
    std::unique_ptr<QTemporaryDir> files;
};

void tst_KRProfileElectricParametersPages::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
    files = std::make_unique<QTemporaryDir>();
}

void tst_KRProfileElectricParametersPages::cleanup()
{
    fixture->disconnectMeter();
}

// Code points matter: Latin symbols, Cyrillic units, the Greek phi.
void tst_KRProfileElectricParametersPages::captionTable()
{
    // The keys sample the date, the total and per-phase voltage, the currents, frequency, the
    // three powers and both cosines. The expected text uses escapes, so the compared code points
    // don't depend on the source file's encoding.
    QCOMPARE(captions({0, 1, 2, 5, 9, 10, 11, 15, 19, 23, 26}),
             QString::fromUtf8("Дата и время|U, \u0412|Ua, \u0412|I, \u0410|In, \u0410|F, \u0413\u0446|P, \u0412\u0442|"
                               "Q, \u0412\u0410\u0440|S, \u0412\u0410|cos(\u03c6)|cos(\u03c6)c"));
    QCOMPARE(KRHeaderProfileElectricParameters::map.size(), 27);
    // Key 27 is one past the last caption and gives an empty string. Checking the map size before
    // and after shows that the lookup adds no entry.
    QCOMPARE(headerProfileElectricParameters.header(ProfileElectricParameter(27)), QString());
    QCOMPARE(KRHeaderProfileElectricParameters::map.size(), 27);
}

void tst_KRProfileElectricParametersPages::modelCells()
{
    // The columns follow this key list in order: column 0 is the date, 1 is U, 2 is In.
    KRProfileElectricParametersModel model({ProfileDateTime, ProfileU, ProfileIn});
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    // Clearing an empty model and setting an empty list must emit no row signals at all.
    model.clear();
    model.setValueList({});
    QCOMPARE(inserted.size() + removed.size(), 0);

    KRProfileElectricParameter withNeutral = row(at(1), {{ProfileU, 230.5}, {ProfileI, 5}});
    model.setValueList({withNeutral});
    // setValueList appends rather than replaces, and keeps the given order. The first row is at(1)
    // and the second is at(2), because the model does no sorting.
    model.setValueList({row(at(2), {{ProfileIn, 0.25}})});
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.index(0, 0).data().toDateTime(), at(1));
    QCOMPARE(model.index(0, 1).data().toDouble(), 230.5);
    QCOMPARE(model.index(0, 2).data(), QVariant());  // no value: empty, not 0
    QCOMPARE(model.index(1, 2).data().toDouble(), 0.25);
    // The model's empty cell is not written back into the caller's record, which still has no In
    // value.
    QVERIFY(!withNeutral.value(ProfileIn).isValid());
    // The date column is centred and the value columns are right-aligned.
    QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(model.flags(model.index(0, 1)) & Qt::ItemIsEditable, Qt::ItemFlags());
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("In, А"));
    // Column 3 is past the last column and has no header. Rows carry no vertical labels.
    QCOMPARE(model.headerData(3, Qt::Horizontal), QVariant());
    QCOMPARE(model.headerData(0, Qt::Vertical), QVariant());
    QVERIFY(model.setData(model.index(1, 1), 231.0));
    QCOMPARE(model.index(1, 1).data().toDouble(), 231.0);
    // Only rows 0 and 1 exist, so setData on row 2 fails and changes nothing.
    QVERIFY(!model.setData(model.index(2, 1), 1.0));
    model.clear();
    // One clear() emits a single rowsRemoved for both rows.
    QCOMPARE(removed.size(), 1);
}

void tst_KRProfileElectricParametersPages::columns_data()
{
    QTest::addColumn<int>("page");  // 0 single phase, 1 three phase firmware 5, 2 three phase
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<bool>("totalDiagram");
    QTest::addColumn<int>("tableWidth");
    // The widths of the three-phase pages are 62 pixels per column plus one more: 11 columns give
    // 62*12 = 744, and 20 columns give 62*21 = 1302. The single-phase page is fixed at 640.
    QTest::newRow("single phase: 9") << 0 << QList<int>{0, 1, 5, 9, 10, 11, 15, 19, 23} << true << 640;
    QTest::newRow("three phase, firmware 5: 11") << 1 << QList<int>{0, 2, 3, 4, 6, 7, 8, 11, 15, 19, 23} << true
                                                 << 62 * 12;
    QTest::newRow("three phase: 20")
        << 2 << QList<int>{0, 2, 3, 4, 6, 7, 8, 10, 12, 13, 14, 16, 17, 18, 20, 21, 22, 24, 25, 26} << false << 62 * 21;
}

void tst_KRProfileElectricParametersPages::columns()
{
    QFETCH(int, page);
    QFETCH(QList<int>, keys);
    QFETCH(bool, totalDiagram);
    QFETCH(int, tableWidth);
    std::unique_ptr<QWidget> widget;
    if (page == 0)
        widget = std::make_unique<KRProfileElectricParametersWidget>();
    else
        widget = std::make_unique<KRProfileElectricParameters3PhaseWidget>(page == 1);
    widget->show();
    // The table is found by its object name, so renaming it breaks every page test.
    auto* table = widget->findChild<QTableView*>("parametersTable");
    QCOMPARE(titles(table->model()).join('|'), captions(keys));
    QCOMPARE(table->width(), tableWidth);
    QCOMPARE(table->height(), 188);
    // The date column's width is not checked. Every value column from 1 on is 62 wide.
    for (int column = 1; column < keys.size(); ++column)
        QCOMPARE(table->columnWidth(column), 62);
    QCOMPARE(widget->findChild<KRVectorDiagram*>()->isVisible(), totalDiagram);
    auto* task = dynamic_cast<TaskProducer*>(widget.get());
    // Only mode 0 yields a task, with id 21. Repeated calls return the same pointer, so the page
    // keeps one task and reuses it.
    QVERIFY(!task->task(1));
    QCOMPARE(task->task(0)->id(), 21);
    QCOMPARE(task->task(0), task->task(0));
}

// The newest record is on top and drawn first; a selected row is drawn as displayed (three
// decimals), a missing value as 0.
void tst_KRProfileElectricParametersPages::newestFirstAndDiagrams()
{
    // true selects the firmware-5 layout of the three-phase page.
    KRProfileElectricParameters3PhaseWidget page(true);
    ProfileElectricParametersResult result;
    // The rows arrive as 01:00, 03:00, 02:00. Plain reversal would give 02:00, 03:00, 01:00, so
    // the 03, 02, 01 order checked below shows the rows are sorted by time.
    result.rows = {row(at(1), {{ProfileP, 100.0004}, {ProfileQ, -50}, {ProfileIa, 1.5}}),
                   row(at(3), {{ProfileP, 300}, {ProfileQ, 30}, {ProfileIa, 3}, {ProfileIb, 3.25}}),
                   row(at(2), {{ProfileQ, 20}})};
    page.setResult(&result);
    auto* table = page.findChild<QTableView*>("parametersTable");
    QCOMPARE(columnTexts(table->model(), 0),
             QStringList({"15.02.2024 03:00:00", "15.02.2024 02:00:00", "15.02.2024 01:00:00"}));
    auto* total = page.findChild<KRVectorDiagram*>();
    auto* phases = page.findChild<KRVectorDiagrammByPhase*>();
    // Right after setResult the diagrams show the top row, 03:00: P 300, Q 30, Ib 3.25.
    QCOMPARE(total->P, 300.0);
    QCOMPARE(total->Q, 30.0);
    QCOMPARE(phases->values.Ib, 3.25);
    QCOMPARE(phases->values.Pa, 0.0);  // the firmware-5 columns carry no phase powers

    // Row 2 is the 01:00 record. P 100.0004 is displayed as "100.000", and the diagram gets 100.0,
    // the displayed value rather than the stored float.
    table->selectRow(2);
    QCOMPARE(total->P, 100.0);
    QCOMPARE(total->Q, -50.0);
    QCOMPARE(phases->values.Ia, 1.5);
    // Row 1 is 02:00, which has only Q. Its missing P reaches the diagram as 0.
    table->selectRow(1);
    QCOMPARE(total->P, 0.0);
    QCOMPARE(total->Q, 20.0);
    // Clearing the selection leaves the diagrams at the last selected row.
    table->clearSelection();
    QCOMPARE(total->Q, 20.0);

    // An empty read empties the table and leaves the diagrams.
    ProfileElectricParametersResult empty;
    page.setResult(&empty);
    QCOMPARE(table->model()->rowCount(), 0);
    QCOMPARE(total->Q, 20.0);
}

void tst_KRProfileElectricParametersPages::foreignResultKeepsTable()
{
    // The single-phase page. Column 1 of its table is U.
    KRProfileElectricParametersWidget page;
    ProfileElectricParametersResult result;
    result.rows = {row(at(1), {{ProfileU, 230}}), row(at(2), {{ProfileU, 231}})};
    page.setResult(&result);
    DailyProfileResult foreign;
    // A result of another type and then a null pointer must both be ignored, leaving the two rows
    // from the first result.
    page.setResult(&foreign);
    page.setResult(nullptr);
    auto* table = page.findChild<QTableView*>("parametersTable");
    // U is shown with three decimals, newest first, so 02:00 (231) is above 01:00 (230).
    QCOMPARE(columnTexts(table->model(), 1), QStringList({"231.000", "230.000"}));
}

void tst_KRProfileElectricParametersPages::scaleCheckBox()
{
    // false selects the full three-phase layout.
    KRProfileElectricParameters3PhaseWidget page(false);
    auto* phases = page.findChild<KRVectorDiagrammByPhase*>();
    // The box is found by object name. Its checked state is copied into vectorsToScale in both
    // directions.
    auto* box = page.findChild<QCheckBox*>("vectorsInScale");
    QCOMPARE(box->text(), QStringLiteral("Векторы в масштабе"));
    QVERIFY(!box->isChecked() && !phases->vectorsToScale);
    box->setChecked(true);
    QVERIFY(phases->vectorsToScale);
    box->setChecked(false);
    QVERIFY(!phases->vectorsToScale);
}

void tst_KRProfileElectricParametersPages::readAndExport_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("page");
    // Each row names a simulator file and the page kind, using the same 0/1/2 coding as
    // columns_data.
    QTest::newRow("single phase, build 410") << "single-fw410.json" << 0;
    QTest::newRow("three phase, build 920") << "three-fw920.json" << 2;
    QTest::newRow("three phase, firmware 5") << "three-v5.json" << 1;
}

// A read of the simulator shows its rows newest first; the workbook holds the result's rows in the
// result's order, unformatted, below the period.
void tst_KRProfileElectricParametersPages::readAndExport()
{
    QFETCH(QString, meter);
    QFETCH(int, page);
    // Connects the simulator for this row only. cleanup() disconnects it afterwards.
    QVERIFY(fixture->connectMeter(meter));
    std::unique_ptr<QWidget> widget;
    if (page == 0)
        widget = std::make_unique<KRProfileElectricParametersWidget>();
    else
        widget = std::make_unique<KRProfileElectricParameters3PhaseWidget>(page == 1);
    const QDateTime start(QDate(2024, 2, 14), QTime(18, 0));
    const QDateTime end(QDate(2024, 2, 15), QTime(12, 0));
    // The period is set on the page before task(0) is fetched, so the task carries 18:00 on the
    // 14th to 12:00 on the 15th.
    setPeriod(widget.get(), start, end);
    // Runs the page's task against the simulator. Errors and results collect in the fixture.
    QVERIFY(fixture->runTask(dynamic_cast<TaskProducer*>(widget.get())->task(0)));
    QVERIFY(fixture->errors.isEmpty());
    auto* result = dynamic_cast<ProfileElectricParametersResult*>(fixture->results.value(0));
    // More than two rows are needed so the order checks below can tell sorting from reversal.
    QVERIFY(result && result->rows.size() > 2);
    // Hands the page the same result object the task produced.
    dynamic_cast<ResultHandler*>(widget.get())->setResult(result);

    auto* table = widget->findChild<QTableView*>("parametersTable");
    QCOMPARE(table->model()->rowCount(), result->rows.size());
    QStringList newestFirst;
    QStringList delivered;
    for (const KRProfileElectricParameter& r : result->rows) {
        // Prepending reverses the delivered order. The table check that follows holds only if the
        // simulator delivers rows oldest first.
        newestFirst.prepend(r.value(ProfileDateTime).toDateTime().toString("dd.MM.yyyy hh:mm:ss"));
        // QVariant's own string of the date, with no display format: the workbook stores the rows
        // this way, in delivered order.
        delivered << r.value(ProfileDateTime).toString();
    }
    QCOMPARE(columnTexts(table->model(), 0), newestFirst);

    const QJsonObject book =
        exportPage(dynamic_cast<Report*>(widget.get()), files->filePath(QString("profile%1.xlsx").arg(page)));
    // The workbook has the period start in B2, the headers in row 4 starting at column B, and the
    // data from row 5 downward.
    QCOMPARE(cellText(book, "B2"), "Начало: " + start.toString("dd.MM.yyyy hh:mm:ss"));
    QCOMPARE(cellText(book, "B4"), QStringLiteral("Дата и время"));
    QCOMPARE(cellText(book, "C4"), titles(table->model()).value(1));
    QCOMPARE(sheetColumn(book, "B", 5, delivered.size()), delivered);
    // C5 is the first delivered row's first value column: U on the single-phase page, Ua on both
    // three-phase pages, as its unformatted string.
    QCOMPARE(cellText(book, "C5"), result->rows.first().value(page == 0 ? ProfileU : ProfileUa).toString());
}

KORVANE_TEST(tst_KRProfileElectricParametersPages)
#include "tst_krprofileelectricparameterspages.moc"
