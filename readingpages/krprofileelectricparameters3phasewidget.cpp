/*
 * Builds the three-phase instant-values page: the form, a KRProfileTable over the column list the
 * firmware calls for, and two vector diagrams fed from one displayed row. A result replaces the
 * table and draws its newest row; a selection change draws the selected row and lays the page out
 * again. Both diagram fillers read values back through the table as shown, so the drawn vectors
 * match the rounded cells.
 */
#include "readingpages/krprofileelectricparameters3phasewidget.h"

#include "readingpages/krperiodpage.h"
#include "readingpages/krprofileelectricparametersmodel.h"
#include "readingpages/krprofileelectricparameterswidget.h"
#include "readingpages/krreadingpage.h"
#include "readingpages/krvectordiagram.h"
#include "readingpages/krvectordiagrammbyphase.h"
#include "ui_krprofileelectricparameters3phasewidget.h"

#include <QCheckBox>
#include <QScrollBar>

namespace {

// Totals only, with no phase powers and no frequency, so on this page the by-phase diagram gets
// the currents and zero powers.
const QList<ProfileElectricParameter> firmwareV5Columns{ProfileDateTime, ProfileUa, ProfileUb, ProfileUc,
                                                        ProfileIa,       ProfileIb, ProfileIc, ProfileP,
                                                        ProfileQ,        ProfileS,  ProfileCos};
// Per-phase powers and cosines but no total P and Q; the total vector diagram is hidden for these
// meters.
const QList<ProfileElectricParameter> phaseColumns{ProfileDateTime, ProfileUa, ProfileUb,   ProfileUc,   ProfileIa,
                                                   ProfileIb,       ProfileIc, ProfileF,    ProfilePa,   ProfilePb,
                                                   ProfilePc,       ProfileQa, ProfileQb,   ProfileQc,   ProfileSa,
                                                   ProfileSb,       ProfileSc, ProfileCosA, ProfileCosB, ProfileCosC};

}  // namespace

KRProfileElectricParameters3PhaseWidget::KRProfileElectricParameters3PhaseWidget(bool firmwareV5, QWidget* parent)
    : QWidget(parent), ui(new Ui_KRProfileElectricParameters3PhaseWidget)
{
    using namespace KRReadingPage;
    ui->setupUi(this);
    setStyleSheet(QLatin1String(tableStyle) + QLatin1String(frameStyle) + QLatin1String(titleStyle)
                  + QLatin1String(comboStyle) + QLatin1String(calendarStyle) + QLatin1String(headerStyle));
    const QList<ProfileElectricParameter>& columns = firmwareV5 ? firmwareV5Columns : phaseColumns;
    if (!firmwareV5)
        ui->vectorDiagram->hide();
    profile = new KRProfileTable(columns, ui->parametersTable);
    ui->parametersTable->setFixedHeight(188);
    // One 62-pixel slot per column plus one more: 11 columns give 744 pixels, and 20 give 1302.
    ui->parametersTable->setFixedWidth(62 * (columns.size() + 1));
    connect(ui->parametersTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &KRProfileElectricParameters3PhaseWidget::displayVectorDiagram);
    connect(ui->scrollArea->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &KRProfileElectricParameters3PhaseWidget::updateWindow);
    connect(ui->vectorsInScale, &QCheckBox::stateChanged, this, &KRProfileElectricParameters3PhaseWidget::setScale);
}

KRProfileElectricParameters3PhaseWidget::~KRProfileElectricParameters3PhaseWidget()
{
    delete ui;
    // The profile table created its models without a parent, so they are destroyed along with it
    // here.
    delete profile;
}

void KRProfileElectricParameters3PhaseWidget::setResult(AbstractResult* result)
{
    // Row 0 is read through the sorted proxy, so it is the newest record; an unrelated result or
    // an empty profile leaves the diagrams as they were.
    if (profile->take(result) && profile->rowCount() > 0)
        showRow(0);
}

AbstractTask* KRProfileElectricParameters3PhaseWidget::task(int mode)
{
    // The period comes from the page's selector at the moment the task is built.
    return KRReadingPage::periodTask<ProfileElectricParametersTask>(currentTask, mode, *ui->selectedTimePeriod);
}

void KRProfileElectricParameters3PhaseWidget::report()
{
    // The source model goes to the export, not the sorted and formatted proxies.
    KRPeriodPage::reportForPeriod(*ui->selectedTimePeriod, profile->model);
}

void KRProfileElectricParameters3PhaseWidget::fillVectorDiagrammParameters(int row, double& p, double& q) const
{
    // On a page without firmware 5 neither key is a column, so p and q are 0, but that diagram is
    // hidden there.
    p = profile->shown(row, ProfileP);
    q = profile->shown(row, ProfileQ);
}

void KRProfileElectricParameters3PhaseWidget::fillVectorDiagrammByPhaseParameters(
    int row, VectorDiagrammParameters& parameters) const
{
    parameters.Pa = profile->shown(row, ProfilePa);
    parameters.Qa = profile->shown(row, ProfileQa);
    parameters.Pb = profile->shown(row, ProfilePb);
    parameters.Qb = profile->shown(row, ProfileQb);
    parameters.Pc = profile->shown(row, ProfilePc);
    parameters.Qc = profile->shown(row, ProfileQc);
    parameters.Ia = profile->shown(row, ProfileIa);
    parameters.Ib = profile->shown(row, ProfileIb);
    parameters.Ic = profile->shown(row, ProfileIc);
}

void KRProfileElectricParameters3PhaseWidget::displayVectorDiagram(const QItemSelection& selected,
                                                                    const QItemSelection&)
{
    // The row belongs to the view's model, the format proxy, which shown() also reads, so no
    // mapping to the source is needed.
    const int row = firstSelectedRow(selected);
    if (row < 0)
        return;
    showRow(row);
    updateWindow();
}

void KRProfileElectricParameters3PhaseWidget::setScale(int state)
{
    // Any non-zero state, partially checked included, turns scaling on.
    ui->vectorDiagrammByPhase->vectorsToScale = state != 0;
    ui->vectorDiagrammByPhase->update();
    updateWindow();
}

void KRProfileElectricParameters3PhaseWidget::updateWindow()
{
    KRReadingPage::relayout(this);
}

void KRProfileElectricParameters3PhaseWidget::showRow(int row)
{
    double p = 0;
    double q = 0;
    fillVectorDiagrammParameters(row, p, q);
    ui->vectorDiagram->setPower(p, q);
    VectorDiagrammParameters parameters;
    fillVectorDiagrammByPhaseParameters(row, parameters);
    ui->vectorDiagrammByPhase->setParameters(parameters);
}
