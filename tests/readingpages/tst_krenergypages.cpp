// The energy pages: current readings by tariff, the daily and monthly profiles and the load profile,
// each as a table (columns, units, tariff choice, energy or power, newest first, missing values
// empty), each read from the simulator and exported, the workbooks read back.
#include "readingpages/krcurrentenergyreadingsproxymodel.h"
#include "readingpages/krcurrentenergyreadingswidget.h"
#include "readingpages/krdailyprofilemodel.h"
#include "readingpages/krdailyprofilewidget.h"
#include "readingpages/krenergyprofilewidget.h"
#include "readingpages/krfiltertariffproxymodel.h"
#include "readingpages/krtypevalueproxymodel.h"
#include "dispatch/abstracttask.h"
#include "readings/currentenergyreadingsresult.h"
#include "readings/eventlogresult.h"
#include "widgets/krdoublenamedcomboboxwidget.h"
#include "widgets/krnamedcomboboxwidget.h"

#include "meterfixture.h"
#include "pagecheck.h"
#include "reportcheck.h"

#include "testregistry.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// Every date here falls in February 2024. For example, day(14, 23, 30) is 14.02.2024 23:30:00.
QDateTime day(int d, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(2024, 2, d), QTime(hour, minute));
}

// A profile row is a time plus a map from parameter number to value. In these tests, 0 is shown as
// A and 1 as A+ of the sum, and 18 as A of tariff 3.
KRProfile dailyRow(const QDateTime& time, QMap<Parameter, double> values)
{
    return KRProfile{time, std::move(values)};
}

// The table is found by its object name, so renaming it in a page breaks every test in this file.
QTableView* tableOf(QWidget* page)
{
    return page->findChild<QTableView*>(QStringLiteral("parametersTable"));
}

// The unit box of a page, and the lower box of the profile pages (tariff or energy/power).
QComboBox* unitBox(QWidget* page)
{
    // A page that has a single named box uses that box as its unit box; otherwise the unit box is
    // the top box of the double widget.
    if (auto* single = page->findChild<KRNamedComboBoxWidget*>())
        return single->comboBox;
    return page->findChild<KRDoubleNamedComboBoxWidget*>()->topComboBox;
}

QComboBox* lowerBox(QWidget* page)
{
    // On the daily and monthly pages this box picks the tariff (0 is the sum, n is tariff n). On
    // the load-profile page it picks energy (0) or mean power (1).
    return page->findChild<KRDoubleNamedComboBoxWidget*>()->bottomComboBox;
}

}  // namespace

// The fixture and a temporary directory are shared by every test function. Each export writes its
// own file name into that directory, and QTemporaryDir removes the directory when it is destroyed.
class tst_KREnergyPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void readingsColumns_data();
    void readingsColumns();
    void readingsUnitAndKeptCells();
    void readingsShowLargeCountersWhole();
    void readingsReadAndExport();

    void dailyTitles_data();
    void dailyTitles();
    void dailyValues_data();
    void dailyValues();
    void dailyMissingValuesEmpty();
    void dailyAndMonthlyResults();
    void dailyReadAndExport_data();
    void dailyReadAndExport();

    void energyProfileView();
    void energyProfileReadAndExport();

private:
    std::unique_ptr<MeterFixture> fixture;
    std::unique_ptr<QTemporaryDir> files;
};

void tst_KREnergyPages::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
    files = std::make_unique<QTemporaryDir>();
}

void tst_KREnergyPages::cleanup()
{
    fixture->disconnectMeter();
}

// The widths follow from a 351-pixel name column plus one 65-pixel column for each tariff and one
// for the sum: 351 + 5×65 = 676, and 351 + 9×65 = 936.
void tst_KREnergyPages::readingsColumns_data()
{
    QTest::addColumn<int>("tariffs");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("width");
    QTest::newRow("4 tariffs") << 4 << QStringList{"Наименование", "Тариф 1", "Тариф 2", "Тариф 3", "Тариф 4", "Сумма"}
                               << 676;
    QTest::newRow("8 tariffs") << 8
                               << QStringList{"Наименование", "Тариф 1", "Тариф 2", "Тариф 3", "Тариф 4",
                                              "Тариф 5",      "Тариф 6", "Тариф 7", "Тариф 8", "Сумма"}
                               << 936;
}

