#pragma once

#include <QDateTime>
#include <QVariant>

class KRSelectedTimePeriod;
class QAbstractItemModel;
class QSortFilterProxyModel;

// What the pages that read a period share beyond the reading page pattern: the newest-first order
// of their rows, the announcement of a unit or view change and the export with the period.
namespace KRPeriodPage {

// The role under which the period models give the sort key of a row (asked of column 0).
constexpr int sortRole = Qt::UserRole + 1;

// The key that orders rows newest first while rows of the same second keep the order in which the
// meter delivered them: the wall-clock time in seconds, made room for the row number, minus the row.
// Sorting descending by it is a strict order, so neither a full sort nor the placing of new rows
// can swap two rows of equal time, and no comparison formats a date-time. An invalid time sorts
// below every valid one.
QVariant sortKey(const QDateTime& time, int row);

// Sorts by column 0 under sortRole, newest first, and keeps sorting as rows arrive.
void sortNewestFirst(QSortFilterProxyModel* proxy);

// Tells the views that the cells of model from firstColumn on changed and, with titles, the titles
// of columns 1 to the last: a proxy field (unit, view) changed, no data did. The period pages start
// at column 1: their dates do not change, and announcing them would make the sort proxy sort a
// year of rows again for nothing.
void announceCells(QAbstractItemModel* model, int firstColumn, bool titles);

// The period the selector shows now above the model's table.
void reportForPeriod(const KRSelectedTimePeriod& selector, const QAbstractItemModel* model);

}  // namespace KRPeriodPage
