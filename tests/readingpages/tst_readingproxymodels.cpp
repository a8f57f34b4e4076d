// Feeds the reading-table proxies one cell or title at a time from a small source model: the unit
// divider and prefixes, the tariff filter, power from energy, both date formatters and the rule
// that labels an interval with the day it starts on.
#include "readingpages/krcurrentenergyreadingsproxymodel.h"
#include "readingpages/krdatetimedoubleformatproxymodel.h"
#include "readingpages/krdividerproxymodel.h"
#include "readingpages/krfiltertariffproxymodel.h"
#include "readingpages/krperioddatetimeformatproxymodel.h"
#include "readingpages/krtypevalueproxymodel.h"
#include "readingpages/krunitindex.h"

#include "testregistry.h"

#include <QStandardItemModel>
#include <QtTest>

#include <memory>

namespace {

// Selects which proxy makeProxy builds; cells and titles carry it as a data column, which is why
// it is declared as a metatype further down.
enum Kind { Divider, EnergyReadings, TypeValue, DateTimeDouble, PeriodDateTime };

// The proxy of a kind with its one setting (divider, type with interval 30, or interval).
std::unique_ptr<QAbstractProxyModel> makeProxy(Kind kind, int setting)
{
    // Each case hands a new proxy to the caller. DateTimeDouble ignores the setting, and TypeValue
    // treats it as the type, always with interval 30.
    switch (kind) {
    case Divider: {
        auto proxy = std::make_unique<KRDividerProxyModel>();
        proxy->divider = setting;
        return proxy;
    }
    case EnergyReadings: {
        auto proxy = std::make_unique<KRCurrentEnergyReadingsProxyModel>();
        proxy->divider = setting;
        return proxy;
    }
    case TypeValue: {
        auto proxy = std::make_unique<KRTypeValueProxyModel>();
        proxy->type = setting;
        // The interval is fixed here, so the power rows below follow from it: 0.25 over 30 minutes
        // is expected as 0.25 × 60 / 30 = 0.5.
        proxy->interval = 30;
        return proxy;
    }
    case DateTimeDouble:
        return std::make_unique<KRDateTimeDoubleFormatProxyModel>();
    case PeriodDateTime: {
        auto proxy = std::make_unique<KRPeriodDateTimeFormatProxyModel>();
        proxy->interval = setting;
        return proxy;
    }
    }
    // Reached only for a value outside the enumerators.
    return nullptr;
}

// Joins the type name and the text so that a comparison fails when only the type differs. For
// example, QVariant(5) shows as int(5) and QVariant("5") as QString(5). An invalid variant has a
// null type name, hence the "invalid" fallback.
QString shown(const QVariant& value)
{
    return QStringLiteral("%1(%2)").arg(QLatin1String(value.typeName() ? value.typeName() : "invalid"), value.toString());
}

}  // namespace

Q_DECLARE_METATYPE(Kind)

class tst_ReadingProxyModels : public QObject
{
    Q_OBJECT

private slots:
    void cells_data();
    void cells();
    void titles_data();
    void titles();
    void otherRolesAndHeadersPassOrVanish();
    void tariffFilter_data();
    void tariffFilter();
    void unitIndex();
};

