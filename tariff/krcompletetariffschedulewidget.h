#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "dispatch/unwrittenedits.h"
#include "tariff/tariffscheduletypes.h"

#include <QWidget>

class KRScheduleWidget;
class KRWriteTariffScheduleDialog;
class QScrollArea;
class TariffScheduleResult;
struct KRTariffScheduleWriteParameters;

// The tariff page: reads the meter's schedule (task 60), shows it in the editor and writes what
// the user chooses in the write dialog (tasks 61 to 67) after checking it. Below the configurator's
// access level nothing can be edited. Edits the meter does not hold mark their tab. A write leaves
// every edit the meter did not take in the editor, over a lost link too when the write was cut
// short, until the same meter is back and the write can be made again.
class KRCompleteTariffScheduleWidget : public QWidget,
                                       public TaskProducer,
                                       public ResultHandler,
                                       public TaskClear,
                                       public UnwrittenEdits
{
    Q_OBJECT

public:
    KRCompleteTariffScheduleWidget(int accessLevel, QWidget* parent = nullptr);
    ~KRCompleteTariffScheduleWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    bool enableTask(int mode) override;

    KRScheduleWidget* scheduleWidget() const { return editor; }
    // The first reason why `schedule` cannot be written with `taskId`, in the page's words after a
    // line break; empty when it can.
    static QString checkSchedule(const TariffSchedule& schedule, int taskId);

    // Whether the passive calendar or the special days differ from what the meter last gave.
    bool hasUnwrittenEdits(bool* passive = nullptr, bool* specialDays = nullptr) const;
    bool holdsUnwrittenEdits() const override;
    void resumeAfterReconnect() override;
    // Before the page goes: says why, asks whether to save unwritten edits to files and runs the
    // save dialogs of the parts that were edited.
    void offerToSaveEdits(const QString& reason) override;

public slots:
    void updateWindow();

private slots:
    // The tabs of the parts that differ from what the meter gave show their captions bold.
    void markUnwrittenEdits();

private:
    // Runs the write dialog; false when the user cancels.
    bool askWriteParameters(KRTariffScheduleWriteParameters& parameters);
    // Tells that the parts of `mask` are written, when nothing else tells of the write.
    void tellWritten(int mask, const TariffScheduleResult& written);
    static QString passiveWrittenText(const TariffScheduleResult& written);

    QScrollArea* scrollArea;
    KRScheduleWidget* editor;
    TariffSchedule meterSchedule;
    // The last write was cut short: the meter may not hold what the editor shows of it.
    bool cutWrite = false;
    // The meter is back after a cut write: its next reading goes under the user's edits.
    bool resuming = false;
};
