#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"

#include <QWidget>

// The clock page: reads the meter's clock (task 10) and writes it (task 11). It keeps the task it
// last made; a result of another kind than the clock's is ignored.
class KRDateTimeWidget : public QWidget, public TaskProducer, public ResultHandler, public TaskClear
{
    Q_OBJECT

public:
    explicit KRDateTimeWidget(QWidget* parent = nullptr);
    ~KRDateTimeWidget() override;

    AbstractTask* task(int mode) override;
    bool enableTask(int mode) override;
    void setResult(AbstractResult* result) override;
};
