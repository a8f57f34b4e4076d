// Drives CGXDateTime, CGXDate and CGXTime: the constructors and their skips, the 12/5/4-byte wire forms
// against byte vectors (weekday, hundredths, client skip mask), the decoding rules and both epoch
// conversions under a fixed time zone.
#include "dlms/codec/axdr.h"
#include "dlms/codec/cgxdatetime.h"
#include "dlms/codec/errorcodes.h"

#include "testregistry.h"

#include <QtTest>

#include <cstdlib>

namespace {

// Extra skips passed to the encoder. In the rows below, this mask makes a date-time end in 80 00
// FF, the bytes written for a deviation and status that are not specified.
const DATETIME_SKIPS kClientMask = DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS;

// Returns the literal "error" when encoding fails, so a table row can expect failure as text; the
// date and time helpers below ignore the return code.
QString EncodedDateTime(const CGXDateTime& value, DATETIME_SKIPS extra = DATETIME_SKIPS_NONE)
{
    CGXByteBuffer data;
    if (dlms::axdr::EncodeDateTime(data, value, extra) != 0) {
        return "error";
    }
    return QString::fromStdString(data.ToHexString());
}

QString EncodedDate(const CGXDateTime& value)
{
    CGXByteBuffer data;
    dlms::axdr::EncodeDate(data, value);
    return QString::fromStdString(data.ToHexString());
}

QString EncodedTime(const CGXDateTime& value)
{
    CGXByteBuffer data;
    dlms::axdr::EncodeTime(data, value);
    return QString::fromStdString(data.ToHexString());
}

// Runs a block under a fixed POSIX time zone and restores the previous one.
class ZoneScope {
public:
    // Remembers whether TZ was set at all, so the destructor can unset it rather than set it to an
    // empty value. tzset follows each change so later local-time conversions see the new zone.
    explicit ZoneScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        hadOld = old != nullptr;
        if (hadOld) {
            previous = old;
        }
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (hadOld) {
            setenv("TZ", previous.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }

private:
    bool hadOld = false;
    std::string previous;
};

} // namespace

class TestCGXDateTime : public QObject {
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void weekdayOnEncoding_data();
    void weekdayOnEncoding();
    void callerForms_data();
    void callerForms();
    void encodeDecodeRoundTrip_data();
    void encodeDecodeRoundTrip();
    void componentWildcardsBecomeSkips();
    void defaultIsNowWithDeviationAndStatusSkipped();
    void fromTimeTIsUtcBrokenDown();
    void fromStructTmRecomputesWeekday();
    void epochConversionsFollowTheirCallers();
    void dateAndTimeParts();
    void bytesWhereDateOrTimeExpected_data();
    void bytesWhereDateOrTimeExpected();
    void toString_data();
    void toString();
};

void TestCGXDateTime::decode_data()
{
    // tmWday uses struct tm numbering with 0 for Sunday, and skips is the bit set GetSkip must
    // return after decoding.
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("millisecond");
    QTest::addColumn<int>("deviation");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("skips");
    QTest::addColumn<int>("tmWday");

    QTest::newRow("2024-01-15 12:00, deviation and status not specified")
        << "07 E8 01 0F 01 0C 00 00 00 80 00 FF" << "2024-01-15 12:00:00" << 0 << 0 << 0xFF << 0x300 << 1;
    // Year FF FF and weekday FF become skips; the year field is left at the neutral 0 and tm_wday
    // at 0.
    QTest::newRow("year and weekday not specified") << "FF FF 01 01 FF 00 00 00 00 80 00 FF"
                                                    << "*-01-01 00:00:00" << 0 << 0 << 0xFF
                                                    << int(DATETIME_SKIPS_YEAR | DATETIME_SKIPS_DAYOFWEEK | kClientMask)
                                                    << 0;
    // Hundredths FF becomes DATETIME_SKIPS_MS, while deviation 00 3C = 60 and status 00 are real
    // values, so no other skip is set.
    QTest::newRow("2024-02-29, hundredths skipped, deviation 60, status 0")
        << "07 E8 02 1D 04 00 00 00 FF 00 3C 00" << "2024-02-29 00:00:00" << 0 << 60 << 0 << int(DATETIME_SKIPS_MS) << 4;
    // The weekday byte 07 disagrees with the date, and the decoder replaces it with the computed
    // Monday, 1.
    QTest::newRow("wrong weekday byte is recomputed") << "07 E8 01 0F 07 00 00 00 00 80 00 FF" << "2024-01-15 00:00:00"
                                                      << 0 << 0 << 0xFF << 0x300 << 1;
    // Hundredths 0x2D = 45 gives 450 ms, and deviation FF C4 read as a signed 16-bit value is -60.
    QTest::newRow("hundredths 45 and negative deviation") << "07 E8 03 0D 03 0F 14 1E 2D FF C4 80"
                                                          << "2024-03-13 15:20:30" << 450 << -60 << 0x80 << 0 << 3;
    // Besides FF, a month of FE and a day of FD also decode as skipped fields.
    QTest::newRow("month FE, day FD are skips") << "07 E9 FE FD FF 02 00 00 00 80 00 FF" << "2025-*-* 02:00:00" << 0 << 0
                                                << 0xFF
                                                << int(DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY | DATETIME_SKIPS_DAYOFWEEK
                                                       | kClientMask)
                                                << 0;
    QTest::newRow("everything not specified") << "FF FF FF FF FF FF FF FF FF 80 00 FF" << "*-*-* *:*:*" << 0 << 0 << 0xFF
                                              << 0x3FF << 0;
    // Hour 0x18 = 24 is outside 0..23, so it becomes a skip with tm_hour 0 rather than an error.
    // Deviation 00 00 and status 00 set no skips.
    QTest::newRow("out-of-range hour taken as not specified") << "07 E8 01 0F 01 18 00 00 00 00 00 00"
                                                              << "2024-01-15 *:00:00" << 0 << 0 << 0
                                                              << int(DATETIME_SKIPS_HOUR) << 1;
}

void TestCGXDateTime::decode()
{
    QFETCH(QString, bytes);
    QFETCH(QString, text);
    QFETCH(int, millisecond);
    QFETCH(int, deviation);
    QFETCH(int, status);
    QFETCH(int, skips);
    QFETCH(int, tmWday);

    CGXByteBuffer data = CGXByteBuffer::FromHexString(bytes.toStdString());
    CGXDateTime value;
    QCOMPARE(dlms::axdr::DecodeDateTime(data, value), 0);
    // A full date-time is 12 bytes, so every row must leave the position there.
    QCOMPARE(data.GetPosition(), 12UL);
    QCOMPARE(QString::fromStdString(value.ToString()), text);
    QCOMPARE(value.GetMillisecond(), millisecond);
    QCOMPARE(int(value.GetDeviation()), deviation);
    QCOMPARE(int(value.GetStatus()), status);
    QCOMPARE(int(value.GetSkip()), skips);
    QCOMPARE(value.GetValue().tm_wday, tmWday);
    // Neutral values in the fields that are not specified.
    if (value.GetSkip() & DATETIME_SKIPS_YEAR) {
        QCOMPARE(value.GetValue().tm_year, 0);
    }
    if (value.GetSkip() & DATETIME_SKIPS_MONTH) {
        QCOMPARE(value.GetValue().tm_mon, 0);
    }
    if (value.GetSkip() & DATETIME_SKIPS_DAY) {
        QCOMPARE(value.GetValue().tm_mday, 1);
    }
    if (value.GetSkip() & DATETIME_SKIPS_HOUR) {
        QCOMPARE(value.GetValue().tm_hour, 0);
    }
}

void TestCGXDateTime::weekdayOnEncoding_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("weekday");

