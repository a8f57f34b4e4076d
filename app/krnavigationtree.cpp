/*
 * Decides which pages the navigation tree offers for a connected meter and builds their buttons.
 * KRMeterFacts::of reduces a ConnectResult and the access level to the facts the choice needs.
 * buttons() turns those facts into an ordered list of entries, each with a group number, a button
 * kind and the settings it needs. makeButton() then turns one kind into a button. Two of the
 * journal conditions are passed on to KRMeterJournals using the firmware flag and the build
 * number.
 */
#include "app/krnavigationtree.h"

#include "app/krcreatewidgetbutton.h"
#include "dispatch/abstractresult.h"
#include "meter-settings/meterjournals.h"

#include <QMap>

// Keeps only the meter fields that buttons() consults, under new names: build is the firmware
// minor number and modelFlag is modelFlag1.
KRMeterFacts KRMeterFacts::of(const ConnectResult& meter, int accessLevel)
{
    KRMeterFacts facts;
    facts.accessLevel = accessLevel;
    facts.meterKind = meter.meterKind;
    facts.build = meter.firmwareMinor;
    facts.firmwareV5 = meter.firmwareV5;
    facts.modelFlag = meter.modelFlag1;
    facts.factoryMode = meter.factoryMode;
    return facts;
}

namespace KRNavigationTree {

bool laterFirmware(const KRMeterFacts& facts)
{
    return KRMeterJournals::hasLaterJournals(facts.firmwareV5, facts.build);
}

bool excessReactivePower(const KRMeterFacts& facts)
{
    return KRMeterJournals::hasTangentJournal(facts.firmwareV5, facts.meterKind, facts.build);
}

// Entries come out in append order with rising group numbers, DateTime first. Example: a
// single-phase meter at level 32, with no tangent journal, no later firmware and modelFlag false,
// gives 1 + 4 + 4 + 8 + 1 + 1 + 4 = 23 entries.
QList<KRTreeEntry> buttons(const KRMeterFacts& facts)
{
    using B = KRTreeButton;
    using S = KRTreeSettings;
    const int last = KRTreeEntry::lastGroup;
    // meterKind 1 selects the 3Phase variants and, for the current and profile parameters, the
    // Meter settings instead of none.
    const bool threePhase = facts.meterKind == 1;

    QList<KRTreeEntry> entries{{0, B::DateTime, S::None}};
    // Level 16 stops here with two entries: date and time, and device parameters.
    if (facts.accessLevel == 16)
        return entries << KRTreeEntry{last, B::DeviceParameters, S::AccessLevel};

    entries << KRTreeEntry{1, threePhase ? B::CurrentElectricParameter3Phase : B::CurrentElectricParameter,
                           threePhase ? S::Meter : S::None}
            << KRTreeEntry{1, threePhase ? B::ProfileElectricParameters3Phase : B::ProfileElectricParameters,
                           threePhase ? S::Meter : S::None}
            << KRTreeEntry{1, threePhase ? B::ElectricalQualityIndicators3Phase : B::ElectricalQualityIndicators,
                           S::None}
            << KRTreeEntry{1, B::ControlElectricParameters, S::AccessLevel};
    // The four energy pages take the tariff count.
    for (B energy : {B::CurrentEnergyReadings, B::DailyProfile, B::MonthProfile, B::EnergyProfile})
        entries << KRTreeEntry{2, energy, S::CountTariff};
    entries << KRTreeEntry{3, B::VoltageLog, S::Meter};
    for (B journal : {B::CurrentLog, B::OnOffLog, B::DataCorrectionLog, B::ExternalInfluencesLog, B::AccessControlLog,
                      B::SelfDiagnosticLog, B::NetworkQualityBillingIntervalLog})
        entries << KRTreeEntry{3, journal, S::None};
    // The tangent journal depends on the firmware flag, the meter kind and the build; the four
    // journals below depend only on the flag and the build.
    if (excessReactivePower(facts))
        entries << KRTreeEntry{3, B::ExcessReactivePowerLog, S::None};
    if (laterFirmware(facts)) {
        for (B journal : {B::NetworkQualityParametersLog, B::TimeCorrectionLog, B::PowerControlLog,
                          B::LoadRelayBlockerControlLog})
            entries << KRTreeEntry{3, journal, S::None};
    }
    entries << KRTreeEntry{4, threePhase ? B::LoadControl3Phase : B::LoadControl, S::AccessLevel}
            << KRTreeEntry{5, B::CompleteTariffSchedule, S::AccessLevel}
            << KRTreeEntry{last, B::DeviceParameters, S::AccessLevel};
    // Display settings are left out whenever modelFlag is set.
    if (!facts.modelFlag)
        entries << KRTreeEntry{last, B::DisplaySettings, S::AccessLevel};
    entries << KRTreeEntry{last, B::PushSetup, S::AccessLevel} << KRTreeEntry{last, B::Diagnosis, S::None};

    // Any level other than public and reader is the configurator's.
    if (facts.accessLevel == 32)
        return entries;
    // Ressets3Phase is chosen whenever the later-firmware test fails, whatever the meter kind.
    entries << KRTreeEntry{last, B::Security, S::None}
            << KRTreeEntry{last, laterFirmware(facts) ? B::Ressets : B::Ressets3Phase, S::None};
    // Service functions appear only for a meter in factory mode, and only for levels that pass the
    // level 32 return.
    if (facts.factoryMode)
        entries << KRTreeEntry{last, B::ServiceFunctions, S::None};
    return entries;
}

// Returns a parentless button that the caller must parent or delete, or nullptr for a kind that
// none of the cases or tables know.
KRAbstractButton* makeButton(KRTreeButton button, KRAbstractAdditionalSettings* settings)
{
    // Six kinds have their own button classes; every other kind becomes a plain KRPageButton built
    // from its Row.
    switch (button) {
    case KRTreeButton::DateTime:
        return new KRDateTimeButton(nullptr, settings);
    case KRTreeButton::CompleteTariffSchedule:
        return new KRCompleteTariffScheduleButton(nullptr, settings);
    case KRTreeButton::CurrentElectricParameter:
        return new KRCurrentElectricParameterButton(nullptr, settings);
    case KRTreeButton::CurrentElectricParameter3Phase:
        return new KRCurrentElectricParameter3PhaseButton(nullptr, settings);
    case KRTreeButton::ElectricalQualityIndicators:
        return new KRElectricalQualityIndicatorsButton(nullptr, settings);
    case KRTreeButton::ElectricalQualityIndicators3Phase:
        return new KRElectricalQualityIndicators3PhaseButton(nullptr, settings);
    default:
        break;
    }
    using namespace KRReadingPageButtons;
    // The tables are rebuilt on each call. value() returns a null pointer for an absent key, which
    // moves the search on to the next table.
    const QMap<KRTreeButton, const KRPageButton::Row*> readingRows{
        {KRTreeButton::ProfileElectricParameters, &profile},
        {KRTreeButton::ProfileElectricParameters3Phase, &profile3Phase},
        {KRTreeButton::CurrentEnergyReadings, &energyReadings},
        {KRTreeButton::DailyProfile, &dailyProfile},
        {KRTreeButton::MonthProfile, &monthProfile},
        {KRTreeButton::EnergyProfile, &energyProfile},
        {KRTreeButton::NetworkQualityBillingIntervalLog, &networkQualityBillingIntervalLog},
        {KRTreeButton::VoltageLog, &voltageLog},
        {KRTreeButton::CurrentLog, &currentLog},
        {KRTreeButton::OnOffLog, &onOffLog},
        {KRTreeButton::DataCorrectionLog, &dataCorrectionLog},
        {KRTreeButton::ExternalInfluencesLog, &externalInfluencesLog},
        {KRTreeButton::AccessControlLog, &accessControlLog},
        {KRTreeButton::SelfDiagnosticLog, &selfDiagnosticLog},
        {KRTreeButton::ExcessReactivePowerLog, &excessReactivePowerLog},
        {KRTreeButton::NetworkQualityParametersLog, &networkQualityParametersLog},
        {KRTreeButton::TimeCorrectionLog, &timeCorrectionLog},
        {KRTreeButton::PowerControlLog, &powerControlLog},
        {KRTreeButton::LoadRelayBlockerControlLog, &loadRelayBlockerControlLog}};
    if (const KRPageButton::Row* row = readingRows.value(button))
        return new KRPageButton(nullptr, settings, *row);
    const QMap<KRTreeButton, const KRPageButton::Row*> settingsRows{
        {KRTreeButton::ControlElectricParameters, &KRSettingsPageButtons::controlElectricParameters},
        {KRTreeButton::LoadControl, &KRSettingsPageButtons::loadControl},
        {KRTreeButton::LoadControl3Phase, &KRSettingsPageButtons::loadControl3Phase},
        {KRTreeButton::Security, &KRSettingsPageButtons::security},
        {KRTreeButton::Diagnosis, &KRSettingsPageButtons::diagnosis},
        {KRTreeButton::DeviceParameters, &KRSettingsPageButtons::deviceParameters}};
    if (const KRPageButton::Row* row = settingsRows.value(button))
        return new KRPageButton(nullptr, settings, *row);

    const QMap<KRTreeButton, const KRPageButton::Row*> serviceRows{
        {KRTreeButton::ServiceFunctions, &KRServicePageButtons::serviceFunctions},
        {KRTreeButton::DisplaySettings, &KRServicePageButtons::displaySettings},
        {KRTreeButton::PushSetup, &KRServicePageButtons::pushSetup},
        {KRTreeButton::Ressets, &KRServicePageButtons::ressets},
        {KRTreeButton::Ressets3Phase, &KRServicePageButtons::ressets3Phase}};
    if (const KRPageButton::Row* row = serviceRows.value(button))
        return new KRPageButton(nullptr, settings, *row);
    // Reached only by a kind absent from all three tables.
    return nullptr;
}

}  // namespace KRNavigationTree
