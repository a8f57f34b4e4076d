#pragma once

#include "dispatch/resulthandler.h"
#include "dispatch/taskclear.h"
#include "dispatch/taskproducer.h"
#include "settingspages/krsettingspage.h"
#include "settingspages/krpushsetupmodel.h"

#include <QWidget>

class KRConfigureInterfaceWidget;
class QTableView;

// The meter's push output (task 72 reads, 172 writes): a timing panel per channel the meter has and
// a table of events with one check column per such channel. Which channels exist is what the last
// result said, whatever the panels' visibility. Below the configurator level nothing is editable.
class KRPushSetupWidget : public QWidget,
                          public TaskProducer,
                          public ResultHandler,
                          public TaskClear,
                          public KRSettingsPage::EditingPage
{
    Q_OBJECT

public:
    explicit KRPushSetupWidget(int accessLevel, QWidget* parent = nullptr);
    ~KRPushSetupWidget() override;

    void setResult(AbstractResult* result) override;
    AbstractTask* task(int mode) override;
    bool enableTask(int mode) override;

    // Shows the panels of the present channels and narrows width by step for each.
    void PushSetupWidgetSettings(const PushSettings& settings, int& width, int& step);
    void setPortDataForWidget(KRConfigureInterfaceWidget* panel, const SettingsPort& port);
    SettingsPort getPortDataFromWidget(KRConfigureInterfaceWidget* panel) const;
    PushSettings getSettingsPort() const;

private:
    void applyColumnWidths();

    int nameColumnWidth = 0;
    int checkColumnWidth = 60;
    KRConfigureInterfaceWidget* panels[4];
    bool present[4] = {true, true, false, false};
    QTableView* table;
    KRPushSetupModel* model;
};
