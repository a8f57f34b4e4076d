// Drives the main window alone (states, enabling rules, result routing, settings saving) with
// stand-in pages, and the whole start-up against the in-process meter simulator on loopback TCP:
// wiring, connect and disconnect through the actions, trace rows, error boxes and the exit path.
#include "testregistry.h"
#include "app/kractionpanelwidget.h"
#include "app/krconnectaction.h"
#include "app/krdocumentationmenu.h"
#include "app/krexitaction.h"
#include "app/krexportaction.h"
#include "app/krlogaction.h"
#include "app/krlogwidget.h"
#include "app/krreadaction.h"
#include "app/krsingletypetabwidget.h"
#include "app/krstartup.h"
#include "app/krstopaction.h"
#include "app/krtoolsaction.h"
#include "app/krtreebuttonwidget.h"
#include "app/krwriteaction.h"
#include "app/mainwindow.h"
#include "app/xmlsettingshelper.h"
#include "dispatch/krdlmscontainermanager.h"
#include "dispatch/unwrittenedits.h"
#include "fifo.h"
#include "filesizelimit.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/datetimeresult.h"
#include "settingspages/krdatetimewidget.h"
#include "sim/meterdescription.h"
#include "sim/meterserver.h"
#include "testpages.h"

#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QThread>
#include <QTimer>
#include <QToolBar>

#include <cerrno>
#include <functional>
#include <memory>

#if defined(__SANITIZE_ADDRESS__)
// This is the address sanitizer's count of live heap bytes. It is declared only when the build
// defines __SANITIZE_ADDRESS__, and connectsKeepNothing reads it to measure growth across
// connects.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {
// makeStartup and saveKeepsConnectionSavedMeanwhile write this into the settings;
// connectAndDisconnectThroughActions checks that it never appears in the log.
const QString readerPassword = QStringLiteral("12345678");

// Closes every message box that opens while it lives, keeping its title and text.
class MessageBoxCloser : public QObject
{
public:
    // The timer fires every 20 ms. A modal box runs its own event loop, so the poll still runs
    // while a box blocks the code that opened it. Each QMessageBox found as the active modal
    // widget is recorded in order and closed with Ok, so the blocked code resumes. Boxes opened
    // before construction or after destruction are not seen.
    MessageBoxCloser()
    {
        connect(&timer, &QTimer::timeout, this, [this] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                titles << box->windowTitle();
                texts << box->text();
                box->done(QMessageBox::Ok);
            }
        });
        timer.start(20);
    }
    QStringList titles;
    QStringList texts;

private:
    QTimer timer;
};

// Reads whatever the settings helper finds now; the tests call it after the window's saves to
// check what reached ConfigKorvane.xml in the working directory.
AppSettings readSettings()
{
    AppSettings settings;
    XmlSettingsHelper().read(settings);
    return settings;
}

// Starts from the defaults, not from the file. Each call therefore replaces everything the file
// held with the defaults plus the fields set in change; the second write in
// saveKeepsConnectionSavedMeanwhile depends on this.
void writeSettings(const std::function<void(AppSettings&)>& change)
{
    AppSettings settings;
    XmlSettingsHelper store;
    store.InitDefaultSettings(settings);
    change(settings);
    store.write(settings);
}

// A window of 800 x 600, not maximized, for the tests of its size.
void writeNormalWindowSettings()
{
    // These are the start values for the size tests: resizeSavedByTimer expects the window at 800
    // x 600, and failedWindowSaveToldOnce expects width 800 to survive its failed saves.
    writeSettings([](AppSettings& s) {
        s.windowParams.Maximized = false;
        s.windowParams.Width = 800;
        s.windowParams.Height = 600;
    });
}
}

// The first group of slots drives a MainWindow built by makeWindow with test pages; the second
// builds the whole program through KRStartup, some against a MeterServer. find() searches
// whichever of the two exists.
class tst_MainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startsWithForm();
    void logActionAndDock();
    void stateText_data();
    void stateText();
    void enablingRules_data();
    void enablingRules();
    void connectActionSendsByState_data();
    void connectActionSendsByState();
    void stopOnlyWhileReadingOrWriting_data();
    void stopOnlyWhileReadingOrWriting();
    void ignoredDisconnectLeavesNoTrace_data();
    void ignoredDisconnectLeavesNoTrace();
    void readAndWriteActionsSendPageTasks();
    void doubleClickReadsOnce();
    void progressShownAndHidden();
    void connectResultRebuildsTree_data();
    void connectResultRebuildsTree();
    void resultsGoToCurrentPageOnly();
    void clockPageIgnoresForeignResults();
    void resizeSavedByTimer();
    void resizeSavedOnCloseWithinTheSecond();
    void sameDisplayUnitWritesNothing();
    void fileNotReadWholeIsNotRewritten_data();
    void fileNotReadWholeIsNotRewritten();
    void settingsFileNotARegularFile_data();
    void settingsFileNotARegularFile();
    void failedWindowSaveToldOnce_data();
    void failedWindowSaveToldOnce();
    void saveKeepsConnectionSavedMeanwhile();

    void startupWiring();
    void startRemovesStaleSettingsWrites();
    void connectAndDisconnectThroughActions();
    void exchangeLogAndTrace_data();
    void exchangeLogAndTrace();
    void errorTextReachesMessageBox();
    void portThatCannotOpenIsReported();
    void unopenedDocumentShownInBox();
    void connectsKeepNothing();
    void exitStatusAndWorkerJoined();

private:
    MainWindow* makeWindow();
    template <typename T> T* find(const char* name = nullptr) const;
    void startMeter();
    KRStartup* makeStartup(quint16 tcpPort, const std::function<void(AppSettings&)>& adjust = nullptr);

    // A fresh temporary directory per test becomes the working directory, so the settings file,
    // trace.txt and leftover temporary files of one test never reach another.
    std::unique_ptr<QTemporaryDir> workDir;
    QString previousDir;
    std::unique_ptr<MainWindow> window;
    std::unique_ptr<MeterServer> server;
    std::unique_ptr<KRStartup> startup;
    quint16 port = 0;
};

// A failed QVERIFY here fails the test before its body runs; previousDir is kept so cleanup() can
// return there.
void tst_MainWindow::init()
{
    workDir = std::make_unique<QTemporaryDir>();
    QVERIFY(workDir->isValid());
    previousDir = QDir::currentPath();
    QVERIFY(QDir::setCurrent(workDir->path()));
}

void tst_MainWindow::cleanup()
{
    // The window, startup and server are torn down before the working directory changes back, so
    // anything they write while being destroyed still lands in the temporary directory. workDir
    // goes last and deletes that directory with its contents.
    window.reset();
    startup.reset();
    server.reset();
    QDir::setCurrent(previousDir);
    workDir.reset();
}

MainWindow* tst_MainWindow::makeWindow()
{
    // Each test calls this at most once; a second call would destroy the previous window.
    window = std::make_unique<MainWindow>();
    return window.get();
}

template <typename T>
T* tst_MainWindow::find(const char* name) const
{
    // With a startup, the window it built is searched; otherwise the one from makeWindow. Without
    // a name, the first child of type T is returned, which the tests use for actions that exist
    // once in the window.
    QWidget* top = startup ? static_cast<QWidget*>(startup->window()) : window.get();
    return name ? top->findChild<T*>(QLatin1String(name)) : top->findChild<T*>();
}

