#include "tariff/krtariffschedule.h"

#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsspecialdaystable.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/orlitdlmsdevice.h"
#include "tariff/schedulexmlfile.h"
#include "tariff/tariffscheduletask.h"

#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

const char calendarName[] = "0.0.13.0.0.255";
const char specialDaysName[] = "0.0.11.0.0.255";
const char scriptName[] = "0.0.10.0.100.255";
const int retries = 3;
const int activationMethod = 1;

std::string bytesOf(const QString& text)
{
    return text.toUtf8().toStdString();
}

QString textOf(const CGXByteBuffer& bytes)
{
    return QString::fromUtf8(reinterpret_cast<const char*>(bytes.GetData()), int(bytes.GetSize()));
}

// The calendar fields the meter sent, without any time-zone conversion; a year "not specified"
// makes a date of every year.
QDate dateOf(const CGXDateTime& value, bool& everyYear)
{
    const struct tm& fields = value.GetValue();
    everyYear = (value.GetSkip() & DATETIME_SKIPS_YEAR) != 0;
    return QDate(everyYear ? everyYearPlaceholder : fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday);
}

// 00:00:00.00 of the date, the year "not specified" for a date of every year, the whole time "not
// specified" for a null date (for the activation time, that switches the trigger off).
CGXDateTime meterDateTime(const QDate& date, bool everyYear)
{
    CGXDateTime value = date.isValid()
        ? CGXDateTime(everyYear ? -1 : date.year(), date.month(), date.day(), 0, 0, 0, 0)
        : CGXDateTime(-1, -1, -1, -1, -1, -1, -1);
    value.SetSkip(value.GetSkip() | DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS);
    return value;
}

template <class T>
std::vector<T*> released(std::vector<std::unique_ptr<T>>& owned)
{
    std::vector<T*> raw;
    raw.reserve(owned.size());
    for (auto& entry : owned)
        raw.push_back(entry.release());
    return raw;
}

void decodeDays(const std::vector<CGXDLMSDayProfile*>& table, QMap<int, DailySchedule>& days)
{
    days.clear();
    for (const CGXDLMSDayProfile* profile : table) {
        DailySchedule day;
        for (const CGXDLMSDayProfileAction* action : profile->GetDaySchedules()) {
            const struct tm& start = action->GetStartTime().GetValue();
            day.rows.append({QTime(start.tm_hour, start.tm_min, start.tm_sec), action->GetScriptSelector()});
        }
        days.insert(profile->GetDayId(), day);
    }
}

void decodeWeeks(const std::vector<CGXDLMSWeekProfile*>& table, QMap<QString, WeeklySchedule>& weeks)
{
    weeks.clear();
    for (const CGXDLMSWeekProfile* profile : table) {
        weeks.insert(textOf(profile->GetName()),
                     {profile->GetMonday(), profile->GetTuesday(), profile->GetWednesday(), profile->GetThursday(),
                      profile->GetFriday(), profile->GetSaturday(), profile->GetSunday()});
    }
}

void decodeSeasons(const std::vector<CGXDLMSSeasonProfile*>& table, QMap<QString, SeasonSchedule>& seasons)
{
    seasons.clear();
    for (const CGXDLMSSeasonProfile* profile : table) {
        SeasonSchedule season;
        season.start = dateOf(profile->GetStart(), season.everyYear);
        season.weekName = textOf(profile->GetWeekName());
        seasons.insert(textOf(profile->GetName()), season);
    }
}

void decodeName(const CGXByteBuffer& bytes, QString& name)
{
    // A meter that gives no name leaves the one it gave before.
    if (bytes.GetSize() > 0)
        name = textOf(bytes);
}

