#include "app/krsingletypetabwidget.h"

#include "app/krclosebutton.h"
#include "app/krcreatewidgetbutton.h"
#include "dispatch/abstracttask.h"
#include "dispatch/taskproducer.h"

#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QTabBar>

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
}

void KRSingleTypeTabWidget::createTab(KRAbstractButton* button)
{
    const QString name = button->buttonName();
    if (!names.contains(name)) {
        auto* closeButton = new KRCloseButton(QIcon(QStringLiteral(":/resources/images/Close.png")), QString(), nullptr);
        // The button may emit the page's read task from here, before the tab exists.
        QWidget* page = button->createWidget();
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
    if (!page)
        return;
    names.removeOne(tabBar()->tabText(index));
    auto* producer = dynamic_cast<TaskProducer*>(page);
    if (producer && producer->enableTask(0)) {
        AbstractTask* readTask = producer->task(0);
        if (readTask)
            emit closeWindowWithIdTask(readTask->id());
    }
    QTabWidget::removeTab(index);
    delete page;
}

void KRSingleTypeTabWidget::closeTabBar(bool, QString objectName)
{
    removeTab(findTabIndex(objectName));
}

void KRSingleTypeTabWidget::onContextMenuRequested(int tabIndex)
{
    setCurrentIndex(tabIndex);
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
    setStyleSheet(QLatin1String(tabStyle) + QLatin1String(emptyPaneStyle));
}

void KRSingleTypeTabWidget::filledTabBarStyleSheet()
{
    setStyleSheet(QLatin1String(tabStyle) + QLatin1String(filledPaneStyle));
}
