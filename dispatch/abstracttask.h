#pragma once

#include <QDateTime>

// A page's request. The id names the operation and never changes; tasks that carry values put
// them in a second base after this one. A task belongs to its sender; the dispatcher reads it
// synchronously and keeps no pointer to it.
class AbstractTask
{
public:
    virtual ~AbstractTask();
    // Resets the values the task carries.
    virtual void clear();
    virtual int id() const;

protected:
    explicit AbstractTask(int taskId);

private:
    int taskId;
};

// The time range of a dated read; an invalid bound is not set.
struct Period
{
    QDateTime start;
    QDateTime end;
};

// A task that carries nothing but its id.
template <int TaskId>
class PlainTask : public AbstractTask
{
public:
    static constexpr int Id = TaskId;
    PlainTask() : AbstractTask(TaskId) {}
};

// A dated read: the id and the period to read.
template <int TaskId>
class PeriodTask : public AbstractTask, public Period
{
public:
    static constexpr int Id = TaskId;
    PeriodTask() : AbstractTask(TaskId) {}
    void clear() override
    {
        start = QDateTime();
        end = QDateTime();
    }
};

class DateTimeTask : public PlainTask<10> {};

class DateTimeWriteTask : public AbstractTask
{
public:
    static constexpr int Id = 11;
    DateTimeWriteTask();
    ~DateTimeWriteTask() override;
    void clear() override;

    // Read the clock first, then shift it instead of setting it.
    bool smoothCorrection = false;
};

class CurrentElectricTask : public PlainTask<20> {};
class ProfileElectricParametersTask : public PeriodTask<21> {};
class ElectricalQualityIndicatorsTask : public PlainTask<22> {};
class ControlElectricParametersTask : public PlainTask<23> {};
class DumpVoltageOutBeyondTask : public PlainTask<24> {};
class CurrentEnergyReadingsTask : public PlainTask<30> {};
class DailyProfileTask : public PeriodTask<31> {};
class MonthProfileTask : public PeriodTask<32> {};
class EnergyProfileTask : public PeriodTask<33> {};
class NetworkQualityBillingIntervalLogTask : public PeriodTask<39> {};
class VoltageLogTask : public PeriodTask<40> {};
class CurrentLogTask : public PeriodTask<41> {};
class OnOffLogTask : public PeriodTask<42> {};
class DataCorrectionLogTask : public PeriodTask<43> {};
class EnternalInfluencesLogTask : public PeriodTask<44> {};
class AccessControlLogTask : public PeriodTask<45> {};
class SelfDiagnosticLogTask : public PeriodTask<46> {};
class ExcessReactivePowerLogTask : public PeriodTask<47> {};
class NetworkQualityParametersLogTask : public PeriodTask<48> {};
class TimeCorrectionLogTask : public PeriodTask<49> {};
class PowerControlLogTask : public PeriodTask<50> {};
class LoadRelayBlockerControlLogTask : public PeriodTask<51> {};
class LoadControlTask : public PlainTask<52> {};
class TurnOnReleTask : public PlainTask<54> {};
class TurnOffReleTask : public PlainTask<55> {};
class TariffScheduleTask : public PlainTask<60> {};
class DisplaySettingsTask : public PlainTask<71> {};
class PushSetupTask : public PlainTask<72> {};
class DiagnosisTask : public PlainTask<73> {};
class EnergyProfileClearTask : public PlainTask<75> {};
class DailyProfileClearTask : public PlainTask<76> {};
class MonthlyProfileClearTask : public PlainTask<77> {};
class LogVoltageClearTask : public PlainTask<78> {};
class LogCurrentClearTask : public PlainTask<79> {};
class LogOnOffClearTask : public PlainTask<80> {};
class LogDataCorrectionClearTask : public PlainTask<81> {};
class LogExternalInfluencesClearTask : public PlainTask<82> {};
class LogAccessControlClearTask : public PlainTask<83> {};
class LogDiagnosisClearTask : public PlainTask<84> {};
class LogExcessTangentClearTask : public PlainTask<85> {};
class LogParamNetQualityClearTask : public PlainTask<86> {};
class LogTimeCorrectionClearTask : public PlainTask<87> {};
class LogPowerControlClearTask : public PlainTask<88> {};
class LogLoadRelayBlockerClearTask : public PlainTask<89> {};
class AllLogClearTask : public PlainTask<90> {};
class ServiceFunctionsTask : public PlainTask<91> {};
class ServiceFunctionsTaskWrite : public PlainTask<92> {};
class DisconnectionTask : public PlainTask<100> {};
class StopReadWriteTask : public PlainTask<101> {};
class ConnectionTask : public PlainTask<110> {};
