// Drives the display-list containers of both firmware generations: the dictionary and element tables
// over device facts, decoding and write lists in memory, and read, write and read-back through the
// dispatcher against the simulator's capture lists.
#include "meter-settings/krbasedeviceindicators.h"

#include "dlms/objects/cgxdlmscaptureobject.h"
#include "dlms/objects/cgxdlmsprofilegeneric.h"
#include "link/gxdlmsobjectwrite.h"
#include "meter-settings/displaysettingswritetask.h"
#include "meter-settings/krdeviceindicators.h"
#include "meter-settings/krdeviceindicators_v5.h"
#include "meter-settings/metersettingsroutes.h"
#include "meterfixture.h"
#include "requesttexts.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

namespace {

// Device facts that decide which display-list variant createDisplayLists() builds and which
// elements its table holds.
struct Facts
{
    // True selects the firmware-5 container, KRDeviceIndicators_v5, as variantAndReadList checks.
    bool firmware5 = false;
    // Goes to firmwareMinor. From 901 up, the firmware-4 table gains elements and replaces whole
    // lists; below 901, lists use data indexes.
    int build = 920;
    // 0 and 1 are the single-phase and poly-phase rows of reportedElements_data; 2 is the unknown
    // type, which gets neither group of phase elements.
    int meterType = 1;
    // Sets modelListFlags[2], which takes eight elements out of the dictionary, 112 down to 104.
    bool modelList3 = false;
};

void apply(OrlitDLMSDevice& device, const Facts& facts)
{
    device.firmwareV5 = facts.firmware5;
    device.firmwareMinor = facts.build;
    device.meterType = facts.meterType;
    device.modelListFlags[2] = facts.modelList3;
    device.accessLevelIndex = 2;
}

// QMap iterates in key order, so the list comes out ascending, the order in which the expected
// lists are written.
QList<int> numbers(const QMap<IndicatorElements, indicatorType>& elements)
{
    QList<int> list;
    for (auto it = elements.constBegin(); it != elements.constEnd(); ++it)
        list.append(it.key());
    return list;
}

// Both ends are included: range(29, 43) is fifteen numbers. A first above last gives an empty
// list.
QList<int> range(int first, int last)
{
    QList<int> list;
    for (int n = first; n <= last; ++n)
        list.append(n);
    return list;
}

// The elements shown in one list.
QList<int> shown(const QMap<IndicatorElements, indicatorType>& elements, int list)
{
    QList<int> out;
    for (auto it = elements.constBegin(); it != elements.constEnd(); ++it) {
        // List 0 is read from inList1, and any other number from inList2.
        if (list == 0 ? it->inList1 : it->inList2)
            out.append(it.key());
    }
    return out;
}

// The capture list as "class ln data-index" texts.
QStringList captures(CGXDLMSProfileGeneric* profile)
{
    QStringList out;
    // One text per entry, for example "3 1.0.32.7.0.255 0": class, logical name and the
    // descriptor's data index.
    for (const auto& entry : profile->GetCaptureObjects())
        out << QStringLiteral("%1 %2 %3")
                   .arg(entry.first->GetObjectType())
                   .arg(QString::fromStdString(entry.first->GetLogicalName()))
                   .arg(entry.second->GetDataIndex());
    return out;
}

void want(DisplaySettingsWriteTask& task, const QList<int>& list0, const QList<int>& list1)
{
    // operator[] adds an element absent from the task, with default values, before setting its
    // flag. Named elements are only switched on, never off.
    for (int element : list0)
        task.elements[static_cast<IndicatorElements>(element)].inList1 = true;
    for (int element : list1)
        task.elements[static_cast<IndicatorElements>(element)].inList2 = true;
}

// A read of two empty lists, so that the container may write.
void readEmptyLists(KRBaseDeviceIndicators& lists)
{
    QString error;
    // The read request is built before the profiles are emptied, the same order capturedClasses
    // keeps.
    lists.GetObjectsForRead(error);
    // What the meter's answer does to each profile.
    lists.Profile(0)->GetCaptureObjects().clear();
    lists.Profile(1)->GetCaptureObjects().clear();
    // Rebuilds the result from the now empty capture lists, so the reportedElements rows show
    // every element hidden.
    lists.RefreshData();
}

// A capture list entry as the simulator records it: structure of class, logical name, attribute 2, data index.
QString entryHex(int classId, const QString& logicalName, int dataIndex)
{
    // A structure of four, then the class after 12 as two bytes, high byte first: class 3 gives
    // 120003.
    QByteArray bytes = QByteArray::fromHex("0204") + QByteArray::fromHex("12") + char(classId >> 8) + char(classId);
    bytes += QByteArray::fromHex("0906");
    // Each dotted part becomes one byte; 255 becomes FF.
    for (const QString& part : logicalName.split('.'))
        bytes += char(part.toInt());
    bytes += QByteArray::fromHex("0f02") + QByteArray::fromHex("12") + char(dataIndex >> 8) + char(dataIndex);
    // toHex gives lower case, the form in which the Set records' raw bytes are compared.
    // entryHex(3, "1.0.12.7.0.255", 1) is 0204120003090601000c0700ff0f02120001.
    return QString::fromLatin1(bytes.toHex());
}

}

