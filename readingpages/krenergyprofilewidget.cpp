/*
 * Shows an energy load profile through a chain of proxies. The list model holds one
 * KREnergyProfile per interval. A divider proxy scales doubles to the chosen unit, and a type
 * proxy gets the interval and the chosen type. A sort proxy orders the rows newest first by
 * sortRole, and a format proxy renders the time column for the view. The two combo boxes of
 * displaySettings drive the divider and the type. Each result replaces all rows and sets the
 * interval that the type and format proxies use.
 */
#include "readingpages/krenergyprofilewidget.h"

#include "readingpages/krdividerproxymodel.h"
#include "readingpages/krperiodpage.h"
#include "readingpages/krperioddatetimeformatproxymodel.h"
#include "readingpages/krreadingpage.h"
#include "readingpages/krtypevalueproxymodel.h"
#include "readingpages/krunitindex.h"
#include "widgets/krdoublenamedcomboboxwidget.h"
#include "ui_krenergyprofilewidget.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSortFilterProxyModel>

namespace {

// Pointers to members map columns 1 to 4 onto the four energy fields in order: column c reads
// energies[c - 1], so column 3 reads reactiveImport.
double KREnergyProfile::*const energies[] = {&KREnergyProfile::activeImport, &KREnergyProfile::activeExport,
                                             &KREnergyProfile::reactiveImport, &KREnergyProfile::reactiveExport};

}  // namespace

KREnergyProfileModel::KREnergyProfileModel(QObject* parent) : KRListTableModel(parent) {}

KREnergyProfileModel::~KREnergyProfileModel() = default;

int KREnergyProfileModel::columnCount(const QModelIndex&) const
{
    return 5;
}

QVariant KREnergyProfileModel::data(const QModelIndex& index, int role) const
{
    // Columns 5 and above lie outside the table and give an invalid variant.
    if (!contains(index) || index.column() >= 5)
        return QVariant();
    const KREnergyProfile& row = rows.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? int(Qt::AlignHCenter | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::DisplayRole:
        if (index.column() > 0)
            return row.*energies[index.column() - 1];
        // An invalid time gives an empty cell rather than an invalid date-time value.
        return row.time.isValid() ? QVariant(row.time) : QVariant();
    case KRPeriodPage::sortRole:
        // The sort proxy orders by this key, built from both the row's time and its row number.
        return KRPeriodPage::sortKey(row.time, index.row());
    default:
        return QVariant();
    }
}

QVariant KREnergyProfileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        // The divider proxy inserts the unit prefix into these titles.
        return tr("Дата и время");
    case 1:
        return tr("A+, Вт*ч");
    case 2:
        return tr("A-, Вт*ч");
    case 3:
        return tr("P+, ВАр*ч");
    case 4:
        return tr("P-, ВАр*ч");
    default:
        return QVariant();
    }
}

bool KREnergyProfileModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !contains(index) || index.column() >= 5)
        return false;
    KREnergyProfile& row = rows[index.row()];
    // Column 0 stores a date-time, and any other column stores a double into the matching energy
    // field through the same member-pointer table.
    if (index.column() == 0)
        row.time = value.toDateTime();
    else
        row.*energies[index.column() - 1] = value.toDouble();
    emit dataChanged(index, index);
    return true;
}

