// Drives both quality pages as the main window does, against the simulator through the dispatcher,
// and with hand-made results: rows by meter kind, values with three decimals, rows a result lacks
// keeping their values, foreign results ignored, and the exported workbook read back.
#include "readingpages/krelectricalqualityindicatorswidget.h"
#include "dispatch/abstracttask.h"
#include "meterfixture.h"
#include "readings/currentelectricresult.h"
#include "reportcheck.h"
#include "widgets/krtimewidget.h"

#include "testregistry.h"

#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QTableView>
#include <QtTest>

#include <memory>

namespace {

// Collects the display text of every row in one column, top to bottom, so a whole column can be
// compared in one step; a model without rows gives an empty list.
QStringList column(const QAbstractItemModel* model, int index)
{
    QStringList texts;
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, index).data().toString();
    return texts;
}

}  // namespace

// One MeterFixture serves every test function here: it is created once in initTestCase, and
// cleanup disconnects the meter after each function and each data row.
class tst_KRElectricalQualityIndicatorsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readMeter_data();
    void readMeter();
    void rowsKeepWhatLaterResultsLack();
    void tableLook();

private:
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRElectricalQualityIndicatorsWidget::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRElectricalQualityIndicatorsWidget::cleanup()
{
    // Runs after every data row as well, so each readMeter row starts without a meter and connects
    // its own simulator description.
    fixture->disconnectMeter();
}

// The flag picks both the page class and the expected row keys: two rows for the single-phase
// page, four for the three-phase one.
void tst_KRElectricalQualityIndicatorsWidget::readMeter_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<bool>("threePhase");
    QTest::newRow("single phase, build 512") << "single-fw512.json" << false;
    QTest::newRow("three phase, build 450") << "three-fw450.json" << true;
    QTest::newRow("three phase, firmware 5") << "three-v5.json" << true;
}

