/*
 * Turns the raw bytes of meter names into shown text, renders and matches the five-byte COSEM
 * dates, names weekdays and months in Russian, and compares calendars and special-day lists as the
 * meter would hold them. shownName escapes whatever sequenceLength rejects as UTF-8. keptNameBytes
 * keeps raw bytes only when that text would not give them back, and sameForMeter compares those
 * bytes in place of names. Both date functions read a big-endian year, then month, day and
 * weekday.
 */
#include "tariff/tariffscheduletypes.h"

#include <QCoreApplication>

Schedule::~Schedule() = default;

ActiveSchedule::~ActiveSchedule() = default;

PassiveSchedule::~PassiveSchedule() = default;

namespace {

// The length of the UTF-8 sequence at `at`, or 0 when none starts there.
int sequenceLength(const QByteArray& bytes, int at)
{
    const auto lead = quint8(bytes[at]);
    int length = 0;
    quint32 code = 0;
    if (lead < 0x80)
        return 1;
    // Lead bytes 0xC0 and 0xC1 could only start overlong forms, and 0xF5 up would pass U+10FFFF,
    // so they start nothing; neither does a continuation byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > bytes.size())
        return 0;
    // Each continuation byte must match 10xxxxxx and adds its low six bits: E2 82 AC gives 0x2,
    // then 0x82, then 0x20AC.
    for (int i = 1; i < length; ++i) {
        const auto next = quint8(bytes[at + i]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = (code << 6) | (next & 0x3F);
    }
    // The least code point each length may carry, indexed by length; below it is an overlong form,
    // so E0 80 80 returns 0, as surrogates do.
    const quint32 least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

QString escaped(quint8 byte)
{
    // Upper-case hex padded to two digits: byte 0x0A gives \x0A.
    return QStringLiteral("\\x") + QString::number(byte, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

}

QString shownName(const QByteArray& bytes)
{
    QString shown;
    // An invalid lead advances by one byte only, so the byte after it is tried as the start of a
    // sequence.
    for (int at = 0; at < bytes.size();) {
        const int length = sequenceLength(bytes, at);
        const auto byte = quint8(bytes[at]);
        // Bytes that start no sequence, C0 controls and DEL are escaped one by one: a lone 0xFF
        // shows as \xFF.
        if (length == 0 || (length == 1 && (byte < 0x20 || byte == 0x7F))) {
            shown += escaped(byte);
            ++at;
            continue;
        }
        const QString part = QString::fromUtf8(bytes.constData() + at, length);
        // C1 control characters too.
        if (part.size() == 1 && part.at(0).category() == QChar::Other_Control)
            for (int i = 0; i < length; ++i)
                shown += escaped(quint8(bytes[at + i]));
        else
            shown += part;
        at += length;
    }
    return shown;
}

QByteArray keptNameBytes(const QByteArray& bytes)
{
    // Without escapes the shown name's UTF-8 is the bytes again, so nothing is kept; bytes 41 FF
    // show as A\xFF, five bytes, so the two raw bytes are kept.
    return shownName(bytes).toUtf8() == bytes ? QByteArray() : bytes;
}

QString meterDateText(const QByteArray& bytes)
{
    if (bytes.size() < 5)
        return QString();
    // Big-endian: bytes 0x01 0x02 give year 258.
    const int year = (quint8(bytes[0]) << 8) | quint8(bytes[1]);
    const int month = quint8(bytes[2]);
    const int day = quint8(bytes[3]);
    const int weekday = quint8(bytes[4]);
    // Any day outside 1 to 31 first shows as **, and the two values below then replace that with a
    // text.
    QString dayText = day >= 1 && day <= 31 ? twoDigits(day) : QStringLiteral("**");
    if (day == 0xFE)
        dayText = QCoreApplication::translate("TariffSchedule", "последний день");
    else if (day == 0xFD)
        dayText = QCoreApplication::translate("TariffSchedule", "предпоследний день");
    QString monthText = month >= 1 && month <= 12 ? twoDigits(month) : QStringLiteral("**");
    if (month == 0xFE)
        monthText = QCoreApplication::translate("TariffSchedule", "начало летнего времени");
    else if (month == 0xFD)
        monthText = QCoreApplication::translate("TariffSchedule", "конец летнего времени");
    // Only 0xFFFF shows as ****; any other year prints as its number, 0 included.
    const QString yearText = year == 0xFFFF ? QStringLiteral("****") : QString::number(year);
    QString text = dayText + QLatin1Char('.') + monthText + QLatin1Char('.') + yearText;
    // A weekday 1 to 7 is appended lower-cased: day 5, month 3, year 0xFFFF and weekday 1 give
    // 05.03.****, пн.
    if (weekday >= 1 && weekday <= 7)
        text += QStringLiteral(", ") + weekdayShortName(weekday).toLower();
    return text;
}

bool meterDateFallsOn(const QByteArray& bytes, const QDate& date)
{
    if (bytes.size() < 5 || !date.isValid())
        return false;
    const int year = (quint8(bytes[0]) << 8) | quint8(bytes[1]);
    const int month = quint8(bytes[2]);
    const int day = quint8(bytes[3]);
    const int weekday = quint8(bytes[4]);
    // 0xFFFF stands for any year, and 0xFF below for any month, day or weekday.
    if (year != 0xFFFF && year != date.year())
        return false;
    // The daylight-saving months depend on the meter's own rules.
    if (month != 0xFF && month != date.month())
        return false;
    // 0xFE matches the month's last day and 0xFD the one before: days 30 and 29 of a 30-day month.
    const bool dayMatches = day == 0xFF || day == date.day() || (day == 0xFE && date.day() == date.daysInMonth())
        || (day == 0xFD && date.day() == date.daysInMonth() - 1);
    // Weekday numbers follow QDate::dayOfWeek, 1 for Monday to 7 for Sunday.
    return dayMatches && (weekday == 0xFF || weekday == date.dayOfWeek());
}

QString weekdayShortName(int day)
{
    static const char* const names[] = {QT_TRANSLATE_NOOP("TariffSchedule", "Пн"), QT_TRANSLATE_NOOP("TariffSchedule", "Вт"),
                                        QT_TRANSLATE_NOOP("TariffSchedule", "Ср"), QT_TRANSLATE_NOOP("TariffSchedule", "Чт"),
                                        QT_TRANSLATE_NOOP("TariffSchedule", "Пт"), QT_TRANSLATE_NOOP("TariffSchedule", "Сб"),
                                        QT_TRANSLATE_NOOP("TariffSchedule", "Вс")};
    return day >= 1 && day <= 7 ? QCoreApplication::translate("TariffSchedule", names[day - 1]) : QString();
}

QString standaloneMonthName(int month)
{
    static const char* const names[] = {
        QT_TRANSLATE_NOOP("TariffSchedule", "Январь"),  QT_TRANSLATE_NOOP("TariffSchedule", "Февраль"),
        QT_TRANSLATE_NOOP("TariffSchedule", "Март"),    QT_TRANSLATE_NOOP("TariffSchedule", "Апрель"),
        QT_TRANSLATE_NOOP("TariffSchedule", "Май"),     QT_TRANSLATE_NOOP("TariffSchedule", "Июнь"),
        QT_TRANSLATE_NOOP("TariffSchedule", "Июль"),    QT_TRANSLATE_NOOP("TariffSchedule", "Август"),
        QT_TRANSLATE_NOOP("TariffSchedule", "Сентябрь"), QT_TRANSLATE_NOOP("TariffSchedule", "Октябрь"),
        QT_TRANSLATE_NOOP("TariffSchedule", "Ноябрь"),  QT_TRANSLATE_NOOP("TariffSchedule", "Декабрь")};
    return month >= 1 && month <= 12 ? QCoreApplication::translate("TariffSchedule", names[month - 1]) : QString();
}

bool sameForMeter(const Schedule& a, const Schedule& b)
{
    // A name counts as its kept raw bytes when there are any, else as its UTF-8.
    auto bytesOfName = [](const QString& name, const QByteArray& kept) { return kept.isEmpty() ? name.toUtf8() : kept; };
    if (bytesOfName(a.calendarName, a.calendarNameBytes) != bytesOfName(b.calendarName, b.calendarNameBytes)
        || a.days.keys() != b.days.keys() || a.weeks.size() != b.weeks.size() || a.seasons.size() != b.seasons.size())
        return false;
    for (auto day = a.days.cbegin(); day != a.days.cend(); ++day) {
        const QList<RowDailySchedule>& other = b.days[day.key()].rows;
        // Switching points compare in order, by start and tariff only; a day's colour does not
        // count.
        if (day->rows.size() != other.size())
            return false;
        for (int i = 0; i < other.size(); ++i) {
            if (day->rows[i].start != other[i].start || day->rows[i].tariff != other[i].tariff)
                return false;
        }
    }
    for (auto week = a.weeks.cbegin(); week != a.weeks.cend(); ++week) {
        const auto other = b.weeks.constFind(week.key());
        if (other == b.weeks.cend())
            return false;
        if (week->monday != other->monday || week->tuesday != other->tuesday || week->wednesday != other->wednesday
            || week->thursday != other->thursday || week->friday != other->friday || week->saturday != other->saturday
            || week->sunday != other->sunday)
            return false;
    }
    for (auto season = a.seasons.cbegin(); season != a.seasons.cend(); ++season) {
        const auto other = b.seasons.constFind(season.key());
        if (other == b.seasons.cend() || other->weekName != season->weekName)
            return false;
        // When neither season keeps meter bytes, the start and the every-year flag decide;
        // otherwise only the bytes do, so a season with kept bytes never equals one without.
        if (season->meterStart.isEmpty() && other->meterStart.isEmpty()
                ? (season->start != other->start || season->everyYear != other->everyYear)
                : season->meterStart != other->meterStart)
            return false;
    }
    return true;
}

bool sameForMeter(const QList<SpecialDay>& a, const QList<SpecialDay>& b)
{
    // Positions matter, since a special day's index on the meter is its place in the list.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        // Kept date bytes must be equal; when they are empty on both sides, the date and the
        // every-year flag are compared instead.
        if (a[i].dayId != b[i].dayId || a[i].meterDate != b[i].meterDate
            || (a[i].meterDate.isEmpty() && (a[i].date != b[i].date || a[i].everyYear != b[i].everyYear)))
            return false;
    }
    return true;
}
