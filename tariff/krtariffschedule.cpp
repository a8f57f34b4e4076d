/*
 * Reads and writes a meter's activity calendar and special days table through the KRContainerData
 * request cycle. Reads fill `calendar` and `specialDaysTable`, and RefreshData turns them into
 * `meterSchedule` and emits it in `result`. For a write, setParametersForWrite stores the task's
 * passive calendar and special days, and GetObjectsForWrite checks them, builds `writeCalendar`
 * and `writeSpecialDaysTable` from them and returns the requests. SettleWrite copies accepted
 * values into the read objects and sets `followUp`, which GetListReadObjectsAfterWriting moves
 * from Clock to ClockAsked and then, or straight from Active, to ActiveAsked. JudgeWrite turns
 * those answers into `takenMask` and `pendingActivation`, which the next RefreshData reports once
 * and then resets.
 */
#include "tariff/krtariffschedule.h"

#include "dlms/codec/axdr.h"
#include "dlms/objects/cgxdlmsactivitycalendar.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsspecialdaystable.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/orlitdlmsdevice.h"
#include "link/writeoutcome.h"
#include "meter-settings/clocktime.h"
#include "tariff/schedulecheck.h"
#include "tariff/tariffscheduletask.h"

#include <QDate>
#include <QSet>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// Logical names of the activity calendar, special days table, script table and clock objects.
const char calendarName[] = "0.0.13.0.0.255";
const char specialDaysName[] = "0.0.11.0.0.255";
const char scriptName[] = "0.0.10.0.100.255";
const char clockName[] = "0.0.1.0.0.255";
// Tries given to every read, write and method request.
const int retries = 3;
// Index of the calendar method invoked to activate the passive calendar; SettleWrite and
// PendingActivationSeen look for it among the outcome entries.
const int activationMethod = 1;

std::string bytesOf(const QString& text, const QByteArray& kept = QByteArray())
{
    // Kept bytes win over the text, so a name read from the meter goes back byte for byte; without
    // kept bytes the text goes as UTF-8.
    return (kept.isEmpty() ? text.toUtf8() : kept).toStdString();
}

QByteArray bytesOf(const CGXByteBuffer& bytes)
{
    return QByteArray(reinterpret_cast<const char*>(bytes.GetData()), int(bytes.GetSize()));
}

QString textOf(const CGXByteBuffer& bytes)
{
    return shownName(bytesOf(bytes));
}

// The wire bytes of a date (5) or a date-time (12).
QByteArray wireOf(const CGXDateTime& value, bool withTime)
{
    CGXByteBuffer buffer;
    // The encoders return 0 on success; any failure gives an empty array, which dateOf treats as
    // bytes to compare like any others.
    const int failed = withTime ? dlms::axdr::EncodeDateTime(buffer, value) : dlms::axdr::EncodeDate(buffer, value);
    return failed ? QByteArray() : bytesOf(buffer);
}

// 00:00:00.00 of the date, the year "not specified" for a date of every year, the whole time "not
// specified" for a null date (for the activation time, that switches the trigger off).
CGXDateTime meterDateTime(const QDate& date, bool everyYear)
{
    // Fields of -1 mean not specified: 2024-05-01 of every year becomes year -1, month 5, day 1,
    // 00:00:00.00; an invalid date makes every field -1.
    CGXDateTime value = date.isValid()
        ? CGXDateTime(everyYear ? -1 : date.year(), date.month(), date.day(), 0, 0, 0, 0)
        : CGXDateTime(-1, -1, -1, -1, -1, -1, -1);
    // Deviation and clock status are always sent as not specified.
    value.SetSkip(value.GetSkip() | DATETIME_SKIPS_DEVITATION | DATETIME_SKIPS_STATUS);
    return value;
}

// "Not specified" in the date of an activation time switches the activation off: it names no day.
bool namesNoDay(const CGXDateTime& value)
{
    // An every-year date also skips the year, so it counts as naming no day here too.
    return (value.GetSkip() & (DATETIME_SKIPS_YEAR | DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY)) != 0;
}

