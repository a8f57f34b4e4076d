// The device-parameters page: a reading to what each access level shows, edits to the write task
// (with the advice before a new load-profile period and the refusal of an unchanged form), values
// the boxes cannot show going back as read, and a write to the simulator through the dispatcher.
#include "settingspages/krdeviceparameterswidget.h"

#include "answerquestion.h"
#include "meter-settings/deviceparametersresult.h"
#include "meter-settings/deviceparameterstask.h"
#include "meterfixture.h"
#include "pageshot.h"
#include "widgets/krgroupwidget.h"

#include "testregistry.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

namespace {

// A reading for the configurator level. Periods are in seconds, so 1800 shows as 30 and 180 as 3
// in their minute boxes, and every speed, the address and test-output mode 0 are values the boxes
// can hold.
DeviceParametersResult reading()
{
    DeviceParametersResult result;
    result.hasTransformerRatios = true;
    result.hasTestOutputMode = true;
    result.serialNumber = "0164055121000";
    result.modification = "KV-1";
    result.softwareVersion = "5.12";
    result.manufacturer = "KORVANE";
    result.pulseRatio = 1000;
    result.currentRatio = 5;
    result.voltageRatio = 1;
    result.loadProfilePeriod = 1800;
    result.instantProfilePeriod = 180;
    result.optoportBaudRate = 9600;
    result.rs485BaudRate = 4800;
    result.deviceAddress = 17;
    result.testOutputMode = 0;
    return result;
}

// An exact match with QFont::Bold, the mark of a field that differs from the last reading.
bool bold(QWidget* widget)
{
    return widget->font().weight() == QFont::Bold;
}

}  // namespace

// Each test builds its own page and feeds it readings by hand, apart from the last one, which runs
// the page's read and write against the simulator.
class tst_KRDeviceParametersWidget : public QObject
{
    Q_OBJECT

private slots:
    void conversions();
    void levels_data();
    void levels();
    void edits_data();
    void edits();
    void unchangedFormRefused();
    void valuesOutsideTheBoxesGoBackAsRead();
    void ratiosAsRead_data();
    void ratiosAsRead();
    void writeWaitsForAReading();
    void writesSimulator();
};

void tst_KRDeviceParametersWidget::conversions()
{
    // Seconds map to load-profile list indices: 60 and 120 both give 0 even though 120 is no list
    // entry, 900 gives 4 and 3600 gives 6. Speeds map the same way, with 19200 first.
    QCOMPARE(KRDeviceParametersWidget::GetInterval(60), 0);
    QCOMPARE(KRDeviceParametersWidget::GetInterval(120), 0);
    QCOMPARE(KRDeviceParametersWidget::GetInterval(900), 4);
    QCOMPARE(KRDeviceParametersWidget::GetInterval(3600), 6);
    QCOMPARE(KRDeviceParametersWidget::GetNumIndexSpeed(19200), 0);
    QCOMPARE(KRDeviceParametersWidget::GetNumIndexSpeed(2400), 1);
    QCOMPARE(KRDeviceParametersWidget::GetNumIndexSpeed(9600), 3);
}

void tst_KRDeviceParametersWidget::levels_data()
{
    QTest::addColumn<int>("level");
    QTest::newRow("public") << 16;
    QTest::newRow("reader") << 32;
    QTest::newRow("configurator") << 48;
}

