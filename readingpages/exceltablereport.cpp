/*
 * Writes a model's headers and display texts into the sheet: one header row with a medium border
 * over thin-bordered value rows. Each column is sized to its longest text. create() orders the
 * steps: open(), reportTable(), then close() followed by the success note.
 */
#include "readingpages/exceltablereport.h"

#include <QAbstractItemModel>

#include <algorithm>

ExcelTableReport::ExcelTableReport(const QAbstractItemModel* model) : model(model) {}

void ExcelTableReport::create()
{
    if (openAndReportTable(2))
        closeAndTell();
}

bool ExcelTableReport::openAndReportTable(int row)
{
    // The file name is asked for before the model is checked, so without a model the dialog still
    // opens and nothing is saved.
    return open() && reportTable(row, 2);
}

void ExcelTableReport::closeAndTell()
{
    if (close())
        showSaved();
}

bool ExcelTableReport::reportTable(int row, int column)
{
    if (!model)
        return false;
    const int columns = model->columnCount(QModelIndex());
    const int rows = model->rowCount(QModelIndex());
    // Beyond the last name the sheet has no layout; the page tables stay far below it.
    const int last = std::min(columns, int(columnNames.size()) - column + 1);
    for (int j = 0; j < last; ++j) {
        const QString name = columnNames.at(column - 1 + j);
        const QString header = model->headerData(j, Qt::Horizontal, Qt::DisplayRole).toString();
        writeBorderStyleCell(document, name + QString::number(row), header, XlsxFormat::BorderMedium,
                             XlsxFormat::AlignLeft, XlsxFormat::AlignVCenter);
        int longest = header.size();
        for (int i = 0; i < rows; ++i) {
            const QString text = model->data(model->index(i, j), Qt::DisplayRole).toString();
            writeBorderStyleCell(document, name + QString::number(row + 1 + i), text, XlsxFormat::BorderThin,
                                 XlsxFormat::AlignLeft, XlsxFormat::AlignVCenter);
            longest = std::max(longest, int(text.size()));
        }
        // For example, a 12-character header over values of at most 5 characters gives width 17;
        // no column gets less than 13.
        document.setColumnWidth(column + j, std::max(8, longest) + 5);
    }
    return true;
}