void tst_KREnergyPages::readingsColumns()
{
    QFETCH(int, tariffs);
    QFETCH(QStringList, titles);
    QFETCH(int, width);
    // The constructor takes the number of tariffs and the stored unit index. Index 0 gives titles
    // in Вт*ч; the later tests show that 1 gives кВт*ч and 2 gives МВт*ч.
    KRCurrentEnergyReadingsWidget page(tariffs, 0);
    QTableView* table = tableOf(&page);
    QCOMPARE(::titles(table->model()), titles);
    QCOMPARE(table->width(), width);
    QCOMPARE(table->columnWidth(0), 351);
    QCOMPARE(table->columnWidth(1), 65);
    QCOMPARE(columnTexts(table->model(), 0),
             QStringList({"Активная энергия (А), Вт*ч", "Активная энергия, импорт (А+), Вт*ч",
                          "Активная энергия, экспорт (А-), Вт*ч", "Реактивная энергия (Р), ВАр*ч",
                          "Реактивная энергия, импорт (Р+), ВАр*ч", "Реактивная энергия, экспорт (Р-), ВАр*ч"}));
    // The name column carries no alignment role, while the value columns are aligned right and
    // centred vertically.
    QCOMPARE(table->model()->index(0, 0).data(Qt::TextAlignmentRole), QVariant());
    QCOMPARE(table->model()->index(0, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    QCOMPARE(page.task(0)->id(), 30);
    QVERIFY(!page.task(1));
}

// A watt-hour counter of a few years does not fit the 65-pixel column: the column grows to the
// widest value, the table with it, and the value is shown whole.
void tst_KREnergyPages::readingsShowLargeCountersWhole()
{
    // Tariffs 0 to 4 each get 148493463 Wh plus the tariff number. At unit 0 these values are
    // printed with three decimals, which is wider than 65 pixels.
    KRCurrentEnergyReadingsWidget page(4, 0);
    QTableView* table = tableOf(&page);
    CurrentEnergyReadingsResult result;
    for (int tariff = 0; tariff <= 4; ++tariff)
        result.activeEnergy.insert(tariff, 148493463.0 + tariff);
    page.setResult(&result);
    int width = 0;
    for (int column = 0; column < table->model()->columnCount(); ++column) {
        const QString text = table->model()->index(0, column).data().toString();
        // Only the value columns must grow to fit their text in the table's font; the name column
        // keeps its 351 pixels.
        if (column > 0)
            QVERIFY2(table->columnWidth(column) > table->fontMetrics().horizontalAdvance(text), qPrintable(text));
        width += table->columnWidth(column);
    }
    // After the columns grow, the table's width is still the exact sum of its column widths.
    QCOMPARE(table->width(), width);
    QCOMPARE(table->columnWidth(0), 351);
}

// A stored unit applies at once and is announced once; tariffs beyond the page's are dropped; a
// second result without a tariff keeps the first one's value; a foreign result changes nothing.
void tst_KREnergyPages::readingsUnitAndKeptCells()
{
    // The stored unit 1 already shows as кВт*ч in the row titles before any result arrives.
    KRCurrentEnergyReadingsWidget page(4, 1);
    QSignalSpy units(&page, &KRCurrentEnergyReadingsWidget::changingPhysicalQuantity);
    QTableView* table = tableOf(&page);
    QCOMPARE(table->model()->index(1, 0).data().toString(), QStringLiteral("Активная энергия, импорт (А+), кВт*ч"));
    QCOMPARE(table->model()->index(4, 0).data().toString(), QStringLiteral("Реактивная энергия, импорт (Р+), кВАр*ч"));

    CurrentEnergyReadingsResult first;
    // Tariffs 0 to 8 are sent, but the page has only 4, so tariffs 5 to 8 are dropped. Each value
    // is 1000×(tariff+1) Wh. Row 1 therefore reads tariffs 1 to 4 as 2.000 to 5.000 kWh, then the
    // sum column shows tariff 0 as 1.000.
    for (int tariff = 0; tariff <= 8; ++tariff)
        first.activeImport.insert(tariff, 1000.0 * (tariff + 1));
    first.reactiveExport.insert(2, 1500);
    page.setResult(&first);
    QCOMPARE(columnTexts(table->model(), 1).value(1), QStringLiteral("2.000"));
    QStringList row1;
    for (int column = 1; column < 6; ++column)
        row1 << table->model()->index(1, column).data().toString();
    QCOMPARE(row1, QStringList({"2.000", "3.000", "4.000", "5.000", "1.000"}));
    // Reactive export for tariff 2 is 1500 Wh, which appears in row 5, column 2, as 1.500 kWh.
    QCOMPARE(table->model()->index(5, 2).data().toString(), QStringLiteral("1.500"));
    // No active-energy value was delivered, so row 0 holds an invalid variant rather than a zero.
    QCOMPARE(table->model()->index(0, 1).data(), QVariant());

    // The second result carries only tariff 1, at 7000 Wh. That cell becomes 7.000, while tariff 2
    // keeps the 3.000 from the first result. The foreign result and the null pointer after it
    // change nothing.
    CurrentEnergyReadingsResult second;
    second.activeImport.insert(1, 7000);
    page.setResult(&second);
    EventLogResult foreign;
    page.setResult(&foreign);
    page.setResult(nullptr);
    QCOMPARE(table->model()->index(1, 1).data().toString(), QStringLiteral("7.000"));
    QCOMPARE(table->model()->index(1, 2).data().toString(), QStringLiteral("3.000"));

    // Switching to МВт emits the signal once, with index 2, and redraws at once: 7000 Wh becomes
    // 0.007 and the title changes unit.
    unitBox(&page)->setCurrentIndex(2);
    QCOMPARE(units.size(), 1);
    QCOMPARE(units.first().first().toInt(), 2);
    QCOMPARE(table->model()->index(1, 1).data().toString(), QStringLiteral("0.007"));
    QCOMPARE(table->model()->index(1, 0).data().toString(), QStringLiteral("Активная энергия, импорт (А+), МВт*ч"));
}

void tst_KREnergyPages::readingsReadAndExport()
{
    QVERIFY(fixture->connectMeter("single-fw512.json"));
    // With 8 tariffs, column 9 is the sum column. It shows tariff 0 divided by 1000, formatted
    // with three decimals.
    KRCurrentEnergyReadingsWidget page(8, 1);
    QVERIFY(fixture->runTask(page.task(0)));
    QVERIFY(fixture->errors.isEmpty());
    auto* result = dynamic_cast<CurrentEnergyReadingsResult*>(fixture->results.value(0));
    QVERIFY(result && !result->activeImport.isEmpty());
    page.setResult(result);
    const QAbstractItemModel* shown = tableOf(&page)->model();
    QCOMPARE(shown->index(1, 9).data().toString(),
             QStringLiteral("%1").arg(result->activeImport.value(0) / 1000, 5, 'f', 3));

    // The sheet starts at column B, row 2. Table cell (r, c) lands in sheet row r+3 and column
    // 'B'+c, so (1, 9) is K4 and (2, 1) is C5.
    const QJsonObject book = exportPage(&page, files->filePath("readings.xlsx"));
    QCOMPARE(sheetColumn(book, "B", 2, 7).mid(0, 3),
             QStringList({"Наименование", "Активная энергия (А), кВт*ч", "Активная энергия, импорт (А+), кВт*ч"}));
    QCOMPARE(cellText(book, "K2"), QStringLiteral("Сумма"));
    QCOMPARE(cellText(book, "K4"), shown->index(1, 9).data().toString());
    QCOMPARE(cellText(book, "C5"), shown->index(2, 1).data().toString());
}

void tst_KREnergyPages::dailyTitles_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<int>("tariff");
    QTest::addColumn<QStringList>("titles");
    // The unit index chooses Вт, кВт or МВт, and the tariff index chooses "(Сумма)" or "(Тариф
    // n)". The escapes make the expected tariff-2 titles use Cyrillic letters, where tariff 1 uses
    // Latin ones.
    QTest::newRow("sums in W")
        << 0 << 0
        << QStringList{"Дата и время",     "A, Вт*ч (Сумма)",  "A+, Вт*ч (Сумма)", "A-, Вт*ч (Сумма)",
                       "P, ВАр*ч (Сумма)", "P+, ВАр*ч (Сумма)", "P-, ВАр*ч (Сумма)"};
    QTest::newRow("sums in kW")
        << 1 << 0
        << QStringList{"Дата и время",      "A, кВт*ч (Сумма)",  "A+, кВт*ч (Сумма)", "A-, кВт*ч (Сумма)",
                       "P, кВАр*ч (Сумма)", "P+, кВАр*ч (Сумма)", "P-, кВАр*ч (Сумма)"};
    QTest::newRow("tariff 1: Latin letters")
        << 0 << 1
        << QStringList{"Дата и время",       "A, Вт*ч (Тариф 1)",   "A+, Вт*ч (Тариф 1)", "A-, Вт*ч (Тариф 1)",
                       "P, ВАр*ч (Тариф 1)", "P+, ВАр*ч (Тариф 1)", "P-, ВАр*ч (Тариф 1)"};
    QTest::newRow("tariff 2 in MW: Cyrillic letters")
        << 2 << 2
        << QStringList{"Дата и время",        "\u0410, МВт*ч (Тариф 2)",  "\u0410+, МВт*ч (Тариф 2)",
                       "\u0410-, МВт*ч (Тариф 2)", "\u0420, МВАр*ч (Тариф 2)", "\u0420+, МВАр*ч (Тариф 2)",
                       "\u0420-, МВАр*ч (Тариф 2)"};
}

void tst_KREnergyPages::dailyTitles()
{
    QFETCH(int, unit);
    QFETCH(int, tariff);
    QFETCH(QStringList, titles);
    // The page's argument is the stored unit; the tariff is then chosen through the lower box.
    KRDailyProfileWidget page(unit);
    lowerBox(&page)->setCurrentIndex(tariff);
    QCOMPARE(::titles(tableOf(&page)->model()), titles);
    QCOMPARE(tableOf(&page)->columnWidth(3), 121);
    // The parameter map has 30 entries. The checks pin entry 14 to tariff 2 and quantity 2.
    QCOMPARE(KRDiscribeParameters::map.size(), 30);
    QCOMPARE(KRDiscribeParameters::map.value(14).tariff, 2);
    QCOMPARE(int(KRDiscribeParameters::map.value(14).quantity), 2);
}

void tst_KREnergyPages::dailyValues_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::newRow("W") << 0 << "123456.000";
    QTest::newRow("kW") << 1 << "123.456";
    QTest::newRow("MW") << 2 << "0.123";
}