    QTest::newRow("2024-01-15 Monday") << 2024 << 1 << 15 << 1;
    QTest::newRow("2024-02-29 Thursday") << 2024 << 2 << 29 << 4;
    QTest::newRow("2024-03-13 Wednesday") << 2024 << 3 << 13 << 3;
    QTest::newRow("2024-12-31 Tuesday") << 2024 << 12 << 31 << 2;
    QTest::newRow("2025-01-01 Wednesday") << 2025 << 1 << 1 << 3;
    QTest::newRow("2023-01-01 Sunday") << 2023 << 1 << 1 << 7;
    QTest::newRow("2000-02-29 Tuesday") << 2000 << 2 << 29 << 2;
    QTest::newRow("1970-01-01 Thursday") << 1970 << 1 << 1 << 4;
    QTest::newRow("2100-03-01 Monday") << 2100 << 3 << 1 << 1;
}

void TestCGXDateTime::weekdayOnEncoding()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(int, weekday);

    // DayOfWeek numbers Monday 1 through Sunday 7, as the 2023-01-01 row shows. The 2000 and 2100
    // rows cover the 400-year leap rule and the non-leap century.
    QCOMPARE(CGXDateTime::DayOfWeek(year, month, day), weekday);
    CGXDateTime value(year, month, day, 0, 0, 0, 0);
    value.GetValue().tm_wday = 6; // a stale weekday must not leak into the bytes
    CGXByteBuffer data;
    QCOMPARE(dlms::axdr::EncodeDateTime(data, value), 0);
    // Byte 4 is the weekday in both forms, after two year bytes, month and day. The encoder
    // computes it from the date, not from the stale tm_wday.
    QCOMPARE(int(data.GetData()[4]), weekday);
    CGXByteBuffer date;
    QCOMPARE(dlms::axdr::EncodeDate(date, CGXDate(year, month, day)), 0);
    QCOMPARE(int(date.GetData()[4]), weekday);
}

