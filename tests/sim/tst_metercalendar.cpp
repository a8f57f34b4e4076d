// The simulated meter's tariff schedule, called the way the server core calls it: the passive
// calendar and the special days written and read back, values the COSEM classes cannot hold
// refused, rights per client, the activation by method and by time (with the time let go or kept
// after it, or acted on only as the clock passes it), and refusals on demand.
#include "sim/meterdescription.h"
#include "sim/metermodel.h"

#include "testregistry.h"

#include <QtTest>

#include <memory>

namespace {

// Every activation time here is an offset from this moment, and since init stops the clock, it
// stays here until a test sets it.
const QDateTime start(QDate(2024, 3, 13), QTime(15, 20, 30));
const QString calendar = QStringLiteral("0.0.13.0.0.255");
const QString specialDays = QStringLiteral("0.0.11.0.0.255");

// Spaces are removed so rows can be written byte by byte. The decode result is not checked: when
// decode refuses, value is still the default-constructed one, and that is what the test sends.
AxdrValue fromHex(const char* hex)
{
    AxdrValue value;
    int position = 0;
    AxdrValue::decode(QByteArray::fromHex(QByteArray(hex).replace(' ', "")), position, value);
    return value;
}

// Uppercase spaced hex, the same form as the row strings, so read-backs compare with the table
// text directly.
QByteArray hexOf(const AxdrValue& value)
{
    return value.encode().toHex(' ').toUpper();
}

}

class tst_MeterCalendar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void writeAndReadBack_data();
    void writeAndReadBack();
    void refusedValues_data();
    void refusedValues();
    void rightsByClient_data();
    void rightsByClient();
    void methodActivates();
    void dueActivationComesBeforeAWrite();
    void keptActivationTimeActsOnce();
    void activationOnCrossing_data();
    void activationOnCrossing();
    void refusalsOnDemand();

private:
    // Any logical name other than calendar gives 11, so this fits only the two names used here.
    int classOf(const QString& ln) const { return ln == calendar ? 20 : 11; }
    std::unique_ptr<MeterModel> model;
};

// QtTest runs init before every test function and every data row, so each starts from a freshly
// loaded meter and none sees another's writes. With the clock stopped, time moves only through
// clock().set.
void tst_MeterCalendar::init()
{
    QString error;
    const MeterDescription meter = MeterDescription::load(MeterDescription::meterDirectory() + "/single-fw512.json", error);
    QVERIFY2(meter.isValid(), qPrintable(error));
    model = std::make_unique<MeterModel>(meter, start);
    model->clock().setRunning(false);
}

void tst_MeterCalendar::writeAndReadBack_data()
{
    QTest::addColumn<QString>("ln");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("passive name") << calendar << 6 << QByteArray("09 02 D0 97");
    QTest::newRow("passive seasons, one of every year")
        << calendar << 7 << QByteArray("01 01 02 03 09 01 31 09 0C FF FF 0A 01 FF 00 00 00 00 80 00 FF 09 01 31");
    QTest::newRow("passive weeks") << calendar << 8
                                   << QByteArray("01 01 02 08 09 01 31 11 01 11 01 11 01 11 01 11 01 11 02 11 02");
    QTest::newRow("passive days")
        << calendar << 9
        << QByteArray("01 01 02 02 11 01 01 02 02 03 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF 12 00 02 02 03 09 04 "
                      "07 00 00 00 09 06 00 00 0A 00 64 FF 12 00 01");
    QTest::newRow("empty passive days") << calendar << 9 << QByteArray("01 00");
    QTest::newRow("activation time in the future") << calendar << 10
                                                   << QByteArray("09 0C 07 E9 07 01 02 00 00 00 00 80 00 FF");
    QTest::newRow("special days, a whole array")
        << specialDays << 2
        << QByteArray("01 02 02 03 12 00 00 09 05 07 E9 01 01 03 11 03 02 03 12 00 01 09 05 FF FF 05 09 FF 11 02");
    QTest::newRow("no special days") << specialDays << 2 << QByteArray("01 00");
}

