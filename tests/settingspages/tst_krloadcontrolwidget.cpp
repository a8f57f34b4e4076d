// The limiter panel and the load-control pages: a reading to what they show, the change marks,
// edits to the write task, relay switching behind its question, the reader's read-only page, and
// both pages against the simulator through the dispatcher.
#include "settingspages/krloadcontrolwidget.h"

#include "answerquestion.h"
#include "dispatch/abstracttask.h"
#include "meter-settings/loadcontrolresult.h"
#include "meter-settings/loadcontrolwritetask.h"
#include "meterfixture.h"
#include "pageshot.h"
#include "settingspages/krlimiterwidget.h"

#include "testregistry.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

namespace {

// These tests take a bold font as the mark of a value changed from what was read; any other weight
// counts as unchanged.
bool bold(QWidget* widget)
{
    return widget->font().weight() == QFont::Bold;
}

// Builds a reading with the given relay state. From the checks below: the power entry yields
// threshold 5000 and load time 30, the voltage limiter is the one that is off, and openCaseCover
// is left unset.
LoadControlResult reading(int state)
{
    LoadControlResult result;
    result.controlState = state;
    result.confirmOn = true;
    result.allowMeterTurnOn = true;
    result.openTerminalCover = true;
    result.power = {true, true, 5000, 60, 30};
    result.current = {true, false, 40.5, 10, -1};
    result.voltage = {false, false, 265, -1, -1};
    result.magneticField = {true, false, 1, 5, -1};
    result.differentialCurrent = {true, false, 12.5, 3, -1};
    return result;
}

}  // namespace

class tst_KRLoadControlWidget : public QObject
{
    Q_OBJECT

private slots:
    void limiterPanel();
    void relayState_data();
    void relayState();
    void showsReading();
    void writeTask_data();
    void writeTask();
    void switchRelay_data();
    void switchRelay();
    void readerCannotEdit();
    void simulator_data();
    void simulator();
    void valuesTheBoxesCannotShowStayAsRead();
};

void tst_KRLoadControlWidget::limiterPanel()
{
    // A new panel enables only its on box; the threshold and load-time boxes stay disabled until
    // the limiter is switched on.
    KRLimiterWidget panel;
    QCOMPARE(panel.timeOnLoadLabel->text(), "Время включения нагрузки, сек");
    QVERIFY(panel.onCheckBox->isEnabled());
    QVERIFY(!panel.activeThresholdSpinBox->isEnabled());
    QVERIFY(!panel.timeOnLoadSpinBox->isEnabled());
    panel.setDecimalsActiveThreshold(4);
    panel.setMaxActiveThreshold(1000);
    panel.setMaxExceedingDuration(1000);
    // Highlighting is turned on and the values set by the setters become the reference; later
    // edits are marked bold against them.
    panel.setEnableHighlight(true);
    panel.setCheckStateOn(Qt::Checked);
    panel.setValueExceedingDuration(60);
    panel.setValueActiveThreshold(10);
    QVERIFY(!bold(panel.onCheckBox));

    // Unchecking empties the duration but keeps its value; checking again shows the reference.
    panel.exceedingDurationSpinBox->setValue(70);
    QVERIFY(bold(panel.exceedingDurationLabel));
    panel.onCheckBox->setCheckState(Qt::Unchecked);
    QVERIFY(panel.exceedingDurationSpinBox->text().isEmpty());
    // While the duration box is empty, the value it held, 70, is still returned.
    QCOMPARE(panel.valueExceedingDuration(), 70);
    QVERIFY(bold(panel.onCheckBox));
    panel.onCheckBox->setCheckState(Qt::Checked);
    // Checking the box again restores the reference 60, not the edited 70. The on box itself is
    // bold only while its state differs from the reference Checked.
    QCOMPARE(panel.valueExceedingDuration(), 60);
    QVERIFY(!bold(panel.onCheckBox));

    // Equal to the shown decimals.
    panel.activeThresholdSpinBox->setValue(10.00004);
    QVERIFY(!bold(panel.activeThresholdLabel));
    panel.activeThresholdSpinBox->setValue(10.5);
    QVERIFY(bold(panel.activeThresholdLabel));

    // The load group needs both boxes.
    panel.onLoadCheckBox->setCheckState(Qt::Checked);
    QVERIFY(panel.timeOnLoadSpinBox->isEnabled());
    panel.onCheckBox->setCheckState(Qt::Unchecked);
    QVERIFY(!panel.timeOnLoadSpinBox->isEnabled());

    // Hiding the threshold hides its box and label but leaves the duration row visible.
    panel.setVisibleActiveThreshold(false);
    QVERIFY(panel.activeThresholdSpinBox->isHidden());
    QVERIFY(panel.activeThresholdLabel->isHidden());
    QVERIFY(!panel.exceedingDurationLabel->isHidden());
}