void TestCGXDateTime::callerForms_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("bytes");

    // 1705276800 encodes as 2024-01-15 00:00:00, and 86400 seconds later is the 16th with weekday
    // 2. Both are broken down as UTC, as fromTimeTIsUtcBrokenDown checks.
    QTest::newRow("range bound from time_t, client mask") << EncodedDateTime(CGXDateTime(time_t(1705276800)), kClientMask)
                                                          << "07 E8 01 0F 01 00 00 00 00 80 00 FF";
    QTest::newRow("upper range bound from time_t") << EncodedDateTime(CGXDateTime(time_t(1705363200)), kClientMask)
                                                   << "07 E8 01 10 02 00 00 00 00 80 00 FF";
    // 456 ms is written as hundredths 0x2D = 45, truncated rather than rounded.
    QTest::newRow("clock set from components with milliseconds")
        << EncodedDateTime(CGXDateTime(2024, 3, 13, 15, 20, 30, 456), kClientMask) << "07 E8 03 0D 03 0F 14 1E 2D 80 00 FF";
    QTest::newRow("clock set, whole second") << EncodedDateTime(CGXDateTime(2024, 3, 13, 15, 20, 30, 0), kClientMask)
                                             << "07 E8 03 0D 03 0F 14 1E 00 80 00 FF";
    // 255 ms becomes 25 hundredths, 0x19; only a skip, not any millisecond value, produces FF.
    QTest::newRow("clock set, 255 ms is a value, not a wildcard")
        << EncodedDateTime(CGXDateTime(2024, 3, 13, 15, 20, 30, 255), kClientMask) << "07 E8 03 0D 03 0F 14 1E 19 80 00 FF";
    QTest::newRow("action start time") << [] {
        // The -1 date components skip year, month and day. With the weekday also skipped,
        // EncodeTime writes only hour, minute, second and hundredths: 06 1E 00 00.
        CGXDateTime t(-1, -1, -1, 6, 30, 0, 0);
        t.SetSkip(t.GetSkip() | DATETIME_SKIPS_DAYOFWEEK);
        return EncodedTime(t);
    }() << "06 1E 00 00";
    QTest::newRow("season start with deviation and status skipped") << [] {
        CGXDateTime t(2025, 1, 1, 0, 0, 0, 0);
        t.SetSkip(t.GetSkip() | DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS);
        return EncodedDateTime(t);
    }() << "07 E9 01 01 03 00 00 00 00 80 00 FF";
    QTest::newRow("activation time") << EncodedDateTime(CGXDateTime(2025, 7, 1, 0, 0, 0, 0), kClientMask)
                                     << "07 E9 07 01 02 00 00 00 00 80 00 FF";
    QTest::newRow("special-day date") << EncodedDate(CGXDate(2025, 1, 1)) << "07 E9 01 01 03";
    QTest::newRow("date with a wildcard year has no weekday") << EncodedDate(CGXDate(0xFFFF, 12, 25)) << "FF FF 0C 19 FF";
    QTest::newRow("date-time with a wildcard day has no weekday")
        << EncodedDateTime(CGXDateTime(2025, 1, -1, 0, 0, 0, 0), kClientMask) << "07 E9 01 FF FF 00 00 00 00 80 00 FF";
    QTest::newRow("weekday skipped") << [] {
        CGXDateTime t(2025, 1, 1, 0, 0, 0, 0);
        // SetSkip replaces the whole set rather than adding to it. Deviation and status are
        // therefore not skipped here, and being left at zero they are written as 00 00 00.
        t.SetSkip(DATETIME_SKIPS_DAYOFWEEK);
        return EncodedDateTime(t);
    }() << "07 E9 01 01 FF 00 00 00 00 00 00 00";
    QTest::newRow("hundredths skipped") << [] {
        CGXDateTime t(2024, 1, 15, 0, 0, 0, 0);
        t.SetSkip(DATETIME_SKIPS_MS);
        return EncodedDateTime(t, kClientMask);
    }() << "07 E8 01 0F 01 00 00 00 FF 80 00 FF";
    QTest::newRow("deviation and status kept without the mask") << [] {
        CGXDateTime t(2024, 1, 15, 0, 0, 0, 0);
        // Without the mask, the set deviation of -120 is written as FF 88 and the status as 80.
        t.SetDeviation(-120);
        t.SetStatus(0x80);
        return EncodedDateTime(t);
    }() << "07 E8 01 0F 01 00 00 00 00 FF 88 80";
    // EncodeDate takes no mask and writes only five bytes, so there is nothing for the mask to
    // change.
    QTest::newRow("the mask leaves a date alone") << EncodedDate(CGXDate(2024, 1, 15)) << "07 E8 01 0F 01";
    // 990 ms gives 99 hundredths, 0x63, and a millisecond of -1 writes FF.
    QTest::newRow("time with hundredths") << EncodedTime(CGXTime(23, 59, 59, 990)) << "17 3B 3B 63";
    QTest::newRow("time without hundredths") << EncodedTime(CGXTime(7, 0, 0, -1)) << "07 00 00 FF";
    // 70000 does not fit the two year bytes, so EncodeDateTime returns an error.
    QTest::newRow("year 70000 cannot be written") << EncodedDateTime(CGXDateTime(70000, 1, 1, 0, 0, 0, 0)) << "error";
}

