/*
 * Lays out one limiter panel and keeps a change mark for each value. The value setters store a
 * reference, and the highlight slots mark a label or box while the shown value differs from it.
 * Enabling follows the check boxes: the on box enables the threshold, the duration and the load
 * box. The load box, only while the on box is also not Unchecked, enables the load time.
 * setEnableHighlight wires the highlight slots to user edits; the value setters also call most of
 * them directly.
 */
#include "settingspages/krlimiterwidget.h"

#include "settingspages/krsettingspage.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

using KRSettingsPage::markChanged;

namespace {

// Fixed height 22 matches the spin boxes from rowBox, so each row's label and box line up.
QLabel* rowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFixedHeight(22);
    return label;
}

// Works for both QSpinBox and QDoubleSpinBox; every value box gets the same fixed 91 by 22 size.
template <class Box>
Box* rowBox(QWidget* parent)
{
    auto* box = new Box(parent);
    box->setFixedSize(91, 22);
    return box;
}

}  // namespace

KRLimiterWidget::KRLimiterWidget(QWidget* parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel);
    frame->setLineWidth(1);
    frame->setFixedSize(330, 160);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);

    titleLabel = new QLabel(tr("Ограничитель"), frame);
    titleLabel->setObjectName(QStringLiteral("title"));
    titleLabel->setAlignment(Qt::AlignCenter);
    titleLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    titleLabel->setFixedHeight(22);
    onCheckBox = new QCheckBox(tr("Включено"), frame);
    activeThresholdLabel = rowLabel(tr("Активный порог"), frame);
    activeThresholdSpinBox = rowBox<QDoubleSpinBox>(frame);
    exceedingDurationLabel = rowLabel(tr("Длительность превышения, сек"), frame);
    exceedingDurationSpinBox = rowBox<QSpinBox>(frame);
    exceedingDurationSpinBox->setValue(-1);
    onLoadCheckBox = new QCheckBox(tr("Включение нагрузки"), frame);
    timeOnLoadLabel = rowLabel(tr("Время включения нагрузки, сек"), frame);
    timeOnLoadSpinBox = rowBox<QSpinBox>(frame);

    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(titleLabel);
    // Each row indented by its level: the on group under the limiter, the load group under the load box.
    const auto row = [column](int indent, QWidget* first, QWidget* second) {
        auto* line = new QHBoxLayout();
        line->setContentsMargins(5 + indent, 0, 5, 0);
        // The first widget takes stretch 1, so the box, when given, sits at the row's right edge;
        // check-box rows pass null.
        line->addWidget(first, 1);
        if (second)
            line->addWidget(second);
        column->addLayout(line);
    };
    row(0, onCheckBox, nullptr);
    row(9, activeThresholdLabel, activeThresholdSpinBox);
    row(9, exceedingDurationLabel, exceedingDurationSpinBox);
    row(9, onLoadCheckBox, nullptr);
    row(18, timeOnLoadLabel, timeOnLoadSpinBox);
    column->addStretch();
    KRSettingsPage::fitPanel(this);

    // These enable links are permanent; setEnableHighlight never touches them.
    connect(onCheckBox, &QCheckBox::stateChanged, this, &KRLimiterWidget::setEnableOnGroup);
    connect(onLoadCheckBox, &QCheckBox::stateChanged, this, &KRLimiterWidget::setEnableOnLoadGroup);
    // No stateChanged fires at construction, so the initial enable state is applied once here;
    // this call also settles the load group.
    setEnableOnGroup(onCheckBox->checkState());
}

KRLimiterWidget::~KRLimiterWidget() = default;

QString KRLimiterWidget::text() const { return titleLabel->text(); }
Qt::CheckState KRLimiterWidget::on() const { return onCheckBox->checkState(); }
Qt::CheckState KRLimiterWidget::onLoad() const { return onLoadCheckBox->checkState(); }
QString KRLimiterWidget::textActiveThreshold() const { return activeThresholdLabel->text(); }
double KRLimiterWidget::valueActiveThreshold() const { return activeThresholdSpinBox->value(); }
int KRLimiterWidget::decimalsActiveThreshold() const { return activeThresholdSpinBox->decimals(); }
double KRLimiterWidget::minActiveThreshold() const { return activeThresholdSpinBox->minimum(); }
double KRLimiterWidget::maxActiveThreshold() const { return activeThresholdSpinBox->maximum(); }
int KRLimiterWidget::valueExceedingDuration() const { return exceedingDurationSpinBox->value(); }
int KRLimiterWidget::minExceedingDuration() const { return exceedingDurationSpinBox->minimum(); }
int KRLimiterWidget::maxExceedingDuration() const { return exceedingDurationSpinBox->maximum(); }
int KRLimiterWidget::valueTimeOnLoad() const { return timeOnLoadSpinBox->value(); }
int KRLimiterWidget::minTimeOnLoad() const { return timeOnLoadSpinBox->minimum(); }
int KRLimiterWidget::maxTimeOnLoad() const { return timeOnLoadSpinBox->maximum(); }
// isHidden rather than isVisible, so the answer reflects setVisibleActiveThreshold even before the
// panel is shown.
bool KRLimiterWidget::activeThresholdVisible() const { return !activeThresholdSpinBox->isHidden(); }

