#pragma once

#include "app/krcreatewidgetbutton.h"

#include <QStringList>
#include <QTabWidget>

class QMenu;

// The tab area: at most one page per button caption. Pages belong to it from createTab until their
// tab closes and are deleted at once then. Closing a page that makes read tasks first tells, by a
// direct signal, which read-task id is no longer needed.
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

public slots:
    void changeStyleSheet();
    void closeTabBar(bool flag, QString objectName);
    void createTab(KRAbstractButton* button);
    void onContextMenuRequested(int tabIndex);
    void closeCurrent();
    void closeAllButCurrent();
    void closeAll();

private:
    QStringList names;
    QMenu* menu;
    int contextIndex = 0;
};