class tst_KRBaseDeviceIndicators : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void dictionary_data();
    void dictionary();
    void reportedElements_data();
    void reportedElements();
    void variantAndReadList();
    void writtenListsFollowTheTable_data();
    void writtenListsFollowTheTable();
    void limitOf32();
    void writtenCaptureEntriesOutliveRewrites();

    void readMeter_data();
    void readMeter();
    void wholeListWriteAndReadBack();
    void dataIndexWrite();
    void writeBeforeRead_data();
    void writeBeforeRead();
    void writeAfterFailedRead();
    void accessLevels_data();
    void accessLevels();
    void capturedClasses_data();
    void capturedClasses();
    void capturedClassesOnTheWire();

private:
    // Runs a task through the fixture and returns its last result as a DisplaySettingsResult. It
    // returns nullptr if the task fails, brings no result, or its last result is of another type.
    DisplaySettingsResult* run(AbstractTask* task);
    // One fixture for the whole case: made in initTestCase and disconnected after each test by
    // cleanup().
    std::unique_ptr<MeterFixture> fixture;
};

void tst_KRBaseDeviceIndicators::initTestCase()
{
    fixture = std::make_unique<MeterFixture>();
}

void tst_KRBaseDeviceIndicators::cleanup()
{
    fixture->disconnectMeter();
}

DisplaySettingsResult* tst_KRBaseDeviceIndicators::run(AbstractTask* task)
{
    if (!fixture->runTask(task) || fixture->results.isEmpty())
        return nullptr;
    return dynamic_cast<DisplaySettingsResult*>(fixture->results.last());
}

void tst_KRBaseDeviceIndicators::dictionary_data()
{
    QTest::addColumn<bool>("firmware5");
    QTest::addColumn<bool>("modelList3");
    QTest::addColumn<int>("size");

    // 112 elements; modelList3 removes the eight checked in dictionary(), leaving 104.
    QTest::newRow("firmware 4") << false << false << 112;
    QTest::newRow("firmware 4, model 2, 6 or 10") << false << true << 104;
    QTest::newRow("firmware 5") << true << false << 112;
    QTest::newRow("firmware 5, model 2, 6 or 10") << true << true << 104;
}

void tst_KRBaseDeviceIndicators::dictionary()
{
    QFETCH(bool, firmware5);
    QFETCH(bool, modelList3);
    QFETCH(int, size);
    OrlitDLMSDevice device;
    apply(device, Facts{firmware5, 920, 1, modelList3});
    // createDisplayLists hands over the container, and the unique_ptr deletes it at the end of the
    // test.
    std::unique_ptr<KRContainerData> container(createDisplayLists(&device));
    auto* lists = qobject_cast<KRBaseDeviceIndicators*>(container.get());
    QVERIFY(lists);
    const auto& dictionary = lists->ElementsDictionary();
    QCOMPARE(dictionary.size(), size);
    // These eight are the elements a model-list-3 meter lacks.
    for (int element : {96, 102, 103, 105, 106, 107, 108, 109})
        QCOMPARE(dictionary.contains(static_cast<IndicatorElements>(element)), !modelList3);
    // Elements 110 and 111 may go in list 1 only on firmware 5; 111 may go in list 2 on both.
    QCOMPARE(dictionary.value(static_cast<IndicatorElements>(110)).availableInList1, firmware5);
    QCOMPARE(dictionary.value(static_cast<IndicatorElements>(111)).availableInList1, firmware5);
    QVERIFY(dictionary.value(static_cast<IndicatorElements>(111)).availableInList2);
    // Names are compared as exact texts, so any change in wording fails here.
    QCOMPARE(dictionary.value(static_cast<IndicatorElements>(1)).name, QStringLiteral("Дата и время"));
    QCOMPARE(dictionary.value(static_cast<IndicatorElements>(33)).name,
             QStringLiteral("Показания прибора учета Aabs с нарастающим итогом, тариф 4"));
    QCOMPARE(dictionary.value(static_cast<IndicatorElements>(46)).name,
             QStringLiteral("Показания прибора учета А+ на начало текущего месяца, сумма"));
    QCOMPARE(dictionary.value(static_cast<IndicatorElements>(95)).name,
             QStringLiteral("Энергия Р-, потребленная за предыдущий месяц, тариф 4"));
    QCOMPARE(dictionary.value(static_cast<IndicatorElements>(112)).name, QStringLiteral("Управление отключением"));
}

