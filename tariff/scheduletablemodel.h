#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <QSet>
#include <QString>

// A schedule table's rows in display order, with the announcements that views and sorting
// proxies need: a whole list of rows is added or removed in one step, so a full schedule loads
// and clears without a reset and without a signal per row. Added rows are also announced as
// changed, which the tables pass on as their own change signal.
template <typename Row>
class ScheduleTableModel : public QAbstractTableModel
{
public:
    explicit ScheduleTableModel(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : rows.size();
    }

    void addRow(const Row& row) { addRows(QList<Row>{row}); }

    void addRows(const QList<Row>& added)
    {
        if (added.isEmpty())
            return;
        const int first = rows.size();
        beginInsertRows(QModelIndex(), first, first + added.size() - 1);
        rows += added;
        endInsertRows();
        emit dataChanged(index(first, 0), index(rows.size() - 1, columnCount() - 1), {Qt::EditRole, Qt::DisplayRole});
    }

    // A row outside the list is ignored.
    void removeRow(int row)
    {
        if (row < 0 || row >= rows.size())
            return;
        beginRemoveRows(QModelIndex(), row, row);
        rows.removeAt(row);
        endRemoveRows();
    }

    void clear()
    {
        if (rows.isEmpty())
            return;
        beginRemoveRows(QModelIndex(), 0, rows.size() - 1);
        rows.clear();
        endRemoveRows();
    }

    void setReadOnly(bool readOnly) { editable = !readOnly; }

    const QList<Row>& items() const { return rows; }

    // The number for a new row: the last row's key plus one (a key that is no number counts as 0),
    // moved on past every key a row already has, so that no two rows share one.
    template <typename Key>
    int nextNumber(Key key) const
    {
        QSet<QString> used;
        for (const Row& row : rows)
            used.insert(key(row));
        int number = rows.isEmpty() ? 1 : key(rows.last()).toInt() + 1;
        while (used.contains(QString::number(number)))
            ++number;
        return number;
    }

protected:
    bool validRow(const QModelIndex& index) const
    {
        return index.isValid() && index.model() == this && index.row() < rows.size();
    }

    Qt::ItemFlags cellFlags(const QModelIndex& index, bool editableColumn) const
    {
        if (!index.isValid())
            return Qt::NoItemFlags;
        const Qt::ItemFlags flags = QAbstractTableModel::flags(index);
        return editable && editableColumn ? flags | Qt::ItemIsEditable : flags;
    }

    // Writes the edited row back and announces the one cell.
    bool store(const QModelIndex& index, const Row& row)
    {
        rows[index.row()] = row;
        emit dataChanged(index, index, {Qt::EditRole});
        return true;
    }

    bool editable = true;
    QList<Row> rows;
};
