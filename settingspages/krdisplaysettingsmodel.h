#pragma once

#include "meter-settings/displayparameters.h"

#include <QAbstractTableModel>

// The display elements as rows: column 0 the cyclic list, 1 the user list, 2 the caption. A list's
// check box exists only where the element may be placed in that list, and only once the list has
// been read: a list the meter did not give has no ticks to show.
class KRDisplaySettingsModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit KRDisplaySettingsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The elements as the meter gave them: an element's name turns bold while its row differs.
    void updateData(const QMap<IndicatorElements, indicatorType>& elements);
    void setListsRead(bool cyclic, bool user);
    QMap<IndicatorElements, indicatorType> valueList() const;
    void clear();
    // The elements a list shows (0 the cyclic, 1 the user list), and the same set as the user's change.
    QList<int> shownIn(int list) const;
    void editShownIn(int list, const QList<int>& shown);

private:
    // Null for a row past the end.
    const indicatorType* elementAt(int row) const;

    QMap<IndicatorElements, indicatorType> elements;
    bool listRead[2] = {false, false};
    QMap<IndicatorElements, indicatorType> read;
};
