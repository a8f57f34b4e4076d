#pragma once

#include "dispatch/krcontainerdata.h"
#include "tariff/tariffscheduleresult.h"
#include "tariff/tariffscheduletypes.h"

#include <QCoreApplication>

#include <memory>

class AbstractTask;
class CGXDateTime;
class CGXDLMSActivityCalendar;
class CGXDLMSClock;
class CGXDLMSSpecialDaysTable;

// Container of tasks 60 to 67: reads the meter's activity calendar (active and passive) and special
// days table, checks and writes a new passive calendar and special days, and activates the passive
// calendar.
//
// What is shown stays what the meter returned: a write is built in objects of its own, never in
// the ones a read fills, and only what the meter took of it, by its answer or the worker's read-back,
// passes into those, so neither a refused nor a failed write can pass for the meter's contents.
class KRTariffSchedule : public KRContainerData
{
    Q_OBJECT

public:
    explicit KRTariffSchedule(OrlitDLMSDevice* device);
    ~KRTariffSchedule() override;

    void RefreshData() override;
    using KRContainerData::GetObjectsForRead;
    QList<QVariant> GetObjectsForRead(QString& error) override;
    QList<QVariant> GetObjectsForWrite(QString& error, int taskId) override;
    // After a write of an activation time the meter may act on by itself: the meter's clock when
    // it read that time back as written, and its active calendar once the meter has shown it acted
    // on the time (the clock at or past it, or the time let go).
    QList<QVariant> GetListReadObjectsAfterWriting(QString& error) override;
    bool IsNeedReadDataAfterWriting() override;
    // Only the configurator may change the schedule.
    bool IsWritable() override;
    bool ReadValuesOnCreate() override;

    // Takes the passive calendar and the special days of a TariffScheduleWriteTask.
    void setParametersForWrite(AbstractTask* task);
    // What the meter took of a write, by its answer or its read-back, passes into the objects a read
    // fills, and an activation it confirmed makes their passive calendar the active one: the refresh
    // shows the meter's schedule without reading it again.
    void SettleWrite(const KRWriteOutcome& outcome) override;
    // An activation time the meter let go counts as written when the meter made the calendar
    // written active: it acted on that time. One it kept as written, with the written calendar not
    // active by the reads after it, is passed on in the result with what those reads showed.
    void JudgeWrite(KRWriteOutcome& outcome) override;
    // A refused calendar or special-days list is a whole piece of the user's work: the page keeps it.
    bool KeepsRefusedEdits() const override { return true; }

    // The reason the meter cannot take `schedule` for the write of `mask`, or an empty text. Checks
    // the passive calendar for bit 2 and the special days for bit 1 (ScheduleCheck::write).
    static QString CheckSchedule(const TariffSchedule& schedule, int mask);

private:
    // What is read after a write about its activation time, in turn.
    enum class FollowUp { None, Clock, ClockAsked, Active, ActiveAsked };

    static CGXDateTime keptOr(const QByteArray& kept, const CGXDateTime& made);
    void BuildPassiveCalendar();
    void BuildSpecialDays();
    void NoteTaken(const KRWriteOutcome& outcome);
    // The meter's clock, as read after the write, has reached the activation time written.
    bool ActivationTimeReached() const;
    // The active calendar the meter holds, as activated or read after the write, is the one written.
    bool ActiveIsWritten() const;
    // What the reads after a write showed of an activation time the meter kept as written.
    TariffScheduleResult::PendingActivation PendingActivationSeen(const KRWriteOutcome& outcome) const;

    std::unique_ptr<CGXDLMSActivityCalendar> calendar;
    std::unique_ptr<CGXDLMSSpecialDaysTable> specialDaysTable;
    // What a write sends; the worker reads each attribute back into these.
    std::unique_ptr<CGXDLMSActivityCalendar> writeCalendar;
    std::unique_ptr<CGXDLMSSpecialDaysTable> writeSpecialDaysTable;
    std::unique_ptr<CGXDLMSClock> clock;
    TariffSchedule meterSchedule;
    TariffSchedule writeSchedule;
    TariffScheduleResult result;
    // The mask of the write whose read-back comes next; a write that sent nothing gets no refresh.
    int writtenMask = 0;
    // The parts of that write the meter took, as the write's outcome tells.
    int takenMask = 0;
    bool refusedWrite = false;
    // The passive calendar (attributes 6 to 9) and the activation time that write sent; the time
    // invalid when it sent none.
    QList<CGXDLMSVariant> sentPassive;
    QDateTime sentActivation;
    // The meter confirmed that write's activation.
    bool activatedByWrite = false;
    FollowUp followUp = FollowUp::None;
    // What JudgeWrite found of that time, for the result that follows.
    TariffScheduleResult::PendingActivation pendingActivation = TariffScheduleResult::PendingActivation::None;
    QDateTime pendingMeterTime;
};
