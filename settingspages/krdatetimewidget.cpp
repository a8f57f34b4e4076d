/*
 * Shows the meter's clock next to the computer's clock from the last reading, with a coloured line
 * that grades how far apart they are. setResult fills both clocks, opens readGate only when the
 * meter time is valid, and grades the gap with determineTimeState. task(0) asks for a read, and
 * task(1) writes the clock with the smooth-correction choice from the check box. When the meter
 * reports a nonzero limited shift, a notice gives its size in minutes.
 */
#include "settingspages/krdatetimewidget.h"

#include "dispatch/abstracttask.h"
#include "meter-settings/datetimeresult.h"
#include "settingspages/krsettingspage.h"
#include "widgets/krtimewidget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <cstdlib>

KRDateTimeWidget::KRDateTimeWidget(QWidget* parent) : QWidget(parent)
{
    meterTime = new KRTimeWidget();
    meterTime->setObjectName(QStringLiteral("meterTime"));
    meterTime->setText(tr("Время прибора учета"));
    localTime = new KRTimeWidget();
    localTime->setObjectName(QStringLiteral("localTime"));
    localTime->setText(tr("Локальное время"));
    // Both clock displays share the settings pages' title style.
    for (KRTimeWidget* display : {meterTime, localTime})
        display->setStyleSheet(KRSettingsPage::titleStyleSheet());
    smoothTimeCorrection = new QCheckBox(tr("Использовать плавную коррекцию"));
    smoothTimeCorrection->setObjectName(QStringLiteral("smoothTimeCorrection"));
    // Smooth correction is on until the user turns it off.
    smoothTimeCorrection->setChecked(true);
    label = new QLabel();
    label->setObjectName(QStringLiteral("label"));
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    label->setMinimumSize(406, 45);
    label->setAlignment(Qt::AlignCenter);

    auto* times = new QHBoxLayout();
    times->setSpacing(6);
    times->addWidget(meterTime);
    times->addWidget(localTime);
    auto* status = new QVBoxLayout();
    status->setContentsMargins(0, 0, 0, 0);
    status->addWidget(smoothTimeCorrection);
    status->addWidget(label);
    auto* content = new QVBoxLayout();
    content->addLayout(times);
    content->addLayout(status);
    KRSettingsPage::buildFrame(this, QStringLiteral("KRDateTimeWidget"), content);
    setStyleSheet(QStringLiteral(
        "QFrame{border-style: solid; border-width: 1px; border-radius: 2px; border-color: #D1D1D1; }"));
    resize(674, 462);
}

KRDateTimeWidget::~KRDateTimeWidget() = default;

void KRDateTimeWidget::setResult(AbstractResult* result)
{
    const auto* clock = KRSettingsPage::resultOf<DateTimeResult>(result);
    if (!clock)
        return;
    // The gate opens only for a reading that carries a valid meter time; a reading without one
    // closes it again.
    readGate.take(clock->meterTime.isValid());
    meterTime->setDateTime(clock->meterTime);
    localTime->setDateTime(clock->computerTime);
    if (clock->meterTime.isValid()) {
        determineTimeState(clock->meterTime, clock->computerTime);
    } else {
        // No time from the meter, so no difference to judge.
        label->setText(tr("Время прибора учета не прочитано"));
        // An empty style sheet removes the colour left by an earlier reading.
        label->setStyleSheet(QString());
    }
    currentTaskClear();
    // limitedShift is in seconds and is shown as whole minutes of its absolute value, truncated:
    // -300 gives 5 and 90 gives 1.
    if (clock->limitedShift != 0)
        KRSettingsPage::announce(this, tr("Время прибора учета сдвинуто на %1 мин: плавная коррекция сдвигает его не "
                                          "более чем на %1 мин за одну запись. Оставшееся расхождение устранит "
                                          "установка времени без плавной коррекции.")
                                           .arg(std::abs(clock->limitedShift) / 60));
}

AbstractTask* KRDateTimeWidget::task(int mode)
{
    currentTaskClear();
    if (mode == 0) {
        currentTask = new DateTimeTask();
    } else if (mode == 1) {
        auto* write = new DateTimeWriteTask();
        // Any state other than Unchecked, including partially checked, counts as smooth
        // correction.
        write->smoothCorrection = smoothTimeCorrection->checkState() != Qt::Unchecked;
        currentTask = write;
    }
    return currentTask;
}

bool KRDateTimeWidget::enableTask(int mode)
{
    return readGate.offers(mode);
}

void KRDateTimeWidget::determineTimeState(const QDateTime& meterTime, const QDateTime& computerTime)
{
    // The gap is absolute, so a meter running ahead and one running behind are graded alike.
    const qint64 difference = std::llabs(meterTime.toMSecsSinceEpoch() - computerTime.toMSecsSinceEpoch());
    const qint64 seconds = difference / 1000;
    QString text;
    QString colour;
    // Under one second is green, under a minute is yellow with whole seconds, and anything longer
    // is red with minutes and seconds. For example, 125400 ms gives 125 s, shown as 2 min and 5 s.
    if (difference < 1000) {
        text = tr("Время прибора учета синхронно") + ". ";
        colour = QStringLiteral("background-color: #32CD32;");
    } else if (difference < 60000) {
        text = tr("Рассинхронизация времени прибора учёта составляет") + " " + QString::number(seconds) + " "
               + tr("сек") + ". " + "\n" + tr("Рекомендуется произвести коррекцию времени прибора учёта!");
        colour = QStringLiteral("background-color: yellow;");
    } else {
        text = tr("Рассинхронизация времени прибора учёта составляет") + " " + QString::number(seconds / 60) + " "
               + tr("мин") + ". " + QString::number(seconds % 60) + " " + tr("сек") + ". " + "\n"
               + tr("Требуется произвести коррекцию времени прибора учёта!");
        colour = QStringLiteral("background-color: red;");
    }
    label->setText(text);
    label->setStyleSheet(colour);
}
