// Drives Clock: the time attribute both ways against known GET answer and SET request bytes,
// the other attributes' fixed types, and method 6 shift_time across day boundaries.
#include "dlms/codec/errorcodes.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "objecttestsupport.h"

#include "testregistry.h"

#include <QtTest>

#include <ctime>

class TestClock : public QObject {
    Q_OBJECT
private slots:
    void defaultTimeIsNow();
    void storeTime_data();
    void storeTime();
    void writeTime();
    void attributes_data();
    void attributes();
    void shiftTime_data();
    void shiftTime();
    void shiftTimeParameter();
};

// The constructor sets the current time. The one-second margin on each side allows for the second
// ticking over between the two time() calls.
void TestClock::defaultTimeIsNow()
{
    time_t before = time(nullptr);
    CGXDLMSClock clock("0.0.1.0.0.255");
    time_t made = clock.GetTime().ToEpochTime();
    QVERIFY(made >= before - 1 && made <= time(nullptr) + 1);
}

// Rows pair stored bytes with the result code and the expected text. A weekday byte that disagrees
// with the date is accepted, and refused rows expect no text because the starting time must stay.
void TestClock::storeTime_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("octet string, noon") << "09 0C 07 E8 01 0F 01 0C 00 00 00 80 00 FF" << 0 << "2024-01-15 12:00:00";
    QTest::newRow("wrong weekday accepted") << "09 0C 07 E8 01 0F 07 0C 00 00 00 80 00 FF" << 0 << "2024-01-15 12:00:00";
    QTest::newRow("date-time tag") << "19 07 E8 02 1D 04 00 00 00 FF 00 3C 00" << 0 << "2024-02-29 00:00:00";
    QTest::newRow("five bytes refused") << "09 05 07 E8 01 0F 01" << 258 << "";
    QTest::newRow("number refused") << "06 00 00 00 01" << 258 << "";
}

void TestClock::storeTime()
{
    QFETCH(QString, bytes);
    QFETCH(int, code);
    QFETCH(QString, text);

    CGXDLMSClock clock;
    // The known starting time lets a refused store be seen to leave the time untouched.
    clock.SetTime(CGXDateTime(2000, 1, 1, 0, 0, 0));
    QCOMPARE(Store(clock, 2, bytes.toStdString()), code);
    QCOMPARE(QString::fromStdString(clock.GetTime().ToString()), code == 0 ? text : QString("2000-01-01 00:00:00"));
    // tm_wday must agree with GetDayOfWeek modulo 7, including for the row whose weekday byte
    // disagrees with the date.
    if (code == 0)
        QCOMPARE(clock.GetTime().GetValue().tm_wday, clock.GetTime().GetDayOfWeek() % 7);
}

// The milliseconds go out as hundredths: 450 ms is sent as 45 (2D) and 0 ms as 00. Bytes for
// deviation and status follow the client mask.
void TestClock::writeTime()
{
    CGXDLMSClock clock("0.0.1.0.0.255");
    clock.SetTime(CGXDateTime(2024, 3, 13, 15, 20, 30, 0));
    QCOMPARE(QString::fromStdString(WireOf(clock, 2)), QString("09 0C 07 E8 03 0D 03 0F 14 1E 00 80 00 FF"));
    clock.SetTime(CGXDateTime(2024, 3, 13, 15, 20, 30, 450));
    QCOMPARE(QString::fromStdString(WireOf(clock, 2)), QString("09 0C 07 E8 03 0D 03 0F 14 1E 2D 80 00 FF"));
    // Without the client's mask a meter's own deviation and status go out.
    CGXDateTime withZone(2024, 2, 29, 0, 0, 0);
    withZone.SetDeviation(60);
    withZone.SetStatus(0);
    clock.SetTime(withZone);
    // With DATETIME_SKIPS_NONE, the value's own deviation 60 and status 0 appear on the wire in
    // place of the not-specified fields.
    QCOMPARE(QString::fromStdString(WireOf(clock, 2, DATETIME_SKIPS_NONE)), QString("09 0C 07 E8 02 1D 04 00 00 00 00 00 3C 00"));
}

void TestClock::attributes_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("code");

    QTest::newRow("time zone -60") << 3 << "10 FF C4" << 0;
    QTest::newRow("status") << 4 << "11 80" << 0;
    QTest::newRow("dst begin wildcard year") << 5 << "09 0C FF FF 03 1F FF 02 00 00 00 80 00 FF" << 0;
    QTest::newRow("dst deviation") << 7 << "0F 3C" << 0;
    QTest::newRow("dst enabled") << 8 << "03 01" << 0;
    QTest::newRow("clock base") << 9 << "16 01" << 0;
    // The time zone sent as a 32-bit value is refused rather than narrowed.
    QTest::newRow("time zone out of range") << 3 << "05 00 01 00 00" << 258;
}

void TestClock::attributes()
{
    QFETCH(int, attribute);
    QFETCH(QString, bytes);
    QFETCH(int, code);

    CGXDLMSClock clock;
    QCOMPARE(Store(clock, attribute, bytes.toStdString()), code);
    // Accepted stores must come back in the same bytes, so each attribute keeps the wire type it
    // was stored with.
    if (code == 0)
        QCOMPARE(QString::fromStdString(WireOf(clock, attribute)), bytes);
}

// Every row starts from 2025-01-01 00:00:00. Shifts of -30 and -900 cross back into the previous
// year, +900 stays within the limit and 901 is refused with the time unchanged.
void TestClock::shiftTime_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    QTest::newRow("-30 s") << -30 << 0 << "2024-12-31 23:59:30";
    QTest::newRow("+900 s over the year") << 900 << 0 << "2025-01-01 00:15:00";
    QTest::newRow("-900 s") << -900 << 0 << "2024-12-31 23:45:00";
    QTest::newRow("901 s refused") << 901 << 258 << "2025-01-01 00:00:00";
}

void TestClock::shiftTime()
{
    QFETCH(int, seconds);
    QFETCH(int, code);
    QFETCH(QString, text);

    CGXDLMSClock clock;
    clock.SetTime(CGXDateTime(2025, 1, 1, 0, 0, 0));
    // The shift is passed as a 16-bit signed value, as built by ShiftTimeParameter.
    CGXDLMSVariant parameter(static_cast<short>(seconds));
    QCOMPARE(clock.Invoke(6, parameter), code);
    QCOMPARE(QString::fromStdString(clock.GetTime().ToString()), text);
}

void TestClock::shiftTimeParameter()
{
    CGXDLMSVariant parameter;
    // -30 encodes as a 16-bit signed value, FF E2. A request for 1000 is refused like the
    // 901-second shift above, and method 1 reports not implemented.
    QCOMPARE(CGXDLMSClock::ShiftTimeParameter(-30, parameter), 0);
    QCOMPARE(QString::fromStdString(ToHex(parameter)), QString("10 FF E2"));
    QCOMPARE(CGXDLMSClock::ShiftTimeParameter(1000, parameter), 258);
    CGXDLMSClock clock;
    QCOMPARE(clock.Invoke(1, parameter), int(DLMS_ERROR_CODE_NOT_IMPLEMENTED));
}

KORVANE_TEST(TestClock)
#include "tst_cgxdlmsclock.moc"
