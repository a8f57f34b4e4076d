/*
 * Builds the relay page: a mode group, relay buttons, cover-opening flags and one KRLimiterWidget
 * per limiter. Three-phase pages get five limiters; single-phase pages add a sixth for
 * differential current. A reading goes through setResult into showReading, which paints the relay
 * state, shows each flag or marks it unread, and fills every limiter. For each limiter it records
 * both the read values and what the panel then shows. limiterOf and the write task hand
 * KRSettingsPage the edited values together with those records. The relay buttons ask for
 * confirmation and emit their own task instead of returning it from task.
 */
#include "settingspages/krloadcontrolwidget.h"

#include "dispatch/abstracttask.h"
#include "meter-settings/loadcontrolresult.h"
#include "meter-settings/loadcontrolwritetask.h"
#include "settingspages/krlimiterwidget.h"
#include "settingspages/krsettingspage.h"
#include "widgets/krgroupwidget.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Minimum height 22, the same as the limiter rows.
QCheckBox* checkBox(const QString& name, const QString& text)
{
    auto* box = new QCheckBox(text);
    box->setObjectName(name);
    box->setMinimumHeight(22);
    return box;
}

// Per-limiter settings consumed by limiter(): object name, title, threshold caption, decimals,
// range and initial threshold.
struct LimiterForm
{
    const char* name;
    QString title;
    QString unit;  // empty: the threshold is hidden
    int decimals;
    double minimum;
    double maximum;
    double first;  // below minimum: none
};

// Order matters here. Decimals and range are set before any value, so the initial threshold is
// neither clamped to a spin box's default range nor rounded to its default decimals. References
// are set next. All three boxes are then cleared so the panel starts empty, and highlighting is
// enabled last so none of this setup raises marks through signals. Example: the power form's first
// of -1 lies below its minimum of 0.1, so no initial threshold is set.
KRLimiterWidget* limiter(const LimiterForm& form, bool startOff)
{
    auto* panel = new KRLimiterWidget();
    panel->setObjectName(QString::fromLatin1(form.name));
    panel->setText(form.title);
    if (form.unit.isEmpty()) {
        panel->setVisibleActiveThreshold(false);
    } else {
        panel->setTextActiveThreshold(form.unit);
        panel->setDecimalsActiveThreshold(form.decimals);
        panel->setMinActiveThreshold(form.minimum);
        panel->setMaxActiveThreshold(form.maximum);
        if (form.first >= form.minimum)
            panel->setValueActiveThreshold(form.first);
    }
    panel->setMinExceedingDuration(0);
    panel->setMaxExceedingDuration(100000000);
    panel->setValueExceedingDuration(0);
    panel->setMinTimeOnLoad(0);
    panel->setMaxTimeOnLoad(100000000);
    panel->setCheckStateOnLoad(Qt::Unchecked);
    // Only with startOff is setCheckStateOn called, which also sets the on reference and resets
    // the duration display; otherwise the reference keeps its Unchecked default.
    if (startOff)
        panel->setCheckStateOn(Qt::Unchecked);
    panel->activeThresholdSpinBox->clear();
    panel->exceedingDurationSpinBox->clear();
    panel->timeOnLoadSpinBox->clear();
    panel->setEnableHighlight(true);
    return panel;
}

}  // namespace

// Single-phase page: delegates with threePhase false, which adds the differential current limiter.
KRLoadControlWidget::KRLoadControlWidget(int accessLevel, QWidget* parent)
    : KRLoadControlWidget(accessLevel, false, parent)
{
}

