/*
 * Presents the week profiles as an eight-column table: column 0 holds a profile's name and columns
 * 1 to 7 the day id of Monday to Sunday, with an id of 0 or less left blank. An edit copies the
 * row, changes one field (a weekday through dayOf) and hands the copy to store. Row checks and
 * flags come from the ScheduleTableModel base.
 */
#include "tariff/weeklyscheduletablemodel.h"

WeeklyScheduleTableModel::WeeklyScheduleTableModel(QObject* parent) : ScheduleTableModel<WeeklyScheduleItem>(parent) {}

int& WeeklyScheduleTableModel::dayOf(WeeklySchedule& week, int column)
{
    // The array's order fixes the mapping: column 1 selects monday and column 7 sunday. The caller
    // must pass only columns 1 to 7, since the index is column - 1.
    int* const days[] = {&week.monday, &week.tuesday, &week.wednesday, &week.thursday,
                         &week.friday, &week.saturday, &week.sunday};
    return *days[column - 1];
}

int WeeklyScheduleTableModel::dayOf(const WeeklySchedule& week, int column)
{
    // The cast only serves to pick the field. The result is returned as an int value, so `week` is
    // never written through it.
    return dayOf(const_cast<WeeklySchedule&>(week), column);
}

int WeeklyScheduleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 8;
}

QVariant WeeklyScheduleTableModel::data(const QModelIndex& index, int role) const
{
    if (!validRow(index))
        return QVariant();
    const WeeklyScheduleItem& row = rows.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == 0)
        return row.name;
    const int day = dayOf(row.week, index.column());
    // For example, a day id of 3 shows as 3, while 0 or a negative id gives an empty QVariant and
    // so a blank cell.
    return day > 0 ? QVariant(day) : QVariant();
}

bool WeeklyScheduleTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!validRow(index) || role != Qt::EditRole)
        return false;
    WeeklyScheduleItem row = rows.at(index.row());
    if (index.column() == 0)
        row.name = value.toString();
    else
        dayOf(row.week, index.column()) = value.toString().toInt();
    return store(index, row);
}

QVariant WeeklyScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > 7)
        return QVariant();
    return section == 0 ? tr("Наименование") : weekdayShortName(section);
}

Qt::ItemFlags WeeklyScheduleTableModel::flags(const QModelIndex& index) const
{
    // Only the name column, column 0, gets false here; every weekday column gets true.
    return cellFlags(index, index.column() > 0);
}