void TestCGXDateTime::callerForms()
{
    QFETCH(QString, form);
    QFETCH(QString, bytes);
    QCOMPARE(form, bytes);
}

void TestCGXDateTime::encodeDecodeRoundTrip_data()
{
    QTest::addColumn<QString>("bytes");

    QTest::newRow("clock value") << "07 E8 03 0D 03 0F 14 1E 2D FF C4 80";
    QTest::newRow("deviation and status not specified") << "07 E8 01 0F 01 0C 00 00 00 80 00 FF";
    QTest::newRow("weekday not specified") << "07 E8 01 0F FF 0C 00 00 00 80 00 FF";
    QTest::newRow("all wildcards") << "FF FF FF FF FF FF FF FF FF 80 00 FF";
    QTest::newRow("time only") << "FF FF FF FF FF 07 00 00 00 80 00 FF";
}

// Decoding then re-encoding with no extra mask must reproduce the bytes, so the skips recorded on
// decode must carry every unspecified field. The weekday FF row shows a skipped weekday is not
// replaced with a computed one.
void TestCGXDateTime::encodeDecodeRoundTrip()
{
    QFETCH(QString, bytes);
    CGXByteBuffer data = CGXByteBuffer::FromHexString(bytes.toStdString());
    CGXDateTime value;
    QCOMPARE(dlms::axdr::DecodeDateTime(data, value), 0);
    QCOMPARE(EncodedDateTime(value), bytes);
}

