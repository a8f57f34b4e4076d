#pragma once

#include "tariff/krscheduletableview.h"
#include "tariff/timetarifftablemodel.h"

class ComboBoxDelegate;
class QSortFilterProxyModel;
class TimeLineEditDelegate;

// The switching points of the day profile that the colour table shows, in time order. The model
// keeps every day's points, so moving between day profiles loses nothing.
class KRTimeTariffTableWidget : public KRScheduleTableView
{
    Q_OBJECT

public:
    // The tariff column offers "1" to `tariffCount`.
    KRTimeTariffTableWidget(int tariffCount, QWidget* parent);
    ~KRTimeTariffTableWidget() override;

    // Removes the selected switching point (the row of the first selected index).
    void removeRow();
    // Replaces the switching points of day `id`.
    void insertItem(int id, const QList<RowDailySchedule>& rows);
    // Replaces every day's switching points at once.
    void setDailyRows(const QMap<int, QList<RowDailySchedule>>& rows);
    void setReadOnly(bool readOnly);
    const QMap<int, QList<RowDailySchedule>>& dailyRows() const;

public slots:
    // A new switching point in the shown day profile, at its latest time and without a tariff;
    // false, and nothing is added, while no day profile is shown.
    bool addRow();
    // Shows the day profile of a decimal day id; a text that is no number shows none.
    void setCurrentIdDailySchedule(const QString& id);
    void removeIdDailySchedule(const QString& id);
    // Removes the shown day profile's switching points.
    void clear();

private:
    TimeTariffTableModel* tableModel;
    ComboBoxDelegate* tariffDelegate;
    TimeLineEditDelegate* timeDelegate;
    QSortFilterProxyModel* proxy;
};
