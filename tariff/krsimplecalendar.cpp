#include "tariff/krsimplecalendar.h"

#include "tariff/tariffscheduletypes.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <QVBoxLayout>

// Builds one month as a fixed layout: a centred title label above a QTableView that shows a
// CalendarModel. createCalendar rebuilds the model for another year and month and then renews the
// title, so the two always name the same month. setData and setDays pass colours, tool tips and
// day details straight to the model, and days reads from it. The grid stretches its rows and
// columns to fill the widget, with no scroll bars and no focus.
KRSimpleCalendar::KRSimpleCalendar(int year, int month, QWidget* parent)
    : QWidget(parent), titleLabel(new QLabel(this)), table(new QTableView(this)),
      calendarModel(new CalendarModel(year, month, this))
{
    titleLabel->setMinimumWidth(146);
    titleLabel->setFixedHeight(16);
    titleLabel->setAlignment(Qt::AlignCenter);
    // The title is set once here and again only by createCalendar.
    setTitle(year, month);

    table->setObjectName(QStringLiteral("Calendar"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The grid takes no focus, so clicking it selects and edits nothing.
    table->setFocusPolicy(Qt::NoFocus);
    // Two-digit days are only just narrower than their cells; never let them turn into dots.
    table->setTextElideMode(Qt::ElideNone);
    table->setMinimumWidth(146);
    table->setModel(calendarModel);
    // Rows and columns stretch to fill the table, but never below 20 by 15 pixels, so the
    // 146-pixel minimum width matches the title's.
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->verticalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table->horizontalHeader()->setObjectName(QStringLiteral("CalendarHeader"));
    table->horizontalHeader()->setMinimumSectionSize(20);
    table->horizontalHeader()->setDefaultSectionSize(20);
    table->verticalHeader()->setMinimumSectionSize(15);
    table->verticalHeader()->setDefaultSectionSize(15);
    // Only the column header stays visible; rows carry no labels.
    table->verticalHeader()->hide();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(titleLabel);
    layout->addWidget(table);
}

KRSimpleCalendar::~KRSimpleCalendar() = default;

void KRSimpleCalendar::setTitle(int year, int month)
{
    // For month 3 of 2024 this gives the month's standalone name, a space, then 2024.
    titleLabel->setText(QStringLiteral("%1 %2").arg(standaloneMonthName(month)).arg(year));
}

void KRSimpleCalendar::createCalendar(int year, int month)
{
    // The model is rebuilt first and the title follows, so both always name the same month.
    calendarModel->createModel(year, month);
    setTitle(year, month);
}

QList<int> KRSimpleCalendar::days() const
{
    return calendarModel->days();
}

void KRSimpleCalendar::setData(int day, const QString& colorName, const QString& toolTip)
{
    calendarModel->updateDataModel(day, colorName, toolTip);
}

void KRSimpleCalendar::setDays(const QList<DayInformation>& days)
{
    calendarModel->updateDays(days);
}

QString KRSimpleCalendar::title() const
{
    return titleLabel->text();
}
