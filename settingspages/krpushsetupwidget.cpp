/*
 * Builds a column of four timing panels beside an event table, shows a push-setup reading in both,
 * and gathers both back into a write task. The constructor starts with channels 0 and 1 present
 * and every event from PushFirst to PushLast unticked. It then registers, per channel, getters and
 * setters for the three timing boxes and the event column with the unsaved-edit store. setResult
 * rebuilds presence, panel values, unread marks and the model from the reading, then restores kept
 * edits last. task(1) reads the panels and the model's edited events back through getSettingsPort.
 */
#include "settingspages/krpushsetupwidget.h"

#include "meter-settings/pushsetupresult.h"
#include "meter-settings/pushsetupwritetask.h"
#include "settingspages/krchecktable.h"
#include "settingspages/krchecktableitemdelegate.h"
#include "settingspages/krconfigureinterfacewidget.h"
#include "settingspages/krsettingspage.h"

#include <QGridLayout>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>


namespace {

// The panel's object name and its untranslated title, indexed by channel number.
struct Channel
{
    const char* objectName;
    const char* title;
};
const Channel channels[4] = {{"configureInterfaceRS485", QT_TRANSLATE_NOOP("KRPushSetupWidget", "Настройки RS-485")},
                             {"configureInterfaceIr", QT_TRANSLATE_NOOP("KRPushSetupWidget", "Настройки оптопорта")},
                             {"configureInterface1", QT_TRANSLATE_NOOP("KRPushSetupWidget", "Настройки интерфейса 1")},
                             {"configureInterface2", QT_TRANSLATE_NOOP("KRPushSetupWidget", "Настройки интерфейса 2")}};

}  // namespace

KRPushSetupWidget::KRPushSetupWidget(int accessLevel, QWidget* parent)
    : QWidget(parent), table(new QTableView()), model(new KRPushSetupModel(this, 0))
{
    auto* column = new QVBoxLayout();
    column->setSpacing(6);
    column->setContentsMargins(0, -1, 5, -1);
    for (int channel = 0; channel < 4; ++channel) {
        panels[channel] = new KRConfigureInterfaceWidget();
        panels[channel]->setObjectName(QString::fromLatin1(channels[channel].objectName));
        panels[channel]->setMinimumSize(310, 115);
        // Upper bounds for the output delay, the repetition count and the repeat delay boxes.
        panels[channel]->setMaximumOutputDelayInterval(65535);
        panels[channel]->setMaximumRepetitionNumber(255);
        panels[channel]->setMaximumRepeatDelay(65535);
        panels[channel]->setTitle(tr(channels[channel].title));
        KRSettingsPage::fitPanel(panels[channel]);
        column->addWidget(panels[channel]);
    }
    column->addStretch();
    table->setObjectName(QStringLiteral("tablePushSetup"));
    table->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    table->setMinimumSize(630, 700);
    auto* content = new QGridLayout();
    content->setHorizontalSpacing(15);
    content->setVerticalSpacing(6);
    content->setContentsMargins(5, 5, 5, 5);
    content->addLayout(column, 0, 0);
    content->addWidget(table, 0, 1);
    KRSettingsPage::buildFrame(this, QStringLiteral("KRPushSetupWidget"), content);
    setStyleSheet(KRCheckTable::styleSheet(true));

    PushSettings defaults;
    defaults.ports[0].present = true;
    defaults.ports[1].present = true;
    // Sets nameColumnWidth to the table's current width less checkColumnWidth per present channel.
    // For example, a table 630 wide with two channels and a step of 60 gives 510.
    PushSetupWidgetSettings(defaults, nameColumnWidth, checkColumnWidth);
    // Ports go in before updateData resets the model, so the reset already counts two check
    // columns; the event map is still empty here.
    model->setPushEventParam(defaults);
    table->setModel(model);
    KRCheckTable::setUp(table);
    // Delegates cover all four possible check columns, whatever number are present.
    for (int column = 1; column <= 4; ++column)
        table->setItemDelegateForColumn(column, new CheckTableItemDelegatePush(this));
    // Every event number from PushFirst to PushLast gets a row with default flags until a reading
    // replaces them.
    for (int number = PushFirst; number <= PushLast; ++number)
        defaults.events.insert(static_cast<pushSetupElements>(number), portActiveForTransmit());
    model->updateData(defaults.events);
    applyColumnWidths();
    // No timing is the meter's until a reading brings it.
    for (KRConfigureInterfaceWidget* panel : panels) {
        for (QSpinBox* box : panel->spinBoxes)
            KRSettingsPage::showUnread(box);
    }

    if (!KRSettingsPage::editable(accessLevel)) {
        for (KRConfigureInterfaceWidget* panel : panels)
            panel->setReadOnly(true);
        table->setEnabled(false);
    }

    // The meter attribute each field writes: the channel's push setup, its timing in attributes 5 to
    // 7 and its column of events in the push object list.
    for (int channel = 0; channel < 4; ++channel) {
        // Only the second group of the name varies with the channel, so each channel has its own
        // object.
        const QString name = QStringLiteral("0.%1.25.9.0.255").arg(channel);
        for (int row = 0; row < 3; ++row) {
            QSpinBox* box = panels[channel]->spinBoxes[row];
            // Row r of a panel's spin boxes is attribute 5 + r, so output delay, repetition count
            // and repeat delay map to 5, 6 and 7.
            unsaved.add(name, 5 + row, [box] { return QVariant(box->value()); },
                        [box](const QVariant& typed) { box->setValue(typed.toInt()); });
        }
        // Attribute 2 stores the channel's ticked events as a list of event numbers, read and
        // written through the model.
        unsaved.add(name, 2, [this, channel] { return QVariant::fromValue(model->eventsOf(channel)); },
                    [this, channel](const QVariant& typed) { model->editEventsOf(channel, typed.value<QList<int>>()); });
    }
}

