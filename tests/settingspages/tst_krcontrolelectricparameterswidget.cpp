// The network-limits page: a reading to what the boxes show, edits to the write task (values the
// user left alone go back as read, even where a box clamped them), the counter reset behind its
// question, the reader's read-only page, and the page against the simulator through the dispatcher.
#include "settingspages/krcontrolelectricparameterswidget.h"

#include "answerquestion.h"
#include "dispatch/abstracttask.h"
#include "meter-settings/controlelectricparametersresult.h"
#include "meter-settings/controlelectricparameterswritetask.h"
#include "meterfixture.h"
#include "pageshot.h"
#include "settingspages/krdumplineeditwidget.h"
#include "widgets/krdoublenamedspinboxwidget.h"
#include "widgets/krnamedspinboxwidget.h"

#include "testregistry.h"

#include <QAction>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QtTest>

namespace {

// A reading that probes the boxes' limits, with each limit given as {enabled, value, time}. The
// tests expect the voltage-excess 999 to show as 500, the voltage-drop time 150 to show as 100 and
// the all-zero frequency drop to show as 1, while the frequency excess of 50.4 fits and shows as
// read.
ControlElectricParametersResult reading()
{
    ControlElectricParametersResult result;
    result.nominalVoltage = 230;
    result.outOfLimitsCount = 4;
    result.voltageExcess = {false, 999, 10};
    result.voltageDrop = {true, 207, 150};  // a time beyond the box's range
    result.frequencyExcess = {true, 50.4, 5};
    result.frequencyDrop = {false, 0, 0};
    return result;
}

// An exact match with QFont::Bold, the weight the page uses to mark a value that differs from the
// last reading; any other weight counts as not marked.
bool bold(QWidget* widget)
{
    return widget->font().weight() == QFont::Bold;
}

}  // namespace

// Each test builds its own page at level 48, apart from the reader test at 32, and feeds it
// readings through setResult; task(0) is the page's read and task(1) its write.
class tst_KRControlElectricParametersWidget : public QObject
{
    Q_OBJECT

private slots:
    void showsReading();
    void untouchedValuesGoBackAsRead();
    void editsGoOut_data();
    void editsGoOut();
    void changeMarking();
    void counterReset_data();
    void counterReset();
    void readerCannotEdit();
    void writesSimulator();
};

void tst_KRControlElectricParametersWidget::showsReading()
{
    KRControlElectricParametersWidget page(48);
    // Before any reading the boxes stay blank rather than showing a default.
    QVERIFY(page.voltageWidget->spinBox->text().isEmpty());
    QVERIFY(page.voltageOutputBeyondWidget->lineEdit->text().isEmpty());
    ControlElectricParametersResult result = reading();
    page.setResult(&result);
    QCOMPARE(page.voltageWidget->value(), 230);
    QCOMPARE(page.voltageOutputBeyondWidget->lineEdit->text(), "4");
    // An off limit shows its clamped threshold greyed, in normal weight.
    QVERIFY(!page.fixingExcessVoltageWidget->checked());
    QCOMPARE(page.fixingExcessVoltageWidget->valueTop(), 500.0);
    QVERIFY(!page.fixingExcessVoltageWidget->topSpinBox->isEnabled());
    QCOMPARE(page.fixingDropFrequencyWidget->valueTop(), 1.0);
    QCOMPARE(page.fixingExcessFrequencyWidget->valueTop(), 50.4);
    QVERIFY(page.fixingExcessFrequencyWidget->topSpinBox->isEnabled());
    QCOMPARE(page.fixingDropVoltageWidget->valueBottom(), 100.0);  // 150 s clamped
    for (auto* box : page.findChildren<KRDoubleNamedSpinBoxWidget*>()) {
        QVERIFY(!bold(box->checkBox));
        QVERIFY(!bold(box->topLabel));
        QVERIFY(!bold(box->bottomLabel));
    }
    // A result of another type and a null are both ignored, so the boxes keep the 230 of the
    // earlier reading.
    AbstractResult other;
    page.setResult(&other);
    page.setResult(nullptr);
    QCOMPARE(page.voltageWidget->value(), 230);
}

void tst_KRControlElectricParametersWidget::untouchedValuesGoBackAsRead()
{
    KRControlElectricParametersWidget page(48);
    ControlElectricParametersResult result = reading();
    page.setResult(&result);
    auto* write = dynamic_cast<ControlElectricParametersWriteTask*>(page.task(1));
    QVERIFY(write);
    // The write is expected to carry id 25 and the read values, including the 999 and the 150 s
    // that the boxes show clamped to 500 and 100.
    QCOMPARE(write->id(), 25);
    QCOMPARE(write->nominalVoltage, 230);
    QCOMPARE(write->outOfLimitsCount, 4);
    QCOMPARE(write->voltageExcess.value, 999.0);
    QCOMPARE(write->voltageDrop.time, 150);
    QCOMPARE(write->frequencyDrop.value, 0.0);
    QCOMPARE(write->frequencyExcess.value, 50.4);
}

