/*
 * Sets up the program around the application object: it removes stale temporary settings files,
 * sets style and fonts, and builds the device, the dispatcher with its task routes, the translator
 * and the main window. It then wires window and dispatcher by signals in both directions: tasks go
 * from window to dispatcher, while results, trace text, device state, progress and errors come
 * back. exec shows the window and runs the loop, and the destructor tears everything down in a
 * fixed order.
 */
#include "app/krstartup.h"

#include "app/krtaskroutes.h"
#include "app/mainwindow.h"
#include "app/xmlsettingshelper.h"
#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"

#include <QApplication>
#include <QDateTime>
#include <QStyleFactory>
#include <QSysInfo>
#include <QTranslator>

namespace {

// Taken before main() runs: temporary files written before it are no write of this process.
const QDateTime processStarted = QDateTime::currentDateTimeUtc();

} // namespace

KRStartup::KRStartup(QApplication& application) : application(application)
{
    XmlSettingsHelper().RemoveStaleTemporaryFiles(processStarted);
    // On a system reporting product version 10, the Fusion style replaces the native one.
    if (QSysInfo::productVersion().toInt() == 10)
        QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QCoreApplication::setAttribute(Qt::AA_DontShowIconsInMenus);
    application.setStyleSheet(QStringLiteral("*{font-family: Helvetica;font-size: 11px;}"
                                             "QDialogButtonBox{dialogbuttonbox-buttons-have-icons: 0;button-layout: 2;}"));

    meterDevice = new OrlitDLMSDevice();
    containerManager = new KRDLMSContainerManager(meterDevice);
    installTaskRoutes(*containerManager);

    translator = new QTranslator();
    // Installed only if the resource loaded; translatorInstalled also exposes the flag.
    translatorLoaded = translator->load(QStringLiteral(":/i18n/qtbase_ru"), QString(), QString(), QString());
    if (translatorLoaded)
        QCoreApplication::installTranslator(translator);

    mainWindow = new MainWindow();
    QObject::connect(mainWindow, &MainWindow::task, containerManager, &KRDLMSContainerManager::pullTask);
    QObject::connect(containerManager, &KRDLMSContainerManager::pushResult, mainWindow, &MainWindow::pullResult);
    QObject::connect(containerManager, &KRDLMSContainerManager::signalOnTrace, mainWindow, &MainWindow::showLog);
    QObject::connect(containerManager, &KRDLMSContainerManager::signalStateDeviceInfo, mainWindow,
                     &MainWindow::setCurrentMeterState);
    QObject::connect(containerManager, &KRDLMSContainerManager::signalNotifyProgress, mainWindow,
                     &MainWindow::updateStatusBar);
    QObject::connect(mainWindow, &MainWindow::closeTabWindowWithIdTask, containerManager,
                     &KRDLMSContainerManager::cleanTask);
    QObject::connect(containerManager, &KRDLMSContainerManager::signalErrorMessage, mainWindow,
                     &MainWindow::errorMessage);
}

KRStartup::~KRStartup()
{
    // The dispatcher goes first, since it was built on the device.
    delete containerManager;
    // The device stops its exchange, closes the link on its worker and joins that thread before it
    // frees anything the worker uses.
    delete meterDevice;
    delete mainWindow;
    // Removed before deletion, so the application holds no pointer to a freed translator.
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

int KRStartup::exec()
{
    mainWindow->show();
    return application.exec();
}
