#pragma once

#include "readingpages/excelreport.h"

class QAbstractItemModel;

// The page's table model as the view would display it, header row at B2, every cell as text.
class ExcelTableReport : public ExcelReport
{
public:
    explicit ExcelTableReport(const QAbstractItemModel* model);

    void create() override;
    // Header row at row, first column at column (both from 1); false only without a model.
    virtual bool reportTable(int row, int column);

protected:
    // open(), then the table; false when the user cancelled or there is no model.
    bool openAndReportTable(int row);
    // Saves and tells the user where the file went.
    void closeAndTell();

    const QAbstractItemModel* model;
};