void tst_KREnergyPages::dailyValues()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    // Parameter 1, A+ of the sum, is shown in column 2. The rows come out newest first: day 3, day
    // 2, then day 1. Day 1's 123456 Wh is therefore row 2, and reads 123456.000, 123.456 or 0.123
    // depending on the unit. Choosing index 0 is no change, so no signal is emitted.
    KRDailyProfileWidget page(0);
    QSignalSpy units(&page, &KRDailyProfileWidget::changingPhysicalQuantity);
    DailyProfileResult result;
    result.profiles = {dailyRow(day(1), {{1, 123456}}), dailyRow(day(3), {{1, 2}}), dailyRow(day(2), {{1, 1}})};
    page.setResult(&result);
    unitBox(&page)->setCurrentIndex(unit);
    QCOMPARE(units.size(), unit == 0 ? 0 : 1);
    const QAbstractItemModel* shown = tableOf(&page)->model();
    QCOMPARE(columnTexts(shown, 0),
             QStringList({"03.02.2024 00:00:00", "02.02.2024 00:00:00", "01.02.2024 00:00:00"}));
    QCOMPARE(shown->index(2, 2).data().toString(), text);
    // Another unit than the stored one at construction is announced once, and shown at once.
    KRDailyProfileWidget stored(2);
    QCOMPARE(::titles(tableOf(&stored)->model()).value(1), QStringLiteral("A, МВт*ч (Сумма)"));
}

