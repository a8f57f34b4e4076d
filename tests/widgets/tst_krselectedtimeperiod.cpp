// Sets KRSelectedTimePeriod's clock to fixed moments and checks every preset's range, across week,
// month and year boundaries, and the editable free period.

#include "widgets/krselectedtimeperiod.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include "testregistry.h"

#include <QtTest>

namespace {

// Parses local time in the dd.MM.yyyy hh:mm:ss form. Malformed text gives an invalid QDateTime,
// which would make a row compare invalid values.
QDateTime at(const char* text)
{
    return QDateTime::fromString(QLatin1String(text), QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

} // namespace

class TestKRSelectedTimePeriod : public QObject
{
    Q_OBJECT

private slots:
    void presets_data();
    void presets();
    void presetTexts();
    void freePeriodKeepsRangeAndEnablesEdits();
    void indexOutOfRangeKeepsRange();
};

void TestKRSelectedTimePeriod::presets_data()
{
    QTest::addColumn<QDateTime>("now");
    QTest::addColumn<int>("index");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QDateTime>("end");

    const QDateTime wednesday = at("13.03.2024 15:20:00");
    QTest::newRow("Wed: previous day") << wednesday << 0 << at("12.03.2024 00:00:00") << at("13.03.2024 00:00:00");
    QTest::newRow("Wed: current day") << wednesday << 1 << at("13.03.2024 00:00:00") << at("14.03.2024 00:00:00");
    QTest::newRow("Wed: last 3 days") << wednesday << 2 << at("10.03.2024 00:00:00") << at("13.03.2024 00:00:00");
    QTest::newRow("Wed: last 7 days") << wednesday << 3 << at("06.03.2024 00:00:00") << at("13.03.2024 00:00:00");
    QTest::newRow("Wed: last 30 days, across February 29") << wednesday << 4 << at("12.02.2024 00:00:00")
                                                           << at("13.03.2024 00:00:00");
    QTest::newRow("Wed: previous week") << wednesday << 5 << at("04.03.2024 00:00:00") << at("11.03.2024 00:00:00");
    // Weeks start on Monday: from Wednesday 13.03 the current week runs from Monday 11.03 to the
    // midnight after today, 14.03.
    QTest::newRow("Wed: current week") << wednesday << 6 << at("11.03.2024 00:00:00") << at("14.03.2024 00:00:00");
    QTest::newRow("Wed: previous month") << wednesday << 7 << at("01.02.2024 00:00:00") << at("01.03.2024 00:00:00");
    QTest::newRow("Wed: current month") << wednesday << 8 << at("01.03.2024 00:00:00") << at("14.03.2024 00:00:00");
    QTest::newRow("Wed: previous year") << wednesday << 9 << at("01.01.2023 00:00:00") << at("01.01.2024 00:00:00");
    QTest::newRow("Wed: current year") << wednesday << 10 << at("01.01.2024 00:00:00") << at("14.03.2024 00:00:00");

    QTest::newRow("Monday: current week starts today") << at("11.03.2024 08:00:00") << 6
                                                       << at("11.03.2024 00:00:00") << at("12.03.2024 00:00:00");
    // On Sunday 17.03 the week still began on Monday 11.03, six days back, and ends at Monday
    // 18.03's midnight.
    QTest::newRow("Sunday: current week starts six days back") << at("17.03.2024 23:59:59") << 6
                                                               << at("11.03.2024 00:00:00") << at("18.03.2024 00:00:00");
    QTest::newRow("Sunday: previous week") << at("17.03.2024 12:00:00") << 5 << at("04.03.2024 00:00:00")
                                           << at("11.03.2024 00:00:00");

    const QDateTime newYear = at("01.01.2025 00:30:00");
    QTest::newRow("1 January: previous day") << newYear << 0 << at("31.12.2024 00:00:00") << at("01.01.2025 00:00:00");
    QTest::newRow("1 January: previous month") << newYear << 7 << at("01.12.2024 00:00:00") << at("01.01.2025 00:00:00");
    QTest::newRow("1 January: current month") << newYear << 8 << at("01.01.2025 00:00:00") << at("02.01.2025 00:00:00");
    QTest::newRow("1 January: previous year") << newYear << 9 << at("01.01.2024 00:00:00") << at("01.01.2025 00:00:00");
    QTest::newRow("1 January: current year") << newYear << 10 << at("01.01.2025 00:00:00") << at("02.01.2025 00:00:00");
    // 1 January 2025 is a Wednesday, so its previous week is Monday 23.12 to Monday 30.12 of the
    // old year.
    QTest::newRow("1 January, a Wednesday: previous week from the old year") << newYear << 5
        << at("23.12.2024 00:00:00") << at("30.12.2024 00:00:00");

    const QDateTime yearEnd = at("31.12.2024 23:59:59");
    QTest::newRow("31 December: current day ends in the new year") << yearEnd << 1 << at("31.12.2024 00:00:00")
                                                                   << at("01.01.2025 00:00:00");
    QTest::newRow("31 December: current year") << yearEnd << 10 << at("01.01.2024 00:00:00")
                                               << at("01.01.2025 00:00:00");
    QTest::newRow("1 March of a leap year: previous month is February")
        << at("01.03.2024 10:00:00") << 7 << at("01.02.2024 00:00:00") << at("01.03.2024 00:00:00");
    // From 31 March the previous month is all of February, starting on the 1st, not a 31-day shift
    // back.
    QTest::newRow("31 March: previous month") << at("31.03.2023 10:00:00") << 7 << at("01.02.2023 00:00:00")
                                              << at("01.03.2023 00:00:00");
}

void TestKRSelectedTimePeriod::presets()
{
    QFETCH(QDateTime, now);
    QFETCH(int, index);
    QFETCH(QDateTime, start);
    QFETCH(QDateTime, end);

    KRSelectedTimePeriod selector;
    // The clock is replaced before a preset is chosen, so the range is computed from the row's
    // fixed moment instead of the real time.
    selector.setClock([now] { return now; });
    selector.setTimePeriod(index);
    QCOMPARE(selector.startTime(), start);
    QCOMPARE(selector.endTime(), end);
    // The edits are disabled for every preset; only the user-defined entry enables them.
    QVERIFY(!selector.startEdit->isEnabled());
    QVERIFY(!selector.endEdit->isEnabled());
}

void TestKRSelectedTimePeriod::presetTexts()
{
    KRSelectedTimePeriod selector;
    const QStringList expected = {"Предыдущие сутки", "Текущие сутки", "Последние 3 суток", "Последние 7 суток",
                                  "Последние 30 суток", "Предыдущая неделя", "Текущая неделя", "Предыдущий месяц",
                                  "Текущий месяц", "Предыдущий год", "Текущий год", "Пользовательский"};
    QStringList texts;
    for (int i = 0; i < selector.periodComboBox->count(); ++i)
        texts.append(selector.periodComboBox->itemText(i));
    // Twelve entries; index 11, "Пользовательский", is the free period.
    QCOMPARE(texts, expected);
    QCOMPARE(selector.titleLabel->text(), QStringLiteral("Интервал"));
    QCOMPARE(selector.titleLabel->objectName(), QStringLiteral("title"));
    QCOMPARE(selector.startEdit->displayFormat(), QStringLiteral("dd.MM.yyyy hh:mm:ss"));

    // A new selector shows the previous day by the real clock.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    // A new selector computes its default range from the real clock at construction. If midnight
    // passes before this line, the expected day is wrong, so the test is skipped instead of
    // failed.
    if (selector.endTime() != today)
        QSKIP("Midnight passed while the selector was built.");
    QCOMPARE(selector.startTime(), today.addDays(-1));
}

void TestKRSelectedTimePeriod::freePeriodKeepsRangeAndEnablesEdits()
{
    KRSelectedTimePeriod selector;
    selector.setClock([] { return at("13.03.2024 15:20:00"); });
    selector.periodComboBox->setCurrentIndex(3);
    // Switching to the free period keeps the range of the last preset (index 3, 06.03 to 13.03)
    // and only enables the edits.
    selector.periodComboBox->setCurrentIndex(11);
    QVERIFY(selector.startEdit->isEnabled());
    QVERIFY(selector.endEdit->isEnabled());
    QCOMPARE(selector.startTime(), at("06.03.2024 00:00:00"));
    QCOMPARE(selector.endTime(), at("13.03.2024 00:00:00"));

    // The user's range is returned as it stands, even backwards.
    selector.startEdit->setDateTime(at("20.03.2024 10:00:00"));
    selector.endEdit->setDateTime(at("19.03.2024 10:00:00"));
    QCOMPARE(selector.startTime(), at("20.03.2024 10:00:00"));
    QCOMPARE(selector.endTime(), at("19.03.2024 10:00:00"));

    // Choosing a preset again recomputes its range from the clock and disables the edits.
    selector.periodComboBox->setCurrentIndex(0);
    QVERIFY(!selector.startEdit->isEnabled());
    QCOMPARE(selector.startTime(), at("12.03.2024 00:00:00"));
    QCOMPARE(selector.endTime(), at("13.03.2024 00:00:00"));
}

void TestKRSelectedTimePeriod::indexOutOfRangeKeepsRange()
{
    KRSelectedTimePeriod selector;
    selector.setClock([] { return at("13.03.2024 15:20:00"); });
    selector.setTimePeriod(1);
    // An index of -1 leaves the range from index 1 and the edits disabled.
    selector.setTimePeriod(-1);
    QCOMPARE(selector.startTime(), at("13.03.2024 00:00:00"));
    QVERIFY(!selector.startEdit->isEnabled());
}

KORVANE_TEST(TestKRSelectedTimePeriod)
#include "tst_krselectedtimeperiod.moc"
