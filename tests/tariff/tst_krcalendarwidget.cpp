// The month grid and the year view: where each day sits, which colour and tool tip it gets from
// the calendar in force, its season, week and day profile or a special day, and year stepping.
#include "tariff/krcalendarwidget.h"
#include "tariff/krsimplecalendar.h"
#include "tariff/krtariffschedulewidget.h"

#include "testregistry.h"

#include <QColor>
#include <QDateEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

namespace {

// Builds a day profile from "hh:mm" switch times and tariffs, keeping the given order; an empty
// list gives a profile with a colour and no switching points, as the "plum" day 0 in
// withoutActivationThePassiveCalendarRules uses.
DailySchedule profile(const QString& colour, const QList<QPair<QString, int>>& rows)
{
    DailySchedule day{colour, {}};
    for (const auto& row : rows)
        day.rows.append(RowDailySchedule{QTime::fromString(row.first, QStringLiteral("hh:mm")), row.second});
    return day;
}

// Active until 01.03.2024: day 1 gold every day. Passive from then on: season "Summer" from
// 15.03.2024 (weekdays day 1, weekend day 2) and "Winter" from 1 November of every year (day 2).
// Special days: 29.02.2024 day 2, 7 January of every year day 2, 25.12.2024 day 9 (no profile).
TariffSchedule sample()
{
    TariffSchedule schedule;
    schedule.active.days[1] = profile(QStringLiteral("gold"), {{"00:00", 1}, {"07:00", 2}});
    schedule.active.weeks[QStringLiteral("A")] = WeeklySchedule{1, 1, 1, 1, 1, 1, 1};
    schedule.active.seasons[QStringLiteral("S")] = SeasonSchedule{QDate(2024, 1, 1), QStringLiteral("A"), false};
    schedule.passive.activationDate = QDate(2024, 3, 1);
    schedule.passive.days[1] = profile(QStringLiteral("coral"), {{"00:00", 3}});
    schedule.passive.days[2] = profile(QStringLiteral("navy"), {{"00:00", 4}, {"23:00", 1}});
    schedule.passive.weeks[QStringLiteral("W")] = WeeklySchedule{1, 1, 1, 1, 1, 2, 2};
    schedule.passive.weeks[QStringLiteral("X")] = WeeklySchedule{2, 2, 2, 2, 2, 2, 2};
    schedule.passive.seasons[QStringLiteral("Summer")] = SeasonSchedule{QDate(2024, 3, 15), QStringLiteral("W"), false};
    schedule.passive.seasons[QStringLiteral("Winter")] =
        SeasonSchedule{QDate(everyYearPlaceholder, 11, 1), QStringLiteral("X"), true};
    // 25.12.2024 names day 9, which neither calendar has, so dayOf gives it no colour and a tool
    // tip of the date header alone.
    schedule.specialDays = {SpecialDay{QDate(2024, 2, 29), 2, false},
                            SpecialDay{QDate(everyYearPlaceholder, 1, 7), 2, true},
                            SpecialDay{QDate(2024, 12, 25), 9, false}};
    return schedule;
}

// Expected tool tip: the date as "dd.MM.yyyy:", a line of asterisks, then one line per switching
// point, all joined by newlines; for 15.03.2024 with coralRows it is
// "15.03.2024:\n***********\n00:00:00: 3", and with no rows only the two header lines remain.
QString tip(const QDate& date, const QStringList& rows)
{
    return (QStringList{date.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(':'), QStringLiteral("***********")} + rows)
        .join(QLatin1Char('\n'));
}

// Switching points as the tool tip lists them, "hh:mm:ss: tariff", one per row of the matching
// profile in sample; gold's {"07:00", 2} shows as "07:00:00: 2".
const QStringList goldRows{"00:00:00: 1", "07:00:00: 2"};
const QStringList coralRows{"00:00:00: 3"};
const QStringList navyRows{"00:00:00: 4", "23:00:00: 1"};

// Scans every cell and returns the first whose display text is the day number, or an invalid index
// when the month lacks that day; padding cells carry no display data (monthLayout counts this), so
// the match is unique.
QModelIndex cellOf(const CalendarModel* model, int day)
{
    for (int row = 0; row < model->rowCount(); ++row) {
        for (int column = 0; column < model->columnCount(); ++column) {
            const QModelIndex index = model->index(row, column);
            if (index.data(Qt::DisplayRole).toString() == QString::number(day))
                return index;
        }
    }
    return QModelIndex();
}

} // namespace

