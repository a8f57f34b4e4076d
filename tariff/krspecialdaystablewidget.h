#pragma once

#include "tariff/krscheduletableview.h"
#include "tariff/specialdaystablemodel.h"

class CalendarDelegate;
class ComboBoxDelegate;
class QSortFilterProxyModel;

// The special days, shown by ascending date. A date that another special day has is refused; the
// day id is picked from the passive calendar's day profiles, and a special day whose day profile
// leaves that list loses it.
class KRSpecialDaysTableWidget : public KRScheduleTableView
{
    Q_OBJECT

public:
    explicit KRSpecialDaysTableWidget(QWidget* parent);
    ~KRSpecialDaysTableWidget() override;

    // Removes the selected special day (the row of the first selected index).
    void removeRow();
    void insertRow(const SpecialDay& day);
    void insertRows(const QList<SpecialDay>& days);
    void setReadOnly(bool readOnly);
    // In the order the special days were added.
    const QList<SpecialDay>& specialDays() const;

signals:
    // The passive calendar's day ids, as decimal texts.
    void dailyScheduleChanged(const QStringList& ids);

public slots:
    // A new special day without a day profile: today in an empty table, else the day after the
    // latest date.
    void addRow();
    void clear();
    // Clears the day ids that are not in `ids`.
    void dataChanged(const QStringList& ids);

private:
    SpecialDaysTableModel* tableModel;
    CalendarDelegate* dateDelegate;
    ComboBoxDelegate* dayDelegate;
    QSortFilterProxyModel* proxy;
};
