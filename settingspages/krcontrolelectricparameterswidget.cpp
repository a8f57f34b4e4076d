/*
 * Builds the page of network limits: a nominal voltage box, an out-of-limits counter with a reset
 * button and four switchable limits, each with a threshold and a time. task(0) asks for a read and
 * task(1) builds a write from the boxes. setResult stores the reading in read, fills the boxes,
 * marks the fields the reading lacked and then stores in shown what the boxes display. With a
 * reading present, task(1) and editedLimits compare each box against shown and read. Edits made
 * before a reading arrives are registered with unsaved by meter attribute; they are taken aside at
 * the start of setResult and put back at its end.
 */
#include "settingspages/krcontrolelectricparameterswidget.h"

#include "dispatch/abstracttask.h"
#include "meter-settings/controlelectricparametersresult.h"
#include "meter-settings/controlelectricparameterswritetask.h"
#include "settingspages/krdumplineeditwidget.h"
#include "settingspages/krsettingspage.h"
#include "widgets/krdoublenamedspinboxwidget.h"
#include "widgets/krnamedspinboxwidget.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace {

// Builds one limit panel: the top box is the threshold in the given unit, with the given decimals
// and a range of 1 to maximum, and the bottom box is the time in whole seconds.
KRDoubleNamedSpinBoxWidget* limitBox(const QString& name, const QString& title, const QString& unit, int decimals,
                                     double maximum)
{
    auto* box = new KRDoubleNamedSpinBoxWidget();
    box->setObjectName(name);
    box->setTitle(title);
    box->setTextTop(unit);
    box->setTextBottom(QCoreApplication::translate("KRControlElectricParametersWidget", "Время, сек"));
    box->setCheckText(QCoreApplication::translate("KRControlElectricParametersWidget", "Включено"));
    box->setDecimalsTop(decimals);
    box->setMinimumTop(1);
    box->setMaximumTop(maximum);
    box->setValueTop(1);
    box->setDecimalsBottom(0);
    box->setChecked(false);
    // Until a reading comes, the limit is neither on nor off.
    KRSettingsPage::showUnread(box->checkBox);
    // The top value is set to the minimum first and the text cleared afterwards, so the box is
    // blank and any later reading still counts as a change of value.
    box->topSpinBox->clear();
    box->bottomSpinBox->clear();
    // Bold captions now follow the difference from the values that setValueFixingParametersWidget
    // stores.
    box->setEnableHighlight(true);
    return box;
}

}  // namespace

