/*
 * Builds the schedule editor from a tab widget on the left and a year calendar on the right. The
 * tabs' scheduleChanged signal is wired to the calendar's setCurrentSchedule, so the calendar
 * redraws from every schedule the tabs announce. Setting, reading and read-only mode all go to the
 * tabs alone; the calendar is never edited directly.
 */
#include "tariff/krschedulewidget.h"

#include "tariff/krcalendarwidget.h"
#include "tariff/krtariffscheduletabwidget.h"

#include <QDate>
#include <QHBoxLayout>
#include <QVBoxLayout>

KRScheduleWidget::KRScheduleWidget(QWidget* parent)
    : QWidget(parent), tabWidget(new KRTariffScheduleTabWidget(this)),
      calendarWidget(new KRCalendarWidget(QDate::currentDate().year(), this))
{
    tabWidget->setFixedSize(550, 600);
    calendarWidget->setFixedSize(550, 633);
    auto* left = new QVBoxLayout;
    left->setContentsMargins(0, 0, 0, 48);
    left->addWidget(tabWidget);
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 12, 0, 0);
    right->addWidget(calendarWidget);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addLayout(right);
    // This connection is the calendar's only source of schedules, so a schedule set here reaches
    // it only if the tabs emit scheduleChanged for it.
    connect(tabWidget, &KRTariffScheduleTabWidget::scheduleChanged, calendarWidget,
            &KRCalendarWidget::setCurrentSchedule);
}

KRScheduleWidget::~KRScheduleWidget() = default;

void KRScheduleWidget::setCurrentSchedule(const TariffSchedule& schedule)
{
    tabWidget->setCurrentSchedule(schedule);
}

void KRScheduleWidget::currentSchedule(TariffSchedule& schedule) const
{
    tabWidget->currentSchedule(schedule);
}

void KRScheduleWidget::setReadOnly(bool readOnly)
{
    tabWidget->setReadOnly(readOnly);
}
