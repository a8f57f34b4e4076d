#pragma once

#include <QTableView>
#include <QVector>

class CellEditorDelegate;

// What the schedule editor tables share: whole-row selection, the hidden row header, the cell
// delegates switched with the table's edit triggers and read-only mode, and one signal for every
// change of the table's content, on which the page rebuilds its record.
class KRScheduleTableView : public QTableView
{
    Q_OBJECT

public:
    explicit KRScheduleTableView(QWidget* parent);

    // All edit triggers make the table editable and give its delegate cells the combo-box look;
    // fewer give the standard look. Stands in front of the view's own operation.
    void setEditTriggers(QAbstractItemView::EditTriggers triggers);

signals:
    // Cells written, rows added; rows removed come with invalid indexes and no roles.
    void dataChange(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QVector<int>& roles);

protected:
    // Passes the model's changes on as dataChange; removed rows too unless `removals` is false.
    void watch(QAbstractItemModel* model, bool removals = true);
    void addDelegate(CellEditorDelegate* delegate);
    void setDelegatesEnabled(bool enabled);
    // The header layout of every table: fixed 21-pixel header, 20-pixel hidden rows.
    void setUpHeaders(int rowHeight = 20);
    // The model row of the first selected index, through a proxy if there is one; -1 without a
    // selection.
    int selectedSourceRow() const;
    void announceChange();
    // Runs `replace` with the announcements of the table's key list held back, then announces the
    // final list once: a table that follows the list never sees the empty list in between.
    template <typename Replace>
    void replaceAll(Replace replace)
    {
        replacing = true;
        replace();
        replacing = false;
        announceKeys();
    }
    virtual void announceKeys() {}

    bool replacing = false;

private:
    QVector<CellEditorDelegate*> delegates;
};
