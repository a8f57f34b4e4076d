#pragma once

#include "readingpages/krlisttablemodel.h"
#include "readings/dailyprofileresult.h"

#include <QMap>
#include <QString>

// The six energy quantities of a daily or monthly profile row, in column order.
enum Type { TypeA = 0, TypeAImport = 1, TypeAExport = 2, TypeP = 3, TypePImport = 4, TypePExport = 5 };

struct KRDiscribeParameter
{
    QString caption;
    Type quantity = TypeA;
    int tariff = 0;  // 0 the sum, 1 to 4
};

// The column captions of the Parameters 0 to 29, in Russian whatever the language: tariffs 2 to 4
// begin with the Cyrillic А and Р, the sums and tariff 1 with the Latin A and P.
class KRDiscribeParameters
{
public:
    static QMap<Parameter, KRDiscribeParameter> inizializationMap();

    static QMap<Parameter, KRDiscribeParameter> map;
};

// The daily or monthly profile: column 0 the row's date-time, column c the Parameter c - 1. A value
// the meter did not deliver is an empty cell, never a zero, so that no reading and a zero reading
// look different on the screen and in the workbook.
class KRDailyProfileModel : public KRListTableModel<KRProfile>
{
    Q_OBJECT

public:
    explicit KRDailyProfileModel(QObject* parent = nullptr);
    ~KRDailyProfileModel() override;

    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    QList<Parameter> columns;
};
