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
    // Why the passive calendar or the special days cannot be written, why the passive calendar the
    // meter holds cannot be activated, and why the calendar written cannot be (empty: they can). What
    // cannot be done is not offered, so the dialog never promises it: its choice is cleared and
    // disabled and the dialog says why. Writing and activating together needs both the write and the
    // written calendar's activation.
    void setRefusals(const QString& passiveReason, const QString& specialDaysReason,
                     const QString& activationReason = QString(), const QString& writtenActivationReason = QString());
    QString effectText() const;
    QString refusalText() const;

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
    QLabel* refusal;
    QDate activationDate;
    QDate today;
};