void tst_KRDeviceParametersWidget::levels()
{
    QFETCH(int, level);
    // Levels 16, 32 and 48 are the public, reader and configurator rows; each builds its own page
    // before the same reading arrives.
    KRDeviceParametersWidget page(level);
    DeviceParametersResult result = reading();
    page.setResult(&result);
    QCOMPARE(page.leSerialNumber->text(), "0164055121000");
    // The public level leaves the manufacturer empty and the load-profile list without entries.
    QCOMPARE(page.leManufacture->text(), level == 16 ? "" : "KORVANE");
    QCOMPARE(page.cbLoadProfile->count(), level == 16 ? 0 : 7);
    QCOMPARE(page.framePortsSettings->isEnabled(), level != 16);
    QCOMPARE(page.cbRS485ExchangeRate->isEnabled(), level == 48);
    // Outside the configurator level the address cannot be edited, either because the box is
    // read-only or because its frame is disabled.
    QCOMPARE(page.sbAddres->isReadOnly() || !page.framePortsSettings->isEnabled(), level != 48);
    QCOMPARE(page.frameCoefficients->isEnabled(), level == 48);
    QCOMPARE(page.findChild<QLabel*>("labelManufacture")->isEnabled(), level != 16);
    // The public level reads the serial number alone: the fields it leaves empty are greyed like their labels.
    for (QLineEdit* field : page.frameDataMeter->findChildren<QLineEdit*>()) {
        if (field != page.leSerialNumber)
            QVERIFY2(field->isEnabled() == (level != 16), qPrintable(field->objectName()));
    }
    if (level != 16) {
        QCOMPARE(page.cbLoadProfile->currentText(), "30");
        QCOMPARE(page.leProfileInstantValues->text(), "3");
        QCOMPARE(page.cbRS485ExchangeRate->currentText(), "4800");
        QCOMPARE(page.leTransNumberPulses->text(), "1000");
        QCOMPARE(page.sbAddres->value(), 17);
        QVERIFY(!page.frameLoadIndicatorMode->isHidden());
    }
    if (level == 48)
        QCOMPARE(page.sbCurrentTransCoefficient->value(), 5);
    // The reading is not in factory mode, so the serial number stays read-only at every level.
    QVERIFY(page.leSerialNumber->isReadOnly());  // not in factory mode
}

void tst_KRDeviceParametersWidget::edits_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("period 15 min, after the advice") << "period";
    QTest::newRow("period and speed in one task") << "period and speed";
    QTest::newRow("reactive test output") << "reactive";
    QTest::newRow("serial number in factory mode") << "serial";
}

void tst_KRDeviceParametersWidget::edits()
{
    QFETCH(QString, edit);
    KRDeviceParametersWidget page(48);
    DeviceParametersResult result = reading();
    // Only the serial row turns factory mode on, which the test expects to make the serial field
    // editable.
    result.factoryMode = edit == "serial";
    page.setResult(&result);
    DeviceParameters expected = result;
    if (edit.startsWith("period")) {
        // "15" minutes becomes 900 s in the write and marks its label bold at once.
        page.cbLoadProfile->setCurrentText("15");
        expected.loadProfilePeriod = 900;
        QVERIFY(bold(page.labelLoadProfile));
    }
    if (edit == "period and speed") {
        page.cbOptoportExchangeRate->setCurrentText("2400");
        expected.optoportBaudRate = 2400;
    }
    if (edit == "reactive") {
        page.cbLoadIndicatorMode->setCurrentIndex(1);
        expected.testOutputMode = 1;
        QVERIFY(bold(page.labelMode));
    }
    if (edit == "serial") {
        QVERIFY(!page.leSerialNumber->isReadOnly());
        page.leSerialNumber->setText("0164055121777");
        expected.serialNumber = "0164055121777";
    }
    // A load-profile change makes task(1) ask a question while it builds the write, so the
    // answerer must exist before that call; the other rows raise no question.
    std::unique_ptr<AnswerQuestion> advice;
    if (edit.startsWith("period"))
        advice = std::make_unique<AnswerQuestion>(QMessageBox::Ok);
    auto* write = dynamic_cast<DeviceParametersWriteTask*>(page.task(1));
    QVERIFY(write);
    if (advice)
        QCOMPARE(advice->text(), "Рекомендуется выполнить сброс профиля мощности!");
    QCOMPARE(write->id(), 170);
    QCOMPARE(write->serialNumber, expected.serialNumber);
    QCOMPARE(write->currentRatio, expected.currentRatio);
    QCOMPARE(write->loadProfilePeriod, expected.loadProfilePeriod);
    QCOMPARE(write->optoportBaudRate, expected.optoportBaudRate);
    QCOMPARE(write->rs485BaudRate, expected.rs485BaudRate);
    QCOMPARE(write->deviceAddress, expected.deviceAddress);
    QCOMPARE(int(write->testOutputMode), int(expected.testOutputMode));
    // The modification is expected to stay out of the write, even though the reading had one.
    QVERIFY(write->modification.isEmpty());
}

