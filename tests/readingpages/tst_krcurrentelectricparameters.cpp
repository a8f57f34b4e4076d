// Checks the caption tables of the current-parameters and quality pages: exact texts down to which
// letters are Latin, Cyrillic or Greek, and the two-way table between result keys and
// (quantity, phase) pairs.
#include "readingpages/krcurrentelectricparameters.h"
#include "readingpages/krelectricalqualityindicatorswidget.h"

#include "testregistry.h"

#include <QtTest>

namespace {

// The script of every letter: L Latin, C Cyrillic, G Greek, "." for anything else.
QString scripts(const QString& text)
{
    // The result gets one character per UTF-16 unit, so it always has the text's length; digits,
    // spaces, punctuation and non-ASCII Latin letters all fall to '.'.
    QString result;
    for (QChar c : text) {
        // The ASCII test comes first, and then the Greek and Cyrillic code blocks: for example,
        // "cos(φ)" maps to "LLL.G.".
        if (c.unicode() < 128 && c.isLetter())
            result += 'L';
        else if (c.unicode() >= 0x370 && c.unicode() < 0x400)
            result += 'G';
        else if (c.unicode() >= 0x400 && c.unicode() < 0x500)
            result += 'C';
        else
            result += '.';
    }
    return result;
}

}  // namespace

// Each test slot is data-driven: the *_data slot builds the rows, and the slot of the same name
// runs once per row.
class tst_KRCurrentElectricParameters : public QObject
{
    Q_OBJECT

private slots:
    void captions_data();
    void captions();
    void pairsBothWays_data();
    void pairsBothWays();
    void missingPairs_data();
    void missingPairs();
};

void tst_KRCurrentElectricParameters::captions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("letters");
    // The expected text is read as UTF-8 because it holds Cyrillic and Greek. The letters column
    // only ever holds L, C, G and '.', so Latin-1 is enough for it.
    auto row = [](const char* name, const QString& text, const char* expected, const char* letters) {
        QTest::newRow(name) << text << QString::fromUtf8(expected) << QString::fromLatin1(letters);
    };
    // Captions are read from the shared global instances, so these rows check what every page
    // shows.
    const KRCurrentElectricParameters& names = currentElectricParameter;
    row("active power", names.name(ActivePower), "Активная мощность, Вт", "CCCCCCCC.CCCCCCCC..CC");
    row("reactive power", names.name(ReactivePower), "Реактивная мощность, ВАр", "CCCCCCCCCC.CCCCCCCC..CCC");
    row("apparent power", names.name(ApparentPower), "Полная мощность, ВА", "CCCCCC.CCCCCCCC..CC");
    // φ is the Greek letter here, so this row pins that script: a Cyrillic or Latin look-alike
    // would turn its 'G' into '.', 'C' or 'L'.
    row("power factor", names.name(PowerFactor), "Коэффициент мощности, cos(φ)", "CCCCCCCCCCC.CCCCCCCC..LLL.G.");
    row("reactive power factor", names.name(ReactivePowerFactor), "Коэффициент реактивной мощности, tg(φ)",
        "CCCCCCCCCCC.CCCCCCCCCC.CCCCCCCC..LL.G.");
    row("voltage", names.name(Voltage), "Напряжение, В", "CCCCCCCCCC..C");
    row("current", names.name(Current), "Ток, А", "CCC..C");
    row("neutral current", names.name(NeutralCurrent), "Ток нейтрали, А", "CCC.CCCCCCCC..C");
    row("differential current", names.name(DifferentialCurrent), "Дифференциальный ток, А", "CCCCCCCCCCCCCCCC.CCC..C");
    row("differential current, %", names.name(DifferentialCurrentPercent), "Дифференциальный ток, %",
        "CCCCCCCCCCCCCCCC.CCC...");
    row("frequency", names.name(Frequency), "Частота, Гц", "CCCCCCC..CC");
    row("line voltage", names.name(LineVoltage), "Межфазное напряжение (AB, BC, CA), В",
        "CCCCCCCCC.CCCCCCCCCC..LL..LL..LL...C");
    // An enum value outside the known quantities yields an empty caption, as do phase 0 and
    // quality indicator 5 below.
    row("no quantity 12", names.name(CurrentElectricParameter(12)), "", "");
    // The phase A header uses a Cyrillic А, while B and C use Latin letters. The letters column is
    // what tells these look-alikes apart.
    row("phase A: Cyrillic А", headerPhase.header(PhaseA), "Фаза А", "CCCC.C");
    row("phase B: Latin B", headerPhase.header(PhaseB), "Фаза B", "CCCC.L");
    row("phase C: Latin C", headerPhase.header(PhaseC), "Фаза C", "CCCC.L");
    row("sum of phases", headerPhase.header(PhaseSum), "Сумма фаз", "CCCCC.CCC");
    row("no phase 0", headerPhase.header(Phase(0)), "", "");
    const KRNameElectricQualityIndicator& quality = nameElectricQualityIndicators;
    row("voltage deviation", quality.name(QualityVoltage), "Отклонение напряжения (%) на интервале усреднения 10 мин.",
        "CCCCCCCCCC.CCCCCCCCCC.....CC.CCCCCCCCC.CCCCCCCCCC....CCC.");
    // Unlike the phase headers, the quality captions use a Latin A for phase A.
    row("phase A deviation: Latin A", quality.name(QualityVoltageA),
        "Отклонение напряжения, фаза A (%) на интервале усреднения 10 мин.",
        "CCCCCCCCCC.CCCCCCCCCC..CCCC.L.....CC.CCCCCCCCC.CCCCCCCCCC....CCC.");
    row("phase B deviation: Latin B", quality.name(QualityVoltageB),
        "Отклонение напряжения, фаза B (%) на интервале усреднения 10 мин.",
        "CCCCCCCCCC.CCCCCCCCCC..CCCC.L.....CC.CCCCCCCCC.CCCCCCCCCC....CCC.");
    row("phase C deviation: Latin C", quality.name(QualityVoltageC),
        "Отклонение напряжения, фаза C (%) на интервале усреднения 10 мин.",
        "CCCCCCCCCC.CCCCCCCCCC..CCCC.L.....CC.CCCCCCCCC.CCCCCCCCCC....CCC.");
    row("frequency deviation", quality.name(QualityFrequency), "Отклонение частоты (%) на интервале усреднения 10 сек.",
        "CCCCCCCCCC.CCCCCCC.....CC.CCCCCCCCC.CCCCCCCCCC....CCC.");
    row("no indicator 5", quality.name(NameElectricQualityIndicator(5)), "", "");
}

