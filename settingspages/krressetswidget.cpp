/*
 * Builds pages of clear buttons from a table of groups and rows, and turns a confirmed press into
 * a clear task. A subclass constructor hands build() its table. build() lays out one titled box
 * per group, numbers every button from 1 and keeps each row's confirmation words in texts at the
 * same position. A press stores the button's id in selectedId and asks Yes/No. On Yes it calls the
 * subclass's task(1), which consumes selectedId, maps it to a new task and sends that task through
 * signalRessetTask.
 */
#include "settingspages/krressetswidget.h"

#include "dispatch/abstracttask.h"
#include "settingspages/krsettingspage.h"
#include "widgets/krgroupwidget.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>
#include <iterator>

KRRessetsPage::KRRessetsPage(QWidget* parent) : QWidget(parent), buttons(new QButtonGroup(this)) {}

// No read or write mode is offered to the caller; tasks leave only through signalRessetTask after
// a press.
bool KRRessetsPage::enableTask(int)
{
    return false;
}

// The rows' texts are marked in the page class that names them.
QString KRRessetsPage::translated(const char* text) const
{
    // metaObject() gives the most derived class, so the lookup context is the subclass whose
    // constructor marked the texts, although this code runs in the base.
    return QCoreApplication::translate(metaObject()->className(), text);
}

void KRRessetsPage::build(const QString& objectName, const QList<ClearGroup>& groups)
{
    auto* column = new QVBoxLayout();
    QList<QWidget*> boxes;
    // Pre-incremented below, so the first button gets id 1 and id - 1 indexes texts.
    int id = 0;
    int pageNumber = 0;
    for (const ClearGroup& group : groups) {
        auto* box = new KRGroupWidget();
        box->setObjectName(QString::fromLatin1(group.objectName));
        box->setMinimumSize(group.minimum);
        box->setMaximumSize(group.maximum);
        auto* page = new QWidget();
        // Only the first group's page is named "page"; every later one gets "page_2".
        page->setObjectName(pageNumber++ == 0 ? QStringLiteral("page") : QStringLiteral("page_2"));
        page->setWindowTitle(translated(group.title));
        auto* grid = new QGridLayout(page);
        for (const ClearRow& row : group.rows) {
            auto* button = new QPushButton(tr("Очистить"), page);
            button->setObjectName(QString::fromLatin1(row.buttonName));
            button->setFixedSize(80, 26);
            auto* label = new QLabel(translated(row.label), page);
            label->setObjectName(QString::fromLatin1(row.labelName));
            // The label opens a new row after the existing ones; the button goes into that same
            // row, rowCount() - 1, because adding the label has already raised the count.
            grid->addWidget(label, grid->rowCount(), 0);
            grid->addWidget(button, grid->rowCount() - 1, 1);
            buttons->addButton(button, ++id);
            // Appended in the same order as the ids, so texts[id - 1] holds this row's words; the
            // fourth button overall gets id 4 and texts[3].
            texts << row.what;
        }
        box->addPage(page);
        KRSettingsPage::fitToContents(box);
        column->addWidget(box);
        boxes << box;
    }
    // Run after every box is fitted, so the widest fitted box sets the column's width.
    KRSettingsPage::alignWidths(boxes);
    KRSettingsPage::buildFrame(this, objectName, column);
    connect(buttons, &QButtonGroup::idClicked, this, &KRRessetsPage::pressedClearButton);
}

void KRRessetsPage::pressedClearButton(int id)
{
    currentTaskClear();
    // Set before the question so that task() can read it; on No it stays set until the next task()
    // call resets it.
    selectedId = id;
    if (!KRSettingsPage::confirm(this, tr("Вы уверены, что хотите выполнить очистку %1?").arg(texts.value(id - 1))))
        return;
    // task() makes a task only for mode 1 and a known id; a null result sends nothing.
    currentTask = task(1);
    if (currentTask)
        emit signalRessetTask(currentTask);
}

namespace {

// Gives every task type a maker of the same type, AbstractTask*(), so all the makers fit in one
// array.
template <class Task>
AbstractTask* make()
{
    return new Task();
}

}  // namespace

