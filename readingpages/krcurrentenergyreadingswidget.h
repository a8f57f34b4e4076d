#pragma once

#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"

#include <QAbstractTableModel>
#include <QList>
#include <QMap>
#include <QWidget>

class KRCurrentEnergyReadingsProxyModel;
class Ui_KRCurrentEnergyReadingsWidget;

// One row of the energy readings: its caption and its numbers by table column - 1 (the sum last).
struct KREnergyParameter
{
    QString name;
    QMap<int, double> values;
};

// The six energy quantities by tariff and as a sum. Cells give their numbers as text with three
// decimals; the unit proxy divides them.
class KRCurrentEnergyReadingsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit KRCurrentEnergyReadingsModel(int tariffCount, QObject* parent = nullptr);
    ~KRCurrentEnergyReadingsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Writes the tariffs 1 to tariffCount and the sum (key 0) that map holds; other cells keep their
    // values, keys above tariffCount are not shown.
    void setValuesRow(int row, const QMap<int, double>& map);
    void setActiveEnergy(const QMap<int, double>& map) { setValuesRow(0, map); }
    void setImportActiveEnergy(const QMap<int, double>& map) { setValuesRow(1, map); }
    void setExportActiveEnergy(const QMap<int, double>& map) { setValuesRow(2, map); }
    void setReactiveEnergy(const QMap<int, double>& map) { setValuesRow(3, map); }
    void setImportReactiveEnergy(const QMap<int, double>& map) { setValuesRow(4, map); }
    void setExportReactiveEnergy(const QMap<int, double>& map) { setValuesRow(5, map); }

private:
    int tariffCount;
    QList<KREnergyParameter> rows;
};

// The meter's energy registers (task 30) in the unit the user chose, with the reading's two clocks.
class KRCurrentEnergyReadingsWidget : public QWidget,
                                      public TaskProducer,
                                      public ResultHandler,
                                      public Report,
                                      public TaskClear
{
    Q_OBJECT

public:
    // tariffCount columns of tariffs; unitIndex the unit stored last (0 W, 1 kilo, 2 mega).
    KRCurrentEnergyReadingsWidget(int tariffCount, int unitIndex, QWidget* parent = nullptr);
    ~KRCurrentEnergyReadingsWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    void report() override;

    KRCurrentEnergyReadingsModel* tableModel() const { return model; }
    KRCurrentEnergyReadingsProxyModel* unitModel() const { return proxy; }

signals:
    void changingPhysicalQuantity(int index);

public slots:
    void changeValueProxyModel(int index);
    void updateWindow();

private:
    void fitValueColumns();

    Ui_KRCurrentEnergyReadingsWidget* ui;
    KRCurrentEnergyReadingsModel* model;
    KRCurrentEnergyReadingsProxyModel* proxy;
};