CGXDate meterDate(const QDate& date, bool everyYear)
{
    // Unlike meterDateTime, the date must be valid here; every-year only drops the year.
    return CGXDate(everyYear ? -1 : date.year(), date.month(), date.day());
}

// The calendar fields the meter sent, without any time-zone conversion; a year "not specified"
// makes a date of every year. A date that says more or less than that keeps its wire bytes in
// `kept`, with a null date when it names no single day of the year.
QDate dateOf(const CGXDateTime& value, bool& everyYear, QByteArray& kept, bool withTime)
{
    // struct tm counts years from 1900 and months from 0, hence the +1900 and +1.
    const struct tm& fields = value.GetValue();
    const DATETIME_SKIPS skip = value.GetSkip();
    everyYear = (skip & DATETIME_SKIPS_YEAR) != 0;
    kept.clear();
    // A month or day left unspecified gives a null date; only a skipped year is still a single day
    // of the year.
    const bool dayOfYear = (skip & (DATETIME_SKIPS_MONTH | DATETIME_SKIPS_DAY)) == 0;
    const QDate date = dayOfYear
        ? QDate(everyYear ? everyYearPlaceholder : fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday)
        : QDate();
    // The meter's bytes are compared with the bytes this code would send for the same date. A
    // season starting 2024-04-01 06:00 on the meter differs from the midnight encoding, so its 12
    // wire bytes stay in `kept` while the editor shows 2024-04-01.
    const QByteArray wire = wireOf(value, withTime);
    const QByteArray plain = date.isValid()
        ? (withTime ? wireOf(meterDateTime(date, everyYear), true) : wireOf(meterDate(date, everyYear), false))
        : QByteArray();
    if (wire != plain)
        kept = wire;
    return date;
}

template <class T>
std::vector<T*> released(std::vector<std::unique_ptr<T>>& owned)
{
    // The unique pointers are left empty, so the caller owns every returned pointer.
    std::vector<T*> raw;
    raw.reserve(owned.size());
    for (auto& entry : owned)
        raw.push_back(entry.release());
    return raw;
}

void decodeDays(const std::vector<CGXDLMSDayProfile*>& table, QMap<int, DailySchedule>& days)
{
    days.clear();
    // Days are keyed by day id; a later profile with the same id replaces the earlier one.
    for (const CGXDLMSDayProfile* profile : table) {
        DailySchedule day;
        for (const CGXDLMSDayProfileAction* action : profile->GetDaySchedules()) {
            const struct tm& start = action->GetStartTime().GetValue();
            // Each action's start time keeps hours, minutes and seconds, and its script selector
            // becomes the row's tariff.
            day.rows.append({QTime(start.tm_hour, start.tm_min, start.tm_sec), action->GetScriptSelector()});
        }
        days.insert(profile->GetDayId(), day);
    }
}

// A key for `bytes` that no other entry holds: names whose bytes differ never merge.
QString uniqueKey(const QByteArray& bytes, const QSet<QString>& taken)
{
    QString key = shownName(bytes);
    // With "Winter" taken, the key becomes "Winter (2)", then "Winter (3)", until it is free.
    for (int copy = 2; taken.contains(key); ++copy)
        key = shownName(bytes) + QStringLiteral(" (%1)").arg(copy);
    return key;
}