void TestCGXDateTime::componentWildcardsBecomeSkips()
{
    // A -1 in any component marks it skipped, and skipped date fields hold the neutral values
    // tm_year 0, tm_mon 0 and tm_mday 1.
    CGXDateTime minusOne(-1, -1, -1, -1, -1, -1, -1);
    QCOMPARE(int(minusOne.GetSkip()), int(DATETIME_SKIPS_YEAR | DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY
                                          | DATETIME_SKIPS_HOUR | DATETIME_SKIPS_MINUTE | DATETIME_SKIPS_SECOND
                                          | DATETIME_SKIPS_MS));
    QCOMPARE(minusOne.GetValue().tm_year, 0);
    QCOMPARE(minusOne.GetValue().tm_mon, 0);
    QCOMPARE(minusOne.GetValue().tm_mday, 1);

    // The wire wildcards 0xFFFF and 0xFF mark the same skips, while a millisecond of 0 stays a
    // value.
    CGXDateTime wireWildcards(0xFFFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0);
    QCOMPARE(int(wireWildcards.GetSkip()), int(DATETIME_SKIPS_YEAR | DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY
                                               | DATETIME_SKIPS_HOUR | DATETIME_SKIPS_MINUTE | DATETIME_SKIPS_SECOND));

    CGXDateTime given(2024, 3, 13, 15, 20, 30, 456);
    QCOMPARE(int(given.GetSkip()), 0);
    // tm_year counts from 1900 and tm_mon from 0, so 2024-03-13 gives 124 and 2. For a Wednesday,
    // tm_wday and GetDayOfWeek agree at 3.
    QCOMPARE(given.GetValue().tm_year, 124);
    QCOMPARE(given.GetValue().tm_mon, 2);
    QCOMPARE(given.GetValue().tm_mday, 13);
    QCOMPARE(given.GetValue().tm_hour, 15);
    QCOMPARE(given.GetValue().tm_min, 20);
    QCOMPARE(given.GetValue().tm_sec, 30);
    QCOMPARE(given.GetMillisecond(), 456);
    QCOMPARE(given.GetValue().tm_wday, 3);
    QCOMPARE(given.GetDayOfWeek(), 3);
}

void TestCGXDateTime::defaultIsNowWithDeviationAndStatusSkipped()
{
    const time_t before = time(nullptr);
    CGXDateTime now;
    const time_t after = time(nullptr);
    // The default constructor skips exactly deviation and status, the client mask, and zeroes the
    // millisecond.
    QCOMPARE(int(now.GetSkip()), int(kClientMask));
    QCOMPARE(now.GetMillisecond(), 0);
    // The value is taken between the two time calls, with one second of slack on each side.
    QVERIFY(now.ToEpochTime() >= before - 1 && now.ToEpochTime() <= after + 1);
    struct tm local {};
    localtime_r(&before, &local);
    // The weekday is compared only when the day of month matches the local date at before, so a
    // run that crosses midnight does not fail.
    QCOMPARE(now.GetValue().tm_wday == local.tm_wday || now.GetValue().tm_mday != local.tm_mday, true);
}

void TestCGXDateTime::fromTimeTIsUtcBrokenDown()
{
    // POSIX TZ "XYZ-5" is five hours east of UTC, so a local breakdown of the time below would
    // read 06:01:01.
    ZoneScope zone("XYZ-5");
    // 1705276800 + 3600 + 61 is 2024-01-15 01:01:01 UTC. The fields stay UTC, with no skips and a
    // deviation of 0.
    CGXDateTime value(time_t(1705276800 + 3600 + 61));
    QCOMPARE(QString::fromStdString(value.ToString()), QString("2024-01-15 01:01:01"));
    QCOMPARE(int(value.GetSkip()), 0);
    QCOMPARE(int(value.GetDeviation()), 0);
    QCOMPARE(value.GetMillisecond(), 0);
}