// A value the meter did not deliver is an empty cell, not 0.000, in the table and the workbook; a
// delivered zero stays a zero.
void tst_KREnergyPages::dailyMissingValuesEmpty()
{
    KRDailyProfileWidget page(0);
    DailyProfileResult result;
    // Parameter 0 is delivered as 0 and shows "0.000". Parameter 1 shows "5.000". Parameter 2 (A-)
    // is absent, so column 3 is an invalid variant.
    result.profiles = {dailyRow(day(1), {{0, 0.0}, {1, 5}})};
    page.setResult(&result);
    const QAbstractItemModel* shown = tableOf(&page)->model();
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("0.000"));
    QCOMPARE(shown->index(0, 2).data().toString(), QStringLiteral("5.000"));
    QCOMPARE(shown->index(0, 3).data(), QVariant());
    // A period is set before export because the workbook prints it in rows 2 and 3, above the
    // header in row 4 and the data from row 5. Numbers are written unformatted ("0" and "5"), and
    // the missing value leaves E5 empty.
    setPeriod(&page, day(1), day(2));
    const QJsonObject book = exportPage(&page, files->filePath("missing.xlsx"));
    QCOMPARE(sheetColumn(book, "C", 4, 2), QStringList({"A, Вт*ч (Сумма)", "0"}));
    QCOMPARE(cellText(book, "D5"), QStringLiteral("5"));
    QCOMPARE(cellText(book, "E4"), QStringLiteral("A-, Вт*ч (Сумма)"));
    QCOMPARE(cellText(book, "E5"), QString());
}

