/*
 * Shows the three-phase instant values as a table of quantities by phase and feeds two vector
 * diagrams. The model stores values by result key and maps each cell to a key through its row's
 * quantity and its column's phase. That way setValue(key) and data(index) meet through
 * discribeElectricParametersByPhase. The widget builds the model and hands results to
 * takeCurrentElectricResult for the table, times and total-power diagram. It fills the by-phase
 * diagram itself and exports the table with both diagram images.
 */
#include "readingpages/krcurrentelectricparameters3phasewidget.h"

#include "readingpages/exceltableandimagesreport.h"
#include "readingpages/krcurrentelectricparameterswidget.h"
#include "readingpages/krreadingpage.h"
#include "readingpages/krvectordiagram.h"
#include "readingpages/krvectordiagrammbyphase.h"
#include "widgets/krtimewidget.h"
#include "ui_krcurrentelectricparameters3phasewidget.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QScrollBar>

KRCurrentElectricParameters3PhaseModel::KRCurrentElectricParameters3PhaseModel(
    QList<CurrentElectricParameter> parameters, QList<Phase> phases, QObject* parent)
    : QAbstractTableModel(parent), parameters(std::move(parameters)), phases(std::move(phases))
{
}

int KRCurrentElectricParameters3PhaseModel::rowCount(const QModelIndex&) const
{
    return parameters.size();
}

int KRCurrentElectricParameters3PhaseModel::columnCount(const QModelIndex&) const
{
    return phases.size() + 1;
}

bool KRCurrentElectricParameters3PhaseModel::keyOf(const QModelIndex& index, CurrentElectricParameterByPhase& key) const
{
    // Column 0 holds the names and columns 1 to phases.size() the phases, so phases.at(column - 1)
    // is in range after this check.
    if (index.column() < 1 || index.column() > phases.size() || index.row() >= parameters.size())
        return false;
    return discribeElectricParametersByPhase.parameter({parameters.at(index.row()), phases.at(index.column() - 1)},
                                                       key);
}

QVariant KRCurrentElectricParameters3PhaseModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= parameters.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole)
        return index.column() != 0 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
    if (role != Qt::DisplayRole)
        return QVariant();
    // Column 0 shows the caption from the shared table, not a stored value.
    if (index.column() == 0)
        return currentElectricParameter.name(parameters.at(index.row()));
    CurrentElectricParameterByPhase key;
    // A pair with no key, such as frequency on phase A or a line voltage in the sum column, gives
    // an empty cell.
    if (!keyOf(index, key))
        return QVariant();
    // A key that has no value yet passes an invalid QVariant to valueText.
    return KRReadingPage::valueText(values.value(key));
}

QVariant KRCurrentElectricParameters3PhaseModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Sections run from 0 to phases.size(), with the name column first.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > phases.size())
        return QVariant();
    if (section == 0)
        return tr("Наименование");
    return headerPhase.header(phases.at(section - 1));
}

bool KRCurrentElectricParameters3PhaseModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    CurrentElectricParameterByPhase key;
    if (role != Qt::EditRole || !value.isValid() || !index.isValid() || !keyOf(index, key))
        return false;
    // Stored as a double whatever the type of value; only the program writes cells, since flags()
    // offers no editing.
    values.insert(key, value.toDouble());
    emit dataChanged(index, index);
    return true;
}

Qt::ItemFlags KRCurrentElectricParameters3PhaseModel::flags(const QModelIndex& index) const
{
    // Valid cells get the default selectable and enabled flags, which do not include editable.
    return index.isValid() ? QAbstractItemModel::flags(index) : Qt::ItemIsEnabled;
}

void KRCurrentElectricParameters3PhaseModel::setValue(CurrentElectricParameterByPhase key, const QVariant& value)
{
    const DiscribeElectricParameterByPhase pair = discribeElectricParametersByPhase.discribeParameter(key);
    // For example, key 26 (line voltage on phase B) finds row 10 in the widget's list and phase
    // index 1, so the value goes to column 2.
    const int row = parameters.indexOf(pair.parameter);
    const int phase = phases.indexOf(pair.phase);
    // Keys whose quantity or phase this model lacks are dropped.
    if (row < 0 || phase < 0)
        return;
    setData(index(row, phase + 1), value, Qt::EditRole);
}

