/*
 * Formats display values like the double format proxy but keeps integers whole. Signed types print
 * through toLongLong and unsigned types through toULongLong, with no decimals. Doubles and floats
 * use threeDecimals with its default arguments, and times of day show as hours, minutes and
 * seconds.
 */
#include "readingpages/krdatetimedoubleintformatproxymodel.h"

#include "readingpages/krreadingpage.h"

#include <QDateTime>

KRDateTimeDoubleIntFormatProxyModel::KRDateTimeDoubleIntFormatProxyModel(QObject* parent)
    : QIdentityProxyModel(parent)
{
}

QVariant KRDateTimeDoubleIntFormatProxyModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole)
        return value;
    if (value.toString().isEmpty())
        return QVariant();
    switch (value.userType()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("hh:mm:ss"));
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::LongLong:
        // An int 42 prints as 42, with no decimals.
        return QString::number(value.toLongLong());
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::ULongLong:
        // Unsigned values go through toULongLong, so a value above the signed 64-bit range still
        // prints as its own number.
        return QString::number(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        // No second argument is passed here, unlike in the other format proxy, so threeDecimals
        // uses its default.
        return KRReadingPage::threeDecimals(value.toDouble());
    default:
        return value.toString();
    }
}
