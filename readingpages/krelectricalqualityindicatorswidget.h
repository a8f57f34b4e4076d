#pragma once

#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "readings/electricalqualityindicatorsresult.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QVariant>
#include <QWidget>

class Ui_KRElectricalQualityIndicatorsWidget;

// The captions of the quality indicators, filled before any translator exists.
class KRNameElectricQualityIndicator
{
public:
    // Empty for a value outside the table.
    QString name(NameElectricQualityIndicator key) const;

    static QMap<NameElectricQualityIndicator, QString> map;
    static QMap<NameElectricQualityIndicator, QString> inizializationMap();
};

extern const KRNameElectricQualityIndicator nameElectricQualityIndicators;

// One row: the indicator's caption and its two deviations, invalid until a value arrives.
class KRQualityIndicator
{
public:
    KRQualityIndicator() = default;
    explicit KRQualityIndicator(QString name, QVariant positive = QVariant(), QVariant negative = QVariant());

    QString name;
    QVariant positive;
    QVariant negative;
};

// Name, positive and negative deviation per indicator, one row per key in the order given.
class KRElectricalQualityIndicatorsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit KRElectricalQualityIndicatorsModel(const QList<NameElectricQualityIndicator>& keys,
                                                QObject* parent = nullptr);

    void resetModel(const QList<NameElectricQualityIndicator>& keys);
    // A key without a row changes nothing.
    void setValue(NameElectricQualityIndicator key, const KRDeviation& deviation);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void build(const QList<NameElectricQualityIndicator>& keys);

    QList<KRQualityIndicator> rows;
    QList<NameElectricQualityIndicator> keys;
};

// The power-quality deviations of a single-phase meter (task 22): voltage and frequency. Rows a
// result lacks keep what an earlier one showed.
class KRElectricalQualityIndicatorsWidget : public QWidget,
                                            public TaskProducer,
                                            public ResultHandler,
                                            public Report,
                                            public TaskClear
{
    Q_OBJECT

public:
    explicit KRElectricalQualityIndicatorsWidget(QWidget* parent = nullptr);
    ~KRElectricalQualityIndicatorsWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    void report() override;
    virtual QList<NameElectricQualityIndicator> listParameters();

    KRElectricalQualityIndicatorsModel* tableModel() const { return model; }

public slots:
    void updateWindow();

protected:
    Ui_KRElectricalQualityIndicatorsWidget* ui;
    KRElectricalQualityIndicatorsModel* model;
};

// The same for a three-phase meter: the voltage of each phase, then the frequency.
class KRElectricalQualityIndicators3PhaseWidget : public KRElectricalQualityIndicatorsWidget
{
    Q_OBJECT

public:
    explicit KRElectricalQualityIndicators3PhaseWidget(QWidget* parent = nullptr);

    QList<NameElectricQualityIndicator> listParameters() override;
};
