#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "meter-settings/loadcontrolparameters.h"
#include "meter-settings/loadcontrolresult.h"
#include "settingspages/krsettingspage.h"

#include <QHash>
#include <QWidget>

#include <utility>

class KRGroupWidget;
class KRLimiterWidget;
class QCheckBox;
class QLabel;
class QPushButton;

// The load relay: its state, control mode, cover flags and limiters, and switching it on or off
// after the user confirms. Single-phase meters have six limiters, poly-phase meters five.
class KRLoadControlWidget : public QWidget,
                            public TaskProducer,
                            public ResultHandler,
                            public TaskClear,
                            public KRSettingsPage::EditingPage
{
    Q_OBJECT

public:
    explicit KRLoadControlWidget(int accessLevel, QWidget* parent = nullptr);
    ~KRLoadControlWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    bool enableTask(int mode) override;

    static Qt::CheckState transformationToQtCheckState(bool value);
    void setValueLimiterWidget(KRLimiterWidget* panel, const LimiterAttribute& attribute);

    QLabel* stateRele = nullptr;
    QCheckBox* alwaysOn = nullptr;
    QCheckBox* confirmOn = nullptr;
    QCheckBox* allowMeterTurnOn = nullptr;
    QPushButton* turnOnRele = nullptr;
    QPushButton* turnOffRele = nullptr;
    QCheckBox* openCaseCover = nullptr;
    QCheckBox* openTerminalCover = nullptr;
    KRLimiterWidget* powerLimiter = nullptr;
    KRLimiterWidget* currentLimiter = nullptr;
    KRLimiterWidget* voltageLimiter = nullptr;
    KRLimiterWidget* magnetFieldLimiter = nullptr;
    KRLimiterWidget* temperatureLimiter = nullptr;
    KRLimiterWidget* diffCurrentLimiter = nullptr;  // null on the poly-phase page

signals:
    void turnOnReleTask(AbstractTask* task);
    void turnOffReleTask(AbstractTask* task);

public slots:
    void setEnabledAllowMeterTurnOn(int state);
    void emitTurnOnRele();
    void emitTurnOffRele();

protected:
    KRLoadControlWidget(int accessLevel, bool threePhase, QWidget* parent);

private:
    void showReading(const LoadControlResult& relay);
    void showLimiter(KRLimiterWidget* panel, const LoadControlResult& relay,
                     LimiterAttribute LoadControlParameters::*limiter);
    // As the panel shows the limiter; a flag still partly ticked is the one read.
    static LimiterAttribute shownLimiter(const KRLimiterWidget* panel, const LimiterAttribute& read);
    // What the panel would write: a value the user left as shown goes back as the meter gave it,
    // though its box clamped or rounded it.
    LimiterAttribute limiterOf(KRLimiterWidget* panel) const;
    // The mode and cover boxes turn bold while they differ from the last reading.
    void markFlags();

    // Per panel, the limiter as last read and as its boxes then showed it.
    QHash<const KRLimiterWidget*, std::pair<LimiterAttribute, LimiterAttribute>> limiterReadings;
    // As last read: the marks compare with it, and a flag still partly ticked goes out as it.
    LoadControlParameters flagsRead;
    bool hasReading = false;
};

class KRLoadControl3PhaseWidget : public KRLoadControlWidget
{
    Q_OBJECT

public:
    explicit KRLoadControl3PhaseWidget(int accessLevel, QWidget* parent = nullptr);
};
