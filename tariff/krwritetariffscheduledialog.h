#pragma once

#include <QDate>
#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLabel;
class QRadioButton;

// What the user chose to write: `mode` 0 leaves the passive calendar, 1 writes it, 2 activates
// it, 3 writes and activates it; `specialDays` writes the special days.
struct KRTariffScheduleWriteParameters
{
    int mode = 1;
    bool specialDays = true;
};

// Asks what of the schedule is to be written, and says before the user confirms what each choice
// will do on the meter, the activation date included.
class KRWriteTariffScheduleDialog : public QDialog
{
    Q_OBJECT

public:
    explicit KRWriteTariffScheduleDialog(QWidget* parent = nullptr);
    ~KRWriteTariffScheduleDialog() override;

    void writeParameters(KRTariffScheduleWriteParameters& parameters) const;
    // The activation date of the calendar to be written (null: none); `today` is the computer's.
    void setActivationDate(const QDate& date, const QDate& today = QDate::currentDate());
    QString effectText() const;

    QCheckBox* writePassiveSchedule;
    QGroupBox* groupBox;
    QRadioButton* write;
    QRadioButton* activation;
    QRadioButton* activationWrite;
    QCheckBox* writeSpecialDays;

public slots:
    void setEnableGroupBox(int state);

private:
    void describe();

    QLabel* activationLabel;
    QLabel* effect;
    QDate activationDate;
    QDate today;
};
