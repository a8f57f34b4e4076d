/*
 * Builds the energy readings page from three parts: a table model with one row per energy quantity
 * and one column per tariff plus a sum, a unit proxy over that model which both the view and the
 * report read, and the reading's two clocks. A result fills the model's rows through setValuesRow,
 * and then the columns are fitted to the new text. A unit change sets the proxy's divider,
 * announces the cells as changed and fits the columns again. The unit combo box is set only after
 * its signal is connected, so the stored unit reaches the proxy during construction.
 */
#include "readingpages/krcurrentenergyreadingswidget.h"

#include "readingpages/exceltablereport.h"
#include "readingpages/krcurrentenergyreadingsproxymodel.h"
#include "readingpages/krperiodpage.h"
#include "readingpages/krreadingpage.h"
#include "readingpages/krunitindex.h"
#include "readings/currentenergyreadingsresult.h"
#include "widgets/krnamedcomboboxwidget.h"
#include "ui_krcurrentenergyreadingswidget.h"

#include <QScrollBar>
#include <QStyle>

KRCurrentEnergyReadingsModel::KRCurrentEnergyReadingsModel(int tariffCount, QObject* parent)
    : QAbstractTableModel(parent), tariffCount(tariffCount)
{
    // The captions are marked for translation but translated here, so each row's name keeps the
    // text of the language active at construction. Their order fixes the row numbers 0 to 5 that
    // setActiveEnergy to setExportReactiveEnergy write, and every row starts with no values.
    for (const char* caption : {QT_TR_NOOP("Активная энергия (А), Вт*ч"), QT_TR_NOOP("Активная энергия, импорт (А+), Вт*ч"),
                                QT_TR_NOOP("Активная энергия, экспорт (А-), Вт*ч"),
                                QT_TR_NOOP("Реактивная энергия (Р), ВАр*ч"),
                                QT_TR_NOOP("Реактивная энергия, импорт (Р+), ВАр*ч"),
                                QT_TR_NOOP("Реактивная энергия, экспорт (Р-), ВАр*ч")})
        rows.append({tr(caption), {}});
}

KRCurrentEnergyReadingsModel::~KRCurrentEnergyReadingsModel() = default;

int KRCurrentEnergyReadingsModel::rowCount(const QModelIndex&) const
{
    return rows.size();
}

int KRCurrentEnergyReadingsModel::columnCount(const QModelIndex&) const
{
    // Column 0 holds the caption, columns 1 to tariffCount hold the tariffs and the last column
    // holds the sum. For example, tariffCount 4 gives 6 columns, with the sum in column 5.
    return tariffCount + 2;
}

QVariant KRCurrentEnergyReadingsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    // Alignment is answered before the column check: captions keep the default alignment and
    // numbers are right-aligned.
    if (role == Qt::TextAlignmentRole)
        return index.column() == 0 ? QVariant() : QVariant(int(Qt::AlignRight | Qt::AlignVCenter));
    if (role != Qt::DisplayRole || index.column() >= columnCount())
        return QVariant();
    const KREnergyParameter& row = rows.at(index.row());
    if (index.column() == 0)
        return row.name;
    // values is keyed by column - 1, so the sum of a 4-tariff model sits under key 5, not under
    // key 0 as it does in the input maps.
    const auto value = row.values.constFind(index.column() - 1);
    // A cell that was never written stays empty instead of showing 0.
    if (value == row.values.cend())
        return QVariant();
    return KRReadingPage::threeDecimals(*value, 5);
}

QVariant KRCurrentEnergyReadingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    if (section == 0)
        return QStringLiteral("Наименование");
    if (section == tariffCount + 1)
        return QStringLiteral("Сумма");
    // The section number is used as the tariff number, so section 2 reads as tariff 2.
    return QStringLiteral("Тариф %1").arg(section);
}

bool KRCurrentEnergyReadingsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || index.row() >= rows.size())
        return false;
    KREnergyParameter& row = rows[index.row()];
    if (index.column() == 0)
        row.name = value.toString();
    else
        row.values.insert(index.column() - 1, value.toDouble());
    // Each write emits its own dataChanged, so one row update can emit up to tariffCount + 1
    // signals.
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags KRCurrentEnergyReadingsModel::flags(const QModelIndex& index) const
{
    // Valid cells keep the default flags, which have no editable flag, so only code calls setData
    // and the view never does.
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::ItemIsEnabled;
}

void KRCurrentEnergyReadingsModel::setValuesRow(int row, const QMap<int, double>& map)
{
    // Input keys are tariff numbers, with 0 meaning the sum, and key 0 is moved to the last
    // column. For tariffCount 2 and the map {0: 10, 1: 4, 3: 7}, column 1 gets 4 and column 3 gets
    // 10, key 3 is dropped and column 2 keeps its earlier value.
    for (int tariff = 1; tariff <= tariffCount; ++tariff) {
        if (map.contains(tariff))
            setData(index(row, tariff), map.value(tariff), Qt::EditRole);
    }
    if (map.contains(0))
        setData(index(row, columnCount() - 1), map.value(0), Qt::EditRole);
}