KRCurrentElectricParameters3PhaseWidget::KRCurrentElectricParameters3PhaseWidget(KRAbstractAdditionalSettings*,
                                                                                 QWidget* parent)
    : QWidget(parent), ui(new Ui_KRCurrentElectricParameters3PhaseWidget)
{
    using namespace KRReadingPage;
    ui->setupUi(this);
    setStyleSheet(QLatin1String(tableStyle) + QLatin1String(frameStyle) + QLatin1String(headerStyle));
    styleTimeBoxes(ui->meterTime, ui->localTime);

    // Twelve rows in this order, with line voltage before frequency.
    model = new KRCurrentElectricParameters3PhaseModel({ActivePower, ReactivePower, ApparentPower, PowerFactor,
                                                        ReactivePowerFactor, Voltage, Current, NeutralCurrent,
                                                        DifferentialCurrent, DifferentialCurrentPercent, LineVoltage,
                                                        Frequency},
                                                       {PhaseA, PhaseB, PhaseC, PhaseSum});
    QTableView* table = ui->parametersTable;
    table->setModel(model);
    // The table lines up with the two diagrams below it.
    table->setFixedHeight((model->rowCount() + 1) * 23 + 2);
    table->setFixedWidth(ui->vectorDiagram->width() + ui->vectorDiagrammByPhase->width()
                         + ui->vectorDiagrammLayout->spacing());
    setTableLook(table, 23, Rows::Fixed);
    // The name column takes whatever the four 70-wide phase columns leave of the fixed width.
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < model->columnCount(); ++column)
        table->setColumnWidth(column, 70);

    connect(ui->vectorsInScale, &QCheckBox::stateChanged, this, &KRCurrentElectricParameters3PhaseWidget::setScale);
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KRCurrentElectricParameters3PhaseWidget::updateWindow);
}

KRCurrentElectricParameters3PhaseWidget::~KRCurrentElectricParameters3PhaseWidget()
{
    delete ui;
    // The model was created without a parent, so the widget deletes it.
    delete model;
}

void KRCurrentElectricParameters3PhaseWidget::setResult(AbstractResult* result)
{
    const CurrentElectricResult* values =
        takeCurrentElectricResult(result, model, ui->meterTime, ui->localTime, ui->vectorDiagram);
    // Without a result the by-phase diagram keeps what it last showed.
    if (!values)
        return;
    // A missing key reads as 0.0, so the by-phase diagram gets a zero for it.
    auto value = [values](CurrentElectricParameterByPhase key) { return values->values.value(key, 0.0).toDouble(); };
    VectorDiagrammParameters parameters;
    parameters.Pa = value(PhasePa);
    parameters.Qa = value(PhaseQa);
    parameters.Pb = value(PhasePb);
    parameters.Qb = value(PhaseQb);
    parameters.Pc = value(PhasePc);
    parameters.Qc = value(PhaseQc);
    parameters.Ia = value(PhaseIa);
    parameters.Ib = value(PhaseIb);
    parameters.Ic = value(PhaseIc);
    ui->vectorDiagrammByPhase->setParameters(parameters);
}

AbstractTask* KRCurrentElectricParameters3PhaseWidget::task(int mode)
{
    return KRReadingPage::readTask<CurrentElectricTask>(currentTask, mode);
}

void KRCurrentElectricParameters3PhaseWidget::report()
{
    // The total-power diagram goes to column B and the by-phase one to column C, on the same image
    // row.
    ExcelTableAndImagesReport report({ui->vectorDiagram->image, ui->vectorDiagrammByPhase->image}, model);
    report.create();
}

void KRCurrentElectricParameters3PhaseWidget::updateWindow()
{
    KRReadingPage::relayout(this);
}

void KRCurrentElectricParameters3PhaseWidget::setScale(int state)
{
    // Any nonzero state, including partly checked, draws in proportion.
    ui->vectorDiagrammByPhase->vectorsToScale = state != 0;
    updateWindow();
}