// accessLevel only decides whether the fields can be edited; the connections and unsaved
// registrations below are made at every level.
KRControlElectricParametersWidget::KRControlElectricParametersWidget(int accessLevel, QWidget* parent)
    : QWidget(parent)
{
    voltageWidget = new KRNamedSpinBoxWidget();
    voltageWidget->setObjectName(QStringLiteral("voltageWidget"));
    voltageWidget->setTitle(tr("Номинальное напряжение"));
    voltageWidget->setText(tr("Значение, В"));
    voltageWidget->setMinimum(1);
    voltageWidget->setMaximum(500);
    // Left blank until the first reading; markNominalVoltage keeps the caption plain while
    // hasReading is false.
    voltageWidget->spinBox->clear();
    voltageOutputBeyondWidget = new KRDumpLineEditWidget();
    voltageOutputBeyondWidget->setObjectName(QStringLiteral("voltageOutputBeyondWidget"));
    voltageOutputBeyondWidget->setTitle(tr("Выход напряжения за пределы"));
    voltageOutputBeyondWidget->setText(tr("Количество"));
    voltageOutputBeyondWidget->lineEdit->clear();
    fixingExcessVoltageWidget = limitBox(QStringLiteral("fixingExcessVoltageWidget"),
                                         tr("Фиксация превышения напряжения"), tr("Значение, В"), 0, 500);
    fixingDropVoltageWidget = limitBox(QStringLiteral("fixingDropVoltageWidget"), tr("Фиксация понижения напряжения"),
                                       tr("Значение, В"), 0, 500);
    fixingExcessFrequencyWidget = limitBox(QStringLiteral("fixingExcessFrequencyWidget"),
                                           tr("Фиксация превышения частоты"), tr("Значение, Гц"), 1, 100);
    fixingDropFrequencyWidget = limitBox(QStringLiteral("fixingDropFrequencyWidget"), tr("Фиксация понижения частоты"),
                                         tr("Значение, Гц"), 1, 100);

    auto* grid = new QGridLayout();
    grid->setObjectName(QStringLiteral("gridLayout"));
    const QList<QWidget*> panels{voltageWidget,           voltageOutputBeyondWidget,   fixingExcessVoltageWidget,
                                 fixingDropVoltageWidget, fixingExcessFrequencyWidget, fixingDropFrequencyWidget};
    // Every panel gets the same fitting before it is placed in the two-column grid.
    for (QWidget* panel : panels)
        KRSettingsPage::fitPanel(panel);
    grid->addWidget(voltageWidget, 0, 0);
    grid->addWidget(voltageOutputBeyondWidget, 0, 1);
    grid->addWidget(fixingExcessVoltageWidget, 1, 0);
    grid->addWidget(fixingDropVoltageWidget, 1, 1);
    grid->addWidget(fixingExcessFrequencyWidget, 2, 0);
    grid->addWidget(fixingDropFrequencyWidget, 2, 1);
    KRSettingsPage::buildFrame(this, QStringLiteral("KRControlElectricParametersWidget"), grid);
    resize(879, 511);

    // Below an editable level every field is read-only, yet the dump signal stays connected.
    if (!KRSettingsPage::editable(accessLevel)) {
        voltageWidget->setReadOnly(true);
        voltageOutputBeyondWidget->setReadOnly(true);
        for (KRDoubleNamedSpinBoxWidget* box : {fixingExcessVoltageWidget, fixingDropVoltageWidget,
                                                fixingExcessFrequencyWidget, fixingDropFrequencyWidget})
            box->setReadOnly(true);
    }
    // pressedDump carries whether the user confirmed the reset; emitDumpTask drops an unconfirmed
    // press.
    connect(voltageOutputBeyondWidget, &KRDumpLineEditWidget::pressedDump, this,
            &KRControlElectricParametersWidget::emitDumpTask);
    // Every change of the nominal voltage checks again whether its caption should be bold.
    connect(voltageWidget->spinBox, qOverload<int>(&QSpinBox::valueChanged), this,
            &KRControlElectricParametersWidget::markNominalVoltage);

    // The meter attribute each field writes: a limit's check box and threshold share the threshold,
    // which holds the "off" value of a switched-off limit.
    unsaved.add(QStringLiteral("1.0.0.6.0.255"), 2, [this] { return QVariant(voltageWidget->value()); },
                [this](const QVariant& typed) { voltageWidget->spinBox->setValue(typed.toInt()); });
    // Pairs each limit box with the attribute names of its threshold and its time; the loop below
    // registers two unsaved entries per limit.
    const struct
    {
        KRDoubleNamedSpinBoxWidget* box;
        const char* threshold;
        const char* time;
    } limits[] = {{fixingExcessVoltageWidget, "1.0.12.35.0.255", "1.0.12.44.0.255"},
                  {fixingDropVoltageWidget, "1.0.12.31.0.255", "1.0.12.43.0.255"},
                  {fixingExcessFrequencyWidget, "1.0.14.35.0.255", "1.0.14.44.0.255"},
                  {fixingDropFrequencyWidget, "1.0.14.31.0.255", "1.0.14.43.0.255"}};
    for (const auto& limit : limits) {
        KRDoubleNamedSpinBoxWidget* box = limit.box;
        // The threshold entry saves the check state and the threshold as a two-item list.
        // QList::value gives a default for a missing index, so a shorter list restores as
        // unchecked and 0.
        unsaved.add(
            QLatin1String(limit.threshold), 2, [box] { return QVariant(QVariantList{box->checked(), box->valueTop()}); },
            [box](const QVariant& typed) {
                box->checkBox->setChecked(typed.toList().value(0).toBool());
                box->topSpinBox->setValue(typed.toList().value(1).toDouble());
            });
        // The time is saved as the bottom box's double value and restored without a cast to int.
        unsaved.add(QLatin1String(limit.time), 2, [box] { return QVariant(box->valueBottom()); },
                    [box](const QVariant& typed) { box->bottomSpinBox->setValue(typed.toDouble()); });
    }
}

