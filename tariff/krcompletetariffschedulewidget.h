#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "tariff/tariffscheduletypes.h"

#include <QWidget>

class KRScheduleWidget;
class KRWriteTariffScheduleDialog;
class QScrollArea;
struct KRTariffScheduleWriteParameters;

// The tariff page: reads the meter's schedule (task 60), shows it in the editor and writes what
// the user chooses in the write dialog (tasks 61 to 67) after checking it. Below the configurator's
// access level nothing can be edited.
class KRCompleteTariffScheduleWidget : public QWidget, public TaskProducer, public ResultHandler, public TaskClear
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
    // Before the page goes with a lost link: asks whether to save unwritten edits to files and
    // runs the save dialogs of the parts that were edited.
    void offerToSaveEdits();

public slots:
    void updateWindow();

private:
    // Runs the write dialog; false when the user cancels.
    bool askWriteParameters(KRTariffScheduleWriteParameters& parameters);
    void tellWritten(int mask);

    QScrollArea* scrollArea;
    KRScheduleWidget* editor;
    TariffSchedule meterSchedule;
};
