/*
 * Puts a KRTreeButtonWidget into a margin-free layout and passes item adding, lookup and removal
 * straight to it; the tree's presses come back out as pressedButton, and collapseAllItem folds the
 * top-level groups.
 */
#include "app/kractionpanelwidget.h"

#include "app/krtreebuttonwidget.h"

#include <QVBoxLayout>

KRActionPanelWidget::KRActionPanelWidget(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    // The layout margin and the widget's own contents margins are both zero, so the tree fills the
    // panel to its edges.
    layout->setMargin(0);
    setContentsMargins(0, 0, 0, 0);
    treeWidget = new KRTreeButtonWidget(this);
    treeWidget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(treeWidget);
    // A signal-to-signal connection: the panel re-emits the tree's itemPressed with the same
    // button.
    connect(treeWidget, &KRTreeButtonWidget::itemPressed, this, &KRActionPanelWidget::pressedButton);
}

void KRActionPanelWidget::addTopLevelItem(const QString& text, const QIcon& icon)
{
    treeWidget->addTopLevelItem(text, icon);
}

void KRActionPanelWidget::addChildItem(KRAbstractButton* button, QTreeWidgetItem* parent)
{
    treeWidget->addChildItem(button, parent);
}

QTreeWidgetItem* KRActionPanelWidget::topLevelItem(int index) const
{
    return treeWidget->topLevelItem(index);
}

int KRActionPanelWidget::topLevelItemCount() const
{
    return treeWidget->topLevelItemCount();
}

void KRActionPanelWidget::removeAllItem()
{
    treeWidget->remomeAll();
}

void KRActionPanelWidget::collapseAllItem()
{
    // Without Qt::MatchRecursive, findItems searches only top-level items, and "*" matches any
    // caption, so every group is found and no child row is touched.
    const QList<QTreeWidgetItem*> groups = treeWidget->findItems(QStringLiteral("*"), Qt::MatchWildcard, 0);
    for (QTreeWidgetItem* group : groups)
        group->setExpanded(false);
}