KRControlElectricParametersWidget::~KRControlElectricParametersWidget() = default;

// Mode 0 builds a read task and mode 1 a write. Any other mode makes no new task after
// currentTaskClear.
AbstractTask* KRControlElectricParametersWidget::task(int mode)
{
    currentTaskClear();
    if (mode == 0) {
        currentTask = new ControlElectricParametersTask();
    } else if (mode == 1) {
        auto* write = new ControlElectricParametersWriteTask();
        write->nominalVoltage = voltageWidget->value();
        // The counter is parsed from the line edit's text, and text that is not a number gives 0.
        write->outOfLimitsCount = voltageOutputBeyondWidget->lineEdit->text().toInt();
        // Before any reading, shown and read hold no meter values, so the box value goes out
        // unchanged. For example, if the meter reported 600 V and the box clamped it to 500, shown
        // is 500; left untouched, unlessTouched can send back the 600 that was read.
        if (hasReading)
            write->nominalVoltage = static_cast<int>(
                KRSettingsPage::unlessTouched(write->nominalVoltage, shown.nominalVoltage, read.nominalVoltage));
        write->voltageExcess = editedLimits(fixingExcessVoltageWidget, read.voltageExcess, shown.voltageExcess);
        write->voltageDrop = editedLimits(fixingDropVoltageWidget, read.voltageDrop, shown.voltageDrop);
        write->frequencyExcess = editedLimits(fixingExcessFrequencyWidget, read.frequencyExcess, shown.frequencyExcess);
        write->frequencyDrop = editedLimits(fixingDropFrequencyWidget, read.frequencyDrop, shown.frequencyDrop);
        currentTask = write;
    }
    return currentTask;
}

// Builds the limit to write from one panel. read and shown are passed by value, and only their
// enabled, value and time fields are used.
FixingOutputLimits KRControlElectricParametersWidget::editedLimits(KRDoubleNamedSpinBoxWidget* widget,
                                                                   FixingOutputLimits read,
                                                                   FixingOutputLimits shown) const
{
    FixingOutputLimits edited;
    // flagOf turns the check box into the flag and is given the read flag along with the box.
    edited.enabled = KRSettingsPage::flagOf(widget->checkBox, read.enabled);
    // Without a reading, the threshold and time go out exactly as the boxes hold them.
    edited.value = widget->valueTop();
    edited.time = static_cast<int>(widget->valueBottom());
    if (hasReading) {
        // A limit switched on is meant to hold the threshold shown; off, the meter kept none.
        if (edited.enabled == shown.enabled)
            edited.value = KRSettingsPage::unlessTouched(edited.value, shown.value, read.value);
        // The time is compared with what was shown whatever the check box says, so only the
        // threshold depends on the switch.
        edited.time = static_cast<int>(KRSettingsPage::unlessTouched(edited.time, shown.time, read.time));
    }
    return edited;
}

