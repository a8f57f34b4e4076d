#pragma once

#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "readings/energyprofileresult.h"
#include "readingpages/krlisttablemodel.h"

#include <QWidget>

class KRDividerProxyModel;
class KRPeriodDateTimeFormatProxyModel;
class KRTypeValueProxyModel;
class QSortFilterProxyModel;
class QTableView;
class Ui_KREnergyProfileWidget;

// The load profile: one row per interval, its end time and the energies A+, A-, P+, P- as read.
class KREnergyProfileModel : public KRListTableModel<KREnergyProfile>
{
    Q_OBJECT

public:
    explicit KREnergyProfileModel(QObject* parent = nullptr);
    ~KREnergyProfileModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
};

// The load profile (task 33) for a period, newest interval first, as energy per interval or as mean
// power over it, in the unit chosen.
class KREnergyProfileWidget : public QWidget,
                              public TaskProducer,
                              public ResultHandler,
                              public Report,
                              public TaskClear
{
    Q_OBJECT

public:
    // unitIndex: the unit stored last (0 W, 1 kilo, 2 mega).
    explicit KREnergyProfileWidget(int unitIndex, QWidget* parent = nullptr);
    ~KREnergyProfileWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    void report() override;

    KREnergyProfileModel* tableModel() const { return model; }
    KRTypeValueProxyModel* valueModel() const { return typeModel; }
    QTableView* tableView() const;
    QString intervalText() const;

signals:
    void changingPhysicalQuantity(int index);

public slots:
    void changeDividerProxyModel(int index);
    void changeTypeProxyModel(int index);
    void updateWindow();

private:
    Ui_KREnergyProfileWidget* ui;
    KREnergyProfileModel* model;
    KRDividerProxyModel* dividerModel;
    KRTypeValueProxyModel* typeModel;
    QSortFilterProxyModel* sortModel;
    KRPeriodDateTimeFormatProxyModel* formatModel;
};