void tst_MainWindow::startsWithForm()
{
    MainWindow* w = makeWindow();
    QCOMPARE(w->windowTitle(), QStringLiteral("Конфигуратор КОРВЕЙН"));
    QCOMPARE(find<QLabel>("stateLabel")->text(), QStringLiteral("Нет подключенного прибора учета"));
    QCOMPARE(w->currentMeterState(), DeviceNone);
    QVERIFY(find<QProgressBar>("progressBar")->isHidden());
    // No settings file: the defaults open the window maximised with a log of 1000 lines.
    QVERIFY(w->isMaximized());
    QCOMPARE(find<KRLogWidget>("log")->maximumBlockCount(), 1000);
    // A missing file is no damage.
    QCOMPARE(find<KRLogWidget>("log")->toPlainText(), QString());
    QStringList menus;
    for (QAction* action : w->menuBar()->actions())
        menus << action->text();
    QCOMPARE(menus, (QStringList{"&Управление", "&Настройки", "&Помощь"}));
    QVERIFY(!find<KRActionPanelWidget>("actionPanel")->isEnabled());
}

void tst_MainWindow::logActionAndDock()
{
    MainWindow* w = makeWindow();
    // The window is shown because the dock's visibility checks need a mapped window; the QTRY_
    // checks let the event loop run until the title bar clicks take effect.
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto* dock = find<QDockWidget>("dockWidget");
    auto* logAction = find<KRLogAction>();
    QVERIFY(logAction->isChecked());
    logAction->trigger();
    QVERIFY(dock->isHidden());
    logAction->trigger();
    QVERIFY(dock->isVisible());
    // The title bar's close button hides the dock, and the action follows.
    dock->titleBarWidget()->findChild<QPushButton*>(QStringLiteral("closeButton"))->click();
    QTRY_VERIFY(!logAction->isChecked());
    logAction->trigger();
    QTRY_VERIFY(dock->isVisible());
    dock->titleBarWidget()->findChild<QPushButton*>(QStringLiteral("fixButton"))->click();
    QTRY_VERIFY(dock->isFloating());
    dock->titleBarWidget()->findChild<QPushButton*>(QStringLiteral("fixButton"))->click();
    QTRY_VERIFY(!dock->isFloating());
}

// In the expected texts, states 0, 1 and 6 end in a space, while startsWithForm expects the
// initial label with none. Unknown state 9 gives an empty label. The connecting text names
// host:port or the serial port, and the modem text names the phone number.
void tst_MainWindow::stateText_data()
{
    QTest::addColumn<int>("media");  // 1 network, 0 serial port, 2 modem
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << 1 << 0 << "Нет подключенного прибора учета ";
    QTest::newRow("disconnected") << 1 << 1 << "Нет подключенного прибора учета ";
    QTest::newRow("connecting over TCP") << 1 << 2 << "Устанавливается подключение на 10.0.0.7:4059...";
    QTest::newRow("connecting on a port") << 0 << 2 << "Устанавливается подключение на /dev/ttyUSB0...";
    QTest::newRow("disconnecting a modem") << 2 << 3 << "Выполняется отключение от +7 812 555...";
    QTest::newRow("reading") << 1 << 4 << "Чтение данных с прибора учета 0114005121 (1/17) на 10.0.0.7:4059";
    QTest::newRow("writing") << 1 << 5 << "Запись данных в прибор учета 0114005121 (1/17) на 10.0.0.7:4059";
    QTest::newRow("stopping") << 1 << 6 << "Остановка чтения/записи ";
    QTest::newRow("connected") << 1 << 16 << "Подключен прибор учета 0114005121 (1/17) на 10.0.0.7:4059";
    QTest::newRow("unknown state") << 1 << 9 << "";
}

void tst_MainWindow::stateText()
{
    QFETCH(int, media);
    QFETCH(int, state);
    QFETCH(QString, text);
    MainWindow* w = makeWindow();
    // Written after the window started: the connection text reads the file again.
    writeSettings([media](AppSettings& s) {
        // Media 2 is stored as MediaType 0 with IsModemConnection set, so a modem is a serial
        // connection carrying that flag.
        s.connectionParams.MediaType = media == 1 ? 1 : 0;
        s.connectionParams.netParams.HostName = QStringLiteral("10.0.0.7");
        s.connectionParams.netParams.Port = 4059;
        s.connectionParams.serialParams.PortName = QStringLiteral("/dev/ttyUSB0");
        s.connectionParams.serialParams.IsModemConnection = media == 2;
        s.connectionParams.serialParams.PhoneNumber = QStringLiteral("+7 812 555");
    });
    ConnectResult meter;
    meter.serialNumber = QStringLiteral("0114005121");
    meter.physicalId = 1;
    meter.logicalId = 17;
    meter.connectionDescription = QStringLiteral("10.0.0.7:4059");
    // The connect result fills in the serial number, "(1/17)" and the connection description
    // before the state is set; the reading, writing and connected texts are built from it.
    w->pullResult(&meter);
    w->setCurrentMeterState(static_cast<DeviceState>(state));
    QCOMPARE(find<QLabel>("stateLabel")->text(), text);
    QCOMPARE(int(w->currentMeterState()), state);
}

// Each expected character is + for on and - for off, in the order of the column comment. For
// example, "connected, writable page, reader" gives "+--+-++++": read and export on, write, stop
// and tools off, exit, tree, Disconnect text and the tab on. Levels 48, 32 and 16 are written as
// the Association setting.
void tst_MainWindow::enablingRules_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("page");
    // read, write, stop, export, tools, exit, tree and tabs, disconnect form, tab kept
    QTest::addColumn<QString>("expected");

    QTest::newRow("none, writable page") << 0 << 48 << "writable" << "----++--+";
    QTest::newRow("disconnected closes tabs") << 1 << 48 << "writable" << "----++---";
    QTest::newRow("connecting") << 2 << 48 << "writable" << "-------++";
    QTest::newRow("disconnecting") << 3 << 48 << "writable" << "-------++";
    QTest::newRow("reading") << 4 << 48 << "writable" << "--+----++";
    QTest::newRow("writing") << 5 << 48 << "writable" << "--+----++";
    QTest::newRow("stopping") << 6 << 48 << "writable" << "-------++";
    QTest::newRow("unknown state") << 9 << 48 << "writable" << "-------++";
    QTest::newRow("connected, no tab") << 16 << 48 << "none" << "-----++++";
    QTest::newRow("connected, plain widget") << 16 << 48 << "plain" << "+----++++";
    QTest::newRow("connected, read-only page") << 16 << 48 << "readonly" << "+--+-++++";
    QTest::newRow("connected, writable page, configurator") << 16 << 48 << "writable" << "++-+-++++";
    QTest::newRow("connected, writable page, reader") << 16 << 32 << "writable" << "+--+-++++";
    QTest::newRow("connected, writable page, public") << 16 << 16 << "writable" << "+--+-++++";
    // Write waits for the page's first reading.
    QTest::newRow("connected, clock page, configurator") << 16 << 48 << "clock" << "+----++++";
    QTest::newRow("connected, clock page, reader") << 16 << 32 << "clock" << "+----++++";
    QTest::newRow("connected, clock page read, configurator") << 16 << 48 << "clock read" << "++---++++";
    QTest::newRow("connected, clock page read, reader") << 16 << 32 << "clock read" << "++---++++";
    QTest::newRow("connected, clock page, public") << 16 << 16 << "clock" << "+----++++";
    QTest::newRow("connected, write-only page") << 16 << 48 << "writeonly" << "-+-+-++++";
    QTest::newRow("reading, clock page") << 4 << 32 << "clock" << "--+----++";
}