void KRLimiterWidget::setEnableHighlight(bool on)
{
    if (on) {
        // UniqueConnection keeps repeated calls with true from connecting twice, which would run
        // each highlight slot twice per change.
        connect(onCheckBox, &QCheckBox::stateChanged, this, &KRLimiterWidget::highlightOnGroup, Qt::UniqueConnection);
        connect(onLoadCheckBox, &QCheckBox::stateChanged, this, &KRLimiterWidget::highlightOnLoadGroup,
                Qt::UniqueConnection);
        connect(activeThresholdSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
                &KRLimiterWidget::highlightActiveThresholdLabel, Qt::UniqueConnection);
        connect(exceedingDurationSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
                &KRLimiterWidget::highlightExceedingDurationLabel, Qt::UniqueConnection);
        connect(timeOnLoadSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
                &KRLimiterWidget::highlightTimeOnLoadLabel, Qt::UniqueConnection);
        return;
    }
    // Removes only the highlight slots; the enable connections made in the constructor stay.
    disconnect(onCheckBox, &QCheckBox::stateChanged, this, &KRLimiterWidget::highlightOnGroup);
    disconnect(onLoadCheckBox, &QCheckBox::stateChanged, this, &KRLimiterWidget::highlightOnLoadGroup);
    disconnect(activeThresholdSpinBox, qOverload<double>(&QDoubleSpinBox::valueChanged), this,
               &KRLimiterWidget::highlightActiveThresholdLabel);
    disconnect(exceedingDurationSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
               &KRLimiterWidget::highlightExceedingDurationLabel);
    disconnect(timeOnLoadSpinBox, qOverload<int>(&QSpinBox::valueChanged), this,
               &KRLimiterWidget::highlightTimeOnLoadLabel);
}

void KRLimiterWidget::setOnCheckBoxReadOnly(bool readOnly)
{
    KRSettingsPage::setCheckBoxReadOnly(onCheckBox, readOnly);
}

void KRLimiterWidget::setOnLoadCheckBoxReadOnly(bool readOnly)
{
    KRSettingsPage::setCheckBoxReadOnly(onLoadCheckBox, readOnly);
}

void KRLimiterWidget::setActiveThresholdSpinBoxReadOnly(bool readOnly)
{
    activeThresholdSpinBox->setReadOnly(readOnly);
}

void KRLimiterWidget::setExceedingDurationSpinBoxReadOnly(bool readOnly)
{
    exceedingDurationSpinBox->setReadOnly(readOnly);
}

void KRLimiterWidget::setTimeOnLoadSpinBoxReadOnly(bool readOnly)
{
    timeOnLoadSpinBox->setReadOnly(readOnly);
}

// One flag applied to all five editors; the title and labels are unaffected.
void KRLimiterWidget::setReadOnly(bool readOnly)
{
    setOnCheckBoxReadOnly(readOnly);
    setOnLoadCheckBoxReadOnly(readOnly);
    setActiveThresholdSpinBoxReadOnly(readOnly);
    setExceedingDurationSpinBoxReadOnly(readOnly);
    setTimeOnLoadSpinBoxReadOnly(readOnly);
}

void KRLimiterWidget::setText(QString text) { titleLabel->setText(text); }

// The reference is stored before the box changes, so the highlight compares with the new value.
// highlightOnGroup is called directly because setCheckState emits nothing when the state is
// unchanged; this way the duration display and the marks are reset even with highlighting off.
void KRLimiterWidget::setCheckStateOn(Qt::CheckState state)
{
    storedOnState = state;
    onCheckBox->setCheckState(state);
    highlightOnGroup(state);
}

// Unlike setCheckStateOn, this does not call highlightOnLoadGroup. The load-time reset and marks
// follow only through stateChanged, that is, only when the state actually changes and highlighting
// is on.
void KRLimiterWidget::setCheckStateOnLoad(Qt::CheckState state)
{
    storedOnLoadState = state;
    onLoadCheckBox->setCheckState(state);
}