// With empty capture lists, the result still lists every element the variant knows, all hidden.
void tst_KRBaseDeviceIndicators::reportedElements_data()
{
    QTest::addColumn<bool>("firmware5");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("meterType");
    QTest::addColumn<bool>("modelList3");
    QTest::addColumn<QList<int>>("elements");

    // The cumulative readings 29 to 43 appear in every row.
    const QList<int> cumulative = range(29, 43);
    QTest::newRow("firmware 4, single phase, build 900")
        << false << 900 << 0 << false << QList<int>{1, 2, 3, 4, 12} + cumulative;
    // From build 901, firmware 4 adds 21, 25, 46 to 65, 76 to 95 and 97 to 111 to what build 900
    // shows.
    QTest::newRow("firmware 4, single phase, build 901")
        << false << 901 << 0 << false
        << QList<int>{1, 2, 3, 4, 12, 21, 25} + cumulative + range(46, 65) + range(76, 95) + range(97, 111);
    // modelList3 drops 102, 103 and 105 to 109 from the range 97 to 111.
    QTest::newRow("firmware 4, single phase, build 901, model 2")
        << false << 901 << 0 << true
        << QList<int>{1, 2, 3, 4, 12, 21, 25} + cumulative + range(46, 65) + range(76, 95)
               + QList<int>{97, 98, 99, 100, 101, 104, 110, 111};
    // Poly phase takes 5 to 10 in place of the single-phase 3 and 4.
    QTest::newRow("firmware 4, poly phase, build 410") << false << 410 << 1 << false
                                                       << QList<int>{1, 2} + range(5, 10) + QList<int>{12} + cumulative;
    // Meter type 2 gets neither group, only 1, 2, 12 and the cumulative readings.
    QTest::newRow("firmware 4, unknown meter type") << false << 410 << 2 << false
                                                    << QList<int>{1, 2, 12} + cumulative;
    // Firmware 5 adds 11, 13 and 17, then every element from 29 to 112 except 102.
    QTest::newRow("firmware 5, single phase")
        << true << 512 << 0 << false
        << QList<int>{1, 2, 3, 4, 11, 12, 13, 17, 21, 25} + range(29, 101) + QList<int>{103} + range(104, 112);
    QTest::newRow("firmware 5, poly phase, model 10")
        << true << 512 << 1 << true
        << QList<int>{1, 2} + range(5, 10) + range(12, 95) + QList<int>{97, 98, 99, 100, 101, 104, 110, 111};
}

void tst_KRBaseDeviceIndicators::reportedElements()
{
    QFETCH(bool, firmware5);
    QFETCH(int, build);
    QFETCH(int, meterType);
    QFETCH(bool, modelList3);
    QFETCH(QList<int>, elements);
    OrlitDLMSDevice device;
    apply(device, Facts{firmware5, build, meterType, modelList3});
    std::unique_ptr<KRContainerData> container(createDisplayLists(&device));
    auto* lists = qobject_cast<KRBaseDeviceIndicators*>(container.get());
    // The lists are empty, so every element must appear and none may be shown.
    readEmptyLists(*lists);
    QCOMPARE(numbers(lists->Result().elements), elements);
    QVERIFY(shown(lists->Result().elements, 0).isEmpty());
    QVERIFY(shown(lists->Result().elements, 1).isEmpty());
}

void tst_KRBaseDeviceIndicators::variantAndReadList()
{
    OrlitDLMSDevice device;
    // Each row holds firmware 5, the build, the profiles' logical-name prefix, and whether the
    // container replaces whole lists; build 900 is the only row that does not.
    for (const auto& row : {std::make_tuple(false, 900, "0.0.15.0", false), std::make_tuple(false, 901, "0.0.15.0", true),
                            std::make_tuple(true, 512, "0.0.21.0", true)}) {
        apply(device, Facts{std::get<0>(row), std::get<1>(row), 0, false});
        std::unique_ptr<KRContainerData> container(createDisplayLists(&device));
        auto* lists = qobject_cast<KRBaseDeviceIndicators*>(container.get());
        QCOMPARE(qobject_cast<KRDeviceIndicators_v5*>(container.get()) != nullptr, std::get<0>(row));
        QCOMPARE(lists->ReplacesWholeLists(), std::get<3>(row));
        // Preset so that the test can see GetObjectsForRead() clear the error.
        QString error = "unchanged";
        const QString prefix = QString::fromLatin1(std::get<2>(row));
        // The read asks for attribute 3 of profiles 1 and 2 under the variant's prefix.
        QCOMPARE(requestTexts(lists->GetObjectsForRead(error)), (QStringList{prefix + ".1.255/3", prefix + ".2.255/3"}));
        QVERIFY(error.isEmpty());
    }
}

