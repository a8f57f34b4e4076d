/*
 * Turns the display values of its source into text, while other roles pass through unchanged.
 * Date-times use a fixed day-first pattern, numbers go through threeDecimals, and everything else
 * is shown as its string.
 */
#include "readingpages/krdatetimedoubleformatproxymodel.h"

#include "readingpages/krreadingpage.h"

#include <QDateTime>

KRDateTimeDoubleFormatProxyModel::KRDateTimeDoubleFormatProxyModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant KRDateTimeDoubleFormatProxyModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole)
        return value;
    // A missing value stays empty. A zero has the text "0" and is still shown, which keeps it
    // apart from a missing value.
    if (value.toString().isEmpty())
        return QVariant();
    // The case is chosen by the stored type, so a number stored as text falls to the default case
    // and is shown unchanged.
    switch (value.userType()) {
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::ULong:
    case QMetaType::UShort:
    case QMetaType::Float:
        return KRReadingPage::threeDecimals(value.toDouble(), 5);
    default:
        return value.toString();
    }
}
