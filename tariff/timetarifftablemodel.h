#pragma once

#include "tariff/tariffscheduletypes.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>

// True when a starts before b; a null time comes before every valid one.
bool timeSort(const RowDailySchedule& a, const RowDailySchedule& b);

// The switching points of every day profile it was given, presenting those of one day at a time
// (or of none): the time "hh:mm:ss" and the tariff, empty while none is chosen. Lists keep the order
// in which rows were added or loaded.
class TimeTariffTableModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit TimeTariffTableModel(QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setReadOnly(bool readOnly);

    // Presents the rows of day `id`; the rows of the day shown before are announced as removed
    // and the new ones as inserted.
    void setCurrentIdDailySchedule(int id);
    // Presents no day; rows cannot be added until a day is shown.
    void showNoDay();
    bool showsDay() const { return shown; }
    int currentDay() const { return current; }

    // Appends a row to the shown day; false, and nothing changes, while no day is shown.
    bool addRow(const RowDailySchedule& row);
    void removeRow(int row);
    // Replaces the list of one day.
    void setDayRows(int id, const QList<RowDailySchedule>& rows);
    // Replaces every day's list at once.
    void setDailyRows(const QMap<int, QList<RowDailySchedule>>& rows);
    // Forgets day `id`; afterwards no day is shown.
    void removeIdDailySchedule(int id);

    const QMap<int, QList<RowDailySchedule>>& dailyRows() const { return days; }

private:
    bool validRow(const QModelIndex& index) const;
    // Announces the shown rows as removed, lets `change` alter what is shown and announces the rows
    // shown then as inserted.
    template <typename Change>
    void replaceShown(Change change);

    QMap<int, QList<RowDailySchedule>> days;
    bool editable = true;
    bool shown = false;
    int current = 0;
};