void tst_KRBaseDeviceIndicators::writtenListsFollowTheTable_data()
{
    QTest::addColumn<bool>("firmware5");
    QTest::addColumn<int>("meterType");
    QTest::addColumn<QList<int>>("list0");
    QTest::addColumn<QList<int>>("list1");
    QTest::addColumn<QStringList>("captures0");
    QTest::addColumn<QStringList>("captures1");

    // Elements named as 34, 1, 5, 110 come out as the entries of 1, 5, 34 and 110, each with data
    // index 0. Element 97 alone fills list 2.
    QTest::newRow("table order, not click order")
        << false << 1 << QList<int>{34, 1, 5, 110} << QList<int>{97}
        << QStringList{"8 0.0.1.0.0.255 0", "3 1.0.32.7.0.255 0", "3 1.0.1.8.0.255 0", "8 0.0.96.11.0.255 0"}
        << QStringList{"1 0.0.2.1.1.255 0"};
    // Element 5 belongs to poly phase, so on meter type 0 only element 3 is captured; list 2 has
    // nothing and is not written.
    QTest::newRow("an element of the other meter type adds nothing")
        << false << 0 << QList<int>{5, 3} << QList<int>{} << QStringList{"3 1.0.12.7.0.255 0"} << QStringList{};
    // Elements 48 and 78 both map to 1.0.1.8.2.121, which is therefore entered twice.
    QTest::newRow("firmware 5: one object for two elements, twice")
        << true << 1 << QList<int>{78, 48} << QList<int>{96}
        << QStringList{"3 1.0.1.8.2.121 0", "3 1.0.1.8.2.121 0"} << QStringList{"1 0.0.96.14.0.255 0"};
}

void tst_KRBaseDeviceIndicators::writtenListsFollowTheTable()
{
    QFETCH(bool, firmware5);
    QFETCH(int, meterType);
    QFETCH(QList<int>, list0);
    QFETCH(QList<int>, list1);
    QFETCH(QStringList, captures0);
    QFETCH(QStringList, captures1);
    OrlitDLMSDevice device;
    apply(device, Facts{firmware5, 920, meterType, false});
    std::unique_ptr<KRContainerData> container(createDisplayLists(&device));
    auto* lists = qobject_cast<KRBaseDeviceIndicators*>(container.get());
    readEmptyLists(*lists);
    DisplaySettingsWriteTask task;
    want(task, list0, list1);
    // The task's wishes reach the container before GetObjectsForWrite builds the requests.
    lists->setParametersForWrite(&task);
    QString error;
    const QStringList written = writeRequestTexts(lists->GetObjectsForWrite(error, 0));
    const QString prefix = firmware5 ? "0.0.21.0." : "0.0.15.0.";
    // A set is expected only for a list that gains entries, and list 1 comes before list 2.
    QStringList expected;
    if (!captures0.isEmpty())
        expected << prefix + "1.255/3";
    if (!captures1.isEmpty())
        expected << prefix + "2.255/3";
    QCOMPARE(written, expected);
    QVERIFY(error.isEmpty());
    // GetObjectsForWrite fills the profiles' capture lists in place, so they can be read back
    // here.
    QCOMPARE(captures(lists->Profile(0)), captures0);
    QCOMPARE(captures(lists->Profile(1)), captures1);

    // Nothing wanted: nothing written.
    DisplaySettingsWriteTask empty;
    // The same container, given a task that names nothing, returns no request and reports that
    // nothing changed.
    lists->setParametersForWrite(&empty);
    QVERIFY(lists->GetObjectsForWrite(error, 0).isEmpty());
    QCOMPARE(error, QStringLiteral("Не было внесено изменений в параметры"));
}

void tst_KRBaseDeviceIndicators::limitOf32()
{
    OrlitDLMSDevice device;
    apply(device, Facts{true, 512, 1, false});
    KRDeviceIndicators_v5 lists(&device);
    readEmptyLists(lists);
    // 6 + 26 = 32 elements, the most one profile may hold.
    QList<int> many = range(5, 10) + range(12, 37);
    QCOMPARE(many.size(), 32);
    DisplaySettingsWriteTask task;
    want(task, {}, many);
    lists.setParametersForWrite(&task);
    QString error;
    // Only list 2 is wanted, so there is one request.
    QCOMPARE(lists.GetObjectsForWrite(error, 0).size(), 1);
    QVERIFY(error.isEmpty());
    QCOMPARE(lists.Profile(1)->GetCaptureObjects().size(), size_t(32));

    // A 33rd element, now going into list 0.
    many.append(38);
    DisplaySettingsWriteTask tooMany;
    want(tooMany, many, {});
    lists.setParametersForWrite(&tooMany);
    // Over the limit, the write is refused: there is no request, and the error names the 32-object
    // limit.
    QVERIFY(lists.GetObjectsForWrite(error, 0).isEmpty());
    QCOMPARE(error, QStringLiteral("Возможен выбор только 32 объектов для каждого профиля!"));
    // The refused write leaves both profiles as they were: list 1 empty, list 2 with the 32
    // entries of the first write.
    QVERIFY(lists.Profile(0)->GetCaptureObjects().empty());
    QCOMPARE(lists.Profile(1)->GetCaptureObjects().size(), size_t(32));
}

