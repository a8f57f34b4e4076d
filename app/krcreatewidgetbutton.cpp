/*
 * Builds the navigation tree's page buttons from a table of Row records. Each Row holds a
 * translation context and caption, a factory that makes the page from the shell's settings object,
 * whether the page's first read starts at once, and an optional forwarder that connects the page's
 * signals to the button. A KRPageButton emits pressedButton when pressed; createWidget runs the
 * row's factory and forwarder and, for AtOnce rows, emits task with the page's first task.
 * Single-phase and poly-phase rows share a context and caption, so their captions match.
 */
#include "app/krcreatewidgetbutton.h"

#include "app/krabstractadditionalsettings.h"
#include "dispatch/abstracttask.h"
#include "dispatch/taskproducer.h"
#include "readingpages/krcurrentenergyreadingswidget.h"
#include "readingpages/krdailyprofilewidget.h"
#include "readingpages/krenergyprofilewidget.h"
#include "readingpages/krjournalwidgets.h"
#include "readingpages/krprofileelectricparameters3phasewidget.h"
#include "readingpages/krprofileelectricparameterswidget.h"
#include "readingpages/krcurrentelectricparameters3phasewidget.h"
#include "readingpages/krcurrentelectricparameterswidget.h"
#include "readingpages/krelectricalqualityindicatorswidget.h"
#include "settingspages/krcontrolelectricparameterswidget.h"
#include "settingspages/krdatetimewidget.h"
#include "settingspages/krdeviceparameterswidget.h"
#include "settingspages/krdiagnosiswidget.h"
#include "settingspages/krdisplaysettingswidget.h"
#include "settingspages/krloadcontrolwidget.h"
#include "settingspages/krpushsetupwidget.h"
#include "settingspages/krressetswidget.h"
#include "settingspages/krsecuritywidget.h"
#include "settingspages/krservicefunctionswidget.h"
#include "tariff/krcompletetariffschedulewidget.h"

#include <QCoreApplication>

// settings is kept as a plain pointer; the button does not own it.
KRAbstractButton::KRAbstractButton(QWidget* parent, KRAbstractAdditionalSettings* settings)
    : QPushButton(parent), settings(settings)
{
}

KRAbstractButton::~KRAbstractButton() = default;

KRPageButton::KRPageButton(QWidget* parent, KRAbstractAdditionalSettings* settings, const Row& row)
    : KRAbstractButton(parent, settings), row(row)
{
    // Looks the caption up under the row's own context; QT_TRANSLATE_NOOP only marks the texts for
    // extraction.
    setText(QCoreApplication::translate(row.context, row.caption));
    // pressed, not clicked, so the button reacts on mouse down.
    connect(this, &QPushButton::pressed, this, &KRPageButton::sendHandlerFunction);
}

QWidget* KRPageButton::createWidget()
{
    // Factories make pages without a parent, so whoever receives the returned widget must parent
    // or delete it.
    QWidget* page = row.makePage(settings);
    // forward is null for rows that have no page signals to relay.
    if (row.forward)
        row.forward(page, this);
    if (row.firstRead == FirstRead::AtOnce) {
        // Only pages that are TaskProducers send a first task; any other page is returned without
        // one.
        if (auto* producer = dynamic_cast<TaskProducer*>(page))
            emit task(producer->task(0));
    }
    return page;
}

QString KRPageButton::buttonName()
{
    return text();
}

void KRPageButton::sendHandlerFunction()
{
    emit pressedButton(this);
}

