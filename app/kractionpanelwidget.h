#pragma once

#include "app/krcreatewidgetbutton.h"

#include <QWidget>

class AbstractTask;
class KRTreeButtonWidget;
class QIcon;
class QTreeWidgetItem;

// The navigation panel: the tree of groups and page buttons, relaying the buttons' presses and,
// through connections the main window makes, their tasks.
class KRActionPanelWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KRActionPanelWidget(QWidget* parent = nullptr);

    void addTopLevelItem(const QString& text, const QIcon& icon);
    void addChildItem(KRAbstractButton* button, QTreeWidgetItem* parent);
    QTreeWidgetItem* topLevelItem(int index) const;
    int topLevelItemCount() const;
    void removeAllItem();
    KRTreeButtonWidget* tree() const { return treeWidget; }

signals:
    void pressedButton(KRAbstractButton* button);
    void task(AbstractTask* task);

public slots:
    void collapseAllItem();

private:
    KRTreeButtonWidget* treeWidget;
};
