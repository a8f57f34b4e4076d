/*
 * Keeps two copies of the push events, keyed by event: the edited set and the set as last read. It
 * shows them as a table whose check columns map to present channels through channelOf.
 * setPushEventParam takes ports and events without telling views, so an updateData reset must
 * follow it. setData and editEventsOf change only the edited copy, which valueList hands back.
 * Column 0 turns bold where the two copies differ, and a channel's column holds ticks only after
 * setListRead marks its list as read.
 */
#include "settingspages/krpushsetupmodel.h"

#include <QFont>

#include <algorithm>
#include <iterator>

KRPushSetupModel::KRPushSetupModel(QObject* parent, int) : QAbstractTableModel(parent) {}

int KRPushSetupModel::channelOf(int column) const
{
    // Counts present channels only, so with channels 0 and 2 present, column 1 maps to channel 0,
    // column 2 to channel 2, and column 3 to -1.
    int seen = 0;
    for (int channel = 0; channel < 4; ++channel) {
        // The pre-increment makes seen at least 1 on any match, so column 0 never matches and
        // yields -1.
        if (ports[channel].present && ++seen == column)
            return channel;
    }
    return -1;
}

int KRPushSetupModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : events.size();
}

int KRPushSetupModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    int columns = 1;
    for (const SettingsPort& port : ports)
        columns += port.present ? 1 : 0;
    return columns;
}

QVariant KRPushSetupModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= events.size())
        return QVariant();
    // QMap iterators step one entry at a time, so reaching a row costs time in proportion to its
    // index; rows follow key order.
    const auto entry = events.constBegin() + index.row();
    switch (role) {
    case Qt::TextAlignmentRole:
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::CheckStateRole: {
        const int channel = channelOf(index.column());
        // An unread channel returns no check state at all rather than Unchecked, so the cell draws
        // no box.
        if (channel < 0 || !listRead[channel])
            return QVariant();
        return entry.value().active[channel] ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::DisplayRole:
        return index.column() == 0 ? QVariant(catalogue.FieldValue(entry.key())) : QVariant();
    case Qt::FontRole: {
        if (index.column() != 0)
            return QVariant();
        // A key missing from the read copy gives a default-constructed entry, so its row compares
        // against that.
        const portActiveForTransmit meter = read.value(entry.key());
        QFont font;
        // The name is bold when any channel's flag differs from the reading, including channels
        // whose columns are hidden.
        font.setBold(!std::equal(std::begin(meter.active), std::end(meter.active), std::begin(entry.value().active)));
        return font;
    }
    default:
        return QVariant();
    }
}

bool KRPushSetupModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || !index.isValid() || index.row() < 0 || index.row() >= events.size())
        return false;
    const int channel = channelOf(index.column());
    if (channel < 0 || !listRead[channel])
        return false;
    (events.begin() + index.row()).value().active[channel] = value.toInt() == Qt::Checked;
    // Starts the changed range at column 0 so the name cell repaints and picks up its new bold
    // state.
    emit dataChanged(index.sibling(index.row(), 0), index);
    return true;
}

QVariant KRPushSetupModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return tr("Событие");
    static const char* const headers[] = {QT_TR_NOOP("RS-485"), QT_TR_NOOP("Оптопорт"), QT_TR_NOOP("И1"),
                                          QT_TR_NOOP("И2")};
    const int channel = channelOf(section);
    return channel < 0 ? QVariant() : QVariant(tr(headers[channel]));
}

Qt::ItemFlags KRPushSetupModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return QAbstractTableModel::flags(index);
    const int channel = channelOf(index.column());
    // Only read channels are user-checkable; other cells stay selectable but cannot be ticked.
    if (channel >= 0 && listRead[channel])
        return Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void KRPushSetupModel::setPushEventParam(const PushSettings& settings)
{
    // No reset is signalled here, so row and column counts change behind the view until updateData
    // resets the model.
    events = settings.events;
    std::copy(std::begin(settings.ports), std::end(settings.ports), std::begin(ports));
}

void KRPushSetupModel::updateData(const QMap<pushSetupElements, portActiveForTransmit>& newEvents)
{
    beginResetModel();
    events = newEvents;
    // Both copies become equal, so straight after a reading no name is bold.
    read = newEvents;
    endResetModel();
}

void KRPushSetupModel::setListRead(int channel, bool read)
{
    if (channel >= 0 && channel < 4)
        listRead[channel] = read;
}

QMap<pushSetupElements, portActiveForTransmit> KRPushSetupModel::valueList() const
{
    return events;
}

void KRPushSetupModel::clear()
{
    if (events.isEmpty())
        return;
    // read is kept, so a later updateData replaces it rather than this clearing it.
    beginRemoveRows(QModelIndex(), 0, events.size() - 1);
    events.clear();
    endRemoveRows();
}

QList<int> KRPushSetupModel::eventsOf(int channel) const
{
    QList<int> active;
    for (auto entry = events.constBegin(); entry != events.constEnd(); ++entry) {
        // An out-of-range channel matches no event and gives an empty list.
        if (channel >= 0 && channel < 4 && entry.value().active[channel])
            active.append(entry.key());
    }
    return active;
}

void KRPushSetupModel::editEventsOf(int channel, const QList<int>& active)
{
    if (channel < 0 || channel > 3 || events.isEmpty())
        return;
    for (auto entry = events.begin(); entry != events.end(); ++entry)
        entry.value().active[channel] = active.contains(entry.key());
    // Covers the whole table because any row and its bold name may have changed.
    emit dataChanged(index(0, 0), index(events.size() - 1, columnCount() - 1));
}
