#pragma once

#include "tariff/scheduletablemodel.h"

#include <QCoreApplication>
#include <QString>

// One day profile in the colour table: its day id and the colour it is painted with.
struct ColorId
{
    int id = 0;
    QString colorName;
};

// The day profiles of a calendar with their colours: the day id (read-only) and the colour name,
// shown with its swatch.
class ColorTableModel : public ScheduleTableModel<ColorId>
{
    Q_DECLARE_TR_FUNCTIONS(ColorTableModel)

public:
    explicit ColorTableModel(QObject* parent);

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const QList<ColorId>& colorIds() const { return items(); }
};