void tst_KREnergyPages::dailyAndMonthlyResults()
{
    KRDailyProfileWidget daily(0);
    KRMonthProfileWidget monthly(0);
    QCOMPARE(daily.task(0)->id(), 31);
    QCOMPARE(monthly.task(0)->id(), 32);
    QVERIFY(!monthly.task(1));
    QCOMPARE(::titles(monthly.tariffModel()).value(0), QStringLiteral("Дата и время"));

    MonthProfileResult months;
    months.profiles = {dailyRow(day(1), {{0, 1}})};
    DailyProfileResult days;
    days.profiles = {dailyRow(day(5), {{0, 5}}), dailyRow(day(6), {{0, 6}})};
    // A monthly result passes the daily page's type check, but a daily result does not pass the
    // monthly page's check, so the monthly page keeps its one row. The foreign result and null
    // leave the rows as they are, while an empty daily result clears them to zero rows.
    daily.setResult(&months);  // a monthly result is a daily one
    QCOMPARE(daily.tableModel()->rowCount(), 1);
    monthly.setResult(&months);
    monthly.setResult(&days);  // not the other way round
    QCOMPARE(monthly.tableModel()->rowCount(), 1);
    EventLogResult foreign;
    daily.setResult(&foreign);
    daily.setResult(nullptr);
    QCOMPARE(daily.tableModel()->rowCount(), 1);
    DailyProfileResult empty;
    daily.setResult(&empty);
    QCOMPARE(daily.tableModel()->rowCount(), 0);
}

void tst_KREnergyPages::dailyReadAndExport_data()
{
    QTest::addColumn<bool>("monthly");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");
    // The two periods cross a month boundary and a year boundary, so the read covers both kinds of
    // date change.
    QTest::newRow("daily over a month boundary")
        << false << QDateTime(QDate(2024, 1, 20), QTime(0, 0)) << QDateTime(QDate(2024, 2, 10), QTime(0, 0));
    QTest::newRow("monthly over a year boundary")
        << true << QDateTime(QDate(2023, 10, 1), QTime(0, 0)) << QDateTime(QDate(2024, 2, 1), QTime(0, 0));
}

