// Drives the tab area with stand-in buttons and pages: one tab per caption, the three ways of
// closing tabs, the read-task id sent on close and the tab bar's style sheets.
#include "testregistry.h"
#include "app/krclosebutton.h"
#include "app/krsingletypetabwidget.h"
#include "testpages.h"

#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QTest>

#include <memory>
#include <vector>

// Each test gets a fresh tab widget from init, and open() makes buttons with read id 20, keeps
// them in the vector and opens a tab for each. captions() reads the tab texts in order for
// comparisons. cleanup destroys the widget before the buttons, so every button outlives the tabs
// opened from it. The tests watch closeWindowWithIdTask, the KRCloseButton on each tab, and the
// context menu driven through onContextMenuRequested, contextTabIndex and closeMenu. They also
// check the style sheet marker "top: -0.1em;", which is present only while tabs are open.
class tst_KRSingleTypeTabWidget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void oneTabPerCaption();
    void closeEmitsReadTaskId_data();
    void closeEmitsReadTaskId();
    void closeButtonClosesItsTab();
    void closeCurrent();
    void closeAllButCurrent_data();
    void closeAllButCurrent();
    void leftClickOnlySelects();
    void closeAll();
    void contextMenuActions();
    void switchingRestylesNoPage();

private:
    QStringList captions() const;
    void open(const QStringList& names);

    // Held by pointer so init can build a new widget for each test and cleanup can destroy it
    // first.
    std::unique_ptr<KRSingleTypeTabWidget> tabs;
    // unique_ptr keeps each button at a fixed address while the vector grows, which matters
    // because the tab widget is handed raw pointers.
    std::vector<std::unique_ptr<TestButton>> buttons;
};

void tst_KRSingleTypeTabWidget::init()
{
    tabs = std::make_unique<KRSingleTypeTabWidget>();
}

void tst_KRSingleTypeTabWidget::cleanup()
{
    // The widget goes before the buttons it was given.
    tabs.reset();
    buttons.clear();
}

QStringList tst_KRSingleTypeTabWidget::captions() const
{
    QStringList names;
    for (int i = 0; i < tabs->count(); ++i)
        names << tabs->tabText(i);
    return names;
}

void tst_KRSingleTypeTabWidget::open(const QStringList& names)
{
    for (const QString& name : names) {
        // Every button opened this way has read id 20.
        buttons.push_back(std::make_unique<TestButton>(name, 20));
        tabs->createTab(buttons.back().get());
    }
}

void tst_KRSingleTypeTabWidget::oneTabPerCaption()
{
    TestButton clock(QStringLiteral("Часы"), 10);
    TestButton journal(QStringLiteral("Журнал напряжения"), 40, false);
    // Only the clock's spy is needed: opening its caption a second time must neither build a page
    // nor send a task again.
    QSignalSpy tasks(&clock, &KRAbstractButton::task);
    tabs->createTab(&clock);
    tabs->createTab(&journal);
    // A newly opened tab becomes current.
    QCOMPARE(tabs->currentIndex(), 1);
    tabs->createTab(&clock);
    QCOMPARE(tabs->count(), 2);
    QCOMPARE(clock.created, 1);
    QCOMPARE(tasks.count(), 1);
    // The existing tab is selected instead of a second one being added.
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), QStringLiteral("Часы"));
    QVERIFY(qobject_cast<KRCloseButton*>(tabs->tabBar()->tabButton(0, QTabBar::RightSide)));
    // The marker style is applied once any tab is open.
    QVERIFY(tabs->styleSheet().contains(QStringLiteral("top: -0.1em;")));

    // A button that builds no page opens no tab.
    TestButton broken(QStringLiteral("Пустая"), 0);
    // Makes createWidget hand back no page.
    broken.returnsNothing = true;
    tabs->createTab(&broken);
    QCOMPARE(tabs->count(), 2);
    // An unknown caption gives -1.
    QCOMPARE(tabs->findTabIndex(QStringLiteral("Пустая")), -1);
}

