/*
 * Builds a read-only form of the meter's diagnostic counters and instant values, supplies the task
 * that reads them, and fills the fields from its result. A caller asks task(0) for the
 * DiagnosisTask; the DiagnosisResult that comes back goes to setResult, which looks up each
 * field's key in the result's values map. Results of any other type are ignored. A key missing
 * from the map blanks its field rather than leaving the earlier reading.
 */
#include "settingspages/krdiagnosiswidget.h"

#include "dispatch/abstracttask.h"
#include "settingspages/krsettingspage.h"
#include "widgets/krgroupwidget.h"

#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

using KRSettingsPage::addRow;
using KRSettingsPage::readOnlyField;

KRDiagnosisWidget::KRDiagnosisWidget(QWidget* parent) : QWidget(parent)
{
    // The fields must exist before addRow places them in the grids below.
    leCorrectionCounter = readOnlyField(QStringLiteral("leCorrectionCounter"));
    leCaseOpeningCounter = readOnlyField(QStringLiteral("leCaseOpeningCounter"));
    leOpenTerminalCover = readOnlyField(QStringLiteral("leOpenTerminalCover"));
    leMagneticFieldSensor = readOnlyField(QStringLiteral("leMagneticFieldSensor"));
    leDisconnectFieldSensor = readOnlyField(QStringLiteral("leDisconnectFieldSensor"));
    leTemperatureInside = readOnlyField(QStringLiteral("leTemperatureInside"));
    leBatteryCharge = readOnlyField(QStringLiteral("leBatteryCharge"));

    auto* counters = new QGridLayout();
    counters->setSpacing(5);
    addRow(counters, 0, QStringLiteral("label_2"), tr("Счетчик коррекций (конфигурирований)"), leCorrectionCounter);
    addRow(counters, 1, QStringLiteral("label_3"), tr("Счетчик вскрытий корпуса"), leCaseOpeningCounter);
    addRow(counters, 2, QStringLiteral("label_4"), tr("Счетчик вскрытий клеммной крышки"), leOpenTerminalCover);
    addRow(counters, 3, QStringLiteral("label_5"), tr("Счетчик срабатываний датчика магнитного поля"),
           leMagneticFieldSensor);
    addRow(counters, 4, QStringLiteral("label_8"), tr("Счетчик срабатываний реле на размыкание"),
           leDisconnectFieldSensor);
    auto* instant = new QGridLayout();
    instant->setVerticalSpacing(4);
    addRow(instant, 0, QStringLiteral("label_6"), tr("Температура внутри корпуса, °С"), leTemperatureInside);
    addRow(instant, 1, QStringLiteral("label_7"), tr("Заряд батареи, В"), leBatteryCharge);

    auto* column = new QVBoxLayout();
    column->setContentsMargins(5, 5, 5, 5);
    const QList<QWidget*> boxes{
        KRSettingsPage::group(QStringLiteral("externalInfluencesCounter"), QStringLiteral("page"),
                              tr("Счетчик внешних воздействий"), QSize(435, 180), counters),
        KRSettingsPage::group(QStringLiteral("instantValues"), QStringLiteral("page_2"), tr("Мгновенные значения"),
                              QSize(435, 85), instant)};
    KRSettingsPage::alignWidths(boxes);
    for (QWidget* box : boxes)
        column->addWidget(box);
    KRSettingsPage::buildFrame(this, QStringLiteral("KRDiagnosisWidget"), column);
    // Relies on buildFrame having put a scroll area among this widget's children; the first one
    // found gets the styled panel frame.
    findChild<QScrollArea*>()->setFrameShape(QFrame::StyledPanel);
    resize(774, 545);
}

KRDiagnosisWidget::~KRDiagnosisWidget() = default;

void KRDiagnosisWidget::setResult(AbstractResult* result)
{
    const auto* diagnosis = KRSettingsPage::resultOf<DiagnosisResult>(result);
    if (!diagnosis)
        return;
    // These four counters are shown unsigned, while relay openings go through fillIntData and are
    // read as signed.
    const QList<QPair<DiagnosisResult::TypeDiagnostic, QLineEdit*>> counters{
        {DiagnosisResult::ConfigurationCounter, leCorrectionCounter},
        {DiagnosisResult::CaseOpenings, leCaseOpeningCounter},
        {DiagnosisResult::TerminalCoverOpenings, leOpenTerminalCover},
        {DiagnosisResult::MagneticFieldTriggers, leMagneticFieldSensor}};
    for (const auto& counter : counters) {
        const QVariant value = diagnosis->values.value(counter.first);
        // An invalid variant means the reading lacked this key, so the field is emptied rather
        // than keeping an older value.
        counter.second->setText(value.isValid() ? QString::number(value.toULongLong()) : QString());
    }
    fillIntData(diagnosis, DiagnosisResult::RelayOpenings, leDisconnectFieldSensor);
    fillFloatData(diagnosis, DiagnosisResult::Temperature, leTemperatureInside);
    fillFloatData(diagnosis, DiagnosisResult::BatteryVoltage, leBatteryCharge);
}

AbstractTask* KRDiagnosisWidget::task(int mode)
{
    // Only mode 0 yields a task; every other mode gets null.
    if (mode != 0)
        return nullptr;
    // The task is created only while currentTask is null, so later calls hand back the same
    // object.
    if (!currentTask)
        currentTask = new DiagnosisTask();
    return currentTask;
}

void KRDiagnosisWidget::fillIntData(const DiagnosisResult* result, DiagnosisResult::TypeDiagnostic key,
                                    QLineEdit* field)
{
    const QVariant value = result->values.value(key);
    field->setText(value.isValid() ? QString::number(value.toLongLong()) : QString());
}

void KRDiagnosisWidget::fillFloatData(const DiagnosisResult* result, DiagnosisResult::TypeDiagnostic key,
                                      QLineEdit* field)
{
    const QVariant value = result->values.value(key);
    // Six significant digits: 23.456789 shows as "23.4568" and 3.0 as "3".
    field->setText(value.isValid() ? QString::number(value.toDouble(), 'g', 6) : QString());
}