// Week names by their bytes, for the seasons that name them.
QMap<QByteArray, QString> decodeWeeks(const std::vector<CGXDLMSWeekProfile*>& table,
                                      QMap<QString, WeeklySchedule>& weeks)
{
    weeks.clear();
    QMap<QByteArray, QString> keys;
    QSet<QString> taken;
    for (const CGXDLMSWeekProfile* profile : table) {
        const QByteArray bytes = bytesOf(profile->GetName());
        // A later profile of the same bytes replaces the earlier one, as on the meter.
        const QString key = keys.contains(bytes) ? keys.value(bytes) : uniqueKey(bytes, taken);
        keys.insert(bytes, key);
        taken.insert(key);
        WeeklySchedule week{profile->GetMonday(), profile->GetTuesday(), profile->GetWednesday(),
                            profile->GetThursday(), profile->GetFriday(), profile->GetSaturday(),
                            profile->GetSunday()};
        // A key with a suffix added keeps the raw bytes, so the meter gets back its own name and
        // not the suffixed key.
        week.nameBytes = key == shownName(bytes) ? keptNameBytes(bytes) : bytes;
        weeks.insert(key, week);
    }
    return keys;
}

void decodeSeasons(const std::vector<CGXDLMSSeasonProfile*>& table, const QMap<QByteArray, QString>& weekKeys,
                   QMap<QString, SeasonSchedule>& seasons)
{
    seasons.clear();
    QMap<QByteArray, QString> keys;
    QSet<QString> taken;
    for (const CGXDLMSSeasonProfile* profile : table) {
        const QByteArray bytes = bytesOf(profile->GetName());
        const QString key = keys.contains(bytes) ? keys.value(bytes) : uniqueKey(bytes, taken);
        keys.insert(bytes, key);
        taken.insert(key);
        SeasonSchedule season;
        // Season starts are date-times, so they are decoded and kept as 12-byte values.
        season.start = dateOf(profile->GetStart(), season.everyYear, season.meterStart, true);
        const QByteArray weekBytes = bytesOf(profile->GetWeekName());
        // The season takes the same unique key its week got in decodeWeeks; week bytes with no
        // profile fall back to their shown name.
        season.weekName = weekKeys.value(weekBytes, shownName(weekBytes));
        season.nameBytes = key == shownName(bytes) ? keptNameBytes(bytes) : bytes;
        seasons.insert(key, season);
    }
}

void decodeName(const CGXByteBuffer& bytes, Schedule& calendar)
{
    calendar.calendarName = textOf(bytes);
    calendar.calendarNameBytes = keptNameBytes(bytesOf(bytes));
}
}

KRTariffSchedule::KRTariffSchedule(OrlitDLMSDevice* device)
    : KRContainerData(device),
      calendar(std::make_unique<CGXDLMSActivityCalendar>(calendarName)),
      specialDaysTable(std::make_unique<CGXDLMSSpecialDaysTable>(specialDaysName)),
      writeCalendar(std::make_unique<CGXDLMSActivityCalendar>(calendarName)),
      writeSpecialDaysTable(std::make_unique<CGXDLMSSpecialDaysTable>(specialDaysName)),
      clock(std::make_unique<CGXDLMSClock>(clockName))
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
    // All state that a write leaves for the next read is cleared, so a plain read reports no
    // write.
    error.clear();
    refusedWrite = false;
    followUp = FollowUp::None;
    pendingActivation = TariffScheduleResult::PendingActivation::None;
    pendingMeterTime = QDateTime();
    QList<AttributesRead> attributes;
    // Attributes 2 to 5 are the active calendar, 6 to 9 the passive one, and 10 the activation
    // time.
    for (int attribute = 2; attribute <= 10; ++attribute)
        attributes.append(AttributesRead(attribute, retries, false, true));
    return {QVariant::fromValue(GxDlmsObjectRead(calendar.get(), attributes)),
            QVariant::fromValue(GxDlmsObjectRead(specialDaysTable.get(), 2, retries))};
}

// Each read is reported, so that only what the meter answered this time is taken for its word.
QList<QVariant> KRTariffSchedule::GetListReadObjectsAfterWriting(QString& error)
{
    error.clear();
    needReadAfterWriting = false;
    // The first read after a write asks only for the meter clock and records that it was asked.
    if (followUp == FollowUp::Clock) {
        followUp = FollowUp::ClockAsked;
        return {QVariant::fromValue(GxDlmsObjectRead(clock.get(), {AttributesRead(2, retries, true, true)}))};
    }
    // The active calendar is read only when SettleWrite asked for it directly, or when the clock
    // has shown the activation time has come.
    if (followUp != FollowUp::Active && !(followUp == FollowUp::ClockAsked && ActivationTimeReached()))
        return {};
    followUp = FollowUp::ActiveAsked;
    QList<AttributesRead> attributes;
    for (int attribute = 2; attribute <= 5; ++attribute)
        attributes.append(AttributesRead(attribute, retries, true, true));
    return {QVariant::fromValue(GxDlmsObjectRead(calendar.get(), attributes))};
}

