#pragma once

#include <QAbstractTableModel>
#include <QList>

// The row handling of the period tables: a list of records that a read replaces. Rows arrive in
// one insertion and leave in one removal, never one by one, so a year of rows costs the views one
// update each way.
template <class Row>
class KRListTableModel : public QAbstractTableModel
{
public:
    explicit KRListTableModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& = QModelIndex()) const override { return rows.size(); }

    Qt::ItemFlags flags(const QModelIndex& index) const override
    {
        return index.isValid() ? QAbstractItemModel::flags(index) : Qt::ItemIsEnabled;
    }

    // Appends after the present rows; an empty list announces nothing.
    void setValueList(const QList<Row>& list)
    {
        if (list.isEmpty())
            return;
        beginInsertRows(QModelIndex(), rows.size(), rows.size() + list.size() - 1);
        rows.append(list);
        endInsertRows();
    }

    // An empty model announces nothing.
    void clear()
    {
        if (rows.isEmpty())
            return;
        beginRemoveRows(QModelIndex(), 0, rows.size() - 1);
        rows.clear();
        endRemoveRows();
    }

    // A cell of a row that exists.
    bool contains(const QModelIndex& index) const { return index.isValid() && index.row() < rows.size(); }

protected:
    QList<Row> rows;
};
