// Drives both resets pages offscreen: each button's confirmation text and the clear task it sends
// on Yes, nothing on No, and the confirmed clears through the dispatcher against the simulator,
// each emptying exactly its journal or profile and "all journals" emptying every journal.
#include "settingspages/krressetswidget.h"

#include "answerquestion.h"
#include "dispatch/abstracttask.h"
#include "meterfixture.h"
#include "pageshot.h"
#include "pagethroughmeter.h"

#include "testregistry.h"

#include <QtTest>
#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>

#include <memory>

namespace {

// These are the logical names of twelve journals and, below, three profiles. Each clearsOnTheMeter
// row names its expected clears by index into them; for example, journals[10] is
// "0.0.99.98.16.255".
const QStringList journals{"0.0.99.98.0.255", "0.0.99.98.1.255", "0.0.99.98.2.255",  "0.0.99.98.3.255",
                           "0.0.99.98.4.255", "0.0.99.98.6.255", "0.0.99.98.7.255",  "0.0.99.98.8.255",
                           "0.0.99.98.9.255", "0.0.99.98.13.255", "0.0.99.98.16.255", "0.0.99.98.18.255"};
const QStringList profiles{"1.0.99.1.0.255", "1.0.99.2.0.255", "1.0.98.1.0.255"};

// true gives the full page and false the reduced page. Both are used only through the
// KRRessetsPage base.
std::unique_ptr<KRRessetsPage> makePage(bool full)
{
    if (full)
        return std::make_unique<KRRessetsWidget>();
    return std::make_unique<KRRessets3PhaseWidget>();
}

// The ids of the tasks a page sends.
QList<int>* recordSent(KRRessetsPage* page)
{
    // The list lives on the heap so that it outlives this function. It is deleted when the page is
    // destroyed, so the reference callers bind to it is valid only while the page lives.
    auto* ids = new QList<int>();
    QObject::connect(page, &KRRessetsPage::signalRessetTask, page, [ids](AbstractTask* task) { *ids << task->id(); });
    QObject::connect(page, &QObject::destroyed, [ids] { delete ids; });
    return ids;
}

QAbstractButton* buttonOf(KRRessetsPage& page, int id)
{
    // Buttons are addressed by their id in the first QButtonGroup found among the page's children.
    return page.findChild<QButtonGroup*>()->button(id);
}

}  // namespace

class tst_KRRessetsWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void buttons_data();
    void buttons();
    void answerNoSendsNothing();
    void secondPressDropsTheFirstTask();
    void noTaskWithoutPress();
    void clearsOnTheMeter_data();
    void clearsOnTheMeter();

private:
    // A single fixture is shared by all test functions. clearsOnTheMeter connects and disconnects
    // it for each row.
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRRessetsWidget::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRRessetsWidget::buttons_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("task");
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("labelName");

    // Columns per row: page kind, button id, expected task id, the words inserted into the
    // confirmation, the button's object name and the label in the same row.
    QTest::newRow("full: load profile")
        << true << 1 << 75 << "профиля мощности" << "pbClearLogLoadProfile" << "label_2";
    QTest::newRow("full: monthly profile")
        << true << 3 << 77 << "профиля показаний на начало месяца" << "pbClearLogMonthProfile" << "label_4";
    QTest::newRow("full: voltage journal")
        << true << 4 << 78 << "журнала напряжений" << "pbClearLogVoltage" << "label_6";
    QTest::newRow("full: network quality, spelled right")
        << true << 12 << 86 << "журнала параметров качества сети" << "pbClearLogNetQuality" << "label_14";
    QTest::newRow("full: load-relay blocker")
        << true << 15 << 89 << "журнала контроля блокиратора реле нагрузки" << "pbClearLogLoadRelayBlocker"
        << "label_17";
    QTest::newRow("reduced: energy profile")
        << false << 1 << 75 << "профиля энергии(мощности)" << "energyProfileClear" << "label";
    QTest::newRow("reduced: all journals") << false << 2 << 90 << "всех журналов событий" << "allLogClear" << "label_2";
}

