// Drives both current-parameters pages as the main window does: the page's task through the
// dispatcher against the simulator, every pushed result handed to the page. Checks the table, the
// clocks and the diagrams' inputs, partial refreshes merged, foreign results ignored, and the
// exported workbook read back with openpyxl.
#include "readingpages/krcurrentelectricparameters3phasewidget.h"
#include "readingpages/krcurrentelectricparameterswidget.h"
#include "readingpages/krvectordiagram.h"
#include "readingpages/krvectordiagrammbyphase.h"
#include "dispatch/abstracttask.h"
#include "meterfixture.h"
#include "readings/electricalqualityindicatorsresult.h"
#include "reportcheck.h"
#include "widgets/krtimewidget.h"

#include "testregistry.h"

#include <QCheckBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Where a result key shows: the single-phase page by quantity alone, the three-phase page by pair.
QModelIndex cellOf(QAbstractItemModel* model, CurrentElectricParameterByPhase key, bool threePhase)
{
    // A row is found by matching its column 0 text to the quantity's caption. The single-phase
    // page always answers column 1, while the three-phase page matches the column header to the
    // phase caption. An invalid index comes back when either match fails.
    const DiscribeElectricParameterByPhase pair = discribeElectricParametersByPhase.discribeParameter(key);
    for (int row = 0; row < model->rowCount(); ++row) {
        if (model->index(row, 0).data().toString() != currentElectricParameter.name(pair.parameter))
            continue;
        if (!threePhase)
            return model->index(row, 1);
        for (int column = 1; column < model->columnCount(); ++column) {
            if (model->headerData(column, Qt::Horizontal).toString() == headerPhase.header(pair.phase))
                return model->index(row, column);
        }
    }
    return QModelIndex();
}

// For example, 50.01 gives "50.010" and -500 gives "-500.000", which is the format the table cells
// are expected to show.
QString threeDecimals(const QVariant& value)
{
    return QString::number(value.toDouble(), 'f', 3);
}

}  // namespace

class tst_KRCurrentElectricParametersWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readMeter_data();
    void readMeter();
    void laterResultsOnlyOverwriteWhatTheyCarry();
    void foreignResultChangesNothing();
    void taskMadeOnceAndKept();
    void scaleBoxRedrawsScreenNotExport();

private:
    QWidget* makePage(bool threePhase);
    QAbstractItemModel* model() const;
    template <class T>
    T* child(const char* name) const { return page->findChild<T*>(QLatin1String(name)); }

    // The fixture is created once in initTestCase and shared by all tests, while a fresh page is
    // built for each test or loop pass.
    std::unique_ptr<MeterFixture> fixture;
    std::unique_ptr<QWidget> page;
};

void tst_KRCurrentElectricParametersWidget::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRCurrentElectricParametersWidget::cleanup()
{
    // The page is destroyed before the meter is disconnected, and its pushResult connection goes
    // with it.
    page.reset();
    fixture->disconnectMeter();
}

QWidget* tst_KRCurrentElectricParametersWidget::makePage(bool threePhase)
{
    // Only the three-phase page takes a parent argument here. Both pages are then used through the
    // TaskProducer, ResultHandler and Report interfaces by dynamic_cast.
    if (threePhase)
        page = std::make_unique<KRCurrentElectricParameters3PhaseWidget>(nullptr);
    else
        page = std::make_unique<KRCurrentElectricParametersWidget>();
    return page.get();
}

QAbstractItemModel* tst_KRCurrentElectricParametersWidget::model() const
{
    return child<QTableView>("parametersTable")->model();
}

void tst_KRCurrentElectricParametersWidget::readMeter_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<bool>("threePhase");
    QTest::newRow("single phase, build 410") << "single-fw410.json" << false;
    QTest::newRow("single phase, build 916") << "single-fw916.json" << false;
    QTest::newRow("three phase, build 407") << "three-fw407.json" << true;
    QTest::newRow("three phase, build 920") << "three-fw920.json" << true;
    QTest::newRow("three phase, firmware 5") << "three-v5.json" << true;
}

