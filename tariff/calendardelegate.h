#pragma once

#include "tariff/celleditordelegate.h"

#include <QDate>

// Edits a date cell in a date editor with a calendar pop-up, and refuses with a warning a date that
// another row of the column already holds, so that no two seasons or special days share a date.
class CalendarDelegate : public CellEditorDelegate
{
    Q_OBJECT

public:
    explicit CalendarDelegate(QObject* parent);

    // A cell's date as the tables show it, "yyyy.MM.dd"; a date of every year as "****.MM.dd", which
    // sorts before the dated ones; without a date, the meter's own date (meterDateText) if any.
    static QString dateText(const QDate& date, bool everyYear, const QByteArray& meterDate = QByteArray());
    // The date of a cell's display value: a date, or a text in either form above.
    static QDate dateOf(const QVariant& value);
    // A date picked for a cell of every year keeps only its day and month.
    static QDate everyYearDate(const QDate& date, bool everyYear);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    QVariant cellValue(const QModelIndex& index) const override;
    QVariant editorValue(const QWidget* editor) const override;
    void showValue(QWidget* editor, const QVariant& value) const override;
    bool writeValue(QAbstractItemModel* model, const QModelIndex& index, const QVariant& value) const override;
};
