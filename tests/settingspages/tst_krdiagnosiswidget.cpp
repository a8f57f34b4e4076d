// The diagnosis page: a reading to its fields (integers, reals in six significant digits), a later
// reading without a value empties that field instead of keeping the old one, its one read task,
// and the page against the simulator through the dispatcher.
#include "settingspages/krdiagnosiswidget.h"

#include "dispatch/abstracttask.h"
#include "meterfixture.h"
#include "pageshot.h"

#include "testregistry.h"

#include <QLineEdit>
#include <QtTest>

class tst_KRDiagnosisWidget : public QObject
{
    Q_OBJECT

private slots:
    void showsValues_data();
    void showsValues();
    void missingValueShowsEmpty();
    void oneReadTask();
    void readsSimulator();
};

// Each row puts one value under one key and names the line edit that must show it. Integer keys
// are cast to DiagnosisResult::TypeDiagnostic. Unsigned and signed integers appear in full,
// including 4294967295. Reals keep six significant digits: 23.4375 has exactly six and is
// unchanged, the float 3.6f rounds back to 3.6, and 1234567 rounds to 1.23457 and switches to
// exponent form.
void tst_KRDiagnosisWidget::showsValues_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("corrections") << 0 << QVariant(17u) << "leCorrectionCounter" << "17";
    QTest::newRow("case") << 1 << QVariant(2u) << "leCaseOpeningCounter" << "2";
    QTest::newRow("terminal cover") << 2 << QVariant(0u) << "leOpenTerminalCover" << "0";
    QTest::newRow("magnet") << 3 << QVariant(4294967295u) << "leMagneticFieldSensor" << "4294967295";
    QTest::newRow("relay") << 4 << QVariant(9) << "leDisconnectFieldSensor" << "9";
    QTest::newRow("temperature") << 5 << QVariant(23.4375f) << "leTemperatureInside" << "23.4375";
    QTest::newRow("battery 3.6 V") << 6 << QVariant(3.6f) << "leBatteryCharge" << "3.6";
    QTest::newRow("large real: exponent") << 5 << QVariant(1234567.0f) << "leTemperatureInside" << "1.23457e+06";
}

void tst_KRDiagnosisWidget::showsValues()
{
    QFETCH(int, key);
    QFETCH(QVariant, value);
    QFETCH(QString, field);
    QFETCH(QString, text);
    KRDiagnosisWidget page;
    DiagnosisResult result;
    // Only the key under test is present, so the other fields of the page play no part in this
    // row.
    result.values.insert(DiagnosisResult::TypeDiagnostic(key), value);
    page.setResult(&result);
    QCOMPARE(page.findChild<QLineEdit*>(field)->text(), text);
    // A result of another type and a null pointer must both be ignored; the second compare expects
    // the text shown by the DiagnosisResult to be unchanged.
    AbstractResult other;
    page.setResult(&other);
    page.setResult(nullptr);
    QCOMPARE(page.findChild<QLineEdit*>(field)->text(), text);
}

void tst_KRDiagnosisWidget::missingValueShowsEmpty()
{
    KRDiagnosisWidget page;
    DiagnosisResult first;
    first.values.insert(DiagnosisResult::MagneticFieldTriggers, 5u);
    first.values.insert(DiagnosisResult::RelayOpenings, 3);
    first.values.insert(DiagnosisResult::BatteryVoltage, 3.5f);
    page.setResult(&first);
    // The second reading carries only CaseOpenings. The three fields filled by the first reading
    // must be emptied, not left with 5, 3 and 3.5.
    DiagnosisResult second;
    second.values.insert(DiagnosisResult::CaseOpenings, 1u);
    page.setResult(&second);
    QCOMPARE(page.leCaseOpeningCounter->text(), "1");
    QVERIFY(page.leMagneticFieldSensor->text().isEmpty());
    QVERIFY(page.leDisconnectFieldSensor->text().isEmpty());
    QVERIFY(page.leBatteryCharge->text().isEmpty());
}

void tst_KRDiagnosisWidget::oneReadTask()
{
    KRDiagnosisWidget page;
    // The page offers exactly one task, at index 0, and the test expects id 73 for it. Repeated
    // calls must return the same pointer, and asking for index 1 must yield null and must not
    // replace it.
    AbstractTask* read = page.task(0);
    QVERIFY(read);
    QCOMPARE(read->id(), 73);
    QCOMPARE(page.task(0), read);
    QVERIFY(!page.task(1));
    QCOMPARE(page.task(0), read);
    QVERIFY(!page.enableTask(1));
}

void tst_KRDiagnosisWidget::readsSimulator()
{
    MeterFixture fixture;
    // The simulator is loaded from a meter description and connected with 32 as its second
    // argument. The page's read task then runs through the fixture, and its last result feeds the
    // page.
    QVERIFY(fixture.connectMeter("single-fw512.json", 32));
    KRDiagnosisWidget page;
    QVERIFY(fixture.runTask(page.task(0)));
    QVERIFY(!fixture.results.isEmpty());
    page.setResult(fixture.results.last());
    // The counters must match the simulator's raw attribute 2 of these objects, rendered the same
    // way QVariant::toString renders it.
    QCOMPARE(page.leCorrectionCounter->text(), fixture.meterRaw("0.0.96.2.0.255", 2).toString());
    QCOMPARE(page.leCaseOpeningCounter->text(), fixture.meterRaw("0.0.96.20.0.255", 2).toString());
    savePageShot(&page, "diagnosis");
    // Every line edit on the page must be filled after a real read; the object name is the failure
    // message, so the empty field is named.
    for (QLineEdit* field : page.findChildren<QLineEdit*>())
        QVERIFY2(!field->text().isEmpty(), qPrintable(field->objectName()));
}

KORVANE_TEST(tst_KRDiagnosisWidget)
#include "tst_krdiagnosiswidget.moc"
