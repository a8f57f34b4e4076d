#pragma once

#include <QStyledItemDelegate>

// Draws a check column as a centred box without a focus frame and toggles it only on a button
// release inside the box, or on Space or Select. Columns from firstCheckColumn to lastCheckColumn
// are check columns; the others are painted plainly.
class CheckTableItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CheckTableItemDelegate(QObject* parent = nullptr, int firstCheckColumn = 0, int lastCheckColumn = 1);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    int firstCheckColumn;
    int lastCheckColumn;
};

// The push table's variant: every column after the event name is a channel's check column.
class CheckTableItemDelegatePush : public CheckTableItemDelegate
{
    Q_OBJECT

public:
    explicit CheckTableItemDelegatePush(QObject* parent = nullptr);
};