class tst_KRCalendarWidget : public QObject
{
    Q_OBJECT

private slots:
    void monthLayout_data();
    void monthLayout();
    void dayColours();
    void dayColoursOf_data();
    void dayColoursOf();
    void withoutActivationThePassiveCalendarRules();
    void yearStepsAndRedraws();
    void russianTextsAndPictures_data();
    void russianTextsAndPictures();
};

// Positions are (column, row) with Monday in column 0: February 2021 starts on a Monday at (0, 0)
// and its 28 days end exactly at Sunday (6, 3), while September 2024 starts on Sunday (6, 0) and
// its 30th day spills into row 5, column 0.
void tst_KRCalendarWidget::monthLayout_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QPoint>("first");  // column, row of day 1
    QTest::addColumn<QPoint>("last");

    QTest::newRow("February 2021 begins on a Monday, four rows") << 2021 << 2 << QPoint(0, 0) << QPoint(6, 3);
    QTest::newRow("September 2024 begins on a Sunday") << 2024 << 9 << QPoint(6, 0) << QPoint(0, 5);
    QTest::newRow("May 2021 begins on a Saturday, reaches row 5") << 2021 << 5 << QPoint(5, 0) << QPoint(0, 5);
    QTest::newRow("February 2024, a leap year") << 2024 << 2 << QPoint(3, 0) << QPoint(3, 4);
}

void tst_KRCalendarWidget::monthLayout()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QPoint, first);
    QFETCH(QPoint, last);
    CalendarModel model(year, month, nullptr);
    const int days = QDate(year, month, 1).daysInMonth();
    QCOMPARE(model.days().size(), days);
    QCOMPARE(model.index(first.y(), first.x()).data().toString(), QStringLiteral("1"));
    QCOMPARE(model.index(last.y(), last.x()).data().toString(), QString::number(days));
    int filled = 0;
    // Counts every cell of the 6 by 7 grid that has display data; equality with the month's length
    // shows that cells outside the month are left empty.
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 7; ++column)
            filled += model.index(row, column).data().isValid() ? 1 : 0;
    }
    QCOMPARE(filled, days);
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
    QCOMPARE(model.headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("П"));
}

void tst_KRCalendarWidget::dayColours()
{
    KRSimpleCalendar month(2024, 6, nullptr);  // 1 June 2024 is a Saturday
    const CalendarModel* model = month.model();
    // Colouring one day must update just its cell with a single dataChanged, not reset the whole
    // model.
    QSignalSpy resets(model, &QAbstractItemModel::modelReset);
    QSignalSpy changes(model, &QAbstractItemModel::dataChanged);
    month.setData(3, QStringLiteral("navy"), QStringLiteral("tip"));
    QCOMPARE(resets.count(), 0);
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.first().at(0).toModelIndex(), cellOf(model, 3));

    QCOMPARE(cellOf(model, 3).data(Qt::BackgroundRole).value<QColor>(), QColor(QStringLiteral("navy")));
    QCOMPARE(cellOf(model, 3).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::white));
    QCOMPARE(cellOf(model, 3).data(Qt::ToolTipRole).toString(), QStringLiteral("tip"));
    QVERIFY(!cellOf(model, 4).data(Qt::BackgroundRole).isValid());
    QCOMPARE(cellOf(model, 4).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::black));
    // Day 1 of June 2024 is a Saturday and is expected in red, while Tuesday the 4th without a
    // colour stays black and the coloured 3rd gets white text.
    QCOMPARE(cellOf(model, 1).data(Qt::ForegroundRole).value<QColor>(), QColor(Qt::red));
    QCOMPARE(cellOf(model, 3).data(Qt::TextAlignmentRole).toInt(), 130);
    // Cell (0, 0) is the Monday before 1 June, a padding cell, so it has no tool tip.
    QVERIFY(!model->index(0, 0).data(Qt::ToolTipRole).isValid());

    // June has no day 31, so this call must emit nothing; the dataChanged count stays at 1.
    month.setData(31, QStringLiteral("navy"), QString());  // June has 30 days
    QCOMPARE(changes.count(), 1);
    // Rebuilding for July drops the colours set for June; the title uses the Russian month name
    // whatever the system locale.
    month.createCalendar(2024, 7);
    QVERIFY(!cellOf(model, 3).data(Qt::BackgroundRole).isValid());
    QCOMPARE(month.title(), QStringLiteral("Июль 2024"));
}

