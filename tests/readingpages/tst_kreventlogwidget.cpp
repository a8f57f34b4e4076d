// The journal pages: the model and its formatter as tables, newest-first order with events of the
// same time in the meter's order, the extra columns and widths of the voltage and billing-interval
// journals, the thirteen read tasks, and every journal read from the simulator and exported.
#include "readingpages/krdatetimedoubleintformatproxymodel.h"
#include "readingpages/kreventlogmodel.h"
#include "readingpages/krjournalwidgets.h"
#include "dispatch/abstracttask.h"
#include "readings/dailyprofileresult.h"

#include "meterfixture.h"
#include "pagecheck.h"
#include "reportcheck.h"

#include "testregistry.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Every event time here falls on 10 February 2024. For example, at(10, 5) is 10.02.2024 10:05:00.
QDateTime at(int hour, int minute = 0)
{
    return QDateTime(QDate(2024, 2, 10), QTime(hour, minute));
}

// The event's value is shown as the operating-time column. Each entry in the extra map fills the
// column added for its AdditionalObjectsID.
Event makeEvent(const QDateTime& time, const QString& text, int value = 0,
            QMap<AdditionalObjectsID, QVariant> extra = {})
{
    Event e;
    e.time = time;
    e.text = text;
    e.value = value;
    e.additionalObjects = std::move(extra);
    return e;
}

EventLogResult journal(const QList<Event>& events)
{
    EventLogResult result;
    result.events = events;
    return result;
}

using PageMaker = std::function<KREventLogWidget*()>;

// Pairs the task id a journal page must report with a factory for that page. The caller owns the
// page the factory returns.
struct JournalRow
{
    int id;
    PageMaker make;
};

template <class Page>
PageMaker maker()
{
    return [] { return new Page; };
}

// Built once and shared by the tasks and readAndExport rows. It lists thirteen journals, ids 39 to
// 51; the voltage journal is built in its long form, with energies.
const QList<JournalRow>& journals()
{
    static const QList<JournalRow> rows{
        {39, maker<KRNetworkQualityBillingIntervalLogWidget>()},
        {40, [] { return new KRVoltageLogWidget(true); }},
        {41, maker<KRCurrentLogWidget>()},
        {42, maker<KROnOffLogWidget>()},
        {43, maker<KRDataCorrectionLogWidget>()},
        {44, maker<KRExternalInfluencesLogWidget>()},
        {45, maker<KRAccessControlLogWidget>()},
        {46, maker<KRSelfDiagnosticLogWidget>()},
        {47, maker<KRExcessReactivePowerLogWidget>()},
        {48, maker<KRNetworkQualityParametersLogWidget>()},
        {49, maker<KRTimeCorrectionLogWidget>()},
        {50, maker<KRPowerControlLogWidget>()},
        {51, maker<KRLoadRelayBlockerControlLogWidget>()}};
    return rows;
}

}  // namespace

class tst_KREventLogWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void cells_data();
    void cells();
    void newestFirstEqualTimesInMeterOrder();
    void foreignResultKeepsRows();
    void columnsAndWidths_data();
    void columnsAndWidths();
    void tasks_data();
    void tasks();
    void readAndExport_data();
    void readAndExport();

private:
    std::unique_ptr<MeterFixture> fixture;
    std::unique_ptr<QTemporaryDir> files;
};

void tst_KREventLogWidget::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
    files = std::make_unique<QTemporaryDir>();
}

void tst_KREventLogWidget::cleanup()
{
    fixture->disconnectMeter();
}

void tst_KREventLogWidget::cells_data()
{
    QTest::addColumn<int>("extraId");
    // An invalid value means nothing is inserted, so the cell tests the absent case.
    QTest::addColumn<QVariant>("extraValue");  // invalid: the event lacks the column
    QTest::addColumn<int>("operatingTime");
    QTest::addColumn<QString>("extraText");
    QTest::addColumn<QString>("timeText");
    QTest::addColumn<int>("extraAlignment");

    const int right = Qt::AlignRight | Qt::AlignVCenter;
    // Id 5 is shown with three decimals, even when it arrives as text. Id 7 is a whole number and
    // centred. Ids 4 and 8 get three decimals and right alignment. A missing id 6 gives an empty
    // cell. An operating time of 0 also shows as empty text.
    QTest::newRow("voltage with three decimals") << 5 << QVariant(230.5) << 17 << "230.500" << "17" << right;
    QTest::newRow("voltage given as text") << 5 << QVariant(QString("231.25")) << 0 << "231.250" << "" << right;
    QTest::newRow("duration always whole") << 7 << QVariant(12.0) << 1 << "12" << "1" << int(Qt::AlignCenter);
    QTest::newRow("duration given as text") << 7 << QVariant(QString("40")) << 1 << "40" << "1" << int(Qt::AlignCenter);
    QTest::newRow("a count as delivered") << 4 << QVariant(3.0) << 1 << "3.000" << "1" << right;
    QTest::newRow("an energy register") << 8 << QVariant(1500.25) << 1 << "1500.250" << "1" << right;
    QTest::newRow("missing value: empty cell") << 6 << QVariant() << 5 << "" << "5" << right;
}