KRCurrentEnergyReadingsWidget::KRCurrentEnergyReadingsWidget(int tariffCount, int unitIndex, QWidget* parent)
    : QWidget(parent), ui(new Ui_KRCurrentEnergyReadingsWidget)
{
    using namespace KRReadingPage;
    ui->setupUi(this);
    setStyleSheet(QLatin1String(tableStyle) + QLatin1String(frameStyle) + QLatin1String(headerStyle));
    styleTimeBoxes(ui->meterTime, ui->localTime);
    ui->displaySettings->setStyleSheet(QLatin1String(titleStyle) + QLatin1String(comboStyle));

    // The model and the proxy have no parent; the destructor deletes them.
    model = new KRCurrentEnergyReadingsModel(tariffCount);
    proxy = new KRCurrentEnergyReadingsProxyModel;
    proxy->setSourceModel(model);
    ui->parametersTable->setModel(proxy);
    setTableLook(ui->parametersTable, 23, Rows::Fixed);
    // Column 0 gets its width before fitValueColumns, because that function starts the table's
    // width from column 0.
    ui->parametersTable->setColumnWidth(0, 351);
    // Sizes the still-empty value columns to their minimum before any result arrives.
    fitValueColumns();

    connect(ui->displaySettings, &KRNamedComboBoxWidget::currentIndexChanged, this,
            &KRCurrentEnergyReadingsWidget::changeValueProxyModel);
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KRCurrentEnergyReadingsWidget::updateWindow);
    // This comes after the connect, so a change of index here reaches changeValueProxyModel.
    ui->displaySettings->setCurrentIndex(unitIndex);
}

KRCurrentEnergyReadingsWidget::~KRCurrentEnergyReadingsWidget()
{
    // The ui and its view are deleted first, then the proxy, then the model the proxy wraps.
    delete ui;
    delete proxy;
    delete model;
}

void KRCurrentEnergyReadingsWidget::setResult(AbstractResult* result)
{
    // A result of any other type is ignored, and the table and clocks stay as they were.
    const auto* readings = dynamic_cast<const CurrentEnergyReadingsResult*>(result);
    if (!readings)
        return;
    // Each quantity map goes to its own row. A tariff missing from a map keeps the value an
    // earlier result gave it.
    model->setActiveEnergy(readings->activeEnergy);
    model->setImportActiveEnergy(readings->activeImport);
    model->setExportActiveEnergy(readings->activeExport);
    model->setReactiveEnergy(readings->reactiveEnergy);
    model->setImportReactiveEnergy(readings->reactiveImport);
    model->setExportReactiveEnergy(readings->reactiveExport);
    KRReadingPage::showTimes(*readings, ui->meterTime, ui->localTime);
    // New numbers can be wider than the old ones, so the columns are fitted again after writing.
    fitValueColumns();
}

// Counters in watt-hours run to eleven digits and more, which a 65-pixel column cuts to an ellipsis;
// a column grows to show its widest value whole, and the table with it.
void KRCurrentEnergyReadingsWidget::fitValueColumns()
{
    QTableView* table = ui->parametersTable;
    // Reads from the view's model, which is the unit proxy, so the widths match the divided text
    // actually shown.
    const QAbstractItemModel* shown = table->model();
    // The item's text margins on both sides and the cell's own border.
    const int margins = 2 * (table->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, table) + 1) + 4;
    int width = table->columnWidth(0);
    for (int column = 1; column < shown->columnCount(); ++column) {
        // 65 pixels is the minimum width of every value column; only wider text raises it.
        int wanted = 65;
        for (int row = 0; row < shown->rowCount(); ++row) {
            const QString text = shown->index(row, column).data().toString();
            wanted = qMax(wanted, table->fontMetrics().horizontalAdvance(text) + margins);
        }
        table->setColumnWidth(column, wanted);
        width += wanted;
    }
    // The table is fixed to the sum of its column widths, so it grows and shrinks together with
    // them.
    table->setFixedWidth(width);
}

AbstractTask* KRCurrentEnergyReadingsWidget::task(int mode)
{
    return KRReadingPage::readTask<CurrentEnergyReadingsTask>(currentTask, mode);
}

void KRCurrentEnergyReadingsWidget::report()
{
    // The report reads the proxy, so the workbook shows the numbers in the unit chosen on screen.
    ExcelTableReport report(proxy);
    report.create();
}

void KRCurrentEnergyReadingsWidget::changeValueProxyModel(int index)
{
    // Changing the divider emits nothing by itself, so the cells are announced as changed and the
    // columns are fitted to the new text.
    proxy->divider = KRUnitIndex::divider(index);
    KRPeriodPage::announceCells(proxy, 0, false);
    fitValueColumns();
    // Emitted last, when the table already shows the new unit.
    emit changingPhysicalQuantity(index);
}

void KRCurrentEnergyReadingsWidget::updateWindow()
{
    // Runs on every vertical scroll of the scroll area.
    KRReadingPage::relayout(this);
}