void tst_KRCalendarWidget::russianTextsAndPictures_data()
{
    QTest::addColumn<QLocale>("system");
    QTest::newRow("English system") << QLocale(QLocale::English, QLocale::UnitedStates);
    QTest::newRow("Russian system: no genitive month") << QLocale(QLocale::Russian, QLocale::Russia);
}

void tst_KRCalendarWidget::russianTextsAndPictures()
{
    QFETCH(QLocale, system);
    // The default locale is switched only while the widgets are built and then restored, so month
    // titles and the date field's format must come out Russian and "dd.MM.yyyy" for either system
    // locale without leaking into other tests.
    const QLocale before;
    QLocale::setDefault(system);
    KRCalendarWidget year(2026, nullptr);
    KRTariffScheduleWidget passive(KRTariffScheduleWidget::Passive);
    QLocale::setDefault(before);
    QStringList titles;
    for (KRSimpleCalendar* month : year.findChildren<KRSimpleCalendar*>())
        titles << month->title();
    QCOMPARE(titles, (QStringList{"Январь 2026", "Февраль 2026", "Март 2026", "Апрель 2026", "Май 2026", "Июнь 2026",
                                  "Июль 2026", "Август 2026", "Сентябрь 2026", "Октябрь 2026", "Ноябрь 2026",
                                  "Декабрь 2026"}));
    passive.activationField()->setDate(QDate(2026, 12, 14));
    QCOMPARE(passive.activationField()->text(), QStringLiteral("14.12.2026"));
    // The year buttons' pictures are in the resources.
    for (QPushButton* button : year.findChildren<QPushButton*>())
        QVERIFY2(!button->icon().availableSizes().isEmpty(), qPrintable(button->toolTip()));
}

void tst_KRCalendarWidget::dayColoursOf_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("the day before activation: active") << QDate(2024, 2, 28) << "gold" << goldRows;
    // 29.02.2024 precedes activation, so the active calendar rules; the special day names day 2,
    // which only the passive calendar has, hence no colour.
    QTest::newRow("special day before activation, day id unknown to the active calendar")
        << QDate(2024, 2, 29) << "" << QStringList();
    // Activation day counts as passive; before Summer begins on 15.03 the last season in force is
    // Winter from 1 November 2023, whose week X gives day 2, navy.
    QTest::newRow("activation day, before the mid-month season: last year's repeating season")
        << QDate(2024, 3, 1) << "navy" << navyRows;
    QTest::newRow("the day before the mid-month season") << QDate(2024, 3, 14) << "navy" << navyRows;
    QTest::newRow("the mid-month season's first day, a Friday") << QDate(2024, 3, 15) << "coral" << coralRows;
    // 16 March 2024 is a Saturday; week W's sixth entry is 2, so navy.
    QTest::newRow("its Saturday") << QDate(2024, 3, 16) << "navy" << navyRows;
    QTest::newRow("the repeating season begins again") << QDate(2024, 11, 1) << "navy" << navyRows;
    // 17.03.2025 is a Monday, but Summer does not repeat: Winter from 1 November 2024 still rules,
    // so week X gives navy, not coral.
    QTest::newRow("a plain season does not repeat") << QDate(2025, 3, 17) << "navy" << navyRows;
    QTest::newRow("special day without a day profile") << QDate(2024, 12, 25) << "" << QStringList();
    QTest::newRow("repeating special day before activation") << QDate(2024, 1, 7) << "" << QStringList();
    // In 2025 the repeating 7 January is after activation, so passive day 2 applies and gives
    // navy.
    QTest::newRow("repeating special day in a later year") << QDate(2025, 1, 7) << "navy" << navyRows;
    QTest::newRow("the day after it follows the week again") << QDate(2025, 1, 8) << "navy" << navyRows;
    // 1 July 2024 is a Monday in Summer; week W's first entry is 1, coral.
    QTest::newRow("a Monday of summer") << QDate(2024, 7, 1) << "coral" << coralRows;
}

