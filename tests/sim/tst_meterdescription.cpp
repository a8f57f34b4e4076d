// Loads the shipped meter files and small fixtures written to a temporary folder: the variants the
// configurator tells apart, and how includes, overrides, patches, repeats and parameters combine.
#include "sim/meterdescription.h"

#include <QTemporaryDir>
#include "testregistry.h"

#include <QtTest>

namespace {

// Attribute 2 read as Latin-1 text; a missing object gives an empty string, which the firmware
// column uses for absent.
QString text(const MeterDescription& meter, const QString& ln)
{
    const ObjectDescription* entry = meter.find(ln);
    return entry ? QString::fromLatin1(entry->attributes.value(2).toBytes()) : QString();
}

// Counts logical names that have both the prefix and the suffix. The default empty suffix matches
// every name, so count(meter, "1.0.1.8.") counts that whole group.
int count(const MeterDescription& meter, const QString& prefix, const QString& suffix = QString())
{
    int n = 0;
    for (const ObjectDescription& entry : meter.objects())
        n += entry.logicalName.startsWith(prefix) && entry.logicalName.endsWith(suffix) ? 1 : 0;
    return n;
}

// Gives -1 for a missing object and 0 for one without profile columns, so absence and an empty
// column list read differently.
int columns(const MeterDescription& meter, const QString& ln)
{
    const ObjectDescription* entry = meter.find(ln);
    return entry ? entry->behaviour.value("profile").toObject().value("columns").toArray().size() : -1;
}

}

class TestMeterDescription : public QObject
{
    Q_OBJECT
private slots:
    void shipped_data();
    void shipped();
    void listedObjectsExist_data();
    void listedObjectsExist();
    void combine();
    void refuse_data();
    void refuse();

private:
    bool write(const QString& name, const QByteArray& json);
    // One temporary folder for the test object's whole life. combine and refuse write their
    // fixtures there, and each refuse row overwrites refused.json.
    QTemporaryDir dir;
};

// Opening write-only truncates the file, and the result is true only when every byte was written.
bool TestMeterDescription::write(const QString& name, const QByteArray& json)
{
    QFile file(dir.filePath(name));
    return file.open(QIODevice::WriteOnly) && file.write(json) == json.size();
}

void TestMeterDescription::shipped_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("serial");
    QTest::addColumn<QString>("firmware");      // 0.0.96.1.8.255, empty when absent
    QTest::addColumn<QString>("deviceName");    // 0.0.42.0.0.255
    QTest::addColumn<bool>("threePhase");
    QTest::addColumn<int>("importRegisters");   // 1.0.1.8.t.255: total and tariffs
    QTest::addColumn<int>("factoryMode");
    QTest::addColumn<bool>("profile5");         // 1.0.94.7.5.255
    QTest::addColumn<int>("voltageJournalColumns");
    // One row per shipped file. importRegisters counts the total together with the tariffs, and
    // profile5 tells whether the file holds that profile.
    QTest::newRow("single phase, build below 417") << "single-fw410.json" << "0111004101" << "1.0.410" << "KRV1.0.410" << false << 5 << 0 << false << 5;
    QTest::newRow("single phase, build 417") << "single-fw417.json" << "0112004171" << "1.0.417" << "KRV1.0.417" << false << 5 << 0 << false << 25;
    QTest::newRow("single phase, build 512, factory") << "single-fw512.json" << "0114005121" << "1.0.512" << "KRV1.0.512" << false << 9 << 1 << true << 25;
    QTest::newRow("single phase, build 916") << "single-fw916.json" << "0151009161" << "1.0.916" << "KRV1.0.916" << false << 9 << 0 << true << 25;
    QTest::newRow("three phase, build below 417") << "three-fw407.json" << "0133004071" << "1.0.407" << "KRV1.0.407" << true << 5 << 0 << false << 25;
    QTest::newRow("three phase, build 450") << "three-fw450.json" << "0131004501" << "1.0.450" << "KRV1.0.450" << true << 5 << 0 << true << 25;
    QTest::newRow("three phase, build 920") << "three-fw920.json" << "0134009201" << "1.0.920" << "KRV1.0.920" << true << 5 << 0 << true << 25;
    QTest::newRow("three phase, V5") << "three-v5.json" << "0164055121" << "" << "V5.512" << true << 9 << 1 << true << 25;
}

