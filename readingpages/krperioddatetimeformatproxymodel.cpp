/*
 * Rewrites the display text of each cell: empty values become blank cells, end date-times become
 * their interval, and doubles get three decimals in a width of five; other roles pass through
 * unchanged.
 */
#include "readingpages/krperioddatetimeformatproxymodel.h"

#include "readingpages/krreadingpage.h"

#include <QDateTime>

KRPeriodDateTimeFormatProxyModel::KRPeriodDateTimeFormatProxyModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant KRPeriodDateTimeFormatProxyModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole)
        return value;
    if (value.toString().isEmpty())
        return QVariant();
    if (value.userType() == QMetaType::QDateTime) {
        const QDateTime end = value.toDateTime();
        const QTime endTime = end.time();
        // With interval 30, an end of 00:30 gives 00:00-00:30 under the same day; an end of 00:00
        // gives 23:30-00:00 under the day before, with the QTime subtraction wrapping past
        // midnight.
        const QTime startTime = endTime.addSecs(-60 * interval);
        // An interval ending at midnight belongs to the day before even when it is empty.
        const QDate day = endTime.hour() == 0 && endTime.minute() == 0
                              ? end.date().addDays(-1)
                              : end.addSecs(-60 * qint64(interval)).date();
        return QStringLiteral("%1 %2-%3")
            .arg(day.toString(QStringLiteral("dd.MM.yyyy")), startTime.toString(QStringLiteral("hh:mm:ss")),
                 endTime.toString(QStringLiteral("hh:mm:ss")));
    }
    if (value.userType() == QMetaType::Double)
        return KRReadingPage::threeDecimals(value.toDouble(), 5);
    return value.toString();
}
