#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "settingspages/krsettingspage.h"
#include "meter-settings/deviceparameters.h"

#include <QWidget>

class KRGroupWidget;
class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

// The meter's identity and its configurable parameters: current ratio, load-profile period, port
// speeds, HDLC address and test-output mode. The public level sees the serial number only, the
// reader sees all, the configurator edits. Only what the user changed differs from the reading.
class KRDeviceParametersWidget : public QWidget,
                                 public TaskProducer,
                                 public ResultHandler,
                                 public TaskClear,
                                 public KRSettingsPage::EditingPage
{
    Q_OBJECT

public:
    explicit KRDeviceParametersWidget(int accessLevel, QWidget* parent = nullptr);
    ~KRDeviceParametersWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    bool enableTask(int mode) override;

    // 0 nothing changed, 1 the load-profile period changed, 2 something else changed.
    int CheckingChanges() const;
    static int GetInterval(unsigned int seconds);
    static int GetNumIndexSpeed(int baud);
    static void setBoldTextLabel(QLabel* label, bool bold);

    QLineEdit* leSerialNumber = nullptr;
    QLineEdit* leModificationPU = nullptr;
    QLineEdit* leIdNamedPO = nullptr;
    QLineEdit* leNumVersionPO = nullptr;
    QLineEdit* leIdPO = nullptr;
    QLineEdit* leIdNonMetrologPO = nullptr;
    QLineEdit* leAlgoritmIdPO = nullptr;
    QLineEdit* leManufacture = nullptr;
    QLineEdit* leLogicalNamePO = nullptr;
    QLineEdit* leTransNumberPulses = nullptr;
    QSpinBox* sbCurrentTransCoefficient = nullptr;
    QSpinBox* sbViltageTransCoefficient = nullptr;
    QComboBox* cbLoadProfile = nullptr;
    QLineEdit* leProfileInstantValues = nullptr;
    QComboBox* cbOptoportExchangeRate = nullptr;
    QComboBox* cbRS485ExchangeRate = nullptr;
    QSpinBox* sbAddres = nullptr;
    QComboBox* cbLoadIndicatorMode = nullptr;
    KRGroupWidget* frameDataMeter = nullptr;
    KRGroupWidget* frameCoefficients = nullptr;
    KRGroupWidget* framePeriodProfile = nullptr;
    KRGroupWidget* framePortsSettings = nullptr;
    KRGroupWidget* frameLoadIndicatorMode = nullptr;
    QLabel* labelKTT = nullptr;
    QLabel* labelKTN = nullptr;
    QLabel* labelLoadProfile = nullptr;
    QLabel* labelOptoportRate = nullptr;
    QLabel* labelRS485Rate = nullptr;
    QLabel* labelAddres = nullptr;
    QLabel* labelMode = nullptr;

public slots:
    void setBoldTextKTT(int value);
    void setBoldTextKTN(int value);
    void setBoldTextLoadProfile(int index);
    void setBoldTextOptoportExchangeRate(int index);
    void setBoldTextRS485ExchangeRate(int index);
    void setBoldTextAddres(int value);
    void setBoldTextIndicatorMode(int index);

private:
    // The values a write would carry: a box the user left as shown gives what the meter holds, even
    // where the box could not show it (a speed not in the list, an address beyond the box's range).
    DeviceParameters edited() const;

    int accessLevel;
    int shownAddress = 0;
    int shownCurrentRatio = 0;
    QList<QLabel*> identityLabels;
    DeviceParameters reference;  // as last read; before that, what the form shows
};