QString checkDays(const QMap<int, DailySchedule>& days)
{
    for (auto day = days.cbegin(); day != days.cend(); ++day) {
        if (day.key() < 0 || day.key() > KRTariffSchedule::dayIdLimit)
            return KRTariffSchedule::tr("Неверный номер категории дня %1: допустимы номера от 0 до %2")
                .arg(day.key()).arg(KRTariffSchedule::dayIdLimit);
        QSet<int> starts;
        for (const RowDailySchedule& row : day->rows) {
            if (!row.start.isValid())
                return KRTariffSchedule::tr("Не задано время переключения для категории дня %1").arg(day.key());
            const QString time = row.start.toString(QStringLiteral("hh:mm:ss"));
            if (row.tariff <= 0)
                return KRTariffSchedule::tr("Не выбран тариф для категории дня %1 и времени %2").arg(day.key()).arg(time);
            if (row.tariff > KRTariffSchedule::tariffLimit)
                return KRTariffSchedule::tr("Неверный тариф %1 для категории дня %2 и времени %3: допустимы тарифы от 1 до %4")
                    .arg(row.tariff).arg(day.key()).arg(time).arg(KRTariffSchedule::tariffLimit);
            // The meter's switching times have hundredths of a second.
            const int hundredths = row.start.msecsSinceStartOfDay() / 10;
            if (starts.contains(hundredths))
                return KRTariffSchedule::tr("Два переключения категории дня %1 в одно время %2").arg(day.key()).arg(time);
            starts.insert(hundredths);
        }
    }
    return QString();
}

QString checkWeeks(const Schedule& calendar)
{
    for (auto week = calendar.weeks.cbegin(); week != calendar.weeks.cend(); ++week) {
        const int ids[] = {week->monday, week->tuesday, week->wednesday, week->thursday,
                           week->friday, week->saturday, week->sunday};
        for (int id : ids) {
            if (id < 0)
                return KRTariffSchedule::tr("Неверно заданы категории дней для недельного расписания")
                    + QStringLiteral(" \"%1\"").arg(week.key());
        }
        for (int id : ids) {
            if (!calendar.days.contains(id))
                return KRTariffSchedule::tr("Недельное расписание \"%1\" ссылается на несуществующую категорию дня %2")
                    .arg(week.key()).arg(id);
        }
    }
    return QString();
}

QString checkSeasons(const Schedule& calendar)
{
    for (auto season = calendar.seasons.cbegin(); season != calendar.seasons.cend(); ++season) {
        if (season->weekName.isEmpty())
            return KRTariffSchedule::tr("Не задано недельное расписание для сезонного расписания")
                + QStringLiteral(" \"%1\"").arg(season.key());
        if (!calendar.weeks.contains(season->weekName))
            return KRTariffSchedule::tr("Сезонное расписание \"%1\" ссылается на несуществующее недельное расписание \"%2\"")
                .arg(season.key(), season->weekName);
        if (!season->start.isValid())
            return KRTariffSchedule::tr("Не задана дата начала сезонного расписания \"%1\"").arg(season.key());
    }
    return QString();
}

QString checkSpecialDays(const QList<SpecialDay>& specialDays)
{
    for (int i = 0; i < specialDays.size(); ++i) {
        const SpecialDay& day = specialDays[i];
        if (!day.date.isValid())
            return KRTariffSchedule::tr("Не задана дата специального дня %1").arg(i + 1);
        const QString date = ScheduleXmlFile::dateText(day.date, day.everyYear);
        if (day.dayId < 0)
            return KRTariffSchedule::tr("Не выбрана категория дня для даты ") + QStringLiteral("\"%1\"").arg(date);
        if (day.dayId > KRTariffSchedule::dayIdLimit)
            return KRTariffSchedule::tr("Неверная категория дня %1 для даты \"%2\": допустимы номера от 0 до %3")
                .arg(day.dayId).arg(date).arg(KRTariffSchedule::dayIdLimit);
    }
    if (specialDays.size() > KRTariffSchedule::sizeLimit)
        return KRTariffSchedule::tr("Превышен максимальный размер специальных дней!");
    return QString();
}

}

KRTariffSchedule::KRTariffSchedule(OrlitDLMSDevice* device)
    : KRContainerData(device),
      calendar(std::make_unique<CGXDLMSActivityCalendar>(calendarName)),
      specialDaysTable(std::make_unique<CGXDLMSSpecialDaysTable>(specialDaysName)),
      writeCalendar(std::make_unique<CGXDLMSActivityCalendar>(calendarName)),
      writeSpecialDaysTable(std::make_unique<CGXDLMSSpecialDaysTable>(specialDaysName))
{
}

