/*
 * Builds a modal dialog of tick boxes and radio buttons for what to write to the meter, with two
 * texts kept up to date under them: the activation date and what the current choice will do. Every
 * toggle re-runs describe(), which reads the choice back through writeParameters(), so the text
 * and the returned parameters follow the same rules. setRefusals() disables the choices the caller
 * says cannot be done, moves the selection off them and shows the reasons. setActivationDate()
 * supplies the date the explanation quotes.
 */
#include "tariff/krwritetariffscheduledialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

KRWriteTariffScheduleDialog::KRWriteTariffScheduleDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("KRWriteTariffScheduleDialog"));
    setModal(true);
    setWindowTitle(tr("Конфигуратор КОРВЕЙН"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/Meter.ico")));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    // The defaults (passive calendar ticked, plain write, special days ticked) read back as mode 1
    // with special days, the same as the defaults of KRTariffScheduleWriteParameters.
    writePassiveSchedule = new QCheckBox(tr("Запись пассивного расписания"), this);
    writePassiveSchedule->setChecked(true);
    groupBox = new QGroupBox(tr("Выбор записи пассивного расписания"), this);
    write = new QRadioButton(tr("Запись"), groupBox);
    write->setChecked(true);
    activation = new QRadioButton(tr("Активация"), groupBox);
    activationWrite = new QRadioButton(tr("Запись и Активация"), groupBox);
    // The three radio buttons share the group box as parent, so Qt keeps only one of them checked.
    auto* choices = new QVBoxLayout(groupBox);
    for (QRadioButton* button : {write, activation, activationWrite})
        choices->addWidget(button);
    writeSpecialDays = new QCheckBox(tr("Запись специальных дней"), this);
    writeSpecialDays->setChecked(true);
    activationLabel = new QLabel(this);
    effect = new QLabel(this);
    effect->setWordWrap(true);
    effect->setMinimumWidth(320);
    refusal = new QLabel(this);
    refusal->setObjectName(QStringLiteral("refusal"));
    refusal->setWordWrap(true);
    refusal->setMinimumWidth(320);
    // Hidden until setRefusals() gives at least one reason.
    refusal->hide();
    auto* buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(10);
    layout->addWidget(writePassiveSchedule);
    layout->addWidget(groupBox);
    layout->addWidget(writeSpecialDays);
    layout->addWidget(activationLabel);
    layout->addWidget(effect);
    layout->addWidget(refusal);
    layout->addStretch();
    layout->addWidget(buttonBox);
    // Fixed, but at the size of what it says: the explanation grows by lines with the choice and the
    // date, and a size fixed once would squeeze the choices under it.
    setMinimumSize(290, 226);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Unticking the passive box disables the radio buttons but keeps their selection, which
    // writeParameters() then ignores.
    connect(writePassiveSchedule, &QCheckBox::stateChanged, this, &KRWriteTariffScheduleDialog::setEnableGroupBox);
    for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{writePassiveSchedule, write, activation,
                                                                          activationWrite, writeSpecialDays})
        connect(button, &QAbstractButton::toggled, this, &KRWriteTariffScheduleDialog::describe);
    // A null date gives the "not set" texts until the caller supplies the calendar's date.
    setActivationDate(QDate());
}

KRWriteTariffScheduleDialog::~KRWriteTariffScheduleDialog() = default;

void KRWriteTariffScheduleDialog::setEnableGroupBox(int state)
{
    groupBox->setEnabled(state != 0);
}

void KRWriteTariffScheduleDialog::writeParameters(KRTariffScheduleWriteParameters& parameters) const
{
    // An unticked passive box wins over any radio button; if no radio button is checked, `mode`
    // keeps the value the caller passed in.
    if (!writePassiveSchedule->isChecked())
        parameters.mode = 0;
    else if (write->isChecked())
        parameters.mode = 1;
    else if (activation->isChecked())
        parameters.mode = 2;
    else if (activationWrite->isChecked())
        parameters.mode = 3;
    parameters.specialDays = writeSpecialDays->isChecked();
}

void KRWriteTariffScheduleDialog::setActivationDate(const QDate& date, const QDate& computerToday)
{
    activationDate = date;
    today = computerToday;
    describe();
}