// Reference first, then the box; the direct highlight call then finds value equal to reference and
// clears the mark.
void KRLimiterWidget::setValueTimeOnLoad(int value)
{
    storedTimeOnLoad = value;
    timeOnLoadSpinBox->setValue(value);
    highlightTimeOnLoadLabel(value);
}

void KRLimiterWidget::setMinTimeOnLoad(int value) { timeOnLoadSpinBox->setMinimum(value); }
void KRLimiterWidget::setMaxTimeOnLoad(int value) { timeOnLoadSpinBox->setMaximum(value); }
void KRLimiterWidget::setTextActiveThreshold(QString text) { activeThresholdLabel->setText(text); }

// The box rounds to its decimals, so the shown value can differ from the stored one; the highlight
// therefore compares through sameValue at the box's current decimals.
void KRLimiterWidget::setValueActiveThreshold(double value)
{
    storedActiveThreshold = value;
    activeThresholdSpinBox->setValue(value);
    highlightActiveThresholdLabel(value);
}

void KRLimiterWidget::setDecimalsActiveThreshold(int value) { activeThresholdSpinBox->setDecimals(value); }
void KRLimiterWidget::setMinActiveThreshold(double value) { activeThresholdSpinBox->setMinimum(value); }
void KRLimiterWidget::setMaxActiveThreshold(double value) { activeThresholdSpinBox->setMaximum(value); }

void KRLimiterWidget::setValueExceedingDuration(int value)
{
    storedExceedingDuration = value;
    exceedingDurationSpinBox->setValue(value);
    highlightExceedingDurationLabel(value);
}

void KRLimiterWidget::setMinExceedingDuration(int value) { exceedingDurationSpinBox->setMinimum(value); }
void KRLimiterWidget::setMaxExceedingDuration(int value) { exceedingDurationSpinBox->setMaximum(value); }

// Hides the label and the box together; the threshold row's layout stays in place.
void KRLimiterWidget::setVisibleActiveThreshold(bool value)
{
    activeThresholdLabel->setVisible(value);
    activeThresholdSpinBox->setVisible(value);
}

void KRLimiterWidget::highlightActiveThresholdLabel(double value)
{
    markChanged(activeThresholdLabel,
                !KRSettingsPage::sameValue(value, storedActiveThreshold, activeThresholdSpinBox->decimals()));
}

void KRLimiterWidget::highlightExceedingDurationLabel(int value)
{
    markChanged(exceedingDurationLabel, value != storedExceedingDuration);
}

void KRLimiterWidget::highlightTimeOnLoadLabel(int value)
{
    markChanged(timeOnLoadLabel, value != storedTimeOnLoad);
}

void KRLimiterWidget::showDuration(QSpinBox* box, int state, int reference)
{
    // Any state but Unchecked counts as on, so a PartiallyChecked (unread) box also shows the
    // reference.
    if (state != Qt::Unchecked)
        box->setValue(reference);
    else
        box->clear();
}

// Runs for the on box. It resets the duration display, then sets both marks by the check state
// alone, overriding any value mark that the duration change just raised.
void KRLimiterWidget::highlightOnGroup(int state)
{
    showDuration(exceedingDurationSpinBox, state, storedExceedingDuration);
    // Example: a reference of PartiallyChecked, set for an unread state, makes both Checked and
    // Unchecked count as changed.
    const bool changed = state != storedOnState;
    markChanged(exceedingDurationLabel, changed);
    markChanged(onCheckBox, changed);
}

void KRLimiterWidget::highlightOnLoadGroup(int state)
{
    showDuration(timeOnLoadSpinBox, state, storedTimeOnLoad);
    const bool changed = state != storedOnLoadState;
    markChanged(timeOnLoadLabel, changed);
    markChanged(onLoadCheckBox, changed);
}

// PartiallyChecked counts as on here. The load group is re-evaluated at the end because its enable
// depends on both boxes.
void KRLimiterWidget::setEnableOnGroup(int state)
{
    const bool on = state != Qt::Unchecked;
    for (QWidget* widget : std::initializer_list<QWidget*>{activeThresholdLabel, activeThresholdSpinBox,
                                                           exceedingDurationLabel, exceedingDurationSpinBox,
                                                           onLoadCheckBox})
        widget->setEnabled(on);
    setEnableOnLoadGroup(onLoadCheckBox->checkState());
}

void KRLimiterWidget::setEnableOnLoadGroup(int state)
{
    // Example: on box Checked and load box Unchecked leave the load time disabled; both must be
    // other than Unchecked.
    const bool on = onCheckBox->checkState() != Qt::Unchecked && state != Qt::Unchecked;
    timeOnLoadLabel->setEnabled(on);
    timeOnLoadSpinBox->setEnabled(on);
}