void tst_KRDeviceParametersWidget::unchangedFormRefused()
{
    KRDeviceParametersWidget page(48);
    DeviceParametersResult result = reading();
    page.setResult(&result);
    // Changing the speed and setting it back clears the mark, so the form again equals the
    // reading; task(1) then gives no task and a warning answered with Ok instead.
    page.cbRS485ExchangeRate->setCurrentText("9600");
    QVERIFY(bold(page.labelRS485Rate));
    page.cbRS485ExchangeRate->setCurrentText("4800");
    QVERIFY(!bold(page.labelRS485Rate));
    AnswerQuestion warning(QMessageBox::Ok);
    QVERIFY(!page.task(1));
    QCOMPARE(warning.text(), "Не было внесено изменений в параметры");
}

// 19200 bit/s, a 2-minute period, address 12000 and test-output mode 3 are not in the boxes' lists or ranges: the page
// shows them as the meter has them, and a write of another value must not change them (a wrong
// speed or address would cut the meter off).
void tst_KRDeviceParametersWidget::valuesOutsideTheBoxesGoBackAsRead()
{
    KRDeviceParametersWidget page(48);
    DeviceParametersResult result = reading();
    result.rs485BaudRate = 19200;
    // A 2-minute period, absent from the list, is expected to show as its own "2" entry.
    result.loadProfilePeriod = 120;
    result.deviceAddress = 12000;
    result.testOutputMode = 3;
    page.setResult(&result);
    // The speed the list lacks is shown as the meter has it, not as the list's first entry.
    QCOMPARE(page.cbRS485ExchangeRate->currentText(), "19200");
    QVERIFY(!bold(page.labelRS485Rate));
    QCOMPARE(page.cbLoadProfile->currentText(), "2");
    QVERIFY(!bold(page.labelLoadProfile));
    QCOMPARE(page.sbAddres->value(), 12000);
    QVERIFY(!bold(page.labelAddres));
    QCOMPARE(page.cbLoadIndicatorMode->currentText(), "3");
    QVERIFY(!bold(page.labelMode));
    // Changing one in-range field makes the form differ, so a write exists, yet the four
    // out-of-range values must still go out as read.
    page.sbCurrentTransCoefficient->setValue(6);
    auto* write = dynamic_cast<DeviceParametersWriteTask*>(page.task(1));
    QVERIFY(write);
    QCOMPARE(write->rs485BaudRate, 19200);
    QCOMPARE(write->loadProfilePeriod, 120);
    QCOMPARE(write->deviceAddress, 12000);
    QCOMPARE(int(write->testOutputMode), 3);

    // Choosing a listed mode replaces the 3 that was read with 1 in the write and marks the label.
    page.cbLoadIndicatorMode->setCurrentIndex(1);
    QVERIFY(bold(page.labelMode));
    write = dynamic_cast<DeviceParametersWriteTask*>(page.task(1));
    QCOMPARE(int(write->testOutputMode), 1);

    page.sbAddres->setValue(300);
    page.cbRS485ExchangeRate->setCurrentText("2400");
    // "1" minute goes out as 60 s. The period change raises the advice, which is answered inside
    // the braces so the answerer is gone before the checks.
    page.cbLoadProfile->setCurrentText("1");
    QVERIFY(bold(page.labelLoadProfile));
    {
        AnswerQuestion advice(QMessageBox::Ok);
        write = dynamic_cast<DeviceParametersWriteTask*>(page.task(1));
    }
    QVERIFY(write);
    QCOMPARE(write->deviceAddress, 300);
    QCOMPARE(write->rs485BaudRate, 2400);
    QCOMPARE(write->loadProfilePeriod, 60);

    // A later reading inside the lists drops the entries of their own.
    result = reading();
    page.setResult(&result);
    // After the in-range reading the lists again hold 7 periods, 4 speeds and 2 modes, and the
    // selections follow the new values.
    QCOMPARE(page.cbLoadProfile->count(), 7);
    QCOMPARE(page.cbRS485ExchangeRate->count(), 4);
    QCOMPARE(page.cbLoadIndicatorMode->count(), 2);
    QCOMPARE(page.cbLoadProfile->currentText(), "30");
    QCOMPARE(page.sbAddres->value(), 17);
}