void KRWriteTariffScheduleDialog::setRefusals(const QString& passiveReason, const QString& specialDaysReason,
                                              const QString& activationReason, const QString& writtenActivationReason)
{
    const bool passiveRefused = !passiveReason.isEmpty();
    const bool activationRefused = !activationReason.isEmpty();
    // A refused written activation matters only while the write itself is allowed; otherwise its
    // reason is neither applied nor shown.
    const bool writtenActivationRefused = !passiveRefused && !writtenActivationReason.isEmpty();
    write->setEnabled(!passiveRefused);
    activationWrite->setEnabled(!passiveRefused && !writtenActivationRefused);
    activation->setEnabled(!activationRefused);
    // The choice falls on what can be done: the write, else the activation, else nothing.
    if (!passiveRefused) {
        if ((activation->isChecked() && activationRefused)
            || (activationWrite->isChecked() && writtenActivationRefused))
            write->setChecked(true);
    } else if (!activationRefused) {
        // Write refused but activation allowed: the passive box is unticked and activation is
        // selected. The choice reads back as mode 0 until the user ticks the box again, which then
        // gives mode 2.
        if (!activation->isChecked()) {
            writePassiveSchedule->setChecked(false);
            activation->setChecked(true);
        }
    } else {
        // Both refused: the passive box is unticked here and disabled below, which leaves mode 0.
        writePassiveSchedule->setChecked(false);
    }
    writePassiveSchedule->setEnabled(!passiveRefused || !activationRefused);
    if (!specialDaysReason.isEmpty())
        writeSpecialDays->setChecked(false);
    writeSpecialDays->setEnabled(specialDaysReason.isEmpty());

    // Each refusal adds a heading line and then the caller's reason, in the order write,
    // activation, written activation, special days.
    QStringList lines;
    if (passiveRefused)
        lines << tr("Пассивное расписание нельзя записать.") << passiveReason;
    if (activationRefused)
        lines << tr("Пассивное расписание счетчика нельзя активировать.") << activationReason;
    if (writtenActivationRefused)
        lines << tr("Пассивное расписание нельзя записать с активацией.") << writtenActivationReason;
    if (!specialDaysReason.isEmpty())
        lines << tr("Особые дни нельзя записать.") << specialDaysReason;
    refusal->setText(lines.join(QLatin1Char('\n')));
    refusal->setVisible(!lines.isEmpty());
}

QString KRWriteTariffScheduleDialog::effectText() const
{
    return effect->text();
}

QString KRWriteTariffScheduleDialog::refusalText() const
{
    return refusal->text();
}

void KRWriteTariffScheduleDialog::describe()
{
    // The date is restated first; a date on or before `today` is flagged, because the mode 1 text
    // says the meter makes the calendar active at once.
    if (!activationDate.isValid())
        activationLabel->setText(tr("Дата активации: не задана"));
    else if (activationDate <= today)
        activationLabel->setText(tr("Дата активации: %1 (не позже сегодняшней)")
                                     .arg(activationDate.toString(QStringLiteral("dd.MM.yyyy"))));
    else
        activationLabel->setText(tr("Дата активации: %1").arg(activationDate.toString(QStringLiteral("dd.MM.yyyy"))));

    KRTariffScheduleWriteParameters parameters;
    writeParameters(parameters);
    QStringList lines;
    // Example: mode 1 with an activation date of today and special days ticked gives the "date
    // already reached, active at once" line and then the "special days will be written" line.
    switch (parameters.mode) {
    case 1:
        if (!activationDate.isValid())
            lines << tr("Пассивное расписание будет записано без даты активации: счетчик не сделает его активным сам.");
        else if (activationDate <= today)
            lines << tr("Пассивное расписание будет записано с датой активации %1: эта дата уже наступила, "
                        "счетчик сделает его активным сразу.")
                         .arg(activationDate.toString(QStringLiteral("dd.MM.yyyy")));
        else
            lines << tr("Пассивное расписание будет записано; счетчик сделает его активным %1 в 00:00:00.")
                         .arg(activationDate.toString(QStringLiteral("dd.MM.yyyy")));
        break;
    case 2:
        lines << tr("Пассивное расписание, уже записанное в счетчик, сразу станет активным.");
        break;
    case 3:
        lines << tr("Пассивное расписание будет записано и сразу станет активным.");
        break;
    default:
        lines << tr("Пассивное расписание не изменится.");
        break;
    }
    lines << (parameters.specialDays ? tr("Особые дни будут записаны.") : tr("Особые дни не изменятся."));
    // When nothing is to be written at all, both lines are replaced by the single "nothing will be
    // written" line.
    if (parameters.mode == 0 && !parameters.specialDays)
        lines = QStringList{tr("Ничего не будет записано.")};
    effect->setText(lines.join(QLatin1Char('\n')));
}