void tst_MainWindow::enablingRules()
{
    QFETCH(int, state);
    QFETCH(int, level);
    QFETCH(QString, page);
    QFETCH(QString, expected);
    writeSettings([level](AppSettings& s) { s.connectionParams.dlmsParams.Association = level; });
    makeWindow();
    auto* tabs = find<KRSingleTypeTabWidget>("windowContainer");
    std::unique_ptr<TestButton> button;
    // The readonly rows pass (true, false) to TestButton and the write-only row passes (false,
    // true); "none" and the clock rows create no button.
    if (page == QLatin1String("plain"))
        button = std::make_unique<TestButton>(QStringLiteral("Простая"), 0);
    else if (page == QLatin1String("readonly"))
        button = std::make_unique<TestButton>(QStringLiteral("Чтение"), 20, true, false);
    else if (page == QLatin1String("writable"))
        button = std::make_unique<TestButton>(QStringLiteral("Запись"), 70, true, true);
    else if (page == QLatin1String("writeonly"))
        button = std::make_unique<TestButton>(QStringLiteral("Безопасность"), 74, false, true);
    if (button)
        tabs->createTab(button.get());
    if (page.startsWith(QLatin1String("clock"))) {
        auto* clock = new KRDateTimeWidget();
        if (page.endsWith(QLatin1String("read"))) {
            DateTimeResult reading;
            reading.computerTime = QDateTime::currentDateTime();
            reading.meterTime = reading.computerTime;
            clock->setResult(&reading);
        }
        // The clock page is added with addTab, not createTab, and is made current. A "clock read"
        // row first gives it one reading with the meter time equal to the computer time.
        tabs->addTab(clock, QStringLiteral("Часы"));
        tabs->setCurrentIndex(0);
    }
    // The state is set last, so the enabling is worked out with the tab already in place.
    window->setCurrentMeterState(static_cast<DeviceState>(state));

    auto on = [&](int i) { return expected.at(i) == QLatin1Char('+'); };
    QCOMPARE(find<KRReadAction>()->isEnabled(), on(0));
    QCOMPARE(find<KRWriteAction>()->isEnabled(), on(1));
    QCOMPARE(find<KRStopAction>()->isEnabled(), on(2));
    QCOMPARE(find<KRExportAction>()->isEnabled(), on(3));
    QCOMPARE(find<KRToolsAction>()->isEnabled(), on(4));
    QCOMPARE(find<KRExitAction>()->isEnabled(), on(5));
    QCOMPARE(find<KRActionPanelWidget>("actionPanel")->isEnabled(), on(6));
    QCOMPARE(tabs->isEnabled(), on(6));
    QCOMPARE(find<KRConnectAction>()->text(), on(7) ? QStringLiteral("Отключить") : QStringLiteral("Подключить"));
    QVERIFY(find<KRConnectAction>()->isEnabled());
    // Tab count is checked only when a tab was made. A '-' in the last place, as in "disconnected
    // closes tabs", expects the tab to be gone.
    if (page != QLatin1String("none"))
        QCOMPARE(tabs->count(), on(8) ? 1 : 0);
}

// States 0 and 1 send 110 and the other listed states send 100; disconnecting and stopping are not
// listed.
void tst_MainWindow::connectActionSendsByState_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<int>("taskId");
    QTest::newRow("none") << 0 << 110;
    QTest::newRow("disconnected") << 1 << 110;
    QTest::newRow("connecting") << 2 << 100;
    QTest::newRow("reading") << 4 << 100;
    QTest::newRow("connected") << 16 << 100;
}

void tst_MainWindow::connectActionSendsByState()
{
    QFETCH(int, state);
    QFETCH(int, taskId);
    writeSettings([](AppSettings& s) { s.connectionParams.dlmsParams.Association = 48; });
    makeWindow();
    TestButton button(QStringLiteral("Запись"), 70, true, true);
    find<KRSingleTypeTabWidget>("windowContainer")->createTab(&button);
    window->setCurrentMeterState(static_cast<DeviceState>(state));
    QList<int> ids;
    QList<AbstractTask*> pointers;
    connect(window.get(), &MainWindow::task, this, [&](AbstractTask* t) { ids << t->id(); pointers << t; });
    // The action is triggered twice with no state change between, because the state moves only
    // through setCurrentMeterState; the same id must be sent both times.
    find<KRConnectAction>()->trigger();
    find<KRConnectAction>()->trigger();
    QCOMPARE(ids, (QList<int>{taskId, taskId}));
    // The window's own task, sent again by the same pointer.
    QCOMPARE(pointers.at(0), pointers.at(1));
    // Once 100 is sent, read, write and export go off at once, without waiting for the state
    // change.
    if (taskId == 100) {
        QVERIFY(!find<KRReadAction>()->isEnabled());
        QVERIFY(!find<KRWriteAction>()->isEnabled());
        QVERIFY(!find<KRExportAction>()->isEnabled());
    }
}

void tst_MainWindow::stopOnlyWhileReadingOrWriting_data()
{
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("sent");
    QTest::newRow("connected") << 16 << false;
    QTest::newRow("reading") << 4 << true;
    QTest::newRow("writing") << 5 << true;
    QTest::newRow("stopping") << 6 << false;
    QTest::newRow("disconnected") << 1 << false;
}

void tst_MainWindow::stopOnlyWhileReadingOrWriting()
{
    QFETCH(int, state);
    QFETCH(bool, sent);
    MainWindow* w = makeWindow();
    w->setCurrentMeterState(static_cast<DeviceState>(state));
    QList<int> ids;
    connect(w, &MainWindow::task, this, [&](AbstractTask* t) { ids << t->id(); });
    w->stopReadWriteTask();
    // Only reading and writing send 101; in every other listed state the call sends nothing.
    QCOMPARE(ids, sent ? QList<int>{101} : QList<int>{});
}

namespace {

// A page that, when its tab closes with the meter, tells its button the reason it was given.
class EditsPage : public TestPage, public UnwrittenEdits
{
public:
    explicit EditsPage(QStringList& reasons)
        : TestPage(70, true, true)
        , reasons(reasons)
    {
    }
    bool holdsUnwrittenEdits() const override { return false; }
    void resumeAfterReconnect() override {}
    void offerToSaveEdits(const QString& reason) override { reasons << reason; }
    QStringList& reasons;
};

class EditsButton : public TestButton
{
public:
    EditsButton()
        : TestButton(QStringLiteral("Правка"), 70)
    {
    }
    // A new page is made at each createWidget, and all of them share the button's reasons list.
    QWidget* createWidget() override { return new EditsPage(reasons); }
    QStringList reasons;
};

} // namespace

// For example, "cdDn" means connected, then disconnecting with no press (the line was lost), then
// a press that must be ignored, then disconnected. The page is told the lost-line reason, while
// "cDdn" tells it the asked reason.
void tst_MainWindow::ignoredDisconnectLeavesNoTrace_data()
{
    // The states the window shows, each letter a press of Disconnect: c connected, s stopping,
    // d disconnecting, n disconnected (every tab closes).
    QTest::addColumn<QString>("states");
    QTest::addColumn<QString>("reason");
    const QString asked = QStringLiteral("Выполнено отключение от прибора учета.");
    const QString lost = QStringLiteral("Связь со счетчиком прервана.");
    QTest::newRow("asked while connected") << "cDdn" << asked;
    QTest::newRow("asked, then pressed again while disconnecting") << "cDdDn" << asked;
    QTest::newRow("asked while stopping") << "sDdn" << asked;
    QTest::newRow("ignored while the lost line disconnects") << "cdDn" << lost;
}

