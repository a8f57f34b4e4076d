#pragma once

#include "tariff/krscheduletableview.h"
#include "tariff/weeklyscheduletablemodel.h"

class ComboBoxDelegate;

// The week profiles of a calendar. Day ids are picked from the day profiles that exist; a day id
// that leaves that list leaves its cells empty. The week names are announced for the seasons.
class KRWeeklyScheduleTableWidget : public KRScheduleTableView
{
    Q_OBJECT

public:
    explicit KRWeeklyScheduleTableWidget(QWidget* parent);
    ~KRWeeklyScheduleTableWidget() override;

    void insertRow(const QString& name, const WeeklySchedule& week);
    // Replaces every week profile at once; the names are announced once, with the new list only.
    void setItems(const QList<WeeklyScheduleItem>& rows);
    // Removes the selected week profile (the row of the first selected index).
    void removeRow();
    void setReadOnly(bool readOnly);
    const QList<WeeklyScheduleItem>& items() const;

signals:
    // The day ids that exist, as decimal texts; the page connects the day-profile table to it.
    void dailyScheduleChanged(const QStringList& ids);
    void changelistId(const QStringList& names);

public slots:
    // A new week profile with a name no row has and no day profiles chosen.
    void addRow();
    void listId();
    void clear();
    // Empties the cells whose day id is not in `ids`.
    void dataChanged(const QStringList& ids);

protected:
    void announceKeys() override { listId(); }

private:
    WeeklyScheduleTableModel* tableModel;
    ComboBoxDelegate* dayDelegate;
};
