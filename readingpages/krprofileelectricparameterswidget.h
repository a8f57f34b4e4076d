#pragma once

#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "readings/krprofileelectricparameters.h"

#include <QList>
#include <QWidget>

class KRDateTimeDoubleFormatProxyModel;
class KRProfileElectricParametersModel;
class QItemSelection;
class QSortFilterProxyModel;
class QTableView;
class Ui_KRProfileElectricParametersWidget;

// The table of both instant-values profile pages: the model over the page's columns, the
// newest-first order and the formatting, and the read-back of a displayed row for the diagrams.
class KRProfileTable
{
public:
    KRProfileTable(const QList<ProfileElectricParameter>& columns, QTableView* view);
    ~KRProfileTable();

    // Replaces the rows with those of a profile result; false, changing nothing, for any other result.
    bool take(AbstractResult* result);
    // The value of key in row of the table as the user sees it (rounded to three decimals); 0 for
    // an empty cell or a key the page does not show.
    double shown(int row, ProfileElectricParameter key) const;
    int rowCount() const;

    QList<ProfileElectricParameter> columns;
    KRProfileElectricParametersModel* model;
    QSortFilterProxyModel* sortModel;
    KRDateTimeDoubleFormatProxyModel* formatModel;
};

// The first row of a selection, or -1 when it holds no valid index.
int firstSelectedRow(const QItemSelection& selected);

// The instant-values profile of a single-phase meter (task 21) for a period, newest first, with the
// selected record's total power as a vector.
class KRProfileElectricParametersWidget : public QWidget,
                                          public TaskProducer,
                                          public ResultHandler,
                                          public Report,
                                          public TaskClear
{
    Q_OBJECT

public:
    explicit KRProfileElectricParametersWidget(QWidget* parent = nullptr);
    ~KRProfileElectricParametersWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    void report() override;

    const KRProfileTable& table() const { return *profile; }

public slots:
    void displayVectorDiagram(const QItemSelection& selected, const QItemSelection& deselected);
    void updateWindow();

private:
    void showRow(int row);

    Ui_KRProfileElectricParametersWidget* ui;
    KRProfileTable* profile;
};
