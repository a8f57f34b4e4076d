/*
 * Lays out one month as a fixed grid of 6 by 7 cells. Offset is the number of cells before day 1
 * (0 when the month starts on a Monday), and a cell maps to list position row * 7 + column -
 * offset. The list holds one entry per day in order, so entry i is day i + 1, and data answers
 * with nothing for any cell outside it. createModel rebuilds the list inside a model reset, while
 * updateDataModel and updateDays replace colours and tool tips in place and announce them with
 * dataChanged.
 */
#include "tariff/calendarmodel.h"

#include <QColor>
#include <QDate>

namespace {

constexpr int weeks = 6;
constexpr int weekdays = 7;

} // namespace

CalendarModel::CalendarModel(int year, int month, QObject* parent) : QAbstractTableModel(parent)
{
    createModel(year, month);
}

int CalendarModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : weeks;
}

int CalendarModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : weekdays;
}

int CalendarModel::position(const QModelIndex& index) const
{
    // Example: a month starting on a Wednesday has offset 2, so cell (0, 2) gives 0, which is day
    // 1, and cell (0, 0) gives -2, an empty cell.
    return index.row() * weekdays + index.column() - offset;
}

QModelIndex CalendarModel::cellOf(int day) const
{
    // This is the inverse of position: with offset 2, day 10 is cell 11, which is row 1, column 4.
    const int cell = day - 1 + offset;
    return index(cell / weekdays, cell % weekdays);
}

QVariant CalendarModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return QVariant();
    const int at = position(index);
    if (at < 0 || at >= information.size())
        return QVariant();
    const DayInformation& day = information.at(at);
    switch (role) {
    case Qt::DisplayRole:
        return QString::number(day.day);
    case Qt::ToolTipRole:
        return day.toolTip;
    case Qt::TextAlignmentRole:
        return int(Qt::AlignRight | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        return day.colorName.isEmpty() ? QVariant() : QVariant(QColor(day.colorName));
    case Qt::ForegroundRole:
        // A coloured cell gets white text. Otherwise columns 5 and 6, Saturday and Sunday, are
        // red.
        if (!day.colorName.isEmpty())
            return QColor(Qt::white);
        return QColor(index.column() >= 5 ? Qt::red : Qt::black);
    default:
        return QVariant();
    }
}

bool CalendarModel::setData(const QModelIndex&, const QVariant&, int)
{
    // The view cannot change days; only createModel and the update methods do.
    return false;
}

QVariant CalendarModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= weekdays)
        return QVariant();
    // One letter stands for two days; the comment tells the translator which one.
    const QString names[weekdays] = {tr("П", "Monday"), tr("В", "Tuesday"),  tr("С", "Wednesday"), tr("Ч", "Thursday"),
                                     tr("П", "Friday"), tr("С", "Saturday"), tr("В", "Sunday")};
    return names[section];
}

Qt::ItemFlags CalendarModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::ItemIsEnabled;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled;
}

void CalendarModel::createModel(int year, int month)
{
    const QDate first(year, month, 1);
    beginResetModel();
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so offset is 0 to 6. Even offset 6 with 31
    // days needs only 37 of the 42 cells.
    offset = first.dayOfWeek() - 1;
    information.clear();
    for (int day = 1; day <= first.daysInMonth(); ++day)
        information.append(DayInformation{day, QString(), QString()});
    endResetModel();
}

QList<int> CalendarModel::days() const
{
    QList<int> numbers;
    for (const DayInformation& day : information)
        numbers.append(day.day);
    return numbers;
}

void CalendarModel::updateDataModel(int day, const QString& colorName, const QString& toolTip)
{
    if (day < 1 || day > information.size())
        return;
    DayInformation& entry = information[day - 1];
    entry.colorName = colorName;
    entry.toolTip = toolTip;
    const QModelIndex cell = cellOf(day);
    emit dataChanged(cell, cell, {Qt::ToolTipRole, Qt::BackgroundRole, Qt::ForegroundRole});
}

void CalendarModel::updateDays(const QList<DayInformation>& days)
{
    // Extra entries in days are ignored, and days without an entry keep what they had. The whole
    // grid is announced either way.
    const int count = qMin(days.size(), information.size());
    for (int at = 0; at < count; ++at) {
        information[at].colorName = days.at(at).colorName;
        information[at].toolTip = days.at(at).toolTip;
    }
    emit dataChanged(index(0, 0), index(weeks - 1, weekdays - 1),
                     {Qt::ToolTipRole, Qt::BackgroundRole, Qt::ForegroundRole});
}
