#pragma once

#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "readings/eventlogresult.h"

#include <QList>
#include <QWidget>

class KRDateTimeDoubleIntFormatProxyModel;
class KREventLogModel;
class KRSelectedTimePeriod;
class QSortFilterProxyModel;
class QTableView;
class Ui_KREventLogWidget;

// The page of every event journal: a period, the journal's events newest first (events of the same
// time in the meter's order) and their export. The journal's subclass supplies its read task.
class KREventLogWidget : public QWidget,
                         public TaskProducer,
                         public ResultHandler,
                         public Report,
                         public TaskClear
{
    Q_OBJECT

public:
    explicit KREventLogWidget(QWidget* parent = nullptr);
    ~KREventLogWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    void report() override;

    // Gives the columns first to last the same width; nothing when last is below first.
    void setColumnsWidth(int first, int last, int width);

    KREventLogModel* tableModel() const { return model; }
    QTableView* tableView() const;

public slots:
    void updateWindow();

protected:
    // The journal's extra columns, each width wide, except the description's 450; the table is as
    // wide as its columns.
    void setExtraColumns(const QList<AdditionalObjectsID>& columns, int width);
    const KRSelectedTimePeriod& selector() const;

private:
    Ui_KREventLogWidget* ui;
    KREventLogModel* model;
    QSortFilterProxyModel* sortModel;
    KRDateTimeDoubleIntFormatProxyModel* formatModel;
};
