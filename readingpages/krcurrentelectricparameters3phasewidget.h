#pragma once

#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "readingpages/krcurrentelectricparameters.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QWidget>

class KRAbstractAdditionalSettings;
class Ui_KRCurrentElectricParameters3PhaseWidget;

// The three-phase table: one row per quantity, one column per phase after the name. A cell whose
// (quantity, phase) pair names no result key always stays empty.
class KRCurrentElectricParameters3PhaseModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    KRCurrentElectricParameters3PhaseModel(QList<CurrentElectricParameter> parameters, QList<Phase> phases,
                                           QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setValue(CurrentElectricParameterByPhase key, const QVariant& value);

private:
    // The result key of a cell, false for the name column and for cells no key fills.
    bool keyOf(const QModelIndex& index, CurrentElectricParameterByPhase& key) const;

    QMap<CurrentElectricParameterByPhase, QVariant> values;
    QList<CurrentElectricParameter> parameters;
    QList<Phase> phases;
};

// The instant values of a three-phase meter (task 20) by phase, with the total power and the phase
// voltages and currents as vector diagrams.
class KRCurrentElectricParameters3PhaseWidget : public QWidget,
                                                public TaskProducer,
                                                public ResultHandler,
                                                public Report,
                                                public TaskClear
{
    Q_OBJECT

public:
    // The settings are accepted for the button's sake and not used.
    explicit KRCurrentElectricParameters3PhaseWidget(KRAbstractAdditionalSettings* settings,
                                                     QWidget* parent = nullptr);
    ~KRCurrentElectricParameters3PhaseWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    void report() override;

    KRCurrentElectricParameters3PhaseModel* tableModel() const { return model; }

public slots:
    void updateWindow();
    // Currents in proportion (state not 0) or all of one length; the exported image follows only at
    // the next result.
    void setScale(int state);

private:
    Ui_KRCurrentElectricParameters3PhaseWidget* ui;
    KRCurrentElectricParameters3PhaseModel* model;
};