// Disconnect pressed while a stop or a disconnect is under way is not taken: when the link ends
// later, the pages that close are not told the user asked for it.
void tst_MainWindow::ignoredDisconnectLeavesNoTrace()
{
    QFETCH(QString, states);
    QFETCH(QString, reason);
    makeWindow();
    EditsButton button;
    find<KRSingleTypeTabWidget>("windowContainer")->createTab(&button);
    QCOMPARE(find<KRSingleTypeTabWidget>("windowContainer")->count(), 1);
    // Only these four letters set a state; a 'D' in the sequence triggers the connect action
    // instead.
    const QHash<QChar, DeviceState> shown{
        {'c', DeviceConnected}, {'s', DeviceStopping}, {'d', DeviceDisconnecting}, {'n', DeviceDisconnected}};
    for (const QChar step : states) {
        if (step == QLatin1Char('D'))
            find<KRConnectAction>()->trigger();
        else
            window->setCurrentMeterState(shown.value(step));
    }
    QCOMPARE(find<KRSingleTypeTabWidget>("windowContainer")->count(), 0);
    // Exactly one reason is expected, so a second press during disconnecting in "cDdDn" must not
    // add another.
    QCOMPARE(button.reasons, QStringList{reason});
}

void tst_MainWindow::readAndWriteActionsSendPageTasks()
{
    writeSettings([](AppSettings& s) { s.connectionParams.dlmsParams.Association = 48; });
    MainWindow* w = makeWindow();
    auto* tabs = find<KRSingleTypeTabWidget>("windowContainer");
    QList<int> ids;
    connect(w, &MainWindow::task, this, [&](AbstractTask* t) { ids << t->id(); });
    // Nothing is sent either here or after the plain tab, where the current page has no page
    // interfaces.
    w->readTask();  // no tab: nothing
    TestButton plain(QStringLiteral("Простая"), 0);
    tabs->createTab(&plain);
    w->readTask();  // no page interfaces: nothing
    TestButton button(QStringLiteral("Запись"), 70, true, true);
    tabs->createTab(&button);
    w->setCurrentMeterState(DeviceConnected);
    find<KRReadAction>()->trigger();
    find<KRWriteAction>()->trigger();
    find<KRExportAction>()->trigger();
    // Read sends the page's id 70 and write sends 71. Export sends no task at all; it only raises
    // the page's reports counter, checked below.
    QCOMPARE(ids, (QList<int>{70, 71}));
    QCOMPARE(static_cast<TestPage*>(tabs->currentWidget())->reports, 1);
}

// The second click comes before the state poll has seen the read begin.
void tst_MainWindow::doubleClickReadsOnce()
{
    MainWindow* w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto* tabs = find<KRSingleTypeTabWidget>("windowContainer");
    QList<int> ids;
    connect(w, &MainWindow::task, this, [&](AbstractTask* t) { ids << t->id(); });
    TestButton button(QStringLiteral("Запись"), 70, true, true);
    tabs->createTab(&button);
    w->setCurrentMeterState(DeviceConnected);
    QWidget* readButton = find<QToolBar>()->widgetForAction(find<KRReadAction>());
    QVERIFY(readButton);
    QTest::mouseClick(readButton, Qt::LeftButton);
    QTest::mouseClick(readButton, Qt::LeftButton);
    QCOMPARE(ids, QList<int>{70});
    // Once the read has begun and ended, the next click reads again.
    w->setCurrentMeterState(DeviceReading);
    w->setCurrentMeterState(DeviceConnected);
    QTest::mouseClick(readButton, Qt::LeftButton);
    QCOMPARE(ids, (QList<int>{70, 70}));
}

void tst_MainWindow::progressShownAndHidden()
{
    MainWindow* w = makeWindow();
    w->show();
    auto* bar = find<QProgressBar>("progressBar");
    w->setCurrentMeterState(DeviceReading);
    w->updateStatusBar(40);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->value(), 40);
    w->setCurrentMeterState(DeviceWriting);
    QVERIFY(bar->isVisible());
    w->setCurrentMeterState(DeviceConnected);
    QVERIFY(bar->isHidden());
    // A share shows the bar even while connected, because a progress can come after the state poll
    // has seen the batch end.
    w->updateStatusBar(10);
    QVERIFY(bar->isVisible());

    // A last progress that arrives after the state poll has seen the batch end: the batch's end,
    // which follows it, still hides the bar.
    w->updateStatusBar(100);
    QVERIFY(bar->isVisible());
    w->updateStatusBar(ProgressEnded);
    QVERIFY(bar->isHidden());
    // A batch of one request: a busy bar, no share.
    w->setCurrentMeterState(DeviceReading);
    // A maximum of 0 makes QProgressBar show a busy bar; a later share restores the maximum to
    // 100.
    w->updateStatusBar(ProgressBusy);
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum(), 0);
    w->updateStatusBar(ProgressEnded);
    QVERIFY(bar->isHidden());
    w->updateStatusBar(50);
    QCOMPARE(bar->maximum(), 100);
    QCOMPARE(bar->value(), 50);
}

void tst_MainWindow::connectResultRebuildsTree_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<QStringList>("groups");
    // Levels 48 and 32 get all seven groups, while 16 gets only the first and last.
    const QStringList all{"Дата и время", "Параметры электрической сети", "Энергия", "События",
                          "Управление нагрузкой", "Тарифное расписание", "Общие параметры"};
    QTest::newRow("configurator") << 48 << all;
    QTest::newRow("reader") << 32 << all;
    QTest::newRow("public client") << 16 << QStringList{"Дата и время", "Общие параметры"};
}

void tst_MainWindow::connectResultRebuildsTree()
{
    QFETCH(int, level);
    QFETCH(QStringList, groups);
    writeSettings([level](AppSettings& s) { s.connectionParams.dlmsParams.Association = level; });
    MainWindow* w = makeWindow();
    auto* panel = find<KRActionPanelWidget>("actionPanel");
    TestButton button(QStringLiteral("Чтение"), 20);
    find<KRSingleTypeTabWidget>("windowContainer")->createTab(&button);
    // Two rounds check that a second connect rebuilds the tree to the same groups instead of
    // adding to it.
    for (int round = 0; round < 2; ++round) {
        ConnectResult meter;
        w->pullResult(&meter);
        QStringList texts;
        for (int i = 0; i < panel->topLevelItemCount(); ++i) {
            auto* label = qobject_cast<QLabel*>(panel->tree()->itemWidget(panel->topLevelItem(i), 0));
            QVERIFY(label);
            texts << label->text();
        }
        QCOMPARE(texts, groups);
    }
    // Every group shows its picture, so the rows are of one height.
    panel->show();
    QVERIFY(QTest::qWaitForWindowExposed(panel));
    const int rowHeight = panel->tree()->visualItemRect(panel->topLevelItem(0)).height();
    for (int i = 0; i < panel->topLevelItemCount(); ++i) {
        QVERIFY2(!panel->topLevelItem(i)->icon(0).pixmap(40).isNull(), qPrintable(groups.at(i)));
        QCOMPARE(panel->tree()->visualItemRect(panel->topLevelItem(i)).height(), rowHeight);
    }
    // The connect results feed the tree, not the open page, so the page's results stay empty.
    QVERIFY(static_cast<TestPage*>(find<KRSingleTypeTabWidget>("windowContainer")->currentWidget())->results.isEmpty());
}

// The current tab's page alone gets a result; the user may switch tabs while results still come.
void tst_MainWindow::resultsGoToCurrentPageOnly()
{
    MainWindow* w = makeWindow();
    auto* tabs = find<KRSingleTypeTabWidget>("windowContainer");
    TestResult result;
    w->pullResult(&result);  // no tab: dropped
    TestButton first(QStringLiteral("Первая"), 20);
    TestButton second(QStringLiteral("Вторая"), 30);
    TestButton plain(QStringLiteral("Простая"), 0);
    tabs->createTab(&first);
    tabs->createTab(&second);
    tabs->createTab(&plain);
    w->pullResult(&result);  // page without ResultHandler: dropped
    tabs->setCurrentIndex(1);
    w->pullResult(&result);
    tabs->setCurrentIndex(0);
    w->pullResult(&result);
    w->pullResult(&result);
    QCOMPARE(static_cast<TestPage*>(tabs->widget(0))->results.size(), 2);
    QCOMPARE(static_cast<TestPage*>(tabs->widget(1))->results.size(), 1);
}