// The clock read after the write asks for the active calendar next when it has reached the time.
bool KRTariffSchedule::IsNeedReadDataAfterWriting()
{
    // Once the clock is in, a reached activation time asks for one more read: the active calendar.
    return needReadAfterWriting || (followUp == FollowUp::ClockAsked && ActivationTimeReached());
}

bool KRTariffSchedule::ActivationTimeReached() const
{
    // No activation sent, or no clock answer this time, gives false. An activation at 2024-06-01
    // 00:00 local against a meter clock of 00:00:05 that day gives true.
    if (!sentActivation.isValid() || !AnsweredInLastRead(clock.get(), 2))
        return false;
    const QDateTime meterTime = localDateTimeOf(clock->GetTime());
    return meterTime.isValid() && sentActivation <= meterTime;
}

bool KRTariffSchedule::ActiveIsWritten() const
{
    // sentPassive holds the four passive values only after a write that sent the passive calendar.
    if (sentPassive.size() != 4)
        return false;
    for (int attribute = 2; attribute <= 5; ++attribute) {
        CGXDLMSVariant held;
        // An activation the meter confirmed has already copied the values by carryOver, so no
        // fresh answer is needed then.
        if (!activatedByWrite && !AnsweredInLastRead(calendar.get(), attribute))
            return false;
        // Active attribute 2 is compared with sentPassive[0], sent as attribute 6, and so on up to
        // 5 against 9.
        if (calendar->GetValue(attribute, held) != 0 || !(held == sentPassive.at(attribute - 2)))
            return false;
    }
    return true;
}

void KRTariffSchedule::RefreshData()
{
    followUp = FollowUp::None;
    // A write that sent nothing has nothing new to show; the editor keeps what the user made.
    if (refusedWrite) {
        refusedWrite = false;
        return;
    }
    decodeName(calendar->GetCalendarNameActive(), meterSchedule.active);
    decodeName(calendar->GetCalendarNamePassive(), meterSchedule.passive);
    decodeDays(calendar->GetDayProfileTableActive(), meterSchedule.active.days);
    decodeSeasons(calendar->GetSeasonProfileActive(),
                  decodeWeeks(calendar->GetWeekProfileTableActive(), meterSchedule.active.weeks),
                  meterSchedule.active.seasons);
    decodeDays(calendar->GetDayProfileTablePassive(), meterSchedule.passive.days);
    decodeSeasons(calendar->GetSeasonProfilePassive(),
                  decodeWeeks(calendar->GetWeekProfileTablePassive(), meterSchedule.passive.weeks),
                  meterSchedule.passive.seasons);

    const CGXDateTime& activation = calendar->GetTime();
    bool everyYear = false;
    QByteArray kept;
    // The every-year flag and kept bytes of the activation time are dropped; a time with no day
    // gives a null date.
    meterSchedule.passive.activationDate = namesNoDay(activation) ? QDate() : dateOf(activation, everyYear, kept, true);

    meterSchedule.specialDays.clear();
    for (const CGXDLMSSpecialDay* entry : specialDaysTable->GetEntries()) {
        SpecialDay day;
        day.date = dateOf(entry->GetDate(), day.everyYear, day.meterDate, false);
        day.dayId = entry->GetDayId();
        meterSchedule.specialDays.append(day);
    }

    // The write results are reported once, by the refresh that follows the write, and then
    // cleared.
    result.writeMask = writtenMask;
    result.takenMask = writtenMask != 0 ? takenMask : 0;
    result.pendingActivation = writtenMask != 0 ? pendingActivation : TariffScheduleResult::PendingActivation::None;
    result.meterTime = writtenMask != 0 ? pendingMeterTime : QDateTime();
    writtenMask = 0;
    takenMask = 0;
    pendingActivation = TariffScheduleResult::PendingActivation::None;
    pendingMeterTime = QDateTime();
    result.schedule = meterSchedule;
    emit signalUpdateData(&result);
}

