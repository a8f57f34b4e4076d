#pragma once

#include "readingpages/exceltablereport.h"

#include <QDateTime>

// The table below the period it covers: "Начало" in B2, "Окончание" in B3, the header row at B4.
class ExcelTableForPeriodReport : public ExcelTableReport
{
public:
    ExcelTableForPeriodReport(QDateTime start, QDateTime end, const QAbstractItemModel* model);

    void create() override;
    virtual void reportDateTimePeriod(int row, int column);

private:
    QDateTime periodStart;
    QDateTime periodEnd;
};