void tst_MainWindow::clockPageIgnoresForeignResults()
{
    MainWindow* w = makeWindow();
    auto* tabs = find<KRSingleTypeTabWidget>("windowContainer");
    auto* clock = new KRDateTimeWidget();
    tabs->addTab(clock, QStringLiteral("Часы"));
    TestResult foreign;
    w->pullResult(&foreign);
    // The clock page's tasks are ids 10 and 11, the clock read and the Custom route in the task
    // table; index 2 gives no task.
    QCOMPARE(clock->task(0)->id(), 10);
    QCOMPARE(clock->task(1)->id(), 11);
    QVERIFY(!clock->task(2));
    // A foreign result is no reading of the clock: Write stays off.
    QVERIFY(clock->enableTask(0) && !clock->enableTask(1) && !clock->enableTask(2));
}

// A resize reaches the file without a close, through the window's timed save, within five seconds.
// Maximizing is saved the same way but keeps the last normal size, 900.
void tst_MainWindow::resizeSavedByTimer()
{
    writeNormalWindowSettings();
    MainWindow* w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QCOMPARE(w->size(), QSize(800, 600));
    w->resize(900, 650);
    QTRY_COMPARE_WITH_TIMEOUT(readSettings().windowParams.Width, 900u, 5000);
    QCOMPARE(readSettings().windowParams.Height, 650u);
    QCOMPARE(readSettings().windowParams.Maximized, false);

    w->showMaximized();
    QTRY_COMPARE_WITH_TIMEOUT(readSettings().windowParams.Maximized, true, 5000);
    // While maximised the last normal size stays.
    QCOMPARE(readSettings().windowParams.Width, 900u);
}

void tst_MainWindow::resizeSavedOnCloseWithinTheSecond()
{
    writeNormalWindowSettings();
    MainWindow* w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // The 1500 ms wait lets the save from start-up finish. The resize is then followed at once by
    // close, so only a save at close can put 1000 x 700 into the file.
    QTest::qWait(1500);  // let the start-up save pass
    w->resize(1000, 700);
    w->close();
    const AppSettings saved = readSettings();
    QCOMPARE(saved.windowParams.Width, 1000u);
    QCOMPARE(saved.windowParams.Height, 700u);
}

// A damaged file or a password that does not decipher: the window's size is not worth the
// connection settings the file still holds.
void tst_MainWindow::fileNotReadWholeIsNotRewritten_data()
{
    // Neither content can be read whole: the first stops inside the Port element, and the second
    // has a password that does not decipher.
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("truncated") << QByteArray("<?xml version=\"1.0\"?><Settings><Window><Maximized>false</Maximized>"
                                             "</Window><Connection><Net><HostName>10.0.0.7</HostName><Port>40");
    QTest::newRow("password that does not decipher")
        << QByteArray("<?xml version=\"1.0\"?><Settings><Window><Maximized>false</Maximized></Window><Connection>"
                      "<Dlms><Association>Read</Association><Password>bm90IG91ciBrZXk=</Password></Dlms></Connection>"
                      "</Settings>");
}

void tst_MainWindow::fileNotReadWholeIsNotRewritten()
{
    QFETCH(QByteArray, content);
    {
        QFile file(QStringLiteral("ConfigKorvane.xml"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(content), qint64(content.size()));
    }
    MainWindow* w = makeWindow();
    // Told in the window, not only on the debug stream.
    const QString log = find<KRLogWidget>("log")->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("Файл настроек ConfigKorvane.xml поврежден и прочитан не полностью")),
             qPrintable(log));
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    w->resize(900, 650);
    w->close();
    QFile file(QStringLiteral("ConfigKorvane.xml"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // After a resize and close, the file must still hold the exact bytes written, so no save
    // replaced it.
    QCOMPARE(file.readAll(), content);
}

void tst_MainWindow::settingsFileNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("FIFO without a writer") << "fifo";
    QTest::newRow("FIFO with a writer streaming comments") << "streaming fifo";
    QTest::newRow("folder") << "folder";
}

// What stands in the settings file's place is no file: the window opens at once with the defaults,
// says why, and leaves it where it is.
void tst_MainWindow::settingsFileNotARegularFile()
{
    QFETCH(QString, kind);
    // The row's kind, a FIFO with or without a writer or a folder, is put at the settings path.
    // The window must not block on it, and no save may replace it.
    const NotAFile standIn(QStringLiteral("ConfigKorvane.xml"), kind);
    QVERIFY(standIn.isValid());
    MainWindow* w = makeWindow();
    QVERIFY2(!standIn.hadToFreeWaiter(), "the window waited on the FIFO until the watchdog set it free");
    const QString log = find<KRLogWidget>("log")->toPlainText();
    QVERIFY2(log.contains(QStringLiteral("Файл настроек ConfigKorvane.xml не прочитан: это не обычный файл (канал, "
                                         "устройство или папка). Настройки взяты по умолчанию")),
             qPrintable(log));
    QVERIFY(w->isMaximized() || w->windowState() & Qt::WindowMaximized);
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // Returning to normal size before resizing makes a real size change, so both the timed save
    // and the save at close are attempted on the path.
    w->showNormal();
    w->resize(900, 650);
    w->close();
    QVERIFY(!standIn.hadToFreeWaiter());
    QVERIFY(standIn.stillThere());
}

void tst_MainWindow::failedWindowSaveToldOnce_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("reason");
    // The disk-full row expects the system's text for EFBIG, the error of a write past the file
    // size limit; the read-only row expects the program's own text.
    QTest::newRow("disk full") << false << qt_error_string(EFBIG);
    // Also for root, whom the system lets write anything.
    QTest::newRow("read-only file") << true << "файл защищён от записи";
}

// The window's own save fails (the disk is full, or the user made the file read-only): it says so
// once, not at every try, and what it could not save is written at the next chance, here the exit.
void tst_MainWindow::failedWindowSaveToldOnce()
{
    // The saves are broken, then the window is resized and told once. A second resize and the
    // close bring no second message. After the file is writable again it still holds width 800,
    // and the next close writes the held 950 x 660.
    QFETCH(bool, readOnly);
    QFETCH(QString, reason);
    writeNormalWindowSettings();
    MainWindow* w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    KRLogWidget* log = find<KRLogWidget>("log");
    const QString told = QStringLiteral("Настройки окна не сохранены в файл ConfigKorvane.xml: %1.").arg(reason);
    // The permissions are kept so the file can be made writable again before the later saves.
    const QFileDevice::Permissions writable = QFile::permissions(QStringLiteral("ConfigKorvane.xml"));
    {
        std::unique_ptr<FileSizeLimit> full;
        if (readOnly) {
            QVERIFY(QFile::setPermissions(QStringLiteral("ConfigKorvane.xml"), QFileDevice::ReadOwner));
        } else {
            // The limit object is destroyed at the end of this block, before the saves that must
            // succeed.
            full = std::make_unique<FileSizeLimit>(100);
            QVERIFY(full->isActive());
        }
        w->resize(900, 650);
        QTRY_VERIFY_WITH_TIMEOUT(log->toPlainText().contains(told), 5000);
        w->resize(950, 660);
        w->close();
    }
    QCOMPARE(log->toPlainText().count(told), 1);
    QVERIFY(QFile::setPermissions(QStringLiteral("ConfigKorvane.xml"), writable));
    QCOMPARE(readSettings().windowParams.Width, 800u);
    w->show();
    w->close();
    QCOMPARE(readSettings().windowParams.Width, 950u);
    QCOMPARE(readSettings().windowParams.Height, 660u);
}