KRLoadControlWidget::KRLoadControlWidget(int accessLevel, bool threePhase, QWidget* parent) : QWidget(parent)
{
    auto* stateTitle = new QLabel(tr("Состояние реле: "));
    stateTitle->setObjectName(QStringLiteral("tl_stateRele"));
    stateTitle->setMinimumHeight(22);
    stateRele = new QLabel(tr("Отключено"));
    stateRele->setObjectName(QStringLiteral("stateRele"));
    stateRele->setStyleSheet(QStringLiteral("background-color: red;"));
    stateRele->setMinimumWidth(153);
    stateRele->setFrameShape(QFrame::StyledPanel);
    stateRele->setAlignment(Qt::AlignCenter);
    alwaysOn = checkBox(QStringLiteral("alwaysOn"), tr("Включено всегда"));
    confirmOn = checkBox(QStringLiteral("confirmOn"), tr("Подтверждение включения нагрузки кнопкой"));
    allowMeterTurnOn = checkBox(QStringLiteral("allowMeterTurnOn"), tr("Разрешить прибору учета включать нагрузку"));
    auto* modeLayout = new QGridLayout();
    auto* stateRow = new QHBoxLayout();
    stateRow->addWidget(stateTitle);
    stateRow->addWidget(stateRele);
    stateRow->addStretch();
    modeLayout->addLayout(stateRow, 0, 0);
    modeLayout->addWidget(alwaysOn, 1, 0);
    modeLayout->addWidget(confirmOn, 2, 0);
    modeLayout->addWidget(allowMeterTurnOn, 3, 0);
    KRGroupWidget* modeControl = KRSettingsPage::group(QStringLiteral("modeControl"), QStringLiteral("page"),
                                       tr("Выбор режима управления"), QSize(330, 160), modeLayout);

    turnOnRele = new QPushButton(tr("Включить"));
    turnOnRele->setObjectName(QStringLiteral("turnOnRele"));
    turnOffRele = new QPushButton(tr("Отключить"));
    turnOffRele->setObjectName(QStringLiteral("turnOffRele"));
    auto* relayLayout = new QHBoxLayout();
    relayLayout->setSpacing(15);
    for (QPushButton* button : {turnOnRele, turnOffRele}) {
        button->setMinimumHeight(26);
        button->setMaximumHeight(30);
        relayLayout->addWidget(button);
    }
    KRGroupWidget* loadControl = KRSettingsPage::group(QStringLiteral("loadControl"), QStringLiteral("page_2"),
                                       tr("Управление нагрузкой"), QSize(330, 75), relayLayout);

    openCaseCover = checkBox(QStringLiteral("openCaseCover"), tr("Открытие крышки корпуса"));
    openTerminalCover = checkBox(QStringLiteral("openTerminalCover"), tr("Открытие клеммной крышки"));
    auto* coverLayout = new QVBoxLayout();
    coverLayout->addWidget(openCaseCover);
    coverLayout->addWidget(openTerminalCover);
    KRGroupWidget* offSettings = KRSettingsPage::group(QStringLiteral("offSettings"), QStringLiteral("page_3"),
                                       tr("Настройки отключения по внешнему воздействию"), QSize(330, 80),
                                       coverLayout);

    // Three-phase and single-phase forms differ. Three-phase current uses 3 decimals, three-phase
    // voltage uses 1 decimal with minimum 0, and every three-phase limiter starts off.
    powerLimiter = limiter({"powerLimiter", tr("Ограничитель по мощности"), tr("Активный порог, Вт"), 1, 0.1,
                            429496729.5, -1},
                           threePhase);
    currentLimiter = threePhase ? limiter({"currentLimiter", tr("Ограничитель по току"), tr("Активный порог, А"), 3,
                                           0.001, 429496.73, 0.001},
                                          true)
                                : limiter({"currentLimiter", tr("Ограничитель по току"), tr("Активный порог, А"), 4,
                                           0.0001, 429496.73, 0.0001},
                                          false);
    voltageLimiter = threePhase ? limiter({"voltageLimiter", tr("Ограничитель по напряжению"), tr("Активный порог, В"),
                                           1, 0, 429496.7, 0.1},
                                          true)
                                : limiter({"voltageLimiter", tr("Ограничитель по напряжению"), tr("Активный порог, В"),
                                           4, 0.0001, 429496.7, 0.1},
                                          false);
    // An empty unit hides the threshold; the write task zeroes this limiter's threshold.
    magnetFieldLimiter = limiter({"magnetFieldLimiter", tr("Ограничитель по магнитному полю"), QString(), 0, 0, 0, -1},
                                 threePhase);
    temperatureLimiter = limiter({"temperatureLimiter", tr("Ограничитель по температуре"), tr("Активный порог, °С"), 0,
                                  1, 4294967295.0, -1},
                                 threePhase);
    // Built only for single-phase; every later use tests it first.
    if (!threePhase)
        diffCurrentLimiter = limiter({"diffCurrentLimiter", tr("Ограничитель по дифф. току"), tr("Активный порог, %"),
                                      4, 0.0001, 429496.7295, 0.0001},
                                     false);

    auto* right = new QVBoxLayout();
    right->addWidget(loadControl);
    right->addWidget(offSettings);
    auto* grid = new QGridLayout();
    grid->addWidget(modeControl, 0, 0);
    grid->addLayout(right, 0, 1);
    grid->addWidget(powerLimiter, 1, 0);
    grid->addWidget(currentLimiter, 1, 1);
    grid->addWidget(voltageLimiter, 2, 0);
    grid->addWidget(magnetFieldLimiter, 2, 1);
    grid->addWidget(temperatureLimiter, 3, 0);
    if (diffCurrentLimiter)
        grid->addWidget(diffCurrentLimiter, 3, 1);
    KRSettingsPage::buildFrame(this, threePhase ? QStringLiteral("KRLoadControl3PhaseWidget")
                                                : QStringLiteral("KRLoadControlWidget"),
                               grid);

    // Below the editable level, every limiter panel and every flag turns read-only, and both relay
    // buttons are disabled.
    if (!KRSettingsPage::editable(accessLevel)) {
        for (KRLimiterWidget* panel : findChildren<KRLimiterWidget*>())
            panel->setReadOnly(true);
        for (QCheckBox* box : {alwaysOn, confirmOn, allowMeterTurnOn, openCaseCover, openTerminalCover})
            KRSettingsPage::setCheckBoxReadOnly(box, true);
        turnOnRele->setEnabled(false);
        turnOffRele->setEnabled(false);
    }
    // confirmOn governs allowMeterTurnOn. Calling with 0 (Unchecked) starts that box disabled and
    // unticked.
    connect(confirmOn, &QCheckBox::stateChanged, this, &KRLoadControlWidget::setEnabledAllowMeterTurnOn);
    connect(turnOnRele, &QPushButton::clicked, this, &KRLoadControlWidget::emitTurnOnRele);
    connect(turnOffRele, &QPushButton::clicked, this, &KRLoadControlWidget::emitTurnOffRele);
    setEnabledAllowMeterTurnOn(0);
    // Any flag change re-runs markFlags, so the marks follow the boxes.
    for (QCheckBox* box : {alwaysOn, confirmOn, allowMeterTurnOn, openCaseCover, openTerminalCover})
        connect(box, &QCheckBox::stateChanged, this, &KRLoadControlWidget::markFlags);

    // The meter attribute each field writes: the three mode boxes make one control mode, a limiter's
    // switch goes with the duration that stands for it.
    const auto checked = [](QCheckBox* box) { return box->checkState() != Qt::Unchecked; };
    const auto check = [](QCheckBox* box, const QVariant& typed) { box->setChecked(typed.toBool()); };
    // The three mode boxes are saved and restored as one list under one name. modes.value(i)
    // yields an invalid QVariant for a short list, and toBool turns that into false.
    unsaved.add(
        QStringLiteral("0.0.96.3.10.255"), 4,
        [=] { return QVariant(QVariantList{checked(alwaysOn), checked(confirmOn), checked(allowMeterTurnOn)}); },
        [=](const QVariant& typed) {
            const QVariantList modes = typed.toList();
            check(alwaysOn, modes.value(0));
            check(confirmOn, modes.value(1));
            check(allowMeterTurnOn, modes.value(2));
        });
    unsaved.add(QStringLiteral("0.1.96.11.98.255"), 2, [=] { return QVariant(checked(openCaseCover)); },
                [=](const QVariant& typed) { check(openCaseCover, typed); });
    unsaved.add(QStringLiteral("0.1.96.11.99.255"), 2, [=] { return QVariant(checked(openTerminalCover)); },
                [=](const QVariant& typed) { check(openTerminalCover, typed); });
    const QList<std::pair<const char*, KRLimiterWidget*>> panels{
        {"0.0.17.0.0.255", powerLimiter},       {"0.0.17.0.1.255", currentLimiter},
        {"0.0.17.0.2.255", voltageLimiter},     {"0.0.17.0.3.255", magnetFieldLimiter},
        {"0.0.17.0.5.255", temperatureLimiter}, {"0.0.17.0.4.255", diffCurrentLimiter}};
    // Each limiter registers its threshold under index 4 and its two switched pairs under 6 and 7.
    // The missing differential limiter on three-phase is skipped.
    for (const auto& limiter : panels) {
        KRLimiterWidget* panel = limiter.second;
        if (!panel)
            continue;
        const QString name = QLatin1String(limiter.first);
        unsaved.add(name, 4, [panel] { return QVariant(panel->activeThresholdSpinBox->value()); },
                    [panel](const QVariant& typed) { panel->activeThresholdSpinBox->setValue(typed.toDouble()); });
        // Captures by reference only for use within this iteration; the getter and setter handed
        // to unsaved copy box and duration.
        const auto addSwitched = [&](int attribute, QCheckBox* box, QSpinBox* duration) {
            unsaved.add(
                name, attribute, [=] { return QVariant(QVariantList{checked(box), duration->value()}); },
                [=](const QVariant& typed) {
                    check(box, typed.toList().value(0));
                    // The duration is restored only for a ticked flag, since an unticked box shows
                    // an empty duration. Example: [true, 30] ticks the box and shows 30; [false,
                    // 30] unticks it and leaves the duration alone.
                    if (typed.toList().value(0).toBool())
                        duration->setValue(typed.toList().value(1).toInt());
                });
        };
        addSwitched(6, panel->onCheckBox, panel->exceedingDurationSpinBox);
        addSwitched(7, panel->onLoadCheckBox, panel->timeOnLoadSpinBox);
    }
    // Until a reading comes, neither the relay nor a flag is the meter's.
    LoadControlResult nothingRead;
    // With read cleared, every field reports unread. showReading then marks them unread and
    // records a reading for every limiter panel.
    nothingRead.read.clear();
    showReading(nothingRead);
}

