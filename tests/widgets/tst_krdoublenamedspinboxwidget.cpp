// Drives KRDoubleNamedSpinBoxWidget through its setters, spin boxes and check box and reads the
// label weights that mark changed values; compare() against a table of decimals.

#include "widgets/krdoublenamedspinboxwidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include "testregistry.h"

#include <QtTest>

#include <limits>

namespace {

// Checks how KRDoubleNamedSpinBoxWidget marks edits. A row's label turns bold while its spin box
// differs from the value last given to a setter, and turns back when the two are equal. The check
// box is marked the same way and enables or disables both rows. The widget's parts and stored
// values are public members and are inspected directly. The free function compare is checked on
// its own, with a table of values and decimal counts.
constexpr int bold = 75;
// Font weights are compared exactly with these two values, so a change to the widget's weights
// must be made here too.
constexpr int unchanged = 57;

} // namespace

class TestKRDoubleNamedSpinBoxWidget : public QObject
{
    Q_OBJECT

private slots:
    void compareDigits_data();
    void compareDigits();
    void changedValueMarkedAndReset_data();
    void changedValueMarkedAndReset();
    void checkBoxMarksAndEnables();
    void highlightOffLeavesWeights();
    void properties();
    void readOnly();
};

// Every row fits one rule: values are equal when they differ by less than 10 to the minus digits.
// For example, 1.00004 and 1.0 differ by 0.00004, which is below 0.0001, while 1.0002 does not
// pass.
void TestKRDoubleNamedSpinBoxWidget::compareDigits_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("equal");

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("differs in the fifth decimal, 4 digits") << 1.00004 << 1.0 << 4 << true;
    QTest::newRow("differs in the fourth decimal, 4 digits") << 1.0002 << 1.0 << 4 << false;
    QTest::newRow("half apart, 0 digits") << 2.5 << 2.0 << 0 << true;
    // A difference of 1 is not below 10^0 = 1, so the bound is strict.
    QTest::newRow("exactly 1 apart, 0 digits: strict") << 3.0 << 2.0 << 0 << false;
    QTest::newRow("order does not matter") << 1.0 << 1.0002 << 4 << false;
    QTest::newRow("two decimals, 0.004 apart") << 5.004 << 5.0 << 2 << true;
    QTest::newRow("two decimals, 0.02 apart") << 5.02 << 5.0 << 2 << false;
    QTest::newRow("negative values") << -7.25 << -7.25 << 6 << true;
    QTest::newRow("NaN") << nan << 1.0 << 4 << false;
    // NaN is never equal, not even to itself.
    QTest::newRow("NaN against NaN") << nan << nan << 0 << false;
}

void TestKRDoubleNamedSpinBoxWidget::compareDigits()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(int, digits);
    QFETCH(bool, equal);
    // The cast matches the digits parameter, which is of type unsigned char.
    QCOMPARE(compare(a, b, static_cast<unsigned char>(digits)), equal);
}

void TestKRDoubleNamedSpinBoxWidget::changedValueMarkedAndReset_data()
{
    QTest::addColumn<bool>("top");
    QTest::newRow("top row") << true;
    QTest::newRow("bottom row") << false;
}

void TestKRDoubleNamedSpinBoxWidget::changedValueMarkedAndReset()
{
    QFETCH(bool, top);
    KRDoubleNamedSpinBoxWidget widget;
    widget.setEnableHighlight(true);
    QDoubleSpinBox* spinBox = top ? widget.topSpinBox : widget.bottomSpinBox;
    QLabel* label = top ? widget.topLabel : widget.bottomLabel;
    QLabel* other = top ? widget.bottomLabel : widget.topLabel;
    // Two decimals keep 5.01 distinct from 5.00, and a maximum of 100 leaves room above 5.
    spinBox->setDecimals(2);
    spinBox->setMaximum(100);

    if (top)
        widget.setValueTop(5.0);
    else
        widget.setValueBottom(5.0);
    // The setter records 5.0 as the reference that later values are compared with.
    QCOMPARE(top ? widget.storedTopValue : widget.storedBottomValue, 5.0);
    QCOMPARE(label->font().weight(), unchanged);

    spinBox->setValue(5.01);
    QCOMPARE(label->font().weight(), bold);
    // Only the edited row's label is marked.
    QVERIFY(other->font().weight() != bold);
    spinBox->setValue(5.00);
    QCOMPARE(label->font().weight(), unchanged);
}