// The file is removed after start-up, so a file can only appear again through a save. Choosing the
// unit already set (1) must write nothing within 1.5 s, while choosing 2 must write it.
void tst_MainWindow::sameDisplayUnitWritesNothing()
{
    writeSettings([](AppSettings& s) { s.windowParams.PhysicalQuantity = 1; });
    MainWindow* w = makeWindow();
    w->show();
    QTest::qWait(1500);
    QVERIFY(QFile::remove(QStringLiteral("ConfigKorvane.xml")));
    w->updateDisplayParameters(1);
    QTest::qWait(1500);
    QVERIFY(!QFile::exists(QStringLiteral("ConfigKorvane.xml")));
    w->updateDisplayParameters(2);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("ConfigKorvane.xml")), 5000);
    QCOMPARE(readSettings().windowParams.PhysicalQuantity, 2);
}

// The connection dialog saves its own copy; the window's save must not put the old one back.
void tst_MainWindow::saveKeepsConnectionSavedMeanwhile()
{
    writeSettings([](AppSettings& s) {
        s.windowParams.Maximized = false;
        s.connectionParams.netParams.HostName = QStringLiteral("10.0.0.1");
    });
    MainWindow* w = makeWindow();
    w->show();
    QTest::qWait(1500);
    // Written behind the open window's back, like the connection dialog's save. The window's later
    // save must keep this host and password, so it merges its own fields into the file as it is
    // now, not as read at start.
    writeSettings([](AppSettings& s) {
        s.windowParams.Maximized = false;
        s.connectionParams.netParams.HostName = QStringLiteral("10.0.0.2");
        s.connectionParams.dlmsParams.Password = readerPassword;
    });
    w->updateDisplayParameters(2);
    QTRY_COMPARE_WITH_TIMEOUT(readSettings().windowParams.PhysicalQuantity, 2, 5000);
    QCOMPARE(readSettings().connectionParams.netParams.HostName, QStringLiteral("10.0.0.2"));
    QCOMPARE(readSettings().connectionParams.dlmsParams.Password, readerPassword);
}

void tst_MainWindow::startMeter()
{
    QString error;
    // The simulator's clock is fixed at a set date and time, and listenTcp returns the port it
    // got, 0 if it could not listen.
    const MeterDescription description =
        MeterDescription::load(MeterDescription::meterDirectory() + QStringLiteral("/single-fw512.json"), error);
    QVERIFY2(description.isValid(), qPrintable(error));
    server = std::make_unique<MeterServer>(description, QDateTime(QDate(2024, 2, 15), QTime(12, 0)));
    port = server->listenTcp();
    QVERIFY2(port != 0, qPrintable(server->errorString()));
}

