/*
 * Sits between the energy readings model and the view and rewrites only Qt::DisplayRole. Any other
 * role, such as alignment, comes back from the source untouched.
 */
#include "readingpages/krcurrentenergyreadingsproxymodel.h"

#include "readingpages/krreadingpage.h"
#include "readingpages/krunitindex.h"

KRCurrentEnergyReadingsProxyModel::KRCurrentEnergyReadingsProxyModel(QObject* parent) : QIdentityProxyModel(parent) {}

QVariant KRCurrentEnergyReadingsProxyModel::data(const QModelIndex& index, int role) const
{
    const QVariant value = QIdentityProxyModel::data(index, role);
    if (role != Qt::DisplayRole)
        return value;
    const QString text = value.toString();
    if (text.isEmpty())
        return QVariant();
    if (index.column() == 0)
        return KRUnitIndex::insertPrefix(text, divider);
    // divider starts at 1, so before a unit is chosen the source number is shown as it is. With
    // divider 1000, 12345.0 becomes 12.345 before formatting.
    return KRReadingPage::threeDecimals(value.toDouble() / divider, 5);
}