// The ratios are shown as the meter holds them at every level that reads them, empty when it gave none
// or one the box cannot hold; a write of another value carries them as read, whether offered or not.
void tst_KRDeviceParametersWidget::ratiosAsRead_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("offered");
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("voltage");
    QTest::addColumn<QString>("currentText");
    QTest::addColumn<QString>("voltageText");

    // The columns are the access level, whether the meter offers ratios, the current and voltage
    // ratios that were read, and the texts their boxes should show; -3 and the unread zeros show
    // empty.
    QTest::newRow("reader, 5 and 2") << 32 << true << 5 << 2 << "5" << "2";
    QTest::newRow("reader, not read") << 32 << false << 0 << 0 << "" << "";
    QTest::newRow("configurator, not offered, 5 and 2") << 48 << false << 5 << 2 << "5" << "2";
    QTest::newRow("configurator, not offered, not read") << 48 << false << 0 << 0 << "" << "";
    QTest::newRow("configurator, offered, a ratio of -3") << 48 << true << -3 << 2 << "" << "2";
}

void tst_KRDeviceParametersWidget::ratiosAsRead()
{
    QFETCH(int, level);
    QFETCH(bool, offered);
    QFETCH(int, current);
    QFETCH(int, voltage);
    QFETCH(QString, currentText);
    QFETCH(QString, voltageText);
    KRDeviceParametersWidget page(level);
    DeviceParametersResult result = reading();
    result.hasTransformerRatios = offered;
    result.currentRatio = current;
    result.voltageRatio = voltage;
    page.setResult(&result);
    QCOMPARE(page.sbCurrentTransCoefficient->text(), currentText);
    QCOMPARE(page.sbViltageTransCoefficient->text(), voltageText);
    QVERIFY(!bold(page.labelKTT));
    // A period change gives a form that differs, so a write exists, and the current ratio rides in
    // it as read, even when it is -3 or 0.
    page.cbLoadProfile->setCurrentText("15");
    AnswerQuestion advice(QMessageBox::Ok);
    auto* write = dynamic_cast<DeviceParametersWriteTask*>(page.task(1));
    QVERIFY(write);
    QCOMPARE(write->loadProfilePeriod, 900);
    QCOMPARE(write->currentRatio, current);
}

// Until a reading arrives the form holds the page's defaults: Read is offered, Write is not.
void tst_KRDeviceParametersWidget::writeWaitsForAReading()
{
    KRDeviceParametersWidget page(48);
    QVERIFY(page.enableTask(0));
    QVERIFY(!page.enableTask(1));
    DeviceParametersResult result = reading();
    page.setResult(&result);
    QVERIFY(page.enableTask(1));
}

void tst_KRDeviceParametersWidget::writesSimulator()
{
    MeterFixture fixture;
    // Connects to the simulator loaded from three-v5.json at level 48; the test expects its
    // reading to fill the manufacturer and enable the ratios.
    QVERIFY(fixture.connectMeter("three-v5.json", 48));
    KRDeviceParametersWidget page(48);
    QVERIFY(fixture.runTask(page.task(0)));
    QVERIFY(!fixture.results.isEmpty());
    page.setResult(fixture.results.last());
    QVERIFY(!page.leManufacture->text().isEmpty());
    QVERIFY(page.frameCoefficients->isEnabled());
    savePageShot(&page, "device-parameters");
    page.cbLoadProfile->setCurrentText("15");
    // The period becomes 900 s and the current ratio 100, the two values read back from the
    // simulator after the write.
    page.sbCurrentTransCoefficient->setValue(100);
    // The meter is in factory mode: its serial number goes out with every write and must be whole.
    QVERIFY(!page.leSerialNumber->isReadOnly());
    page.leSerialNumber->setText("0164055121777");
    {
        AnswerQuestion advice(QMessageBox::Ok);
        // The period change raises the advice inside task(1), so the answerer's scope encloses the
        // call that builds the write.
        QVERIFY(fixture.runTask(page.task(1)));
    }
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
    QCOMPARE(fixture.meterRaw("1.0.0.8.4.255", 2).toInt(), 900);
    QCOMPARE(fixture.meterRaw("1.0.0.4.2.255", 2).toInt(), 100);
    // The refreshed record may arrive only after the batch ends, so the test waits up to 20 s for
    // a result.
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.results.isEmpty(), 20000);
    page.setResult(fixture.results.last());
    QCOMPARE(page.cbLoadProfile->currentText(), "15");
    QCOMPARE(page.leSerialNumber->text(), "0164055121777");
    // The written result becomes the new reference, so the changed fields show in normal weight.
    QVERIFY(!bold(page.labelLoadProfile));
    QVERIFY(!bold(page.labelKTT));
}

KORVANE_TEST(tst_KRDeviceParametersWidget)
#include "tst_krdeviceparameterswidget.moc"