// A list written once and left out of the next write keeps pointing at the container's objects;
// each entry has a descriptor of its own. Run under AddressSanitizer.
void tst_KRBaseDeviceIndicators::writtenCaptureEntriesOutliveRewrites()
{
    OrlitDLMSDevice device;
    apply(device, Facts{false, 920, 1, false});
    auto lists = std::make_unique<KRDeviceIndicators>(&device);
    readEmptyLists(*lists);
    DisplaySettingsWriteTask first;
    want(first, {1, 2, 12}, {29});
    lists->setParametersForWrite(&first);
    QString error;
    QCOMPARE(lists->GetObjectsForWrite(error, 0).size(), 2);
    // A reference into profile 0's capture list, read only before the second write.
    const auto& entries = lists->Profile(0)->GetCaptureObjects();
    QCOMPARE(entries.size(), size_t(3));
    // Adjacent entries hold different descriptor pointers, so no two of the three share one.
    QVERIFY(entries[0].second != entries[1].second);
    QVERIFY(entries[1].second != entries[2].second);

    DisplaySettingsWriteTask second;
    want(second, {}, {34, 35});
    lists->setParametersForWrite(&second);
    // List 1 is left out, so only profile 2 is set.
    QCOMPARE(writeRequestTexts(lists->GetObjectsForWrite(error, 0)), QStringList{"0.0.15.0.2.255/3"});
    // RefreshData reads list 1's entries from the first write again; under the sanitizer, any
    // freed entry would show here.
    lists->RefreshData();
    QCOMPARE(shown(lists->Result().elements, 0), (QList<int>{1, 2, 12}));
    QCOMPARE(shown(lists->Result().elements, 1), (QList<int>{34, 35}));
    // Destroys the container while its profiles still hold entries from both writes.
    lists.reset();
}

void tst_KRBaseDeviceIndicators::readMeter_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QList<int>>("list0");
    QTest::addColumn<QList<int>>("list1");
    QTest::addColumn<int>("size");

    // The meter files capture the same objects; data indexes count only below build 901.
    QTest::newRow("build 410, data indexes") << "single-fw410.json" << QList<int>{1, 3, 12, 34} << QList<int>{2, 29}
                                             << 20;
    QTest::newRow("build 920, whole lists, poly phase")
        << "three-fw920.json" << QList<int>{1, 2, 5, 12, 34, 35} << QList<int>{2, 29, 39} << 81;
    // Elements 48 and 78 are both shown through one captured object.
    QTest::newRow("firmware 5: one object marks two elements")
        << "three-v5.json" << QList<int>{1, 5, 48, 78} << QList<int>{34, 96} << 108;
}

void tst_KRBaseDeviceIndicators::readMeter()
{
    QFETCH(QString, meter);
    QFETCH(QList<int>, list0);
    QFETCH(QList<int>, list1);
    QFETCH(int, size);
    // Association 32, the reader, which accessLevels shows may read the lists.
    QVERIFY(fixture->connectMeter(meter, 32));
    DisplaySettingsTask task;
    DisplaySettingsResult* result = run(&task);
    QVERIFY(result);
    QVERIFY(fixture->errors.isEmpty());
    QCOMPARE(result->elements.size(), size);
    QCOMPARE(shown(result->elements, 0), list0);
    QCOMPARE(shown(result->elements, 1), list1);
}

