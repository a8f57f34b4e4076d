/*
 * Wires up the instant-values table shared by both profile pages and the single-phase page built
 * on it. KRProfileTable chains the model, a sort proxy and a format proxy into the view, so
 * sorting compares raw keys while the view and shown() see formatted text. The single-phase page
 * feeds its one vector diagram from the total P and Q of the newest row on each result, and of the
 * selected row on each selection change.
 */
#include "readingpages/krprofileelectricparameterswidget.h"

#include "readingpages/krdatetimedoubleformatproxymodel.h"
#include "readingpages/krperiodpage.h"
#include "readingpages/krprofileelectricparametersmodel.h"
#include "readingpages/krreadingpage.h"
#include "readingpages/krvectordiagram.h"
#include "readings/profileelectricparametersresult.h"
#include "ui_krprofileelectricparameterswidget.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>

KRProfileTable::KRProfileTable(const QList<ProfileElectricParameter>& columns, QTableView* view)
    : columns(columns)
    , model(new KRProfileElectricParametersModel(columns))
    , sortModel(new QSortFilterProxyModel)
    , formatModel(new KRDateTimeDoubleFormatProxyModel)
{
    sortModel->setSourceModel(model);
    // Sorting sits directly on the model so it reads the sortRole keys, not formatted strings.
    KRPeriodPage::sortNewestFirst(sortModel);
    formatModel->setSourceModel(sortModel);
    view->setModel(formatModel);
    KRReadingPage::setTableLook(view, 23, KRReadingPage::Rows::Growing);
    // The date column takes the leftover width; every value column is 62 pixels.
    view->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < columns.size(); ++column)
        view->setColumnWidth(column, 62);
}

KRProfileTable::~KRProfileTable()
{
    // Deleted from the top of the chain down to the source; none of the three has a parent.
    delete formatModel;
    delete sortModel;
    delete model;
}

bool KRProfileTable::take(AbstractResult* result)
{
    const auto* profile = dynamic_cast<const ProfileElectricParametersResult*>(result);
    if (!profile)
        return false;
    // Removal and insertion each notify the views once, and the dynamic sort places the new rows
    // newest first.
    model->clear();
    model->setValueList(profile->rows);
    return true;
}

double KRProfileTable::shown(int row, ProfileElectricParameter key) const
{
    // A key missing from columns gives index -1, an invalid model index, hence an invalid value
    // and 0.
    return formatModel->data(formatModel->index(row, columns.indexOf(key))).toDouble();
}

int KRProfileTable::rowCount() const
{
    return model->rowCount();
}

int firstSelectedRow(const QItemSelection& selected)
{
    const QModelIndexList indexes = selected.indexes();
    if (indexes.isEmpty() || !indexes.first().isValid())
        return -1;
    return indexes.first().row();
}

KRProfileElectricParametersWidget::KRProfileElectricParametersWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_KRProfileElectricParametersWidget)
{
    using namespace KRReadingPage;
    ui->setupUi(this);
    setStyleSheet(QLatin1String(tableStyle) + QLatin1String(frameStyle) + QLatin1String(titleStyle)
                  + QLatin1String(comboStyle) + QLatin1String(calendarStyle) + QLatin1String(headerStyle));
    // Single-phase columns: the total P and Q that showRow reads are among them.
    profile = new KRProfileTable({ProfileDateTime, ProfileU, ProfileI, ProfileIn, ProfileF, ProfileP, ProfileQ,
                                  ProfileS, ProfileCos},
                                 ui->parametersTable);
    connect(ui->parametersTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KRProfileElectricParametersWidget::displayVectorDiagram);
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KRProfileElectricParametersWidget::updateWindow);
}

KRProfileElectricParametersWidget::~KRProfileElectricParametersWidget()
{
    delete ui;
    delete profile;
}

void KRProfileElectricParametersWidget::setResult(AbstractResult* result)
{
    if (profile->take(result) && profile->rowCount() > 0)
        showRow(0);
}

AbstractTask* KRProfileElectricParametersWidget::task(int mode)
{
    return KRReadingPage::periodTask<ProfileElectricParametersTask>(currentTask, mode, *ui->selectedTimePeriod);
}

void KRProfileElectricParametersWidget::report()
{
    KRPeriodPage::reportForPeriod(*ui->selectedTimePeriod, profile->model);
}

void KRProfileElectricParametersWidget::displayVectorDiagram(const QItemSelection& selected, const QItemSelection&)
{
    const int row = firstSelectedRow(selected);
    if (row < 0)
        return;
    showRow(row);
    updateWindow();
}

void KRProfileElectricParametersWidget::updateWindow()
{
    KRReadingPage::relayout(this);
}

void KRProfileElectricParametersWidget::showRow(int row)
{
    // Draws the same rounded numbers the table row displays.
    ui->vectorDiagram->setPower(profile->shown(row, ProfileP), profile->shown(row, ProfileQ));
}
