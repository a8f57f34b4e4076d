// The buttons of the service-functions, display, push and resets pages beyond what every settings
// button shares: the access level reaching the check tables, and a confirmed clear going out as the
// button's task.
#include "app/krabstractadditionalsettings.h"
#include "app/krcreatewidgetbutton.h"
#include "app/krnavigationtree.h"
#include "dispatch/abstracttask.h"

#include "testregistry.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <memory>

// Registers KRTreeButton for the data table of the access-level test. The clear test builds the
// three-phase resets button without settings and collects the ids sent through its task signal. It
// shows the page, queues an answer of Yes for the confirmation, and clicks the page's second push
// button. The access test builds the display or push page for three levels and then with no
// settings, and looks up the check table by its object name.
Q_DECLARE_METATYPE(KRTreeButton)

class tst_KRServicePageButtons : public QObject
{
    Q_OBJECT

private slots:
    void pageTaskGoesOutThroughButton();
    void accessLevelReachesPage_data();
    void accessLevelReachesPage();
};

void tst_KRServicePageButtons::pageTaskGoesOutThroughButton()
{
    // No settings are needed for the resets page.
    std::unique_ptr<KRAbstractButton> made(KRNavigationTree::makeButton(KRTreeButton::Ressets3Phase, nullptr));
    QList<int> tasks;
    connect(made.get(), &KRAbstractButton::task, this, [&tasks](AbstractTask* task) { tasks << task->id(); });
    std::unique_ptr<QWidget> widget(made->createWidget());
    widget->show();
    // Queued before the click: the timer can only fire once events are processed, which during the
    // click happens while the question is up as a modal widget. If no message box is active at
    // that point it clicks nothing and no task is expected to go out.
    QTimer::singleShot(0, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()))
            box->button(QMessageBox::Yes)->click();
    });
    QList<QPushButton*> clear = widget->findChildren<QPushButton*>();
    // The page has exactly two push buttons, and the clear is the last of them.
    QCOMPARE(clear.size(), 2);
    QTest::mouseClick(clear.last(), Qt::LeftButton);
    // The clear goes out only after Yes, as exactly one task with id 90.
    QCOMPARE(tasks, QList<int>{90});
}

void tst_KRServicePageButtons::accessLevelReachesPage_data()
{
    QTest::addColumn<KRTreeButton>("button");
    // Object name of the check table on that page.
    QTest::addColumn<QString>("table");
    QTest::newRow("display") << KRTreeButton::DisplaySettings << "tableDisplaySettings";
    QTest::newRow("push") << KRTreeButton::PushSetup << "tablePushSetup";
}

void tst_KRServicePageButtons::accessLevelReachesPage()
{
    QFETCH(KRTreeButton, button);
    QFETCH(QString, table);
    // 16 and 32 are below the configurator's level; only 48 enables the table.
    for (int accessLevel : {16, 32, 48}) {
        KRAccessLevelSettings level;
        level.accessLevel = accessLevel;
        std::unique_ptr<KRAbstractButton> made(KRNavigationTree::makeButton(button, &level));
        std::unique_ptr<QWidget> widget(made->createWidget());
        QCOMPARE(widget->findChild<QTableView*>(table)->isEnabled(), accessLevel == 48);
    }
    // Without settings the page is the configurator's.
    std::unique_ptr<KRAbstractButton> made(KRNavigationTree::makeButton(button, nullptr));
    std::unique_ptr<QWidget> widget(made->createWidget());
    // With no settings the table is enabled, as at level 48.
    QVERIFY(widget->findChild<QTableView*>(table)->isEnabled());
}

KORVANE_TEST(tst_KRServicePageButtons)
#include "tst_krservicepagebuttons.moc"
