/*
 * Runs the whole program against a simulator meter inside a test. The constructor moves into a
 * temporary directory. start() loads a meter description, listens on a local TCP port, writes
 * settings for that port, builds KRStartup and triggers the tool bar's connect action. BoxAnswerer
 * polls for the active modal widget and answers message boxes, so blocking dialogs do not stall
 * the test. Lookup helpers walk the navigation tree's groups to find buttons by caption, and
 * open() presses one and waits for its tab. The destructor drops the program before the simulator
 * and then restores the directory.
 */
#include "programfixture.h"

#include "app/appsettings.h"
#include "app/kractionpanelwidget.h"
#include "app/krconnectaction.h"
#include "app/krcreatewidgetbutton.h"
#include "app/krsingletypetabwidget.h"
#include "app/krtreebuttonwidget.h"
#include "app/mainwindow.h"
#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"
#include "meterfixture.h"
#include "sim/meterdescription.h"

#include <QApplication>
#include <QDir>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QtTest>

BoxAnswerer::BoxAnswerer()
{
    // The hooks run in a fixed order: hold can keep any modal widget from being touched, seen
    // comes next, and only then is the box answered and its text kept.
    QObject::connect(&timer, &QTimer::timeout, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal && hold && hold(modal))
            return;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (seen)
                seen(box);
            texts.append(box->text());
            // If the box has no button for `answer`, for example it offers only Ok while answer is
            // Yes, done() still closes it with that code.
            QAbstractButton* chosen = box->button(answer);
            if (chosen)
                chosen->click();
            else
                box->done(answer);
        } else if (modal && otherModal) {
            otherModal(modal);
        }
    });
    // A modal dialog runs its own event loop, and this timer fires inside it every 5 ms. That lets
    // the answerer close boxes while the code that opened them is still blocked.
    timer.start(5);
}

ProgramFixture::ProgramFixture()
{
    previousDir = QDir::currentPath();
    // Files written by relative path land in the temporary directory. The previous path is kept
    // for the destructor.
    QDir::setCurrent(workDir.path());
}

ProgramFixture::~ProgramFixture()
{
    // The program goes before the simulator it talks to, and the working directory is restored
    // only after both are gone.
    startup.reset();
    server.reset();
    QDir::setCurrent(previousDir);
}

