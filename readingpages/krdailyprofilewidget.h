#pragma once

#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"

#include <QWidget>

class KRDailyProfileModel;
class KRDateTimeDoubleFormatProxyModel;
class KRDividerProxyModel;
class KRFilterTariffProxyModel;
class QTableView;
class Ui_KRDailyProfileWidget;

// The energy registers at the start of each day (task 31) for a period, newest first, in the unit
// chosen and for the sums or one tariff.
class KRDailyProfileWidget : public QWidget,
                             public TaskProducer,
                             public ResultHandler,
                             public Report,
                             public TaskClear
{
    Q_OBJECT

public:
    // unitIndex: the unit stored last (0 W, 1 kilo, 2 mega).
    explicit KRDailyProfileWidget(int unitIndex, QWidget* parent = nullptr);
    ~KRDailyProfileWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    void report() override;

    KRDailyProfileModel* tableModel() const { return model; }
    KRFilterTariffProxyModel* tariffModel() const { return filterModel; }
    QTableView* tableView() const;

signals:
    void changingPhysicalQuantity(int index);

public slots:
    void changeDividerProxyModel(int index);
    void columnHide(int index);
    void updateWindow();

protected:
    void setColumnWidths();

    Ui_KRDailyProfileWidget* ui;
    KRDailyProfileModel* model;
    KRDividerProxyModel* dividerModel;
    KRFilterTariffProxyModel* filterModel;
    KRDateTimeDoubleFormatProxyModel* formatModel;
};

// The same registers at the start of each month (task 32).
class KRMonthProfileWidget : public KRDailyProfileWidget
{
    Q_OBJECT

public:
    using KRDailyProfileWidget::KRDailyProfileWidget;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
};
