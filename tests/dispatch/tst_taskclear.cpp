// Drives the page interfaces a page mixes in: the read-only default of TaskProducer and the single
// ownership of the current task in TaskClear.

#include "dispatch/taskclear.h"

#include "dispatch/abstracttask.h"
#include "dispatch/taskproducer.h"

#include "testregistry.h"

#include <QtTest>

namespace {

// Counts CountedTask objects alive at once; ownsCurrentTaskOnce compares it with 0 and 1 to show
// that each task made is destroyed exactly once.
int liveTasks = 0;

// Each instance raises liveTasks when built and lowers it when destroyed; the test expects id() on
// it to return 10.
class CountedTask : public PlainTask<10>
{
public:
    CountedTask() { ++liveTasks; }
    ~CountedTask() override { --liveTasks; }
};

class Page : public TaskProducer, public TaskClear
{
public:
    // Only mode 0 yields a task, and each call deletes the previous currentTask before storing the
    // new one, so a Page keeps at most one CountedTask alive.
    AbstractTask* task(int mode) override
    {
        if (mode != 0)
            return nullptr;
        delete currentTask;
        currentTask = new CountedTask;
        return currentTask;
    }
};

}  // namespace

class tst_TaskClear : public QObject
{
    Q_OBJECT

private slots:
    void enableTask_data();
    void enableTask();
    void ownsCurrentTaskOnce();
    void periodTaskClear();
};

// Only mode 0 is expected to enable a task; 1, 2 and -1 cover a write, an unknown positive mode
// and a negative one.
void tst_TaskClear::enableTask_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("read") << 0 << true;
    QTest::newRow("write") << 1 << false;
    QTest::newRow("other") << 2 << false;
    QTest::newRow("negative") << -1 << false;
}

void tst_TaskClear::enableTask()
{
    Page page;
    QFETCH(int, mode);
    QTEST(page.enableTask(mode), "enabled");
}

// The first clear runs on a page that has never made a task. After the second clear, task(0) must
// not delete a stale pointer. The last task(0) is left for the Page destructor, and the outer
// comparison shows it was released.
void tst_TaskClear::ownsCurrentTaskOnce()
{
    {
        Page page;
        page.currentTaskClear();
        QCOMPARE(liveTasks, 0);
        QCOMPARE(page.task(0)->id(), 10);
        // Replacing the task deletes the one from the previous line, so the count stays at 1
        // rather than 2.
        page.task(0);
        QCOMPARE(liveTasks, 1);
        page.currentTaskClear();
        QCOMPARE(liveTasks, 0);
        page.task(0);
    }
    QCOMPARE(liveTasks, 0);
}

void tst_TaskClear::periodTaskClear()
{
    // start and end are made valid first, so the checks after clear() show that clear() reset
    // them.
    DailyProfileTask task;
    task.start = QDateTime(QDate(2024, 1, 1), QTime(0, 0));
    task.end = task.start.addDays(1);
    AbstractTask* base = &task;
    base->clear();
    QVERIFY(!task.start.isValid());
    QVERIFY(!task.end.isValid());
    DateTimeWriteTask write;
    write.smoothCorrection = true;
    // The cast sends the call through the AbstractTask interface, as base->clear() does above, so
    // the derived clear() must be reached through the base.
    static_cast<AbstractTask&>(write).clear();
    QVERIFY(!write.smoothCorrection);
    QCOMPARE(write.id(), 11);
}

KORVANE_TEST(tst_TaskClear)
#include "tst_taskclear.moc"
