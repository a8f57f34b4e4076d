#pragma once

#include "app/appsettings.h"
#include "app/krabstractadditionalsettings.h"
#include "app/xmlsettingshelper.h"
#include "dispatch/abstractresult.h"
#include "dispatch/abstracttask.h"
#include "link/devicestate.h"

#include <QHash>
#include <QIcon>
#include <QList>
#include <QMainWindow>
#include <QPointer>

#include <memory>
#include <optional>

class KRConnectAction;
class KRDocumentationMenu;
class KRExitAction;
class KRExportAction;
class KRLogAction;
class KRProgrammInformationAction;
class KRReadAction;
class KRStopAction;
class KRToolsAction;
class KRWriteAction;
class QLabel;
class QProgressBar;
class Ui_MainWindow;

// The one top-level window: navigation tree, tab area of pages, exchange log, menus, tool bar and
// status bar. It turns the user's actions into tasks for the dispatcher and routes the dispatcher's
// results, states, progress, trace lines and error texts back to the user. Lives in the GUI thread.
//
// A result goes to the page that sent the task whose batch filled it (the dispatcher stamps the
// task's id), also when another tab has become current meanwhile; one of a task the window did not
// send goes to the current tab. Pages take only their own kind of result (dynamic_cast).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    DeviceState currentMeterState() const { return state; }
    QString GetStateString(DeviceState deviceState);

signals:
    void task(AbstractTask* task);
    void closeTabWindowWithIdTask(int idTask);

public slots:
    void showToolsWindow();
    void showLogWindow(bool show);
    void pullResult(AbstractResult* result);
    void showLog(QString text);
    void updateStatusBar(int progress);
    void pullConnectionTask();
    void readTask();
    void writeTask();
    void stopReadWriteTask();
    void setCurrentMeterState(DeviceState deviceState);
    void changeEnabledWidget();
    void report();
    void errorMessage(QString message);
    void updateDisplayParameters(int index);

protected:
    void timerEvent(QTimerEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Writes window settings changed since the last timer tick, which would otherwise be lost.
    void closeEvent(QCloseEvent* event) override;

private:
    void setEnabledWidget(DeviceState deviceState);
    void createActionPanel();
    void createButtonsActionPanel();
    void deleteActionPanel();
    void clearMeterIdentity();
    void saveWindowSettings();
    QString connectionText();
    void readConnectionSettings();
    QString identityTail() const;
    void showStateText();
    void showErrorBox(const QString& message);
    void rememberRequester(AbstractTask* task);
    // Sends a page's task from a page that need not be the current tab; its result goes to that page.
    void sendFor(QWidget* page, AbstractTask* task);
    void closeTabsWithoutMeter();
    void resumeKeptPages();
    // Closes the pages' tabs, each page first offered to save what it has not written, told why
    // its tab closes (`reason`).
    void closeTabs(const QList<QWidget*>& pages, const QString& reason);

    std::unique_ptr<Ui_MainWindow> ui;
    KRDocumentationMenu* documentationMenu = nullptr;
    QLabel* stateLabel = nullptr;
    QProgressBar* progressBar = nullptr;
    KRConnectAction* connectAction = nullptr;
    KRReadAction* readAction = nullptr;
    KRWriteAction* writeAction = nullptr;
    KRStopAction* stopAction = nullptr;
    KRExportAction* exportAction = nullptr;
    KRExitAction* exitAction = nullptr;
    KRToolsAction* toolsAction = nullptr;
    KRLogAction* logAction = nullptr;
    KRProgrammInformationAction* aboutAction = nullptr;

    KRAccessLevelSettings accessLevelSettings;
    KRMeterSettings meterSettings;
    KRCountTariffSettings tariffSettings;
    ConnectResult meterIdentity;
    QList<QIcon> groupIcons;

    AppSettings settings;
    XmlSettingsHelper settingsStore;
    DeviceState state = DeviceNone;
    // The page that sent the last task of each id; its tab may have closed since.
    QHash<int, QPointer<QWidget>> requesters;
    // The ids sent while a tree button's press is handled.
    std::optional<QList<int>> pressSent;
    // Why the last connect failed; shown beside the disconnected state until the next connect.
    QString connectFailure;
    // The user asked for a connect that has not come up (yet).
    bool connectAsked = false;
    // While pages are kept over a lost link: the serial number of the meter their edits were made for.
    std::optional<QString> keptFor;
    // A meter has connected and the window has not yet shown it as connected.
    bool meterArrived = false;
    // The user asked for the disconnect that comes next, not the line.
    bool disconnectAsked = false;
    bool settingsChanged = false;
    // The window's part of the settings did not reach the file at the last try; the user was told.
    bool windowSettingsUnsaved = false;
    bool windowSaveFailureTold = false;
    int saveTimerId = 0;

    ConnectionTask connectTask;
    DisconnectionTask disconnectTask;
    // Kept until the next stop request, so that it outlives its delivery however it is connected.
    std::unique_ptr<StopReadWriteTask> stopTask;
};
