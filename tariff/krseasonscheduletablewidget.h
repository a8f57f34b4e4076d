#pragma once

#include "tariff/krscheduletableview.h"
#include "tariff/seasonscheduletablemodel.h"

class CalendarDelegate;
class ComboBoxDelegate;

// The seasons of a calendar. A start date that another season has is refused; the week name is
// picked from the week profiles that exist, and a season whose week leaves that list loses it.
class KRSeasonScheduleTableWidget : public KRScheduleTableView
{
    Q_OBJECT

public:
    explicit KRSeasonScheduleTableWidget(QWidget* parent);
    ~KRSeasonScheduleTableWidget() override;

    void insertRow(const QString& name, const SeasonSchedule& season);
    // Replaces every season at once.
    void setItems(const QList<SeasonScheduleItem>& rows);
    // Removes the selected season (the row of the first selected index).
    void removeRow();
    void setReadOnly(bool readOnly);
    const QList<SeasonScheduleItem>& items() const;

signals:
    // The week names that exist; the page connects the week table to it.
    void weeklyScheduleChanged(const QStringList& names);

public slots:
    // A new season with a name no row has, starting today, without a week.
    void addRow();
    // Empties the week names that are not in `names`.
    void dataChanged(const QStringList& names);
    void clear();

private:
    SeasonScheduleTableModel* tableModel;
    CalendarDelegate* dateDelegate;
    ComboBoxDelegate* weekDelegate;
};