namespace {

// Three factory forms: plainPage ignores the settings, pageWithSettings passes the pointer on, and
// pageWithAccessLevel passes only the level number.
template <class Page>
QWidget* plainPage(KRAbstractAdditionalSettings*)
{
    return new Page(nullptr);
}

template <class Page>
QWidget* pageWithSettings(KRAbstractAdditionalSettings* settings)
{
    return new Page(settings, nullptr);
}

// Without access level settings the page is the configurator's.
int accessLevelOf(KRAbstractAdditionalSettings* settings)
{
    // dynamic_cast gives null for a null pointer or for another settings kind, and both yield 48.
    const auto* level = dynamic_cast<const KRAccessLevelSettings*>(settings);
    return level ? level->accessLevel : AccessConfigurator;
}

template <class Page>
QWidget* pageWithAccessLevel(KRAbstractAdditionalSettings* settings)
{
    return new Page(accessLevelOf(settings), nullptr);
}

using Row = KRPageButton::Row;
constexpr auto atOnce = KRPageButton::FirstRead::AtOnce;

// Poly-phase buttons keep the caption, and so the tab, of their single-phase sister.
const Row dateTime{"KRDateTimeButton", QT_TRANSLATE_NOOP("KRDateTimeButton", "Дата и время"),
                   &plainPage<KRDateTimeWidget>, atOnce, nullptr};
const char* const currentContext = "KRCurrentElectricParameterButton";
const char* const currentCaption =
    QT_TRANSLATE_NOOP("KRCurrentElectricParameterButton", "Текущие параметры электрической сети");
const Row current{currentContext, currentCaption, &plainPage<KRCurrentElectricParametersWidget>, atOnce, nullptr};
// Unlike the single-phase row, the poly-phase page receives the settings pointer.
const Row current3Phase{currentContext, currentCaption, &pageWithSettings<KRCurrentElectricParameters3PhaseWidget>,
                        atOnce, nullptr};
const char* const qualityContext = "KRElectricalQualityIndicatorsButton";
const char* const qualityCaption =
    QT_TRANSLATE_NOOP("KRElectricalQualityIndicatorsButton", "Показатели качества электрической сети");
const Row quality{qualityContext, qualityCaption, &plainPage<KRElectricalQualityIndicatorsWidget>, atOnce, nullptr};
const Row quality3Phase{qualityContext, qualityCaption, &plainPage<KRElectricalQualityIndicators3PhaseWidget>,
                        atOnce, nullptr};

const Row tariffSchedule{"KRCompleteTariffScheduleButton",
                         QT_TRANSLATE_NOOP("KRCompleteTariffScheduleButton", "Тарифное расписание"),
                         &pageWithAccessLevel<KRCompleteTariffScheduleWidget>, atOnce, nullptr};

}  // namespace

