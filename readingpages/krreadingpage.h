#pragma once

#include "dispatch/abstracttask.h"
#include "widgets/krselectedtimeperiod.h"

#include <QString>
#include <QVariant>

class DateTimeResult;
class KRTimeWidget;
class QTableView;
class QWidget;

// What every reading page shares: the look of its table and boxes, its one read task, the relayout
// after scrolling and the number format of its cells.
namespace KRReadingPage {

extern const char* const tableStyle;
extern const char* const frameStyle;
extern const char* const titleStyle;
extern const char* const comboStyle;
extern const char* const calendarStyle;
extern const char* const tabStyle;
extern const char* const headerStyle;

// Tables with a fixed set of rows never scroll vertically; tables that grow with the data do.
enum class Rows { Fixed, Growing };

// Rows 23 pixels high without a vertical header, whole-row selection, no horizontal scroll bar.
void setTableLook(QTableView* table, int headerHeight, Rows rows);

// Both time boxes take the title style and show the reading's two clocks.
void styleTimeBoxes(KRTimeWidget* meterTime, KRTimeWidget* localTime);
void showTimes(const DateTimeResult& result, KRTimeWidget* meterTime, KRTimeWidget* localTime);

// Runs the page's layout again, so that the page repaints after its scroll area moved.
void relayout(QWidget* page);

// A text of the shared caption tables and reports, translated in the context of QWidget.
QString widgetText(const char* source);

// A model's value cell: its text as a number with three decimals, or an invalid value when there is
// no text (no value yet).
QVariant valueText(const QVariant& value);

// A number in fixed notation with three decimals, right-aligned in at least width characters.
QString threeDecimals(double value, int width = 0);

// The page's read task for mode 0, made on the first call and kept in slot (the page's TaskClear);
// null for any other mode.
template <class Task>
AbstractTask* readTask(AbstractTask*& slot, int mode)
{
    if (mode != 0)
        return nullptr;
    if (!slot)
        slot = new Task;
    return slot;
}

// The same for a dated read: the task carries the period that the selector shows at this moment.
template <class Task>
AbstractTask* periodTask(AbstractTask*& slot, int mode, const KRSelectedTimePeriod& selector)
{
    auto* task = static_cast<Task*>(readTask<Task>(slot, mode));
    if (task) {
        task->start = selector.startTime();
        task->end = selector.endTime();
    }
    return task;
}

}  // namespace KRReadingPage
