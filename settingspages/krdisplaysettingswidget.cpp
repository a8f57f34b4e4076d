/*
 * Builds the display-list page: a fixed-size table over KRDisplaySettingsModel, with check-box
 * delegates in the two list columns. Before any reading, the table is seeded with every catalogue
 * element. The constructor registers each list's two attribute names with unsaved, so edits are
 * taken from and put back into the model through shownIn and editShownIn. setResult refills the
 * model from a reading and records which lists it contained. task returns either a read task or a
 * write task that carries the model's current values.
 */
#include "settingspages/krdisplaysettingswidget.h"

#include "meter-settings/displaysettingsresult.h"
#include "meter-settings/displaysettingswritetask.h"
#include "settingspages/krchecktable.h"
#include "settingspages/krchecktableitemdelegate.h"
#include "settingspages/krdisplaysettingsmodel.h"
#include "settingspages/krsettingspage.h"

#include <QGridLayout>
#include <QTableView>

KRDisplaySettingsWidget::KRDisplaySettingsWidget(int accessLevel, QWidget* parent)
    : QWidget(parent), model(new KRDisplaySettingsModel(this)), table(new QTableView())
{
    table->setObjectName(QStringLiteral("tableDisplaySettings"));
    table->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    table->setMinimumSize(600, 700);
    table->setMaximumSize(600, 700);
    auto* content = new QGridLayout();
    content->setContentsMargins(5, 5, 5, 5);
    content->addWidget(table, 0, 0);
    KRSettingsPage::buildFrame(this, QStringLiteral("KRDisplaySettingsWidget"), content);
    setStyleSheet(KRCheckTable::styleSheet(false));

    // Column widths apply only to header sections that exist, so the model is set before setUp and
    // setColumnWidth.
    table->setModel(model);
    KRCheckTable::setUp(table);
    table->setColumnWidth(0, 60);
    table->setColumnWidth(1, 60);
    table->setItemDelegateForColumn(0, new CheckTableItemDelegate(this));
    table->setItemDelegateForColumn(1, new CheckTableItemDelegate(this));

    // QMap's operator[] default-constructs each entry, so the defaults carry catalogue names and
    // nothing else for every element from IndicatorFirst to IndicatorLast.
    QMap<IndicatorElements, indicatorType> defaults;
    for (int number = IndicatorFirst; number <= IndicatorLast; ++number) {
        const auto element = static_cast<IndicatorElements>(number);
        defaults[element].name = catalogue.FieldValue(element);
    }
    model->updateData(defaults);
    table->setEnabled(KRSettingsPage::editable(accessLevel));

    // The meter attribute each list writes: a display profile's capture objects, named by firmware.
    const char* const lists[2][2] = {{"0.0.15.0.1.255", "0.0.21.0.1.255"}, {"0.0.15.0.2.255", "0.0.21.0.2.255"}};
    // Each lambda captures list by value because the loop variable changes. Both names of a list
    // therefore share one getter/setter pair over the same model list.
    for (int list = 0; list < 2; ++list) {
        for (const char* name : lists[list])
            unsaved.add(QLatin1String(name), 3, [this, list] { return QVariant::fromValue(model->shownIn(list)); },
                        [this, list](const QVariant& typed) { model->editShownIn(list, typed.value<QList<int>>()); });
    }
}

KRDisplaySettingsWidget::~KRDisplaySettingsWidget() = default;

void KRDisplaySettingsWidget::setResult(AbstractResult* result)
{
    const auto* display = KRSettingsPage::resultOf<DisplaySettingsResult>(result);
    if (!display)
        return;
    // takeResult runs before the model is cleared, and what it keeps is restored only once the new
    // rows exist.
    const KRSettingsPage::UnsavedEdits::Kept kept = takeResult(result, display->read.decoded());
    model->clear();
    // A list missing from the reading gets no check boxes in its column.
    model->setListsRead(display->read.has(DisplaySettingsResult::CyclicList),
                        display->read.has(DisplaySettingsResult::UserList));
    model->updateData(display->elements);
    KRCheckTable::fitHeight(table, display->elements.size());
    kept.restore();
    currentTaskClear();
}

AbstractTask* KRDisplaySettingsWidget::task(int mode)
{
    // Mode 0 reads and mode 1 writes the model's values. Any other mode creates nothing and
    // returns currentTask as currentTaskClear left it.
    currentTaskClear();
    if (mode == 0) {
        currentTask = new DisplaySettingsTask();
    } else if (mode == 1) {
        auto* write = new DisplaySettingsWriteTask();
        write->elements = model->valueList();
        currentTask = write;
    }
    return currentTask;
}

bool KRDisplaySettingsWidget::enableTask(int mode)
{
    return readGate.offers(mode);
}
