/*
 * Shows the single-phase instant values as a two-column table of caption and value, with the meter
 * and local times and the total-power vector diagram. The model keeps one KRParameter per
 * quantity, in the order given, and setValue finds the row by the key's quantity alone.
 * showCurrentElectricTimesAndPower puts the times and the total active and reactive power on their
 * widgets. The widget wires the model to its view, passes each result to takeCurrentElectricResult
 * and exports the table with the diagram image.
 */
#include "readingpages/krcurrentelectricparameterswidget.h"

#include "readingpages/exceltableandimagesreport.h"
#include "readingpages/krreadingpage.h"
#include "readingpages/krvectordiagram.h"
#include "widgets/krtimewidget.h"
#include "ui_krcurrentelectricparameterswidget.h"

#include <QDebug>
#include <QEvent>
#include <QHeaderView>
#include <QScrollBar>

void showCurrentElectricTimesAndPower(const CurrentElectricResult& result, KRTimeWidget* meterTime,
                                      KRTimeWidget* localTime, KRVectorDiagram* diagram)
{
    KRReadingPage::showTimes(result, meterTime, localTime);
    // P and Q read as 0.0 when the result lacks them.
    diagram->setPower(result.values.value(PhaseP, 0.0).toDouble(), result.values.value(PhaseQ, 0.0).toDouble());
}

KRCurrentElectricParametersModel::KRCurrentElectricParametersModel(QList<CurrentElectricParameter> parameters,
                                                                   QObject* parent)
    : QAbstractTableModel(parent), parameters(std::move(parameters))
{
    // Captions are filled now; values stay invalid until setValue.
    for (CurrentElectricParameter parameter : this->parameters)
        rows.append(KRParameter(currentElectricParameter.name(parameter)));
}

int KRCurrentElectricParametersModel::rowCount(const QModelIndex&) const
{
    return rows.size();
}

int KRCurrentElectricParametersModel::columnCount(const QModelIndex&) const
{
    return 2;
}

QVariant KRCurrentElectricParametersModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rows.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    const KRParameter& row = rows.at(index.row());
    if (index.column() == 0)
        return row.caption;
    return KRReadingPage::valueText(row.value);
}

QVariant KRCurrentElectricParametersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    // Fixed texts that, unlike the three-phase model's header, do not go through tr().
    if (section == 0)
        return QStringLiteral("Наименование");
    if (section == 1)
        return QStringLiteral("Значение");
    return QVariant();
}

bool KRCurrentElectricParametersModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !value.isValid() || !index.isValid() || index.row() >= rows.size())
        return false;
    KRParameter& row = rows[index.row()];
    // Column 0 replaces the caption; any other column sets the value, as a double.
    if (index.column() == 0)
        row.caption = value.toString();
    else
        row.value = value.toDouble();
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags KRCurrentElectricParametersModel::flags(const QModelIndex& index) const
{
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::ItemIsEnabled;
}

void KRCurrentElectricParametersModel::setValue(CurrentElectricParameterByPhase key, const QVariant& value)
{
    // The key's phase is ignored: keys 4 to 7 (current on A, B, C and the sum) all land on the
    // current row, and the last one set stays. A quantity not in the list, such as line voltage,
    // gives row -1, an invalid index that setData rejects.
    const int row = parameters.indexOf(discribeElectricParametersByPhase.discribeParameter(key).parameter);
    setData(index(row, 1), value, Qt::EditRole);
}

KRCurrentElectricParametersWidget::KRCurrentElectricParametersWidget(QWidget* parent)
    : QWidget(parent), ui(new Ui_KRCurrentElectricParametersWidget)
{
    using namespace KRReadingPage;
    ui->setupUi(this);
    setStyleSheet(QLatin1String(tableStyle) + QLatin1String(frameStyle) + QLatin1String(headerStyle));
    styleTimeBoxes(ui->meterTime, ui->localTime);

    // Eleven rows; line voltage has no row here.
    model = new KRCurrentElectricParametersModel({ActivePower, ReactivePower, ApparentPower, PowerFactor,
                                                  ReactivePowerFactor, Voltage, Current, NeutralCurrent,
                                                  DifferentialCurrent, DifferentialCurrentPercent, Frequency});
    ui->parametersTable->setModel(model);
    setTableLook(ui->parametersTable, 23, Rows::Fixed);
    ui->parametersTable->setColumnWidth(0, 316);
    ui->parametersTable->setColumnWidth(1, 100);
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KRCurrentElectricParametersWidget::updateWindow);
}

KRCurrentElectricParametersWidget::~KRCurrentElectricParametersWidget()
{
    delete ui;
    delete model;
}

void KRCurrentElectricParametersWidget::setResult(AbstractResult* result)
{
    takeCurrentElectricResult(result, model, ui->meterTime, ui->localTime, ui->vectorDiagram);
}

AbstractTask* KRCurrentElectricParametersWidget::task(int mode)
{
    return KRReadingPage::readTask<CurrentElectricTask>(currentTask, mode);
}

void KRCurrentElectricParametersWidget::report()
{
    // A single image, placed in column B below the table.
    ExcelTableAndImagesReport report({ui->vectorDiagram->image}, model);
    report.create();
}

void KRCurrentElectricParametersWidget::updateWindow()
{
    KRReadingPage::relayout(this);
}

// Retitles the form and the two time boxes after a language change; the table captions and headers
// are not retranslated.
void KRCurrentElectricParametersWidget::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    setWindowTitle(tr("Form"));
    ui->meterTime->setText(tr("Время прибора учета"));
    ui->localTime->setText(tr("Локальное время"));
    qDebug() << "*********< KRCurrentElectricParametersWidget QEvent::LanguageChange >********";
}