void TestKRDoubleNamedSpinBoxWidget::checkBoxMarksAndEnables()
{
    KRDoubleNamedSpinBoxWidget widget;
    QVERIFY(widget.checkBox->isChecked());
    // The check box starts checked; setChecked(true) makes checked the reference state.
    widget.setChecked(true);
    QCOMPARE(widget.checkBox->font().weight(), unchanged);

    widget.checkBox->setChecked(false);
    QCOMPARE(widget.checkBox->font().weight(), bold);
    // Unchecking disables both labels and both spin boxes.
    for (QWidget* part : {static_cast<QWidget*>(widget.topLabel), static_cast<QWidget*>(widget.topSpinBox),
                          static_cast<QWidget*>(widget.bottomLabel), static_cast<QWidget*>(widget.bottomSpinBox)})
        QVERIFY(!part->isEnabled());

    widget.checkBox->setChecked(true);
    QCOMPARE(widget.checkBox->font().weight(), unchanged);
    QVERIFY(widget.topSpinBox->isEnabled());
    QVERIFY(widget.bottomLabel->isEnabled());
}

void TestKRDoubleNamedSpinBoxWidget::highlightOffLeavesWeights()
{
    KRDoubleNamedSpinBoxWidget widget;
    widget.setEnableHighlight(true);
    // Calling it twice must not add a second set of connections.
    widget.setEnableHighlight(true);  // twice: still one connection each
    widget.setValueTop(1.0);
    widget.setChecked(true);
    widget.topSpinBox->setValue(2.0);
    QCOMPARE(widget.topLabel->font().weight(), bold);

    widget.setEnableHighlight(false);
    widget.topSpinBox->setValue(1.0);
    // With highlighting off, returning to the stored value no longer clears the bold weight.
    QCOMPARE(widget.topLabel->font().weight(), bold);
    widget.checkBox->setChecked(false);  // the enabling link stays and marks the check box
    QCOMPARE(widget.checkBox->font().weight(), bold);
}

void TestKRDoubleNamedSpinBoxWidget::properties()
{
    KRDoubleNamedSpinBoxWidget widget;
    // The maximum and decimals are set before the value: with QDoubleSpinBox defaults of 99.99 and
    // two decimals, 220.125 could not be held.
    QVERIFY(widget.setProperty("maximumTop", 500.0));
    QVERIFY(widget.setProperty("decimalsTop", 3.0));
    QVERIFY(widget.setProperty("valueTop", 220.125));
    QVERIFY(widget.setProperty("checked", false));
    QVERIFY(widget.setProperty("textTop", QStringLiteral("Порог, В")));
    QCOMPARE(widget.topSpinBox->decimals(), 3);
    QCOMPARE(widget.property("decimalsTop").toDouble(), 3.0);
    QCOMPARE(widget.storedTopValue, 220.125);
    QCOMPARE(widget.property("valueTop").toDouble(), 220.125);
    QCOMPARE(widget.storedChecked, false);
    QCOMPARE(widget.property("textTop").toString(), QStringLiteral("Порог, В"));
}

void TestKRDoubleNamedSpinBoxWidget::readOnly()
{
    KRDoubleNamedSpinBoxWidget widget;
    widget.setReadOnly(true);
    QVERIFY(widget.topSpinBox->isReadOnly());
    QVERIFY(widget.bottomSpinBox->isReadOnly());
    // In read-only mode the check box ignores the mouse and takes no focus.
    QVERIFY(widget.checkBox->testAttribute(Qt::WA_TransparentForMouseEvents));
    QCOMPARE(widget.checkBox->focusPolicy(), Qt::NoFocus);
    widget.setReadOnly(false);
    QVERIFY(!widget.checkBox->testAttribute(Qt::WA_TransparentForMouseEvents));
    // Leaving read-only mode restores StrongFocus.
    QCOMPARE(widget.checkBox->focusPolicy(), Qt::StrongFocus);
}

KORVANE_TEST(TestKRDoubleNamedSpinBoxWidget)
#include "tst_krdoublenamedspinboxwidget.moc"
