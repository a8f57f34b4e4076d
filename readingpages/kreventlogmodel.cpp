/*
 * Turns a journal of events into a table. The columns are the time, the description, any extra
 * columns set by addHeader, and last the meter's operating time. Captions for the extra columns
 * come from the constant headerParameter, filled at startup. data looks up each extra cell in the
 * event's additionalObjects by the id at that column's position.
 */
#include "readingpages/kreventlogmodel.h"

#include "readingpages/krperiodpage.h"
#include "readingpages/krreadingpage.h"

using KRReadingPage::widgetText;

const KRHeaderParameters headerParameter;

KRHeaderParameters::KRHeaderParameters()
{
    captions.insert(VoltageDeviationTime,
                    widgetText(QT_TRANSLATE_NOOP("QWidget", "Суммарное время отклонения напряжения")));
    captions.insert(OvervoltageCount, widgetText(QT_TRANSLATE_NOOP("QWidget", "Количество перенапряжений")));
    captions.insert(VoltageValue, widgetText(QT_TRANSLATE_NOOP("QWidget", "Напряжение, В")));
    captions.insert(VoltageDeviationDepth, widgetText(QT_TRANSLATE_NOOP("QWidget", "Глубина, В")));
    captions.insert(EventDuration, widgetText(QT_TRANSLATE_NOOP("QWidget", "Длительность, сек.")));
    // The four energy quantities each get a block of five ids starting at FirstEnergyColumn: the
    // total, then tariffs 1 to 4. For example, quantity 2 uses FirstEnergyColumn + 10 for its
    // total and + 11 to + 14 for its tariffs.
    const char* const energies[]
        = {QT_TRANSLATE_NOOP("QWidget", "A+, Вт*ч"), QT_TRANSLATE_NOOP("QWidget", "A-, Вт*ч"),
           QT_TRANSLATE_NOOP("QWidget", "R+, ВАр*ч"), QT_TRANSLATE_NOOP("QWidget", "R-, ВАр*ч")};
    for (int quantity = 0; quantity < 4; ++quantity) {
        const QString name = widgetText(energies[quantity]);
        const int total = FirstEnergyColumn + quantity * 5;
        // widgetText is applied to the pattern first, then the quantity's name fills %1 and, for
        // tariffs, the tariff number fills %2.
        captions.insert(AdditionalObjectsID(total), widgetText(QT_TRANSLATE_NOOP("QWidget", "%1 (Сумма)")).arg(name));
        for (int tariff = 1; tariff <= 4; ++tariff)
            captions.insert(AdditionalObjectsID(total + tariff),
                            widgetText(QT_TRANSLATE_NOOP("QWidget", "%1 (Тариф %2)")).arg(name).arg(tariff));
    }
}

QString KRHeaderParameters::header(AdditionalObjectsID id) const
{
    // An id without a caption gives an empty string.
    return captions.value(id);
}

KREventLogModel::KREventLogModel(QObject* parent)
    : KRListTableModel(parent)
{
}

KREventLogModel::~KREventLogModel() = default;

void KREventLogModel::addHeader(const QList<AdditionalObjectsID>& list)
{
    // The reset covers the change in column count, and headerDataChanged then makes views fetch
    // every title again.
    beginResetModel();
    headers = list;
    endResetModel();
    emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

int KREventLogModel::columnCount(const QModelIndex&) const
{
    // Two fixed columns come before the extras and one after: no extras give 3 columns, and two
    // extras give 5.
    return headers.size() + 3;
}

QVariant KREventLogModel::data(const QModelIndex& index, int role) const
{
    if (!contains(index) || index.column() >= columnCount())
        return QVariant();
    const Event& event = rows.at(index.row());
    const int last = columnCount() - 1;
    // Only columns between the description and the last one map to an id: column c uses headers[c
    // - 2], so with two extras column 3 uses headers[1]. Other columns get UnknownColumn.
    const AdditionalObjectsID extra
        = index.column() > 1 && index.column() < last ? headers.at(index.column() - 2) : UnknownColumn;
    switch (role) {
    case Qt::DisplayRole:
        if (index.column() == 0)
            return event.time;
        if (index.column() == 1)
            return event.text;
        // A zero operating time shows as an empty cell, and any other value is shown as unsigned.
        if (index.column() == last)
            return event.value == 0 ? QVariant() : QVariant(uint(event.value));
        if (!event.additionalObjects.contains(extra))
            return QVariant();
        // Voltage is made a double and duration an int, so the format proxy gives the voltage
        // three decimals and the duration none. Other ids pass their stored variant as it is.
        if (extra == VoltageValue)
            return event.additionalObjects.value(extra).toDouble();
        if (extra == EventDuration)
            return event.additionalObjects.value(extra).toInt();
        return event.additionalObjects.value(extra);
    case Qt::TextAlignmentRole:
        if (index.column() == 1)
            return int(Qt::AlignLeft | Qt::AlignVCenter);
        // Time, operating time and duration are centered, the description is left-aligned, and
        // other extra values are right-aligned.
        if (index.column() == 0 || index.column() == last || extra == EventDuration)
            return int(Qt::AlignCenter);
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case KRPeriodPage::sortRole:
        return KRPeriodPage::sortKey(event.time, index.row());
    default:
        return QVariant();
    }
}

QVariant KREventLogModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= columnCount())
        return QVariant();
    if (section == 0)
        return tr("Дата и время");
    if (section == 1)
        return tr("Описание события");
    if (section == columnCount() - 1)
        return tr("Время работы ПУ, сек.");
    // For extra columns, section s maps to headers[s - 2], the same offset that data uses.
    return headerParameter.header(headers.at(section - 2));
}
