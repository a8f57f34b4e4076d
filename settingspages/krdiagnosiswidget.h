#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "meter-settings/diagnosisresult.h"

#include <QWidget>

class QLineEdit;

// The meter's counters of external influences and two instant values; read only. Every reading
// replaces all fields, so a value the meter no longer gives shows empty rather than stale.
class KRDiagnosisWidget : public QWidget, public TaskProducer, public ResultHandler, public TaskClear
{
    Q_OBJECT

public:
    explicit KRDiagnosisWidget(QWidget* parent = nullptr);
    ~KRDiagnosisWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;

    static void fillIntData(const DiagnosisResult* result, DiagnosisResult::TypeDiagnostic key, QLineEdit* field);
    static void fillFloatData(const DiagnosisResult* result, DiagnosisResult::TypeDiagnostic key, QLineEdit* field);

    QLineEdit* leCorrectionCounter = nullptr;
    QLineEdit* leCaseOpeningCounter = nullptr;
    QLineEdit* leOpenTerminalCover = nullptr;
    QLineEdit* leMagneticFieldSensor = nullptr;
    QLineEdit* leDisconnectFieldSensor = nullptr;
    QLineEdit* leTemperatureInside = nullptr;
    QLineEdit* leBatteryCharge = nullptr;
};