void tst_KRControlElectricParametersWidget::editsGoOut_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("voltage drop time") << "drop time";
    QTest::newRow("voltage over switched on") << "excess on";
    QTest::newRow("voltage over switched on at the threshold shown") << "excess on as shown";
    QTest::newRow("frequency under switched on at the threshold shown") << "frequency drop on as shown";
    QTest::newRow("frequency threshold") << "frequency";
    QTest::newRow("nominal voltage") << "nominal";
}

void tst_KRControlElectricParametersWidget::editsGoOut()
{
    QFETCH(QString, edit);
    KRControlElectricParametersWidget page(48);
    ControlElectricParametersResult result = reading();
    page.setResult(&result);
    // Copying the reading into the plain parameters gives the expected write; each branch below
    // changes only the fields its edit should touch.
    ControlElectricParameters expected = result;
    if (edit == "drop time") {
        page.fixingDropVoltageWidget->bottomSpinBox->setValue(30);
        expected.voltageDrop.time = 30;
    } else if (edit == "excess on") {
        page.fixingExcessVoltageWidget->checkBox->setChecked(true);
        page.fixingExcessVoltageWidget->topSpinBox->setValue(264);
        expected.voltageExcess = {true, 264, 10};
    } else if (edit == "excess on as shown") {
        page.fixingExcessVoltageWidget->checkBox->setChecked(true);
        expected.voltageExcess = {true, 500, 10};
    } else if (edit == "frequency drop on as shown") {
        // The zero that was read shows as 1, so switching this limit on sends 1 with the time left
        // at 0.
        page.fixingDropFrequencyWidget->checkBox->setChecked(true);
        expected.frequencyDrop = {true, 1, 0};
    } else if (edit == "frequency") {
        page.fixingExcessFrequencyWidget->topSpinBox->setValue(49.5);
        expected.frequencyExcess.value = 49.5;
    } else {
        page.voltageWidget->spinBox->setValue(220);
        expected.nominalVoltage = 220;
    }
    auto* write = dynamic_cast<ControlElectricParametersWriteTask*>(page.task(1));
    QVERIFY(write);
    QCOMPARE(write->nominalVoltage, expected.nominalVoltage);
    // Pointers to members let one loop compare enabled, value and time for all four limits.
    const FixingOutputLimits ControlElectricParameters::*limits[] = {
        &ControlElectricParameters::voltageExcess, &ControlElectricParameters::voltageDrop,
        &ControlElectricParameters::frequencyExcess, &ControlElectricParameters::frequencyDrop};
    for (auto limit : limits) {
        QCOMPARE((write->*limit).enabled, (expected.*limit).enabled);
        QCOMPARE((write->*limit).value, (expected.*limit).value);
        QCOMPARE((write->*limit).time, (expected.*limit).time);
    }
}

void tst_KRControlElectricParametersWidget::changeMarking()
{
    KRControlElectricParametersWidget page(48);
    ControlElectricParametersResult result = reading();
    page.setResult(&result);
    KRDoubleNamedSpinBoxWidget* box = page.fixingExcessFrequencyWidget;
    // Marking compares against the reading, not against whether the box was touched: 49.5 differs
    // from 50.4 and turns bold, and going back to 50.4 clears the mark.
    box->topSpinBox->setValue(49.5);
    QVERIFY(bold(box->topLabel));
    box->topSpinBox->setValue(50.4);
    QVERIFY(!bold(box->topLabel));
    // Switching the off limit on marks its check box and enables the threshold box that was greyed
    // since the reading.
    page.fixingExcessVoltageWidget->checkBox->setChecked(true);
    QVERIFY(bold(page.fixingExcessVoltageWidget->checkBox));
    QVERIFY(page.fixingExcessVoltageWidget->topSpinBox->isEnabled());
    // A new reading is the new reference.
    page.setResult(&result);
    QVERIFY(!bold(page.fixingExcessVoltageWidget->checkBox));
}

void tst_KRControlElectricParametersWidget::counterReset_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("declined") << false;
    QTest::newRow("confirmed") << true;
}