bool ProgramFixture::start(const QString& meterFile, int accessLevel)
{
    // The first start passes port 0. replaceMeter later passes the port kept here, so the settings
    // written below stay valid.
    if (!startMeter(meterFile, 0))
        return false;
    writeSimulatorSettings(port, accessLevel, link);

    startup = std::make_unique<KRStartup>(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    // The dispatcher is both sender and context, so this counter stops counting once the program
    // is reset.
    QObject::connect(startup->dispatcher(), &KRDLMSContainerManager::pushResult, startup->dispatcher(),
                     [this] { ++resultCount; });
    startup->window()->show();
    return connect();
}

bool ProgramFixture::startMeter(const QString& meterFile, quint16 onPort)
{
    const MeterDescription description =
        MeterDescription::load(MeterDescription::meterDirectory() + "/" + meterFile, error);
    if (!description.isValid())
        return false;
    // The old server is destroyed before the new one is built. This frees its port before the new
    // one listens on the same port in replaceMeter.
    server.reset();
    server = std::make_unique<MeterServer>(description, QDateTime::currentDateTime());
    port = server->listenTcp(QHostAddress::LocalHost, onPort);
    // A port of 0 is how listenTcp reports that it could not listen.
    if (port == 0) {
        error = QStringLiteral("the simulator could not listen");
        return false;
    }
    if (meterStarted)
        meterStarted(*server);
    return true;
}

bool ProgramFixture::connect()
{
    // The number of boxes is counted first, so that only texts shown during this connect go into
    // `error`.
    const int shown = boxes.texts.size();
    startup->window()->findChild<KRConnectAction*>()->trigger();
    (void)QTest::qWaitFor([this, shown] { return idle() || boxes.texts.size() > shown; }, 30000);
    if (!idle()) {
        error = QStringLiteral("not connected: ") + boxes.texts.mid(shown).join(QStringLiteral("; "));
        return false;
    }
    return true;
}

bool ProgramFixture::replaceMeter(const QString& meterFile)
{
    return startMeter(meterFile, port);
}

void ProgramFixture::setAccessLevel(int accessLevel)
{
    writeSimulatorSettings(port, accessLevel, link);
}

void ProgramFixture::answerLate(int ms)
{
    ::answerLate(*server, ms);
}

bool ProgramFixture::keepAliveOnSilentMeter()
{
    OrlitDLMSDevice* device = startup->device();
    // Clearing the request log means any request recorded afterwards is the keep-alive's. The wait
    // then needs the keep-alive to be running and at least one request recorded, within 5 s, with
    // the interval cut to 200 ms.
    server->model().clearRequests();
    LineFaultPlan silent;
    silent.holdFromResponse = 1;
    server->setLineFaults(silent);
    startup->dispatcher()->setKeepAliveInterval(200);
    return QTest::qWaitFor(
        [this, device] { return device->IsKeepAliveRunning() && !server->model().requests().isEmpty(); }, 5000);
}

MainWindow* ProgramFixture::window() const
{
    return startup ? startup->window() : nullptr;
}

KRActionPanelWidget* ProgramFixture::panel() const
{
    return window()->findChild<KRActionPanelWidget*>(QStringLiteral("actionPanel"));
}

KRSingleTypeTabWidget* ProgramFixture::tabs() const
{
    return window()->findChild<KRSingleTypeTabWidget*>(QStringLiteral("windowContainer"));
}

QList<KRAbstractButton*> ProgramFixture::buttons(int group) const
{
    QList<KRAbstractButton*> found;
    // `group` is a top-level index. Rows whose widget is not a KRAbstractButton are skipped.
    QTreeWidgetItem* item = panel()->topLevelItem(group);
    item->setExpanded(true);
    for (int i = 0; i < item->childCount(); ++i) {
        if (auto* b = qobject_cast<KRAbstractButton*>(panel()->tree()->itemWidget(item->child(i), 0)))
            found << b;
    }
    return found;
}

QList<KRAbstractButton*> ProgramFixture::allButtons() const
{
    QList<KRAbstractButton*> found;
    for (int group = 0; group < panel()->topLevelItemCount(); ++group)
        found << buttons(group);
    return found;
}

KRAbstractButton* ProgramFixture::button(const QString& caption) const
{
    // If two buttons share a caption, the first in tree order wins.
    for (KRAbstractButton* b : allButtons()) {
        if (b->buttonName() == caption)
            return b;
    }
    return nullptr;
}

QWidget* ProgramFixture::open(KRAbstractButton* b)
{
    if (!b)
        return nullptr;
    const QString caption = b->buttonName();
    // The tree hides the button of a row scrolled out of sight; a user scrolls to it first.
    KRTreeButtonWidget* tree = panel()->tree();
    // The iterator visits every item, both groups and children, to find the row that holds `b`.
    for (QTreeWidgetItemIterator item(tree); *item; ++item) {
        if (tree->itemWidget(*item, 0) == b)
            tree->scrollToItem(*item);
    }
    if (!QTest::qWaitFor([b] { return b->isVisible(); }, 5000))
        return nullptr;
    QTest::mousePress(b, Qt::LeftButton);
    QTest::mouseRelease(b, Qt::LeftButton);
    KRSingleTypeTabWidget* area = tabs();
    // The page is recognised by its tab text equalling the button's caption. Without a match
    // within 5 s, nullptr is returned.
    const bool shown = QTest::qWaitFor(
        [area, &caption] { return area->count() > 0 && area->tabText(area->currentIndex()) == caption; }, 5000);
    return shown ? area->currentWidget() : nullptr;
}

QWidget* ProgramFixture::open(const QString& caption)
{
    return open(button(caption));
}

bool ProgramFixture::idle() const
{
    if (!startup || startup->window()->currentMeterState() != DeviceConnected || startup->device()->IsBatchRunning())
        return false;
    // A batch that has ended hands its results on at the dispatcher's next poll, which takes the
    // state's change.
    DeviceState current = DeviceNone;
    DeviceState previous = DeviceNone;
    startup->device()->GetStatus(current, previous);
    // A change still waiting for the next poll shows as current differing from previous, so only
    // equal states count as idle.
    return current == previous;
}
