/*
 * Shows the special days as two centred columns over the shared row list: the date and the day id.
 * An edit copies the row, changes one field and hands the copy to store, which announces the one
 * cell.
 */
#include "tariff/specialdaystablemodel.h"

#include "tariff/calendardelegate.h"

SpecialDaysTableModel::SpecialDaysTableModel(QObject* parent) : ScheduleTableModel<SpecialDay>(parent) {}

int SpecialDaysTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant SpecialDaysTableModel::data(const QModelIndex& index, int role) const
{
    if (!validRow(index))
        return QVariant();
    const SpecialDay& row = rows.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    if (index.column() == 0)
        return CalendarDelegate::dateText(row.date, row.everyYear, row.meterDate);
    return row.dayId > 0 ? QVariant(row.dayId) : QVariant();
}

bool SpecialDaysTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!validRow(index) || role != Qt::EditRole)
        return false;
    SpecialDay row = rows.at(index.row());
    if (index.column() == 0) {
        // The edit does not change the row's everyYear flag; everyYearDate receives it together
        // with the picked date.
        row.date = CalendarDelegate::everyYearDate(CalendarDelegate::dateOf(value), row.everyYear);
        // A date picked replaces the one the meter had.
        row.meterDate.clear();
    } else
        row.dayId = value.toString().toInt();
    return store(index, row);
}

QVariant SpecialDaysTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Дата");
    if (section == 1)
        return tr("Суточное расписание");
    return QVariant();
}

Qt::ItemFlags SpecialDaysTableModel::flags(const QModelIndex& index) const
{
    // Both columns are editable unless the model has been set read-only.
    return cellFlags(index, true);
}