// A flag is marked changed only after a reading, only while its box is not PartiallyChecked
// (unread), and only when its tick differs from the read value. Example: read alwaysOn false, user
// ticks it → marked. Before any reading, hasReading is false and nothing is marked.
void KRLoadControlWidget::markFlags()
{
    const std::pair<QCheckBox*, bool> flags[] = {{alwaysOn, flagsRead.alwaysOn},
                                                 {confirmOn, flagsRead.confirmOn},
                                                 {allowMeterTurnOn, flagsRead.allowMeterTurnOn},
                                                 {openCaseCover, flagsRead.openCaseCover},
                                                 {openTerminalCover, flagsRead.openTerminalCover}};
    for (const auto& flag : flags)
        KRSettingsPage::markChanged(flag.first, hasReading && flag.first->checkState() != Qt::PartiallyChecked
                                                    && (flag.first->checkState() != Qt::Unchecked) != flag.second);
}

KRLoadControlWidget::~KRLoadControlWidget() = default;

Qt::CheckState KRLoadControlWidget::transformationToQtCheckState(bool value)
{
    return value ? Qt::Checked : Qt::Unchecked;
}

// Tristate is switched off so that, after a reading, the user cycles the boxes only between
// checked and unchecked.
void KRLoadControlWidget::setValueLimiterWidget(KRLimiterWidget* panel, const LimiterAttribute& attribute)
{
    panel->onCheckBox->setTristate(false);
    panel->onLoadCheckBox->setTristate(false);
    panel->setCheckStateOn(transformationToQtCheckState(attribute.limiterOn));
    panel->setCheckStateOnLoad(transformationToQtCheckState(attribute.loadOn));
    panel->setValueTimeOnLoad(attribute.timeOnLoad);
    panel->setValueActiveThreshold(attribute.activeThreshold);
    // Comes after setCheckStateOn, so it replaces whatever duration highlightOnGroup showed from
    // the previous reference.
    panel->setValueExceedingDuration(attribute.exceedingDuration);
    limiterReadings.insert(panel, {attribute, shownLimiter(panel, attribute)});
}