void tst_KRBaseDeviceIndicators::wholeListWriteAndReadBack()
{
    QVERIFY(fixture->connectMeter("three-fw920.json", 48));
    DisplaySettingsTask read;
    DisplaySettingsResult* before = run(&read);
    QVERIFY(before);

    // The meter's list 2 bytes before any write, kept to show later that only list 1 changes.
    const QByteArray userList = fixture->meterBytes("0.0.15.0.2.255", 3);
    QVERIFY(!userList.isEmpty());

    // Unchanged lists are not rewritten.
    DisplaySettingsWriteTask same;
    // Copies the read result's parameters into the task, so nothing differs from the meter.
    static_cast<DisplayParameters&>(same) = *before;
    // A refused task brings no result: the page keeps its table.
    QVERIFY(fixture->runTask(&same));
    QVERIFY(fixture->results.isEmpty());
    QCOMPARE(fixture->errors, QStringList{"Не было внесено изменений в параметры"});
    QVERIFY(fixture->requests().isEmpty());

    // Only the list the user changed is written; the entries no element stands for on this meter
    // (a single-phase voltage, the modification) stay, first and as they were.
    DisplaySettingsWriteTask task;
    static_cast<DisplayParameters&>(task) = *before;
    // Element 2 goes off and element 25 on in list 0.
    task.elements[static_cast<IndicatorElements>(2)].inList1 = false;
    task.elements[static_cast<IndicatorElements>(25)].inList1 = true;
    DisplaySettingsResult* after = run(&task);
    QVERIFY(after);
    QVERIFY(fixture->errors.isEmpty());
    // One set of list 1 and a read of it back; list 2 gets no request.
    QCOMPARE(fixture->requests(), (QStringList{"set 0.0.15.0.1.255/3", "get 0.0.15.0.1.255/3"}));
    QCOMPARE(fixture->meterBytes("0.0.15.0.2.255", 3), userList);
    // Eight entries follow "0108". The two that no element stands for come first, with data index
    // 1 and unchanged; the ticked elements follow with data index 0.
    const QString expected = "0108" + entryHex(3, "1.0.12.7.0.255", 1) + entryHex(1, "0.0.96.1.1.255", 1)
                             + entryHex(8, "0.0.1.0.0.255", 0) + entryHex(3, "1.0.32.7.0.255", 0)
                             + entryHex(3, "1.0.14.7.0.255", 0) + entryHex(3, "1.0.3.7.0.255", 0)
                             + entryHex(3, "1.0.1.8.0.255", 0) + entryHex(3, "1.0.1.8.1.255", 0);
    // Every recorded set of list 1 must carry exactly these bytes.
    for (const RequestRecord& r : fixture->server->model().requests()) {
        if (r.service == RequestRecord::Set && r.logicalName == "0.0.15.0.1.255")
            QCOMPARE(QString::fromLatin1(r.raw.toHex()), expected);
    }
    // Read back from the meter, the table shows 25 in place of 2.
    QCOMPARE(shown(after->elements, 0), (QList<int>{1, 5, 12, 25, 34, 35}));
    QCOMPARE(shown(after->elements, 1), (QList<int>{2, 29, 39}));

    // A second whole-list write and the container's end, with the profiles pointing at read-back entries.
    DisplaySettingsWriteTask second;
    // A fresh task, with only element 1 in list 0 and nothing in list 2.
    want(second, {1}, {});
    QVERIFY(run(&second));
    // Only list 1 is set and read back; the empty list 2 is left alone.
    QCOMPARE(fixture->requests(), (QStringList{"set 0.0.15.0.1.255/3", "get 0.0.15.0.1.255/3"}));
    QCOMPARE(shown(static_cast<DisplaySettingsResult*>(fixture->results.last())->elements, 0), QList<int>{1});
    // Cleaning the task destroys the container while its profiles hold read-back entries;
    // Container() must then return null.
    fixture->manager->cleanTask(DisplaySettingsTask::Id);
    QVERIFY(!fixture->manager->Container(SlotDisplayLists));
}

void tst_KRBaseDeviceIndicators::dataIndexWrite()
{
    // A build-410 meter, which switches elements by data index.
    QVERIFY(fixture->connectMeter("single-fw410.json", 48));
    DisplaySettingsTask read;
    DisplaySettingsResult* before = run(&read);
    QVERIFY(before);

    DisplaySettingsWriteTask same;
    static_cast<DisplayParameters&>(same) = *before;
    // A refused task brings no result: the page keeps its table.
    QVERIFY(fixture->runTask(&same));
    QVERIFY(fixture->results.isEmpty());
    QCOMPARE(fixture->errors, QStringList{"Не было внесено изменений в параметры"});
    QVERIFY(fixture->requests().isEmpty());

    // Element 35 on and element 3 off in list 0; an element the list does not capture cannot be added,
    // and the entries no element stands for (the neutral current, the modification) stay as they are.
    DisplaySettingsWriteTask task;
    static_cast<DisplayParameters&>(task) = *before;
    task.elements[static_cast<IndicatorElements>(35)].inList1 = true;
    task.elements[static_cast<IndicatorElements>(3)].inList1 = false;
    // Element 36 is not among list 1's entries, so its tick has no effect.
    task.elements[static_cast<IndicatorElements>(36)].inList1 = true;
    DisplaySettingsResult* after = run(&task);
    QVERIFY(after);
    QVERIFY(fixture->errors.isEmpty());
    QCOMPARE(fixture->requests(), (QStringList{"set 0.0.15.0.1.255/3", "get 0.0.15.0.1.255/3"}));
    // Element 3's entry 1.0.12.7.0.255 now carries data index 0, and element 35's 1.0.1.8.1.255
    // carries 1. The list still holds eight entries.
    const QString expected = "0108" + entryHex(8, "0.0.1.0.0.255", 1) + entryHex(1, "0.0.96.1.0.255", 0)
                             + entryHex(3, "1.0.12.7.0.255", 0) + entryHex(3, "1.0.91.7.0.255", 1)
                             + entryHex(3, "1.0.1.8.0.255", 1) + entryHex(3, "1.0.1.8.1.255", 1)
                             + entryHex(1, "0.0.96.1.1.255", 1) + entryHex(3, "1.0.14.7.0.255", 1);
    // Only list 1 is set, so every recorded set must match.
    for (const RequestRecord& r : fixture->server->model().requests()) {
        if (r.service == RequestRecord::Set)
            QCOMPARE(QString::fromLatin1(r.raw.toHex()), expected);
    }
    QCOMPARE(shown(after->elements, 0), (QList<int>{1, 12, 34, 35}));
}

void tst_KRBaseDeviceIndicators::writeBeforeRead_data()
{
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("list");

    QTest::newRow("whole lists") << "three-fw920.json" << "0.0.15.0.1.255";
    QTest::newRow("data indexes") << "single-fw410.json" << "0.0.15.0.1.255";
    QTest::newRow("firmware 5") << "three-v5.json" << "0.0.21.0.1.255";
}