void tst_KRRessetsWidget::buttons()
{
    QFETCH(bool, full);
    QFETCH(int, button);
    QFETCH(int, task);
    QFETCH(QString, what);
    QFETCH(QString, name);
    QFETCH(QString, labelName);
    auto page = makePage(full);
    page->show();
    // The id in the group and the object name must reach the same button.
    QCOMPARE(page->findChild<QAbstractButton*>(name), buttonOf(*page, button));
    // The label beside the button in its row.
    auto* label = page->findChild<QLabel*>(labelName);
    QVERIFY(label);
    // The label is counted as in the button's row when both share a vertical centre.
    QCOMPARE(label->geometry().center().y(), buttonOf(*page, button)->geometry().center().y());
    QList<int>& sent = *recordSent(page.get());
    AnswerQuestion question(QMessageBox::Yes);
    QTest::mouseClick(buttonOf(*page, button), Qt::LeftButton);
    QCOMPARE(question.text(), QString("Вы уверены, что хотите выполнить очистку %1?").arg(what));
    QVERIFY(question.defaultWasNo());
    QCOMPARE(sent, QList<int>{task});
    // Once a clear is sent, enableTask offers neither read nor write.
    QVERIFY(!page->enableTask(0));
    QVERIFY(!page->enableTask(1));
}

void tst_KRRessetsWidget::answerNoSendsNothing()
{
    // Both page kinds use button 1; answering No must send no task.
    for (bool full : {true, false}) {
        auto page = makePage(full);
        page->show();
        QList<int>& sent = *recordSent(page.get());
        AnswerQuestion question(QMessageBox::No);
        QTest::mouseClick(buttonOf(*page, 1), Qt::LeftButton);
        QVERIFY(!question.text().isEmpty());
        QCOMPARE(sent.size(), 0);
    }
}

void tst_KRRessetsWidget::secondPressDropsTheFirstTask()
{
    KRRessetsWidget page;
    page.show();
    QList<int>& sent = *recordSent(&page);
    {
        AnswerQuestion question(QMessageBox::Yes);
        QTest::mouseClick(buttonOf(page, 4), Qt::LeftButton);
    }
    QCOMPARE(sent.size(), 1);
    // Deleting the held task twice or leaking it shows under the sanitizers.
    AnswerQuestion question(QMessageBox::No);
    QTest::mouseClick(buttonOf(page, 5), Qt::LeftButton);
    QCOMPARE(sent.size(), 1);
}

void tst_KRRessetsWidget::noTaskWithoutPress()
{
    for (bool full : {true, false}) {
        auto page = makePage(full);
        // Until a button is confirmed, both page kinds return null for read and write.
        QVERIFY(!page->task(0));
        QVERIFY(!page->task(1));
    }
}

void tst_KRRessetsWidget::clearsOnTheMeter_data()
{
    QTest::addColumn<bool>("full");
    QTest::addColumn<int>("button");
    QTest::addColumn<QStringList>("cleared");

    // Each row lists the names expected at zero after the clear; every other name must stay above
    // zero.
    QTest::newRow("load profile") << true << 1 << QStringList{profiles[0]};
    QTest::newRow("voltage journal") << true << 4 << QStringList{journals[0]};
    QTest::newRow("power control journal") << true << 14 << QStringList{journals[10]};
    QTest::newRow("reduced: energy profile") << false << 1 << QStringList{profiles[0]};
    // Build 512 lacks the four later journals: they are left alone.
    QTest::newRow("reduced: all journals") << false << 2 << QStringList(journals.mid(0, 8));
}

void tst_KRRessetsWidget::clearsOnTheMeter()
{
    QFETCH(bool, full);
    QFETCH(int, button);
    QFETCH(QStringList, cleared);
    QVERIFY(fixture->connectMeter("single-fw512.json", 48));
    const QStringList all = journals + profiles;
    // Each journal and profile starts above zero at attribute 7, so a zero afterwards can only
    // come from the clear.
    for (const QString& name : all)
        QVERIFY2(fixture->meterRaw(name, 7).toInt() > 0, qPrintable(name));
    auto page = makePage(full);
    page->show();
    savePageShot(page.get(), full ? "resets" : "resets-reduced");
    AbstractTask* sent = nullptr;
    // sent keeps the last task the page emits, and it is run through the fixture below.
    connect(page.get(), &KRRessetsPage::signalRessetTask, this, [&sent](AbstractTask* task) { sent = task; });
    AnswerQuestion question(QMessageBox::Yes);
    QTest::mouseClick(buttonOf(*page, button), Qt::LeftButton);
    QVERIFY(sent);
    QVERIFY(fixture->runTask(sent));
    QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join('\n')));
    for (const QString& name : all)
        QVERIFY2((fixture->meterRaw(name, 7).toInt() == 0) == cleared.contains(name), qPrintable(name));
    fixture->disconnectMeter();
}

KORVANE_TEST(tst_KRRessetsWidget)
#include "tst_krressetswidget.moc"