void tst_ReadingProxyModels::cells_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("setting");
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariant>("input");
    QTest::addColumn<QVariant>("output");
    // One fixed time serves every date-time row, so the expected text 15.03.2021 12:00:00 follows
    // directly from it.
    const QDateTime when(QDate(2021, 3, 15), QTime(12, 0));
    QTest::newRow("divider 1: double unchanged") << Divider << 1 << 1 << QVariant(1500.0) << QVariant(1500.0);
    QTest::newRow("divider 1000: double divided") << Divider << 1000 << 1 << QVariant(1500.0) << QVariant(1.5);
    QTest::newRow("divider 1000: int unchanged") << Divider << 1000 << 1 << QVariant(5) << QVariant(5);
    QTest::newRow("divider 1000: date-time unchanged") << Divider << 1000 << 0 << QVariant(when) << QVariant(when);
    // An empty string does not pass through as empty text: the expected cell is an invalid
    // variant.
    QTest::newRow("divider: empty text, empty cell") << Divider << 1000 << 1 << QVariant(QString()) << QVariant();
    QTest::newRow("energy readings: caption prefixed") << EnergyReadings << 1000 << 0
                                                       << QVariant("Активная энергия (А), Вт*ч")
                                                       << QVariant("Активная энергия (А), кВт*ч");
    // Text cells are divided too: 1500.000 / 1000 gives 1.500, keeping three decimals.
    QTest::newRow("energy readings: three-decimal text divided") << EnergyReadings << 1000 << 1 << QVariant("1500.000")
                                                                 << QVariant("1.500");
    // The divider scales the text value: 1500.000 / 1000000 = 0.0015, which is expected as 0.002
    // at three decimals.
    QTest::newRow("energy readings, mega: small value") << EnergyReadings << 1000000 << 2 << QVariant("1500.000")
                                                        << QVariant("0.002");
    QTest::newRow("energy view: double unchanged") << TypeValue << 0 << 1 << QVariant(0.25) << QVariant(0.25);
    QTest::newRow("power view: mean over 30 minutes") << TypeValue << 1 << 1 << QVariant(0.25) << QVariant(0.5);
    QTest::newRow("power view: int unchanged") << TypeValue << 1 << 1 << QVariant(7) << QVariant(7);
    QTest::newRow("formatter: int with three decimals") << DateTimeDouble << 0 << 1 << QVariant(7) << QVariant("7.000");
    QTest::newRow("formatter: float") << DateTimeDouble << 0 << 1 << QVariant(2.5f) << QVariant("2.500");
    // The sign survives rounding to three decimals: -0.0005 is expected as -0.001.
    QTest::newRow("formatter: negative double") << DateTimeDouble << 0 << 1 << QVariant(-0.0005) << QVariant("-0.001");
    QTest::newRow("formatter: bool as text") << DateTimeDouble << 0 << 1 << QVariant(true) << QVariant("true");
    QTest::newRow("formatter: date-time") << DateTimeDouble << 0 << 0 << QVariant(when) << QVariant("15.03.2021 12:00:00");
    QTest::newRow("formatter: invalid date-time, empty cell") << DateTimeDouble << 0 << 0 << QVariant(QDateTime())
                                                              << QVariant();
    // The cell holds the end of the interval, and the label runs from end minus interval to end.
    // So 00:00 with 30 minutes gives 23:30:00-00:00:00, dated 14.03.
    QTest::newRow("interval 30 ending at midnight")
        << PeriodDateTime << 30 << 0 << QVariant(QDateTime(QDate(2021, 3, 15), QTime(0, 0)))
        << QVariant("14.03.2021 23:30:00-00:00:00");
    // The interval began the day before: it is labelled with that day, not the day it ends on.
    QTest::newRow("interval 60 ending at 00:30: the day it starts")
        << PeriodDateTime << 60 << 0 << QVariant(QDateTime(QDate(2021, 3, 15), QTime(0, 30)))
        << QVariant("14.03.2021 23:30:00-00:30:00");
    QTest::newRow("interval 60 ending at noon") << PeriodDateTime << 60 << 0
                                                << QVariant(QDateTime(QDate(2021, 3, 15), QTime(12, 0)))
                                                << QVariant("15.03.2021 11:00:00-12:00:00");
    // Stepping 30 minutes back from 1 March 00:15 gives 28 February, since 2021 is not a leap
    // year.
    QTest::newRow("interval 30 over a month boundary")
        << PeriodDateTime << 30 << 0 << QVariant(QDateTime(QDate(2021, 3, 1), QTime(0, 15)))
        << QVariant("28.02.2021 23:45:00-00:15:00");
    // Even with a zero-length interval at midnight, the label takes the previous day.
    QTest::newRow("interval 0 at midnight") << PeriodDateTime << 0 << 0
                                            << QVariant(QDateTime(QDate(2021, 3, 15), QTime(0, 0)))
                                            << QVariant("14.03.2021 00:00:00-00:00:00");
    // Outside the date column the period formatter formats doubles with three decimals but shows
    // ints as plain text.
    QTest::newRow("interval formatter: double") << PeriodDateTime << 60 << 1 << QVariant(0.0) << QVariant("0.000");
    QTest::newRow("interval formatter: int as text") << PeriodDateTime << 60 << 1 << QVariant(0) << QVariant("0");
}