// The page's table before any read holds no ticks: written, it would replace the meter's lists by the
// few elements the user ticked.
void tst_KRBaseDeviceIndicators::writeBeforeRead()
{
    QFETCH(QString, meter);
    QFETCH(QString, list);
    QVERIFY(fixture->connectMeter(meter, 48));
    const QByteArray onMeter = fixture->meterBytes(list, 3);
    QVERIFY(!onMeter.isEmpty());
    DisplaySettingsWriteTask task;
    want(task, {1}, {2});
    // Element 12 gets a name but no tick; the write is refused all the same.
    task.elements[static_cast<IndicatorElements>(12)].name = "Частота сети";
    QVERIFY(fixture->runTask(&task));
    // The write is refused before any request, because the lists have not been read.
    QCOMPARE(fixture->errors, QStringList{"Списки дисплея не прочитаны: списки не изменены"});
    QVERIFY(fixture->requests().isEmpty());
    QCOMPARE(fixture->meterBytes(list, 3), onMeter);
    // No result follows the refused task: the page keeps its own table, ticks included.
    QVERIFY(fixture->results.isEmpty());

    // After a read, the same fixture accepts a write.
    DisplaySettingsTask read;
    QVERIFY(run(&read));
    QVERIFY(fixture->errors.isEmpty());
    DisplaySettingsWriteTask again;
    static_cast<DisplayParameters&>(again) = *static_cast<DisplaySettingsResult*>(fixture->results.last());
    // Flips element 1 so that the task differs from what was read.
    again.elements[static_cast<IndicatorElements>(1)].inList1 = !again.elements[static_cast<IndicatorElements>(1)].inList1;
    QVERIFY(run(&again));
    QVERIFY(fixture->errors.isEmpty());
    QCOMPARE(fixture->requests().first(), "set " + list + "/3");
}

// A list whose read was refused is shown empty; ticking it must not replace what the meter holds,
// while the list that was read can still be changed.
void tst_KRBaseDeviceIndicators::writeAfterFailedRead()
{
    QVERIFY(fixture->connectMeter("three-fw920.json", 48));
    const QByteArray cyclicList = fixture->meterBytes("0.0.15.0.1.255", 3);
    QVERIFY(!cyclicList.isEmpty());
    // Makes the simulator refuse attribute 3 of list 1, so the read of that list fails.
    fixture->refuse("0.0.15.0.1.255", 3);
    DisplaySettingsTask read;
    DisplaySettingsResult* before = run(&read);
    QVERIFY(before);
    // Faults are cleared, so any write that got through would reach the meter.
    fixture->server->model().clearFaults();
    QCOMPARE(shown(before->elements, 0), QList<int>{});
    QCOMPARE(shown(before->elements, 1), (QList<int>{2, 29, 39}));

    DisplaySettingsWriteTask cyclic;
    static_cast<DisplayParameters&>(cyclic) = *before;
    cyclic.elements[static_cast<IndicatorElements>(1)].inList1 = true;
    // A tick in the unread list is refused as a whole.
    QVERIFY(fixture->runTask(&cyclic));
    QVERIFY(fixture->results.isEmpty());
    QCOMPARE(fixture->errors, QStringList{"Списки дисплея не прочитаны: списки не изменены"});
    QVERIFY(fixture->requests().isEmpty());
    QCOMPARE(fixture->meterBytes("0.0.15.0.1.255", 3), cyclicList);

    DisplaySettingsWriteTask user;
    static_cast<DisplayParameters&>(user) = *before;
    // A change in list 2, which was read, goes through.
    user.elements[static_cast<IndicatorElements>(34)].inList2 = true;
    DisplaySettingsResult* after = run(&user);
    QVERIFY(after);
    QVERIFY(fixture->errors.isEmpty());
    QCOMPARE(fixture->requests(), (QStringList{"set 0.0.15.0.2.255/3", "get 0.0.15.0.2.255/3"}));
    QCOMPARE(shown(after->elements, 1), (QList<int>{2, 29, 34, 39}));
    // List 1 on the meter is still as it was.
    QCOMPARE(fixture->meterBytes("0.0.15.0.1.255", 3), cyclicList);
}

void tst_KRBaseDeviceIndicators::accessLevels_data()
{
    QTest::addColumn<int>("association");
    QTest::addColumn<QList<int>>("list0");
    QTest::addColumn<QStringList>("errors");

    // The public client may not read the lists, so it may not change them; the reader may not write
    // them and the meter refuses.
    QTest::newRow("public client") << 16 << QList<int>{} << QStringList{"Списки дисплея не прочитаны: списки не изменены"};
    // The reader can read the lists, but the meter refuses its write.
    QTest::newRow("reader") << 32 << QList<int>{1, 2, 5, 12, 34, 35} << QStringList{"Ошибка записи данных"};
    QTest::newRow("configurator") << 48 << QList<int>{1, 2, 5, 12, 34, 35} << QStringList{};
}