// Client 48 writes and reads back. The read must give the exact bytes written, so the model keeps
// values as written, empty arrays included.
void tst_MeterCalendar::writeAndReadBack()
{
    QFETCH(QString, ln);
    QFETCH(int, attribute);
    QFETCH(QByteArray, bytes);

    QCOMPARE(model->set(48, classOf(ln), ln, attribute, fromHex(bytes)), 0);
    AxdrValue read;
    QCOMPARE(model->get(48, classOf(ln), ln, attribute, read), 0);
    QCOMPARE(hexOf(read), bytes);
}

// Each row breaks a valid value in one point: too wide a type, a missing element, a wrong element
// count, a wrong type, a wrong length or a day id out of range.
void tst_MeterCalendar::refusedValues_data()
{
    QTest::addColumn<QString>("ln");
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("day id as long-unsigned 256")
        << calendar << 9
        << QByteArray("01 01 02 02 12 01 00 01 01 02 03 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF 12 00 02");
    QTest::newRow("action without its script selector")
        << calendar << 9 << QByteArray("01 01 02 02 11 01 01 01 02 02 09 04 00 00 00 00 09 06 00 00 0A 00 64 FF");
    QTest::newRow("week of six days") << calendar << 8 << QByteArray("01 01 02 07 09 01 31 11 01 11 01 11 01 11 01 11 01 11 02");
    QTest::newRow("season start as a number") << calendar << 7
                                              << QByteArray("01 01 02 03 09 01 31 06 00 00 00 01 09 01 31");
    QTest::newRow("activation time of five bytes") << calendar << 10 << QByteArray("09 05 07 E9 07 01 02");
    QTest::newRow("special day with a day id of 300")
        << specialDays << 2 << QByteArray("01 01 02 03 12 00 00 09 05 07 E9 01 01 03 12 01 2C");
}

// The refused write must return TypeUnmatched and leave the attribute reading as before, so a
// refusal leaves no partial change.
void tst_MeterCalendar::refusedValues()
{
    QFETCH(QString, ln);
    QFETCH(int, attribute);
    QFETCH(QByteArray, bytes);

    AxdrValue before;
    QCOMPARE(model->get(48, classOf(ln), ln, attribute, before), 0);
    QCOMPARE(model->set(48, classOf(ln), ln, attribute, fromHex(bytes)), int(MeterModel::TypeUnmatched));
    AxdrValue after;
    QCOMPARE(model->get(48, classOf(ln), ln, attribute, after), 0);
    QCOMPARE(hexOf(after), hexOf(before));
}

// Clients 16, 32 and 48 are the public, reader and configurator of the row names; result 0 allows
// and 3 refuses.
void tst_MeterCalendar::rightsByClient_data()
{
    QTest::addColumn<int>("client");
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("ln");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("result");

    QTest::newRow("public may not read the calendar") << 16 << "get" << calendar << 2 << 3;
    QTest::newRow("reader reads the passive days") << 32 << "get" << calendar << 9 << 0;
    QTest::newRow("reader may not write them") << 32 << "set" << calendar << 9 << 3;
    QTest::newRow("reader may not activate") << 32 << "action" << calendar << 1 << 3;
    QTest::newRow("configurator may not write the active days") << 48 << "set" << calendar << 5 << 3;
    QTest::newRow("configurator writes the passive days") << 48 << "set" << calendar << 9 << 0;
    QTest::newRow("reader may not write special days") << 32 << "set" << specialDays << 2 << 3;
    QTest::newRow("configurator writes special days") << 48 << "set" << specialDays << 2 << 0;
}

// For set, the value is first read as client 48, so the write carries a well-formed value and only
// the rights can refuse it. For action, the parameter is int8 0. answer starts at -1, which no row
// expects.
void tst_MeterCalendar::rightsByClient()
{
    QFETCH(int, client);
    QFETCH(QString, operation);
    QFETCH(QString, ln);
    QFETCH(int, index);
    QFETCH(int, result);

    AxdrValue value;
    int answer = -1;
    if (operation == QLatin1String("get")) {
        answer = model->get(client, classOf(ln), ln, index, value);
    } else if (operation == QLatin1String("set")) {
        QCOMPARE(model->get(48, classOf(ln), ln, index, value), 0);
        answer = model->set(client, classOf(ln), ln, index, value);
    } else {
        AxdrValue returned;
        answer = model->action(client, classOf(ln), ln, index, AxdrValue::integer(AxdrValue::Int8, 0), returned);
    }
    QCOMPARE(answer, result);
}

