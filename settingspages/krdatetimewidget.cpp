#include "settingspages/krdatetimewidget.h"

#include "dispatch/abstracttask.h"

KRDateTimeWidget::KRDateTimeWidget(QWidget* parent) : QWidget(parent) {}

KRDateTimeWidget::~KRDateTimeWidget() = default;

AbstractTask* KRDateTimeWidget::task(int mode)
{
    currentTaskClear();
    if (mode == 0)
        currentTask = new DateTimeTask();
    else if (mode == 1)
        currentTask = new DateTimeWriteTask();
    return currentTask;
}

bool KRDateTimeWidget::enableTask(int mode)
{
    return mode == 0 || mode == 1;
}

void KRDateTimeWidget::setResult(AbstractResult*) {}
