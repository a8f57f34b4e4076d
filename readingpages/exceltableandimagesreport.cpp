/*
 * Writes the table from sheet row 2 and then places the page's images in pairs below it.
 */
#include "readingpages/exceltableandimagesreport.h"

#include <QAbstractItemModel>

ExcelTableAndImagesReport::ExcelTableAndImagesReport(const QList<QImage>& images, const QAbstractItemModel* model)
    : ExcelTableReport(model), images(images)
{
}

void ExcelTableAndImagesReport::create()
{
    if (!openAndReportTable(2))
        return;
    // The table fills 1-based rows 2 to rowCount + 2, so 0-based row rowCount + 3 leaves one empty
    // row; 0-based columns 1 and 2 are B and C.
    reportImages(model->rowCount(QModelIndex()) + 3, 2);
    closeAndTell();
}

void ExcelTableAndImagesReport::reportImages(int row, int column)
{
    int anchorRow = row;
    for (int first = 0; first < images.size(); first += 2) {
        document.insertImage(anchorRow, column - 1, images.at(first));
        int last = first;
        if (first + 1 < images.size()) {
            document.insertImage(anchorRow, column, images.at(first + 1));
            last = first + 1;
        }
        // Only the pair's later image sets the step: for example, a height of 300 over an anchor
        // row height of 15 moves the next pair 20 rows down.
        anchorRow = int(anchorRow + images.at(last).height() / document.rowHeight(anchorRow));
    }
}