void tst_KRElectricalQualityIndicatorsWidget::readMeter()
{
    QFETCH(QString, meter);
    QFETCH(bool, threePhase);
    QVERIFY(fixture->connectMeter(meter));
    // The page is held through the base type, so the three-phase variant is reached only through
    // the virtual members it overrides.
    std::unique_ptr<KRElectricalQualityIndicatorsWidget> page(
        threePhase ? new KRElectricalQualityIndicators3PhaseWidget() : new KRElectricalQualityIndicatorsWidget());
    // Results reach the page through the dispatcher's pushResult signal, the same way the main
    // window wires it, rather than through a direct setResult call.
    connect(fixture->manager.get(), &KRDLMSContainerManager::pushResult, page.get(), &KRElectricalQualityIndicatorsWidget::setResult);
    // The page has exactly one task: asking again for index 0 returns the same object, and index 1
    // returns null.
    AbstractTask* task = page->task(0);
    QCOMPARE(task->id(), 22);
    QCOMPARE(page->task(0), task);
    QVERIFY(!page->task(1));
    QVERIFY(fixture->runTask(task));
    // The last pushed result must be a quality-indicators result; a result of another type would
    // fail the cast and stop the test here.
    const auto* result = dynamic_cast<ElectricalQualityIndicatorsResult*>(fixture->results.last());
    QVERIFY(result);

    const QList<NameElectricQualityIndicator> keys = page->listParameters();
    using Keys = QList<NameElectricQualityIndicator>;
    const Keys expected = threePhase ? Keys{QualityVoltageA, QualityVoltageB, QualityVoltageC, QualityFrequency}
                                     : Keys{QualityVoltage, QualityFrequency};
    QCOMPARE(keys, expected);
    const QAbstractItemModel* model = page->tableModel();
    QCOMPARE(model->rowCount(), keys.size());
    // The result read from the meter holds exactly the page's keys, in the same order, so every
    // row is filled and nothing is left over.
    QCOMPARE(result->indicators.keys(), keys);
    // For each row, column 0 holds the name, column 1 the positive deviation and column 2 the
    // negative one, both with three decimals (0.25 shows as "0.250"); column 1 is centred.
    for (int row = 0; row < keys.size(); ++row) {
        const KRDeviation deviation = result->indicators.value(keys[row]);
        QCOMPARE(model->index(row, 0).data().toString(), nameElectricQualityIndicators.name(keys[row]));
        QCOMPARE(model->index(row, 1).data().toString(), QString::number(deviation.positive, 'f', 3));
        QCOMPARE(model->index(row, 2).data().toString(), QString::number(deviation.negative, 'f', 3));
        QCOMPARE(model->index(row, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    }
    // The time field named meterTime shows the simulator's clock in the same format the test
    // builds from MeterFixture::meterTime.
    QCOMPARE(page->findChild<KRTimeWidget*>("meterTime")->lineEdit->text(),
             MeterFixture::meterTime.toString("dd.MM.yyyy hh:mm:ss"));

    // The path given to ModalAnswers is the same file that report() writes and that readWorkbook
    // then reads back.
    ModalAnswers user({QDir::currentPath() + "/quality.xlsx"});
    page->report();
    const QJsonObject book = readWorkbook(QDir::currentPath() + "/quality.xlsx");
    // The header sits in row 2, columns B to D. Model row r goes to sheet row r+3 and column c to
    // letter 'B'+c, so row 0, column 2 lands in D3.
    QCOMPARE(QStringList({cellText(book, "B2"), cellText(book, "C2"), cellText(book, "D2")}),
             QStringList({"Наименование", "Полож.", "Отриц."}));
    for (int row = 0; row < keys.size(); ++row) {
        for (int c = 0; c < 3; ++c)
            QCOMPARE(cellText(book, QString(QChar('B' + c)) + QString::number(row + 3)), model->index(row, c).data().toString());
    }
    // The sheet row just below the last model row must be empty, which proves that no extra rows
    // are exported.
    QCOMPARE(cellText(book, QStringLiteral("B%1").arg(keys.size() + 3)), QString());
}

void tst_KRElectricalQualityIndicatorsWidget::rowsKeepWhatLaterResultsLack()
{
    // A page with no result still lists its rows: names are filled in, and the value cells are
    // empty strings.
    KRElectricalQualityIndicatorsWidget page;
    const QAbstractItemModel* model = page.tableModel();
    QCOMPARE(column(model, 1), QStringList({"", ""}));
    QCOMPARE(column(model, 0).first(), nameElectricQualityIndicators.name(QualityVoltage));

    ElectricalQualityIndicatorsResult first;
    // The first result gives 0.25/-1.5, shown as "0.250" and "-1.500". The phase-B key has no row
    // on this page and is ignored. A delivered frequency of zero shows as "0.000", not as an empty
    // cell.
    first.indicators.insert(QualityVoltage, {0.25, -1.5});
    first.indicators.insert(QualityVoltageB, {9, 9});  // a three-phase key: no row on this page
    first.indicators.insert(QualityFrequency, {0, 0});
    page.setResult(&first);
    QCOMPARE(column(model, 1), QStringList({"0.250", "0.000"}));
    QCOMPARE(column(model, 2), QStringList({"-1.500", "0.000"}));

    // The second result carries only the voltage. Its row becomes "1.000", while the frequency row
    // keeps the "0.000" it received from the first result.
    ElectricalQualityIndicatorsResult second;
    second.indicators.insert(QualityVoltage, {1, 2});
    page.setResult(&second);
    QCOMPARE(column(model, 1), QStringList({"1.000", "0.000"}));

    // A result of another type and a null pointer both leave every row as it was.
    CurrentElectricResult foreign;
    foreign.values.insert(PhaseU, 230.0);
    page.setResult(&foreign);
    page.setResult(nullptr);
    QCOMPARE(column(model, 1), QStringList({"1.000", "0.000"}));
}

void tst_KRElectricalQualityIndicatorsWidget::tableLook()
{
    // On the three-phase page the 600-pixel table width is the sum of the 400, 100 and 100 column
    // widths. The vertical header is hidden and the rows are listed by phase, with frequency last.
    KRElectricalQualityIndicators3PhaseWidget page;
    auto* table = page.findChild<QTableView*>("parametersTable");
    QCOMPARE(table->height(), 119);
    QCOMPARE(table->width(), 600);
    QCOMPARE(table->horizontalHeader()->height(), 25);
    QVERIFY(table->verticalHeader()->isHidden());
    QCOMPARE(QList<int>({table->columnWidth(0), table->columnWidth(1), table->columnWidth(2)}), QList<int>({400, 100, 100}));
    QCOMPARE(column(page.tableModel(), 0),
             QStringList({"Отклонение напряжения, фаза A (%) на интервале усреднения 10 мин.",
                          "Отклонение напряжения, фаза B (%) на интервале усреднения 10 мин.",
                          "Отклонение напряжения, фаза C (%) на интервале усреднения 10 мин.",
                          "Отклонение частоты (%) на интервале усреднения 10 сек."}));
}

// The moc include after the registration is needed because the test class declares Q_OBJECT inside
// this .cpp file.
KORVANE_TEST(tst_KRElectricalQualityIndicatorsWidget)
#include "tst_krelectricalqualityindicatorswidget.moc"
