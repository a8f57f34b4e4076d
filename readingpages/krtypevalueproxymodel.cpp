/*
 * Passes the source model through but blanks cells that have no text, and in type 1 turns double
 * values and horizontal titles from energy per interval into mean power.
 */
#include "readingpages/krtypevalueproxymodel.h"

KRTypeValueProxyModel::KRTypeValueProxyModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant KRTypeValueProxyModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole)
        return value;
    if (value.toString().isEmpty())
        return QVariant();
    // Only doubles are scaled, so time or text columns keep their value; with interval 30, a value
    // of 1.5 becomes 1.5 * 60 / 30 = 3.
    if (value.userType() == QMetaType::Double && type == 1)
        return value.toDouble() * 60 / interval;
    return value;
}

QVariant KRTypeValueProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    QString title = QIdentityProxyModel::headerData(section, orientation, role).toString();
    if (title.isEmpty())
        return QVariant();
    // Dropping the hour turns an energy unit into a power unit, for example "кВт*ч" into "кВт".
    if (type == 1)
        title.remove(tr("*ч"));
    return title;
}
