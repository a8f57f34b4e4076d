/*
 * Puts the active calendar, the passive calendar and the special days on three tabs of one tab
 * widget and turns their edits into a single whole-schedule signal. The passive page's
 * scheduleChanged and the special days page's specialDaysChanged go into stored copies. Outside a
 * load, each raises receiveNewData, which sendSchedule answers by emitting scheduleChanged with
 * the stored passive, special days and active parts together. setCurrentSchedule fills all three
 * pages with loading set, so changes the pages report while filling only update the copies, and
 * then announces once.
 */
#include "tariff/krtariffscheduletabwidget.h"

#include "tariff/krspecialdayswidget.h"
#include "tariff/krtariffschedulewidget.h"
#include "widgets/krmarkedtabbar.h"

KRTariffScheduleTabWidget::KRTariffScheduleTabWidget(QWidget* parent)
    : QTabWidget(parent)
    , bar(new KRMarkedTabBar(this))
    , passive(new KRTariffScheduleWidget(KRTariffScheduleWidget::Passive))
    , active(new KRTariffScheduleWidget(KRTariffScheduleWidget::Active))
    , specialDays(new KRSpecialDaysWidget(nullptr))
{
    // Qt needs the custom bar set before any tab is added. markChanged and the two queries find
    // each page by indexOf, so they follow a page to whatever tab it sits on.
    setTabBar(bar);
    insertTab(0, active, tr("Активное расписание"));
    insertTab(1, passive, tr("Пассивное расписание"));
    insertTab(2, specialDays, tr("Особые дни"));
    passive->setStartColorName(QStringLiteral("deepskyblue"));
    active->setStartColorName(QStringLiteral("coral"));

    // The special days page learns the passive page's day-profile ids from it.
    connect(passive, &KRTariffScheduleWidget::dailyScheduleChanged, specialDays,
            &KRSpecialDaysWidget::dailyScheduleChanged);
    connect(passive, &KRTariffScheduleWidget::scheduleChanged, this,
            &KRTariffScheduleTabWidget::currentPassiveSchedule);
    connect(specialDays, &KRSpecialDaysWidget::specialDaysChanged, this,
            &KRTariffScheduleTabWidget::currentSpecialDays);
    connect(this, &KRTariffScheduleTabWidget::receiveNewData, this, &KRTariffScheduleTabWidget::sendSchedule);
}

KRTariffScheduleTabWidget::~KRTariffScheduleTabWidget() = default;

void KRTariffScheduleTabWidget::setCurrentSchedule(const TariffSchedule& schedule)
{
    // Cleared first because active->schedule only assigns by key, so a profile, week or season
    // missing from the new active calendar would otherwise stay. The active page's own signal is
    // not connected, so its state is read back here directly after filling it.
    loading = true;
    storedActive.days.clear();
    storedActive.weeks.clear();
    storedActive.seasons.clear();
    active->setSchedule(&schedule.active);
    active->schedule(&storedActive);
    passive->setSchedule(&schedule.passive);
    specialDays->setSpecialDays(schedule.specialDays);
    loading = false;
    emit receiveNewData();
}

void KRTariffScheduleTabWidget::currentSchedule(TariffSchedule& schedule) const
{
    schedule.passive = storedPassive;
    schedule.specialDays = storedSpecialDays;
}

void KRTariffScheduleTabWidget::currentPassiveSchedule(const Schedule* schedule)
{
    // Only a passive schedule is kept; any other kind is ignored.
    const auto* passiveSchedule = dynamic_cast<const PassiveSchedule*>(schedule);
    if (!passiveSchedule)
        return;
    storedPassive = *passiveSchedule;
    if (!loading)
        emit receiveNewData();
}

void KRTariffScheduleTabWidget::currentSpecialDays(const QList<SpecialDay>& days)
{
    storedSpecialDays = days;
    if (!loading)
        emit receiveNewData();
}

void KRTariffScheduleTabWidget::sendSchedule()
{
    TariffSchedule schedule;
    currentSchedule(schedule);
    schedule.active = storedActive;
    emit scheduleChanged(schedule);
}

void KRTariffScheduleTabWidget::setReadOnly(bool readOnly)
{
    passive->setReadOnly(readOnly);
    specialDays->setReadOnly(readOnly);
}

void KRTariffScheduleTabWidget::markChanged(bool passiveChanged, bool specialDaysChanged)
{
    bar->setMarked(indexOf(passive), passiveChanged);
    bar->setMarked(indexOf(specialDays), specialDaysChanged);
}

bool KRTariffScheduleTabWidget::passiveMarked() const
{
    return bar->isMarked(indexOf(passive));
}

bool KRTariffScheduleTabWidget::specialDaysMarked() const
{
    return bar->isMarked(indexOf(specialDays));
}
