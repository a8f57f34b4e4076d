#pragma once

class KRDLMSContainerManager;
class MainWindow;
class OrlitDLMSDevice;
class QApplication;
class QTranslator;

// What the program builds around the application object: style, style sheet, the device on its
// worker thread, the dispatcher, Qt's Russian texts and the main window, wired together. Destroyed
// in the reverse order of need: dispatcher, device (its worker thread joined first), window,
// translator.
class KRStartup
{
public:
    explicit KRStartup(QApplication& application);
    ~KRStartup();
    KRStartup(const KRStartup&) = delete;
    KRStartup& operator=(const KRStartup&) = delete;

    // Shows the window and runs the event loop; returns the loop's status.
    int exec();

    OrlitDLMSDevice* device() const { return meterDevice; }
    KRDLMSContainerManager* dispatcher() const { return containerManager; }
    MainWindow* window() const { return mainWindow; }
    bool translatorInstalled() const { return translatorLoaded; }

private:
    QApplication& application;
    OrlitDLMSDevice* meterDevice = nullptr;
    KRDLMSContainerManager* containerManager = nullptr;
    QTranslator* translator = nullptr;
    bool translatorLoaded = false;
    MainWindow* mainWindow = nullptr;
};