// Results of another type are ignored. Otherwise the steps run in order: set pending edits aside,
// store the reading, fill the boxes, mark what is unread, record what is shown, then put the edits
// back.
void KRControlElectricParametersWidget::setResult(AbstractResult* result)
{
    const auto* limits = KRSettingsPage::resultOf<ControlElectricParametersResult>(result);
    if (!limits)
        return;
    // Takes the pending edits out of the way before the boxes are overwritten; kept.restore at the
    // end writes them back on top of the reading.
    const KRSettingsPage::UnsavedEdits::Kept kept = takeResult(result, limits->read.decoded());
    read = *limits;
    voltageWidget->setValue(limits->nominalVoltage);
    // The box still receives the value from the result, and showUnread then marks it as not read.
    if (!limits->read.has(ControlElectricParametersResult::NominalVoltage))
        KRSettingsPage::showUnread(voltageWidget->spinBox);
    voltageOutputBeyondWidget->setValue(limits->outOfLimitsCount);
    if (!limits->read.has(ControlElectricParametersResult::OutOfLimitsCount))
        KRSettingsPage::showUnread(voltageOutputBeyondWidget->lineEdit);
    // Both lists follow the same order as the field numbers given by valueField and timeField
    // (excess voltage, drop voltage, excess frequency, drop frequency), so the loop index selects
    // all three together.
    const QList<KRDoubleNamedSpinBoxWidget*> boxes{fixingExcessVoltageWidget, fixingDropVoltageWidget,
                                                   fixingExcessFrequencyWidget, fixingDropFrequencyWidget};
    const QList<FixingOutputLimits> values{limits->voltageExcess, limits->voltageDrop, limits->frequencyExcess,
                                           limits->frequencyDrop};
    for (int limit = 0; limit < boxes.size(); ++limit) {
        setValueFixingParametersWidget(boxes.at(limit), values.at(limit));
        // A missing threshold marks both the check box and the threshold as unread, because they
        // are one attribute.
        if (!limits->read.has(ControlElectricParametersResult::valueField(limit))) {
            KRSettingsPage::showUnread(boxes.at(limit)->checkBox);
            KRSettingsPage::showUnread(boxes.at(limit)->topSpinBox);
        }
        if (!limits->read.has(ControlElectricParametersResult::timeField(limit)))
            KRSettingsPage::showUnread(boxes.at(limit)->bottomSpinBox);
    }
    // shown is read back from the boxes after they were filled, so it holds values as clamped by
    // the boxes' ranges rather than as the meter sent them.
    shown.nominalVoltage = voltageWidget->value();
    // flagOf gets the reported flag as well as the box, the same way editedLimits calls it, so the
    // two comparisons agree.
    const auto showing = [](KRDoubleNamedSpinBoxWidget* box, const FixingOutputLimits& value) {
        return FixingOutputLimits{KRSettingsPage::flagOf(box->checkBox, value.enabled), box->valueTop(),
                                  static_cast<int>(box->valueBottom())};
    };
    shown.voltageExcess = showing(fixingExcessVoltageWidget, limits->voltageExcess);
    shown.voltageDrop = showing(fixingDropVoltageWidget, limits->voltageDrop);
    shown.frequencyExcess = showing(fixingExcessFrequencyWidget, limits->frequencyExcess);
    shown.frequencyDrop = showing(fixingDropFrequencyWidget, limits->frequencyDrop);
    // hasReading is set before markNominalVoltage, so the caption is compared with the new shown
    // value and turns plain.
    hasReading = true;
    markNominalVoltage();
    // Restored edits arrive after shown is recorded, so they count as changes against the reading.
    kept.restore();
    // Any task built before this reading is dropped.
    currentTaskClear();
}

void KRControlElectricParametersWidget::markNominalVoltage()
{
    // Never bold before a reading; afterwards bold only while the box differs from the value shown
    // at the last reading.
    KRSettingsPage::markChanged(voltageWidget->label, hasReading && voltageWidget->value() != shown.nominalVoltage);
}

bool KRControlElectricParametersWidget::enableTask(int mode)
{
    // Whether a mode can be offered is left entirely to readGate.
    return readGate.offers(mode);
}

// Loads one limit into its panel. storedChecked is set before the check box changes, and each
// highlight call gets the value just set, so the highlights compare against the new values.
void KRControlElectricParametersWidget::setValueFixingParametersWidget(KRDoubleNamedSpinBoxWidget* widget,
                                                                       const FixingOutputLimits& limits)
{
    widget->storedChecked = limits.enabled;
    KRSettingsPage::showFlag(widget->checkBox, limits.enabled);
    widget->highlightCheckBox(limits.enabled ? Qt::Checked : Qt::Unchecked);
    widget->setValueTop(limits.value);
    widget->highlightTopText(limits.value);
    widget->setValueBottom(limits.time);
    widget->highlightBottomText(limits.time);
}

// An unconfirmed press does nothing. A confirmed one replaces currentTask with a reset of the
// counter and hands that same task out through dumpTask.
void KRControlElectricParametersWidget::emitDumpTask(bool confirmed)
{
    if (!confirmed)
        return;
    currentTaskClear();
    currentTask = new DumpVoltageOutBeyondTask();
    emit dumpTask(currentTask);
}