// A limiter's flags live in its durations: an unread duration leaves its flag unread too.
void KRLoadControlWidget::showLimiter(KRLimiterWidget* panel, const LoadControlResult& relay,
                                      LimiterAttribute LoadControlParameters::*limiter)
{
    // The pointer to member selects which limiter's attribute is read from the result.
    const LimiterAttribute& attribute = relay.*limiter;
    setValueLimiterWidget(panel, attribute);
    const auto has = [&relay, limiter](LoadControlResult::LimiterPart part) {
        return relay.read.has(LoadControlResult::limiterField(limiter, part));
    };
    // With the over-duration unread, the on reference becomes PartiallyChecked, so any choice the
    // user makes counts as a change.
    if (!has(LoadControlResult::OverDuration)) {
        panel->storedOnState = Qt::PartiallyChecked;
        KRSettingsPage::showUnread(panel->onCheckBox);
        KRSettingsPage::showUnread(panel->exceedingDurationSpinBox);
    }
    if (!has(LoadControlResult::UnderDuration)) {
        panel->storedOnLoadState = Qt::PartiallyChecked;
        KRSettingsPage::showUnread(panel->onLoadCheckBox);
        KRSettingsPage::showUnread(panel->timeOnLoadSpinBox);
    }
    if (!has(LoadControlResult::Threshold))
        KRSettingsPage::showUnread(panel->activeThresholdSpinBox);
    // Recorded again so that the shown record is taken after showUnread has run on the panel.
    limiterReadings.insert(panel, {attribute, shownLimiter(panel, attribute)});
}