void tst_KREventLogWidget::cells()
{
    QFETCH(int, extraId);
    QFETCH(QVariant, extraValue);
    QFETCH(int, operatingTime);
    QFETCH(QString, extraText);
    QFETCH(QString, timeText);
    QFETCH(int, extraAlignment);

    KREventLogModel model;
    // One added header makes four columns: time, text, the extra value, then operating time.
    model.addHeader({AdditionalObjectsID(extraId)});
    QMap<AdditionalObjectsID, QVariant> extra;
    if (extraValue.isValid())
        extra.insert(AdditionalObjectsID(extraId), extraValue);
    model.setValueList({makeEvent(at(10, 5), "Событие", operatingTime, extra)});
    KRDateTimeDoubleIntFormatProxyModel format;
    format.setSourceModel(&model);

    QCOMPARE(format.columnCount(), 4);
    QCOMPARE(format.index(0, 0).data().toString(), QStringLiteral("10.02.2024 10:05:00"));
    QCOMPARE(format.index(0, 1).data().toString(), QStringLiteral("Событие"));
    QCOMPARE(format.index(0, 2).data().toString(), extraText);
    // An empty cell must be an invalid variant, not an empty string.
    QCOMPARE(format.index(0, 2).data().isValid(), !extraText.isEmpty());
    QCOMPARE(format.index(0, 3).data().toString(), timeText);
    QCOMPARE(format.index(0, 0).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(format.index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));
    QCOMPARE(format.index(0, 2).data(Qt::TextAlignmentRole).toInt(), extraAlignment);
    QCOMPARE(format.index(0, 3).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    QCOMPARE(format.index(1, 0).data(), QVariant());
}

// Events of the same second stay in the meter's order, also when a second read brings them again
// and when they come between events of other times.
void tst_KREventLogWidget::newestFirstEqualTimesInMeterOrder()
{
    KRCurrentLogWidget page;
    QAbstractItemModel* shown = page.tableView()->model();
    // Five events at 12:00 are scattered among other times. The expected order puts them first, in
    // their delivered order, followed by the rest from newest to oldest.
    const QList<Event> events{makeEvent(at(10), "10:00"),       makeEvent(at(12), "12:00 first"), makeEvent(at(11), "11:00"),
                              makeEvent(at(12), "12:00 second"), makeEvent(at(12), "12:00 third"), makeEvent(at(9), "09:00"),
                              makeEvent(at(12), "12:00 fourth"), makeEvent(at(12), "12:00 fifth")};
    const QStringList expected{"12:00 first", "12:00 second", "12:00 third", "12:00 fourth", "12:00 fifth",
                               "11:00",       "10:00",        "09:00"};
    EventLogResult first = journal(events);
    page.setResult(&first);
    QCOMPARE(columnTexts(shown, 1), expected);
    // Setting the same result a second time must not reverse the order of equal times.
    page.setResult(&first);
    QCOMPARE(columnTexts(shown, 1), expected);
    // The proxy places changed rows again; equal times must not swap then either.
    KREventLogModel* model = page.tableModel();
    // Emitting dataChanged, over the whole model or a single row, makes the sorting proxy place
    // those rows again; equal times must still keep their order.
    emit model->dataChanged(model->index(0, 0), model->index(model->rowCount() - 1, model->columnCount() - 1));
    QCOMPARE(columnTexts(shown, 1), expected);
    emit model->dataChanged(model->index(1, 0), model->index(1, 0));
    QCOMPARE(columnTexts(shown, 1), expected);
    emit model->dataChanged(model->index(6, 0), model->index(6, 0));
    QCOMPARE(columnTexts(shown, 1), expected);

    // An event without a usable clock goes to the bottom.
    EventLogResult second = journal({makeEvent(QDateTime(), "no time"), makeEvent(at(1), "01:00"), makeEvent(at(1), "01:00 b")});
    page.setResult(&second);
    QCOMPARE(columnTexts(shown, 1), QStringList({"01:00", "01:00 b", "no time"}));
    QCOMPARE(columnTexts(shown, 0).last(), QString());

    // An empty result clears the table, unlike a foreign or null result.
    EventLogResult empty;
    page.setResult(&empty);
    QCOMPARE(shown->rowCount(), 0);
}

void tst_KREventLogWidget::foreignResultKeepsRows()
{
    KROnOffLogWidget page;
    EventLogResult read = journal({makeEvent(at(10), "a"), makeEvent(at(11), "b")});
    page.setResult(&read);
    DailyProfileResult foreign;
    page.setResult(&foreign);
    page.setResult(nullptr);
    QCOMPARE(columnTexts(page.tableView()->model(), 1), QStringList({"b", "a"}));
}

void tst_KREventLogWidget::columnsAndWidths_data()
{
    QTest::addColumn<int>("page");  // 0 plain, 1 voltage short, 2 voltage long, 3 billing interval
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QList<int>>("widths");
    QTest::addColumn<int>("hidden");  // -1 none
    QTest::addColumn<int>("tableWidth");

    const QString time = "Дата и время";
    const QString text = "Описание события";
    const QString operating = "Время работы ПУ, сек.";
    // Plain journal: 150+450+150 = 750. Voltage journal: 150+450+4×150 = 1200. Long voltage
    // journal: 26 columns, 150+450+24×150 = 4200. Billing journal: column 1 is hidden at width 0,
    // giving 250×4 = 1000.
    QTest::newRow("plain journal") << 0 << QStringList{time, text, operating} << QList<int>{150, 450, 150} << -1 << 750;
    QTest::newRow("voltage journal, three columns")
        << 1 << QStringList{time, text, "Напряжение, В", "Глубина, В", "Длительность, сек.", operating}
        << QList<int>{150, 450, 150, 150, 150, 150} << -1 << 1200;
    QStringList longTitles{time, text, "Напряжение, В", "Глубина, В", "Длительность, сек."};
    for (const char* energy : {"A+, Вт*ч", "A-, Вт*ч", "R+, ВАр*ч", "R-, ВАр*ч"}) {
        longTitles << QString::fromUtf8(energy) + " (Сумма)";
        for (int tariff = 1; tariff <= 4; ++tariff)
            longTitles << QString("%1 (Тариф %2)").arg(energy).arg(tariff);
    }
    longTitles << operating;
    QList<int> longWidths{150, 450};
    while (longWidths.size() < 26)
        longWidths << 150;
    QTest::newRow("voltage journal with energies") << 2 << longTitles << longWidths << -1 << 4200;
    QTest::newRow("billing interval journal")
        << 3 << QStringList{time, text, "Суммарное время отклонения напряжения", "Количество перенапряжений", operating}
        << QList<int>{250, 0, 250, 250, 250} << 1 << 1000;
}

void tst_KREventLogWidget::columnsAndWidths()
{
    QFETCH(int, page);
    QFETCH(QStringList, titles);
    QFETCH(QList<int>, widths);
    QFETCH(int, hidden);
    QFETCH(int, tableWidth);

    std::unique_ptr<KREventLogWidget> widget;
    if (page == 0)
        widget = std::make_unique<KRCurrentLogWidget>();
    else if (page == 3)
        widget = std::make_unique<KRNetworkQualityBillingIntervalLogWidget>();
    else
        widget = std::make_unique<KRVoltageLogWidget>(page == 2);
    // The source model and the model behind the view both report the same titles.
    QCOMPARE(::titles(widget->tableModel()), titles);
    QCOMPARE(::titles(widget->tableView()->model()), titles);
    QList<int> shownWidths;
    for (int column = 0; column < titles.size(); ++column)
        shownWidths << widget->tableView()->columnWidth(column);
    QCOMPARE(shownWidths, widths);
    for (int column = 0; column < titles.size(); ++column)
        QCOMPARE(widget->tableView()->isColumnHidden(column), column == hidden);
    // The table's width is fixed: its minimum and its maximum both equal the expected width.
    QCOMPARE(widget->tableView()->width(), tableWidth);
    QCOMPARE(widget->tableView()->minimumWidth(), tableWidth);
    QCOMPARE(widget->tableView()->maximumWidth(), tableWidth);
}

void tst_KREventLogWidget::tasks_data()
{
    QTest::addColumn<int>("row");
    // Each row of the data table is one journal, tagged by its task id.
    for (int row = 0; row < journals().size(); ++row)
        QTest::addRow("task %d", journals()[row].id) << row;
}

void tst_KREventLogWidget::tasks()
{
    QFETCH(int, row);
    std::unique_ptr<KREventLogWidget> page(journals()[row].make());
    QVERIFY(!page->task(1));
    // The page returns no task for index 1. After setPeriod, task(0) is a Period that carries the
    // chosen start and end. Setting a new period updates that same object in place rather than
    // creating another one.
    setPeriod(page.get(), at(1), at(2));
    AbstractTask* task = page->task(0);
    QVERIFY(task);
    QCOMPARE(task->id(), journals()[row].id);
    auto* period = dynamic_cast<Period*>(task);
    QVERIFY(period);
    QCOMPARE(period->start, at(1));
    QCOMPARE(period->end, at(2));
    setPeriod(page.get(), at(3), at(4));
    QCOMPARE(page->task(0), task);
    QCOMPARE(period->start, at(3));
    QCOMPARE(period->end, at(4));
    QVERIFY(!page->task(2));
    // A bare KREventLogWidget has no task at all.
    QVERIFY(!KREventLogWidget().task(0));
}

void tst_KREventLogWidget::readAndExport_data()
{
    // Uses the same thirteen journal rows as tasks.
    tasks_data();
}

// Each journal of a meter that keeps all thirteen, read for a fortnight: the rows the container
// delivered, newest first on the screen, in the delivered order in the workbook below the period.
void tst_KREventLogWidget::readAndExport()
{
    QFETCH(int, row);
    QVERIFY(fixture->connectMeter("three-fw920.json"));
    std::unique_ptr<KREventLogWidget> page(journals()[row].make());
    const QDateTime start(QDate(2024, 2, 1), QTime(0, 0));
    const QDateTime end(QDate(2024, 2, 15), QTime(0, 0));
    setPeriod(page.get(), start, end);
    QVERIFY(fixture->runTask(page->task(0)));
    QVERIFY(fixture->errors.isEmpty());
    QVERIFY(!fixture->results.isEmpty());
    auto* result = dynamic_cast<EventLogResult*>(fixture->results.last());
    QVERIFY(result);
    QVERIFY(!result->events.isEmpty());
    page->setResult(result);

    const QAbstractItemModel* shown = page->tableView()->model();
    QCOMPARE(shown->rowCount(), result->events.size());
    // Starting from the end of the period, each shown time must be no later than the one above it,
    // and none may be earlier than the start.
    QDateTime previous = end;
    for (int i = 0; i < shown->rowCount(); ++i) {
        const QDateTime time = QDateTime::fromString(shown->index(i, 0).data().toString(), "dd.MM.yyyy hh:mm:ss");
        QVERIFY(time.isValid() && time <= previous && time >= start);
        previous = time;
    }

    const QString path = files->filePath(QString("journal%1.xlsx").arg(journals()[row].id));
    const QJsonObject book = exportPage(page.get(), path);
    QCOMPARE(cellText(book, "B2"), "Начало: " + start.toString("dd.MM.yyyy hh:mm:ss"));
    QCOMPARE(cellText(book, "B3"), "Окончание: " + end.toString("dd.MM.yyyy hh:mm:ss"));
    QCOMPARE(cellText(book, "B4"), QStringLiteral("Дата и время"));
    QCOMPARE(cellText(book, "C4"), QStringLiteral("Описание события"));
    QStringList delivered;
    QStringList texts;
    for (const Event& e : result->events) {
        delivered << QVariant(e.time).toString();
        texts << e.text;
    }
    // In the sheet, the period occupies B2 and B3 and the header row 4. Events follow from row 5
    // in the delivered, unsorted order, and the row after the last one is empty.
    QCOMPARE(sheetColumn(book, "B", 5, delivered.size()), delivered);
    QCOMPARE(sheetColumn(book, "C", 5, texts.size()), texts);
    QCOMPARE(cellText(book, QString("B%1").arg(5 + delivered.size())), QString());
}

// The moc include is needed because the test class declares Q_OBJECT inside this .cpp file.
KORVANE_TEST(tst_KREventLogWidget)
#include "tst_kreventlogwidget.moc"