void TestCGXDateTime::fromStructTmRecomputesWeekday()
{
    struct tm fields {};
    fields.tm_year = 124;
    fields.tm_mon = 1;
    fields.tm_mday = 29;
    fields.tm_hour = 8;
    fields.tm_wday = 0;
    CGXDateTime value(fields);
    // 2024-02-29 is a Thursday, so the stale tm_wday of 0 is replaced by 4. The unset minutes and
    // seconds are zero from the value-initialized struct.
    QCOMPARE(value.GetValue().tm_wday, 4);
    QCOMPARE(int(value.GetSkip()), 0);
    QCOMPARE(EncodedDateTime(value, kClientMask), QString("07 E8 02 1D 04 08 00 00 00 80 00 FF"));
}

void TestCGXDateTime::epochConversionsFollowTheirCallers()
{
    ZoneScope zone("XYZ-5");
    // From time_t the fields are UTC; back to time_t they are read as local time, so with a zone five
    // hours east of UTC the round trip loses those five hours on purpose.
    const time_t seconds = 1705276800;
    CGXDateTime fromSeconds(seconds);
    // The 2024-01-15 00:00 fields read as local time at UTC+5 are 19:00 UTC the day before, which
    // is 1705276800 - 18000.
    QCOMPARE(fromSeconds.ToEpochTime(), seconds - 5 * 3600);

    // A season start written as 2025-01-01 00:00 comes back as that local date.
    CGXDateTime seasonStart(2025, 1, 1, 0, 0, 0, 0);
    seasonStart.SetDeviation(-300);
    // The deviation of -300 set above does not shift the result: converting back with localtime_r
    // gives local midnight on 2025-01-01.
    const time_t local = seasonStart.ToEpochTime();
    struct tm back {};
    localtime_r(&local, &back);
    QCOMPARE(back.tm_year, 125);
    QCOMPARE(back.tm_mon, 0);
    QCOMPARE(back.tm_mday, 1);
    QCOMPARE(back.tm_hour, 0);
}

void TestCGXDateTime::dateAndTimeParts()
{
    CGXDateTime full(2024, 3, 13, 15, 20, 30, 450);
    // CGXDate keeps only the date. Encoded as a date-time, its time fields are FF and the tail is
    // 80 00 FF with no extra mask, so a CGXDate also skips deviation and status.
    CGXDate date(full);
    QCOMPARE(QString::fromStdString(date.ToString()), QString("2024-03-13"));
    QCOMPARE(EncodedDate(date), QString("07 E8 03 0D 03"));
    QCOMPARE(EncodedDateTime(date), QString("07 E8 03 0D 03 FF FF FF FF 80 00 FF"));
    // CGXTime keeps 450 ms as hundredths 2D; encoded as a date-time, its date and weekday bytes
    // are FF.
    CGXTime time(full);
    QCOMPARE(QString::fromStdString(time.ToString()), QString("15:20:30"));
    QCOMPARE(EncodedTime(time), QString("0F 14 1E 2D"));
    QCOMPARE(EncodedDateTime(time), QString("FF FF FF FF FF 0F 14 1E 2D 80 00 FF"));
    // A CGXTime built from components skips the weekday, since it has no date.
    QCOMPARE(int(CGXTime(1, 2, 3).GetSkip() & DATETIME_SKIPS_DAYOFWEEK), int(DATETIME_SKIPS_DAYOFWEEK));
}