// The two phase objects must both be present on three-phase meters and both absent on single-phase
// ones, and the 15.8 registers must match the 1.8 count. find("1.2.3.4.5.255") is dereferenced
// directly, so every shipped file must hold that object. Each listed journal must exist, and a
// missing one is named by its number in the failure.
void TestMeterDescription::shipped()
{
    QFETCH(QString, file);
    QString error;
    const MeterDescription meter = MeterDescription::load(MeterDescription::meterDirectory() + "/" + file, error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    QFETCH(QString, serial);
    QFETCH(QString, firmware);
    QFETCH(QString, deviceName);
    QFETCH(bool, threePhase);
    QFETCH(int, importRegisters);
    QFETCH(int, factoryMode);
    QFETCH(bool, profile5);
    QFETCH(int, voltageJournalColumns);
    QCOMPARE(text(meter, "0.0.96.1.0.255"), serial);
    QCOMPARE(text(meter, "0.0.96.1.8.255"), firmware);
    QCOMPARE(text(meter, "0.0.42.0.0.255"), deviceName);
    QCOMPARE(meter.find("1.0.52.7.0.255") != nullptr, threePhase);
    QCOMPARE(meter.find("1.0.32.7.0.255") != nullptr, threePhase);
    QCOMPARE(count(meter, "1.0.1.8.", ".255"), importRegisters);
    QCOMPARE(count(meter, "1.0.15.8.", ".255"), importRegisters);
    QCOMPARE(meter.find("1.2.3.4.5.255")->attributes.value(2).toInteger(), factoryMode);
    QCOMPARE(meter.find("1.0.94.7.5.255") != nullptr, profile5);
    QVERIFY(meter.find("1.0.94.7.0.255"));
    QCOMPARE(columns(meter, "0.0.99.98.0.255"), voltageJournalColumns);
    for (int journal : {0, 1, 2, 3, 4, 6, 7, 8, 9, 13, 15, 16, 18})
        QVERIFY2(meter.find(QString("0.0.99.98.%1.255").arg(journal)), qPrintable(QString::number(journal)));
}

// One row per JSON file in the meter folder, named after the file, so a file added there is
// checked with no change here.
void TestMeterDescription::listedObjectsExist_data()
{
    QTest::addColumn<QString>("file");
    for (const QString& file : QDir(MeterDescription::meterDirectory()).entryList({"*.json"}, QDir::Files))
        QTest::newRow(qPrintable(file)) << file;
}

// Every object a list names (a profile's capture objects, display lists among them, and a push
// setup's object list) is one the meter holds, of the class the list gives: the client reads the
// scaler of every register it finds there, and an object the meter lacks costs an exchange that
// only brings a refusal. In each of the tariff calendars, the active and the passive one, every
// season names a week profile and every week profile day profiles that the calendar holds, and every
// special day a day profile of the active calendar (and of the passive one when that holds any):
// the program refuses to write a calendar copied from the meter that names one it lacks.
void TestMeterDescription::listedObjectsExist()
{
    QFETCH(QString, file);
    QString error;
    const MeterDescription meter = MeterDescription::load(MeterDescription::meterDirectory() + "/" + file, error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    QStringList faults;
    // Reports at most one fault per reference, checked in this order: object missing, class
    // different, or a class 3 object without attribute 3.
    const auto check = [&](const QString& list, int classId, const QString& ln) {
        const ObjectDescription* target = meter.find(ln);
        if (!target)
            faults << QString("%1 names %2, which the meter lacks").arg(list, ln);
        else if (target->classId != classId)
            faults << QString("%1 names %2 as class %3, the meter holds class %4")
                          .arg(list, ln)
                          .arg(classId)
                          .arg(target->classId);
        else if (classId == 3 && !target->attributes.contains(3))
            faults << QString("%1 names %2, which has no scaler").arg(list, ln);
    };
    // Each entry is a structure whose item 0 is the class id and item 1 the logical name bytes,
    // which are turned into dotted text.
    const auto checkEntries = [&](const QString& list, const AxdrValue& entries) {
        for (const AxdrValue& item : entries.items())
            check(list, int(item.items().value(0).toInteger()),
                  AxdrValue::logicalNameText(item.items().value(1).toBytes()));
    };
    // Profile columns come from the behaviour JSON, while attribute 3 of class 7 objects and
    // attribute 2 of class 40 objects hold encoded entry lists.
    for (const ObjectDescription& entry : meter.objects()) {
        for (const QJsonValue& column : entry.behaviour.value("profile").toObject().value("columns").toArray())
            check(entry.logicalName, column.toObject().value("class").toInt(),
                  column.toObject().value("ln").toString());
        if (entry.classId == 7 && entry.attributes.contains(3))
            checkEntries(entry.logicalName, entry.attributes.value(3));
        if (entry.classId == 40 && entry.attributes.contains(2))
            checkEntries(entry.logicalName, entry.attributes.value(2));
    }
    // IEC 62056-6-2 activity calendar: season, week and day tables at 3, 4, 5 (active) and 7, 8, 9
    // (passive); special days table: (index, date, day id) entries at 2.
    QList<QSet<qint64>> calendarDays;
    for (const ObjectDescription& entry : meter.objects()) {
        if (entry.classId != 20)
            continue;
        for (int seasons : {3, 7}) {
            const bool active = seasons == 3;
            const QString calendar = QString("%1 %2 calendar").arg(entry.logicalName, active ? "active" : "passive");
            const AxdrValue seasonTable = entry.attributes.value(seasons);
            const AxdrValue weekTable = entry.attributes.value(seasons + 1);
            const AxdrValue dayTable = entry.attributes.value(seasons + 2);
            QSet<qint64> days;
            // Day profiles are collected by their id, item 0, before the weeks are checked. Each
            // action names a class 9 script object at its item 1.
            for (const AxdrValue& day : dayTable.items()) {
                days.insert(day.items().value(0).toInteger());
                const AxdrValue actions = day.items().value(1);
                for (const AxdrValue& action : actions.items())
                    check(calendar, 9, AxdrValue::logicalNameText(action.items().value(1).toBytes()));
            }
            QSet<QByteArray> weeks;
            for (const AxdrValue& week : weekTable.items()) {
                weeks.insert(week.items().value(0).toBytes());
                QSet<qint64> named;
                // Items 1 to 7 are the weekdays. named keeps a day id already reported absent from
                // being reported again within the same week profile.
                for (int weekday = 1; weekday <= 7; ++weekday) {
                    const qint64 day = week.items().value(weekday).toInteger();
                    if (!days.contains(day) && !named.contains(day))
                        faults << QString("%1: week profile \"%2\" names day profile %3, which the calendar lacks")
                                      .arg(calendar, QString::fromLatin1(week.items().value(0).toBytes()))
                                      .arg(day);
                    named.insert(day);
                }
            }
            // Seasons name their week profile at item 2, which is matched against the week names
            // collected from item 0 above.
            for (const AxdrValue& season : seasonTable.items()) {
                if (!weeks.contains(season.items().value(2).toBytes()))
                    faults << QString("%1: season \"%2\" names week profile \"%3\", which the calendar lacks")
                                  .arg(calendar, QString::fromLatin1(season.items().value(0).toBytes()),
                                       QString::fromLatin1(season.items().value(2).toBytes()));
            }
            // A passive calendar with no day profiles adds no set, so special days need not name
            // days in an empty passive calendar.
            if (active || !days.isEmpty())
                calendarDays << days;
        }
    }
    for (const ObjectDescription& entry : meter.objects()) {
        if (entry.classId != 11)
            continue;
        const AxdrValue specialDays = entry.attributes.value(2);
        // Special days on a meter with no calendar are a fault of their own.
        if (calendarDays.isEmpty() && !specialDays.items().isEmpty())
            faults << QString("%1 holds special days, and the meter no calendar").arg(entry.logicalName);
        for (const AxdrValue& special : specialDays.items()) {
            const qint64 day = special.items().value(2).toInteger();
            // Each special day is checked against every collected calendar, giving one fault per
            // calendar that lacks its day id.
            for (const QSet<qint64>& days : calendarDays) {
                if (!days.contains(day))
                    faults << QString("%1: special day %2 names day profile %3, which a calendar lacks")
                                  .arg(entry.logicalName)
                                  .arg(special.items().value(0).toInteger())
                                  .arg(day);
            }
        }
    }
    // All faults are printed before the single check, so one run lists every bad reference while
    // the failure message gives their count and the first one.
    for (const QString& fault : faults)
        qWarning("%s", qPrintable(fault));
    QVERIFY2(faults.isEmpty(),
             qPrintable(QString("%1 references amiss, the first: %2").arg(faults.size()).arg(faults.value(0))));
}

// variant.json includes base.json, and its parameters override the base ones, so ${serial} and
// ${tariffs} take the variant's values. "each" over 1..8 yields eight registers whose value "{t}"
// is t, and the "c|q" pairs bind two names per entry, so 31 gets 1. remove deletes the 51 entry.
void TestMeterDescription::combine()
{
    QVERIFY(dir.isValid());
    QVERIFY(write("base.json", R"({
        "parameters": {"serial": "0000", "tariffs": 4},
        "defaultAccess": {"16": "", "32": "r", "48": "rw"},
        "objects": [
          {"class": 1, "ln": "0.0.96.1.0.255", "value": {"type": "octetstring", "ascii": "${serial}"}},
          {"class": 1, "ln": "0.0.96.2.0.255", "value": {"type": "uint16", "value": 1}, "attributes": {"3": {"type": "uint8", "value": 9}}},
          {"class": 1, "ln": "0.0.96.3.0.255", "value": {"type": "uint8", "value": 1}},
          {"each": {"t": "1..${tariffs}"}, "class": 3, "ln": "1.0.1.8.{t}.255", "value": {"type": "uint32", "value": "{t}"}},
          {"each": {"c|q": ["31|1", "51|2"]}, "class": 3, "ln": "1.0.{c}.7.0.255", "value": {"type": "uint8", "value": "{q}"}}
        ]})"));
    QVERIFY(write("variant.json", R"({
        "include": "base.json",
        "parameters": {"serial": "0131", "tariffs": 8},
        "objects": [
          {"class": 1, "ln": "0.0.96.2.0.255", "patch": true, "value": {"type": "uint16", "value": 2}},
          {"class": 1, "ln": "0.0.96.3.0.255", "value": {"type": "uint16", "value": 5}, "access": {"16": "r"}}
        ],
        "remove": ["1.0.51.7.0.255"]})"));
    QString error;
    const MeterDescription meter = MeterDescription::load(dir.filePath("variant.json"), error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    QCOMPARE(text(meter, "0.0.96.1.0.255"), QString("0131"));
    QCOMPARE(count(meter, "1.0.1.8."), 8);
    QCOMPARE(meter.find("1.0.1.8.7.255")->attributes.value(2).toInteger(), 7);
    QCOMPARE(meter.find("1.0.31.7.0.255")->attributes.value(2).toInteger(), 1);
    QVERIFY(!meter.find("1.0.51.7.0.255"));
    // A patch merges into the included entry: attribute 2 takes the new value while attribute 3
    // keeps the base 9. The entry without patch replaces the whole one, so its type is uint16 and
    // its own access map stands in for the default, which is why client 32 can no longer read it.
    const ObjectDescription* patched = meter.find("0.0.96.2.0.255");
    QCOMPARE(patched->attributes.value(2).toInteger(), 2);
    QCOMPARE(patched->attributes.value(3).toInteger(), 9);
    const ObjectDescription* replaced = meter.find("0.0.96.3.0.255");
    QCOMPARE(int(replaced->attributes.value(2).tag()), int(AxdrValue::UInt16));
    QVERIFY(replaced->mayRead(16, 2));
    QVERIFY(!replaced->mayRead(32, 2));
    // The patched entry keeps the default access: client 16 may read attribute 1 but not 2, and 48
    // may write while 32 may not.
    QVERIFY(!patched->mayRead(16, 2));
    QVERIFY(patched->mayRead(16, 1));
    QVERIFY(patched->mayWrite(48, 2));
    QVERIFY(!patched->mayWrite(32, 2));
}

// Each reason is a substring the error must contain. A file that includes itself is stopped by the
// depth limit, and a parse failure names the file.
void TestMeterDescription::refuse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing include") << QByteArray(R"({"include": "nowhere.json", "objects": []})") << "cannot open";
    QTest::newRow("five-part logical name") << QByteArray(R"({"objects": [{"class": 1, "ln": "0.0.96.1.255"}]})") << "six-part";
    QTest::newRow("unknown type") << QByteArray(R"({"objects": [{"class": 1, "ln": "0.0.96.1.0.255", "value": {"type": "uint24", "value": 1}}]})") << "unknown type";
    QTest::newRow("no objects") << QByteArray(R"({"objects": []})") << "no objects";
    QTest::newRow("includes itself") << QByteArray(R"({"include": "refused.json", "objects": []})") << "too deep";
    QTest::newRow("not JSON") << QByteArray("{\"objects\": [") << "refused.json";
}

void TestMeterDescription::refuse()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, reason);
    QVERIFY(write("refused.json", json));
    QString error;
    // The load must fail, and its error must name the reason.
    QVERIFY(!MeterDescription::load(dir.filePath("refused.json"), error).isValid());
    QVERIFY2(error.contains(reason), qPrintable(error));
}

KORVANE_TEST(TestMeterDescription)
#include "tst_meterdescription.moc"