// Method 1 copies the passive tables into the active ones: the passive days written at 9 read back
// at 5, and the passive name written at 6 reads back at 2.
void tst_MeterCalendar::methodActivates()
{
    const AxdrValue days = fromHex("01 01 02 02 11 07 01 00");
    QCOMPARE(model->set(48, 20, calendar, 9, days), 0);
    QCOMPARE(model->set(48, 20, calendar, 6, AxdrValue::bytes(AxdrValue::OctetString, "P")), 0);
    AxdrValue returned;
    QCOMPARE(model->action(48, 20, calendar, 1, AxdrValue::integer(AxdrValue::Int8, 0), returned), 0);
    AxdrValue active;
    QCOMPARE(model->get(48, 20, calendar, 5, active), 0);
    QCOMPARE(hexOf(active), hexOf(days));
    QCOMPARE(model->get(48, 20, calendar, 2, active), 0);
    QCOMPARE(active.toBytes(), QByteArray("P"));
}

void tst_MeterCalendar::dueActivationComesBeforeAWrite()
{
    // The time came while nobody read the calendar: the passive calendar of that moment became
    // active, not the one written afterwards.
    QCOMPARE(model->set(48, 20, calendar, 6, AxdrValue::bytes(AxdrValue::OctetString, "old")), 0);
    // Due 60 s after start. The clock then moves to 120 s, past it, so the write of "new" comes
    // after the due moment with no access in between.
    QCOMPARE(model->set(48, 20, calendar, 10, AxdrValue::dateTime(start.addSecs(60))), 0);
    model->clock().set(start.addSecs(120));
    QCOMPARE(model->set(48, 20, calendar, 6, AxdrValue::bytes(AxdrValue::OctetString, "new")), 0);
    AxdrValue value;
    QCOMPARE(model->get(48, 20, calendar, 2, value), 0);
    QCOMPARE(value.toBytes(), QByteArray("old"));
    QCOMPARE(model->get(48, 20, calendar, 6, value), 0);
    QCOMPARE(value.toBytes(), QByteArray("new"));
    QCOMPARE(model->get(48, 20, calendar, 10, value), 0);
    // Once acted on, the activation time reads as not specified.
    QCOMPARE(hexOf(value), QByteArray("09 0C FF FF FF FF FF FF FF FF FF 80 00 FF"));
}

// A meter that keeps its activation time once it has acted on it: the time reads as written, and
// it activates again only for a time written anew.
void tst_MeterCalendar::keptActivationTimeActsOnce()
{
    model->setKeepsActivationTime(true);
    const AxdrValue due = AxdrValue::dateTime(start.addSecs(60));
    QCOMPARE(model->set(48, 20, calendar, 6, AxdrValue::bytes(AxdrValue::OctetString, "A")), 0);
    QCOMPARE(model->set(48, 20, calendar, 10, due), 0);
    model->clock().set(start.addSecs(120));
    AxdrValue value;
    QCOMPARE(model->get(48, 20, calendar, 2, value), 0);
    QCOMPARE(value.toBytes(), QByteArray("A"));
    QCOMPARE(model->get(48, 20, calendar, 10, value), 0);
    QCOMPARE(hexOf(value), hexOf(due));

    // Writing "B" alone does not activate it, because the kept time was already acted on. Writing
    // the same time again counts as a new time and activates "B" by the next read.
    QCOMPARE(model->set(48, 20, calendar, 6, AxdrValue::bytes(AxdrValue::OctetString, "B")), 0);
    QCOMPARE(model->get(48, 20, calendar, 2, value), 0);
    QCOMPARE(value.toBytes(), QByteArray("A"));
    QCOMPARE(model->set(48, 20, calendar, 10, due), 0);
    QCOMPARE(model->get(48, 20, calendar, 2, value), 0);
    QCOMPARE(value.toBytes(), QByteArray("B"));
}

