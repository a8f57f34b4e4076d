#pragma once

#include "tariff/calendarmodel.h"
#include "tariff/tariffscheduletypes.h"

#include <QWidget>

class KRSimpleCalendar;
class QPushButton;

// A year of twelve month grids, every day coloured by the day profile in force on it, with that
// profile's switching times as the day's tool tip. The year steps back and forth with two buttons.
class KRCalendarWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KRCalendarWidget(int year, QWidget* parent = nullptr);
    ~KRCalendarWidget() override;

    // What the year view shows for one date of `schedule`.
    static DayInformation dayOf(const TariffSchedule& schedule, const QDate& date);

    int year() const { return shownYear; }
    // Month 1 to 12.
    KRSimpleCalendar* month(int number) const { return months.at(number - 1); }
    // How often the year has been drawn, for the tests and the benchmark.
    int drawCount() const { return draws; }

public slots:
    void previousYear();
    void nextYear();
    void setCurrentSchedule(const TariffSchedule& tariffSchedule);

private:
    void createCalendarWidget();
    void drawSchedule();

    QWidget* base;
    QList<KRSimpleCalendar*> months;
    QPushButton* previousButton;
    QPushButton* nextButton;
    int shownYear;
    TariffSchedule schedule;
    int draws = 0;
};