// State 5 gets empty text and keeps the background of the previous reading. The test reads state 2
// (yellow) first, so yellow is expected. Style strings are compared exactly, including their
// differing spaces.
void tst_KRLoadControlWidget::relayState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("style");
    QTest::newRow("connected") << 1 << "Включено" << "QLabel {background-color: #32CD32;}";
    QTest::newRow("ready") << 2 << "Готов к включению" << "QLabel {background-color : yellow;}";
    QTest::newRow("disconnected") << 0 << "Отключено" << "QLabel {background-color : red;}";
    QTest::newRow("another value keeps the colour") << 5 << "" << "QLabel {background-color : yellow;}";
}

void tst_KRLoadControlWidget::relayState()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    QFETCH(QString, style);
    KRLoadControlWidget page(48);
    // Before a reading the relay is neither on nor off.
    QCOMPARE(page.stateRele->text(), "не прочитано");
    QCOMPARE(page.stateRele->styleSheet(), QString());
    // A state-2 reading always comes first, so every row starts from the same shown colour.
    LoadControlResult ready = reading(2);
    page.setResult(&ready);
    LoadControlResult result = reading(state);
    page.setResult(&result);
    QCOMPARE(page.stateRele->text(), text);
    QCOMPARE(page.stateRele->styleSheet(), style);
}

void tst_KRLoadControlWidget::showsReading()
{
    KRLoadControlWidget page(48);
    // Before any reading, allowMeterTurnOn is disabled. It becomes enabled after a reading with
    // confirmOn set; writeTask shows that clearing confirmOn also clears it.
    QVERIFY(!page.allowMeterTurnOn->isEnabled());
    LoadControlResult result = reading(1);
    page.setResult(&result);
    QVERIFY(page.confirmOn->isChecked());
    QVERIFY(page.allowMeterTurnOn->isChecked());
    QVERIFY(page.allowMeterTurnOn->isEnabled());
    QVERIFY(page.openTerminalCover->isChecked());
    QVERIFY(!page.openCaseCover->isChecked());
    QCOMPARE(page.powerLimiter->valueActiveThreshold(), 5000.0);
    QCOMPARE(page.powerLimiter->valueTimeOnLoad(), 30);
    QCOMPARE(page.currentLimiter->valueActiveThreshold(), 40.5);
    QCOMPARE(page.diffCurrentLimiter->valueActiveThreshold(), 12.5);
    // An off limiter shows its duration at the box's minimum, greyed, not bold.
    QVERIFY(!page.voltageLimiter->exceedingDurationSpinBox->isEnabled());
    QVERIFY(!bold(page.voltageLimiter->exceedingDurationLabel));
    // The magnetic field limiter has no threshold box on view.
    QVERIFY(page.magnetFieldLimiter->activeThresholdSpinBox->isHidden());

    // Editing the threshold marks it bold. Showing the same reading again restores 5000 and clears
    // the mark, because the reading becomes the new reference.
    page.powerLimiter->activeThresholdSpinBox->setValue(4000);
    QVERIFY(bold(page.powerLimiter->activeThresholdLabel));
    page.setResult(&result);
    QCOMPARE(page.powerLimiter->valueActiveThreshold(), 5000.0);
    QVERIFY(!bold(page.powerLimiter->activeThresholdLabel));

    // The three-phase page has no differential-current limiter (null pointer), and its current
    // threshold uses three decimals.
    KRLoadControl3PhaseWidget threePhase(48);
    QVERIFY(!threePhase.diffCurrentLimiter);
    QCOMPARE(threePhase.currentLimiter->decimalsActiveThreshold(), 3);
    threePhase.setResult(&result);
    QCOMPARE(threePhase.currentLimiter->valueActiveThreshold(), 40.5);
}

void tst_KRLoadControlWidget::writeTask_data()
{
    QTest::addColumn<bool>("threePhase");
    QTest::newRow("single phase") << false;
    QTest::newRow("three phase") << true;
}

