/*
 * Shows a calendar's seasons as three columns over the shared row list: name, start date and week
 * profile name. Every edit copies the row, changes one field and hands the copy to store, which
 * writes it back and announces the one cell. Dates pass through CalendarDelegate in both
 * directions, so a date of every year and a start the meter sent are shown and entered the way
 * that delegate handles them.
 */
#include "tariff/seasonscheduletablemodel.h"

#include "tariff/calendardelegate.h"

SeasonScheduleTableModel::SeasonScheduleTableModel(QObject* parent) : ScheduleTableModel<SeasonScheduleItem>(parent) {}

int SeasonScheduleTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

QVariant SeasonScheduleTableModel::data(const QModelIndex& index, int role) const
{
    if (!validRow(index))
        return QVariant();
    const SeasonScheduleItem& row = rows.at(index.row());
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? int(Qt::AlignLeft | Qt::AlignVCenter) : int(Qt::AlignCenter);
    if (role != Qt::DisplayRole)
        return QVariant();
    switch (index.column()) {
    case 0:
        return row.name;
    case 1:
        return CalendarDelegate::dateText(row.season.start, row.season.everyYear, row.season.meterStart);
    default:
        // An empty week name gives an invalid QVariant, an empty cell, which is how the editor
        // shows a week not yet chosen.
        return row.season.weekName.isEmpty() ? QVariant() : QVariant(row.season.weekName);
    }
}

bool SeasonScheduleTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!validRow(index) || role != Qt::EditRole)
        return false;
    SeasonScheduleItem row = rows.at(index.row());
    switch (index.column()) {
    case 0:
        row.name = value.toString();
        break;
    case 1:
        // An edit leaves the row's everyYear flag unchanged and passes it to everyYearDate along
        // with the picked date, so a season that repeats each year keeps doing so.
        row.season.start = CalendarDelegate::everyYearDate(CalendarDelegate::dateOf(value), row.season.everyYear);
        // A date picked replaces the one the meter had.
        row.season.meterStart.clear();
        break;
    default:
        row.season.weekName = value.toString();
        break;
    }
    return store(index, row);
}

QVariant SeasonScheduleTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Наименование");
    case 1:
        return tr("Начало действия");
    case 2:
        return tr("Недельное расписание");
    default:
        return QVariant();
    }
}

Qt::ItemFlags SeasonScheduleTableModel::flags(const QModelIndex& index) const
{
    // Column 0, the name, is never editable. The date and week columns are editable only while the
    // model is not set read-only.
    return cellFlags(index, index.column() > 0);
}
