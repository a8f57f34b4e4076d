#include "app/mainwindow.h"

#include "app/kractionpanelwidget.h"
#include "app/krconnectaction.h"
#include "app/krconnectionparameterswidget.h"
#include "app/krcreatewidgetbutton.h"
#include "app/krdocktitlebar.h"
#include "app/krdocumentationmenu.h"
#include "app/krexitaction.h"
#include "app/krexportaction.h"
#include "app/krlogaction.h"
#include "app/krlogwidget.h"
#include "app/krnavigationtree.h"
#include "app/krprogramminformationaction.h"
#include "app/krreadaction.h"
#include "app/krsingletypetabwidget.h"
#include "app/krstopaction.h"
#include "app/krtoolsaction.h"
#include "app/krwriteaction.h"
#include "dispatch/report.h"
#include "dispatch/resulthandler.h"
#include "dispatch/taskproducer.h"
#include "dispatch/unwrittenedits.h"
#include "settingspages/krdatetimewidget.h"
#include "widgets/krmessagebox.h"
#include "ui_mainwindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimerEvent>

#include <iterator>
#include <utility>

namespace {
// The level that writes settings; the clock's page alone lets the meter reader set it too.
constexpr int configuratorLevel = 48;

const Qt::WindowFlags dialogFlags = Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint
                                    | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint;

const char* const scrollBarStyle =
    "QScrollBar:vertical{width: 8px;border-width: 1px;}"
    "QScrollBar::handle:vertical{width: 8px;min-height: 10px;max-height: 10px;border-radius: 3px;border-color: grey;"
    "border-style: outset;border-width: 1px;background-color:qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, "
    "stop: 0 #EBEBEB, stop: 1 #CCCCCC);}"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical{background-color: #D1D1D1;border-color: grey;"
    "border-style: outset;border-radius: 3px;border-width: 1px;}"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical{background-color: #F1F1F1;}"
    "QScrollBar:horizontal{height: 8px;border-width: 1px;}"
    "QScrollBar::handle:horizontal{height: 8px;min-width: 10px;max-width: 10px;border-radius: 3px;border-color: grey;"
    "border-style: outset;border-width: 1px;background-color:qlineargradient(x1: 0, y1: 0, x2: 1, y2: 0, "
    "stop: 0 #EBEBEB, stop: 1 #CCCCCC);}"
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal{background-color: #D1D1D1;border-color: grey;"
    "border-style: outset;border-radius: 3px;border-width: 1px;}"
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal{background-color: #F1F1F1;}"
    "QPlainTextEdit{background-color: white;color: black;}";
}

MainWindow::MainWindow(QWidget* parent) : QMainWindow(parent), ui(std::make_unique<Ui_MainWindow>())
{
    qRegisterMetaType<DeviceState>("DeviceState");
    ui->setupUi(this);
    setStyleSheet(QLatin1String(scrollBarStyle));

    state = DeviceNone;
    settingsStore.read(settings);

    connectAction = new KRConnectAction(this);
    readAction = new KRReadAction(this);
    writeAction = new KRWriteAction(this);
    stopAction = new KRStopAction(this);
    exportAction = new KRExportAction(this);
    exitAction = new KRExitAction(this);
    QMenu* controlMenu = ui->menubar->addMenu(tr("&Управление"));
    controlMenu->addAction(connectAction);
    controlMenu->addSeparator();
    controlMenu->addAction(readAction);
    controlMenu->addAction(writeAction);
    controlMenu->addAction(stopAction);
    controlMenu->addSeparator();
    controlMenu->addAction(exportAction);
    controlMenu->addSeparator();
    controlMenu->addAction(exitAction);

    toolsAction = new KRToolsAction(this);
    logAction = new KRLogAction(this);
    aboutAction = new KRProgrammInformationAction(this);
    QMenu* settingsMenu = ui->menubar->addMenu(tr("&Настройки"));
    settingsMenu->addAction(toolsAction);
    settingsMenu->addAction(logAction);

    QMenu* helpMenu = ui->menubar->addMenu(tr("&Помощь"));
    documentationMenu = new KRDocumentationMenu(settings, this);
    helpMenu->addMenu(documentationMenu);
    helpMenu->addAction(aboutAction);

    ui->toolBar->addAction(connectAction);
    ui->toolBar->addSeparator();
    ui->toolBar->addAction(readAction);
    ui->toolBar->addAction(writeAction);
    ui->toolBar->addAction(stopAction);
    ui->toolBar->addSeparator();
    ui->toolBar->addAction(exportAction);
    ui->toolBar->addSeparator();
    ui->toolBar->addAction(toolsAction);
    ui->toolBar->addAction(logAction);
    ui->toolBar->addSeparator();
    ui->toolBar->addAction(exitAction);
    ui->toolBar->addSeparator();

    ui->dockWidget->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable
                                | QDockWidget::DockWidgetFloatable);
    auto* titleBar = new KRDockTitleBar(ui->dockWidget);
    ui->dockWidget->setTitleBarWidget(titleBar);
    ui->log->setMaximumBlockCount(static_cast<int>(settings.windowParams.MaxCountRowsLog));
    // Said where the user looks: the connection settings shown may not be the ones saved.
    if (settingsStore.lastReadOutcome() == XmlSettingsHelper::ReadOutcome::NotWhole)
        ui->log->addRow(tr("Файл настроек %1 поврежден и прочитан не полностью: непрочитанные настройки "
                           "взяты по умолчанию. Проверьте параметры подключения и сохраните их.")
                            .arg(settingsStore.filePath()),
                        KRLogWidget::NoDirection);
    else if (settingsStore.lastReadOutcome() == XmlSettingsHelper::ReadOutcome::NotRegular)
        ui->log->addRow(tr("Файл настроек %1 не прочитан: это не обычный файл (канал, устройство или папка). "
                           "Настройки взяты по умолчанию; чтобы их можно было сохранить, удалите или "
                           "переименуйте его.")
                            .arg(settingsStore.filePath()),
                        KRLogWidget::NoDirection);

    progressBar = new QProgressBar(ui->statusbar);
    progressBar->setObjectName(QStringLiteral("progressBar"));
    progressBar->setRange(0, 100);
    progressBar->setAlignment(Qt::AlignCenter);
    progressBar->setFixedSize(200, 16);
    progressBar->hide();

    stateLabel = new QLabel(ui->statusbar);
    stateLabel->setObjectName(QStringLiteral("stateLabel"));
    stateLabel->setText(tr("Нет подключенного прибора учета"));
    stateLabel->setMinimumSize(400, 24);
    stateLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ui->statusbar->addWidget(stateLabel, 0);
    ui->statusbar->addWidget(progressBar, 0);

    createActionPanel();

    connect(exitAction, &QAction::triggered, this, &QWidget::close);
    connect(documentationMenu, &KRDocumentationMenu::documentNotOpened, this, &MainWindow::showErrorBox);
    connect(logAction, &QAction::triggered, this, &MainWindow::showLogWindow);
    connect(ui->dockWidget, &QDockWidget::visibilityChanged, logAction, &QAction::setChecked);
    connect(toolsAction, &QAction::triggered, this, &MainWindow::showToolsWindow);
    // A button sends its page's first read while the page is being made, before its tab exists:
    // what is sent during a press belongs to the tab that is current once the press is handled.
    connect(ui->actionPanel, &KRActionPanelWidget::pressedButton, this, [this] { pressSent.emplace(); });
    connect(ui->actionPanel, &KRActionPanelWidget::pressedButton, ui->windowContainer,
            &KRSingleTypeTabWidget::createTab);
    connect(ui->actionPanel, &KRActionPanelWidget::pressedButton, this, [this] {
        for (const int id : *pressSent)
            requesters.insert(id, ui->windowContainer->currentWidget());
        pressSent.reset();
    });
    // Every page task leaves from the current tab (a button's page is current once created); this
    // is connected first, so it runs before the dispatcher takes the task.
    connect(this, &MainWindow::task, this, &MainWindow::rememberRequester);
    connect(ui->actionPanel, &KRActionPanelWidget::task, this, &MainWindow::task);
    connect(readAction, &QAction::triggered, this, &MainWindow::readTask);
    connect(writeAction, &QAction::triggered, this, &MainWindow::writeTask);
    connect(exportAction, &QAction::triggered, this, &MainWindow::report);
    connect(connectAction, &QAction::triggered, this, &MainWindow::pullConnectionTask);
    connect(stopAction, &QAction::triggered, this, &MainWindow::stopReadWriteTask);
    connect(ui->windowContainer, &QTabWidget::currentChanged, this, &MainWindow::changeEnabledWidget);
    connect(ui->windowContainer, &KRSingleTypeTabWidget::closeWindowWithIdTask, this,
            &MainWindow::closeTabWindowWithIdTask);
    connect(ui->dockWidget, &QDockWidget::topLevelChanged, titleBar, &KRDockTitleBar::levelChanged);

    clearMeterIdentity();
    setEnabledWidget(DeviceDisconnected);

    saveTimerId = startTimer(1000, Qt::CoarseTimer);
    if (settings.windowParams.Maximized)
        showMaximized();
    else
        resize(static_cast<int>(settings.windowParams.Width), static_cast<int>(settings.windowParams.Height));
    settingsChanged = false;

    createButtonsActionPanel();
}

MainWindow::~MainWindow() = default;

void MainWindow::showToolsWindow()
{
    auto* dialog = new KRConnectionParametersWidget(this, dialogFlags);
    dialog->show();
}

void MainWindow::showLogWindow(bool show)
{
    ui->dockWidget->setVisible(show);
}

void MainWindow::pullResult(AbstractResult* result)
{
    if (auto* connected = dynamic_cast<ConnectResult*>(result)) {
        meterIdentity = *connected;
        deleteActionPanel();
        createActionPanel();
        createButtonsActionPanel();
        // Kept pages are looked at once the window shows the meter as connected.
        meterArrived = true;
        return;
    }
    // A result whose page has closed meanwhile is nobody's; one of a task the window did not see
    // sent goes to the current tab.
    QWidget* page = ui->windowContainer->currentWidget();
    const auto requester = requesters.constFind(result ? result->taskId : 0);
    if (requester != requesters.constEnd())
        page = requester.value();
    // A closed page may live on a while under a box of its own (see the tab area).
    if (ui->windowContainer->indexOf(page) < 0)
        page = nullptr;
    if (auto* handler = dynamic_cast<ResultHandler*>(page))
        handler->setResult(result);
    // A page offers Write only once its first reading arrived.
    if (state == DeviceConnected)
        changeEnabledWidget();
}

void MainWindow::rememberRequester(AbstractTask* sent)
{
    if (!sent)
        return;
    requesters.insert(sent->id(), ui->windowContainer->currentWidget());
    if (pressSent)
        pressSent->append(sent->id());
}

void MainWindow::showLog(QString text)
{
    ui->log->addRow(text, KRLogWidget::NoDirection);
}

void MainWindow::updateStatusBar(int progress)
{
    // The end comes after the batch's last progress on the same road, whatever the state poll
    // has seen meanwhile.
    if (progress == ProgressEnded) {
        progressBar->hide();
        return;
    }
    if (progress == ProgressBusy) {
        progressBar->setRange(0, 0);
    } else {
        progressBar->setRange(0, 100);
        progressBar->setValue(progress);
    }
    if (progressBar->isHidden())
        progressBar->show();
}

void MainWindow::pullConnectionTask()
{
    if (state < DeviceConnecting) {
        connectFailure.clear();
        connectAsked = true;
        disconnectAsked = false;
        // The level of this connect decides at once what the pages kept over a lost link may do.
        readConnectionSettings();
        emit task(&connectTask);
        return;
    }
    // The pages that close with the meter then tell why: the user asked for it. A disconnect that
    // is not taken (a stop or another disconnect under way) is no reason the link ends later.
    if (DisconnectTakenIn(state))
        disconnectAsked = true;
    emit task(&disconnectTask);
    readAction->setEnabled(false);
    writeAction->setEnabled(false);
    exportAction->setEnabled(false);
}

void MainWindow::readTask()
{
    auto* producer = dynamic_cast<TaskProducer*>(ui->windowContainer->currentWidget());
    if (!producer)
        return;
    AbstractTask* readTask = producer->task(0);
    if (readTask) {
        emit task(readTask);
        // The state poll disables it only later: a second click of a double click would queue a
        // second read. Every read ends in a state change, which enables it again.
        readAction->setEnabled(false);
    }
}

void MainWindow::writeTask()
{
    auto* producer = dynamic_cast<TaskProducer*>(ui->windowContainer->currentWidget());
    if (!producer)
        return;
    // A page may ask the user before it gives its task; the dispatcher sends nothing if the link
    // has gone meanwhile.
    AbstractTask* writeTask = producer->task(1);
    if (writeTask)
        emit task(writeTask);
}

void MainWindow::report()
{
    if (auto* page = dynamic_cast<Report*>(ui->windowContainer->currentWidget()))
        page->report();
}

void MainWindow::stopReadWriteTask()
{
    if (state != DeviceReading && state != DeviceWriting)
        return;
    stopTask = std::make_unique<StopReadWriteTask>();
    emit task(stopTask.get());
}

void MainWindow::setCurrentMeterState(DeviceState deviceState)
{
    state = deviceState;
    if (deviceState == DeviceConnected)
        connectAsked = false;
    showStateText();
    if (deviceState == DeviceConnected && meterArrived) {
        meterArrived = false;
        resumeKeptPages();
    }
    setEnabledWidget(deviceState);
    // Told once the tabs are settled: whether some were kept.
    if (deviceState == DeviceDisconnected)
        showStateText();
}

void MainWindow::sendFor(QWidget* page, AbstractTask* sent)
{
    emit task(sent);
    requesters.insert(sent->id(), page);
}

// Every tab left open is a page kept over the lost link. With the meter its edits were made for,
// and a level that may write them, each page reads the meter at once under its edits; otherwise
// they could only go to another meter, and the pages close.
void MainWindow::resumeKeptPages()
{
    if (!keptFor)
        return;
    const QString editedFor = *keptFor;
    keptFor.reset();
    KRSingleTypeTabWidget* tabs = ui->windowContainer;
    QList<QWidget*> kept;
    for (int i = 0; i < tabs->count(); ++i)
        kept << tabs->widget(i);
    const bool sameMeter = meterIdentity.serialNumber == editedFor;
    const bool writable = settings.connectionParams.dlmsParams.Association == configuratorLevel;
    if (sameMeter && writable) {
        for (QWidget* page : qAsConst(kept)) {
            auto* edits = dynamic_cast<UnwrittenEdits*>(page);
            auto* producer = dynamic_cast<TaskProducer*>(page);
            if (!edits || !producer)
                continue;
            edits->resumeAfterReconnect();
            if (AbstractTask* read = producer->task(0))
                sendFor(page, read);
        }
        return;
    }
    QStringList captions;
    for (QWidget* page : qAsConst(kept))
        captions << tr("• %1").arg(tabs->tabText(tabs->indexOf(page)));
    const QString reason = sameMeter ? tr("Уровень доступа подключения не позволяет записывать параметры.")
                                     : tr("Подключен другой прибор учета (%1), а изменения были сделаны для прибора "
                                          "учета %2.")
                                           .arg(meterIdentity.serialNumber, editedFor);
    closeTabs(kept, reason);
    QString text = reason;
    text += QLatin1Char('\n') + tr("Закрыты не записанные изменения:") + QLatin1Char('\n')
            + captions.join(QLatin1Char('\n'));
    KRMessageBox box(QMessageBox::Information, QMessageBox::Ok, this, dialogFlags);
    box.setObjectName(QStringLiteral("keptEditsClosedBox"));
    box.setText(text);
    box.exec();
}

void MainWindow::closeTabs(const QList<QWidget*>& pages, const QString& reason)
{
    KRSingleTypeTabWidget* tabs = ui->windowContainer;
    // Edits not yet written would go with their tab: a page may offer to save them first.
    for (QWidget* page : pages) {
        if (auto* edits = dynamic_cast<UnwrittenEdits*>(page))
            edits->offerToSaveEdits(reason);
    }
    disconnect(tabs, &QTabWidget::currentChanged, this, &MainWindow::changeEnabledWidget);
    for (QWidget* page : pages) {
        const int index = tabs->indexOf(page);
        if (index >= 0)
            tabs->removeTab(index);
    }
    connect(tabs, &QTabWidget::currentChanged, this, &MainWindow::changeEnabledWidget);
}

void MainWindow::showStateText()
{
    QString text = GetStateString(state);
    if (state < DeviceConnecting && !connectFailure.isEmpty())
        text += tr("— %1").arg(connectFailure);
    if (state < DeviceConnecting && keptFor)
        text += tr("— не записанные изменения оставлены на странице: запись можно повторить после подключения к "
                   "прибору учета %1")
                    .arg(*keptFor);
    stateLabel->setText(text);
}

void MainWindow::changeEnabledWidget()
{
    setEnabledWidget(state);
}

void MainWindow::errorMessage(QString message)
{
    // A connect that fails (a port that cannot be opened, a meter that does not answer) leaves
    // its reason in the status bar as well as in the box. A read or write that lost the line also
    // tells of it once the window shows no meter, but that is no reason a connect failed.
    if (connectAsked && state <= DeviceConnecting) {
        connectFailure = message;
        if (state < DeviceConnecting)
            showStateText();
    }
    showErrorBox(message);
}

void MainWindow::showErrorBox(const QString& message)
{
    KRMessageBox box(QMessageBox::Critical, QMessageBox::Ok, this, dialogFlags);
    box.setText(message);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

void MainWindow::updateDisplayParameters(int index)
{
    if (index == settings.windowParams.PhysicalQuantity)
        return;
    settings.windowParams.PhysicalQuantity = index;
    tariffSettings.displayParameter = index;
    settingsChanged = true;
}

// The pages go with the meter, except those holding edits a cut write left unwritten: they stay,
// disabled with the rest of the window, until a meter is connected again.
void MainWindow::closeTabsWithoutMeter()
{
    KRSingleTypeTabWidget* tabs = ui->windowContainer;
    QList<QWidget*> closing;
    bool anyKept = false;
    for (int i = 0; i < tabs->count(); ++i) {
        auto* edits = dynamic_cast<UnwrittenEdits*>(tabs->widget(i));
        if (edits && edits->holdsUnwrittenEdits())
            anyKept = true;
        else
            closing << tabs->widget(i);
    }
    const bool asked = std::exchange(disconnectAsked, false);
    if (!closing.isEmpty())
        closeTabs(closing, asked ? tr("Выполнено отключение от прибора учета.") : tr("Связь со счетчиком прервана."));
    // A connect that failed since leaves the edits to the meter they were made for.
    if (!anyKept)
        keptFor.reset();
    else if (!keptFor)
        keptFor = meterIdentity.serialNumber;
}

void MainWindow::setEnabledWidget(DeviceState deviceState)
{
    KRSingleTypeTabWidget* tabs = ui->windowContainer;
    logAction->setEnabled(true);
    writeAction->setEnabled(false);
    if (deviceState < DeviceConnecting) {
        connectAction->connectAction(false);
        if (deviceState == DeviceDisconnected)
            closeTabsWithoutMeter();
    } else {
        connectAction->connectAction(true);
    }

    const bool connected = deviceState == DeviceConnected;
    readAction->setEnabled(connected && tabs->count() > 0);
    exportAction->setEnabled(readAction->isEnabled() && dynamic_cast<Report*>(tabs->currentWidget()));
    if (progressBar->isVisible() && deviceState != DeviceReading && deviceState != DeviceWriting)
        progressBar->hide();
    stopAction->setEnabled(deviceState == DeviceReading || deviceState == DeviceWriting);
    ui->actionPanel->setEnabled(connected);
    tabs->setEnabled(connected);

    if (auto* producer = dynamic_cast<TaskProducer*>(tabs->currentWidget())) {
        readAction->setEnabled(connected && producer->enableTask(0));
        const int level = settings.connectionParams.dlmsParams.Association;
        const bool levelAllows
            = dynamic_cast<KRDateTimeWidget*>(tabs->currentWidget()) ? level != 16 : level == configuratorLevel;
        writeAction->setEnabled(connected && producer->enableTask(1) && levelAllows);
    }

    toolsAction->setEnabled(deviceState < DeviceConnecting);
    if (deviceState < DeviceConnecting)
        ui->actionPanel->collapseAllItem();
    exitAction->setEnabled(deviceState < DeviceConnecting || connected);
}

QString MainWindow::GetStateString(DeviceState deviceState)
{
    switch (deviceState) {
    case DeviceNone:
    case DeviceDisconnected:
        return tr("Нет подключенного прибора учета ");
    case DeviceConnecting:
        return tr("Устанавливается подключение на ") + tr("%1...").arg(connectionText());
    case DeviceDisconnecting:
        return tr("Выполняется отключение от ") + tr("%1...").arg(connectionText());
    case DeviceReading:
        return tr("Чтение данных с прибора учета ") + identityTail();
    case DeviceWriting:
        return tr("Запись данных в прибор учета ") + identityTail();
    case DeviceStopping:
        return tr("Остановка чтения/записи ");
    case DeviceConnected:
        return tr("Подключен прибор учета ") + identityTail();
    }
    return QString();
}

QString MainWindow::identityTail() const
{
    return meterIdentity.serialNumber
           + tr(" (%1/%2) на ").arg(unsigned(meterIdentity.physicalId)).arg(unsigned(meterIdentity.logicalId))
           + meterIdentity.connectionDescription;
}

QString MainWindow::connectionText()
{
    readConnectionSettings();
    const ConnectionParams& connection = settings.connectionParams;
    if (connection.MediaType == 1)
        return connection.netParams.HostName + QLatin1Char(':') + QString::number(connection.netParams.Port);
    if (connection.serialParams.IsModemConnection)
        return connection.serialParams.PhoneNumber;
    return connection.serialParams.PortName;
}

// The connection dialog may have saved new connection settings since the window read the file. The
// window part stays the window's own, so that a display unit not yet saved is kept.
void MainWindow::readConnectionSettings()
{
    AppSettings fromFile = settings;
    settingsStore.read(fromFile);
    settings.connectionParams = fromFile.connectionParams;
    settings.documentsParams = fromFile.documentsParams;
}

void MainWindow::clearMeterIdentity()
{
    meterIdentity = ConnectResult();
}

void MainWindow::createActionPanel()
{
    struct Group {
        const char* text;
        const char* icon;
        bool everyLevel;
    };
    static const Group groups[] = {
        {QT_TR_NOOP("Дата и время"), ":/resources/images/TimeD.png", true},
        {QT_TR_NOOP("Параметры электрической сети"), ":/resources/images/VectorDiagramD.png", false},
        {QT_TR_NOOP("Энергия"), ":/resources/images/GraphicD.png", false},
        {QT_TR_NOOP("События"), ":/resources/images/LogD.png", false},
        {QT_TR_NOOP("Управление нагрузкой"), ":/resources/images/PowerD.png", false},
        {QT_TR_NOOP("Тарифное расписание"), ":/resources/images/CalendarD.png", false},
        {QT_TR_NOOP("Общие параметры"), ":/resources/images/SystemD.png", true},
    };
    // Made once: the pixmaps an icon renders are cached under its own key, so a new icon for
    // every connect would add to that cache each time (about 15 KB a connect).
    if (groupIcons.isEmpty()) {
        for (const Group& group : groups)
            groupIcons.append(QIcon(QLatin1String(group.icon)));
    }
    const bool publicClient = settings.connectionParams.dlmsParams.Association == 16;
    for (int i = 0; i < int(std::size(groups)); ++i) {
        if (groups[i].everyLevel || !publicClient)
            ui->actionPanel->addTopLevelItem(tr(groups[i].text), groupIcons.at(i));
    }
}

// A function whose page is not built yet has no button.
void MainWindow::createButtonsActionPanel()
{
    accessLevelSettings.accessLevel = settings.connectionParams.dlmsParams.Association;
    meterSettings.firmwareV5 = meterIdentity.firmwareV5;
    meterSettings.buildNumber = meterIdentity.firmwareMinor;
    tariffSettings.countTariff = (meterIdentity.meterKind == 1 && !meterIdentity.firmwareV5) ? 4 : 8;
    tariffSettings.displayParameter = settings.windowParams.PhysicalQuantity;

    KRAbstractAdditionalSettings* const settingsOf[] = {nullptr, &accessLevelSettings, &meterSettings,
                                                        &tariffSettings};
    const KRMeterFacts facts = KRMeterFacts::of(meterIdentity, accessLevelSettings.accessLevel);
    for (const KRTreeEntry& entry : KRNavigationTree::buttons(facts)) {
        KRAbstractButton* button =
            KRNavigationTree::makeButton(entry.button, settingsOf[static_cast<int>(entry.settings)]);
        if (!button)
            continue;
        connect(button, &KRAbstractButton::task, ui->actionPanel, &KRActionPanelWidget::task);
        if (auto* pageButton = qobject_cast<KRPageButton*>(button))
            connect(pageButton, &KRPageButton::changingDisplayParameters, this, &MainWindow::updateDisplayParameters);
        const int group =
            entry.group == KRTreeEntry::lastGroup ? ui->actionPanel->topLevelItemCount() - 1 : entry.group;
        ui->actionPanel->addChildItem(button, ui->actionPanel->topLevelItem(group));
    }
}

void MainWindow::deleteActionPanel()
{
    ui->actionPanel->removeAllItem();
}

void MainWindow::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != saveTimerId || !settingsChanged)
        return;
    saveWindowSettings();
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    if (settingsChanged || windowSettingsUnsaved)
        saveWindowSettings();
    QMainWindow::closeEvent(event);
}

// Writes the window part over what the file holds now, so that connection and document settings
// that the connection dialog saved since are not put back to older values.
void MainWindow::saveWindowSettings()
{
    settingsChanged = false;
    if (!isMaximized()) {
        settings.windowParams.Width = static_cast<quint32>(geometry().width());
        settings.windowParams.Height = static_cast<quint32>(geometry().height());
    }
    settings.windowParams.Maximized = isMaximized();
    AppSettings fromFile = settings;
    settingsStore.read(fromFile);
    // Written back, a file read only in part would lose the user's connection settings (or the
    // password) for the sake of the window's size; the connection dialog's save takes care of it.
    // What is not a regular file stays where it is.
    const XmlSettingsHelper::ReadOutcome outcome = settingsStore.lastReadOutcome();
    if (outcome == XmlSettingsHelper::ReadOutcome::NotWhole || outcome == XmlSettingsHelper::ReadOutcome::NotRegular)
        return;
    fromFile.windowParams = settings.windowParams;
    windowSettingsUnsaved = !settingsStore.write(fromFile);
    if (!windowSettingsUnsaved) {
        windowSaveFailureTold = false;
        return;
    }
    // Told once, not at every second's try; the next change or the exit tries again.
    if (windowSaveFailureTold)
        return;
    windowSaveFailureTold = true;
    ui->log->addRow(
        tr("Настройки окна не сохранены в файл %1: %2.").arg(settingsStore.filePath(), settingsStore.lastWriteError())
            + QLatin1Char(' ') + tr("Запись будет повторена при следующем изменении и при выходе."),
        KRLogWidget::NoDirection);
}

void MainWindow::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    settingsChanged = true;
}

void MainWindow::changeEvent(QEvent* event)
{
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::LanguageChange || !stateLabel)
        return;
    setWindowTitle(tr("Конфигуратор КОРВЕЙН"));
    ui->dockWidget->setWindowTitle(tr("Журнал"));
    ui->toolBar->setWindowTitle(tr("Панель инструментов"));
    stateLabel->setText(QCoreApplication::translate("MainWindow", stateLabel->text().toUtf8().constData()));
}
