// The status-word journals: one event per changed bit, rows in ascending time, on profiles filled
// in memory the way a read fills them, and against the simulator's meter.
#include "readings/krcommoneventsbitmask.h"

#include "dispatch/abstracttask.h"
#include "profilefill.h"
#include "readings/xmlloadmessagehelpers.h"
#include "meterfixture.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

using namespace profilefill;

namespace {

// Midnight of the day every in-memory row is stamped on; a StatusRow's minute counts from it.
const QDateTime day(QDate(2024, 2, 10), QTime(0, 0));

// The file's text of a key, or the key (its lookup has its own test).
QString textOf(const QString& key)
{
    // A new helper is made on every call; changes uses this to turn each expected key into the
    // text it should see.
    return XmlLoadMessageHelpers(QStringLiteral(":/events/networkqualityparameters.xml")).GetMessageByCode(key);
}

// A status row: minutes after midnight, status word, operating-time value.
struct StatusRow {
    int minute;
    // A key names a changed bit's mask in hex, at least four digits, followed by _1 for set or _0
    // for cleared; for example, 0x10 set is 0010_1.
    unsigned int status;
    unsigned int value;
};

}

// Lets the data table carry a list of status rows per test row.
Q_DECLARE_METATYPE(QList<StatusRow>)

class tst_KRCommonEventsBitMask : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void changes_data();
    void changes();
    void bitText_data();
    void bitText();
    void readMeter();

private:
    std::unique_ptr<MeterFixture> fixture;
    // A device of its own, never connected, for the containers filled in memory.
    std::unique_ptr<OrlitDLMSDevice> device;
};

void tst_KRCommonEventsBitMask::initTestCase()
{
    qRegisterMetaType<AbstractResult*>();
    fixture = std::make_unique<MeterFixture>();
    device = std::make_unique<OrlitDLMSDevice>();
}

void tst_KRCommonEventsBitMask::cleanupTestCase()
{
    device.reset();
    fixture.reset();
}

// Drops the simulator connection after each test; only readMeter opens one.
void tst_KRCommonEventsBitMask::cleanup()
{
    fixture->disconnectMeter();
}

// Each expected event is written as "minute value key"; changes replaces the key with its file
// text before comparing.
void tst_KRCommonEventsBitMask::changes_data()
{
    QTest::addColumn<QList<StatusRow>>("rows");
    QTest::addColumn<QStringList>("events");  // "minute value key"
    // The first row is compared against a word with no bits set, so a clear first row gives
    // nothing and 0x9 gives bits 0 and 3.
    QTest::newRow("first row clear") << QList<StatusRow>{{1, 0, 5}} << QStringList{};
    QTest::newRow("first row with bits 0 and 3")
        << QList<StatusRow>{{1, 0x9, 5}} << QStringList{"1 5 0001_1", "1 5 0008_1"};
    QTest::newRow("set then clear") << QList<StatusRow>{{1, 0x1, 5}, {2, 0, 6}}
                                    << QStringList{"1 5 0001_1", "2 6 0001_0"};
    // Only bits that differ from the previous row count: 0x10 to 0x30 sets bit 5, 0x30 to 0x30
    // gives nothing, and 0x30 to 0x20 clears bit 4.
    QTest::newRow("several rows, only changes")
        << QList<StatusRow>{{1, 0x10, 1}, {2, 0x30, 2}, {3, 0x30, 3}, {4, 0x20, 4}}
        << QStringList{"1 1 0010_1", "2 2 0020_1", "4 4 0010_0"};
    // Rows are sorted by time before comparing, so minute 3's clear word follows minute 2's 0x3
    // and clears bits 0 and 1, lowest bit first.
    QTest::newRow("out of order, taken by time")
        << QList<StatusRow>{{3, 0, 3}, {1, 0x1, 1}, {2, 0x3, 2}}
        << QStringList{"1 1 0001_1", "2 2 0002_1", "3 3 0001_0", "3 3 0002_0"};
    // Rows of equal time keep the meter's order, and each is compared with the row before it.
    QTest::newRow("equal times are two events, in the meter's order")
        << QList<StatusRow>{{1, 0x1, 1}, {1, 0, 2}, {1, 0x1, 3}}
        << QStringList{"1 1 0001_1", "1 2 0001_0", "1 3 0001_1"};
    // The whole word is compared, so bit 16 gives the key 10000, with more than four hex digits.
    QTest::newRow("bits above 15 are events too")
        << QList<StatusRow>{{1, 0x10001, 1}, {2, 0x1, 2}}
        << QStringList{"1 1 0001_1", "1 1 10000_1", "2 2 10000_0"};
    QTest::newRow("bit 2 without text") << QList<StatusRow>{{1, 0x4, 1}} << QStringList{"1 1 0004_1"};
    QTest::newRow("bit 31") << QList<StatusRow>{{1, 0x80000000u, 1}} << QStringList{"1 1 80000000_1"};
}

