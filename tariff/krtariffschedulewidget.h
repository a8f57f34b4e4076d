#pragma once

#include "tariff/tariffscheduletypes.h"

#include <QWidget>

#include <memory>

class KRColorTableWidget;
class KRSeasonScheduleTableWidget;
class KRTimeTariffTableWidget;
class KRWeeklyScheduleTableWidget;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TariffScheduleAbstractIOStream;

// The editor of one calendar, the active one (view only) or the passive one: its name, day
// profiles with their switching points, week profiles, seasons and, when passive, the activation
// date. Every change is announced once with the whole calendar.
class KRTariffScheduleWidget : public QWidget
{
    Q_OBJECT

public:
    enum TypeTariffSchedule { Active = 0, Passive = 1 };

    KRTariffScheduleWidget(TypeTariffSchedule type, QWidget* parent = nullptr);
    ~KRTariffScheduleWidget() override;

    // Adds the tables' content to `target`: entries under other keys stay. Null is ignored.
    void schedule(Schedule* target) const;
    // Read-only: nothing can be edited, added, removed or opened; the calendar can still be saved.
    void setReadOnly(bool readOnly);
    // View only, as the active calendar: no editing controls at all.
    void setEditable(bool editable);
    // Takes ownership; null is ignored.
    void setIOStream(TariffScheduleAbstractIOStream* stream);
    // The colour given to the lowest day id that arrives without one; the next get every sixth
    // named colour after it.
    void setStartColorName(const QString& name);
    bool openFile(const QString& path, QString& error);
    bool saveFile(const QString& path, QString& error);

    KRColorTableWidget* dayTable() const { return colorTable; }
    KRTimeTariffTableWidget* switchTable() const { return timeTable; }
    KRWeeklyScheduleTableWidget* weekTable() const { return weeklyTable; }
    KRSeasonScheduleTableWidget* seasonTable() const { return seasonsTable; }
    QLineEdit* nameField() const { return nameEdit; }
    QDateEdit* activationField() const { return activationEdit; }

signals:
    // The day profiles' ids as decimal texts, whenever they change.
    void dailyScheduleChanged(const QStringList& ids);
    // The page's own calendar, valid until the next announcement; receivers copy it.
    void scheduleChanged(const Schedule* schedule);

public slots:
    // Replaces the whole calendar and announces it once.
    void setSchedule(const Schedule* schedule);
    void open();
    void save();

protected slots:
    void emitCurrentSchedule();

private:
    std::unique_ptr<Schedule> freshSchedule() const;

    QLabel* nameLabel;
    QLineEdit* nameEdit;
    QPushButton* openButton;
    QPushButton* saveButton;
    KRColorTableWidget* colorTable;
    KRTimeTariffTableWidget* timeTable;
    KRWeeklyScheduleTableWidget* weeklyTable;
    KRSeasonScheduleTableWidget* seasonsTable;
    QList<QPushButton*> rowButtons;
    QLabel* activationLabel;
    QDateEdit* activationEdit;
    std::unique_ptr<TariffScheduleAbstractIOStream> stream;
    TypeTariffSchedule type;
    std::unique_ptr<Schedule> current;
    QString startColorName = QStringLiteral("white");
    QString loadedName;
    QByteArray loadedNameBytes;
    bool editable = true;
    // While a calendar is loaded, the tables' announcements wait for the one at the end.
    bool loading = false;
};
