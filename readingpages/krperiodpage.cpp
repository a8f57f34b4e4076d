#include "readingpages/krperiodpage.h"

#include "readingpages/exceltableforperiodreport.h"
#include "widgets/krselectedtimeperiod.h"

#include <QSortFilterProxyModel>

namespace KRPeriodPage {

namespace {
constexpr qint64 rowRoom = qint64(1) << 24;  // 16 million rows, far above a year of half-hour rows
constexpr qint64 secondsRoom = qint64(1) << 38;  // beyond year 9999: no overflow whatever the meter says
}

QVariant sortKey(const QDateTime& time, int row)
{
    // The wall-clock seconds the date-time holds: no conversion through the time zone, which would
    // cost more than the whole sort.
    if (!time.isValid())
        return -secondsRoom * rowRoom - row;
    const qint64 wall = time.date().toJulianDay() * 86400 + time.time().msecsSinceStartOfDay() / 1000;
    const qint64 seconds = qBound(-secondsRoom + 1, wall, secondsRoom);
    return seconds * rowRoom - row;
}

void sortNewestFirst(QSortFilterProxyModel* proxy)
{
    proxy->setSortRole(sortRole);
    proxy->setDynamicSortFilter(true);
    proxy->sort(0, Qt::DescendingOrder);
}

void announceCells(QAbstractItemModel* model, int firstColumn, bool titles)
{
    const int rows = model->rowCount();
    const int columns = model->columnCount();
    if (rows > 0 && columns > firstColumn)
        emit model->dataChanged(model->index(0, firstColumn), model->index(rows - 1, columns - 1));
    if (titles && columns > 1)
        emit model->headerDataChanged(Qt::Horizontal, 1, columns - 1);
}

void reportForPeriod(const KRSelectedTimePeriod& selector, const QAbstractItemModel* model)
{
    ExcelTableForPeriodReport report(selector.startTime(), selector.endTime(), model);
    report.create();
}

}  // namespace KRPeriodPage