// The pages of these rows take plain facts: they cannot see the shell's settings classes.
namespace KRReadingPageButtons {

namespace {

const KRMeterSettings* meterOf(KRAbstractAdditionalSettings* settings)
{
    // Null when settings is null or is not a KRMeterSettings.
    return dynamic_cast<const KRMeterSettings*>(settings);
}

// A page without settings shows four tariffs in W.
const KRCountTariffSettings* tariffsOf(KRAbstractAdditionalSettings* settings)
{
    // A static default object, so the returned address stays valid for the whole program: four
    // tariffs, unit 0.
    static const KRCountTariffSettings defaults;
    const auto* tariffs = dynamic_cast<const KRCountTariffSettings*>(settings);
    return tariffs ? tariffs : &defaults;
}

QWidget* profile3PhasePage(KRAbstractAdditionalSettings* settings)
{
    const KRMeterSettings* meter = meterOf(settings);
    // A missing meter object counts as not firmware V5.
    return new KRProfileElectricParameters3PhaseWidget(meter && meter->firmwareV5);
}

QWidget* energyReadingsPage(KRAbstractAdditionalSettings* settings)
{
    // Both calls cast the same pointer and so return the same object.
    return new KRCurrentEnergyReadingsWidget(tariffsOf(settings)->countTariff, tariffsOf(settings)->displayParameter);
}

template <class Page>
QWidget* unitPage(KRAbstractAdditionalSettings* settings)
{
    return new Page(tariffsOf(settings)->displayParameter);
}

QWidget* voltageLogPage(KRAbstractAdditionalSettings* settings)
{
    const KRMeterSettings* meter = meterOf(settings);
    // True only for a known meter that is not V5 and has a build number above 416: build 417 gives
    // true, build 416 gives false, and no meter object gives false.
    return new KRVoltageLogWidget(meter && !meter->firmwareV5 && meter->buildNumber > 416);
}

template <class Page>
void forwardUnit(QWidget* page, KRPageButton* button)
{
    // The page is cast without a check, so a row's forwarder must name the class its factory
    // creates or one of that class's bases.
    QObject::connect(static_cast<Page*>(page), &Page::changingPhysicalQuantity, button,
                     &KRPageButton::changingDisplayParameters);
}

// Later rows emit no first task when the page is made.
constexpr auto later = KRPageButton::FirstRead::Later;
const char* const profileContext = "KRProfileElectricParametersButton";
const char* const profileCaption =
    QT_TRANSLATE_NOOP("KRProfileElectricParametersButton", "Профиль параметров электрической сети");

}  // namespace

const Row profile{profileContext, profileCaption, &plainPage<KRProfileElectricParametersWidget>, later, nullptr};
const Row profile3Phase{profileContext, profileCaption, &profile3PhasePage, later, nullptr};
const Row energyReadings{"KRCurrentEnergyReadingsButton", QT_TRANSLATE_NOOP("KRCurrentEnergyReadingsButton", "Текущие показания"),
                         &energyReadingsPage, atOnce, &forwardUnit<KRCurrentEnergyReadingsWidget>};
const Row dailyProfile{"KRDailyProfileButton",
                       QT_TRANSLATE_NOOP("KRDailyProfileButton", "Профиль показаний на начало суток"),
                       &unitPage<KRDailyProfileWidget>, later, &forwardUnit<KRDailyProfileWidget>};
const Row monthProfile{"KRMonthProfileButton",
                       QT_TRANSLATE_NOOP("KRMonthProfileButton", "Профиль показаний на начало месяца"),
                       &unitPage<KRMonthProfileWidget>, later, &forwardUnit<KRDailyProfileWidget>};
const Row energyProfile{"KREnergyProfileButton", QT_TRANSLATE_NOOP("KREnergyProfileButton", "Профиль энергии (мощности)"),
                        &unitPage<KREnergyProfileWidget>, later, &forwardUnit<KREnergyProfileWidget>};
const Row networkQualityBillingIntervalLog{
    "KRNetworkQualityBillingIntervalLogButton",
    QT_TRANSLATE_NOOP("KRNetworkQualityBillingIntervalLogButton", "Журнал качества сети на расчетный период"),
    &plainPage<KRNetworkQualityBillingIntervalLogWidget>, later, nullptr};
const Row voltageLog{"KRVoltageLogButton", QT_TRANSLATE_NOOP("KRVoltageLogButton", "Журнал напряжений"),
                     &voltageLogPage, later, nullptr};
const Row currentLog{"KRCurrentLogButton", QT_TRANSLATE_NOOP("KRCurrentLogButton", "Журнал токов"),
                     &plainPage<KRCurrentLogWidget>, later, nullptr};
const Row onOffLog{"KROnOffLogButton", QT_TRANSLATE_NOOP("KROnOffLogButton", "Журнал включений и выключений"),
                   &plainPage<KROnOffLogWidget>, later, nullptr};
const Row dataCorrectionLog{"KRDataCorrectionLogButton",
                            QT_TRANSLATE_NOOP("KRDataCorrectionLogButton", "Журнал коррекции данных"),
                            &plainPage<KRDataCorrectionLogWidget>, later, nullptr};
const Row externalInfluencesLog{"KRExternalInfluencesLogButton",
                                QT_TRANSLATE_NOOP("KRExternalInfluencesLogButton", "Журнал внешних воздействий"),
                                &plainPage<KRExternalInfluencesLogWidget>, later, nullptr};
const Row accessControlLog{"KRAccessControlLogButton",
                           QT_TRANSLATE_NOOP("KRAccessControlLogButton", "Журнал контроля доступа"),
                           &plainPage<KRAccessControlLogWidget>, later, nullptr};
const Row selfDiagnosticLog{"KRSelfDiagnosticLogButton",
                            QT_TRANSLATE_NOOP("KRSelfDiagnosticLogButton", "Журнал самодиагностики"),
                            &plainPage<KRSelfDiagnosticLogWidget>, later, nullptr};
const Row excessReactivePowerLog{
    "KRExcessReactivePowerLogButton",
    QT_TRANSLATE_NOOP("KRExcessReactivePowerLogButton", "Журнал превышения реактивной мощности"),
    &plainPage<KRExcessReactivePowerLogWidget>, later, nullptr};
const Row networkQualityParametersLog{
    "KRNetworkQualityParametersLogButton",
    QT_TRANSLATE_NOOP("KRNetworkQualityParametersLogButton", "Журнал параметров качества сети"),
    &plainPage<KRNetworkQualityParametersLogWidget>, later, nullptr};
const Row timeCorrectionLog{"KRTimeCorrectionLogButton",
                            QT_TRANSLATE_NOOP("KRTimeCorrectionLogButton", "Журнал коррекции времени"),
                            &plainPage<KRTimeCorrectionLogWidget>, later, nullptr};
const Row powerControlLog{"KRPowerControlLogButton",
                          QT_TRANSLATE_NOOP("KRPowerControlLogButton", "Журнал контроля мощности"),
                          &plainPage<KRPowerControlLogWidget>, later, nullptr};
const Row loadRelayBlockerControlLog{
    "KRLoadRelayBlockerControlLogButton",
    QT_TRANSLATE_NOOP("KRLoadRelayBlockerControlLogButton", "Журнал контроля блокиратора реле нагрузки"),
    &plainPage<KRLoadRelayBlockerControlLogWidget>, later, nullptr};

}  // namespace KRReadingPageButtons