void tst_KRCommonEventsBitMask::changes()
{
    QFETCH(QList<StatusRow>, rows);
    QFETCH(QStringList, events);
    KREventsNetworkQualityParameters journal(device.get());
    QVERIFY(setColumns(journal.Profile(), {"8:0.0.1.0.0.255", "1:0.0.96.5.4.255", "1:0.0.96.8.0.255"}));
    QList<CGXDLMSVariant> cells;
    for (const StatusRow& r : rows)
        cells << row({clock(day.addSecs(r.minute * 60)), CGXDLMSVariant(r.status), CGXDLMSVariant(r.value)});
    QVERIFY(setRows(journal.Profile(), cells));
    QSignalSpy spy(&journal, &KRContainerData::signalUpdateData);
    journal.RefreshData();
    QCOMPARE(spy.size(), 1);

    QStringList expected;
    for (const QString& e : events) {
        const QStringList parts = e.split(' ');
        const QString text = textOf(parts[2]);
        expected << QStringLiteral("%1 %2 %3").arg(parts[0], parts[1], text);
    }
    QStringList actual;
    for (const Event& event : journal.Result().events) {
        // These events carry no code and no extra columns. Each is reduced to minute, value and
        // text, so the list comparison checks order as well.
        QCOMPARE(event.code, 0);
        QVERIFY(event.additionalObjects.isEmpty());
        actual << QStringLiteral("%1 %2 %3").arg(day.secsTo(event.time) / 60).arg(event.value).arg(event.text);
    }
    QCOMPARE(actual, expected);
}

void tst_KRCommonEventsBitMask::bitText_data()
{
    QTest::addColumn<bool>("powerControl");
    QTest::addColumn<unsigned int>("mask");
    QTest::addColumn<bool>("set");
    QTest::addColumn<QString>("text");
    QTest::newRow("network 0x10 set") << false << 0x10u << true << "Снижение частоты более, чем на 0,4 Гц - начало";
    QTest::newRow("network 0x8000 clear") << false << 0x8000u << false
                                          << "Увеличение частоты более, чем на заданный порог - окончание";
    // A mask with no entry in the file comes back as its key: the mask in hex and the set flag.
    QTest::newRow("network 0x2 set, no entry") << false << 0x2u << true << "0002_1";
    QTest::newRow("power 0x2 clear") << true << 0x2u << false
        << "Превышение заданного уровня активной мощности на интервале интегрирования 2 в часы пиковых нагрузок - окончание";
    QTest::newRow("power 0x4 set, no entry") << true << 0x4u << true << "0004_1";
}

void tst_KRCommonEventsBitMask::bitText()
{
    QFETCH(bool, powerControl);
    QFETCH(unsigned int, mask);
    QFETCH(bool, set);
    QFETCH(QString, text);
    std::unique_ptr<KRCommonEventsBitMask> journal;
    if (powerControl)
        journal = std::make_unique<KREventsPowerControl>(device.get());
    else
        journal = std::make_unique<KREventsNetworkQualityParameters>(device.get());
    // The kind must match the journal; asking with another kind, here the current journal, gives
    // an empty string.
    const EventLogEnum kind = powerControl ? PowerControlLog : NetworkQualityParametersLog;
    QCOMPARE(journal->GetBitMaskEventString(mask, set, kind), text);
    QCOMPARE(journal->GetBitMaskEventString(mask, set, CurrentLog), QString());
}

// A fortnight of both status-word journals: every event names a start or an end, and starts and
// ends of one condition alternate.
void tst_KRCommonEventsBitMask::readMeter()
{
    QVERIFY(fixture->connectMeter("single-fw417.json"));
    NetworkQualityParametersLogTask network;
    PowerControlLogTask power;
    // Both tasks get the same fortnight through their Period base, then run through their
    // AbstractTask base.
    for (Period* period : {static_cast<Period*>(&network), static_cast<Period*>(&power)}) {
        period->start = QDateTime(QDate(2024, 2, 1), QTime(0, 0));
        period->end = QDateTime(QDate(2024, 2, 15), QTime(0, 0));
    }
    for (AbstractTask* task : {static_cast<AbstractTask*>(&network), static_cast<AbstractTask*>(&power)}) {
        QVERIFY(fixture->runTask(task));
        QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join("; ")));
        QCOMPARE(fixture->results.size(), 1);
        const QList<Event> events = static_cast<EventLogResult*>(fixture->results.first())->events;
        QVERIFY(!events.isEmpty());
        QMap<QString, bool> active;
        for (int i = 0; i < events.size(); ++i) {
            const QString text = events[i].text;
            // Events must be in non-decreasing time order.
            if (i > 0)
                QVERIFY(events[i - 1].time <= events[i].time);
            // A text ends either with the file's start or end wording, or with _1 or _0 where the
            // file has no entry.
            const bool start = text.endsWith(" - начало") || text.endsWith("_1");
            QVERIFY2(start || text.endsWith(" - окончание") || text.endsWith("_0"), qPrintable(text));
            // The condition is the text with its start or end marker cut off, so a start and its
            // matching end share one key.
            const QString condition = text.endsWith("_1") || text.endsWith("_0")
                                          ? text.left(text.size() - 2)
                                          : text.left(text.lastIndexOf(start ? "начало" : "окончание"));
            // A condition not seen yet counts as inactive, so its first event must be a start;
            // after that, starts and ends must alternate.
            QVERIFY2(active.value(condition) != start, qPrintable(text));
            active[condition] = start;
        }
    }
}

KORVANE_TEST(tst_KRCommonEventsBitMask)
#include "tst_krcommoneventsbitmask.moc"