// The export after choosing tariff 3 and kW: the period, the date and tariff 3's titles in kW, the
// rows newest first, numbers divided but not formatted.
void tst_KREnergyPages::dailyReadAndExport()
{
    QFETCH(bool, monthly);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);
    QVERIFY(fixture->connectMeter("single-fw410.json"));
    std::unique_ptr<KRDailyProfileWidget> page(monthly ? new KRMonthProfileWidget(0) : new KRDailyProfileWidget(0));
    setPeriod(page.get(), start, end);
    QVERIFY(fixture->runTask(page->task(0)));
    QVERIFY(fixture->errors.isEmpty());
    auto* result = dynamic_cast<DailyProfileResult*>(fixture->results.value(0));
    QVERIFY(result && result->profiles.size() > 2);
    page->setResult(result);
    // With кВт and tariff 3 chosen, column 1 shows parameter 18. The result arrives oldest first
    // and the table shows newest first, so profiles.last() is table row 0.
    unitBox(page.get())->setCurrentIndex(1);
    lowerBox(page.get())->setCurrentIndex(3);

    const QAbstractItemModel* shown = tableOf(page.get())->model();
    QCOMPARE(shown->rowCount(), result->profiles.size());
    QCOMPARE(shown->index(0, 0).data().toString(),
             result->profiles.last().time.toString("dd.MM.yyyy hh:mm:ss"));
    const double newestA = result->profiles.last().values.value(18);
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("%1").arg(newestA / 1000, 5, 'f', 3));

    const QJsonObject book = exportPage(page.get(), files->filePath(monthly ? "monthly.xlsx" : "daily.xlsx"));
    QCOMPARE(cellText(book, "B2"), "Начало: " + start.toString("dd.MM.yyyy hh:mm:ss"));
    QCOMPARE(cellText(book, "B3"), "Окончание: " + end.toString("dd.MM.yyyy hh:mm:ss"));
    QStringList header;
    for (const QString& column : QStringList{"B", "C", "D", "E", "F", "G", "H", "I"})
        header << cellText(book, column + "4");
    // Only seven columns are exported, so I4 stays empty.
    QCOMPARE(header, QStringList({"Дата и время", "\u0410, кВт*ч (Тариф 3)", "\u0410+, кВт*ч (Тариф 3)",
                                  "\u0410-, кВт*ч (Тариф 3)", "\u0420, кВАр*ч (Тариф 3)", "\u0420+, кВАр*ч (Тариф 3)",
                                  "\u0420-, кВАр*ч (Тариф 3)", ""}));
    // The workbook also lists newest first, from sheet row 5, and ends with profiles.first() in
    // row 4+size. Times and numbers are stored raw, so they are compared through QVariant's text
    // rather than the table's format.
    QCOMPARE(cellText(book, "B5"), QVariant(result->profiles.last().time).toString());
    QCOMPARE(cellText(book, "C5"), QVariant(newestA / 1000).toString());
    QCOMPARE(cellText(book, QString("B%1").arg(4 + result->profiles.size())),
             QVariant(result->profiles.first().time).toString());
}