void tst_KRSingleTypeTabWidget::closeEmitsReadTaskId_data()
{
    QTest::addColumn<int>("readId");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QList<int>>("emitted");
    QTest::newRow("clock page") << 10 << true << QList<int>{10};
    QTest::newRow("voltage journal") << 40 << true << QList<int>{40};
    // A page that is not readable sends nothing on close, whatever its id.
    QTest::newRow("resets page, no read task") << 75 << false << QList<int>{};
    QTest::newRow("widget without page interfaces") << 0 << false << QList<int>{};
}

void tst_KRSingleTypeTabWidget::closeEmitsReadTaskId()
{
    QFETCH(int, readId);
    QFETCH(bool, readable);
    QFETCH(QList<int>, emitted);
    TestButton button(QStringLiteral("Страница"), readId, readable);
    tabs->createTab(&button);
    // QPointer turns null when the page is deleted, so the removal can be checked.
    QPointer<QWidget> page = tabs->widget(0);
    QSignalSpy closed(tabs.get(), &KRSingleTypeTabWidget::closeWindowWithIdTask);
    // Direct delivery: the dispatcher has the id while the page still exists.
    bool pageAliveAtSignal = false;
    // Same-thread connection is delivered directly, so the lambda runs inside the emission and
    // sees whether the page still exists.
    connect(tabs.get(), &KRSingleTypeTabWidget::closeWindowWithIdTask, this, [&] { pageAliveAtSignal = !page.isNull(); });
    tabs->removeTab(0);
    QList<int> ids;
    for (const QList<QVariant>& args : closed)
        ids << args.at(0).toInt();
    QCOMPARE(ids, emitted);
    // Only a row that emits an id can see the page alive; for the others the flag stays false.
    QCOMPARE(pageAliveAtSignal, !emitted.isEmpty());
    // Removing the tab deletes the page.
    QVERIFY(page.isNull());
    QCOMPARE(tabs->count(), 0);
    // The caption is free again.
    tabs->createTab(&button);
    // The caption's tab was gone, so the page is built a second time.
    QCOMPARE(button.created, 2);
}

void tst_KRSingleTypeTabWidget::closeButtonClosesItsTab()
{
    open({QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В")});
    // Index 1 holds "Б".
    auto* closeButton = qobject_cast<KRCloseButton*>(tabs->tabBar()->tabButton(1, QTabBar::RightSide));
    QVERIFY(closeButton);
    // The button shows nothing but its picture.
    QVERIFY(!closeButton->icon().pixmap(16).isNull());
    closeButton->click();
    QCOMPARE(captions(), (QStringList{QStringLiteral("А"), QStringLiteral("В")}));
    // An unknown caption closes nothing.
    tabs->closeTabBar(false, QStringLiteral("нет такой"));
    QCOMPARE(tabs->count(), 2);
}

void tst_KRSingleTypeTabWidget::closeCurrent()
{
    open({QStringLiteral("А"), QStringLiteral("Б"), QStringLiteral("В")});
    // Without a right click the context index is the first tab.
    tabs->closeCurrent();
    // "А" is the first tab, so it is the one closed.
    QCOMPARE(captions(), (QStringList{QStringLiteral("Б"), QStringLiteral("В")}));
}

void tst_KRSingleTypeTabWidget::closeAllButCurrent_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("context");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("middle tab kept") << QStringList{"А", "Б", "В"} << 1 << QStringList{"Б"};
    QTest::newRow("last tab kept") << QStringList{"А", "Б", "В"} << 2 << QStringList{"В"};
    QTest::newRow("only tab") << QStringList{"А"} << 0 << QStringList{"А"};
    // With no tab under the cursor, "В", the last of three, is kept.
    QTest::newRow("no tab under the cursor") << QStringList{"А", "Б", "В"} << -1 << QStringList{"В"};
}

void tst_KRSingleTypeTabWidget::closeAllButCurrent()
{
    QFETCH(QStringList, names);
    QFETCH(int, context);
    QFETCH(QStringList, left);
    open(names);
    // The menu opens only while the right button is held; the press goes through the window
    // system so that the application knows the button is down.
    tabs->show();
    // The window must be exposed so that windowHandle exists and the press reaches the
    // application.
    QVERIFY(QTest::qWaitForWindowExposed(tabs.get()));
    const QPoint onPage = tabs->rect().center();
    QTest::mousePress(tabs->windowHandle(), Qt::RightButton, Qt::NoModifier, onPage);
    // Called directly with the index a real right click on that tab would give.
    tabs->onContextMenuRequested(context);
    QVERIFY(tabs->closeMenu()->isVisible());
    // Hidden before the release so the menu is not left open for the next step.
    tabs->closeMenu()->hide();
    QTest::mouseRelease(tabs->windowHandle(), Qt::RightButton, Qt::NoModifier, onPage);
    // The index stays remembered after the menu is gone.
    QCOMPARE(tabs->contextTabIndex(), context);
    tabs->closeAllButCurrent();
    QCOMPARE(captions(), left);
}

void tst_KRSingleTypeTabWidget::leftClickOnlySelects()
{
    open({QStringLiteral("А"), QStringLiteral("Б")});
    tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(tabs.get()));
    const QPoint onPage = tabs->rect().center();
    QTest::mousePress(tabs->windowHandle(), Qt::LeftButton, Qt::NoModifier, onPage);
    // With the left button held the request only selects tab 0, opening no menu and closing
    // nothing.
    tabs->onContextMenuRequested(0);
    QTest::mouseRelease(tabs->windowHandle(), Qt::LeftButton, Qt::NoModifier, onPage);
    QCOMPARE(tabs->currentIndex(), 0);
    QVERIFY(!tabs->closeMenu()->isVisible());
    QCOMPARE(tabs->count(), 2);
}

