#pragma once

#include "settingspages/krdescribepushsetupparameters.h"

#include <QAbstractTableModel>

// What the push page edits: the events with their channel flags, and the four channels' timing.
struct PushSettings : PushSetupParameters
{
};

// The push events as rows: column 0 the event's name, then one check column per channel the meter
// has, in channel order. A channel whose push list was not read shows no ticks.
class KRPushSetupModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit KRPushSetupModel(QObject* parent = nullptr, int unused = 0);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Takes the events and which channels are present; emits nothing, updateData follows.
    void setPushEventParam(const PushSettings& settings);
    // The events as the meter gave them: an event's name turns bold while its row differs.
    void updateData(const QMap<pushSetupElements, portActiveForTransmit>& events);
    void setListRead(int channel, bool read);
    QMap<pushSetupElements, portActiveForTransmit> valueList() const;
    void clear();
    // The events one channel pushes, and the same set as the user's change.
    QList<int> eventsOf(int channel) const;
    void editEventsOf(int channel, const QList<int>& active);

private:
    // The channel of a check column, -1 for column 0 and columns past the present channels.
    int channelOf(int column) const;

    KRDescribePushSetupParameters catalogue;
    QMap<pushSetupElements, portActiveForTransmit> events;
    QMap<pushSetupElements, portActiveForTransmit> read;
    SettingsPort ports[4];
    bool listRead[4] = {false, false, false, false};
};
