/*
 * Serves profile records as table cells: the display role gives the raw value of the column's key,
 * the sort role gives the record's time key, and edits write back under the column's key. Headers
 * come from the shared header list.
 */
#include "readingpages/krprofileelectricparametersmodel.h"

#include "readingpages/krperiodpage.h"

KRProfileElectricParametersModel::KRProfileElectricParametersModel(const QList<ProfileElectricParameter>& columns,
                                                                   QObject* parent)
    : KRListTableModel(parent), columns(columns)
{
}

KRProfileElectricParametersModel::~KRProfileElectricParametersModel() = default;

int KRProfileElectricParametersModel::columnCount(const QModelIndex&) const
{
    return columns.size();
}

QVariant KRProfileElectricParametersModel::data(const QModelIndex& index, int role) const
{
    if (!contains(index) || index.column() >= columns.size())
        return QVariant();
    const KRProfileElectricParameter& row = rows.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? int(Qt::AlignCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::DisplayRole: {
        const QVariant value = row.value(columns.at(index.column()));
        // An empty text becomes an invalid value, so the cell shows blank instead of an empty
        // number.
        return value.toString().isEmpty() ? QVariant() : value;
    }
    case KRPeriodPage::sortRole:
        // Any column answers with the record's time; rows 0 and 1 of the same second s give keys
        // s·2^24 and s·2^24−1, so row 0 stays first when sorted descending.
        return KRPeriodPage::sortKey(row.value(ProfileDateTime).toDateTime(), index.row());
    default:
        return QVariant();
    }
}

bool KRProfileElectricParametersModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !contains(index) || index.column() >= columns.size())
        return false;
    rows[index.row()].setValue(columns.at(index.column()), value);
    emit dataChanged(index, index);
    return true;
}

QVariant KRProfileElectricParametersModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columns.size())
        return QVariant();
    return headerProfileElectricParameters.header(columns.at(section));
}