void KRLoadControlWidget::setResult(AbstractResult* result)
{
    const auto* relay = KRSettingsPage::resultOf<LoadControlResult>(result);
    if (!relay)
        return;
    // takeResult runs before repainting; the kept edits are restored only after the marks are set.
    const KRSettingsPage::UnsavedEdits::Kept kept = takeResult(result, relay->read.decoded());
    // Set before markFlags, which marks nothing while hasReading is false.
    hasReading = true;
    showReading(*relay);
    markFlags();
    kept.restore();
    currentTaskClear();
}

void KRLoadControlWidget::showReading(const LoadControlResult& relay)
{
    // The whole reading is kept; markFlags and task compare against its flags.
    flagsRead = relay;
    // States 0, 1 and 2 each get a colour and text. Any other value empties the text but keeps the
    // previous colour.
    switch (relay.controlState) {
    case 1:
        stateRele->setStyleSheet(QStringLiteral("QLabel {background-color: #32CD32;}"));
        stateRele->setText(tr("Включено"));
        break;
    case 2:
        stateRele->setStyleSheet(QStringLiteral("QLabel {background-color : yellow;}"));
        stateRele->setText(tr("Готов к включению"));
        break;
    case 0:
        stateRele->setStyleSheet(QStringLiteral("QLabel {background-color : red;}"));
        stateRele->setText(tr("Отключено"));
        break;
    default:
        stateRele->setText(QString());
        break;
    }
    if (!relay.read.has(LoadControlResult::ControlState))
        KRSettingsPage::showUnread(stateRele);
    const auto showFlag = [&relay](QCheckBox* box, LoadControlResult::Field field, bool on) {
        if (relay.read.has(field))
            KRSettingsPage::showFlag(box, on);
        else
            KRSettingsPage::showUnread(box);
    };
    // The three mode boxes share the ControlMode field, so they are read or unread together.
    showFlag(alwaysOn, LoadControlResult::ControlMode, relay.alwaysOn);
    showFlag(confirmOn, LoadControlResult::ControlMode, relay.confirmOn);
    showFlag(allowMeterTurnOn, LoadControlResult::ControlMode, relay.allowMeterTurnOn);
    showFlag(openCaseCover, LoadControlResult::CaseCover, relay.openCaseCover);
    showFlag(openTerminalCover, LoadControlResult::TerminalCover, relay.openTerminalCover);
    showLimiter(powerLimiter, relay, &LoadControlParameters::power);
    showLimiter(voltageLimiter, relay, &LoadControlParameters::voltage);
    showLimiter(temperatureLimiter, relay, &LoadControlParameters::temperature);
    showLimiter(currentLimiter, relay, &LoadControlParameters::current);
    showLimiter(magnetFieldLimiter, relay, &LoadControlParameters::magneticField);
    if (diffCurrentLimiter)
        showLimiter(diffCurrentLimiter, relay, &LoadControlParameters::differentialCurrent);
}

// Flags come through flagOf with the read flag as fallback; the numbers are whatever the spin
// boxes now hold.
LimiterAttribute KRLoadControlWidget::shownLimiter(const KRLimiterWidget* panel, const LimiterAttribute& read)
{
    return LimiterAttribute{KRSettingsPage::flagOf(panel->onCheckBox, read.limiterOn),
                            KRSettingsPage::flagOf(panel->onLoadCheckBox, read.loadOn), panel->valueActiveThreshold(),
                            panel->valueExceedingDuration(), panel->valueTimeOnLoad()};
}