void tst_KRSingleTypeTabWidget::closeAll()
{
    tabs->closeAll();
    // Closing with no tabs leaves the marker off.
    QVERIFY(!tabs->styleSheet().contains(QStringLiteral("top: -0.1em;")));
    open({QStringLiteral("А"), QStringLiteral("Б")});
    QSignalSpy closed(tabs.get(), &KRSingleTypeTabWidget::closeWindowWithIdTask);
    tabs->closeAll();
    QCOMPARE(tabs->count(), 0);
    // Each closed tab sends its read id once, so two tabs send two.
    QCOMPARE(closed.count(), 2);
    QVERIFY(!tabs->styleSheet().contains(QStringLiteral("top: -0.1em;")));
}

void tst_KRSingleTypeTabWidget::contextMenuActions()
{
    // The menu is available before any tab is opened.
    const QList<QAction*> actions = tabs->closeMenu()->actions();
    QCOMPARE(actions.size(), 3);
    QCOMPARE(actions.at(0)->text(), QStringLiteral("Закрыть текущую вкладку"));
    QCOMPARE(actions.at(1)->text(), QStringLiteral("Закрыть все, кроме текущей"));
    QCOMPARE(actions.at(2)->text(), QStringLiteral("Закрыть все вкладки"));
    open({QStringLiteral("А"), QStringLiteral("Б")});
    actions.at(2)->trigger();
    QCOMPARE(tabs->count(), 0);
}

namespace {
// Counts the times a page is styled anew.
class StyleChanges : public QObject
{
public:
    int count = 0;

protected:
    // Counts StyleChange events and hands every event on, filtering none out.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};
}

// The pane's look changes only between no tab and some: moving between open pages leaves their
// style alone, which costs as much as building them again.
void tst_KRSingleTypeTabWidget::switchingRestylesNoPage()
{
    open({QStringLiteral("Часы"), QStringLiteral("Энергия"), QStringLiteral("Сеть")});
    tabs->show();
    QVERIFY(QTest::qWaitForWindowExposed(tabs.get()));
    StyleChanges changes;
    for (int i = 0; i < tabs->count(); ++i)
        tabs->widget(i)->installEventFilter(&changes);
    // Visits every tab and comes back to the first.
    for (int index : {0, 2, 1, 0})
        tabs->setCurrentIndex(index);
    QCOMPARE(changes.count, 0);
    // The marker stays while pages are open.
    QVERIFY(tabs->styleSheet().contains(QStringLiteral("top: -0.1em;")));
}

KORVANE_TEST(tst_KRSingleTypeTabWidget)
#include "tst_krsingletypetabwidget.moc"