KRTariffSchedule::~KRTariffSchedule() = default;

bool KRTariffSchedule::IsWritable()
{
    return meterDevice && meterDevice->accessLevelIndex.load() == 2;
}

bool KRTariffSchedule::ReadValuesOnCreate()
{
    return true;
}

QList<QVariant> KRTariffSchedule::GetObjectsForRead(QString& error)
{
    error.clear();
    QList<AttributesRead> attributes;
    for (int attribute = 2; attribute <= 10; ++attribute)
        attributes.append(AttributesRead(attribute, retries, false, true));
    return {QVariant::fromValue(GxDlmsObjectRead(calendar.get(), attributes)),
            QVariant::fromValue(GxDlmsObjectRead(specialDaysTable.get(), 2, retries))};
}

QList<QVariant> KRTariffSchedule::GetListReadObjectsAfterWriting(QString& error)
{
    needReadAfterWriting = false;
    return GetObjectsForRead(error);
}

void KRTariffSchedule::RefreshData()
{
    decodeName(calendar->GetCalendarNameActive(), meterSchedule.active.calendarName);
    decodeName(calendar->GetCalendarNamePassive(), meterSchedule.passive.calendarName);
    decodeDays(calendar->GetDayProfileTableActive(), meterSchedule.active.days);
    decodeWeeks(calendar->GetWeekProfileTableActive(), meterSchedule.active.weeks);
    decodeSeasons(calendar->GetSeasonProfileActive(), meterSchedule.active.seasons);
    decodeDays(calendar->GetDayProfileTablePassive(), meterSchedule.passive.days);
    decodeWeeks(calendar->GetWeekProfileTablePassive(), meterSchedule.passive.weeks);
    decodeSeasons(calendar->GetSeasonProfilePassive(), meterSchedule.passive.seasons);

    // "Not specified" switches the activation off: no date.
    const CGXDateTime& activation = calendar->GetTime();
    bool everyYear = false;
    const DATETIME_SKIPS dateSkips = DATETIME_SKIPS_YEAR | DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY;
    meterSchedule.passive.activationDate = (activation.GetSkip() & dateSkips) != 0 ? QDate() : dateOf(activation, everyYear);

    meterSchedule.specialDays.clear();
    for (const CGXDLMSSpecialDay* entry : specialDaysTable->GetEntries()) {
        SpecialDay day;
        day.date = dateOf(entry->GetDate(), day.everyYear);
        day.dayId = entry->GetDayId();
        meterSchedule.specialDays.append(day);
    }
    result.schedule = meterSchedule;
    emit signalUpdateData(&result);
}

void KRTariffSchedule::setParametersForWrite(AbstractTask* task)
{
    const auto* write = dynamic_cast<const TariffScheduleWriteTask*>(task);
    if (!write)
        return;
    writeSchedule.passive = write->passive;
    writeSchedule.specialDays = write->specialDays;
}

QString KRTariffSchedule::CheckSchedule(const TariffSchedule& schedule, int mask)
{
    if (mask & TariffScheduleWriteTask::WritePassive) {
        const PassiveSchedule& passive = schedule.passive;
        QString reason = checkDays(passive.days);
        if (reason.isEmpty())
            reason = checkWeeks(passive);
        if (reason.isEmpty())
            reason = checkSeasons(passive);
        if (!reason.isEmpty())
            return reason;
        if (passive.days.size() > sizeLimit)
            return tr("Превышен максимальный размер категорий дней!");
        if (passive.weeks.size() > sizeLimit)
            return tr("Превышен максимальный размер недельных профилей!");
        if (passive.seasons.size() > sizeLimit)
            return tr("Превышен максимальный размер сезонных профилей!");
    }
    if (mask & TariffScheduleWriteTask::WriteSpecialDays)
        return checkSpecialDays(schedule.specialDays);
    return QString();
}