void tst_KRBaseDeviceIndicators::accessLevels()
{
    QFETCH(int, association);
    QFETCH(QList<int>, list0);
    QFETCH(QStringList, errors);
    QVERIFY(fixture->connectMeter("three-fw920.json", association));
    DisplaySettingsTask read;
    DisplaySettingsResult* before = run(&read);
    QVERIFY(before);
    QCOMPARE(shown(before->elements, 0), list0);
    // The public client learns no firmware build: only the rows without a build condition apply.
    QCOMPARE(before->elements.size(), association == 16 ? 20 : 81);

    DisplaySettingsWriteTask task;
    want(task, {1}, {});
    QVERIFY(fixture->runTask(&task));
    QCOMPARE(fixture->errorLeads(), errors);
    // Only the configurator's write reaches the meter, as a set of list 1.
    if (errors.isEmpty())
        QCOMPARE(fixture->requests().first(), QStringLiteral("set 0.0.15.0.1.255/3"));
}

// Element 111 stands for a register and 112 for the disconnect control; an entry the meter already
// holds keeps the class the meter gave it.
void tst_KRBaseDeviceIndicators::capturedClasses_data()
{
    QTest::addColumn<bool>("firmware5");
    QTest::addColumn<int>("reported");
    QTest::addColumn<QStringList>("captures0");

    // Element 112's disconnect control keeps class 70, and element 111's object goes in as a
    // register, class 3.
    QTest::newRow("firmware 5, not in the list: the objects' own classes")
        << true << 0 << QStringList{"70 0.0.96.3.10.255 0", "3 1.0.32.141.0.255 0"};
    // The meter's list already holds 1.0.32.141.0.255 as class 1, and the rewrite keeps class 1.
    QTest::newRow("firmware 5, the meter's list holds 111 as Data: Data")
        << true << 1 << QStringList{"70 0.0.96.3.10.255 0", "1 1.0.32.141.0.255 0"};
    // On firmware 4 only element 111 adds an entry.
    QTest::newRow("build 920, not in the list: a register") << false << 0 << QStringList{"3 1.0.32.141.0.255 0"};
}

void tst_KRBaseDeviceIndicators::capturedClasses()
{
    QFETCH(bool, firmware5);
    QFETCH(int, reported);
    QFETCH(QStringList, captures0);
    OrlitDLMSDevice device;
    apply(device, Facts{firmware5, 920, 1, false});
    std::unique_ptr<KRContainerData> container(createDisplayLists(&device));
    auto* lists = qobject_cast<KRBaseDeviceIndicators*>(container.get());
    QString error;
    lists->GetObjectsForRead(error);
    // Stands for an entry the meter reported, with the row's class.
    CGXDLMSObject held(static_cast<DLMS_OBJECT_TYPE>(reported), "1.0.32.141.0.255");
    CGXDLMSCaptureObject heldDescriptor(2, 0);
    lists->Profile(0)->GetCaptureObjects().clear();
    // Added only when the row reports one; with reported set to 0, list 1 stays empty.
    if (reported)
        lists->Profile(0)->GetCaptureObjects().emplace_back(&held, &heldDescriptor);
    lists->Profile(1)->GetCaptureObjects().clear();
    // The result is built from the prepared list before the write.
    lists->RefreshData();
    DisplaySettingsWriteTask task;
    want(task, {111, 112}, {});
    lists->setParametersForWrite(&task);
    // One set, since only list 1 is wanted.
    QCOMPARE(writeRequestTexts(lists->GetObjectsForWrite(error, 0)).size(), 1);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(captures(lists->Profile(0)), captures0);
}

// The same through the simulator: the capture list set on the wire names each object by its class.
void tst_KRBaseDeviceIndicators::capturedClassesOnTheWire()
{
    QVERIFY(fixture->connectMeter("three-v5.json", 48));
    DisplaySettingsTask read;
    DisplaySettingsResult* before = run(&read);
    QVERIFY(before);
    DisplaySettingsWriteTask task;
    static_cast<DisplayParameters&>(task) = *before;
    want(task, {111, 112}, {});
    QVERIFY(run(&task));
    QVERIFY2(fixture->errors.isEmpty(), qPrintable(fixture->errors.join('\n')));
    QString written;
    // Keeps the last set of list 1.
    for (const RequestRecord& r : fixture->server->model().requests()) {
        if (r.service == RequestRecord::Set && r.logicalName == "0.0.21.0.1.255")
            written = QString::fromLatin1(r.raw.toHex());
    }
    // Class 3 for element 111's register and class 70 for element 112.
    QVERIFY(written.contains(entryHex(3, "1.0.32.141.0.255", 0)));
    QVERIFY(written.contains(entryHex(70, "0.0.96.3.10.255", 0)));
}

KORVANE_TEST(tst_KRBaseDeviceIndicators)
#include "tst_krbasedeviceindicators.moc"
