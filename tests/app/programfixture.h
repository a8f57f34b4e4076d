#pragma once

// The whole program driven as a user drives it: a simulator meter on TCP, the settings file that
// points at it, the program started as main() starts it, the tool bar's Connect, the buttons of
// the navigation tree and the message boxes answered as they come.
#include "app/krstartup.h"
#include "meterfixture.h"
#include "sim/meterserver.h"

#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

class KRAbstractButton;
class KRActionPanelWidget;
class KRSingleTypeTabWidget;
class MainWindow;
class QWidget;

// Answers every message box that becomes the active modal widget and keeps its text. The answer
// defaults to Ok; a test that must confirm a question sets it to Yes.
class BoxAnswerer : public QObject
{
public:
    BoxAnswerer();

    QStringList texts;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    // Consulted for a modal widget that is no message box (a write dialog); it closes or drives it.
    std::function<void(QWidget*)> otherModal;
    // Called with each message box while it is open, before it is answered.
    std::function<void(QMessageBox*)> seen;
    // Consulted first for every modal widget: true leaves it to the test for now.
    std::function<bool(QWidget*)> hold;

private:
    QTimer timer;
};

class ProgramFixture
{
public:
    ProgramFixture();
    ~ProgramFixture();

    // Starts the simulator on the meter file (a name in the simulator's meter folder) and the
    // program at the given access level, and connects from the tool bar. False (with the reason
    // in `error`) when the connection did not come up within the wait.
    bool start(const QString& meterFile, int accessLevel);
    // Connects from the tool bar, as a user does once the line is back; false (with the reason in
    // `error`) when the connection did not come up within the wait.
    bool connect();
    // Another meter, of a file in the simulator's meter folder, answers where the first one did.
    bool replaceMeter(const QString& meterFile);
    // The settings file names this access level for the next connect.
    void setAccessLevel(int accessLevel);
    // The meter answers every frame `ms` late from now on; the line faults set before are gone.
    void answerLate(int ms);
    // The meter falls silent: it takes the next keep-alive's request, which comes at once, and
    // never answers it. True once the keep-alive waits on it.
    bool keepAliveOnSilentMeter();

    MainWindow* window() const;
    KRStartup* program() const { return startup.get(); }
    MeterServer* meter() const { return server.get(); }
    KRActionPanelWidget* panel() const;
    KRSingleTypeTabWidget* tabs() const;

    // The buttons of one group of the tree, expanded, in their order.
    QList<KRAbstractButton*> buttons(int group) const;
    // Every button of the tree, group by group.
    QList<KRAbstractButton*> allButtons() const;
    // The button whose caption is `caption`, or nullptr.
    KRAbstractButton* button(const QString& caption) const;
    // Presses the button and waits until its page is the current tab; the page, or nullptr.
    QWidget* open(KRAbstractButton* button);
    QWidget* open(const QString& caption);

    // Connected, no batch running on the device and the last one's results handed on (the window
    // hears of a batch end only at the dispatcher's next poll, so the device is asked).
    bool idle() const;
    // Results the dispatcher has handed to pages since start.
    int results() const { return resultCount; }

    BoxAnswerer boxes;
    QString error;
    // The link the settings file sets up, from the next start or access level on.
    SimulatorLink link;
    // Called with each meter as it starts, before the program reaches it.
    std::function<void(MeterServer&)> meterStarted;

private:
    bool startMeter(const QString& meterFile, quint16 onPort);

    QTemporaryDir workDir;
    QString previousDir;
    std::unique_ptr<MeterServer> server;
    std::unique_ptr<KRStartup> startup;
    int resultCount = 0;
    quint16 port = 0;
};