KRStartup* tst_MainWindow::makeStartup(quint16 tcpPort, const std::function<void(AppSettings&)>& adjust)
{
    // The settings are written before KRStartup is built, so start-up reads them. PhysicalId 16
    // and LogicalId 1 appear as "(16/1)" in the connected label. adjust runs last, so it can
    // override any field set here, for example MediaType.
    writeSettings([tcpPort, &adjust](AppSettings& s) {
        s.windowParams.Maximized = false;
        s.connectionParams.MediaType = 1;
        s.connectionParams.netParams.HostName = QStringLiteral("127.0.0.1");
        s.connectionParams.netParams.Port = tcpPort;
        s.connectionParams.dlmsParams.Association = 32;
        s.connectionParams.dlmsParams.Password = readerPassword;
        s.connectionParams.dlmsParams.MaxWaitTime = 2;
        s.connectionParams.dlmsParams.PhysicalId = 16;  // the simulator's address
        s.connectionParams.dlmsParams.LogicalId = 1;
        if (adjust)
            adjust(s);
    });
    // The tests run under a QApplication, which KRStartup takes by reference.
    startup = std::make_unique<KRStartup>(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    return startup.get();
}

void tst_MainWindow::startupWiring()
{
    // Nothing listens on 4059 and no connect is triggered; the test only emits the dispatcher's
    // signals by hand.
    KRStartup* s = makeStartup(4059);
    QCOMPARE(qApp->styleSheet(), QStringLiteral("*{font-family: Helvetica;font-size: 11px;}"
                                                "QDialogButtonBox{dialogbuttonbox-buttons-have-icons: 0;button-layout: 2;}"));
    QVERIFY(QCoreApplication::testAttribute(Qt::AA_DontShowIconsInMenus));
    QVERIFY(s->translatorInstalled());
    // The device has been moved to its worker thread, which is already running once the startup
    // exists.
    QVERIFY(s->device()->workerThread->isRunning());
    QVERIFY(s->device()->thread() == s->device()->workerThread);

    MainWindow* w = s->window();
    KRDLMSContainerManager* dispatcher = s->dispatcher();
    emit dispatcher->signalOnTrace(QStringLiteral("7E_A0_07_03_21_93_0F_01_7E_"));
    // The log row ends with the trace text preceded by a space, which is the blank after the time
    // stamp.
    QVERIFY(find<KRLogWidget>("log")->document()->lastBlock().text().endsWith(QStringLiteral(" 7E_A0_07_03_21_93_0F_01_7E_")));
    emit dispatcher->signalStateDeviceInfo(DeviceReading);
    QCOMPARE(w->currentMeterState(), DeviceReading);
    emit dispatcher->signalNotifyProgress(55);
    QCOMPARE(find<QProgressBar>("progressBar")->value(), 55);
    {
        MessageBoxCloser closer;
        // The box is modal, so the emit returns only after the closer has closed it; its text and
        // title can be compared at once.
        emit dispatcher->signalErrorMessage(QStringLiteral("Отказ прибора"));
        QCOMPARE(closer.texts, QStringList{QStringLiteral("Отказ прибора")});
        QCOMPARE(closer.titles, QStringList{QStringLiteral("Ошибка")});
    }
    emit dispatcher->signalStateDeviceInfo(DeviceDisconnected);
    ConnectResult meter;
    meter.serialNumber = QStringLiteral("0114005121");
    emit dispatcher->pushResult(&meter);
    emit dispatcher->signalStateDeviceInfo(DeviceConnected);
    // The connect result carries no ids, so the label shows "(0/0)".
    QVERIFY(find<QLabel>("stateLabel")->text().startsWith(QStringLiteral("Подключен прибор учета 0114005121 (0/0) на ")));
    // Window to dispatcher: a task and a closed tab's read-task id arrive without complaint.
    QSignalSpy states(dispatcher, &KRDLMSContainerManager::signalStateDeviceInfo);
    emit w->closeTabWindowWithIdTask(10);
}

// A settings write killed before its rename leaves the enciphered password in a temporary file
// beside the settings file; the next start removes it, and only it.
void tst_MainWindow::startRemovesStaleSettingsWrites()
{
    // Each file gets 11 bytes, the length of "<Settings/>", and a modification time age seconds in
    // the past: 3600 for an hour old, 0 for now.
    const auto makeFile = [](const QString& name, qint64 age) {
        QFile file(name);
        return file.open(QIODevice::WriteOnly) && file.write("<Settings/>") == 11 && file.flush()
               && file.setFileTime(QDateTime::currentDateTime().addSecs(-age), QFileDevice::FileModificationTime);
    };
    QVERIFY(makeFile(QStringLiteral("ConfigKorvane.xml.korvane-tmp-qWeRtY"), 3600));
    // The user's own copies, whatever they are called.
    QVERIFY(makeFile(QStringLiteral("ConfigKorvane.xml.old"), 3600));
    QVERIFY(makeFile(QStringLiteral("ConfigKorvane.xml.backup"), 3600));
    // Written after this process started: another instance may be about to rename it.
    QVERIFY(makeFile(QStringLiteral("ConfigKorvane.xml.korvane-tmp-aSdFgH"), 0));
    makeStartup(4059);
    // Only the hour-old file with the temporary-file pattern goes. The user's .old and .backup
    // copies stay, and so does the temporary file written now.
    QVERIFY(!QFile::exists(QStringLiteral("ConfigKorvane.xml.korvane-tmp-qWeRtY")));
    QVERIFY(QFile::exists(QStringLiteral("ConfigKorvane.xml.old")));
    QVERIFY(QFile::exists(QStringLiteral("ConfigKorvane.xml.backup")));
    QVERIFY(QFile::exists(QStringLiteral("ConfigKorvane.xml.korvane-tmp-aSdFgH")));
}

void tst_MainWindow::connectAndDisconnectThroughActions()
{
    startMeter();
    KRStartup* s = makeStartup(port);
    MessageBoxCloser closer;
    MainWindow* w = s->window();
    w->show();
    find<KRConnectAction>()->trigger();
    // A real connect to the simulator may take up to 30 s. The label shows the simulator's serial
    // number with the physical and logical ids from the settings.
    QTRY_COMPARE_WITH_TIMEOUT(w->currentMeterState(), DeviceConnected, 30000);
    QCOMPARE(find<QLabel>("stateLabel")->text(),
             QStringLiteral("Подключен прибор учета 0114005121 (16/1) на 127.0.0.1:%1").arg(port));
    QCOMPARE(find<KRConnectAction>()->text(), QStringLiteral("Отключить"));
    QVERIFY(find<KRActionPanelWidget>("actionPanel")->isEnabled());
    // The level is 32, which gives all seven groups, as in connectResultRebuildsTree.
    QCOMPARE(find<KRActionPanelWidget>("actionPanel")->topLevelItemCount(), 7);
    QVERIFY(!find<KRToolsAction>()->isEnabled());

    KRLogWidget* log = find<KRLogWidget>("log");
    // The log adds rows in batches, so it is read only once no rows wait.
    QTRY_COMPARE(log->waitingRows(), 0);
    QVERIFY(log->document()->blockCount() >= 4);
    // The window's stamp and a blank, then the trace text as it came (" Tx: 7E_..." and so on).
    const QRegularExpression row(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d  [TR]x: 7E_"));
    int frames = 0;
    for (QTextBlock block = log->document()->firstBlock(); block.isValid(); block = block.next())
        frames += row.match(block.text()).hasMatch() ? 1 : 0;
    QVERIFY2(frames >= 4, qPrintable(log->toPlainText()));
    QVERIFY(log->toPlainText().contains(QStringLiteral("  Rx: 7E_")));
    QVERIFY2(!log->toPlainText().contains(readerPassword), "the password must not reach the log");

    TestButton button(QStringLiteral("Чтение"), 20);
    find<KRSingleTypeTabWidget>("windowContainer")->createTab(&button);
    QVERIFY(find<KRReadAction>()->isEnabled());

    find<KRConnectAction>()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(w->currentMeterState(), DeviceDisconnected, 30000);
    QCOMPARE(find<QLabel>("stateLabel")->text(), QStringLiteral("Нет подключенного прибора учета "));
    QCOMPARE(find<KRConnectAction>()->text(), QStringLiteral("Подключить"));
    // Disconnecting closes the tab opened while connected and enables Tools again; no box may have
    // opened during either step.
    QCOMPARE(find<KRSingleTypeTabWidget>("windowContainer")->count(), 0);
    QVERIFY(find<KRToolsAction>()->isEnabled());
    QCOMPARE(closer.texts, QStringList());
}

void tst_MainWindow::exchangeLogAndTrace_data()
{
    QTest::addColumn<int>("association");
    QTest::addColumn<int>("limit");
    // A limit of 3 forces the log to drop rows, while 1000 keeps every row of one connect.
    QTest::newRow("reader, three rows kept") << 32 << 3;
    QTest::newRow("configurator, high-level authentication") << 48 << 1000;
}

// A connect fills the log and the trace: the log shows the newest rows of its limit in the order
// they came, the trace keeps every frame the log was handed, and at level 48 neither shows the
// challenges or their answers.
void tst_MainWindow::exchangeLogAndTrace()
{
    QFETCH(int, association);
    QFETCH(int, limit);
    startMeter();
    KRStartup* s = makeStartup(port, [association, limit](AppSettings& settings) {
        settings.connectionParams.dlmsParams.Association = association;
        settings.windowParams.MaxCountRowsLog = quint32(limit);
    });
    // Keep-alive is off so no frames arrive after the connect and change the counts being
    // compared.
    s->dispatcher()->EnableDisableDeviceKeepAlive(false);
    QSignalSpy handed(s->dispatcher(), &KRDLMSContainerManager::signalOnTrace);
    MessageBoxCloser closer;
    s->window()->show();
    find<KRConnectAction>()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(s->window()->currentMeterState(), DeviceConnected, 30000);

    // A reply that came in several reads was handed over growing; the trace has its whole text once.
    const auto handedTexts = [&handed] {
        QStringList texts;
        for (const QList<QVariant>& args : handed)
            texts << args.at(0).toString();
        return texts;
    };
    const auto traced = [] {
        QFile file(QStringLiteral("trace.txt"));
        QStringList texts;
        if (!file.open(QIODevice::ReadOnly))
            return texts;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
            // Keeps what follows the first ": " on each trace line and skips lines left empty.
            const QString text = line.mid(line.indexOf(QStringLiteral(": ")) + 2);
            if (!text.isEmpty())
                texts << text;
        }
        return texts;
    };
    // Merges a receive text that grows over several reads. If " Rx: 7E_A0" is followed by " Rx:
    // 7E_A0_07_...", the longer text replaces the shorter, so the handed list can be compared with
    // the trace, which has each reply once.
    const auto collapsed = [](const QStringList& texts) {
        QStringList whole;
        for (const QString& text : texts) {
            if (!whole.isEmpty() && text.startsWith(QStringLiteral(" Rx: ")) && text.startsWith(whole.last()))
                whole.last() = text;
            else
                whole << text;
        }
        return whole;
    };
    QTRY_COMPARE(collapsed(handedTexts()), traced());
    KRLogWidget* log = find<KRLogWidget>("log");
    QTRY_COMPARE(log->waitingRows(), 0);
    const QStringList texts = handedTexts();
    // With the small limit, more texts than the limit must have been handed over, or dropping rows
    // would go untested.
    if (limit < 1000)
        QVERIFY(texts.size() > limit);
    // With limit 3 and, for example, 20 handed texts, the log holds 3 rows equal to texts 17, 18
    // and 19. mid(9) removes the eight-character time stamp and its blank, leaving the handed text
    // with its own leading space.
    const int kept = qMin(limit, texts.size());
    QCOMPARE(log->document()->blockCount(), kept);
    int index = texts.size() - kept;
    for (QTextBlock row = log->document()->firstBlock(); row.isValid(); row = row.next(), ++index)
        QCOMPARE(row.text().mid(9), texts.at(index));

    if (association == 48) {
        const QString shown = log->toPlainText();
        // Sixteen "**_" groups stand where the 16 bytes after each of the four field prefixes
        // were.
        const QString stars = QStringLiteral("**_").repeated(16);
        for (const QString& field :
             {QStringLiteral("_AC_12_80_10_"), QStringLiteral("_AA_12_80_10_"),
              QStringLiteral("_00_00_28_00_00_FF_01_01_09_10_"), QStringLiteral("_C7_01_C1_00_01_00_09_10_")})
            QVERIFY2(shown.contains(field + stars), qPrintable(field));
        QByteArray answer;
        // The last Action request on class 15 that the simulator recorded, without its first two
        // bytes, is the answer checked below.
        for (const dlms::server::RequestRecord& request : server->sessions().requests()) {
            if (request.service == dlms::server::Service::Action && request.classId == 15)
                answer
                    = QByteArray(reinterpret_cast<const char*>(request.value.data()), int(request.value.size())).mid(2);
        }
        QCOMPARE(answer.size(), 16);
        const QString trace = traced().join(QLatin1Char('\n'));
        // Every four-byte run of the 16-byte answer, 13 runs in all, written in the log's
        // upper-case hex with underscores, must appear in neither the log nor the trace.
        for (int i = 0; i + 4 <= answer.size(); ++i) {
            const QString run = QString::fromLatin1(answer.mid(i, 4).toHex('_').toUpper()) + QLatin1Char('_');
            QVERIFY2(!shown.contains(run) && !trace.contains(run), qPrintable(run));
        }
    }
    QCOMPARE(closer.texts, QStringList());
}

void tst_MainWindow::errorTextReachesMessageBox()
{
    QTcpServer probe;
    // Listening once and closing again gives a local port with nothing listening on it.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 deadPort = probe.serverPort();
    probe.close();
    KRStartup* s = makeStartup(deadPort);
    MessageBoxCloser closer;
    s->window()->show();
    find<KRConnectAction>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!closer.texts.isEmpty(), 60000);
    QCOMPARE(closer.titles.first(), QStringLiteral("Ошибка"));
    QVERIFY(!closer.texts.first().isEmpty());
    // The state must fall back below DeviceConnecting, to none or disconnected, and the action
    // must offer connecting again.
    QTRY_VERIFY_WITH_TIMEOUT(s->window()->currentMeterState() < DeviceConnecting, 60000);
    QCOMPARE(find<KRConnectAction>()->text(), QStringLiteral("Подключить"));
}