// A meter that acts on its activation time only as its clock passes it never acts on a time
// written already past; one it acts on goes to "not specified" as with every other meter.
void tst_MeterCalendar::activationOnCrossing_data()
{
    QTest::addColumn<bool>("crossing");    // the meter acts only as its clock passes the time
    QTest::addColumn<int>("due");          // the activation time written, seconds from the start
    QTest::addColumn<QList<int>>("looks"); // the clock, from the start, at each read of the calendar
    // Whether the passive name "A" became active.
    QTest::addColumn<bool>("acted");

    // Without crossing, a time already past acts. With crossing, a past time never acts, however
    // far the clock moves on.
    QTest::newRow("written past, any meter") << false << -60 << QList<int>{120} << true;
    QTest::newRow("written past") << true << -60 << QList<int>{0, 120, 3600} << false;
    QTest::newRow("written ahead, not passed yet") << true << 60 << QList<int>{30} << false;
    // Passed between two requests: the meter was not asked at that moment.
    QTest::newRow("written ahead, passed") << true << 60 << QList<int>{30, 120} << true;
    QTest::newRow("written ahead, passed before any read") << true << 60 << QList<int>{120} << true;
    // The clock steps back before the due time and then forward to start again, which passes it,
    // so the meter acts.
    QTest::newRow("written past, the clock set back before it and passing it again")
        << true << -60 << QList<int>{0, -120, 0} << true;
}

// Each look sets the clock and reads attribute 2, giving the model one sight of the clock per
// look. value holds the last read's active name; "1" is the name the loaded file starts with, so
// it shows that no activation happened.
void tst_MeterCalendar::activationOnCrossing()
{
    QFETCH(bool, crossing);
    QFETCH(int, due);
    QFETCH(QList<int>, looks);
    QFETCH(bool, acted);
    model->setActsOnlyOnCrossing(crossing);
    const AxdrValue time = AxdrValue::dateTime(start.addSecs(due));
    QCOMPARE(model->set(48, 20, calendar, 6, AxdrValue::bytes(AxdrValue::OctetString, "A")), 0);
    QCOMPARE(model->set(48, 20, calendar, 10, time), 0);
    AxdrValue value;
    for (int look : looks) {
        model->clock().set(start.addSecs(look));
        QCOMPARE(model->get(48, 20, calendar, 2, value), 0);
    }
    QCOMPARE(value.toBytes(), acted ? QByteArray("A") : QByteArray("1"));
    QCOMPARE(model->get(48, 20, calendar, 10, value), 0);
    QCOMPARE(hexOf(value), acted ? QByteArray("09 0C FF FF FF FF FF FF FF FF FF 80 00 FF") : hexOf(time));
}

// A fault is registered per logical name, attribute and client. The one on attribute 7 for client
// 48 leaves client 32's read working and refuses 48's write with 3. The one on attribute 0 also
// refuses a write to attribute 2, with 250. clearFaults drops both before the fault on method 1,
// which answers 2.
void tst_MeterCalendar::refusalsOnDemand()
{
    ObjectFault refused;
    refused.result = MeterModel::ReadWriteDenied;
    model->setFault(calendar, 7, 48, refused);
    AxdrValue seasons;
    QCOMPARE(model->get(32, 20, calendar, 7, seasons), 0);
    QCOMPARE(model->set(48, 20, calendar, 7, seasons), 3);

    refused.result = MeterModel::OtherReason;
    model->setFault(specialDays, 0, 48, refused);
    QCOMPARE(model->set(48, 11, specialDays, 2, fromHex("01 00")), 250);

    model->clearFaults();
    refused.result = MeterModel::TemporaryFailure;
    model->setFault(calendar, 1, 48, refused);
    AxdrValue returned;
    QCOMPARE(model->action(48, 20, calendar, 1, AxdrValue::integer(AxdrValue::Int8, 0), returned), 2);
}

KORVANE_TEST(tst_MeterCalendar)
#include "tst_metercalendar.moc"
