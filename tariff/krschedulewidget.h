#pragma once

#include "tariff/tariffscheduletypes.h"

#include <QWidget>

class KRCalendarWidget;
class KRTariffScheduleTabWidget;

// The schedule editor as the tariff page sees it: the three tabs beside the year view, which
// follows every change.
class KRScheduleWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KRScheduleWidget(QWidget* parent = nullptr);
    ~KRScheduleWidget() override;

    void currentSchedule(TariffSchedule& schedule) const;
    void setReadOnly(bool readOnly);

    KRTariffScheduleTabWidget* tabs() const { return tabWidget; }
    KRCalendarWidget* calendar() const { return calendarWidget; }

public slots:
    void setCurrentSchedule(const TariffSchedule& schedule);

private:
    KRTariffScheduleTabWidget* tabWidget;
    KRCalendarWidget* calendarWidget;
};
