/*
 * Manages a tab area keyed by button caption: createTab asks the button for its page once and
 * afterwards only brings the existing tab forward. Every close goes through removeTab, which hands
 * the page to release. A page closed while an event loop nested deeper than the one it was made in
 * still runs waits in a list that a timer checks, and is deleted when that loop returns. Before
 * deletion, a page that currently enables a read task and returns one has that task's id
 * signalled. The pane style follows whether tabs exist, and a right click on a tab opens the close
 * menu.
 */
#include "app/krsingletypetabwidget.h"

#include "app/krclosebutton.h"
#include "app/krcreatewidgetbutton.h"
#include "dispatch/abstracttask.h"
#include "dispatch/taskproducer.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMenu>
#include <QTabBar>
#include <QThread>
#include <QTimer>

namespace {
const char* const tabStyle =
    "QTabBar::tab{background: #F1F1F1;border-color: #B1B1B1;border-style: solid;border-width: 1px;padding: 4px;}"
    "QTabBar::tab:selected{background: white;border-color: #B1B1B1;border-bottom-color: #F1F1F1;"
    "border-style: solid;margin-bottom: -1px;}";
const char* const emptyPaneStyle =
    "QTabWidget::pane{background: #F1F1F1;border-color: #B1B1B1;border-style: solid;border-radius: 3px;"
    "border-width: 1px;position: absolute;}";
const char* const filledPaneStyle =
    "QTabWidget::pane{background: #F1F1F1;border-color: #B1B1B1;border-style: solid;border-radius: 3px;"
    "border-width: 1px;position: absolute;top: -0.1em;}";

// Nothing tells when a nested event loop has returned: a released page is looked at this often
// until it can go.
constexpr int releaseCheckMs = 100;

int loopLevel()
{
    return QThread::currentThread()->loopLevel();
}

bool descendsFrom(const QWidget* widget, const QWidget* ancestor)
{
    // Starts at the parent, so a widget never counts as its own descendant.
    for (const QWidget* w = widget->parentWidget(); w; w = w->parentWidget()) {
        if (w == ancestor)
            return true;
    }
    return false;
}
}

KRSingleTypeTabWidget::KRSingleTypeTabWidget(QWidget* parent) : QTabWidget(parent)
{
    setMinimumSize(200, 200);
    emptyTabBarStyleSheet();
    menu = new QMenu(this);
    menu->addAction(QIcon(), tr("Закрыть текущую вкладку"), this, &KRSingleTypeTabWidget::closeCurrent);
    menu->addAction(QIcon(), tr("Закрыть все, кроме текущей"), this, &KRSingleTypeTabWidget::closeAllButCurrent);
    menu->addAction(QIcon(), tr("Закрыть все вкладки"), this, &KRSingleTypeTabWidget::closeAll);
    connect(this, &QTabWidget::currentChanged, this, &KRSingleTypeTabWidget::changeStyleSheet);
    connect(tabBar(), &QTabBar::tabBarClicked, this, &KRSingleTypeTabWidget::onContextMenuRequested);
    releaseTimer = new QTimer(this);
    releaseTimer->setInterval(releaseCheckMs);
    connect(releaseTimer, &QTimer::timeout, this, &KRSingleTypeTabWidget::deleteReleased);
}

void KRSingleTypeTabWidget::createTab(KRAbstractButton* button)
{
    const QString name = button->buttonName();
    // A caption already open only switches to its tab; the button is not asked again.
    if (!names.contains(name)) {
        auto* closeButton = new KRCloseButton(QIcon(QStringLiteral(":/resources/images/Close.png")), QString(), nullptr);
        // The button may emit the page's read task from here, before the tab exists.
        QWidget* page = button->createWidget();
        // A button without a page leaves no tab, and the unused close button is freed.
        if (!page) {
            delete closeButton;
            return;
        }
        addTab(page, name);
        names.append(name);
        closeButton->setObjectName(name);
        closeButton->setStyleSheet(QStringLiteral("QPushButton{border-style: none; border-width: 0px;}"));
        tabBar()->setTabButton(count() - 1, QTabBar::RightSide, closeButton);
        connect(closeButton, &KRCloseButton::clickedButton, this, &KRSingleTypeTabWidget::closeTabBar);
    }
    setCurrentIndex(findTabIndex(name));
}

int KRSingleTypeTabWidget::findTabIndex(const QString& name) const
{
    for (int i = 0; i < count(); ++i) {
        if (tabText(i) == name)
            return i;
    }
    return -1;
}