void tst_ReadingProxyModels::cells()
{
    QFETCH(Kind, kind);
    QFETCH(int, setting);
    QFETCH(int, column);
    QFETCH(QVariant, input);
    QFETCH(QVariant, output);
    // Three columns are needed so that column 2, used by the mega row, exists. Only the chosen
    // cell is filled.
    QStandardItemModel source(1, 3);
    source.setData(source.index(0, column), input, Qt::DisplayRole);
    // An alignment set on the same cell must come out of the proxy unchanged, which checks that
    // only the display role is rewritten.
    source.setData(source.index(0, column), int(Qt::AlignRight | Qt::AlignVCenter), Qt::TextAlignmentRole);
    std::unique_ptr<QAbstractProxyModel> proxy = makeProxy(kind, setting);
    proxy->setSourceModel(&source);
    const QModelIndex cell = proxy->index(0, column);
    // Compares through shown so that a result with the right text but the wrong type still fails.
    QCOMPARE(shown(proxy->data(cell, Qt::DisplayRole)), shown(output));
    QCOMPARE(proxy->data(cell, Qt::TextAlignmentRole), QVariant(int(Qt::AlignRight | Qt::AlignVCenter)));
}

void tst_ReadingProxyModels::titles_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("setting");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QVariant>("output");
    QTest::newRow("divider 1: unchanged") << Divider << 1 << "A+, Вт*ч (Тариф 1)" << QVariant("A+, Вт*ч (Тариф 1)");
    QTest::newRow("divider 1000: kilo before Вт") << Divider << 1000 << "A+, Вт*ч (Тариф 1)" << QVariant("A+, кВт*ч (Тариф 1)");
    QTest::newRow("divider 1000000: mega before ВАр") << Divider << 1000000 << "P-, ВАр*ч (Сумма)"
                                                      << QVariant("P-, МВАр*ч (Сумма)");
    QTest::newRow("divider: a title without unit") << Divider << 1000 << "Дата и время" << QVariant("Дата и время");
    // An empty title comes back as an invalid variant, not an empty string.
    QTest::newRow("divider: empty title") << Divider << 1000 << "" << QVariant();
    // With type 1 the trailing *ч is cut from the unit; with type 0 the title stays whole.
    QTest::newRow("power view drops *ч") << TypeValue << 1 << "P+, ВАр*ч" << QVariant("P+, ВАр");
    QTest::newRow("energy view keeps *ч") << TypeValue << 0 << "P+, ВАр*ч" << QVariant("P+, ВАр*ч");
    QTest::newRow("formatter passes titles") << DateTimeDouble << 0 << "A+, Вт*ч" << QVariant("A+, Вт*ч");
}

void tst_ReadingProxyModels::titles()
{
    QFETCH(Kind, kind);
    QFETCH(int, setting);
    QFETCH(QString, input);
    QFETCH(QVariant, output);
    QStandardItemModel source(1, 2);
    // Only the header of column 1 is set and read, in the display role.
    source.setHeaderData(1, Qt::Horizontal, input);
    std::unique_ptr<QAbstractProxyModel> proxy = makeProxy(kind, setting);
    proxy->setSourceModel(&source);
    QCOMPARE(shown(proxy->headerData(1, Qt::Horizontal, Qt::DisplayRole)), shown(output));
}

