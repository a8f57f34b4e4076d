/*
 * Writes the table with its header at row 4, then writes the period it covers into the two cells
 * above.
 */
#include "readingpages/exceltableforperiodreport.h"

#include "readingpages/krreadingpage.h"

#include <algorithm>

ExcelTableForPeriodReport::ExcelTableForPeriodReport(QDateTime start, QDateTime end, const QAbstractItemModel* model)
    : ExcelTableReport(model), periodStart(std::move(start)), periodEnd(std::move(end))
{
}

void ExcelTableForPeriodReport::create()
{
    if (!openAndReportTable(4))
        return;
    // Runs after the table, so the column width it sets, if any, replaces the one reportTable gave
    // column B.
    reportDateTimePeriod(2, 2);
    closeAndTell();
}

void ExcelTableForPeriodReport::reportDateTimePeriod(int row, int column)
{
    const QString format = QStringLiteral("dd.MM.yyyy hh:mm:ss");
    const QString start
        = KRReadingPage::widgetText(QT_TRANSLATE_NOOP("QWidget", "Начало: %1")).arg(periodStart.toString(format));
    const QString end
        = KRReadingPage::widgetText(QT_TRANSLATE_NOOP("QWidget", "Окончание: %1")).arg(periodEnd.toString(format));
    // The cells are always in column B; column only chooses which width to set.
    writeBorderStyleCell(document, QStringLiteral("B%1").arg(row), start, XlsxFormat::BorderNone,
                         XlsxFormat::AlignLeft, XlsxFormat::AlignVCenter);
    writeBorderStyleCell(document, QStringLiteral("B%1").arg(row + 1), end, XlsxFormat::BorderNone,
                         XlsxFormat::AlignLeft, XlsxFormat::AlignVCenter);
    // With the 19-character date-time the texts differ only by their labels: start is 27
    // characters, end is 30, so column 2 gets width 32.
    if (end.size() > std::max(8, int(start.size())))
        document.setColumnWidth(column, end.size() + 2);
}