void TestCGXDateTime::bytesWhereDateOrTimeExpected_data()
{
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("expected");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    // DateTimeFromBytes picks the form by length. Twelve bytes serve all three types, keeping only
    // the requested part; five bytes serve a date or a date-time; four bytes serve only a time.
    const int ok = DLMS_ERROR_CODE_OK;
    const int invalid = DLMS_ERROR_CODE_INVALID_PARAMETER;
    const QString full = "07 E8 03 0D 03 0F 14 1E 00 80 00 FF";
    QTest::newRow("12 bytes as date-time") << full << int(DLMS_DATA_TYPE_DATETIME) << ok << "2024-03-13 15:20:30";
    QTest::newRow("12 bytes where a date is expected") << full << int(DLMS_DATA_TYPE_DATE) << ok << "2024-03-13";
    QTest::newRow("12 bytes where a time is expected") << full << int(DLMS_DATA_TYPE_TIME) << ok << "15:20:30";
    QTest::newRow("5 bytes as a date") << "07 E9 01 01 03" << int(DLMS_DATA_TYPE_DATE) << ok << "2025-01-01";
    QTest::newRow("5 bytes where a date-time is expected") << "07 E9 01 01 03" << int(DLMS_DATA_TYPE_DATETIME) << ok
                                                           << "2025-01-01";
    QTest::newRow("4 bytes as a time") << "07 00 00 00" << int(DLMS_DATA_TYPE_TIME) << ok << "07:00:00";
    QTest::newRow("4 bytes where a date is expected") << "07 00 00 00" << int(DLMS_DATA_TYPE_DATE) << invalid << "";
    QTest::newRow("5 bytes where a time is expected") << "07 E9 01 01 03" << int(DLMS_DATA_TYPE_TIME) << invalid << "";
    // Any other length, including none, and any non-date type give
    // DLMS_ERROR_CODE_INVALID_PARAMETER.
    QTest::newRow("11 bytes") << "07 E8 03 0D 03 0F 14 1E 00 80 00" << int(DLMS_DATA_TYPE_DATETIME) << invalid << "";
    QTest::newRow("empty") << "" << int(DLMS_DATA_TYPE_DATETIME) << invalid << "";
    QTest::newRow("not a date type") << full << int(DLMS_DATA_TYPE_UINT32) << invalid << "";
}

void TestCGXDateTime::bytesWhereDateOrTimeExpected()
{
    QFETCH(QString, bytes);
    QFETCH(int, expected);
    QFETCH(int, code);
    QFETCH(QString, text);

    const CGXByteBuffer data = CGXByteBuffer::FromHexString(bytes.toStdString());
    static const unsigned char none = 0;
    // The value is seeded with a known date-time so failing rows can show it is left unchanged.
    CGXDateTime value(2000, 1, 1, 0, 0, 0, 0);
    // An empty row still passes a non-null pointer, to a static byte, with size 0.
    const unsigned char* p = data.GetSize() != 0 ? data.GetData() : &none;
    QCOMPARE(dlms::axdr::DateTimeFromBytes(p, data.GetSize(), static_cast<DLMS_DATA_TYPE>(expected), value), code);
    if (code == 0) {
        QCOMPARE(QString::fromStdString(value.ToString()), text);
    } else {
        QCOMPARE(QString::fromStdString(value.ToString()), QString("2000-01-01 00:00:00"));
    }
}

void TestCGXDateTime::toString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("full") << QString::fromStdString(CGXDateTime(2024, 1, 15, 0, 0, 0, 0).ToString()) << "2024-01-15 00:00:00";
    QTest::newRow("date") << QString::fromStdString(CGXDate(2024, 1, 15).ToString()) << "2024-01-15";
    QTest::newRow("time") << QString::fromStdString(CGXTime(0, 0, 0).ToString()) << "00:00:00";
    // Years below 1000 are zero-padded to four digits, and a skipped field prints as *.
    QTest::newRow("year 900 is padded") << QString::fromStdString(CGXDateTime(900, 5, 6, 7, 8, 9, 0).ToString())
                                        << "0900-05-06 07:08:09";
    QTest::newRow("wildcard minute") << QString::fromStdString(CGXDateTime(2024, 1, 15, 10, -1, 0, 0).ToString())
                                     << "2024-01-15 10:*:00";
}

void TestCGXDateTime::toString()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(text, expected);
}

KORVANE_TEST(TestCGXDateTime)
#include "tst_cgxdatetime.moc"
