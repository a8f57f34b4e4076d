#pragma once

#include "tariff/tariffscheduletypes.h"

#include <QWidget>

#include <memory>

class KRSpecialDaysTableWidget;
class QPushButton;
class SpecialDaysAbstractIOStream;

// The special-days page of the schedule: the table with its add and remove buttons, and opening and
// saving the list as a file. Every change is announced with the whole list.
class KRSpecialDaysWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KRSpecialDaysWidget(QWidget* parent);
    ~KRSpecialDaysWidget() override;

    // Read-only: no editing, adding, removing, opening or saving.
    void setReadOnly(bool readOnly);
    // Takes ownership; null is ignored.
    void setIOStream(SpecialDaysAbstractIOStream* stream);
    KRSpecialDaysTableWidget* table() const { return specialDaysTable; }

    // Replaces the list with the file's special days; a file that cannot be read changes nothing.
    bool openFile(const QString& path, QString& error);
    bool saveFile(const QString& path, QString& error);

signals:
    void specialDaysChanged(const QList<SpecialDay>& days);
    // The passive calendar's day ids, passed on to the table.
    void dailyScheduleChanged(const QStringList& ids);

public slots:
    void setSpecialDays(const QList<SpecialDay>& days);
    // Ask for a file and report a failure to the user.
    void open();
    void save();

protected slots:
    void currentSpecialDays();

private:
    QPushButton* openButton;
    QPushButton* saveButton;
    KRSpecialDaysTableWidget* specialDaysTable;
    QPushButton* addButton;
    QPushButton* removeButton;
    std::unique_ptr<SpecialDaysAbstractIOStream> stream;
};