void tst_KRCurrentElectricParameters::captions()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(QString, letters);
    // The text is compared first. The script map then fixes which script each expected character
    // is, because the expected strings themselves could hold a look-alike letter unnoticed.
    QCOMPARE(text, expected);
    QCOMPARE(scripts(text), letters);
}

void tst_KRCurrentElectricParameters::pairsBothWays_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("phase");
    // The row index is the result key, and each entry is {quantity, phase}: key 0 maps to quantity
    // 5 in phase 1. Keys 24 and 32–34 exist only in phase 4, and quantity 11 (keys 25–27) only in
    // phases 1–3.
    const int pairs[35][2] = {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {0, 1},
                              {0, 2}, {0, 3}, {0, 4}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 1}, {2, 2},
                              {2, 3}, {2, 4}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {10, 4}, {11, 1}, {11, 2},
                              {11, 3}, {4, 1}, {4, 2}, {4, 3}, {4, 4}, {7, 4}, {8, 4}, {9, 4}};
    // This adds 35 rows, one for each key from 0 to 34.
    for (int key = 0; key < 35; ++key)
        QTest::addRow("key %d", key) << key << pairs[key][0] << pairs[key][1];
}

void tst_KRCurrentElectricParameters::pairsBothWays()
{
    QFETCH(int, key);
    QFETCH(int, quantity);
    QFETCH(int, phase);
    // The key is first turned into its pair, and the pair is then looked up back, so one row
    // checks both directions of the table.
    const DiscribeElectricParameterByPhase pair =
        discribeElectricParametersByPhase.discribeParameter(CurrentElectricParameterByPhase(key));
    QCOMPARE(int(pair.parameter), quantity);
    QCOMPARE(int(pair.phase), phase);
    // found starts at PhaseIdiffPercent. For every key but that one, the final compare therefore
    // checks a value the lookup actually wrote.
    CurrentElectricParameterByPhase found = PhaseIdiffPercent;
    QVERIFY(discribeElectricParametersByPhase.parameter(pair, found));
    QCOMPARE(int(found), key);
}

void tst_KRCurrentElectricParameters::missingPairs_data()
{
    QTest::addColumn<int>("quantity");
    QTest::addColumn<int>("phase");
    // Each of these pairs is absent from the table above: quantity 11 has no phase 4, quantity 10
    // only phase 4, and quantity 7 only phase 4, and phase 0 never occurs.
    QTest::newRow("line voltage in the sum column") << 11 << 4;
    QTest::newRow("frequency in phase A") << 10 << 1;
    QTest::newRow("neutral current in phase C") << 7 << 3;
    QTest::newRow("no phase 0") << 5 << 0;
}

void tst_KRCurrentElectricParameters::missingPairs()
{
    QFETCH(int, quantity);
    QFETCH(int, phase);
    // The output is preset so the test can show that a failed lookup leaves it untouched.
    CurrentElectricParameterByPhase key = PhaseUab;
    QVERIFY(!discribeElectricParametersByPhase.parameter({CurrentElectricParameter(quantity), Phase(phase)}, key));
    QCOMPARE(key, PhaseUab);
}

KORVANE_TEST(tst_KRCurrentElectricParameters)
#include "tst_krcurrentelectricparameters.moc"
