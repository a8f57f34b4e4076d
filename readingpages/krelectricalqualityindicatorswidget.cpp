/*
 * Shows power-quality deviations in a three-column table. A caption map is built once at static
 * initialization and names each indicator. The model keeps one row per key, in the order given,
 * and the widget writes each result's deviations into the rows whose keys the result carries.
 * setValue goes through setData, so views learn of each changed cell by dataChanged. The
 * three-phase widget replaces the two default rows with its own list once the base constructor has
 * finished.
 */
#include "readingpages/krelectricalqualityindicatorswidget.h"

#include "readingpages/exceltablereport.h"
#include "readingpages/krreadingpage.h"
#include "widgets/krtimewidget.h"
#include "ui_krelectricalqualityindicatorswidget.h"

#include <QHeaderView>
#include <QScrollBar>

#include <utility>

// Built during static initialization by inizializationMap, so each caption passes through
// widgetText once at program start and not at each lookup.
QMap<NameElectricQualityIndicator, QString> KRNameElectricQualityIndicator::map =
    KRNameElectricQualityIndicator::inizializationMap();
const KRNameElectricQualityIndicator nameElectricQualityIndicators;

QMap<NameElectricQualityIndicator, QString> KRNameElectricQualityIndicator::inizializationMap()
{
    using KRReadingPage::widgetText;
    QMap<NameElectricQualityIndicator, QString> captions;
    // Each text is marked for translation in the QWidget context. The QMap keeps its entries
    // ordered by enum value, not by insertion order.
    captions.insert(QualityVoltage, widgetText(QT_TRANSLATE_NOOP(
                                        "QWidget", "Отклонение напряжения (%) на интервале усреднения 10 мин.")));
    captions.insert(
        QualityVoltageA,
        widgetText(QT_TRANSLATE_NOOP("QWidget", "Отклонение напряжения, фаза A (%) на интервале усреднения 10 мин.")));
    captions.insert(
        QualityVoltageB,
        widgetText(QT_TRANSLATE_NOOP("QWidget", "Отклонение напряжения, фаза B (%) на интервале усреднения 10 мин.")));
    captions.insert(
        QualityVoltageC,
        widgetText(QT_TRANSLATE_NOOP("QWidget", "Отклонение напряжения, фаза C (%) на интервале усреднения 10 мин.")));
    captions.insert(QualityFrequency,
                    widgetText(QT_TRANSLATE_NOOP("QWidget", "Отклонение частоты (%) на интервале усреднения 10 сек.")));
    return captions;
}

QString KRNameElectricQualityIndicator::name(NameElectricQualityIndicator key) const
{
    // QMap::value gives an empty QString for a key that has no entry.
    return map.value(key);
}

KRQualityIndicator::KRQualityIndicator(QString name, QVariant positive, QVariant negative)
    : name(std::move(name)), positive(std::move(positive)), negative(std::move(negative))
{
}

KRElectricalQualityIndicatorsModel::KRElectricalQualityIndicatorsModel(const QList<NameElectricQualityIndicator>& keys,
                                                                       QObject* parent)
    : QAbstractTableModel(parent)
{
    build(keys);
}

void KRElectricalQualityIndicatorsModel::build(const QList<NameElectricQualityIndicator>& newKeys)
{
    // keys and rows are kept parallel: row i holds the caption of keys[i], and setValue finds a
    // row by the key's position in keys.
    keys = newKeys;
    rows.clear();
    for (NameElectricQualityIndicator key : keys)
        rows.append(KRQualityIndicator(nameElectricQualityIndicators.name(key)));
}

void KRElectricalQualityIndicatorsModel::resetModel(const QList<NameElectricQualityIndicator>& newKeys)
{
    // build runs between beginResetModel and endResetModel, so attached views drop their cached
    // rows and query the new row count.
    beginResetModel();
    build(newKeys);
    endResetModel();
}

void KRElectricalQualityIndicatorsModel::setValue(NameElectricQualityIndicator key, const KRDeviation& deviation)
{
    // A key not in keys gives -1, and index(-1, 1) is an invalid index that setData rejects, so
    // the call changes nothing.
    const int row = keys.indexOf(key);
    // Going through setData converts each deviation to double and emits dataChanged for each cell
    // separately.
    setData(index(row, 1), deviation.positive, Qt::EditRole);
    setData(index(row, 2), deviation.negative, Qt::EditRole);
}

int KRElectricalQualityIndicatorsModel::rowCount(const QModelIndex&) const
{
    return rows.size();
}

int KRElectricalQualityIndicatorsModel::columnCount(const QModelIndex&) const
{
    return 3;
}

QVariant KRElectricalQualityIndicatorsModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    // Alignment is answered before the display-role check: columns 1 and 2 are centered, and the
    // name column keeps the view's default.
    if (role == Qt::TextAlignmentRole)
        return index.column() != 0 ? QVariant(int(Qt::AlignCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    const KRQualityIndicator& row = rows.at(index.row());
    switch (index.column()) {
    case 0:
        return row.name;
    case 1:
        // The stored variant is handed to valueText as it is, including an invalid one for a row
        // that has not been filled yet.
        return KRReadingPage::valueText(row.positive);
    case 2:
        return KRReadingPage::valueText(row.negative);
    default:
        return QVariant();
    }
}

bool KRElectricalQualityIndicatorsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= rows.size())
        return false;
    KRQualityIndicator& row = rows[index.row()];
    switch (index.column()) {
    case 0:
        row.name = value.toString();
        break;
    case 1:
        row.positive = value.toDouble();
        break;
    case 2:
        row.negative = value.toDouble();
        break;
    default:
        return false;
    }
    // Only the single edited cell is reported as changed.
    emit dataChanged(index, index);
    return true;
}

QVariant KRElectricalQualityIndicatorsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        // These titles are fixed literals and are not passed through tr or widgetText.
        return QStringLiteral("Наименование");
    case 1:
        return QStringLiteral("Полож.");
    case 2:
        return QStringLiteral("Отриц.");
    default:
        return QVariant();
    }
}

Qt::ItemFlags KRElectricalQualityIndicatorsModel::flags(const QModelIndex& index) const
{
    // The root index reports only ItemIsEnabled. Valid cells get the base flags, which lack
    // ItemIsEditable, so views cannot edit cells even though setData accepts EditRole.
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::ItemIsEnabled;
}

KRElectricalQualityIndicatorsWidget::KRElectricalQualityIndicatorsWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_KRElectricalQualityIndicatorsWidget)
{
    using namespace KRReadingPage;
    ui->setupUi(this);
    setStyleSheet(QLatin1String(tableStyle) + QLatin1String(frameStyle) + QLatin1String(tabStyle)
                  + QLatin1String(headerStyle));
    styleTimeBoxes(ui->meterTime, ui->localTime);

    // Not listParameters(): a subclass is not built yet; it resets the rows when it is.
    model = new KRElectricalQualityIndicatorsModel({QualityVoltage, QualityFrequency});
    ui->parametersTable->setModel(model);
    setTableLook(ui->parametersTable, 25, Rows::Fixed);
    // Column widths: 400 for the name, 100 for each deviation.
    ui->parametersTable->setColumnWidth(0, 400);
    ui->parametersTable->setColumnWidth(1, 100);
    ui->parametersTable->setColumnWidth(2, 100);
    // Each scroll of the page's scroll area triggers a relayout through updateWindow.
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KRElectricalQualityIndicatorsWidget::updateWindow);
}

KRElectricalQualityIndicatorsWidget::~KRElectricalQualityIndicatorsWidget()
{
    delete ui;
    // The model was created without a QObject parent, so it is freed here by hand.
    delete model;
}

void KRElectricalQualityIndicatorsWidget::setResult(AbstractResult* result)
{
    // A result of any other type is ignored, and the table keeps what it showed.
    const auto* quality = dynamic_cast<const ElectricalQualityIndicatorsResult*>(result);
    if (!quality)
        return;
    // Only the indicators present in the result are written. Rows whose key the result lacks keep
    // earlier values, and keys without a row are dropped by setValue.
    for (auto entry = quality->indicators.cbegin(); entry != quality->indicators.cend(); ++entry)
        model->setValue(entry.key(), entry.value());
    KRReadingPage::showTimes(*quality, ui->meterTime, ui->localTime);
}

AbstractTask* KRElectricalQualityIndicatorsWidget::task(int mode)
{
    return KRReadingPage::readTask<ElectricalQualityIndicatorsTask>(currentTask, mode);
}

void KRElectricalQualityIndicatorsWidget::report()
{
    // The report is built on the stack from the table model itself and created at once.
    ExcelTableReport report(model);
    report.create();
}

QList<NameElectricQualityIndicator> KRElectricalQualityIndicatorsWidget::listParameters()
{
    // Matches the list the base constructor passes to the model.
    return {QualityVoltage, QualityFrequency};
}

void KRElectricalQualityIndicatorsWidget::updateWindow()
{
    KRReadingPage::relayout(this);
}

KRElectricalQualityIndicators3PhaseWidget::KRElectricalQualityIndicators3PhaseWidget(QWidget* parent)
    : KRElectricalQualityIndicatorsWidget(parent)
{
    // Runs after the base constructor, so the virtual call resolves to this class's four-key list
    // and replaces the two default rows.
    model->resetModel(listParameters());
    // Fixed table height for the four-row layout.
    ui->parametersTable->setFixedHeight(119);
}

QList<NameElectricQualityIndicator> KRElectricalQualityIndicators3PhaseWidget::listParameters()
{
    return {QualityVoltageA, QualityVoltageB, QualityVoltageC, QualityFrequency};
}
