#pragma once

#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"

#include <QWidget>

class AbstractTask;
class KRAuthorizationWidget;

// New passwords for the reader's and the configurator's associations. The page reads nothing. The
// typed secrets live no longer than the hand-over of the write: the dispatcher copies them as it takes
// the task, and the page then wipes its fields and its task.
class KRSecurityWidget : public QWidget, public TaskProducer, public TaskClear
{
    Q_OBJECT

public:
    explicit KRSecurityWidget(QWidget* parent = nullptr);
    ~KRSecurityWidget() override;

    AbstractTask* task(int mode) override;
    bool enableTask(int mode) override;

    KRAuthorizationWidget* llsAuthorizationWidget = nullptr;
    KRAuthorizationWidget* hlsAuthorizationWidget = nullptr;

signals:
    void signalRessetTask(AbstractTask* task);

private:
    void forgetPasswords();
};
