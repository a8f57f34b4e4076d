#pragma once

#include <QPushButton>

class AbstractTask;
class KRAbstractAdditionalSettings;

// A navigation-tree button that builds its page. The settings pointer may be null and is not owned;
// the page returned by createWidget() belongs to the caller.
class KRAbstractButton : public QPushButton
{
    Q_OBJECT

public:
    KRAbstractButton(QWidget* parent, KRAbstractAdditionalSettings* settings);
    ~KRAbstractButton() override;

    virtual QWidget* createWidget() = 0;
    // The caption by which the page's tab is titled and found again.
    virtual QString buttonName() = 0;

signals:
    void pressedButton(KRAbstractButton* button);
    void task(AbstractTask* task);

protected:
    KRAbstractAdditionalSettings* settings;
};

// A page button as one row of the tree's functions: its caption (translated in the context of the
// class that names it), how its page is built, whether the page's read task goes out at once or
// waits for the Read action, and which page signals it forwards. Pressing it opens the page as soon
// as the mouse button goes down.
class KRPageButton : public KRAbstractButton
{
    Q_OBJECT

public:
    enum class FirstRead { AtOnce, Later };
    struct Row
    {
        const char* context;
        const char* caption;
        QWidget* (*makePage)(KRAbstractAdditionalSettings* settings);
        FirstRead firstRead;
        // Connects the page's own signals to the button's; null when the page has none to forward.
        void (*forward)(QWidget* page, KRPageButton* button);
    };

    KRPageButton(QWidget* parent, KRAbstractAdditionalSettings* settings, const Row& row);

    QWidget* createWidget() override;
    QString buttonName() override;

signals:
    // The unit chosen on an energy page, for the main window to keep.
    void changingDisplayParameters(int index);

public slots:
    void sendHandlerFunction();

private:
    Row row;
};

// The rows of the profile, energy and journal pages; their buttons are plain KRPageButtons.
namespace KRReadingPageButtons {
extern const KRPageButton::Row profile;
extern const KRPageButton::Row profile3Phase;
extern const KRPageButton::Row energyReadings;
extern const KRPageButton::Row dailyProfile;
extern const KRPageButton::Row monthProfile;
extern const KRPageButton::Row energyProfile;
extern const KRPageButton::Row networkQualityBillingIntervalLog;
extern const KRPageButton::Row voltageLog;
extern const KRPageButton::Row currentLog;
extern const KRPageButton::Row onOffLog;
extern const KRPageButton::Row dataCorrectionLog;
extern const KRPageButton::Row externalInfluencesLog;
extern const KRPageButton::Row accessControlLog;
extern const KRPageButton::Row selfDiagnosticLog;
extern const KRPageButton::Row excessReactivePowerLog;
extern const KRPageButton::Row networkQualityParametersLog;
extern const KRPageButton::Row timeCorrectionLog;
extern const KRPageButton::Row powerControlLog;
extern const KRPageButton::Row loadRelayBlockerControlLog;
}  // namespace KRReadingPageButtons

// The rows of the settings pages. Pages that edit take the access level; their own action signals
// (reset, relay, password) go out as the button's task.
namespace KRSettingsPageButtons {
extern const KRPageButton::Row controlElectricParameters;
extern const KRPageButton::Row loadControl;
extern const KRPageButton::Row loadControl3Phase;
extern const KRPageButton::Row security;
extern const KRPageButton::Row diagnosis;
extern const KRPageButton::Row deviceParameters;
}  // namespace KRSettingsPageButtons

// The rows of the service-functions, display, push and resets pages.
namespace KRServicePageButtons {
extern const KRPageButton::Row serviceFunctions;
extern const KRPageButton::Row displaySettings;
extern const KRPageButton::Row pushSetup;
extern const KRPageButton::Row ressets;
extern const KRPageButton::Row ressets3Phase;
}  // namespace KRServicePageButtons

class KRDateTimeButton : public KRPageButton
{
public:
    KRDateTimeButton(QWidget* parent, KRAbstractAdditionalSettings* settings);
};

class KRCompleteTariffScheduleButton : public KRPageButton
{
public:
    KRCompleteTariffScheduleButton(QWidget* parent, KRAbstractAdditionalSettings* settings);
};

class KRCurrentElectricParameterButton : public KRPageButton
{
public:
    KRCurrentElectricParameterButton(QWidget* parent, KRAbstractAdditionalSettings* settings);

protected:
    using KRPageButton::KRPageButton;
};

class KRCurrentElectricParameter3PhaseButton : public KRCurrentElectricParameterButton
{
public:
    KRCurrentElectricParameter3PhaseButton(QWidget* parent, KRAbstractAdditionalSettings* settings);
};

class KRElectricalQualityIndicatorsButton : public KRPageButton
{
public:
    KRElectricalQualityIndicatorsButton(QWidget* parent, KRAbstractAdditionalSettings* settings);

protected:
    using KRPageButton::KRPageButton;
};

class KRElectricalQualityIndicators3PhaseButton : public KRElectricalQualityIndicatorsButton
{
public:
    KRElectricalQualityIndicators3PhaseButton(QWidget* parent, KRAbstractAdditionalSettings* settings);
};
