/*
 * Builds a fixed 250×115 framed widget with a title, a check box and two labelled double spin
 * boxes. It can show a label, or the check box, in a heavier font when the shown value differs
 * from the one last set in code. setValueTop, setValueBottom and setChecked record their value as
 * the baseline before showing it. The highlight slots compare what is shown against that baseline
 * to 4 decimal places. Unticking the check box disables both rows through setEnabled, which also
 * refreshes the check box's weight. The spin-box labels follow user edits only after
 * setEnableHighlight(true) has connected them.
 */
#include "widgets/krdoublenamedspinboxwidget.h"

#include "widgets/krtitledframe.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Weight given to a label or the check box whose shown value differs from its stored baseline.
constexpr int changedWeight = 75;
// Equal values keep a slightly heavier weight than normal text, so marking never shifts the layout.
constexpr int unchangedWeight = 57;
// Tolerance exponent passed to compare: values closer than 10^-4 count as equal.
constexpr unsigned char highlightDigits = 4;

// Copies the widget's current font and changes only its weight, so the family and size stay as
// they were.
void setWeight(QWidget* widget, bool changed)
{
    QFont font = widget->font();
    font.setWeight(changed ? changedWeight : unchangedWeight);
    widget->setFont(font);
}

// Builds one labelled row. The label comes back through the reference parameter and the
// right-aligned spin box as the result; both are parented to the frame.
QDoubleSpinBox* addRow(const KRTitledFrame& parts, QLabel*& label)
{
    label = new QLabel(parts.frame);
    auto* spinBox = new QDoubleSpinBox(parts.frame);
    spinBox->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    parts.addLabelled(label, spinBox);
    return spinBox;
}

} // namespace

bool compare(double a, double b, unsigned char digits)
{
    return std::fabs(a - b) < std::pow(10.0, -double(digits));
}

KRDoubleNamedSpinBoxWidget::KRDoubleNamedSpinBoxWidget(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Fixed size policy together with the frame's fixed size below keeps the whole widget at
    // 250×115.
    const KRTitledFrame parts = KRTitledFrame::build(this, KRTitledFrame::Spacious);
    parts.frame->setFixedSize(250, 115);
    titleLabel = parts.title;
    auto* checkRow = new QHBoxLayout;
    checkRow->setContentsMargins(9, 0, 9, 0);
    checkBox = new QCheckBox(parts.frame);
    checkBox->setMinimumHeight(22);
    // Ticked before the connection below exists, so both rows start enabled and setEnabled does
    // not run during construction.
    checkBox->setChecked(true);
    checkRow->addWidget(checkBox);
    parts.column->addLayout(checkRow);

    // The top row is built first, so it sits above the bottom row and under the check box.
    topSpinBox = addRow(parts, topLabel);
    bottomSpinBox = addRow(parts, bottomLabel);

    // stateChanged's int reaches this class's setEnabled(int), not QWidget::setEnabled(bool). A
    // state of 0 disables both rows.
    connect(checkBox, &QCheckBox::stateChanged, this, &KRDoubleNamedSpinBoxWidget::setEnabled);
}

// Deletes each child explicitly before the QWidget destructor runs. A deleted child has already
// left its parent's list, so it is not deleted twice.
KRDoubleNamedSpinBoxWidget::~KRDoubleNamedSpinBoxWidget()
{
    delete checkBox;
    delete bottomSpinBox;
    delete bottomLabel;
    delete topSpinBox;
    delete topLabel;
    delete titleLabel;
}

