#pragma once

#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"

#include <QWidget>

class KRProfileTable;
class QItemSelection;
class Ui_KRProfileElectricParameters3PhaseWidget;
struct VectorDiagrammParameters;

// The instant-values profile of a three-phase meter (task 21) for a period, newest first, with the
// selected record drawn by phase. A firmware-5 meter captures totals only, so its page also shows
// the total power vector; any other meter's page shows the phases alone.
class KRProfileElectricParameters3PhaseWidget : public QWidget,
                                                public TaskProducer,
                                                public ResultHandler,
                                                public Report,
                                                public TaskClear
{
    Q_OBJECT

public:
    explicit KRProfileElectricParameters3PhaseWidget(bool firmwareV5, QWidget* parent = nullptr);
    ~KRProfileElectricParameters3PhaseWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    void report() override;

    void fillVectorDiagrammParameters(int row, double& p, double& q) const;
    void fillVectorDiagrammByPhaseParameters(int row, VectorDiagrammParameters& parameters) const;
    const KRProfileTable& table() const { return *profile; }

public slots:
    void displayVectorDiagram(const QItemSelection& selected, const QItemSelection& deselected);
    void setScale(int state);
    void updateWindow();

private:
    void showRow(int row);

    Ui_KRProfileElectricParameters3PhaseWidget* ui;
    KRProfileTable* profile;
};