// Energy or mean power, the unit, the interval label and the interval texts, midnight included.
void tst_KREnergyPages::energyProfileView()
{
    // Unit 1 is кВт. The interval label stays empty until an energy-profile result arrives.
    KREnergyProfileWidget page(1);
    QCOMPARE(page.intervalText(), QString());
    EnergyProfileResult result;
    result.interval = 30;
    // Each entry gives its end time and then four values, with A+ first. A row is labelled from
    // one interval before its time up to that time, dated by its start. The midnight entry of the
    // 15th therefore reads "14.02.2024 23:30:00-00:00:00", and it comes first because it is
    // newest. Its 250 Wh shows as 0.250.
    result.profiles = {{day(14, 23, 30), 1000, 0, 0, 0}, {day(15), 250, 10, 20, 30}};
    page.setResult(&result);
    QCOMPARE(page.intervalText(), QStringLiteral("Интервал профиля: 30 мин."));
    const QAbstractItemModel* shown = tableOf(&page)->model();
    QCOMPARE(columnTexts(shown, 0),
             QStringList({"14.02.2024 23:30:00-00:00:00", "14.02.2024 23:00:00-23:30:00"}));
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("0.250"));
    QCOMPARE(titles(shown).value(1), QStringLiteral("A+, кВт*ч"));

    QComboBox* view = lowerBox(&page);
    // The power view multiplies by 60 and divides by the interval: 0.250 kWh × 60 / 30 = 0.500 kW.
    // The titles drop "*ч".
    view->setCurrentIndex(1);
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("0.500"));
    QCOMPARE(titles(shown), QStringList({"Дата и время", "A+, кВт", "A-, кВт", "P+, кВАр", "P-, кВАр"}));
    view->setCurrentIndex(0);
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("0.250"));
    QCOMPARE(titles(shown).value(4), QStringLiteral("P-, кВАр*ч"));
    unitBox(&page)->setCurrentIndex(2);
    QCOMPARE(titles(shown).value(3), QStringLiteral("P+, МВАр*ч"));

    EventLogResult foreign;
    page.setResult(&foreign);
    QCOMPARE(shown->rowCount(), 2);
    // The foreign result left the 2 rows in place. With a zero interval, the time range collapses
    // to 12:00-12:00. In the power view at МВт, 1500000 Wh is 1.5 MWh, and 1.5 × 60 gives 90.000:
    // the value is shown as for a one-minute interval, with no division by zero.
    EnergyProfileResult zero;
    zero.interval = 0;
    zero.profiles = {{day(15, 12), 1500000, 0, 0, 0}};
    page.setResult(&zero);
    view->setCurrentIndex(1);
    QCOMPARE(page.intervalText(), QStringLiteral("Интервал профиля: 0 мин."));
    QCOMPARE(shown->index(0, 0).data().toString(), QStringLiteral("15.02.2024 12:00:00-12:00:00"));
    QCOMPARE(shown->index(0, 1).data().toString(), QStringLiteral("90.000"));
    QCOMPARE(page.task(0)->id(), 33);
}

// The export in the power view at kW: titles without "*ч", values per hour, the rows in the
// result's order and the interval ends as date-times.
void tst_KREnergyPages::energyProfileReadAndExport()
{
    QVERIFY(fixture->connectMeter("single-fw410.json"));
    KREnergyProfileWidget page(1);
    // Reading one day from the simulator must give more than ten profile entries.
    setPeriod(&page, day(14), day(15));
    QVERIFY(fixture->runTask(page.task(0)));
    QVERIFY(fixture->errors.isEmpty());
    auto* result = dynamic_cast<EnergyProfileResult*>(fixture->results.value(0));
    QVERIFY(result && result->profiles.size() > 10);
    page.setResult(result);
    lowerBox(&page)->setCurrentIndex(1);
    const QAbstractItemModel* shown = tableOf(&page)->model();
    QCOMPARE(shown->rowCount(), result->profiles.size());
    QCOMPARE(page.intervalText(), QString("Интервал профиля: %1 мин.").arg(result->interval));
    const KREnergyProfile& newest = result->profiles.last();
    // The expected text repeats the page's power formula: divide by 1000, multiply by 60, divide
    // by the interval in minutes.
    QCOMPARE(shown->index(0, 1).data().toString(),
             QStringLiteral("%1").arg(newest.activeImport / 1000 * 60 / result->interval, 5, 'f', 3));

    // Unlike the table, the workbook keeps the result's order. The oldest entry is in row 5 and
    // the newest in row 4+size, each time written as the entry's own time rather than as a range.
    const QJsonObject book = exportPage(&page, files->filePath("energy.xlsx"));
    QCOMPARE(sheetColumn(book, "B", 4, 1), QStringList("Дата и время"));
    QCOMPARE(cellText(book, "C4"), QStringLiteral("A+, кВт"));
    QCOMPARE(cellText(book, "F4"), QStringLiteral("P-, кВАр"));
    const KREnergyProfile& oldest = result->profiles.first();
    QCOMPARE(cellText(book, "B5"), QVariant(oldest.time).toString());
    QCOMPARE(cellText(book, "C5"), QVariant(oldest.activeImport / 1000 * 60 / result->interval).toString());
    QCOMPARE(cellText(book, QString("B%1").arg(4 + result->profiles.size())), QVariant(newest.time).toString());
}

KORVANE_TEST(tst_KREnergyPages)
#include "tst_krenergypages.moc"
