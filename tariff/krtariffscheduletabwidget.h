#pragma once

#include "tariff/tariffscheduletypes.h"

#include <QTabWidget>

class KRMarkedTabBar;
class KRSpecialDaysWidget;
class KRTariffScheduleWidget;

// The active calendar (view only), the passive calendar and the special days as three tabs. It
// keeps the last state of each and announces every change of the passive calendar or the special
// days once, with the whole schedule.
class KRTariffScheduleTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit KRTariffScheduleTabWidget(QWidget* parent = nullptr);
    ~KRTariffScheduleTabWidget() override;

    // Fills the passive calendar (with its activation date) and the special days; `active` stays.
    void currentSchedule(TariffSchedule& schedule) const;
    void setReadOnly(bool readOnly);
    // Marks the captions of the passive calendar's and the special days' tabs whose part holds
    // changes the meter does not hold.
    void markChanged(bool passiveChanged, bool specialDaysChanged);
    bool passiveMarked() const;
    bool specialDaysMarked() const;

    KRTariffScheduleWidget* passivePage() const { return passive; }
    KRTariffScheduleWidget* activePage() const { return active; }
    KRSpecialDaysWidget* specialDaysPage() const { return specialDays; }

signals:
    void scheduleChanged(const TariffSchedule& schedule);
    void receiveNewData();

public slots:
    // Loads all three parts and announces the result once.
    void setCurrentSchedule(const TariffSchedule& schedule);
    void currentPassiveSchedule(const Schedule* schedule);
    void currentSpecialDays(const QList<SpecialDay>& days);
    void sendSchedule();

private:
    KRMarkedTabBar* bar;
    KRTariffScheduleWidget* passive;
    KRTariffScheduleWidget* active;
    KRSpecialDaysWidget* specialDays;
    PassiveSchedule storedPassive;
    ActiveSchedule storedActive;
    QList<SpecialDay> storedSpecialDays;
    bool loading = false;
};
