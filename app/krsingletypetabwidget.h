#pragma once

#include "app/krcreatewidgetbutton.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QStringList>
#include <QTabWidget>

class QMenu;
class QTimer;

// The tab area: at most one page per button caption. Pages belong to it from createTab until their
// tab closes, and are deleted then. Closing a page that makes read tasks first tells, by a direct
// signal, which read-task id is no longer needed.
//
// A page may be running a box or dialog of its own (an event loop nested in one of its calls) when
// its tab closes, for instance when the link goes meanwhile: the tab goes at once, but the page is
// deleted only once every event loop nested under the one it was made in has returned, so that
// the call returns into a page that still exists. While the area is disabled, the boxes and dialogs
// its pages show stay enabled: they wait for the user, not for the meter.
class KRSingleTypeTabWidget : public QTabWidget
{
    Q_OBJECT

public:
    explicit KRSingleTypeTabWidget(QWidget* parent = nullptr);

    // Every way of closing a tab goes through here, the main window included.
    void removeTab(int index);
    int findTabIndex(const QString& name) const;
    void emptyTabBarStyleSheet();
    void filledTabBarStyleSheet();
    QMenu* closeMenu() const { return menu; }
    int contextTabIndex() const { return contextIndex; }

signals:
    void closeWindowWithIdTask(int idTask);

protected:
    void tabInserted(int index) override;
    void changeEvent(QEvent* event) override;

public slots:
    void changeStyleSheet();
    void closeTabBar(bool flag, QString objectName);
    void createTab(KRAbstractButton* button);
    void onContextMenuRequested(int tabIndex);
    void closeCurrent();
    void closeAllButCurrent();
    void closeAll();

private:
    void applyStyleSheet(const QString& sheet);
    // Deletes a page whose tab has closed, now or once no nested event loop can return into it.
    void release(QWidget* page);
    void deleteReleased();
    // Tells which read-task id the page no longer needs, then deletes it.
    void deletePage(QWidget* page);

    QStringList names;
    QMenu* menu;
    int contextIndex = 0;
    // The event-loop level each page was made in: its calls run there or in loops nested deeper.
    QHash<QWidget*, int> madeAtLevel;
    QList<QPair<QPointer<QWidget>, int>> released;
    QTimer* releaseTimer;
};
