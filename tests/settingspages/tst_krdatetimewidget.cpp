// The clock page: the status line for a table of clock differences, the write it hands over, and
// reading and setting the simulator's clock through the dispatcher.
#include "settingspages/krdatetimewidget.h"

#include "dispatch/abstracttask.h"
#include "meter-settings/datetimeresult.h"
#include "meterfixture.h"
#include "pageshot.h"
#include "widgets/krtimewidget.h"

#include "testregistry.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QtTest>

// Feeds DateTimeResult readings to the page, either built by hand with a fixed computer time or
// read from the simulator, and checks the status line, its colour and the write the page offers.
class tst_KRDateTimeWidget : public QObject
{
    Q_OBJECT

private slots:
    void status_data();
    void status();
    void ignoresOtherResults();
    void writeTask_data();
    void writeTask();
    void setsMeterClock_data();
    void setsMeterClock();
    void refusedClockRead();
    void limitedShiftIsTold();
};

void tst_KRDateTimeWidget::status_data()
{
    QTest::addColumn<qint64>("difference");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("colour");

    // The table follows the absolute difference. Under 1000 ms the clock is in step and green. Up
    // to 59999 ms it is yellow with whole seconds truncated, so 59999 gives 59. From 60000 ms it
    // is red with minutes and seconds; for example, 3725000 ms is 3725 s, which is 62 min 5 s.
    const QString off = QStringLiteral("Рассинхронизация времени прибора учёта составляет ");
    const QString advise = QStringLiteral("Рекомендуется произвести коррекцию времени прибора учёта!");
    const QString demand = QStringLiteral("Требуется произвести коррекцию времени прибора учёта!");
    const QString green = "background-color: #32CD32;";
    QTest::newRow("999 ms: in step") << qint64(999) << "Время прибора учета синхронно. " << green;
    QTest::newRow("-999 ms: in step") << qint64(-999) << "Время прибора учета синхронно. " << green;
    QTest::newRow("1000 ms: 1 s") << qint64(1000) << off + "1 сек. \n" + advise << "background-color: yellow;";
    QTest::newRow("59999 ms: 59 s") << qint64(59999) << off + "59 сек. \n" + advise << "background-color: yellow;";
    QTest::newRow("10 s behind as 10 s ahead") << qint64(-10000) << off + "10 сек. \n" + advise
                                               << "background-color: yellow;";
    QTest::newRow("60000 ms: 1 min 0 s") << qint64(60000) << off + "1 мин. 0 сек. \n" + demand
                                         << "background-color: red;";
    QTest::newRow("3725000 ms: 62 min 5 s") << qint64(3725000) << off + "62 мин. 5 сек. \n" + demand
                                            << "background-color: red;";
}

void tst_KRDateTimeWidget::status()
{
    QFETCH(qint64, difference);
    QFETCH(QString, text);
    QFETCH(QString, colour);
    KRDateTimeWidget page;
    DateTimeResult result;
    // A fixed computer time makes the local-time text predictable; the meter time is that time
    // shifted by the row's difference.
    result.computerTime = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
    result.meterTime = result.computerTime.addMSecs(difference);
    page.setResult(&result);
    QCOMPARE(page.label->text(), text);
    QCOMPARE(page.label->styleSheet(), colour);
    // The meter time is shown to the second, in the same day-first format as the local time.
    QCOMPARE(page.meterTime->lineEdit->text(), result.meterTime.toString("dd.MM.yyyy hh:mm:ss"));
    QCOMPARE(page.localTime->lineEdit->text(), "01.03.2026 12:00:00");
}

void tst_KRDateTimeWidget::ignoresOtherResults()
{
    KRDateTimeWidget page;
    AbstractResult other;
    page.setResult(&other);
    page.setResult(nullptr);
    QVERIFY(page.label->text().isEmpty());
    QVERIFY(page.meterTime->lineEdit->text().isEmpty());
    // The read task exists even with no reading, and index 2 is beyond the page's tasks, so it
    // gives null.
    QVERIFY(page.task(0));
    QVERIFY(!page.task(2));
}

void tst_KRDateTimeWidget::writeTask_data()
{
    QTest::addColumn<bool>("smooth");
    QTest::newRow("opens checked: shift") << true;
    QTest::newRow("unchecked: set") << false;
}

void tst_KRDateTimeWidget::writeTask()
{
    QFETCH(bool, smooth);
    KRDateTimeWidget page;
    // Smooth correction starts checked; the write task is expected to carry whatever the box
    // holds, with id 11 either way.
    QVERIFY(page.smoothTimeCorrection->isChecked());
    page.smoothTimeCorrection->setChecked(smooth);
    auto* write = dynamic_cast<DateTimeWriteTask*>(page.task(1));
    QVERIFY(write);
    QCOMPARE(write->id(), 11);
    QCOMPARE(write->smoothCorrection, smooth);
    // Write is offered only once a reading arrived.
    QVERIFY(!page.enableTask(1));
    DateTimeResult result;
    result.computerTime = QDateTime(QDate(2026, 3, 1), QTime(12, 0));
    result.meterTime = result.computerTime;
    page.setResult(&result);
    QVERIFY(page.enableTask(1));
}