void KRSingleTypeTabWidget::removeTab(int index)
{
    QWidget* page = widget(index);
    // An index of -1, as findTabIndex gives for an unknown caption, yields a null page, and
    // nothing happens.
    if (!page)
        return;
    // The caption is read before the tab goes, while the index still names it.
    names.removeOne(tabBar()->tabText(index));
    QTabWidget::removeTab(index);
    release(page);
}

void KRSingleTypeTabWidget::tabInserted(int index)
{
    QTabWidget::tabInserted(index);
    madeAtLevel.insert(widget(index), loopLevel());
}

void KRSingleTypeTabWidget::release(QWidget* page)
{
    const int level = madeAtLevel.take(page);
    // Example: a page made in the main loop at level 1 and closed while its box runs at level 2
    // waits; closed at level 1, it is deleted at once.
    if (loopLevel() <= level) {
        deletePage(page);
        return;
    }
    released.append({page, level});
    releaseTimer->start();
}

void KRSingleTypeTabWidget::deleteReleased()
{
    const int now = loopLevel();
    // Runs backwards, so takeAt does not shift entries still to visit.
    for (int i = released.size() - 1; i >= 0; --i) {
        // A page that still exists stays while a loop deeper than its level runs; one already
        // destroyed is dropped, and deletePage does nothing with the null pointer.
        if (released.at(i).first && now > released.at(i).second)
            continue;
        deletePage(released.takeAt(i).first);
    }
    if (released.isEmpty())
        releaseTimer->stop();
}

// Asking a page for its read task is a call into it: not while a call of its own is still running.
void KRSingleTypeTabWidget::deletePage(QWidget* page)
{
    auto* producer = dynamic_cast<TaskProducer*>(page);
    if (producer && producer->enableTask(0)) {
        AbstractTask* readTask = producer->task(0);
        if (readTask)
            emit closeWindowWithIdTask(readTask->id());
    }
    delete page;
}

void KRSingleTypeTabWidget::changeEvent(QEvent* event)
{
    QTabWidget::changeEvent(event);
    if (event->type() != QEvent::EnabledChange || isEnabled())
        return;
    // Disabling reaches the windows of the pages too; a box nobody can answer would hold the
    // program in its loop.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Only visible modal windows under this widget are enabled again; other top-level windows
        // keep their state.
        if (window->isVisible() && window->isModal() && descendsFrom(window, this))
            window->setEnabled(true);
    }
}

void KRSingleTypeTabWidget::closeTabBar(bool, QString objectName)
{
    removeTab(findTabIndex(objectName));
}

void KRSingleTypeTabWidget::onContextMenuRequested(int tabIndex)
{
    setCurrentIndex(tabIndex);
    // tabBarClicked fires for any mouse button; the clicked tab becomes current either way, but
    // the menu opens only while the right button is held.
    if (QApplication::mouseButtons() & Qt::RightButton) {
        contextIndex = tabIndex;
        menu->popup(QCursor::pos());
    }
}

void KRSingleTypeTabWidget::closeCurrent()
{
    removeTab(contextIndex);
}

void KRSingleTypeTabWidget::closeAllButCurrent()
{
    const QString keep = tabBar()->tabText(contextIndex);
    int i = 0;
    // Each pass either steps over the kept caption or removes the tab at i, which shifts the next
    // tab into i. Example: tabs A B C keeping B: remove A, skip B, remove C, leaving one.
    while (tabBar()->count() >= 2) {
        if (tabBar()->tabText(i) == keep)
            ++i;
        else
            removeTab(i);
    }
}

void KRSingleTypeTabWidget::closeAll()
{
    while (tabBar()->count() > 0)
        removeTab(0);
}

void KRSingleTypeTabWidget::changeStyleSheet()
{
    if (count() > 0)
        filledTabBarStyleSheet();
    else
        emptyTabBarStyleSheet();
}

void KRSingleTypeTabWidget::emptyTabBarStyleSheet()
{
    applyStyleSheet(QLatin1String(tabStyle) + QLatin1String(emptyPaneStyle));
}

void KRSingleTypeTabWidget::filledTabBarStyleSheet()
{
    applyStyleSheet(QLatin1String(tabStyle) + QLatin1String(filledPaneStyle));
}

// Setting a style sheet, even the same one, styles every open page anew: a tab change would cost
// as much as opening all of them again.
void KRSingleTypeTabWidget::applyStyleSheet(const QString& sheet)
{
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
}
