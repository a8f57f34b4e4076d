#pragma once

#include "app/krcreatewidgetbutton.h"

#include <QPixmap>
#include <QTreeWidget>

// The navigation tree: top-level group rows showing a label, and child rows showing page buttons.
// The rows own their labels and buttons.
class KRTreeButtonWidget : public QTreeWidget
{
    Q_OBJECT

public:
    explicit KRTreeButtonWidget(QWidget* parent);
    ~KRTreeButtonWidget() override;

    void remomeChildrenItems(QTreeWidgetItem* group);

signals:
    void itemPressed(KRAbstractButton* button);

public slots:
    QTreeWidgetItem* currentTopItem();
    void addTopLevelItem(const QString& text, const QIcon& icon);
    // A null parent puts the button under the group added last.
    void addChildItem(KRAbstractButton* button, QTreeWidgetItem* parent);
    void remomeAll();
    void onTreeWidgetClicked(const QModelIndex& index);

private:
    int currentGroup = -1;
    QPixmap blankDecoration;
};