namespace KRSettingsPageButtons {

namespace {

// Connects the page's own task signals to the button's task signal.
template <class Page, void (Page::*... pageSignals)(AbstractTask*)>
void forwardTask(QWidget* page, KRPageButton* button)
{
    (QObject::connect(static_cast<Page*>(page), pageSignals, button, &KRAbstractButton::task), ...);
}

const char* const loadControlContext = "KRLoadControlButton";
const char* const loadControlCaption = QT_TRANSLATE_NOOP("KRLoadControlButton", "Управление нагрузкой");
// Shared by the single-phase and poly-phase load control rows.
constexpr auto forwardRelay =
    &forwardTask<KRLoadControlWidget, &KRLoadControlWidget::turnOnReleTask, &KRLoadControlWidget::turnOffReleTask>;

}  // namespace

const Row controlElectricParameters{
    "KRControlElectricParametersButton",
    QT_TRANSLATE_NOOP("KRControlElectricParametersButton", "Контроль параметров электрической сети"),
    &pageWithAccessLevel<KRControlElectricParametersWidget>, atOnce,
    &forwardTask<KRControlElectricParametersWidget, &KRControlElectricParametersWidget::dumpTask>};
const Row loadControl{loadControlContext, loadControlCaption, &pageWithAccessLevel<KRLoadControlWidget>, atOnce,
                      forwardRelay};
// Its first read is not started at once, yet it still relays the page's reset task.
const Row security{"KRSecurityButton", QT_TRANSLATE_NOOP("KRSecurityButton", "Безопасность"),
                   &plainPage<KRSecurityWidget>, KRPageButton::FirstRead::Later,
                   &forwardTask<KRSecurityWidget, &KRSecurityWidget::signalRessetTask>};
const Row diagnosis{"KRDiagnosisButton", QT_TRANSLATE_NOOP("KRDiagnosisButton", "Диагностика"),
                    &plainPage<KRDiagnosisWidget>, atOnce, nullptr};
const Row deviceParameters{"KRDeviceParametersButton",
                           QT_TRANSLATE_NOOP("KRDeviceParametersButton", "Параметры прибора учета"),
                           &pageWithAccessLevel<KRDeviceParametersWidget>, atOnce, nullptr};
const Row loadControl3Phase{loadControlContext, loadControlCaption, &pageWithAccessLevel<KRLoadControl3PhaseWidget>,
                            atOnce, forwardRelay};

}  // namespace KRSettingsPageButtons

