#pragma once

#include "tariff/calendarmodel.h"

#include <QWidget>

class QLabel;
class QTableView;

// One month of the year calendar: its title above a grid of days. It knows nothing of tariffs.
class KRSimpleCalendar : public QWidget
{
    Q_OBJECT

public:
    KRSimpleCalendar(int year, int month, QWidget* parent);
    ~KRSimpleCalendar() override;

    // Shows another month, every colour and tool tip dropped.
    void createCalendar(int year, int month);
    QList<int> days() const;
    void setData(int day, const QString& colorName, const QString& toolTip);
    void setDays(const QList<DayInformation>& days);
    const CalendarModel* model() const { return calendarModel; }
    QString title() const;

private:
    void setTitle(int year, int month);

    QLabel* titleLabel;
    QTableView* table;
    CalendarModel* calendarModel;
};