// Both header-rewriting proxies are run with setting 1. Vertical headers and non-display
// horizontal roles come out invalid, even though the source holds them.
void tst_ReadingProxyModels::otherRolesAndHeadersPassOrVanish()
{
    QStandardItemModel source(1, 2);
    source.setHeaderData(1, Qt::Horizontal, QStringLiteral("A+, Вт*ч"));
    source.setHeaderData(1, Qt::Horizontal, QStringLiteral("tip"), Qt::ToolTipRole);
    source.setHeaderData(0, Qt::Vertical, QStringLiteral("1"));
    for (Kind kind : {Divider, TypeValue}) {
        std::unique_ptr<QAbstractProxyModel> proxy = makeProxy(kind, 1);
        proxy->setSourceModel(&source);
        QCOMPARE(proxy->headerData(0, Qt::Vertical, Qt::DisplayRole), QVariant());
        QCOMPARE(proxy->headerData(1, Qt::Horizontal, Qt::ToolTipRole), QVariant());
    }
}

// Column 0 is always kept, and tariff t keeps columns t*6+1 to t*6+6. For example, tariff 2 keeps
// 0 and 13 to 18, and tariff 4 reaches column 30.
void tst_ReadingProxyModels::tariffFilter_data()
{
    QTest::addColumn<int>("tariff");
    QTest::addColumn<QList<int>>("columns");
    for (int tariff = 0; tariff <= 4; ++tariff) {
        QList<int> columns{0};
        for (int c = tariff * 6 + 1; c <= tariff * 6 + 6; ++c)
            columns << c;
        QTest::addRow("tariff %d", tariff) << tariff << columns;
    }
}

void tst_ReadingProxyModels::tariffFilter()
{
    QFETCH(int, tariff);
    QFETCH(QList<int>, columns);
    // 31 columns are 1 + 5 × 6, the first column plus six for each of tariffs 0 to 4. Numbered
    // headers identify which source columns survive.
    QStandardItemModel source(2, 31);
    for (int c = 0; c < 31; ++c)
        source.setHeaderData(c, Qt::Horizontal, QString::number(c));
    KRFilterTariffProxyModel proxy;
    proxy.setSourceModel(&source);
    // Changing the tariff must reset the proxy exactly once.
    QSignalSpy resets(&proxy, &QAbstractItemModel::modelReset);
    proxy.setTariff(tariff);
    QCOMPARE(resets.size(), 1);
    QList<int> shownColumns;
    for (int c = 0; c < proxy.columnCount(); ++c)
        shownColumns << proxy.headerData(c, Qt::Horizontal).toInt();
    QCOMPARE(shownColumns, columns);
    // The filter drops columns only; both rows remain.
    QCOMPARE(proxy.rowCount(), 2);
}

// Indices 0 to 2 map to dividers 1, 1000 and 1000000. Indices 3 and -1 fall back to 1, and an
// out-of-range prefix is an empty string.
void tst_ReadingProxyModels::unitIndex()
{
    QCOMPARE(KRUnitIndex::items(), QStringList({"Вт, ВАр, Вт*ч, ВАр*ч", "кВт, кВАр, кВт*ч, кВАр*ч", "МВт, МВАр, МВт*ч, МВАр*ч"}));
    QCOMPARE(KRUnitIndex::divider(0), 1);
    QCOMPARE(KRUnitIndex::divider(1), 1000);
    QCOMPARE(KRUnitIndex::divider(2), 1000000);
    QCOMPARE(KRUnitIndex::divider(3), 1);
    QCOMPARE(KRUnitIndex::divider(-1), 1);
    QCOMPARE(KRUnitIndex::prefix(10), QString());
}

KORVANE_TEST(tst_ReadingProxyModels)
#include "tst_readingproxymodels.moc"