QString KRDoubleNamedSpinBoxWidget::title() const { return titleLabel->text(); }
QString KRDoubleNamedSpinBoxWidget::textTop() const { return topLabel->text(); }
QString KRDoubleNamedSpinBoxWidget::textBottom() const { return bottomLabel->text(); }
double KRDoubleNamedSpinBoxWidget::valueTop() const { return topSpinBox->value(); }
double KRDoubleNamedSpinBoxWidget::decimalsTop() const { return topSpinBox->decimals(); }
double KRDoubleNamedSpinBoxWidget::minimumTop() const { return topSpinBox->minimum(); }
double KRDoubleNamedSpinBoxWidget::maximumTop() const { return topSpinBox->maximum(); }
double KRDoubleNamedSpinBoxWidget::singleStepTop() const { return topSpinBox->singleStep(); }
double KRDoubleNamedSpinBoxWidget::valueBottom() const { return bottomSpinBox->value(); }
double KRDoubleNamedSpinBoxWidget::decimalsBottom() const { return bottomSpinBox->decimals(); }
double KRDoubleNamedSpinBoxWidget::minimumBottom() const { return bottomSpinBox->minimum(); }
double KRDoubleNamedSpinBoxWidget::maximumBottom() const { return bottomSpinBox->maximum(); }
double KRDoubleNamedSpinBoxWidget::singleStepBottom() const { return bottomSpinBox->singleStep(); }
QString KRDoubleNamedSpinBoxWidget::checkText() const { return checkBox->text(); }
bool KRDoubleNamedSpinBoxWidget::checked() const { return checkBox->isChecked(); }

// Blocks mouse clicks and keyboard focus instead of disabling the box. The box keeps its normal
// look, and setChecked can still change it.
void KRDoubleNamedSpinBoxWidget::setCheckBoxReadOnly(bool readOnly)
{
    checkBox->setAttribute(Qt::WA_TransparentForMouseEvents, readOnly);
    checkBox->setFocusPolicy(readOnly ? Qt::NoFocus : Qt::StrongFocus);
}

void KRDoubleNamedSpinBoxWidget::setSpinBoxTopReadOnly(bool readOnly)
{
    topSpinBox->setReadOnly(readOnly);
}

void KRDoubleNamedSpinBoxWidget::setSpinBoxBottomReadOnly(bool readOnly)
{
    bottomSpinBox->setReadOnly(readOnly);
}

void KRDoubleNamedSpinBoxWidget::setReadOnly(bool readOnly)
{
    setCheckBoxReadOnly(readOnly);
    setSpinBoxTopReadOnly(readOnly);
    setSpinBoxBottomReadOnly(readOnly);
}

// UniqueConnection means repeated calls with true connect each slot once, so one change never
// re-weights twice. Calling with false removes all three connections; the check box is still
// re-weighted through setEnabled.
void KRDoubleNamedSpinBoxWidget::setEnableHighlight(bool on)
{
    if (on) {
        connect(checkBox, &QCheckBox::stateChanged, this, &KRDoubleNamedSpinBoxWidget::highlightCheckBox,
                Qt::UniqueConnection);
        connect(topSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &KRDoubleNamedSpinBoxWidget::highlightTopText, Qt::UniqueConnection);
        connect(bottomSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                &KRDoubleNamedSpinBoxWidget::highlightBottomText, Qt::UniqueConnection);
    } else {
        disconnect(checkBox, &QCheckBox::stateChanged, this, &KRDoubleNamedSpinBoxWidget::highlightCheckBox);
        disconnect(topSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                   &KRDoubleNamedSpinBoxWidget::highlightTopText);
        disconnect(bottomSpinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                   &KRDoubleNamedSpinBoxWidget::highlightBottomText);
    }
}

void KRDoubleNamedSpinBoxWidget::setTitle(QString text) { titleLabel->setText(text); }
void KRDoubleNamedSpinBoxWidget::setTextTop(QString text) { topLabel->setText(text); }
void KRDoubleNamedSpinBoxWidget::setTextBottom(QString text) { bottomLabel->setText(text); }
void KRDoubleNamedSpinBoxWidget::setCheckText(QString text) { checkBox->setText(text); }

