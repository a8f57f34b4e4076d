#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "settingspages/krsettingspage.h"
#include "settingspages/krdescribedisplayparameters.h"

#include <QWidget>

class KRDisplaySettingsModel;
class QTableView;

// The meter's two display lists as one table of check boxes (task 71 reads, 171 writes). Before the
// first result the table lists every catalogue element, none checked; the user's edits are lost
// when a result arrives. Below the configurator level the table is disabled.
class KRDisplaySettingsWidget : public QWidget,
                                public TaskProducer,
                                public ResultHandler,
                                public TaskClear,
                                public KRSettingsPage::EditingPage
{
    Q_OBJECT

public:
    explicit KRDisplaySettingsWidget(int accessLevel, QWidget* parent = nullptr);
    ~KRDisplaySettingsWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    bool enableTask(int mode) override;

private:
    KRDescribeDisplayParameters catalogue;
    KRDisplaySettingsModel* model;
    QTableView* table;
};
