/*
 * Registers a read route on the container manager for each reading task. A route names the slot
 * the task reads into and how its container is made, and optionally that it reads a period. Three
 * tasks get a factory that picks a class from the connected device's firmware fields, and most
 * others get makeContainer of one fixed class. Every journal takes the same shape through
 * addJournal, with its slot found by journalSlot from the task's Id.
 */
#include "readings/readingsroutes.h"

#include "dispatch/abstracttask.h"
#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"
#include "readings/krcommondailymonthlyprofile.h"
#include "readings/krcommonevents.h"
#include "readings/krcommoneventsbitmask.h"
#include "readings/krcurrentvalue.h"
#include "readings/krelectricityquality_v5.h"
#include "readings/kreventsaccesscontrol.h"
#include "readings/kreventsdatacorrection.h"
#include "readings/kreventstimecorrection.h"
#include "readings/krinstantvalues.h"
#include "readings/krinstantvalues417.h"
#include "readings/krinstantvalues_v5.h"
#include "readings/krinstantvaluesprofile_v5.h"
#include "readings/krloadprofiledlmsmanagement.h"

KRContainerData* createInstantValues(OrlitDLMSDevice* device)
{
    // The checks run from the newest firmware down, so a minor of 510 or more never reaches the
    // 417 branch. For example, minor 512 gives the v5 class, 450 gives KRInstantValues417 and 416
    // gives KRInstantValues.
    if (device->firmwareV5 || device->firmwareMinor >= 510)
        return new KRInstantValues_v5(device);
    if (device->firmwareMinor >= 417)
        return new KRInstantValues417(device);
    return new KRInstantValues(device);
}

KRContainerData* createInstantValuesProfile(OrlitDLMSDevice* device)
{
    // Only the firmwareV5 flag is consulted here; the minor version is not, so minor 512 without
    // the flag gives KRInstantValuesProfile.
    if (device->firmwareV5)
        return new KRInstantValuesProfile_v5(device);
    return new KRInstantValuesProfile(device);
}

KRContainerData* createElectricityQuality(OrlitDLMSDevice* device)
{
    // As for the profile, only the firmwareV5 flag chooses the v5 quality container.
    if (device->firmwareV5)
        return new KRElectricityQuality_v5(device);
    return new KRElectricityQuality(device);
}

namespace {

// Task must provide a static Id; each journal route always reads a period, into the slot
// journalSlot gives for that Id.
template <class Task, class Journal>
void addJournal(KRDLMSContainerManager& manager)
{
    manager.SetTaskRoute(Task::Id, KRTaskRoute::read(journalSlot(Task::Id), makeContainer<Journal>(),
                                                     KRTaskRoute::ReadPeriod));
}

}

void addReadingsRoutes(KRDLMSContainerManager& manager)
{
    // Current values, power quality and energy readings are read without a period; the profiles
    // and journals below all pass ReadPeriod.
    manager.SetTaskRoute(CurrentElectricTask::Id, KRTaskRoute::read(SlotInstantValues, createInstantValues));
    // The factory is passed rather than an instance, so each connection builds its container from
    // the firmware it finds.
    manager.SetTaskRoute(ProfileElectricParametersTask::Id,
                         KRTaskRoute::read(SlotInstantValuesProfile, createInstantValuesProfile,
                                           KRTaskRoute::ReadPeriod));
    manager.SetTaskRoute(ElectricalQualityIndicatorsTask::Id,
                         KRTaskRoute::read(SlotPowerQuality, createElectricityQuality));
    // makeContainer<T>() fills the same creator role as the firmware factories, but always yields
    // T.
    manager.SetTaskRoute(CurrentEnergyReadingsTask::Id,
                         KRTaskRoute::read(SlotEnergyReadings, makeContainer<KRCurrentValue>()));
    manager.SetTaskRoute(DailyProfileTask::Id, KRTaskRoute::read(SlotDailyProfile, makeContainer<KRDailyProfile>(),
                                                                 KRTaskRoute::ReadPeriod));
    manager.SetTaskRoute(MonthProfileTask::Id, KRTaskRoute::read(SlotMonthlyProfile, makeContainer<KRMonthlyProfile>(),
                                                                 KRTaskRoute::ReadPeriod));
    manager.SetTaskRoute(EnergyProfileTask::Id,
                         KRTaskRoute::read(SlotLoadProfile, makeContainer<KRLoadProfileDlmsManagement>(),
                                           KRTaskRoute::ReadPeriod));

    // Journals; the order of registration does not set their slots, which come from journalSlot.
    addJournal<NetworkQualityBillingIntervalLogTask, KRNetworkQualityBillingInterval>(manager);
    addJournal<VoltageLogTask, KREventsVoltage>(manager);
    addJournal<CurrentLogTask, KREventsCurrent>(manager);
    addJournal<OnOffLogTask, KREventsPowerOnOff>(manager);
    addJournal<DataCorrectionLogTask, KREventsDataCorrection>(manager);
    addJournal<EnternalInfluencesLogTask, KREventsExternalInfluences>(manager);
    addJournal<AccessControlLogTask, KREventsAccessControl>(manager);
    addJournal<SelfDiagnosticLogTask, KREventsSelfDiagnosis>(manager);
    addJournal<ExcessReactivePowerLogTask, KREventsTangent>(manager);
    addJournal<NetworkQualityParametersLogTask, KREventsNetworkQualityParameters>(manager);
    addJournal<TimeCorrectionLogTask, KREventsTimeCorrection>(manager);
    addJournal<PowerControlLogTask, KREventsPowerControl>(manager);
    addJournal<LoadRelayBlockerControlLogTask, KREventsLoadRelayBlockerControl>(manager);
}
