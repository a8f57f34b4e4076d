#pragma once

#include "tariff/colortablemodel.h"
#include "tariff/krscheduletableview.h"

class ColorComboBoxDelegate;

// The day profiles of a calendar with their colours. It tells the switch-time table which day
// profile to show and which one was dropped, and the week table and special days which day ids
// exist.
class KRColorTableWidget : public KRScheduleTableView
{
    Q_OBJECT

public:
    explicit KRColorTableWidget(QWidget* parent);
    ~KRColorTableWidget() override;

    // Removes the selected day profile (the row of the first selected index).
    void removeRow();
    // Appends a day profile and shows it in the switch-time table.
    void insertRow(int id, const QString& colorName);
    // Replaces every day profile at once; the day ids are announced once, with the new list only.
    void setColorIds(const QList<ColorId>& rows);
    void setCurrentIndex(const QModelIndex& index);
    const QList<ColorId>& colorIds() const;
    void setReadOnly(bool readOnly);

signals:
    void currentIdDailySchedule(const QString& id);
    void removeIdDailySchedule(const QString& id);
    void changelistId(const QStringList& ids);

public slots:
    // A new day profile with a day id no row has, coloured "deepskyblue".
    void addRow();
    void sendIdDailySchedule(const QModelIndex& index);
    void listId();
    void clear();

protected:
    void announceKeys() override { listId(); }

private:
    QString idText(int row) const;

    ColorTableModel* tableModel;
    ColorComboBoxDelegate* colorDelegate;
};
