#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QString>

// One day of a month grid: its number, the colour name of its cell (empty: none) and its tool tip.
struct DayInformation
{
    int day = 0;
    QString colorName;
    QString toolTip;
};

// One month as six weeks of seven days, Monday first; cells before day 1 and after the last day are
// empty. Colours and tool tips change in place, so a view redraws only what changed.
class CalendarModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    CalendarModel(int year, int month, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Shows another month with every colour and tool tip dropped.
    void createModel(int year, int month);
    QList<int> days() const;
    // A day outside the month is ignored.
    void updateDataModel(int day, const QString& colorName, const QString& toolTip);
    // Every day's colour and tool tip at once (entry i for day i + 1), announced as one change.
    void updateDays(const QList<DayInformation>& days);

private:
    // The list position of a cell's day; outside 0 .. days - 1 for an empty cell.
    int position(const QModelIndex& index) const;
    QModelIndex cellOf(int day) const;

    QList<DayInformation> information;
    int offset = 0;
};
