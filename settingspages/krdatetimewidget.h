#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "settingspages/krsettingspage.h"

#include <QDateTime>
#include <QWidget>

class KRTimeWidget;
class QCheckBox;
class QLabel;

// The clock page: the meter's clock beside the computer's at the last reading, judged by a coloured
// status line; writing sets the meter clock to the computer's time or shifts it smoothly.
class KRDateTimeWidget : public QWidget, public TaskProducer, public ResultHandler, public TaskClear
{
    Q_OBJECT

public:
    explicit KRDateTimeWidget(QWidget* parent = nullptr);
    ~KRDateTimeWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    bool enableTask(int mode) override;

    void determineTimeState(const QDateTime& meterTime, const QDateTime& computerTime);

    KRTimeWidget* meterTime = nullptr;
    KRTimeWidget* localTime = nullptr;
    QCheckBox* smoothTimeCorrection = nullptr;
    QLabel* label = nullptr;

private:
    KRSettingsPage::ReadGate readGate;
};
