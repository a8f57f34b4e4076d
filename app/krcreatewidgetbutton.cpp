#include "app/krcreatewidgetbutton.h"

#include "dispatch/taskproducer.h"
#include "readingpages/krcurrentelectricparameters3phasewidget.h"
#include "readingpages/krcurrentelectricparameterswidget.h"
#include "readingpages/krelectricalqualityindicatorswidget.h"
#include "settingspages/krdatetimewidget.h"

#include <QCoreApplication>

KRAbstractButton::KRAbstractButton(QWidget* parent, KRAbstractAdditionalSettings* settings)
    : QPushButton(parent), settings(settings)
{
}

KRAbstractButton::~KRAbstractButton() = default;

KRPageButton::KRPageButton(QWidget* parent, KRAbstractAdditionalSettings* settings, const Row& row)
    : KRAbstractButton(parent, settings), row(row)
{
    setText(QCoreApplication::translate(row.context, row.caption));
    connect(this, &QPushButton::pressed, this, &KRPageButton::sendHandlerFunction);
}

QWidget* KRPageButton::createWidget()
{
    QWidget* page = row.makePage(settings);
    if (row.forward)
        row.forward(page, this);
    if (row.firstRead == FirstRead::AtOnce) {
        if (auto* producer = dynamic_cast<TaskProducer*>(page))
            emit task(producer->task(0));
    }
    return page;
}

QString KRPageButton::buttonName()
{
    return text();
}

void KRPageButton::sendHandlerFunction()
{
    emit pressedButton(this);
}

namespace {

template <class Page>
QWidget* plainPage(KRAbstractAdditionalSettings*)
{
    return new Page(nullptr);
}

template <class Page>
QWidget* pageWithSettings(KRAbstractAdditionalSettings* settings)
{
    return new Page(settings, nullptr);
}

using Row = KRPageButton::Row;
constexpr auto atOnce = KRPageButton::FirstRead::AtOnce;

// Poly-phase buttons keep the caption, and so the tab, of their single-phase sister.
const Row dateTime{"KRDateTimeButton", QT_TRANSLATE_NOOP("KRDateTimeButton", "Дата и время"),
                   &plainPage<KRDateTimeWidget>, atOnce, nullptr};
const char* const currentContext = "KRCurrentElectricParameterButton";
const char* const currentCaption =
    QT_TRANSLATE_NOOP("KRCurrentElectricParameterButton", "Текущие параметры электрической сети");
const Row current{currentContext, currentCaption, &plainPage<KRCurrentElectricParametersWidget>, atOnce, nullptr};
const Row current3Phase{currentContext, currentCaption, &pageWithSettings<KRCurrentElectricParameters3PhaseWidget>,
                        atOnce, nullptr};
const char* const qualityContext = "KRElectricalQualityIndicatorsButton";
const char* const qualityCaption =
    QT_TRANSLATE_NOOP("KRElectricalQualityIndicatorsButton", "Показатели качества электрической сети");
const Row quality{qualityContext, qualityCaption, &plainPage<KRElectricalQualityIndicatorsWidget>, atOnce, nullptr};
const Row quality3Phase{qualityContext, qualityCaption, &plainPage<KRElectricalQualityIndicators3PhaseWidget>,
                        atOnce, nullptr};

}  // namespace

KRDateTimeButton::KRDateTimeButton(QWidget* parent, KRAbstractAdditionalSettings* settings)
    : KRPageButton(parent, settings, dateTime)
{
}

KRCurrentElectricParameterButton::KRCurrentElectricParameterButton(QWidget* parent,
                                                                   KRAbstractAdditionalSettings* settings)
    : KRPageButton(parent, settings, current)
{
}

KRCurrentElectricParameter3PhaseButton::KRCurrentElectricParameter3PhaseButton(QWidget* parent,
                                                                               KRAbstractAdditionalSettings* settings)
    : KRCurrentElectricParameterButton(parent, settings, current3Phase)
{
}

KRElectricalQualityIndicatorsButton::KRElectricalQualityIndicatorsButton(QWidget* parent,
                                                                         KRAbstractAdditionalSettings* settings)
    : KRPageButton(parent, settings, quality)
{
}

KRElectricalQualityIndicators3PhaseButton::KRElectricalQualityIndicators3PhaseButton(
    QWidget* parent, KRAbstractAdditionalSettings* settings)
    : KRElectricalQualityIndicatorsButton(parent, settings, quality3Phase)
{
}