void tst_KRCalendarWidget::dayColoursOf()
{
    QFETCH(QDate, date);
    QFETCH(QString, colour);
    QFETCH(QStringList, rows);
    const DayInformation day = KRCalendarWidget::dayOf(sample(), date);
    QCOMPARE(day.day, date.day());
    QCOMPARE(day.colorName, colour);
    QCOMPARE(day.toolTip, tip(date, rows));

    // The year view shows the same in its month grid.
    KRCalendarWidget view(date.year());
    view.setCurrentSchedule(sample());
    const QModelIndex cell = cellOf(view.month(date.month())->model(), date.day());
    QCOMPARE(cell.data(Qt::ToolTipRole).toString(), tip(date, rows));
    QCOMPARE(cell.data(Qt::BackgroundRole).isValid(), !colour.isEmpty());
}

void tst_KRCalendarWidget::withoutActivationThePassiveCalendarRules()
{
    TariffSchedule schedule = sample();
    // Without an activation date the passive calendar applies to every date: 28.02.2024 falls in
    // Winter, which repeats from 1 November 2023, so navy.
    schedule.passive.activationDate = QDate();
    schedule.specialDays.clear();
    QCOMPARE(KRCalendarWidget::dayOf(schedule, QDate(2024, 2, 28)).colorName, QStringLiteral("navy"));
    // Before every season of a calendar the week name is empty: day 0, uncoloured here.
    schedule.passive.seasons.remove(QStringLiteral("Winter"));
    // With Winter gone, 28.02.2024 precedes Summer's 15.03, so no season applies and day 0 is
    // looked up, which has no profile yet.
    QCOMPARE(KRCalendarWidget::dayOf(schedule, QDate(2024, 2, 28)).colorName, QString());
    schedule.passive.days[0] = profile(QStringLiteral("plum"), {});
    QCOMPARE(KRCalendarWidget::dayOf(schedule, QDate(2024, 2, 28)).colorName, QStringLiteral("plum"));
    // Two seasons from the same date: the first by name.
    schedule.passive.seasons[QStringLiteral("Autumn")] = SeasonSchedule{QDate(2024, 3, 15), QStringLiteral("X"), false};
    // Autumn and Summer both begin on 15.03.2024; Autumn sorts first, and its week X gives Friday
    // day 2, navy, where Summer's week W would give coral.
    QCOMPARE(KRCalendarWidget::dayOf(schedule, QDate(2024, 3, 15)).colorName, QStringLiteral("navy"));
}

void tst_KRCalendarWidget::yearStepsAndRedraws()
{
    KRCalendarWidget view(2025);
    // Building the view draws nothing; each setCurrentSchedule and each year step adds exactly one
    // draw, as the counts 1 and 2 below require.
    QCOMPARE(view.drawCount(), 0);
    view.setCurrentSchedule(sample());
    QCOMPARE(view.drawCount(), 1);
    QList<QPushButton*> buttons = view.findChildren<QPushButton*>();
    QCOMPARE(buttons.size(), 2);
    // The two buttons are told apart by tool tip, since findChildren order is not relied on; their
    // texts pad the neighbouring year with three spaces.
    QPushButton* previous = buttons.at(0)->toolTip() == QStringLiteral("Предыдущий год") ? buttons.at(0) : buttons.at(1);
    QPushButton* next = previous == buttons.at(0) ? buttons.at(1) : buttons.at(0);
    QCOMPARE(previous->text(), QStringLiteral("   2024"));
    QCOMPARE(next->text(), QStringLiteral("2026   "));

    previous->click();
    QCOMPARE(view.year(), 2024);
    QCOMPARE(view.drawCount(), 2);
    QCOMPARE(previous->text(), QStringLiteral("   2023"));
    QCOMPARE(next->text(), QStringLiteral("2025   "));
    // After stepping back to 2024, February has a 29th, and its tool tip is the bare header
    // because that special day's day 2 is unknown to the active calendar.
    QCOMPARE(cellOf(view.month(2)->model(), 29).data(Qt::ToolTipRole).toString(), tip(QDate(2024, 2, 29), {}));
    next->click();
    QCOMPARE(view.year(), 2025);
    QCOMPARE(view.month(2)->days().size(), 28);
}

KORVANE_TEST(tst_KRCalendarWidget)
#include "tst_krcalendarwidget.moc"