void tst_KRCurrentElectricParametersWidget::readMeter()
{
    QFETCH(QString, meter);
    QFETCH(bool, threePhase);
    QVERIFY(fixture->connectMeter(meter));
    makePage(threePhase);
    auto* producer = dynamic_cast<TaskProducer*>(page.get());
    auto* handler = dynamic_cast<ResultHandler*>(page.get());
    int pushed = 0;
    // Each pushed result is forwarded to the page, as the main window does. Using the page as the
    // context object drops the connection when the page is reset.
    connect(fixture->manager.get(), &KRDLMSContainerManager::pushResult, page.get(), [&](AbstractResult* result) {
        ++pushed;
        handler->setResult(result);
    });
    // task(0) is the page's only task, and runTask collects every result it pushes into
    // fixture->results.
    QVERIFY(fixture->runTask(producer->task(0)));
    QVERIFY(!fixture->results.isEmpty());
    const auto* result = dynamic_cast<CurrentElectricResult*>(fixture->results.last());
    QVERIFY(result);
    // The page filled while the batch ran, and the last refresh holds everything.
    QVERIFY(pushed > 2);

    QAbstractItemModel* table = model();
    // The three-phase table has one more row than the single-phase one: on the three-phase page
    // row 10 is line voltage and row 11 is frequency, while on the single-phase page row 10 is
    // frequency.
    QCOMPARE(table->rowCount(), threePhase ? 12 : 11);
    int shown = 0;
    for (int key = 0; key <= 34; ++key) {
        const auto k = CurrentElectricParameterByPhase(key);
        const QModelIndex cell = cellOf(table, k, threePhase);
        if (!cell.isValid()) {
            // A missing cell is allowed on the single-phase page, for keys 3 and 7 on the
            // three-phase page, or for keys the meter did not report.
            QVERIFY2(!threePhase || key == 3 || key == 7 || !result->values.contains(k), qPrintable(QString::number(key)));
            continue;
        }
        // A reported value must appear with three decimals and be right-aligned.
        if (result->values.contains(k)) {
            QCOMPARE(cell.data().toString(), threeDecimals(result->values.value(k)));
            QCOMPARE(cell.data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
            ++shown;
        } else if (threePhase) {
            QVERIFY2(!cell.data().isValid(), qPrintable(QString::number(key)));
        }
    }
    // These floors make sure most of the table was really filled and not skipped by missing cells.
    QVERIFY(shown >= (threePhase ? 20 : 8));
    if (threePhase) {
        // A three-phase meter gives no sums of voltage and current: those cells stay empty.
        QVERIFY(!cellOf(table, PhaseU, true).data().isValid());
        QVERIFY(!cellOf(table, PhaseI, true).data().isValid());
        // Row 11 is frequency, which the three-phase page reports only under the sum column.
        QVERIFY(!table->index(11, 1).data().isValid());  // frequency under phase A
    }

    // The meter clock comes from the fixture's fixed time, and the local clock from the result's
    // computerTime. Both use the dd.MM.yyyy hh:mm:ss format.
    QCOMPARE(child<KRTimeWidget>("meterTime")->lineEdit->text(), MeterFixture::meterTime.toString("dd.MM.yyyy hh:mm:ss"));
    QCOMPARE(child<KRTimeWidget>("localTime")->lineEdit->text(), result->computerTime.toString("dd.MM.yyyy hh:mm:ss"));
    auto* total = child<KRVectorDiagram>("vectorDiagram");
    // The total diagram takes P and Q straight from the last result. A drawn image proves it
    // rendered.
    QCOMPARE(total->P, result->values.value(PhaseP).toDouble());
    QCOMPARE(total->Q, result->values.value(PhaseQ).toDouble());
    QVERIFY(!total->image.isNull());
    if (threePhase) {
        const VectorDiagrammParameters& phases = child<KRVectorDiagrammByPhase>("vectorDiagrammByPhase")->values;
        QCOMPARE(phases.Pb, result->values.value(PhasePb).toDouble());
        QCOMPARE(phases.Qc, result->values.value(PhaseQc).toDouble());
        QCOMPARE(phases.Ia, result->values.value(PhaseIa).toDouble());
        QVERIFY(phases.Ia > 0);
    }

    // Export: the page's own model, with the diagrams one empty row below the table. Each row
    // exports afresh: the workbook of an earlier row would be a file to replace, with its question.
    QFile::remove(QDir::currentPath() + "/current.xlsx");
    // The queued dialog answer supplies the file name without an extension, and the workbook is
    // expected at current.xlsx.
    ModalAnswers user({QDir::currentPath() + "/current"});
    dynamic_cast<Report*>(page.get())->report();
    const QJsonObject book = readWorkbook(QDir::currentPath() + "/current.xlsx");
    // The header row is row 2 starting at column B, and data starts at row 3. Model cell (row,
    // column) maps to letter B+column and number row+3, so (0, 1) becomes C3.
    QCOMPARE(cellText(book, "B2"), QStringLiteral("Наименование"));
    QCOMPARE(cellText(book, "C2"), threePhase ? QStringLiteral("Фаза А") : QStringLiteral("Значение"));
    for (int row = 0; row < table->rowCount(); ++row) {
        for (int column = 0; column < table->columnCount(); ++column) {
            const QString name = QString(QChar('B' + column)) + QString::number(row + 3);
            QCOMPARE(cellText(book, name), table->index(row, column).data().toString());
        }
    }
    // The diagrams are anchored one empty row below the table: with 12 rows the anchor row is 15.
    // There is one diagram at column 1, and the three-phase page adds a second at column 2.
    const int anchorRow = table->rowCount() + 3;
    QJsonArray anchors{QJsonArray{anchorRow, 1}};
    if (threePhase)
        anchors.append(QJsonArray{anchorRow, 2});
    QCOMPARE(book.value("anchors").toArray(), anchors);
    // Exactly one message box is expected during the export.
    QCOMPARE(user.boxTexts.size(), 1);
}

void tst_KRCurrentElectricParametersWidget::laterResultsOnlyOverwriteWhatTheyCarry()
{
    // makePage replaces the previous page, so each pass starts with an empty table.
    for (bool threePhase : {false, true}) {
        makePage(threePhase);
        auto* handler = dynamic_cast<ResultHandler*>(page.get());
        QAbstractItemModel* table = model();
        CurrentElectricResult first;
        first.values.insert(PhaseP, 1000.0);
        first.values.insert(PhaseQ, -500.0);
        first.values.insert(PhaseF, 50.01);
        first.values.insert(PhaseUab, 400.5);
        handler->setResult(&first);
        QCOMPARE(cellOf(table, PhaseP, threePhase).data().toString(), QStringLiteral("1000.000"));
        QCOMPARE(cellOf(table, PhaseQ, threePhase).data().toString(), QStringLiteral("-500.000"));
        QCOMPARE(child<KRVectorDiagram>("vectorDiagram")->Q, -500.0);
        if (threePhase) {
            QCOMPARE(table->index(10, 1).data().toString(), QStringLiteral("400.500"));  // line voltage, phase A
            QCOMPARE(table->index(11, 4).data().toString(), QStringLiteral("50.010"));   // frequency, sum
        } else {
            QCOMPARE(table->index(10, 1).data().toString(), QStringLiteral("50.010"));
        }
        // A key no result has carried leaves its cell without data.
        QVERIFY(!cellOf(table, PhaseS, threePhase).data().isValid());

        CurrentElectricResult second;
        second.values.insert(PhaseP, 0.0);
        // The second result carries only P, so Q must keep -500 from the first. The diagram,
        // however, is rebuilt from this result alone.
        handler->setResult(&second);
        QCOMPARE(cellOf(table, PhaseP, threePhase).data().toString(), QStringLiteral("0.000"));
        QCOMPARE(cellOf(table, PhaseQ, threePhase).data().toString(), QStringLiteral("-500.000"));
        // A missing diagram input counts as 0.
        QCOMPARE(child<KRVectorDiagram>("vectorDiagram")->Q, 0.0);
    }
}

void tst_KRCurrentElectricParametersWidget::foreignResultChangesNothing()
{
    for (bool threePhase : {false, true}) {
        makePage(threePhase);
        auto* handler = dynamic_cast<ResultHandler*>(page.get());
        // A result of another type, and a null pointer, must be ignored. The unchanged meter clock
        // shows that the time widgets were not touched either.
        CurrentElectricResult mine;
        mine.values.insert(PhaseF, 50.0);
        mine.meterTime = QDateTime(QDate(2024, 2, 15), QTime(12, 0));
        handler->setResult(&mine);
        ElectricalQualityIndicatorsResult foreign;
        foreign.meterTime = QDateTime(QDate(2025, 1, 1), QTime(0, 0));
        handler->setResult(&foreign);
        handler->setResult(nullptr);
        QCOMPARE(cellOf(model(), PhaseF, threePhase).data().toString(), QStringLiteral("50.000"));
        QCOMPARE(child<KRTimeWidget>("meterTime")->lineEdit->text(), QStringLiteral("15.02.2024 12:00:00"));
    }
}

void tst_KRCurrentElectricParametersWidget::taskMadeOnceAndKept()
{
    for (bool threePhase : {false, true}) {
        makePage(threePhase);
        auto* producer = dynamic_cast<TaskProducer*>(page.get());
        // Only index 0 yields a task. Repeated calls return the same object, with id 20, and only
        // index 0 can be enabled.
        QVERIFY(!producer->task(1));
        AbstractTask* task = producer->task(0);
        QVERIFY(task);
        QCOMPARE(task->id(), 20);
        QCOMPARE(producer->task(0), task);
        QVERIFY(producer->enableTask(0));
        QVERIFY(!producer->enableTask(1));
    }
}

void tst_KRCurrentElectricParametersWidget::scaleBoxRedrawsScreenNotExport()
{
    makePage(true);
    auto* diagram = child<KRVectorDiagrammByPhase>("vectorDiagrammByPhase");
    CurrentElectricResult values;
    for (auto key : {PhasePa, PhasePb, PhasePc})
        values.values.insert(key, 100.0);
    values.values.insert(PhaseIa, 10.0);
    values.values.insert(PhaseIb, 5.0);
    values.values.insert(PhaseIc, 2.0);
    dynamic_cast<ResultHandler*>(page.get())->setResult(&values);
    // The image is saved so the test can show that toggling the box only sets the flag, and the
    // redraw waits for the next result.
    const QImage before = diagram->image;
    child<QCheckBox>("vectorsInScale")->setChecked(true);
    QVERIFY(diagram->vectorsToScale);
    QCOMPARE(diagram->image, before);
    dynamic_cast<ResultHandler*>(page.get())->setResult(&values);
    QVERIFY(diagram->image != before);
    child<QCheckBox>("vectorsInScale")->setChecked(false);
    QVERIFY(!diagram->vectorsToScale);
}

KORVANE_TEST(tst_KRCurrentElectricParametersWidget)
#include "tst_krcurrentelectricparameterswidget.moc"