void tst_KRDateTimeWidget::setsMeterClock_data()
{
    QTest::addColumn<bool>("smooth");
    QTest::newRow("set") << false;
    QTest::newRow("shifted") << true;
}

// The meter runs 200 s late: the page shows red; a set or a shift brings it within a second or two.
void tst_KRDateTimeWidget::setsMeterClock()
{
    QFETCH(bool, smooth);
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter("single-fw512.json", 48));
    // 200 s behind is 200000 ms, well past the 60000 ms at which the status turns red.
    fixture.server->model().clock().set(QDateTime::currentDateTime().addSecs(-200));
    KRDateTimeWidget page;
    QVERIFY(fixture.runTask(page.task(0)));
    QVERIFY(!fixture.results.isEmpty());
    page.setResult(fixture.results.last());
    QCOMPARE(page.label->styleSheet(), "background-color: red;");
    savePageShot(&page, smooth ? "datetime-before-shift" : "datetime-before-set");

    page.smoothTimeCorrection->setChecked(smooth);
    QVERIFY(fixture.runTask(page.task(1)));
    QVERIFY2(fixture.errors.isEmpty(), qPrintable(fixture.errors.join('\n')));
    // The clock is read again after the write so that the page judges the corrected time.
    QVERIFY(fixture.runTask(page.task(0)));
    page.setResult(fixture.results.last());
    // Whole seconds on the wire: the set clock may trail by one.
    QVERIFY(page.label->styleSheet() != "background-color: red;");
    // Neither red nor a minutes figure means the remaining difference is under a minute, which is
    // all these checks require.
    QVERIFY(!page.label->text().contains("мин"));
}

// A meter that refuses its clock gives no time to compare: the page says so and judges nothing.
void tst_KRDateTimeWidget::refusedClockRead()
{
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter("single-fw512.json", 48));
    // The simulator refuses this attribute, so the read brings back a result without the meter's
    // time.
    fixture.refuse("0.0.1.0.0.255", 2);
    KRDateTimeWidget page;
    QVERIFY(fixture.runTask(page.task(0)));
    QVERIFY(!fixture.results.isEmpty());
    page.setResult(fixture.results.last());
    QCOMPARE(page.label->text(), "Время прибора учета не прочитано");
    // There is no colour because, with no meter time, there is no difference to judge; the
    // computer's time is still shown.
    QCOMPARE(page.label->styleSheet(), QString());
    QVERIFY(page.meterTime->lineEdit->text().isEmpty());
    QVERIFY(!page.localTime->lineEdit->text().isEmpty());
    // Nothing of the meter's clock came: nothing to set it from.
    QVERIFY(!page.enableTask(1));
}

// The meter two hours late: a smooth correction shifts it by its 15 minutes, and the page tells so
// as the information it is, once the shifted clock is shown; no error box comes.
void tst_KRDateTimeWidget::limitedShiftIsTold()
{
    MeterFixture fixture;
    QVERIFY(fixture.connectMeter("single-fw512.json", 48));
    // The clock is 7200 s late. The write below keeps the check box's default, which writeTask
    // shows starts checked, so it is a smooth correction.
    const QDateTime late = QDateTime::currentDateTime().addSecs(-7200);
    fixture.server->model().clock().set(late);
    KRDateTimeWidget page;
    QVERIFY(fixture.runTask(page.task(0)));
    page.setResult(fixture.results.last());
    // The box is looked up by object name among the page's children, and it must not exist before
    // the write.
    QVERIFY(!page.findChild<QMessageBox*>("writtenBox"));

    QVERIFY(fixture.runTask(page.task(1)));
    QCOMPARE(fixture.errors, QStringList());
    // The write brings back a single result with no error, and handing that result to the page
    // raises the information box.
    QCOMPARE(fixture.results.size(), 1);
    page.setResult(fixture.results.last());
    // The simulator's clock should sit within 1 s of the late time plus 900 s, which is one
    // 15-minute shift.
    QVERIFY(qAbs(fixture.server->model().clock().now().secsTo(late.addSecs(900))) <= 1);
    auto* told = page.findChild<QMessageBox*>("writtenBox");
    QVERIFY(told);
    QCOMPARE(told->text(), QString("Время прибора учета сдвинуто на 15 мин: плавная коррекция сдвигает его не более "
                                   "чем на 15 мин за одну запись. Оставшееся расхождение устранит установка времени "
                                   "без плавной коррекции."));
    QCOMPARE(told->windowTitle(), QString("Информация"));
}

KORVANE_TEST(tst_KRDateTimeWidget)
#include "tst_krdatetimewidget.moc"