void tst_KRLoadControlWidget::writeTask()
{
    QFETCH(bool, threePhase);
    // Both page types go through the same base-class interface, so the same edits and expectations
    // apply to each.
    std::unique_ptr<KRLoadControlWidget> page(threePhase ? new KRLoadControl3PhaseWidget(48)
                                                         : new KRLoadControlWidget(48));
    LoadControlResult result = reading(1);
    page->setResult(&result);
    page->confirmOn->setChecked(false);
    page->powerLimiter->activeThresholdSpinBox->setValue(4200);
    page->voltageLimiter->onCheckBox->setChecked(true);
    page->voltageLimiter->exceedingDurationSpinBox->setValue(20);
    page->magnetFieldLimiter->activeThresholdSpinBox->setValue(7);
    // Task 1 is the write task, built from the page's current controls; the test expects id 53.
    // The magnetic threshold is expected as 0 even though its hidden box was set to 7.
    auto* write = dynamic_cast<LoadControlWriteTask*>(page->task(1));
    QVERIFY(write);
    QCOMPARE(write->id(), 53);
    QVERIFY(!write->confirmOn);
    QVERIFY(!write->allowMeterTurnOn);  // unchecked with its condition
    QVERIFY(write->openTerminalCover);
    QCOMPARE(write->power.activeThreshold, 4200.0);
    QVERIFY(write->power.loadOn);
    QCOMPARE(write->power.timeOnLoad, 30);
    QVERIFY(write->voltage.limiterOn);
    QCOMPARE(write->voltage.exceedingDuration, 20);
    QCOMPARE(write->magneticField.activeThreshold, 0.0);
    // The single-phase page writes the differential-current limiter as read (on, 12.5). The
    // three-phase page, which lacks that panel, writes it off with 0.
    QCOMPARE(write->differentialCurrent.limiterOn, !threePhase);
    QCOMPARE(write->differentialCurrent.activeThreshold, threePhase ? 0.0 : 12.5);
}

void tst_KRLoadControlWidget::switchRelay_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QString>("question");
    QTest::addColumn<int>("task");
    const QString on = "Вы уверены, что хотите выполнить включение нагрузки?";
    const QString off = "Вы уверены, что хотите выполнить отключение нагрузки?";
    // A task id of 0 in the last column means no task may be emitted.
    QTest::newRow("on, confirmed") << "turnOnRele" << true << on << 54;
    QTest::newRow("on, declined") << "turnOnRele" << false << on << 0;
    QTest::newRow("off, confirmed") << "turnOffRele" << true << off << 55;
    QTest::newRow("off, declined") << "turnOffRele" << false << off << 0;
}

void tst_KRLoadControlWidget::switchRelay()
{
    QFETCH(QString, button);
    QFETCH(bool, yes);
    QFETCH(QString, question);
    QFETCH(int, task);
    KRLoadControlWidget page(48);
    QList<int> sent;
    auto record = [&sent](AbstractTask* task) { sent << task->id(); };
    connect(&page, &KRLoadControlWidget::turnOnReleTask, this, record);
    connect(&page, &KRLoadControlWidget::turnOffReleTask, this, record);
    // The answer is armed before the click so it can reply to the question box the click opens. It
    // records the question text and whether No was the default button.
    AnswerQuestion answer(yes ? QMessageBox::Yes : QMessageBox::No);
    page.findChild<QPushButton*>(button)->click();
    QCOMPARE(answer.text(), question);
    QVERIFY(answer.defaultWasNo());
    QCOMPARE(sent, task ? QList<int>{task} : QList<int>());
}

void tst_KRLoadControlWidget::readerCannotEdit()
{
    // At levels 16 and 32 the reading is shown, but the relay buttons are disabled, the check
    // boxes ignore the mouse and the threshold box is read-only.
    for (int level : {16, 32}) {
        KRLoadControlWidget page(level);
        LoadControlResult result = reading(1);
        page.setResult(&result);
        QCOMPARE(page.powerLimiter->valueActiveThreshold(), 5000.0);
        QVERIFY(!page.turnOnRele->isEnabled());
        QVERIFY(!page.turnOffRele->isEnabled());
        QVERIFY(page.alwaysOn->testAttribute(Qt::WA_TransparentForMouseEvents));
        QVERIFY(page.powerLimiter->activeThresholdSpinBox->isReadOnly());
        QVERIFY(page.powerLimiter->onCheckBox->testAttribute(Qt::WA_TransparentForMouseEvents));
    }
}

void tst_KRLoadControlWidget::simulator_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<bool>("threePhase");
    QTest::newRow("single phase") << "single-fw512.json" << false;
    QTest::newRow("three phase") << "three-fw920.json" << true;
}

