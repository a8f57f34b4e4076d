/*
 * Divides double display values by the divider field and puts the unit prefix into horizontal
 * column titles. Every other role and value type passes through the identity mapping unchanged.
 */
#include "readingpages/krdividerproxymodel.h"

#include "readingpages/krunitindex.h"

KRDividerProxyModel::KRDividerProxyModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant KRDividerProxyModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole)
        return value;
    // An empty display value becomes an invalid variant, so a blank source cell stays blank
    // instead of reaching the division.
    if (value.toString().isEmpty())
        return QVariant();
    if (value.userType() == QMetaType::Double)
        return value.toDouble() / divider;
    return value;
}

QVariant KRDividerProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    const QString title = QIdentityProxyModel::headerData(section, orientation, role).toString();
    if (title.isEmpty())
        return QVariant();
    return KRUnitIndex::insertPrefix(title, divider);
}