namespace KRServicePageButtons {

namespace {

using KRSettingsPageButtons::forwardTask;

constexpr auto later = KRPageButton::FirstRead::Later;
const char* const ressetsContext = "KRRessetsButton";
const char* const ressetsCaption = QT_TRANSLATE_NOOP("KRRessetsButton", "Сбросы");

}  // namespace

const Row serviceFunctions{
    "KRServiceFunctionsButton", QT_TRANSLATE_NOOP("KRServiceFunctionsButton", "Сервисные функции"),
    &plainPage<KRServiceFunctionsWidget>, atOnce,
    &forwardTask<KRServiceFunctionsWidget, &KRServiceFunctionsWidget::signalRessetTask>};
const Row displaySettings{"KRDisplaySettingsButton", QT_TRANSLATE_NOOP("KRDisplaySettingsButton", "Настройка дисплея"),
                          &pageWithAccessLevel<KRDisplaySettingsWidget>, atOnce, nullptr};
const Row pushSetup{"KRPushSetupButton", QT_TRANSLATE_NOOP("KRPushSetupButton", "Настройка инициативного выхода"),
                    &pageWithAccessLevel<KRPushSetupWidget>, atOnce, nullptr};
// Both resets rows forward through KRRessetsPage's signal, so both page classes must be
// KRRessetsPage objects.
const Row ressets{ressetsContext, ressetsCaption, &plainPage<KRRessetsWidget>, later,
                  &forwardTask<KRRessetsPage, &KRRessetsPage::signalRessetTask>};
const Row ressets3Phase{ressetsContext, ressetsCaption, &plainPage<KRRessets3PhaseWidget>, later,
                        &forwardTask<KRRessetsPage, &KRRessetsPage::signalRessetTask>};

}  // namespace KRServicePageButtons

// Each button's constructor only picks its row; the behaviour comes from KRPageButton.
KRDateTimeButton::KRDateTimeButton(QWidget* parent, KRAbstractAdditionalSettings* settings)
    : KRPageButton(parent, settings, dateTime)
{
}

KRCurrentElectricParameterButton::KRCurrentElectricParameterButton(QWidget* parent,
                                                                   KRAbstractAdditionalSettings* settings)
    : KRPageButton(parent, settings, current)
{
}

// Passes current3Phase to the single-phase button, so the page differs while the caption stays the
// single-phase one.
KRCurrentElectricParameter3PhaseButton::KRCurrentElectricParameter3PhaseButton(QWidget* parent,
                                                                               KRAbstractAdditionalSettings* settings)
    : KRCurrentElectricParameterButton(parent, settings, current3Phase)
{
}

KRElectricalQualityIndicatorsButton::KRElectricalQualityIndicatorsButton(QWidget* parent,
                                                                         KRAbstractAdditionalSettings* settings)
    : KRPageButton(parent, settings, quality)
{
}

KRElectricalQualityIndicators3PhaseButton::KRElectricalQualityIndicators3PhaseButton(
    QWidget* parent, KRAbstractAdditionalSettings* settings)
    : KRElectricalQualityIndicatorsButton(parent, settings, quality3Phase)
{
}

// The tariff schedule page receives only the access level from the settings.
KRCompleteTariffScheduleButton::KRCompleteTariffScheduleButton(QWidget* parent, KRAbstractAdditionalSettings* settings)
    : KRPageButton(parent, settings, tariffSchedule)
{
}
