/*
 * Presents the switching points of one day profile at a time: every day's rows live in days, and
 * those of current show while shown is true, column 0 as hh:mm:ss text and column 1 as the tariff.
 * Each change of the presented day goes through replaceShown, which announces removal of all old
 * rows and insertion of all new ones. Edits and added or removed rows write straight into the map.
 * timeSort orders rows with invalid times first.
 */
#include "tariff/timetarifftablemodel.h"

namespace {

const QString timePattern = QStringLiteral("hh:mm:ss");

} // namespace

bool timeSort(const RowDailySchedule& a, const RowDailySchedule& b)
{
    // Invalid times sort first; two invalid ones are equivalent, as neither is less than the
    // other.
    if (!a.start.isValid() || !b.start.isValid())
        return !a.start.isValid() && b.start.isValid();
    return a.start < b.start;
}

TimeTariffTableModel::TimeTariffTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int TimeTariffTableModel::rowCount(const QModelIndex& parent) const
{
    // No day shown, or a child index, gives no rows; an id missing from the map gives none too.
    return parent.isValid() || !shown ? 0 : days.value(current).size();
}

int TimeTariffTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

bool TimeTariffTableModel::validRow(const QModelIndex& index) const
{
    return index.isValid() && index.model() == this && index.row() < rowCount();
}

QVariant TimeTariffTableModel::data(const QModelIndex& index, int role) const
{
    if (!validRow(index))
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignHCenter | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return QVariant();
    const RowDailySchedule& row = days.value(current).at(index.row());
    if (index.column() == 0)
        return row.start.toString(timePattern);
    // A tariff of 0 or below shows an empty cell.
    return row.tariff > 0 ? QVariant(row.tariff) : QVariant();
}

bool TimeTariffTableModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!validRow(index) || role != Qt::EditRole)
        return false;
    RowDailySchedule& row = days[current][index.row()];
    if (index.column() == 0) {
        const QTime time = value.toTime();
        // An invalid time is stored as 00:00:00.
        row.start = time.isValid() ? time : QTime(0, 0);
    } else {
        // Text that is no number stores 0, none chosen.
        row.tariff = value.toString().toInt();
    }
    emit dataChanged(index, index, {Qt::EditRole});
    return true;
}

QVariant TimeTariffTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Начало действия тарифа");
    if (section == 1)
        return tr("Тариф");
    return QVariant();
}

Qt::ItemFlags TimeTariffTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    const Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    return editable ? flags | Qt::ItemIsEditable : flags;
}

void TimeTariffTableModel::setReadOnly(bool readOnly)
{
    editable = !readOnly;
}

template <typename Change>
void TimeTariffTableModel::replaceShown(Change change)
{
    // Counted before the change, from the old day.
    const int before = rowCount();
    if (before > 0)
        beginRemoveRows(QModelIndex(), 0, before - 1);
    change();
    // Between the two announcements the model must present no rows.
    const bool nowShown = shown;
    shown = false;
    if (before > 0)
        endRemoveRows();
    // The new count, taken from the map after the change: 0 when nothing is to show.
    const int after = nowShown ? days.value(current).size() : 0;
    if (after > 0)
        beginInsertRows(QModelIndex(), 0, after - 1);
    shown = nowShown;
    if (after > 0)
        endInsertRows();
}

void TimeTariffTableModel::setCurrentIdDailySchedule(int id)
{
    // Selecting the day already shown sends no notifications.
    if (shown && current == id)
        return;
    replaceShown([this, id] {
        shown = true;
        current = id;
    });
}

void TimeTariffTableModel::showNoDay()
{
    if (shown)
        replaceShown([this] { shown = false; });
}

bool TimeTariffTableModel::addRow(const RowDailySchedule& row)
{
    // With no day shown there is nowhere to add; the row is dropped and false returned.
    if (!shown)
        return false;
    QList<RowDailySchedule>& rows = days[current];
    const int position = rows.size();
    beginInsertRows(QModelIndex(), position, position);
    rows.append(row);
    endInsertRows();
    emit dataChanged(index(position, 0), index(position, 1), {Qt::EditRole, Qt::DisplayRole});
    return true;
}

void TimeTariffTableModel::removeRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    beginRemoveRows(QModelIndex(), row, row);
    days[current].removeAt(row);
    endRemoveRows();
}

void TimeTariffTableModel::setDayRows(int id, const QList<RowDailySchedule>& rows)
{
    // Rows of a day not on show are stored without notifications.
    if (!shown || id != current) {
        days.insert(id, rows);
        return;
    }
    replaceShown([this, id, &rows] { days.insert(id, rows); });
    if (!rows.isEmpty())
        emit dataChanged(index(0, 0), index(rows.size() - 1, 1), {Qt::EditRole, Qt::DisplayRole});
}

void TimeTariffTableModel::setDailyRows(const QMap<int, QList<RowDailySchedule>>& rows)
{
    // current is kept; if the new map lacks it, the shown day simply has no rows.
    replaceShown([this, &rows] { days = rows; });
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 1), {Qt::EditRole, Qt::DisplayRole});
}

void TimeTariffTableModel::removeIdDailySchedule(int id)
{
    replaceShown([this, id] {
        days.remove(id);
        // The removed day's rows vanish, and no day is shown afterwards.
        shown = false;
    });
}