void KRTariffSchedule::setParametersForWrite(AbstractTask* task)
{
    // Tasks of other types leave the stored schedule unchanged; only the passive calendar and
    // special days are taken.
    const auto* write = dynamic_cast<const TariffScheduleWriteTask*>(task);
    if (!write)
        return;
    writeSchedule.passive = write->passive;
    writeSchedule.specialDays = write->specialDays;
}

QString KRTariffSchedule::CheckSchedule(const TariffSchedule& schedule, int mask)
{
    return ScheduleCheck::write(schedule, mask);
}

QList<QVariant> KRTariffSchedule::GetObjectsForWrite(QString& error, int taskId)
{
    error.clear();
    needReadAfterWriting = false;
    writtenMask = 0;
    takenMask = 0;
    sentPassive.clear();
    sentActivation = QDateTime();
    activatedByWrite = false;
    followUp = FollowUp::None;
    pendingActivation = TariffScheduleResult::PendingActivation::None;
    pendingMeterTime = QDateTime();
    refusedWrite = true;
    // Task ids outside the write range return no requests and leave refusedWrite true.
    if (taskId < TariffScheduleWriteTask::FirstId || taskId > TariffScheduleWriteTask::LastId)
        return {};
    // The id encodes the parts to write as Base plus a bit mask of WritePassive, Activate and
    // WriteSpecialDays.
    const int mask = taskId - TariffScheduleWriteTask::Base;
    // Everything is checked before any object is built, so a refusal leaves nothing behind.
    error = CheckSchedule(writeSchedule, mask);
    // The calendar an activation makes the active one, the one written with it or the one the meter
    // holds, must give tariffs.
    if (error.isEmpty())
        error = ScheduleCheck::activation(meterSchedule.passive, writeSchedule.passive, mask);
    if (!error.isEmpty())
        return {};

    QList<QVariant> requests;
    if (mask & TariffScheduleWriteTask::WritePassive) {
        BuildPassiveCalendar();
        // The passive attributes are recorded as they will be sent, for ActiveIsWritten to compare
        // with the active calendar later.
        for (int attribute = 6; attribute <= 9; ++attribute) {
            CGXDLMSVariant value;
            writeCalendar->GetValue(attribute, value);
            sentPassive.append(value);
        }
        const QDate activation = writeSchedule.passive.activationDate;
        // The activation is taken as local midnight of its date, the moment ActivationTimeReached
        // compares with the meter clock.
        if (activation.isValid())
            sentActivation = QDateTime(activation, QTime(0, 0), Qt::LocalTime);
        QList<GxAttributeWrite> attributes;
        // Attribute 10, the activation time, goes in the same request as the passive tables.
        for (int attribute : {6, 7, 8, 9, 10})
            attributes.append(GxAttributeWrite(attribute, retries, false));
        requests.append(QVariant::fromValue(GxDlmsObjectWrite(writeCalendar.get(), attributes)));
    }
    if (mask & TariffScheduleWriteTask::Activate) {
        // The activation method takes a single integer argument of 0.
        const GxDlmsObjectWrite method = GxDlmsObjectMethod(writeCalendar.get(), activationMethod,
                                                            CGXDLMSVariant(static_cast<signed char>(0)), 1, retries);
        requests.append(QVariant::fromValue(method));
    }
    if (mask & TariffScheduleWriteTask::WriteSpecialDays) {
        BuildSpecialDays();
        requests.append(QVariant::fromValue(GxDlmsObjectWrite(writeSpecialDaysTable.get(), 2, retries)));
    }
    // The worker reads back what it wrote. The meter itself changes only the active calendar, by an
    // activation, which SettleWrite follows, or by an activation time come by its own clock.
    refusedWrite = false;
    writtenMask = mask;
    return requests;
}