// Records the baseline first, then shows it. The explicit highlight call is needed because
// setChecked emits nothing when the box already shows value, and the weight must return to normal
// either way.
void KRDoubleNamedSpinBoxWidget::setChecked(bool value)
{
    storedChecked = value;
    checkBox->setChecked(value);
    highlightCheckBox(value ? Qt::Checked : Qt::Unchecked);
}

// The baseline is stored before setValue, so a valueChanged handler connected by
// setEnableHighlight compares the new value with itself. The explicit call resets the weight even
// when no signal fires because the value was already shown.
void KRDoubleNamedSpinBoxWidget::setValueTop(double value)
{
    storedTopValue = value;
    topSpinBox->setValue(value);
    highlightTopText(value);
}

void KRDoubleNamedSpinBoxWidget::setMinimumTop(double value) { topSpinBox->setMinimum(value); }
void KRDoubleNamedSpinBoxWidget::setMaximumTop(double value) { topSpinBox->setMaximum(value); }
void KRDoubleNamedSpinBoxWidget::setSingleStepTop(double value) { topSpinBox->setSingleStep(value); }
void KRDoubleNamedSpinBoxWidget::setDecimalsTop(int value) { topSpinBox->setDecimals(value); }
void KRDoubleNamedSpinBoxWidget::clearTop() { topSpinBox->clear(); }

// Same order as setValueTop: store the baseline, show it, then reset the label's weight.
void KRDoubleNamedSpinBoxWidget::setValueBottom(double value)
{
    storedBottomValue = value;
    bottomSpinBox->setValue(value);
    highlightBottomText(value);
}

void KRDoubleNamedSpinBoxWidget::setMinimumBottom(double value) { bottomSpinBox->setMinimum(value); }
void KRDoubleNamedSpinBoxWidget::setMaximumBottom(double value) { bottomSpinBox->setMaximum(value); }
void KRDoubleNamedSpinBoxWidget::setSingleStepBottom(double value) { bottomSpinBox->setSingleStep(value); }
void KRDoubleNamedSpinBoxWidget::setDecimalsBottom(int value) { bottomSpinBox->setDecimals(value); }
void KRDoubleNamedSpinBoxWidget::clearBottom() { bottomSpinBox->clear(); }

// Handles the check box's stateChanged. The check box's weight is refreshed first. Then 0
// (Unchecked) disables both labels and spin boxes, and 1 (partly ticked) or 2 (Checked) enables
// them.
void KRDoubleNamedSpinBoxWidget::setEnabled(int state)
{
    highlightCheckBox(state);
    const bool on = state != 0;
    topLabel->setEnabled(on);
    topSpinBox->setEnabled(on);
    bottomLabel->setEnabled(on);
    bottomSpinBox->setEnabled(on);
}

// Example: with stored 2.5, a shown 2.50004 keeps normal weight, while 2.51 turns heavy.
void KRDoubleNamedSpinBoxWidget::highlightTopText(double value)
{
    setWeight(topLabel, !compare(value, storedTopValue, highlightDigits));
}

void KRDoubleNamedSpinBoxWidget::highlightBottomText(double value)
{
    setWeight(bottomLabel, !compare(value, storedBottomValue, highlightDigits));
}

// Example: with storedChecked true and state Unchecked (0), (0 != 0) is false, and false differs
// from true, so the box turns heavy. State Checked (2) gives true, which equals the stored value,
// so the weight is normal.
void KRDoubleNamedSpinBoxWidget::highlightCheckBox(int state)
{
    // A partly ticked box shows a flag not read: there is no value yet to differ from.
    setWeight(checkBox, state != Qt::PartiallyChecked && (state != Qt::Unchecked) != storedChecked);
}

// Takes a double for the property system and truncates toward zero when converting, so 2.9 gives 2
// decimals.
void KRDoubleNamedSpinBoxWidget::setDecimalsTopProperty(double value)
{
    setDecimalsTop(int(value));
}

void KRDoubleNamedSpinBoxWidget::setDecimalsBottomProperty(double value)
{
    setDecimalsBottom(int(value));
}