// Read, change the power threshold, write; then switch the relay off and on after the questions.
void tst_KRLoadControlWidget::simulator()
{
    QFETCH(QString, meter);
    QFETCH(bool, threePhase);
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter(meter, 48));
    std::unique_ptr<KRLoadControlWidget> page(threePhase ? new KRLoadControl3PhaseWidget(48)
                                                         : new KRLoadControlWidget(48));
    // The threshold is taken from what the simulator reported, so adding 1000 always produces a
    // change to write.
    QVERIFY(fixture.runTask(page->task(0)));
    QVERIFY(!fixture.results.isEmpty());
    page->setResult(fixture.results.last());
    const double threshold = page->powerLimiter->valueActiveThreshold();
    savePageShot(page.get(), threePhase ? "load-control-3phase" : "load-control");
    page->powerLimiter->onCheckBox->setChecked(true);
    page->powerLimiter->activeThresholdSpinBox->setValue(threshold + 1000);
    QVERIFY(fixture.runTask(page->task(1)));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
    // Waits up to 20 s for a result before the page is fed the latest one.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.results.isEmpty(), 20000);
    page->setResult(fixture.results.last());
    QCOMPARE(page->powerLimiter->valueActiveThreshold(), threshold + 1000);
    // After the write and the new reading, the reading becomes the reference again, so the raised
    // threshold is no longer marked.
    QVERIFY(!bold(page->powerLimiter->activeThresholdLabel));

    QList<AbstractTask*> relay;
    auto record = [&relay](AbstractTask* task) { relay << task; };
    connect(page.get(), &KRLoadControlWidget::turnOnReleTask, this, record);
    connect(page.get(), &KRLoadControlWidget::turnOffReleTask, this, record);
    {
        AnswerQuestion answer(QMessageBox::Yes);
        page->turnOffRele->click();
    }
    QCOMPARE(relay.size(), 1);
    QVERIFY(fixture.runTask(relay.takeFirst()));
    // The simulator's raw attribute 2 of this object must read 0 after switching off and 1 after
    // switching on; the shown relay text must follow each change.
    QCOMPARE(fixture.meterRaw("0.0.96.3.10.255", 2).toInt(), 0);
    page->setResult(fixture.results.last());
    QCOMPARE(page->stateRele->text(), "Отключено");
    {
        AnswerQuestion answer(QMessageBox::Yes);
        page->turnOnRele->click();
    }
    // The list was emptied by the first takeFirst, so this is the task from the on button.
    QVERIFY(fixture.runTask(relay.takeFirst()));
    QCOMPARE(fixture.meterRaw("0.0.96.3.10.255", 2).toInt(), 1);
    page->setResult(fixture.results.last());
    QCOMPARE(page->stateRele->text(), "Включено");
}

// A power threshold of 0 lies below its box's minimum and a current threshold of 1.2345 A beyond its
// three decimals: a write of something else must leave both as the meter holds them.
void tst_KRLoadControlWidget::valuesTheBoxesCannotShowStayAsRead()
{
    // The simulated meter is the three-phase description with some objects replaced or patched, so
    // that the stored thresholds are ones the page's boxes cannot show as stored.
    QString error;
    const MeterDescription meter = MeterDescription::fromJson(QJsonDocument::fromJson(R"({
        "include": "three-fw920.json",
        "objects": [
          {"class": 3, "ln": "1.0.11.7.0.255", "value": {"type": "uint32", "value": 0}, "scaler": -4, "unit": 33},
          {"class": 71, "ln": "0.0.17.0.0.255", "patch": true,
           "attributes": {"3": {"type": "uint32", "value": 0}, "4": {"type": "uint32", "value": 0}}},
          {"class": 71, "ln": "0.0.17.0.1.255", "patch": true,
           "attributes": {"3": {"type": "uint32", "value": 12345}, "4": {"type": "uint32", "value": 12345}}}]})")
                                                                  .object(),
                                                              MeterDescription::meterDirectory(), error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter(meter, 48));
    KRLoadControl3PhaseWidget page(48);
    QVERIFY(fixture.runTask(page.task(0)));
    QVERIFY(!fixture.results.isEmpty());
    page.setResult(fixture.results.last());
    // 1.2345 shown with three decimals reads 1.235.
    QCOMPARE(page.currentLimiter->valueActiveThreshold(), 1.235);
    // Only openCaseCover is toggled. The write must then touch exactly one attribute and leave
    // both limiter objects' attribute 4 at 0 and 12345.
    page.openCaseCover->setChecked(!page.openCaseCover->isChecked());
    QVERIFY(fixture.runTask(page.task(1)));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
    const QStringList writes = fixture.writes();
    QCOMPARE(writes.size(), 1);
    QVERIFY2(writes.first().startsWith("set 0.1.96.11.98.255/2"), qPrintable(writes.first()));
    QCOMPARE(fixture.meterRaw("0.0.17.0.0.255", 4).toInt(), 0);
    QCOMPARE(fixture.meterRaw("0.0.17.0.1.255", 4).toInt(), 12345);
}

KORVANE_TEST(tst_KRLoadControlWidget)
#include "tst_krloadcontrolwidget.moc"
