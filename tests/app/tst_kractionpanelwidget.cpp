// Drives the navigation panel and its tree with stand-in buttons: where buttons land, the relay of
// their presses, folding groups and removing everything.
#include "testregistry.h"
#include "app/kractionpanelwidget.h"
#include "app/krtreebuttonwidget.h"
#include "testpages.h"

#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

class tst_KRActionPanelWidget : public QObject
{
    Q_OBJECT

private slots:
    void buttonsLandInTheirGroups();
    void pressReachesThePanel();
    void groupsFoldAndCollapse();
    void removeAllDestroysButtons();
};

void tst_KRActionPanelWidget::buttonsLandInTheirGroups()
{
    KRActionPanelWidget panel;
    panel.addTopLevelItem(QStringLiteral("Дата и время"), QIcon());
    panel.addTopLevelItem(QStringLiteral("Общие параметры"), QIcon());
    auto* first = new TestButton(QStringLiteral("Часы"), 10);
    auto* last = new TestButton(QStringLiteral("Параметры"), 70);
    panel.addChildItem(first, panel.topLevelItem(0));
    // A null group places the button under the most recently added group, here the second one.
    panel.addChildItem(last, nullptr);  // the group added last
    QCOMPARE(panel.topLevelItemCount(), 2);
    QCOMPARE(panel.topLevelItem(0)->childCount(), 1);
    QCOMPARE(panel.topLevelItem(1)->childCount(), 1);
    QCOMPARE(panel.tree()->itemWidget(panel.topLevelItem(1)->child(0), 0), last);
    // A group's row widget is a QLabel carrying the group's text.
    QCOMPARE(qobject_cast<QLabel*>(panel.tree()->itemWidget(panel.topLevelItem(0), 0))->text(),
             QStringLiteral("Дата и время"));
    // The panel takes keyboard focus away from each button it receives.
    QCOMPARE(first->focusPolicy(), Qt::NoFocus);
}

void tst_KRActionPanelWidget::pressReachesThePanel()
{
    KRActionPanelWidget panel;
    panel.addTopLevelItem(QStringLiteral("Дата и время"), QIcon());
    auto* button = new TestButton(QStringLiteral("Часы"), 10);
    panel.addChildItem(button, nullptr);
    QSignalSpy pressed(&panel, &KRActionPanelWidget::pressedButton);
    // The button's signal is emitted directly, without a mouse event, so only the panel's relay is
    // under test.
    emit button->pressedButton(button);
    QCOMPARE(pressed.count(), 1);
    // at(0).at(0) is the first argument of the first emission. The relay must pass on the same
    // button pointer.
    QCOMPARE(pressed.at(0).at(0).value<KRAbstractButton*>(), button);
}

void tst_KRActionPanelWidget::groupsFoldAndCollapse()
{
    KRActionPanelWidget panel;
    panel.addTopLevelItem(QStringLiteral("А"), QIcon());
    panel.addChildItem(new TestButton(QStringLiteral("1"), 10), nullptr);
    panel.addTopLevelItem(QStringLiteral("Б"), QIcon());
    panel.addChildItem(new TestButton(QStringLiteral("2"), 20), nullptr);
    KRTreeButtonWidget* tree = panel.tree();
    const QModelIndex group = tree->model()->index(0, 0);
    // Clicking a group toggles it: the first click expands it and the second collapses it again.
    tree->onTreeWidgetClicked(group);
    QVERIFY(tree->isExpanded(group));
    tree->onTreeWidgetClicked(group);
    QVERIFY(!tree->isExpanded(group));
    panel.topLevelItem(0)->setExpanded(true);
    panel.topLevelItem(1)->setExpanded(true);
    // collapseAllItem folds every group, including those expanded by hand.
    panel.collapseAllItem();
    QVERIFY(!panel.topLevelItem(0)->isExpanded());
    QVERIFY(!panel.topLevelItem(1)->isExpanded());
}

void tst_KRActionPanelWidget::removeAllDestroysButtons()
{
    KRActionPanelWidget panel;
    panel.addTopLevelItem(QStringLiteral("А"), QIcon());
    // The QPointer turns null when the button is destroyed, so the pointer never dangles.
    QPointer<TestButton> button = new TestButton(QStringLiteral("1"), 10);
    panel.addChildItem(button, nullptr);
    // Removing everything leaves no groups, and the buttons are destroyed along with their rows.
    panel.removeAllItem();
    QCOMPARE(panel.topLevelItemCount(), 0);
    // The view releases a row's widget with deleteLater.
    QTRY_VERIFY(button.isNull());
    // The tree is usable again afterwards.
    panel.addTopLevelItem(QStringLiteral("Б"), QIcon());
    QCOMPARE(panel.topLevelItemCount(), 1);
}

KORVANE_TEST(tst_KRActionPanelWidget)
#include "tst_kractionpanelwidget.moc"
