// Drives Push setup: the push object list both ways against known encodings, who owns its
// objects (run under AddressSanitizer), and the range-checked timing attributes.
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmspushsetup.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

#include <vector>

namespace {

// Both entries are Data objects captured at attribute 2 with data index 0, and they differ only in
// the fifth logical name byte. The wire comparisons below need this exact text.
const char* kTwoEvents = "01 02 02 04 12 00 01 09 06 00 01 60 0B 00 FF 0F 02 12 00 00 "
                         "02 04 12 00 01 09 06 00 01 60 0B 01 FF 0F 02 12 00 00";

} // namespace

class TestPushSetup : public QObject {
    Q_OBJECT
private slots:
    void storedListCarriesNames();
    void callerListIsBorrowed();
    void malformedListKeepsEntries();
    void timings_data();
    void timings();
    void copies();
};

void TestPushSetup::storedListCarriesNames()
{
    CGXDLMSPushSetup push("0.0.25.9.0.255");
    QCOMPARE(Store(push, 2, kTwoEvents), 0);
    // Decoding creates one Data object per entry. The first of each pair is that object, and the
    // second holds its capture attribute and data index.
    auto& list = push.GetPushObjectList();
    QCOMPARE(int(list.size()), 2);
    QCOMPARE(list[1].first->GetObjectType(), DLMS_OBJECT_TYPE_DATA);
    QCOMPARE(QString::fromStdString(list[1].first->GetLogicalName()), QString("0.1.96.11.1.255"));
    QCOMPARE(list[1].second.GetAttributeIndex(), 2);
    // Encoding the decoded list must give back the same bytes that were stored.
    QCOMPARE(QString::fromStdString(WireOf(push, 2)), QString(kTwoEvents));
    // A second store replaces (and frees) the first list's objects.
    QCOMPARE(Store(push, 2, "01 00"), 0);
    QVERIFY(push.GetPushObjectList().empty());
}

void TestPushSetup::callerListIsBorrowed()
{
    // The caller's objects live outside the block, so they outlive the push setup that borrows
    // them.
    std::vector<CGXDLMSData> events{CGXDLMSData("0.1.96.11.0.255"), CGXDLMSData("0.1.96.11.1.255")};
    {
        CGXDLMSPushSetup push("0.0.25.9.0.255");
        QCOMPARE(Store(push, 2, kTwoEvents), 0);
        push.GetPushObjectList().clear();
        // Entries built from the caller's objects must encode exactly like the decoded ones.
        for (CGXDLMSData& event : events)
            push.GetPushObjectList().emplace_back(&event, CGXDLMSCaptureObject(2, 0));
        QCOMPARE(QString::fromStdString(WireOf(push, 2)), QString(kTwoEvents));
    }
    // The setup's destructor has run by now. If it had deleted the borrowed objects,
    // AddressSanitizer would report this read.
    QCOMPARE(QString::fromStdString(events[0].GetLogicalName()), QString("0.1.96.11.0.255"));
}

void TestPushSetup::malformedListKeepsEntries()
{
    CGXDLMSPushSetup push;
    QCOMPARE(Store(push, 2, kTwoEvents), 0);
    // A second store has an entry shorter than those in kTwoEvents, so it fails with 258. The two
    // entries from the earlier store stay in place.
    QCOMPARE(Store(push, 2, "01 01 02 03 12 00 01 09 06 00 01 60 0B 00 FF 0F 02"), 258);
    QCOMPARE(int(push.GetPushObjectList().size()), 2);
    // One null object pointer makes the whole list refuse to encode, so only the code 258 is
    // compared.
    push.GetPushObjectList().emplace_back(nullptr, CGXDLMSCaptureObject(2, 0));
    QCOMPARE(QString::fromStdString(WireOf(push, 2)), QString("258"));
}

void TestPushSetup::timings_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("wire");

    // The limits follow the field widths. Retries fit in one byte, so 300 is refused. The two
    // intervals take two bytes, so 65535 passes and 65536 fails. A negative value is refused in
    // each case.
    QTest::newRow("randomisation 10 s") << 5 << 10 << "12 00 0A";
    QTest::newRow("retries 3") << 6 << 3 << "11 03";
    QTest::newRow("delay 65535") << 7 << 65535 << "12 FF FF";
    QTest::newRow("retries 300 refused") << 6 << 300 << "258";
    QTest::newRow("randomisation 65536 refused") << 5 << 65536 << "258";
    QTest::newRow("negative delay refused") << 7 << -1 << "258";
}

void TestPushSetup::timings()
{
    QFETCH(int, attribute);
    QFETCH(int, value);
    QFETCH(QString, wire);

    CGXDLMSPushSetup push("0.0.25.9.0.255");
    // The setter's return value is not checked here. An out-of-range value shows up only when the
    // attribute is encoded.
    if (attribute == 5)
        push.SetRandomisationStartInterval(value);
    else if (attribute == 6)
        push.SetNumberOfRetries(value);
    else
        push.SetRepetitionDelay(value);
    QCOMPARE(QString::fromStdString(WireOf(push, attribute)), wire);
    // Each accepted encoding is also stored into a fresh object, to show that decoding reads what
    // encoding writes.
    if (wire != "258") {
        CGXDLMSPushSetup other;
        QCOMPARE(Store(other, attribute, wire.toStdString()), 0);
        QCOMPARE(QString::fromStdString(WireOf(other, attribute)), wire);
    }
}

void TestPushSetup::copies()
{
    // The original is on the heap and is freed before either copy is read. A copy that shared its
    // list objects would then read freed memory under AddressSanitizer.
    auto original = std::make_unique<CGXDLMSPushSetup>("0.0.25.9.0.255");
    QCOMPARE(Store(*original, 2, kTwoEvents), 0);
    CGXDLMSPushSetup copy(*original);
    std::unique_ptr<CGXDLMSObject> clone = original->Clone();
    original.reset();
    QCOMPARE(QString::fromStdString(WireOf(copy, 2)), QString(kTwoEvents));
    QCOMPARE(QString::fromStdString(WireOf(*clone, 2)), QString(kTwoEvents));
}

KORVANE_TEST(TestPushSetup)
#include "tst_cgxdlmspushsetup.moc"
