/*
 * Table model listing the meter's indicator elements, one row per entry of a map kept in key
 * order, with a check column for the cyclic list, one for the user list, and the name. It keeps
 * two copies: elements, which the checkboxes edit, and read, the set as last loaded, against which
 * a row's name turns bold when either membership differs. The listRead flags decide whether each
 * check column shows and accepts checks. updateData loads both copies; clear empties only the
 * edited one.
 */
#include "settingspages/krdisplaysettingsmodel.h"

#include <QFont>

KRDisplaySettingsModel::KRDisplaySettingsModel(QObject* parent) : QAbstractTableModel(parent) {}

int KRDisplaySettingsModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : elements.size();
}

int KRDisplaySettingsModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 3;
}

const indicatorType* KRDisplaySettingsModel::elementAt(int row) const
{
    if (row < 0 || row >= elements.size())
        return nullptr;
    // Row numbers map to map positions in key order, reached by stepping from the first entry.
    return &(elements.constBegin() + row).value();
}

QVariant KRDisplaySettingsModel::data(const QModelIndex& index, int role) const
{
    const indicatorType* element = index.isValid() ? elementAt(index.row()) : nullptr;
    if (!element)
        return QVariant();
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::CheckStateRole:
        if (index.column() == 0 && element->availableInList1 && listRead[0])
            return element->inList1 ? Qt::Checked : Qt::Unchecked;
        if (index.column() == 1 && element->availableInList2 && listRead[1])
            return element->inList2 ? Qt::Checked : Qt::Unchecked;
        return QVariant();
    case Qt::DisplayRole:
        return index.column() == 2 ? QVariant(element->name) : QVariant();
    case Qt::FontRole: {
        if (index.column() != 2)
            return QVariant();
        // A key absent from read yields a default-constructed element here.
        const indicatorType meter = read.value((elements.constBegin() + index.row()).key());
        QFont font;
        // Bold while either membership differs from the loaded set: ticking cyclic on a row read
        // unchecked makes it bold, unticking it again restores the normal font.
        font.setBold(meter.inList1 != element->inList1 || meter.inList2 != element->inList2);
        return font;
    }
    default:
        return QVariant();
    }
}

bool KRDisplaySettingsModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Refuses the name column and any check column whose list has not been read.
    if (role != Qt::CheckStateRole || !index.isValid() || !elementAt(index.row()) || index.column() > 1
        || !listRead[index.column()])
        return false;
    indicatorType& element = (elements.begin() + index.row()).value();
    (index.column() == 0 ? element.inList1 : element.inList2) = value.toInt() == Qt::Checked;
    // The range runs to the name column so its bold font is refetched.
    emit dataChanged(index, index.sibling(index.row(), 2));
    return true;
}

QVariant KRDisplaySettingsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case 0:
        return tr("Циклич.");
    case 1:
        return tr("Польз.");
    case 2:
        return tr("Наименование");
    default:
        return QVariant();
    }
}

Qt::ItemFlags KRDisplaySettingsModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    if (index.column() <= 1 && listRead[index.column()])
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void KRDisplaySettingsModel::updateData(const QMap<IndicatorElements, indicatorType>& newElements)
{
    beginResetModel();
    elements = newElements;
    // Both copies start equal, so no name is bold straight after loading.
    read = newElements;
    endResetModel();
}

void KRDisplaySettingsModel::setListsRead(bool cyclic, bool user)
{
    listRead[0] = cyclic;
    listRead[1] = user;
    // Only the two check columns change when the flags do.
    if (!elements.isEmpty())
        emit dataChanged(index(0, 0), index(elements.size() - 1, 1));
}

QMap<IndicatorElements, indicatorType> KRDisplaySettingsModel::valueList() const
{
    return elements;
}

void KRDisplaySettingsModel::clear()
{
    if (elements.isEmpty())
        return;
    // read is left as it was; only the edited rows go.
    beginRemoveRows(QModelIndex(), 0, elements.size() - 1);
    elements.clear();
    endRemoveRows();
}

QList<int> KRDisplaySettingsModel::shownIn(int list) const
{
    QList<int> shown;
    for (auto element = elements.constBegin(); element != elements.constEnd(); ++element) {
        // Keys come out as ints, in map key order.
        if (list == 0 ? element.value().inList1 : element.value().inList2)
            shown.append(element.key());
    }
    return shown;
}

void KRDisplaySettingsModel::editShownIn(int list, const QList<int>& shown)
{
    if (elements.isEmpty())
        return;
    for (auto element = elements.begin(); element != elements.end(); ++element)
        (list == 0 ? element.value().inList1 : element.value().inList2) = shown.contains(element.key());
    // Covers the name column too, since memberships changing can change which names are bold.
    emit dataChanged(index(0, 0), index(elements.size() - 1, 2));
}