// A part counts as taken only when the meter took every request of it.
void KRTariffSchedule::NoteTaken(const KRWriteOutcome& outcome)
{
    int taken = 0;
    int missed = 0;
    for (const KRWriteOutcome::Entry& entry : outcome.entries) {
        // The method counts as the activation, and writes count by their object; anything else
        // belongs to no part.
        const int part = entry.isMethod()                              ? TariffScheduleWriteTask::Activate
                         : entry.object == writeCalendar.get()         ? TariffScheduleWriteTask::WritePassive
                         : entry.object == writeSpecialDaysTable.get() ? TariffScheduleWriteTask::WriteSpecialDays
                                                                       : 0;
        if (entry.state == KRWriteOutcome::Written || entry.stored())
            taken |= part;
        else
            missed |= part;
    }
    // If attributes 6 to 9 are written but 10 fails, WritePassive is in both masks and is not
    // counted as taken.
    takenMask = taken & ~missed & writtenMask;
}

void KRTariffSchedule::SettleWrite(const KRWriteOutcome& outcome)
{
    // The base handling runs first; the masks and follow-up below are worked out after it.
    KRContainerData::SettleWrite(outcome);
    NoteTaken(outcome);
    // The meter may make the passive calendar active by itself once its own clock reaches the
    // activation time; only what it answers tells whether it has. Read back as written, the time
    // asks for the meter's clock; let go, it shows the meter acted on it. An activation the meter
    // confirmed has made the written calendar active already.
    activatedByWrite = false;
    const KRWriteOutcome::Entry* time = nullptr;
    for (const KRWriteOutcome::Entry& entry : outcome.entries) {
        // Any confirmed invocation of the activation method marks the calendar as activated by
        // this write.
        if (entry.isMethod())
            activatedByWrite = activatedByWrite
                || (entry.method == activationMethod && entry.state == KRWriteOutcome::Written);
        else if (entry.object == writeCalendar.get() && entry.attribute == 10)
            time = &entry;
    }
    followUp = FollowUp::None;
    if (time && sentActivation.isValid() && !activatedByWrite && time->readBack
        && (time->state == KRWriteOutcome::Written || time->state == KRWriteOutcome::Unknown)) {
        // A read-back time still holding what was sent asks for the meter clock; one that names no
        // day, though a day was sent, asks for the active calendar.
        if (time->holdsSent)
            followUp = FollowUp::Clock;
        else if (namesNoDay(writeCalendar->GetTime()))
            followUp = FollowUp::Active;
    }
    // Only a chosen follow-up makes another read needed.
    needReadAfterWriting = followUp != FollowUp::None;
    const auto carryOver = [](CGXDLMSObject* from, int fromAttribute, CGXDLMSObject* to, int toAttribute) {
        CGXDLMSVariant value;
        // A value is carried only when the source returns it, GetValue giving 0.
        if (from->GetValue(fromAttribute, value) == 0)
            to->SetValue(toAttribute, value);
    };
    for (const KRWriteOutcome::Entry& entry : outcome.entries) {
        if (entry.isMethod()) {
            // An activation the meter confirmed made the passive calendar, as the meter now holds
            // it, the active one.
            if (entry.method == activationMethod && entry.state == KRWriteOutcome::Written) {
                // Passive attributes 6 to 9 become active attributes 2 to 5 of the read calendar,
                // with whatever the read calendar holds in them then.
                for (int attribute = 2; attribute <= 5; ++attribute)
                    carryOver(calendar.get(), attribute + 4, calendar.get(), attribute);
            }
            continue;
        }
        // Values neither read back nor confirmed written are not copied into the read objects.
        if (!entry.readBack && entry.state != KRWriteOutcome::Written)
            continue;
        if (entry.object == writeCalendar.get())
            carryOver(writeCalendar.get(), entry.attribute, calendar.get(), entry.attribute);
        else if (entry.object == writeSpecialDaysTable.get())
            carryOver(writeSpecialDaysTable.get(), entry.attribute, specialDaysTable.get(), entry.attribute);
    }
}