KRRessetsWidget::KRRessetsWidget(QWidget* parent) : KRRessetsPage(parent)
{
    build(QStringLiteral("KRRessetsWidget"),
          {{"profiles",
            QT_TR_NOOP("Профили"),
            {335, 130},
            {335, 130},
            {{"label_2", QT_TR_NOOP("Профиль энергии (мощности)"),
              "pbClearLogLoadProfile", tr("профиля мощности")},
             {"label_3", QT_TR_NOOP("Профиль показаний на начало суток"),
              "pbClearLogDayProfile", tr("профиля показаний на начало суток")},
             {"label_4", QT_TR_NOOP("Профиль показаний на начало месяца"),
              "pbClearLogMonthProfile", tr("профиля показаний на начало месяца")}}},
           {"eventLogs",
            QT_TR_NOOP("Журналы событий"),
            {335, 400},
            {335, 500},
            {{"label_6", QT_TR_NOOP("Журнал напряжений"),
              "pbClearLogVoltage", tr("журнала напряжений")},
             {"label_7", QT_TR_NOOP("Журнал токов"),
              "pbClearLogCurrent", tr("журнала токов")},
             {"label_8", QT_TR_NOOP("Журнал включений/выключений"),
              "pbClearLogOnOff", tr("журнала включений/выключений")},
             {"label_9", QT_TR_NOOP("Журнал коррекций данных"),
              "pbClearLogCorrectionData", tr("журнала коррекции данных")},
             {"label_10", QT_TR_NOOP("Журнал внешних воздействий"),
              "pbClearLogExternalInfluences", tr("журнала внешних воздействий")},
             {"label_11", QT_TR_NOOP("Журнал контроль доступа"),
              "pbClearLogAccessControl", tr("журнала контроля доступа")},
             {"label_12", QT_TR_NOOP("Журнал самодиагностики"),
              "pbClearLogDiagnosis", tr("журнала самодиагностики")},
             {"label_13", QT_TR_NOOP("Журнал превышения тангенса"),
              "pbClearLogTangentExcess", tr("журнала превышения тангенса")},
             {"label_14", QT_TR_NOOP("Журнал параметров качества сети"),
              "pbClearLogNetQuality", tr("журнала параметров качества сети")},
             {"label_15", QT_TR_NOOP("Журнал коррекции времени"),
              "pbClearLogTimeCorrection", tr("журнала коррекции времени")},
             {"label_16", QT_TR_NOOP("Журнал контроля мощности"),
              "pbClearLogPowerControl", tr("журнала контроля мощности")},
             {"label_17", QT_TR_NOOP("Журнал контроля блокировки реле нагрузки"),
              "pbClearLogLoadRelayBlocker", tr("журнала контроля блокиратора реле нагрузки")}}}});
}

AbstractTask* KRRessetsWidget::task(int mode)
{
    // In button order: ids 75 to 89.
    static const std::function<AbstractTask*()> makers[] = {
        make<EnergyProfileClearTask>,         make<DailyProfileClearTask>,      make<MonthlyProfileClearTask>,
        make<LogVoltageClearTask>,            make<LogCurrentClearTask>,        make<LogOnOffClearTask>,
        make<LogDataCorrectionClearTask>,     make<LogExternalInfluencesClearTask>,
        make<LogAccessControlClearTask>,      make<LogDiagnosisClearTask>,      make<LogExcessTangentClearTask>,
        make<LogParamNetQualityClearTask>,    make<LogTimeCorrectionClearTask>, make<LogPowerControlClearTask>,
        make<LogLoadRelayBlockerClearTask>};
    // Read and reset before the checks, so each selection serves one call only, even when the mode
    // is refused.
    const int id = selectedId;
    selectedId = 0;
    // The array holds 15 makers, one per row of the constructor's table in order; id 4, the
    // voltage journal, calls makers[3], which makes a LogVoltageClearTask.
    if (mode != 1 || id < 1 || id > int(std::size(makers)))
        return nullptr;
    return makers[id - 1]();
}

KRRessets3PhaseWidget::KRRessets3PhaseWidget(QWidget* parent) : KRRessetsPage(parent)
{
    build(QStringLiteral("KRRessets3PhaseWidget"),
          {{"groupWidget",
            QT_TR_NOOP("Профили"),
            {300, 70},
            {300, 70},
            {{"label", QT_TR_NOOP("Профиль энергии (мощности)"),
              "energyProfileClear", tr("профиля энергии(мощности)")}}},
           {"groupWidget_2",
            QT_TR_NOOP("Журналы событий"),
            {300, 70},
            {300, 70},
            {{"label_2", QT_TR_NOOP("Все журналы событий"),
              "allLogClear", tr("всех журналов событий")}}}});
}

AbstractTask* KRRessets3PhaseWidget::task(int mode)
{
    // As in KRRessetsWidget, the selection is consumed before the mode is checked.
    const int id = selectedId;
    selectedId = 0;
    if (mode != 1)
        return nullptr;
    // Id 1 is the only row of the first group, and id 2 is the only row of the second.
    if (id == 1)
        return new EnergyProfileClearTask();
    if (id == 2)
        return new AllLogClearTask();
    return nullptr;
}
