/*
 * Builds the daily profile page and, through a subclass, the monthly one. A result replaces every
 * row of the profile model, which reaches the table through a chain of three proxies: the divider
 * for the unit, the tariff filter, and then text formatting. The unit combo box sets the divider,
 * and the tariff combo box sets the filter, after which the column widths are applied again. Both
 * pages share construction, the report and the slots; they differ only in the result type they
 * accept and the task they build.
 */
#include "readingpages/krdailyprofilewidget.h"

#include "readingpages/krdailyprofilemodel.h"
#include "readingpages/krdatetimedoubleformatproxymodel.h"
#include "readingpages/krdividerproxymodel.h"
#include "readingpages/krfiltertariffproxymodel.h"
#include "readingpages/krperiodpage.h"
#include "readingpages/krreadingpage.h"
#include "readingpages/krunitindex.h"
#include "widgets/krdoublenamedcomboboxwidget.h"
#include "ui_krdailyprofilewidget.h"

#include <QHeaderView>
#include <QScrollBar>

namespace {

// Both pages share this template over the result type. A result of another type leaves the table
// as it was. A matching result clears the model first, so rows from an earlier period do not mix
// with the new ones.
template <class Result>
void takeProfile(AbstractResult* result, KRDailyProfileModel* model)
{
    const auto* profile = dynamic_cast<const Result*>(result);
    if (!profile)
        return;
    model->clear();
    model->setValueList(profile->profiles);
}

}  // namespace

KRDailyProfileWidget::KRDailyProfileWidget(int unitIndex, QWidget* parent)
    : QWidget(parent), ui(new Ui_KRDailyProfileWidget)
{
    using namespace KRReadingPage;
    ui->setupUi(this);
    setStyleSheet(QLatin1String(frameStyle) + QLatin1String(titleStyle) + QLatin1String(comboStyle)
                  + QLatin1String(calendarStyle) + QLatin1String(headerStyle));

    model = new KRDailyProfileModel;
    // Division works on the raw doubles before filtering and sorting. Formatting comes last, on
    // the numbers that are already divided.
    dividerModel = new KRDividerProxyModel;
    dividerModel->setSourceModel(model);
    filterModel = new KRFilterTariffProxyModel;
    filterModel->setSourceModel(dividerModel);
    KRPeriodPage::sortNewestFirst(filterModel);
    formatModel = new KRDateTimeDoubleFormatProxyModel;
    formatModel->setSourceModel(filterModel);
    ui->parametersTable->setModel(formatModel);

    setTableLook(ui->parametersTable, 23, Rows::Growing);
    setColumnWidths();

    connect(ui->displaySettings, &KRDoubleNamedComboBoxWidget::topCurrentIndexChanged, this,
            &KRDailyProfileWidget::changeDividerProxyModel);
    connect(ui->displaySettings, &KRDoubleNamedComboBoxWidget::bottomCurrentIndexChanged, this,
            &KRDailyProfileWidget::columnHide);
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &KRDailyProfileWidget::updateWindow);
    // Called after the connects, so the stored unit reaches changeDividerProxyModel.
    ui->displaySettings->currentTopComboBoxIndex(unitIndex);
}

KRDailyProfileWidget::~KRDailyProfileWidget()
{
    // The ui and its view are deleted first, then the proxies from the outermost inward, each one
    // before its source.
    delete ui;
    delete formatModel;
    delete filterModel;
    delete dividerModel;
    delete model;
}

void KRDailyProfileWidget::setResult(AbstractResult* result)
{
    takeProfile<DailyProfileResult>(result, model);
}

AbstractTask* KRDailyProfileWidget::task(int mode)
{
    return KRReadingPage::periodTask<DailyProfileTask>(currentTask, mode, *ui->selectedTimePeriod);
}

void KRDailyProfileWidget::report()
{
    // The report takes the filter proxy, which sits below the format proxy, so it gets the divided
    // and filtered values as numbers rather than as formatted text.
    KRPeriodPage::reportForPeriod(*ui->selectedTimePeriod, filterModel);
}

QTableView* KRDailyProfileWidget::tableView() const
{
    return ui->parametersTable;
}

void KRDailyProfileWidget::changeDividerProxyModel(int index)
{
    dividerModel->divider = KRUnitIndex::divider(index);
    // The divider change emits nothing by itself, so the cells are announced as changed for the
    // views above.
    KRPeriodPage::announceCells(dividerModel, 1, true);
    emit changingPhysicalQuantity(index);
}

void KRDailyProfileWidget::columnHide(int index)
{
    filterModel->setTariff(index);
    // The reset gave the header new sections of the default size.
    setColumnWidths();
}

void KRDailyProfileWidget::setColumnWidths()
{
    // Column 0 stretches into whatever space the fixed value columns leave.
    ui->parametersTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Every possible value column gets 121 pixels, whichever tariff the filter currently shows.
    for (int column = 1; column <= 30; ++column)
        ui->parametersTable->setColumnWidth(column, 121);
}

void KRDailyProfileWidget::updateWindow()
{
    KRReadingPage::relayout(this);
}

void KRMonthProfileWidget::setResult(AbstractResult* result)
{
    // Same as the daily page, but only a MonthProfileResult is taken; a daily result sent here is
    // ignored.
    takeProfile<MonthProfileResult>(result, model);
}

AbstractTask* KRMonthProfileWidget::task(int mode)
{
    return KRReadingPage::periodTask<MonthProfileTask>(currentTask, mode, *ui->selectedTimePeriod);
}