KRPushSetupWidget::~KRPushSetupWidget() = default;

void KRPushSetupWidget::PushSetupWidgetSettings(const PushSettings& settings, int& width, int& step)
{
    // width and step are the caller's variables; the constructor and setResult pass
    // nameColumnWidth and checkColumnWidth.
    width = table->width();
    for (int channel = 0; channel < 4; ++channel) {
        present[channel] = settings.ports[channel].present;
        // Hides absent channels' panels, but present[] records the reading whatever the visibility
        // later becomes.
        panels[channel]->setVisible(present[channel]);
        if (present[channel])
            width -= step;
    }
}

void KRPushSetupWidget::setPortDataForWidget(KRConfigureInterfaceWidget* panel, const SettingsPort& port)
{
    panel->setValueOutputDelayInterval(port.outputDelayInterval);
    panel->setValueRepetitionNumber(port.repeatCount);
    panel->setValueRepeatDelay(port.repeatDelay);
}

SettingsPort KRPushSetupWidget::getPortDataFromWidget(KRConfigureInterfaceWidget* panel) const
{
    SettingsPort port;
    port.outputDelayInterval = panel->valueODI();
    port.repeatCount = panel->valueRN();
    port.repeatDelay = panel->valueRD();
    // present comes from the panel's slot; a panel that is not one of the four keeps
    // SettingsPort's default.
    for (int channel = 0; channel < 4; ++channel) {
        if (panels[channel] == panel)
            port.present = present[channel];
    }
    return port;
}

PushSettings KRPushSetupWidget::getSettingsPort() const
{
    PushSettings settings;
    // The edited copy of the events, so unsaved ticks go into the write.
    settings.events = model->valueList();
    for (int channel = 0; channel < 4; ++channel)
        settings.ports[channel] = getPortDataFromWidget(panels[channel]);
    return settings;
}

void KRPushSetupWidget::applyColumnWidths()
{
    table->setColumnWidth(0, nameColumnWidth);
    for (int column = 1; column <= 4; ++column)
        table->setColumnWidth(column, checkColumnWidth);
}

void KRPushSetupWidget::setResult(AbstractResult* result)
{
    const auto* push = KRSettingsPage::resultOf<PushSetupResult>(result);
    if (!push)
        return;
    // Taken before the model is cleared and the panels refilled, and restored only after they show
    // the reading.
    const KRSettingsPage::UnsavedEdits::Kept kept = takeResult(result, push->read.decoded());
    // Removes the old rows with proper signals before setPushEventParam swaps the map without any.
    model->clear();
    PushSettings settings;
    // Copies only the base parameter part of the result into the settings.
    static_cast<PushSetupParameters&>(settings) = *push;
    PushSetupWidgetSettings(settings, nameColumnWidth, checkColumnWidth);
    for (int channel = 0; channel < 4; ++channel) {
        setPortDataForWidget(panels[channel], settings.ports[channel]);
        const PushSetupResult::PortPart timings[]
            = {PushSetupResult::OutputDelay, PushSetupResult::RepeatCount, PushSetupResult::RepeatDelay};
        for (int row = 0; row < 3; ++row) {
            // Marking follows setting the value, so the values of fields missing from the reading
            // carry the unread mark.
            if (!push->read.has(PushSetupResult::field(channel, timings[row])))
                KRSettingsPage::showUnread(panels[channel]->spinBoxes[row]);
        }
        // A channel without its push list read shows no ticks and cannot be edited.
        model->setListRead(channel, push->read.has(PushSetupResult::field(channel, PushSetupResult::PushList)));
    }
    model->setPushEventParam(settings);
    model->updateData(settings.events);
    applyColumnWidths();
    // Fits the table's height to the new event count.
    KRCheckTable::fitHeight(table, settings.events.size());
    // Last, so the kept edits overwrite the new reading through the setters registered in the
    // constructor.
    kept.restore();
    currentTaskClear();
}

AbstractTask* KRPushSetupWidget::task(int mode)
{
    currentTaskClear();
    // Mode 0 reads and mode 1 writes; any other mode returns currentTask as currentTaskClear left
    // it.
    if (mode == 0) {
        currentTask = new PushSetupTask();
    } else if (mode == 1) {
        auto* write = new PushSetupWriteTask();
        // Fills the base parameter part of the write task from the panels and the model's edited
        // events.
        static_cast<PushSetupParameters&>(*write) = getSettingsPort();
        currentTask = write;
    }
    return currentTask;
}

bool KRPushSetupWidget::enableTask(int mode)
{
    return readGate.offers(mode);
}