// An unplugged USB adapter: the user learns it from a box and from the status bar.
void tst_MainWindow::portThatCannotOpenIsReported()
{
    // The TCP port is unused here because MediaType 0 selects the serial port, whose path lies in
    // a folder that does not exist.
    KRStartup* s = makeStartup(0, [](AppSettings& settings) {
        settings.connectionParams.MediaType = 0;
        settings.connectionParams.serialParams.PortName = QStringLiteral("/nonexistent/ttyUSB7");
    });
    MessageBoxCloser closer;
    s->window()->show();
    find<KRConnectAction>()->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!closer.texts.isEmpty(), 20000);
    QVERIFY2(closer.texts.first().startsWith(QStringLiteral("Не удалось открыть порт /nonexistent/ttyUSB7")),
             qPrintable(closer.texts.first()));
    QTRY_COMPARE(s->window()->currentMeterState(), DeviceDisconnected);
    // The disconnected label carries the box's text after a dash.
    QCOMPARE(find<QLabel>("stateLabel")->text(),
             QStringLiteral("Нет подключенного прибора учета — ") + closer.texts.first());
    QCOMPARE(find<KRConnectAction>()->text(), QStringLiteral("Подключить"));
}

void tst_MainWindow::unopenedDocumentShownInBox()
{
    makeWindow();
    MessageBoxCloser closer;
    emit find<KRDocumentationMenu>()->documentNotOpened(QStringLiteral("Не удалось открыть документ"));
    QCOMPARE(closer.texts, QStringList{QStringLiteral("Не удалось открыть документ")});
    QCOMPARE(closer.titles, QStringList{QStringLiteral("Ошибка")});
    // Not a connect failure: the status keeps its text.
    QCOMPARE(find<QLabel>("stateLabel")->text(), QStringLiteral("Нет подключенного прибора учета"));
}

// Every connect rebuilds the navigation tree; what the last one built must be all that is left,
// in objects and in memory (the icons' rendered pixmaps once grew by about 15 KB a connect, and the
// button rows' blank pixmaps, drawn disabled, by about 21 KB). The tree is opened and the window
// drawn in both states, as a user sees it.
void tst_MainWindow::connectsKeepNothing()
{
    writeSettings([](AppSettings& s) { s.connectionParams.dlmsParams.Association = 48; });
    MainWindow* w = makeWindow();
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    // One round: a connect result, the tree expanded and the window grabbed in the connected and
    // the disconnected state. Posted deletions are then delivered, so objects freed with
    // deleteLater do not count as kept.
    const auto connectOnce = [w] {
        ConnectResult meter;
        meter.serialNumber = QStringLiteral("0114005121");
        w->pullResult(&meter);
        w->findChild<KRTreeButtonWidget*>()->expandAll();
        w->grab();
        w->setCurrentMeterState(DeviceConnected);
        QCoreApplication::processEvents();
        w->grab();
        w->setCurrentMeterState(DeviceDisconnecting);
        w->setCurrentMeterState(DeviceDisconnected);
        QCoreApplication::processEvents();
        w->grab();
        // What the event loop does between two connects.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // Five rounds first let one-time allocations settle before objects and bytes are counted.
    for (int i = 0; i < 5; ++i)
        connectOnce();
    const int objects = w->findChildren<QObject*>().size();
#if defined(__SANITIZE_ADDRESS__)
    const size_t bytes = __sanitizer_get_current_allocated_bytes();
#endif
    const int connects = 100;
    for (int i = 0; i < connects; ++i)
        connectOnce();
    QCOMPARE(w->findChildren<QObject*>().size(), objects);
#if defined(__SANITIZE_ADDRESS__)
    const qint64 grown = qint64(__sanitizer_get_current_allocated_bytes()) - qint64(bytes);
    // The limit is 100 bytes a connect on average, 10000 bytes over the 100 rounds.
    QVERIFY2(grown < connects * 100, qPrintable(QStringLiteral("%1 bytes a connect").arg(grown / connects)));
#endif
}

void tst_MainWindow::exitStatusAndWorkerJoined()
{
    startMeter();
    KRStartup* s = makeStartup(port);
    MessageBoxCloser closer;
    find<KRConnectAction>()->trigger();
    QTRY_COMPARE_WITH_TIMEOUT(s->window()->currentMeterState(), DeviceConnected, 30000);

    // The exit action closes the window, which ends the event loop normally.
    QTimer::singleShot(100, find<KRExitAction>(), &QAction::trigger);
    QCOMPARE(s->exec(), 0);

    QStringList order;
    QThread* worker = s->device()->workerThread;
    // The direct connections record each event as it is emitted, in the worker thread for
    // finished, with no event loop needed after exec() has returned.
    connect(worker, &QThread::finished, worker, [&order] { order << QStringLiteral("worker finished"); },
            Qt::DirectConnection);
    connect(s->device(), &QObject::destroyed, this, [&order] { order << QStringLiteral("device destroyed"); },
            Qt::DirectConnection);
    startup.reset();
    // Destroying the startup must finish the worker thread before the device is destroyed.
    QCOMPARE(order, (QStringList{QStringLiteral("worker finished"), QStringLiteral("device destroyed")}));
}

KORVANE_TEST(tst_MainWindow)
#include "tst_mainwindow.moc"
