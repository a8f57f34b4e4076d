#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "settingspages/krsettingspage.h"
#include "meter-settings/controlelectricparameters.h"

#include <QWidget>

class KRDoubleNamedSpinBoxWidget;
class KRDumpLineEditWidget;
class KRNamedSpinBoxWidget;

// The network limits: nominal voltage, four monitored limits and the out-of-limits counter with its
// reset. Values the user leaves as shown go back as the meter gave them, even where a box clamped them.
class KRControlElectricParametersWidget : public QWidget,
                                          public TaskProducer,
                                          public ResultHandler,
                                          public TaskClear,
                                          public KRSettingsPage::EditingPage
{
    Q_OBJECT

public:
    explicit KRControlElectricParametersWidget(int accessLevel, QWidget* parent = nullptr);
    ~KRControlElectricParametersWidget() override;

    AbstractTask* task(int mode) override;
    void setResult(AbstractResult* result) override;
    bool enableTask(int mode) override;

    void setValueFixingParametersWidget(KRDoubleNamedSpinBoxWidget* widget, const FixingOutputLimits& limits);

    KRNamedSpinBoxWidget* voltageWidget = nullptr;
    KRDumpLineEditWidget* voltageOutputBeyondWidget = nullptr;
    KRDoubleNamedSpinBoxWidget* fixingExcessVoltageWidget = nullptr;
    KRDoubleNamedSpinBoxWidget* fixingDropVoltageWidget = nullptr;
    KRDoubleNamedSpinBoxWidget* fixingExcessFrequencyWidget = nullptr;
    KRDoubleNamedSpinBoxWidget* fixingDropFrequencyWidget = nullptr;

signals:
    void dumpTask(AbstractTask* task);

public slots:
    void emitDumpTask(bool confirmed);

private:
    FixingOutputLimits editedLimits(KRDoubleNamedSpinBoxWidget* widget, FixingOutputLimits read,
                                    FixingOutputLimits shown) const;
    void markNominalVoltage();

    bool hasReading = false;
    ControlElectricParameters read;   // as the meter gave them
    ControlElectricParameters shown;  // as the boxes showed them, clamped to their ranges
};
