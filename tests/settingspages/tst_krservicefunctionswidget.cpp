// Drives the service-functions page offscreen: the factory-mode result to the switch it offers, the
// confirmation on a click (not on a press) to the task it sends, and the switch through the
// dispatcher against the simulator, confirmed and refused.
#include "settingspages/krservicefunctionswidget.h"

#include "answerquestion.h"
#include "dispatch/abstracttask.h"
#include "meter-settings/ressetfactorymoderesult.h"
#include "meterfixture.h"
#include "pageshot.h"
#include "pagethroughmeter.h"

#include "testregistry.h"

#include <QtTest>
#include <QLabel>
#include <QPushButton>

namespace {

// Builds a result with only factoryMode set.
RessetFactoryModeResult modeResult(bool factoryMode)
{
    RessetFactoryModeResult result;
    result.factoryMode = factoryMode;
    return result;
}

}  // namespace

class tst_KRServiceFunctionsWidget : public QObject
{
    Q_OBJECT

private slots:
    void offeredOnlyInFactoryMode();
    void confirmation_data();
    void confirmation();
    void pressAloneAsksNothing();
    void tasks();
    void factoryModeLeft_data();
    void factoryModeLeft();

private:
    QPushButton* buttonOf(KRServiceFunctionsWidget& page)
    {
        return page.findChild<QPushButton*>("pbRessetFactoryMode");
    }
};

void tst_KRServiceFunctionsWidget::offeredOnlyInFactoryMode()
{
    KRServiceFunctionsWidget page;
    QLabel* label = page.findChild<QLabel*>("label");
    QCOMPARE(buttonOf(page)->text(), QString("Перейти"));
    QCOMPARE(label->text(), QString("Переход в \"нормальный\" режим"));
    // With no result yet, the switch is not offered.
    QVERIFY(!buttonOf(page)->isEnabled());

    RessetFactoryModeResult factory = modeResult(true);
    // Factory mode enables the button and label, and normal mode disables both.
    page.setResult(&factory);
    QVERIFY(buttonOf(page)->isEnabled());
    QVERIFY(label->isEnabled());
    RessetFactoryModeResult normal = modeResult(false);
    page.setResult(&normal);
    QVERIFY(!buttonOf(page)->isEnabled());
    QVERIFY(!label->isEnabled());
    page.setResult(&factory);
    QVERIFY(buttonOf(page)->isEnabled());
    ConnectResult other;
    // A result of another type and a null result both leave the last state, so the button stays
    // enabled from the earlier factory result.
    page.setResult(&other);
    page.setResult(nullptr);
    QVERIFY(buttonOf(page)->isEnabled());
}

void tst_KRServiceFunctionsWidget::confirmation_data()
{
    // The answer is carried as an int holding a QMessageBox button. A sent value of 0 means no
    // task is expected.
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("sent");

    QTest::newRow("yes sends 92") << int(QMessageBox::Yes) << 92;
    QTest::newRow("no sends nothing") << int(QMessageBox::No) << 0;
}

void tst_KRServiceFunctionsWidget::confirmation()
{
    QFETCH(int, answer);
    QFETCH(int, sent);
    KRServiceFunctionsWidget page;
    page.show();
    RessetFactoryModeResult factory = modeResult(true);
    page.setResult(&factory);
    QList<int> tasks;
    // Collects the ids of every task the page emits.
    connect(&page, &KRServiceFunctionsWidget::signalRessetTask, this, [&tasks](AbstractTask* task) { tasks << task->id(); });
    AnswerQuestion question(static_cast<QMessageBox::StandardButton>(answer));
    QTest::mouseClick(buttonOf(page), Qt::LeftButton);
    QCOMPARE(question.text(), QString("Вы уверены,что хотите выполнить переход в \"нормальный\" режим?"));
    // No is the question's default button, so a stray Enter does not switch the mode.
    QVERIFY(question.defaultWasNo());
    QCOMPARE(tasks, sent ? QList<int>{sent} : QList<int>());
}

void tst_KRServiceFunctionsWidget::pressAloneAsksNothing()
{
    KRServiceFunctionsWidget page;
    page.show();
    RessetFactoryModeResult factory = modeResult(true);
    page.setResult(&factory);
    QList<int> tasks;
    connect(&page, &KRServiceFunctionsWidget::signalRessetTask, this, [&tasks](AbstractTask* task) { tasks << task->id(); });
    AnswerQuestion question(QMessageBox::Yes);
    // Acting on the press would run the question inside mousePress.
    QTest::mousePress(buttonOf(page), Qt::LeftButton);
    // A press alone asks nothing and sends nothing.
    QVERIFY(question.text().isEmpty());
    QCOMPARE(tasks.size(), 0);
    // The release completes the click: the question is answered Yes and task 92 is sent.
    QTest::mouseRelease(buttonOf(page), Qt::LeftButton);
    QCOMPARE(tasks, QList<int>{92});
}

void tst_KRServiceFunctionsWidget::tasks()
{
    KRServiceFunctionsWidget page;
    // task(0) is the read with id 91, and asking twice gives the same id. task(1) is the write
    // with id 92, and there is no task 2. Only the read is offered by enableTask.
    QCOMPARE(page.task(0)->id(), 91);
    QCOMPARE(page.task(0)->id(), 91);
    QCOMPARE(page.task(1)->id(), 92);
    QVERIFY(!page.task(2));
    QVERIFY(page.enableTask(0));
    QVERIFY(!page.enableTask(1));
}

void tst_KRServiceFunctionsWidget::factoryModeLeft_data()
{
    QTest::addColumn<bool>("refused");

    // Each row is run against the simulator; true makes the meter refuse the write.
    QTest::newRow("confirmed switch leaves factory mode") << false;
    QTest::newRow("refused switch still shows factory mode") << true;
}

void tst_KRServiceFunctionsWidget::factoryModeLeft()
{
    QFETCH(bool, refused);
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter("single-fw512.json", 48));
    KRServiceFunctionsWidget page;
    page.show();
    // The read shows factory mode, so the switch is offered.
    QVERIFY(runPageTask(fixture, &page, page.task(0)));
    QVERIFY(buttonOf(page)->isEnabled());
    savePageShot(&page, "service");
    if (refused) {
        ObjectFault fault;
        fault.result = MeterModel::TemporaryFailure;
        fault.operation = MeterModel::Write;
        // Writes to attribute 2 of this object fail with a temporary failure, the same attribute
        // that meterRaw reads below.
        fixture.server->model().setFault("1.2.3.4.5.255", 2, 0, fault);
    }
    AbstractTask* sent = nullptr;
    connect(&page, &KRServiceFunctionsWidget::signalRessetTask, this, [&sent](AbstractTask* task) { sent = task; });
    AnswerQuestion question(QMessageBox::Yes);
    QTest::mouseClick(buttonOf(page), Qt::LeftButton);
    QVERIFY(sent);
    QVERIFY(runPageTask(fixture, &page, sent));
    // Errors appear exactly when the write was refused.
    QCOMPARE(fixture.errors.isEmpty(), !refused);
    // The container reads the mode again after its write; the page shows that answer.
    QCOMPARE(buttonOf(page)->isEnabled(), refused);
    // The meter's value stays non-zero only when refused, which matches the enabled button.
    QCOMPARE(fixture.meterRaw("1.2.3.4.5.255", 2).toInt() != 0, refused);
}

KORVANE_TEST(tst_KRServiceFunctionsWidget)
#include "tst_krservicefunctionswidget.moc"