QList<QVariant> KRTariffSchedule::GetObjectsForWrite(QString& error, int taskId)
{
    error.clear();
    needReadAfterWriting = false;
    if (taskId < TariffScheduleWriteTask::FirstId || taskId > TariffScheduleWriteTask::LastId)
        return {};
    const int mask = taskId - TariffScheduleWriteTask::Base;
    // Everything is checked before any object is built, so a refusal leaves nothing behind.
    error = CheckSchedule(writeSchedule, mask);
    if (!error.isEmpty())
        return {};

    QList<QVariant> requests;
    if (mask & TariffScheduleWriteTask::WritePassive) {
        BuildPassiveCalendar();
        QList<GxAttributeWrite> attributes;
        for (int attribute : {6, 7, 8, 9, 10})
            attributes.append(GxAttributeWrite(attribute, retries, false));
        requests.append(QVariant::fromValue(GxDlmsObjectWrite(writeCalendar.get(), attributes)));
    }
    if (mask & TariffScheduleWriteTask::Activate) {
        const GxDlmsObjectWrite method = GxDlmsObjectMethod(writeCalendar.get(), activationMethod,
                                                            CGXDLMSVariant(static_cast<signed char>(0)), 1, retries);
        requests.append(QVariant::fromValue(method));
    }
    if (mask & TariffScheduleWriteTask::WriteSpecialDays) {
        BuildSpecialDays();
        requests.append(QVariant::fromValue(GxDlmsObjectWrite(writeSpecialDaysTable.get(), 2, retries)));
    }
    needReadAfterWriting = true;
    return requests;
}

void KRTariffSchedule::BuildPassiveCalendar()
{
    const PassiveSchedule& passive = writeSchedule.passive;
    std::vector<std::unique_ptr<CGXDLMSDayProfile>> days;
    for (auto day = passive.days.cbegin(); day != passive.days.cend(); ++day) {
        // The meter switches in time order whatever order the rows were entered in.
        QList<RowDailySchedule> rows = day->rows;
        std::stable_sort(rows.begin(), rows.end(),
                         [](const RowDailySchedule& a, const RowDailySchedule& b) { return a.start < b.start; });
        std::vector<CGXDLMSDayProfileAction*> actions;
        for (const RowDailySchedule& row : rows) {
            actions.push_back(new CGXDLMSDayProfileAction(
                CGXTime(row.start.hour(), row.start.minute(), row.start.second(), row.start.msec()), scriptName,
                row.tariff));
        }
        days.push_back(std::make_unique<CGXDLMSDayProfile>(static_cast<short>(day.key()), actions));
    }
    std::vector<std::unique_ptr<CGXDLMSWeekProfile>> weeks;
    for (auto week = passive.weeks.cbegin(); week != passive.weeks.cend(); ++week) {
        weeks.push_back(std::make_unique<CGXDLMSWeekProfile>(bytesOf(week.key()), week->monday, week->tuesday,
                                                             week->wednesday, week->thursday, week->friday,
                                                             week->saturday, week->sunday));
    }
    std::vector<std::unique_ptr<CGXDLMSSeasonProfile>> seasons;
    for (auto season = passive.seasons.cbegin(); season != passive.seasons.cend(); ++season) {
        seasons.push_back(std::make_unique<CGXDLMSSeasonProfile>(
            bytesOf(season.key()), meterDateTime(season->start, season->everyYear), bytesOf(season->weekName)));
    }
    // The calendar takes the new tables and frees the ones they replace.
    writeCalendar->SetCalendarNamePassive(bytesOf(passive.calendarName));
    writeCalendar->SetTime(meterDateTime(passive.activationDate, false));
    writeCalendar->SetDayProfileTablePassive(released(days));
    writeCalendar->SetWeekProfileTablePassive(released(weeks));
    writeCalendar->SetSeasonProfilePassive(released(seasons));
}

void KRTariffSchedule::BuildSpecialDays()
{
    std::vector<CGXDLMSSpecialDay*>& entries = writeSpecialDaysTable->GetEntries();
    for (CGXDLMSSpecialDay* entry : entries)
        delete entry;
    entries.clear();
    for (int index = 0; index < writeSchedule.specialDays.size(); ++index) {
        const SpecialDay& day = writeSchedule.specialDays[index];
        entries.push_back(new CGXDLMSSpecialDay(
            index, CGXDate(day.everyYear ? -1 : day.date.year(), day.date.month(), day.date.day()), day.dayId));
    }
}
