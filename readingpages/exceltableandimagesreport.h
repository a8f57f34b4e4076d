#pragma once

#include "readingpages/exceltablereport.h"

#include <QImage>
#include <QList>

// The table with the page's diagrams below it, two to a row, from one empty row under the table.
class ExcelTableAndImagesReport : public ExcelTableReport
{
public:
    ExcelTableAndImagesReport(const QList<QImage>& images, const QAbstractItemModel* model);

    void create() override;
    // Anchors count from 0: row, and the columns column - 1 and column of each pair.
    virtual void reportImages(int row, int column);

private:
    QList<QImage> images;
};