void KRTariffSchedule::JudgeWrite(KRWriteOutcome& outcome)
{
    // The meter time is kept only when the activation is still to come, to go with that report.
    pendingActivation = PendingActivationSeen(outcome);
    pendingMeterTime = QDateTime();
    if (pendingActivation == TariffScheduleResult::PendingActivation::TimeToCome)
        pendingMeterTime = localDateTimeOf(clock->GetTime());
    for (KRWriteOutcome::Entry& entry : outcome.entries) {
        // Only an activation time that was read back and no longer holds what was sent is looked
        // at here.
        if (entry.object != writeCalendar.get() || entry.attribute != 10 || !entry.readBack || entry.holdsSent)
            continue;
        const bool sent = entry.state == KRWriteOutcome::Written || entry.state == KRWriteOutcome::Unknown;
        const bool activeKnown = activatedByWrite || followUp == FollowUp::ActiveAsked;
        // The time counts as taken only when a day was sent, the meter now shows none, the active
        // calendar is known and it equals what was sent.
        if (!sent || !sentActivation.isValid() || !namesNoDay(writeCalendar->GetTime()) || !activeKnown
            || !ActiveIsWritten())
            continue;
        // Acting on the time, the meter showed it had taken it.
        entry.state = KRWriteOutcome::Written;
        entry.code = 0;
        entry.holdsSent = true;
    }
    // The taken mask is worked out again, now including any activation time marked taken above.
    NoteTaken(outcome);
}

// Only what the meter answered counts: a clock or an active calendar left unread tells nothing.
TariffScheduleResult::PendingActivation KRTariffSchedule::PendingActivationSeen(const KRWriteOutcome& outcome) const
{
    using Pending = TariffScheduleResult::PendingActivation;
    const auto keptTime = std::find_if(outcome.entries.cbegin(), outcome.entries.cend(), [this](const auto& entry) {
        return !entry.isMethod() && entry.object == writeCalendar.get() && entry.attribute == 10;
    });
    // Without a kept activation time, or once an activation was confirmed, there is nothing
    // pending to report.
    if (keptTime == outcome.entries.cend() || !keptTime->holdsSent || !sentActivation.isValid() || activatedByWrite)
        return Pending::None;
    if (followUp == FollowUp::ClockAsked) {
        const bool answered = AnsweredInLastRead(clock.get(), 2) && localDateTimeOf(clock->GetTime()).isValid();
        // The time counts as to come only when the clock answered with a valid time that is still
        // before the activation.
        return answered && !ActivationTimeReached() ? Pending::TimeToCome : Pending::None;
    }
    if (followUp != FollowUp::ActiveAsked)
        return Pending::None;
    for (int attribute = 2; attribute <= 5; ++attribute) {
        if (!AnsweredInLastRead(calendar.get(), attribute))
            return Pending::None;
    }
    // The active calendar answered in full but differs from what was sent, so the activation has
    // not been carried out.
    return ActiveIsWritten() ? Pending::None : Pending::NotCarriedOut;
}

// Untouched, a date read from the meter goes back as its wire bytes.
CGXDateTime KRTariffSchedule::keptOr(const QByteArray& kept, const CGXDateTime& made)
{
    if (kept.isEmpty())
        return made;
    CGXDateTime value;
    // Twelve kept bytes are a date-time; any other size is decoded as a date.
    const DLMS_DATA_TYPE type = kept.size() == 12 ? DLMS_DATA_TYPE_DATETIME : DLMS_DATA_TYPE_DATE;
    // Bytes that fail to decode fall back to the date built from the editor's fields.
    if (dlms::axdr::DateTimeFromBytes(reinterpret_cast<const unsigned char*>(kept.constData()),
                                      static_cast<unsigned long>(kept.size()), type, value) != 0)
        return made;
    return value;
}

