/*
 * Builds a table model of profile rows. Each row holds a date-time and a map of values keyed by
 * Parameter, and the table shows thirty value columns in Parameter order after the time column. A
 * static map, built once during static initialization, gives each Parameter its caption, quantity
 * and tariff, and the header reads its captions from that map. data also answers the period pages'
 * sort role with a key made from the row's time and its position.
 */
#include "readingpages/krdailyprofilemodel.h"

#include "readingpages/krperiodpage.h"
#include "readingpages/krreadingpage.h"

using KRReadingPage::widgetText;

QMap<Parameter, KRDiscribeParameter> KRDiscribeParameters::map = KRDiscribeParameters::inizializationMap();

QMap<Parameter, KRDiscribeParameter> KRDiscribeParameters::inizializationMap()
{
    // Sums and tariff 1 with Latin letters, tariffs 2 to 4 with Cyrillic ones.
    static const char* const latin[]
        = {QT_TRANSLATE_NOOP("QWidget", "A, Вт*ч"),   QT_TRANSLATE_NOOP("QWidget", "A+, Вт*ч"),
           QT_TRANSLATE_NOOP("QWidget", "A-, Вт*ч"),  QT_TRANSLATE_NOOP("QWidget", "P, ВАр*ч"),
           QT_TRANSLATE_NOOP("QWidget", "P+, ВАр*ч"), QT_TRANSLATE_NOOP("QWidget", "P-, ВАр*ч")};
    static const char* const cyrillic[]
        = {QT_TRANSLATE_NOOP("QWidget", "А, Вт*ч"),   QT_TRANSLATE_NOOP("QWidget", "А+, Вт*ч"),
           QT_TRANSLATE_NOOP("QWidget", "А-, Вт*ч"),  QT_TRANSLATE_NOOP("QWidget", "Р, ВАр*ч"),
           QT_TRANSLATE_NOOP("QWidget", "Р+, ВАр*ч"), QT_TRANSLATE_NOOP("QWidget", "Р-, ВАр*ч")};
    QMap<Parameter, KRDiscribeParameter> parameters;
    // The key is tariff * 6 + quantity. For example, tariff 2 with quantity 4 gives Parameter 16.
    // Five tariff values times six quantities fill the keys 0 to 29.
    for (int tariff = 0; tariff <= 4; ++tariff) {
        for (int quantity = 0; quantity < 6; ++quantity) {
            const QString name = widgetText(tariff < 2 ? latin[quantity] : cyrillic[quantity]);
            const QString caption
                = tariff == 0 ? widgetText(QT_TRANSLATE_NOOP("QWidget", "%1 (Сумма)")).arg(name)
                              : widgetText(QT_TRANSLATE_NOOP("QWidget", "%1 (Тариф %2)")).arg(name).arg(tariff);
            parameters.insert(tariff * 6 + quantity, {caption, Type(quantity), tariff});
        }
    }
    return parameters;
}

KRDailyProfileModel::KRDailyProfileModel(QObject* parent)
    : KRListTableModel(parent)
{
    // Column c shows Parameter c - 1, and its caption comes from the map entry under the same key.
    for (Parameter parameter = 0; parameter < 30; ++parameter)
        columns.append(parameter);
}

KRDailyProfileModel::~KRDailyProfileModel() = default;

int KRDailyProfileModel::columnCount(const QModelIndex&) const
{
    // One more column than columns holds, for the time: 31 in all.
    return columns.size() + 1;
}

QVariant KRDailyProfileModel::data(const QModelIndex& index, int role) const
{
    // A column index past the last Parameter column returns nothing.
    if (!contains(index) || index.column() > columns.size())
        return QVariant();
    const KRProfile& row = rows.at(index.row());
    switch (role) {
    case Qt::TextAlignmentRole:
        return index.column() == 0 ? int(Qt::AlignHCenter | Qt::AlignVCenter) : int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::DisplayRole: {
        if (index.column() == 0)
            return row.time;
        // A Parameter the row lacks gives an invalid variant, which the format proxy shows as an
        // empty cell.
        const auto value = row.values.constFind(columns.at(index.column() - 1));
        return value == row.values.cend() ? QVariant() : QVariant(*value);
    }
    // The sort role is answered for every column, so sorting on any column orders the rows by the
    // key built from their time and index.
    case KRPeriodPage::sortRole:
        return KRPeriodPage::sortKey(row.time, index.row());
    default:
        return QVariant();
    }
}

QVariant KRDailyProfileModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section > columns.size())
        return QVariant();
    if (section == 0)
        return tr("Дата и время");
    // Every column Parameter lies in 0 to 29, and the map holds all of those keys, so each value
    // column has a caption.
    return KRDiscribeParameters::map.value(columns.at(section - 1)).caption;
}

bool KRDailyProfileModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !contains(index) || index.column() > columns.size())
        return false;
    KRProfile& row = rows[index.row()];
    if (index.column() == 0)
        row.time = value.toDateTime();
    else
        row.values.insert(columns.at(index.column() - 1), value.toDouble());
    emit dataChanged(index, index);
    return true;
}
