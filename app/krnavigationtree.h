#pragma once

#include <QList>

class ConnectResult;
class KRAbstractAdditionalSettings;
class KRAbstractButton;

// What the tree's contents depend on: the access level of the connection and the facts of the
// identified meter (all clear before the first connection).
struct KRMeterFacts
{
    int accessLevel = 48;  // client address: 16 public, 32 reader, 48 configurator
    int meterKind = 0;     // 0 single phase, 1 three phase
    int build = 0;
    bool firmwareV5 = false;
    bool modelFlag = false;
    bool factoryMode = false;

    static KRMeterFacts of(const ConnectResult& meter, int accessLevel);
};

// Every function the tree can offer, one per button class.
enum class KRTreeButton {
    DateTime,
    CurrentElectricParameter,
    CurrentElectricParameter3Phase,
    ProfileElectricParameters,
    ProfileElectricParameters3Phase,
    ElectricalQualityIndicators,
    ElectricalQualityIndicators3Phase,
    ControlElectricParameters,
    CurrentEnergyReadings,
    DailyProfile,
    MonthProfile,
    EnergyProfile,
    VoltageLog,
    CurrentLog,
    OnOffLog,
    DataCorrectionLog,
    ExternalInfluencesLog,
    AccessControlLog,
    SelfDiagnosticLog,
    NetworkQualityBillingIntervalLog,
    ExcessReactivePowerLog,
    NetworkQualityParametersLog,
    TimeCorrectionLog,
    PowerControlLog,
    LoadRelayBlockerControlLog,
    LoadControl,
    LoadControl3Phase,
    CompleteTariffSchedule,
    DeviceParameters,
    DisplaySettings,
    PushSetup,
    Diagnosis,
    Security,
    Ressets,
    Ressets3Phase,
    ServiceFunctions
};

// Which of the main window's additional settings a button hands to its page.
enum class KRTreeSettings { None, AccessLevel, Meter, CountTariff };

struct KRTreeEntry
{
    static constexpr int lastGroup = -1;  // "Общие параметры", whatever its position

    int group;
    KRTreeButton button;
    KRTreeSettings settings;

    bool operator==(const KRTreeEntry& other) const
    {
        return group == other.group && button == other.button && settings == other.settings;
    }
};

// The rules of the navigation tree: which buttons a meter and an access level get, in the order the
// user sees them within each group.
namespace KRNavigationTree {

QList<KRTreeEntry> buttons(const KRMeterFacts& facts);
// Firmware 5, or a build above 900.
bool laterFirmware(const KRMeterFacts& facts);
// Firmware 5; a single-phase build from 407 or a three-phase build from 501.
bool excessReactivePower(const KRMeterFacts& facts);
// The button of a function whose page exists, without a parent; null for the others.
KRAbstractButton* makeButton(KRTreeButton button, KRAbstractAdditionalSettings* settings);

}  // namespace KRNavigationTree