KREnergyProfileWidget::KREnergyProfileWidget(int unitIndex, QWidget* parent)
    : QWidget(parent), ui(new Ui_KREnergyProfileWidget)
{
    using namespace KRReadingPage;
    ui->setupUi(this);
    setStyleSheet(QLatin1String(tableStyle) + QLatin1String(frameStyle) + QLatin1String(titleStyle)
                  + QLatin1String(comboStyle) + QLatin1String(calendarStyle) + QLatin1String(headerStyle));

    // The proxies have no parents and are chained from source to view: model, divider, type, sort,
    // format. The destructor deletes them in the reverse order.
    model = new KREnergyProfileModel;
    dividerModel = new KRDividerProxyModel;
    dividerModel->setSourceModel(model);
    typeModel = new KRTypeValueProxyModel;
    typeModel->setSourceModel(dividerModel);
    sortModel = new QSortFilterProxyModel;
    sortModel->setSourceModel(typeModel);
    KRPeriodPage::sortNewestFirst(sortModel);
    formatModel = new KRPeriodDateTimeFormatProxyModel;
    formatModel->setSourceModel(sortModel);
    ui->parametersTable->setModel(formatModel);

    setTableLook(ui->parametersTable, 23, Rows::Growing);
    ui->parametersTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Columns 1 to 4 get 101 pixels each, and the time column stretches over the rest.
    for (int column = 1; column < 5; ++column)
        ui->parametersTable->setColumnWidth(column, 101);

    connect(ui->displaySettings, &KRDoubleNamedComboBoxWidget::topCurrentIndexChanged, this,
            &KREnergyProfileWidget::changeDividerProxyModel);
    connect(ui->displaySettings, &KRDoubleNamedComboBoxWidget::bottomCurrentIndexChanged, this,
            &KREnergyProfileWidget::changeTypeProxyModel);
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this, &KREnergyProfileWidget::updateWindow);
    // Called after the connections are made, so any change signal it emits reaches
    // changeDividerProxyModel and sets the divider for the stored unit.
    ui->displaySettings->currentTopComboBoxIndex(unitIndex);
}

KREnergyProfileWidget::~KREnergyProfileWidget()
{
    delete ui;
    delete formatModel;
    delete sortModel;
    delete typeModel;
    delete dividerModel;
    delete model;
}

void KREnergyProfileWidget::setResult(AbstractResult* result)
{
    // A result of any other type is ignored, and the table keeps its rows.
    const auto* profile = dynamic_cast<const EnergyProfileResult*>(result);
    if (!profile)
        return;
    // The new interval is set between the removal of the old rows and the arrival of the new ones,
    // so the insertion alone tells the views.
    model->clear();
    const int interval = profile->interval;
    // A zero interval reaches the type proxy as 1, while the format proxy and the label get it as
    // read. For example, interval 0 shows "0 мин." but the type proxy works with 1.
    typeModel->interval = interval == 0 ? 1 : interval;
    formatModel->interval = interval;
    model->setValueList(profile->profiles);
    ui->periodLabel->setText(tr("Интервал профиля: %1 мин.").arg(interval));
}

AbstractTask* KREnergyProfileWidget::task(int mode)
{
    return KRReadingPage::periodTask<EnergyProfileTask>(currentTask, mode, *ui->selectedTimePeriod);
}

void KREnergyProfileWidget::report()
{
    // The report reads from the type proxy, so it gets divided and typed values, unsorted and
    // without the time formatting.
    KRPeriodPage::reportForPeriod(*ui->selectedTimePeriod, typeModel);
}

QTableView* KREnergyProfileWidget::tableView() const
{
    return ui->parametersTable;
}

QString KREnergyProfileWidget::intervalText() const
{
    return ui->periodLabel->text();
}

void KREnergyProfileWidget::changeDividerProxyModel(int index)
{
    dividerModel->divider = KRUnitIndex::divider(index);
    // Changing the divider field emits no signal by itself, so announceCells tells the views the
    // cells changed.
    KRPeriodPage::announceCells(dividerModel, 1, true);
    // Passes the unit index on to listeners outside this page.
    emit changingPhysicalQuantity(index);
}

void KREnergyProfileWidget::changeTypeProxyModel(int index)
{
    // As with the divider, the plain field write is followed by announceCells so the views refetch
    // the cells.
    typeModel->type = index;
    KRPeriodPage::announceCells(typeModel, 1, true);
}

void KREnergyProfileWidget::updateWindow()
{
    KRReadingPage::relayout(this);
}
