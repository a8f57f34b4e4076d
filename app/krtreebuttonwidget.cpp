/*
 * Shows the navigation tree: top-level rows hold a label for each group, and child rows hold page
 * buttons whose presses are forwarded as the tree's itemPressed signal. Groups are added in order,
 * and a button without an explicit parent goes under the group added last. Clicking a row toggles
 * it open or shut; remomeAll takes every row down, children first, and runs on destruction.
 */
#include "app/krtreebuttonwidget.h"

#include "app/krcreatewidgetbutton.h"

#include <QHeaderView>
#include <QLabel>
#include <QPixmap>

KRTreeButtonWidget::KRTreeButtonWidget(QWidget* parent) : QTreeWidget(parent), blankDecoration(10, 10)
{
    // One pixmap for every button row: the style caches what it draws per pixmap, and a new blank
    // per row left about 21 KB in that cache at every connect.
    blankDecoration.fill(Qt::transparent);
    setIconSize(QSize(40, 40));
    setHeaderHidden(true);
    setStyleSheet(QStringLiteral(
        "QPushButton{min-height: 20px;color: black;border: none;text-align: left;}"
        "QPushButton:hover{min-height: 20px;  border: none; color: blue;text-decoration: underline;}"
        "QTreeView{background-color: #F1F1F1;border: none;}"
        "QTreeView::item{margin-bottom: 5px;min-height: 40px;border: none;padding: 0px;selection-background-color: black;}"
        "QTreeView::item:!has-children{min-height: 20px;border: none;padding: 0px;}"
        "QLabel{min-height: 20px;margin: 1px; border-color: grey;border-style: outset;border-radius: 3px;"
        "border-width: 1px;color: black;background-color: qlineargradient(x1: 0, y1: 0, x2: 0, y2: 1, "
        "stop: 0 #EBEBEB, stop: 1 #CCCCCC);}"));
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    // The single column sizes to its widest row widget.
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    setIndentation(10);
    connect(this, &QTreeView::clicked, this, &KRTreeButtonWidget::onTreeWidgetClicked);
}

KRTreeButtonWidget::~KRTreeButtonWidget()
{
    remomeAll();
}

void KRTreeButtonWidget::onTreeWidgetClicked(const QModelIndex& index)
{
    // Groups open and shut on a plain click, not only on the arrow.
    if (isExpanded(index))
        collapse(index);
    else
        expand(index);
}

void KRTreeButtonWidget::addTopLevelItem(const QString& text, const QIcon& icon)
{
    auto* item = new QTreeWidgetItem();
    item->setData(0, Qt::DecorationRole, icon);
    QTreeWidget::addTopLevelItem(item);
    setItemWidget(item, 0, new QLabel(text));
    // Remembered so that addChildItem with a null parent lands here.
    currentGroup = topLevelItemCount() - 1;
}

QTreeWidgetItem* KRTreeButtonWidget::currentTopItem()
{
    return topLevelItem(currentGroup);
}

void KRTreeButtonWidget::addChildItem(KRAbstractButton* button, QTreeWidgetItem* parent)
{
    if (!parent)
        parent = currentTopItem();
    // With no group yet, currentTopItem gives null and the button is not placed.
    if (!parent)
        return;
    auto* item = new QTreeWidgetItem();
    item->setData(0, Qt::DecorationRole, blankDecoration);
    parent->addChild(item);
    button->setFocusPolicy(Qt::NoFocus);
    // Re-emitted unchanged, so listeners connect to the tree instead of to each button.
    connect(button, &KRAbstractButton::pressedButton, this, &KRTreeButtonWidget::itemPressed);
    setItemWidget(item, 0, button);
}

void KRTreeButtonWidget::remomeChildrenItems(QTreeWidgetItem* group)
{
    // Taken from the end so that the indices still to visit stay valid.
    for (int i = group->childCount() - 1; i >= 0; --i)
        delete group->takeChild(i);
}

void KRTreeButtonWidget::remomeAll()
{
    while (topLevelItemCount() > 0) {
        QTreeWidgetItem* group = takeTopLevelItem(0);
        remomeChildrenItems(group);
        delete group;
    }
    clear();
}
