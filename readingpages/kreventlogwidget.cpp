/*
 * Shows an event journal newest first. The model's rows pass through a sort proxy ordered by
 * sortRole, then a format proxy that turns times and numbers into text for the table. Subclasses
 * choose the extra columns through setExtraColumns, and each result replaces all rows.
 */
#include "readingpages/kreventlogwidget.h"

#include "readingpages/krdatetimedoubleintformatproxymodel.h"
#include "readingpages/kreventlogmodel.h"
#include "readingpages/krperiodpage.h"
#include "readingpages/krreadingpage.h"
#include "ui_kreventlogwidget.h"

#include <QScrollBar>
#include <QSortFilterProxyModel>

KREventLogWidget::KREventLogWidget(QWidget* parent) : QWidget(parent), ui(new Ui_KREventLogWidget)
{
    using namespace KRReadingPage;
    ui->setupUi(this);
    setStyleSheet(QLatin1String(tableStyle) + QLatin1String(frameStyle) + QLatin1String(titleStyle)
                  + QLatin1String(comboStyle) + QLatin1String(calendarStyle) + QLatin1String(headerStyle));

    model = new KREventLogModel;
    sortModel = new QSortFilterProxyModel;
    sortModel->setSourceModel(model);
    KRPeriodPage::sortNewestFirst(sortModel);
    formatModel = new KRDateTimeDoubleIntFormatProxyModel;
    formatModel->setSourceModel(sortModel);
    ui->parametersTable->setModel(formatModel);

    setTableLook(ui->parametersTable, 23, Rows::Growing);
    // With no extras the model keeps its three columns, each 150 wide apart from the 450-wide
    // description.
    setExtraColumns({}, 150);
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &KREventLogWidget::updateWindow);
}

KREventLogWidget::~KREventLogWidget()
{
    delete ui;
    delete formatModel;
    delete sortModel;
    delete model;
}

void KREventLogWidget::setResult(AbstractResult* result)
{
    const auto* journal = dynamic_cast<const EventLogResult*>(result);
    if (!journal)
        return;
    model->clear();
    // All previous rows are cleared before the journal's events are set.
    model->setValueList(journal->events);
}

AbstractTask* KREventLogWidget::task(int)
{
    // This page requests no reading itself and returns null.
    return nullptr;
}

void KREventLogWidget::report()
{
    // The report reads the model directly, so it gets the rows unsorted and without the proxy's
    // text formatting.
    KRPeriodPage::reportForPeriod(*ui->selectedTimePeriod, model);
}

void KREventLogWidget::setColumnsWidth(int first, int last, int width)
{
    for (int column = first; column <= last; ++column)
        ui->parametersTable->setColumnWidth(column, width);
}

QTableView* KREventLogWidget::tableView() const
{
    return ui->parametersTable;
}

void KREventLogWidget::updateWindow()
{
    KRReadingPage::relayout(this);
}

void KREventLogWidget::setExtraColumns(const QList<AdditionalObjectsID>& columns, int width)
{
    // An empty list leaves the previously set extra columns in place and only resizes.
    if (!columns.isEmpty())
        model->addHeader(columns);
    const int count = model->columnCount();
    setColumnsWidth(0, count - 1, width);
    setColumnsWidth(1, 1, 450);
    // The table width is count columns of width, with the description's 450 replacing one of them.
    // For example, 3 columns of 150 give 150 * 3 + 450 - 150 = 750.
    ui->parametersTable->setFixedWidth(width * count + 450 - width);
}

const KRSelectedTimePeriod& KREventLogWidget::selector() const
{
    return *ui->selectedTimePeriod;
}
