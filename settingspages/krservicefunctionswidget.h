#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"

#include <QWidget>

class QLabel;
class QPushButton;

// Takes a meter out of factory mode: task 91 reads the mode; after the user confirms, task 92 leaves
// through signalRessetTask. The switch is offered only while a result shows factory mode.
class KRServiceFunctionsWidget : public QWidget, public TaskProducer, public ResultHandler, public TaskClear
{
    Q_OBJECT

public:
    explicit KRServiceFunctionsWidget(QWidget* parent = nullptr);
    ~KRServiceFunctionsWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    bool enableTask(int mode) override;

signals:
    void signalRessetTask(AbstractTask* task);

protected slots:
    void pressedRessetButton();

private:
    QLabel* label;
    QPushButton* pbRessetFactoryMode;
};