void KRTariffSchedule::BuildPassiveCalendar()
{
    const PassiveSchedule& passive = writeSchedule.passive;
    std::vector<std::unique_ptr<CGXDLMSDayProfile>> days;
    for (auto day = passive.days.cbegin(); day != passive.days.cend(); ++day) {
        // The meter switches in time order whatever order the rows were entered in.
        QList<RowDailySchedule> rows = day->rows;
        // Rows entered as 12:00 then 07:00 go out as 07:00 then 12:00; stable_sort keeps equal
        // times in the order entered.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const RowDailySchedule& a, const RowDailySchedule& b) { return a.start < b.start; });
        std::vector<CGXDLMSDayProfileAction*> actions;
        for (const RowDailySchedule& row : rows) {
            actions.push_back(new CGXDLMSDayProfileAction(
                CGXTime(row.start.hour(), row.start.minute(), row.start.second(), row.start.msec()), scriptName,
                row.tariff));
        }
        // Day ids go to the meter as short values.
        days.push_back(std::make_unique<CGXDLMSDayProfile>(static_cast<short>(day.key()), actions));
    }
    std::vector<std::unique_ptr<CGXDLMSWeekProfile>> weeks;
    for (auto week = passive.weeks.cbegin(); week != passive.weeks.cend(); ++week) {
        weeks.push_back(std::make_unique<CGXDLMSWeekProfile>(bytesOf(week.key(), week->nameBytes), week->monday,
                                                             week->tuesday, week->wednesday, week->thursday,
                                                             week->friday, week->saturday, week->sunday));
    }
    std::vector<std::unique_ptr<CGXDLMSSeasonProfile>> seasons;
    for (auto season = passive.seasons.cbegin(); season != passive.seasons.cend(); ++season) {
        // A season start read from the meter goes back as its own bytes; only a start with no kept
        // bytes is built from the editor's fields.
        const CGXDateTime start = keptOr(season->meterStart, meterDateTime(season->start, season->everyYear));
        seasons.push_back(std::make_unique<CGXDLMSSeasonProfile>(
            bytesOf(season.key(), season->nameBytes), start,
            bytesOf(season->weekName, passive.weeks.value(season->weekName).nameBytes)));
    }
    // The calendar takes the new tables and frees the ones they replace.
    writeCalendar->SetCalendarNamePassive(bytesOf(passive.calendarName, passive.calendarNameBytes));
    // A null activation date sends an all-unspecified time, which switches the activation off.
    writeCalendar->SetTime(meterDateTime(passive.activationDate, false));
    // The vectors are released in the same order as the tables were built.
    writeCalendar->SetDayProfileTablePassive(released(days));
    writeCalendar->SetWeekProfileTablePassive(released(weeks));
    writeCalendar->SetSeasonProfilePassive(released(seasons));
}

void KRTariffSchedule::BuildSpecialDays()
{
    std::vector<CGXDLMSSpecialDay*>& entries = writeSpecialDaysTable->GetEntries();
    // The table holds raw pointers, so the previous entries are deleted before the vector is
    // emptied.
    for (CGXDLMSSpecialDay* entry : entries)
        delete entry;
    entries.clear();
    for (int index = 0; index < writeSchedule.specialDays.size(); ++index) {
        const SpecialDay& day = writeSchedule.specialDays[index];
        // Kept meter bytes win; otherwise the date is built from the editor's fields.
        const CGXDate date = day.meterDate.isEmpty() ? meterDate(day.date, day.everyYear)
                                                     : CGXDate(keptOr(day.meterDate, meterDate(day.date, day.everyYear)));
        // Each entry's index is its position in the written list, starting from 0.
        entries.push_back(new CGXDLMSSpecialDay(index, date, day.dayId));
    }
}
