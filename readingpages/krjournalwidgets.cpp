/*
 * Ties each journal page to the task class that reads its journal: every task() passes
 * currentTask, the mode and the page's period selector to KRReadingPage::periodTask, and the pages
 * differ only in the template argument. Two constructors reshape the table: the voltage journal
 * adds the energy register columns when asked, and the billing-interval journal shows its two
 * counters, hides the description column and sizes the table to the columns that remain.
 */
#include "readingpages/krjournalwidgets.h"

#include "readingpages/kreventlogmodel.h"
#include "readingpages/krreadingpage.h"
#include "widgets/krselectedtimeperiod.h"

#include <QTableView>

// The template argument is the only part that differs between the thirteen pages, so a new journal
// needs only its own task class here.
AbstractTask* KRNetworkQualityBillingIntervalLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<NetworkQualityBillingIntervalLogTask>(currentTask, mode, selector());
}

AbstractTask* KRVoltageLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<VoltageLogTask>(currentTask, mode, selector());
}

AbstractTask* KRCurrentLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<CurrentLogTask>(currentTask, mode, selector());
}

AbstractTask* KROnOffLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<OnOffLogTask>(currentTask, mode, selector());
}

AbstractTask* KRDataCorrectionLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<DataCorrectionLogTask>(currentTask, mode, selector());
}

AbstractTask* KRExternalInfluencesLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<EnternalInfluencesLogTask>(currentTask, mode, selector());
}

AbstractTask* KRAccessControlLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<AccessControlLogTask>(currentTask, mode, selector());
}

AbstractTask* KRSelfDiagnosticLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<SelfDiagnosticLogTask>(currentTask, mode, selector());
}

AbstractTask* KRExcessReactivePowerLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<ExcessReactivePowerLogTask>(currentTask, mode, selector());
}

AbstractTask* KRNetworkQualityParametersLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<NetworkQualityParametersLogTask>(currentTask, mode, selector());
}

AbstractTask* KRTimeCorrectionLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<TimeCorrectionLogTask>(currentTask, mode, selector());
}

AbstractTask* KRPowerControlLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<PowerControlLogTask>(currentTask, mode, selector());
}

AbstractTask* KRLoadRelayBlockerControlLogWidget::task(int mode)
{
    return KRReadingPage::periodTask<LoadRelayBlockerControlLogTask>(currentTask, mode, selector());
}

KRVoltageLogWidget::KRVoltageLogWidget(bool energyColumns, QWidget* parent) : KREventLogWidget(parent)
{
    QList<AdditionalObjectsID> columns{VoltageValue, VoltageDeviationDepth, EventDuration};
    // Appends FirstEnergyColumn to LastEnergyColumn inclusive in id order; with energyColumns
    // false the condition fails on the first test and only the three voltage columns remain.
    for (int id = FirstEnergyColumn; energyColumns && id <= LastEnergyColumn; ++id)
        columns.append(AdditionalObjectsID(id));
    setExtraColumns(columns, 150);
}

KRNetworkQualityBillingIntervalLogWidget::KRNetworkQualityBillingIntervalLogWidget(QWidget* parent)
    : KREventLogWidget(parent)
{
    setExtraColumns({VoltageDeviationTime, OvervoltageCount}, 250);
    // The counters say all; the description column stays in the model and so in the workbook.
    QTableView* table = tableView();
    table->hideColumn(1);
    table->setColumnWidth(1, 1);
    // The count is taken after setExtraColumns, so the two counters are included; every model
    // column but the hidden one gets 250 pixels of the fixed width.
    table->setFixedWidth((tableModel()->columnCount() - 1) * 250);
}
