// The reading page pattern alone: the one read task a page keeps, a dated task that follows its
// selector, the table look and the relayout after scrolling.
#include "readingpages/krcurrentelectricparameterswidget.h"
#include "readingpages/krreadingpage.h"
#include "dispatch/taskclear.h"
#include "widgets/krselectedtimeperiod.h"

#include "testregistry.h"

#include <QDateTimeEdit>
#include <QHeaderView>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

namespace {

// currentTask is the slot that periodTask fills on the first call and reuses afterwards.
class DatedPage : public TaskClear
{
public:
    AbstractTask* task(int mode, const KRSelectedTimePeriod& selector)
    {
        // For mode 0 this creates a DailyProfileTask once, then returns that same object with its
        // start and end refreshed from the selector. Other modes give null.
        return KRReadingPage::periodTask<DailyProfileTask>(currentTask, mode, selector);
    }
};

}  // namespace

class tst_KRReadingPage : public QObject
{
    Q_OBJECT

private slots:
    void datedTaskFollowsSelector();
    void tableLook();
    void scrollingKeepsPageSize();
};

void tst_KRReadingPage::datedTaskFollowsSelector()
{
    KRSelectedTimePeriod selector;
    DatedPage page;
    // Mode 1 yields no task. Only mode 0 reads.
    QVERIFY(!page.task(1, selector));
    auto* task = static_cast<DailyProfileTask*>(page.task(0, selector));
    QCOMPARE(task->id(), 31);
    QCOMPARE(task->start, selector.startTime());
    QCOMPARE(task->end, selector.endTime());
    const QDateTime before = task->start;
    // The first QDateTimeEdit child is taken as the start editor. Moving it three days back must
    // reach the task.
    auto* start = selector.findChildren<QDateTimeEdit*>().first();
    start->setDateTime(before.addDays(-3));
    // Same pointer, new start: the task is reused and its period is rewritten on each call.
    QCOMPARE(page.task(0, selector), task);
    QCOMPARE(task->start, selector.startTime());
    QVERIFY(task->start != before);
}

void tst_KRReadingPage::tableLook()
{
    QTableView table;
    QStandardItemModel model(3, 2);
    table.setModel(&model);
    // The header height is 25 while rows stay 23 high. Fixed rows turn both scroll bars off.
    KRReadingPage::setTableLook(&table, 25, KRReadingPage::Rows::Fixed);
    QVERIFY(table.verticalHeader()->isHidden());
    QCOMPARE(table.verticalHeader()->defaultSectionSize(), 23);
    QCOMPARE(table.verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
    QCOMPARE(table.horizontalHeader()->height(), 25);
    QCOMPARE(table.horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(table.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
    QTableView growing;
    KRReadingPage::setTableLook(&growing, 23, KRReadingPage::Rows::Growing);
    // Growing rows let the vertical scroll bar appear when needed. The horizontal one stays off.
    QCOMPARE(growing.verticalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
}

void tst_KRReadingPage::scrollingKeepsPageSize()
{
    KRCurrentElectricParametersWidget page;
    page.resize(400, 300);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QScrollBar* bar = page.findChild<QScrollArea*>("scrollArea")->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    bar->setValue(bar->maximum() / 2);
    // Scrolling to the middle and then to the bottom must not resize the page itself.
    bar->setValue(bar->maximum());
    QCOMPARE(page.size(), QSize(400, 300));
}

KORVANE_TEST(tst_KRReadingPage)
#include "tst_krreadingpage.moc"