void tst_KRControlElectricParametersWidget::counterReset()
{
    QFETCH(bool, yes);
    KRControlElectricParametersWidget page(48);
    ControlElectricParametersResult result = reading();
    page.setResult(&result);
    // Collects the id of every task the page emits through dumpTask.
    QList<int> sent;
    connect(&page, &KRControlElectricParametersWidget::dumpTask, this,
            [&sent](AbstractTask* task) { sent << task->id(); });
    // Replies Yes or No to the question the reset action raises; the test then checks the
    // question's text and expects No to be its default.
    AnswerQuestion answer(yes ? QMessageBox::Yes : QMessageBox::No);
    page.voltageOutputBeyondWidget->dumpAction->trigger();
    QCOMPARE(answer.text(),
             "Вы уверены, что хотите выполнить сброс значения счетчика выхода напряжения за пределы?");
    QVERIFY(answer.defaultWasNo());
    // When declined, nothing is sent and the count stays 4; when confirmed, one task with id 24
    // goes out, the count field is cleared and the next write carries 0.
    QCOMPARE(sent, yes ? QList<int>{24} : QList<int>());
    QCOMPARE(page.voltageOutputBeyondWidget->lineEdit->text(), yes ? "" : "4");
    if (yes) {
        auto* write = dynamic_cast<ControlElectricParametersWriteTask*>(page.task(1));
        QCOMPARE(write->outOfLimitsCount, 0);
    }
}

void tst_KRControlElectricParametersWidget::readerCannotEdit()
{
    // Level 32 still fills the boxes from a reading, but every field is read-only, the reset
    // action is disabled and the check boxes ignore the mouse.
    KRControlElectricParametersWidget page(32);
    ControlElectricParametersResult result = reading();
    page.setResult(&result);
    QCOMPARE(page.fixingExcessFrequencyWidget->valueTop(), 50.4);
    QVERIFY(page.voltageWidget->spinBox->isReadOnly());
    QVERIFY(!page.voltageOutputBeyondWidget->dumpAction->isEnabled());
    for (auto* box : page.findChildren<KRDoubleNamedSpinBoxWidget*>()) {
        QVERIFY(box->topSpinBox->isReadOnly());
        QVERIFY(box->bottomSpinBox->isReadOnly());
        QVERIFY(box->checkBox->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

void tst_KRControlElectricParametersWidget::writesSimulator()
{
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter("single-fw512.json", 48));
    KRControlElectricParametersWidget page(48);
    // The fixture runs the read through its dispatcher, and the last result it collected is what
    // the page is given.
    QVERIFY(fixture.runTask(page.task(0)));
    QVERIFY(!fixture.results.isEmpty());
    page.setResult(fixture.results.last());
    const int count = page.voltageOutputBeyondWidget->value();
    // A nonzero count is needed so that the reset at the end shows as a change to 0.
    QVERIFY(count > 0);
    savePageShot(&page, "network-limits");

    page.fixingDropVoltageWidget->checkBox->setChecked(true);
    page.fixingDropVoltageWidget->topSpinBox->setValue(200);
    // The test expects the simulator to hold 200 afterwards, read back from the meter through the
    // fixture.
    QVERIFY(fixture.runTask(page.task(1)));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
    QCOMPARE(fixture.meterValue("1.0.12.31.0.255"), 200.0);
    // The write's result becomes the new reference, so the 200 now shows in normal weight.
    page.setResult(fixture.results.last());
    QCOMPARE(page.fixingDropVoltageWidget->valueTop(), 200.0);
    QVERIFY(!page.fixingDropVoltageWidget->topLabel->font().bold());

    // Nothing changed: the meter refuses and says so.
    QVERIFY(fixture.runTask(page.task(1)));
    // The repeated write carries the same values, and the test expects exactly this one error and
    // nothing else.
    QCOMPARE(fixture.errors, QStringList{"Не было внесено изменений в параметры"});

    QList<AbstractTask*> resets;
    connect(&page, &KRControlElectricParametersWidget::dumpTask, this,
            [&resets](AbstractTask* task) { resets << task; });
    AnswerQuestion answer(QMessageBox::Yes);
    // Calling dump() directly raises the same question as the action. The emitted task is then run
    // through the fixture, and the meter's counter reads 0 afterwards.
    page.voltageOutputBeyondWidget->dump();
    QCOMPARE(resets.size(), 1);
    QVERIFY(fixture.runTask(resets.first()));
    QCOMPARE(fixture.meterRaw("1.0.32.141.0.255", 2).toInt(), 0);
    page.setResult(fixture.results.last());
    QCOMPARE(page.voltageOutputBeyondWidget->lineEdit->text(), "0");
}

KORVANE_TEST(tst_KRControlElectricParametersWidget)
#include "tst_krcontrolelectricparameterswidget.moc"
