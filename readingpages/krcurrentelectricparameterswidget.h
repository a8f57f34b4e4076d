#pragma once

#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "readingpages/krcurrentelectricparameters.h"

#include <QAbstractTableModel>
#include <QList>
#include <QWidget>

class KRTimeWidget;
class KRVectorDiagram;
class Ui_KRCurrentElectricParametersWidget;

void showCurrentElectricTimesAndPower(const CurrentElectricResult& result, KRTimeWidget* meterTime,
                                      KRTimeWidget* localTime, KRVectorDiagram* diagram);

// The single-phase table: one row per quantity, its name and its value.
class KRCurrentElectricParametersModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit KRCurrentElectricParametersModel(QList<CurrentElectricParameter> parameters, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Fills the first row of the key's quantity, whatever its phase; a quantity without a row is skipped.
    void setValue(CurrentElectricParameterByPhase key, const QVariant& value);

private:
    QList<KRParameter> rows;
    QList<CurrentElectricParameter> parameters;
};

// What both current-parameters pages do with a result: every value it carries goes to the model in
// key order (values it lacks keep what an earlier result showed), the clocks to the time boxes and
// the total power to the diagram. Returns the result, or null for a foreign one, which changes nothing.
template <class Model>
const CurrentElectricResult* takeCurrentElectricResult(AbstractResult* result, Model* model, KRTimeWidget* meterTime,
                                                       KRTimeWidget* localTime, KRVectorDiagram* diagram)
{
    const auto* values = dynamic_cast<const CurrentElectricResult*>(result);
    if (!values)
        return nullptr;
    for (auto entry = values->values.cbegin(); entry != values->values.cend(); ++entry)
        model->setValue(entry.key(), entry.value());
    showCurrentElectricTimesAndPower(*values, meterTime, localTime, diagram);
    return values;
}

// The instant values of a single-phase meter (task 20) with the total power as a vector.
class KRCurrentElectricParametersWidget : public QWidget,
                                          public TaskProducer,
                                          public ResultHandler,
                                          public Report,
                                          public TaskClear
{
    Q_OBJECT

public:
    explicit KRCurrentElectricParametersWidget(QWidget* parent = nullptr);
    ~KRCurrentElectricParametersWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    void report() override;

    KRCurrentElectricParametersModel* tableModel() const { return model; }

public slots:
    void updateWindow();

protected:
    void changeEvent(QEvent* event) override;

private:
    Ui_KRCurrentElectricParametersWidget* ui;
    KRCurrentElectricParametersModel* model;
};