LimiterAttribute KRLoadControlWidget::limiterOf(KRLimiterWidget* panel) const
{
    // Every panel built here is recorded by the constructor's showReading, so the fallback serves
    // only panels missing from limiterReadings.
    const auto reading = limiterReadings.constFind(panel);
    if (reading == limiterReadings.constEnd())
        return shownLimiter(panel, LimiterAttribute());
    const LimiterAttribute& read = reading->first;
    const LimiterAttribute& shown = reading->second;
    LimiterAttribute edited = shownLimiter(panel, read);
    // The threshold choice is made at the panel's decimals; the durations use the same call
    // without decimals.
    edited.activeThreshold = KRSettingsPage::unlessTouched(edited.activeThreshold, shown.activeThreshold,
                                                           read.activeThreshold, panel->decimalsActiveThreshold());
    edited.exceedingDuration = static_cast<int>(
        KRSettingsPage::unlessTouched(edited.exceedingDuration, shown.exceedingDuration, read.exceedingDuration));
    edited.timeOnLoad =
        static_cast<int>(KRSettingsPage::unlessTouched(edited.timeOnLoad, shown.timeOnLoad, read.timeOnLoad));
    return edited;
}

AbstractTask* KRLoadControlWidget::task(int mode)
{
    currentTaskClear();
    if (mode == 0) {
        currentTask = new LoadControlTask();
    } else if (mode == 1) {
        auto* write = new LoadControlWriteTask();
        // Each flag goes through flagOf with the value last read, the same pairing markFlags uses.
        write->alwaysOn = KRSettingsPage::flagOf(alwaysOn, flagsRead.alwaysOn);
        write->confirmOn = KRSettingsPage::flagOf(confirmOn, flagsRead.confirmOn);
        write->allowMeterTurnOn = KRSettingsPage::flagOf(allowMeterTurnOn, flagsRead.allowMeterTurnOn);
        write->openCaseCover = KRSettingsPage::flagOf(openCaseCover, flagsRead.openCaseCover);
        write->openTerminalCover = KRSettingsPage::flagOf(openTerminalCover, flagsRead.openTerminalCover);
        write->power = limiterOf(powerLimiter);
        write->voltage = limiterOf(voltageLimiter);
        write->temperature = limiterOf(temperatureLimiter);
        write->current = limiterOf(currentLimiter);
        write->magneticField = limiterOf(magnetFieldLimiter);
        // This limiter's threshold is hidden, so whatever its box holds is not written; 0 goes
        // instead.
        write->magneticField.activeThreshold = 0;
        if (diffCurrentLimiter)
            write->differentialCurrent = limiterOf(diffCurrentLimiter);
        currentTask = write;
    }
    return currentTask;
}

bool KRLoadControlWidget::enableTask(int mode)
{
    return readGate.offers(mode);
}

void KRLoadControlWidget::setEnabledAllowMeterTurnOn(int state)
{
    // Only a confirmation the meter asks for can let the meter switch on itself; an unread one cannot yet.
    allowMeterTurnOn->setEnabled(state == Qt::Checked);
    // Only Unchecked clears the tick; PartiallyChecked disables the box but leaves its state.
    if (state == Qt::Unchecked)
        allowMeterTurnOn->setChecked(false);
}

void KRLoadControlWidget::emitTurnOnRele()
{
    // Any pending task is dropped even if the user then cancels.
    currentTaskClear();
    if (!KRSettingsPage::confirm(this, tr("Вы уверены, что хотите выполнить включение нагрузки?")))
        return;
    // The task leaves by signal rather than through task(); currentTask keeps it as this page's
    // current task.
    currentTask = new TurnOnReleTask();
    emit turnOnReleTask(currentTask);
}

void KRLoadControlWidget::emitTurnOffRele()
{
    currentTaskClear();
    if (!KRSettingsPage::confirm(this, tr("Вы уверены, что хотите выполнить отключение нагрузки?")))
        return;
    currentTask = new TurnOffReleTask();
    emit turnOffReleTask(currentTask);
}

// Three-phase page: delegates with threePhase true, giving five limiters that all start off.
KRLoadControl3PhaseWidget::KRLoadControl3PhaseWidget(int accessLevel, QWidget* parent)
    : KRLoadControlWidget(accessLevel, true, parent)
{
}
