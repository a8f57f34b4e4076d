/*
 * Holds the shared look and small helpers of the reading pages: style sheet fragments the pages
 * concatenate, the table setup, the meter and computer time boxes, a forced relayout, translation
 * under one context and the three-decimal number text.
 */
#include "readingpages/krreadingpage.h"

#include "meter-settings/datetimeresult.h"
#include "widgets/krtimewidget.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QTableView>
#include <QWidget>

namespace KRReadingPage {

const char* const tableStyle =
    "QTableView{border-style: solid; border-width: 1px; border-radius: 2px; border-color: #D1D1D1;}"
    "QTableView::item:selected:active{background: #F1F1F1;border: 1px solid transparent;selection-color: black;}";
const char* const frameStyle =
    "QFrame{border-style: solid; border-width: 1px; border-radius: 2px; border-color: #D1D1D1; }";
const char* const titleStyle =
    "QLabel#title{border-style: none; background-color : #E5E4E2; }QLabel{border-style: none; }";
const char* const comboStyle =
    "QComboBox{border-style: solid;border-width: 1px; border-radius: 2px; border-color: #D1D1D1; }"
    "QComboBox::drop-down{border: 0px;}QComboBox::down-arrow{image: url(:/resources/images/Arrow.png);}";
const char* const calendarStyle =
    "#qt_calendar_navigationbar{background-color: #E1E1E1;min-height: 30px;}"
    "#qt_calendar_prevmonth, #qt_calendar_nextmonth{border: none;color: black;width: 10px;height: 10px;"
    "background-color: transparent;}"
    "#qt_calendar_calendarview{outline: none;selection-background-color: #E1E1E1;selection-color: black;}"
    "#qt_calendar_yearbutton, #qt_calendar_monthbutton{color: black;}";
const char* const tabStyle =
    "QTabBar::tab{background: #F1F1F1;border-color: #B1B1B1;border-style: solid;border-width: 1px;padding: 4px;}"
    "QTabBar::tab:selected{background: white;border-color: #B1B1B1;border-bottom-color: #F1F1F1;"
    "border-style: solid;margin-bottom: -1px;}";
const char* const headerStyle = "QHeaderView{border-style: none;}";

// Every row is a fixed 23 pixels and the row numbers are hidden; columns never scroll sideways, so
// pages size their tables to fit, and Rows::Fixed removes the vertical scroll bar too.
void setTableLook(QTableView* table, int headerHeight, Rows rows)
{
    QHeaderView* vertical = table->verticalHeader();
    vertical->setSectionResizeMode(QHeaderView::Fixed);
    // The style's minimum follows the font and would make the rows taller.
    vertical->setMinimumSectionSize(23);
    vertical->setDefaultSectionSize(23);
    vertical->hide();
    table->horizontalHeader()->setFixedHeight(headerHeight);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    if (rows == Rows::Fixed)
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
}

void styleTimeBoxes(KRTimeWidget* meterTime, KRTimeWidget* localTime)
{
    meterTime->setStyleSheet(QLatin1String(titleStyle));
    localTime->setStyleSheet(QLatin1String(titleStyle));
}

void showTimes(const DateTimeResult& result, KRTimeWidget* meterTime, KRTimeWidget* localTime)
{
    meterTime->setDateTime(result.meterTime);
    localTime->setDateTime(result.computerTime);
}

// Resizing to the same size sends no resize event, so the page narrows by one pixel and then
// returns, which makes its layout recompute for the new content.
void relayout(QWidget* page)
{
    const int width = page->width();
    page->resize(width - 1, page->height());
    page->resize(width, page->height());
}

QString widgetText(const char* source)
{
    // Texts are looked up under the context QWidget, so their translations must be filed there.
    return QCoreApplication::translate("QWidget", source);
}

QVariant valueText(const QVariant& value)
{
    const QString text = value.toString();
    // Invalid or empty values give an invalid variant and a blank cell; text that does not parse
    // reads as 0 and shows as 0.000.
    if (!value.isValid() || text.isEmpty())
        return QVariant();
    return threeDecimals(text.toDouble());
}

QString threeDecimals(double value, int width)
{
    // Fixed notation with three decimals, padded on the left with spaces up to width: 12.3456 with
    // width 5 gives 12.346, and 1.5 with width 7 gives two spaces then 1.500.
    return QStringLiteral("%1").arg(value, width, 'f', 3);
}

}  // namespace KRReadingPage
