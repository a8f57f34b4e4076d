/*
 * Reads the meter clock, plus the load-profile capture period when the access level allows, and
 * compares it with the computer's time. It then either sets the clock outright or shifts it
 * through a clock method. GetObjectsForRead stamps the request time, and RefreshData measures the
 * read delay and the meter-minus-computer difference. GetObjectsForWrite builds its write from
 * those numbers, so a write relies on a refresh having followed a read. SettleWrite and
 * RefreshData together report a shift cut at the limit only when the meter accepted it.
 */
#include "meter-settings/krdatetime.h"

#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsclock.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "link/orlitdlmsdevice.h"
#include "link/writeoutcome.h"
#include "meter-settings/clocktime.h"
#include "meter-settings/settingsrequests.h"

#include <algorithm>

namespace {

// The largest shift in seconds, in either direction.
const int maxShift = 900;

}

KRDateTime::KRDateTime(OrlitDLMSDevice* device)
    : KRContainerData(device),
      clock(new CGXDLMSClock("0.0.1.0.0.255")),
      capturePeriod(new CGXDLMSData("1.0.0.8.4.255"))
{
    markClockUnread(clock);
}

KRDateTime::~KRDateTime()
{
    // The container owns both objects it created.
    delete clock;
    delete capturePeriod;
}

void KRDateTime::setOnlyReadTime(bool value)
{
    onlyReadTime = value;
}

void KRDateTime::setTimeSource(std::function<QDateTime()> source)
{
    timeSource = std::move(source);
}

QDateTime KRDateTime::now() const
{
    // Without a source set, the system clock is used.
    return timeSource ? timeSource() : QDateTime::currentDateTime();
}

bool KRDateTime::IsWritable()
{
    // Any access level except 0 may change the clock.
    return meterDevice->accessLevelIndex != 0;
}

bool KRDateTime::ReadValuesOnCreate()
{
    return true;
}

// Only a shift the meter took is worth telling about its limit.
void KRDateTime::SettleWrite(const KRWriteOutcome& outcome)
{
    // The base settles first. Then only a clock entry that is a method call, the shift, and ended
    // Written sets shiftWritten; a plain clock write does not.
    KRContainerData::SettleWrite(outcome);
    for (const KRWriteOutcome::Entry& entry : outcome.entries) {
        if (entry.object == clock && entry.isMethod() && entry.state == KRWriteOutcome::Written)
            shiftWritten = true;
    }
}

QList<QVariant> KRDateTime::GetObjectsForRead(QString& error)
{
    error.clear();
    readRequested = true;
    readingUnchanged = false;
    readRequestTime = now();
    QList<QVariant> list;
    // The capture period is only needed to set the clock. It is skipped at level 0 and in the
    // clock-only read queued ahead of a shift.
    if (meterDevice->accessLevelIndex > 0 && !onlyReadTime)
        list.append(settingsRead(capturePeriod, 2));
    // The clock is marked unread before each read request.
    markClockUnread(clock);
    list.append(settingsRead(clock, 2));
    return list;
}

void KRDateTime::RefreshData()
{
    // limitedShift reaches the page only if the meter took the shift. Both values are then
    // cleared, so a later refresh reports none.
    result.limitedShift = shiftWritten ? limitedShift : 0;
    limitedShift = 0;
    shiftWritten = false;
    // Nothing was read or written: the page gets its reading again, not the old meter time against a
    // new computer time.
    if (readingUnchanged) {
        readingUnchanged = false;
        emit signalUpdateData(&result);
        return;
    }
    const QDateTime current = now();
    if (readRequested) {
        // readDelay is the number of seconds from the read request to the first refresh after it;
        // later refreshes keep that value.
        readDelay = readRequestTime.secsTo(current);
        readRequested = false;
    }
    const QDateTime meterTime = localDateTimeOf(clock->GetTime());
    result.computerTime = current;
    result.meterTime = meterTime;
    meterTimeKnown = meterTime.isValid();
    // The difference is positive when the meter runs ahead: a meter at 12:00:30 against a computer
    // at 12:00:00 gives 30. An invalid meter time gives 0 and clears meterTimeKnown, which blocks
    // any write.
    clockDifference = meterTimeKnown ? meterTime.toSecsSinceEpoch() - current.toSecsSinceEpoch() : 0;
    emit signalUpdateData(&result);
}

void KRDateTime::profileInterval(const QDateTime& time, int period, QDateTime& start, QDateTime& end)
{
    // Wall-clock seconds: the same fields read as UTC carry no zone offset.
    const QDateTime wall(time.date(), time.time(), Qt::UTC);
    const qint64 seconds = wall.toSecsSinceEpoch();
    // Floors toward minus infinity, even for negative seconds. For example, -10 with period 900
    // gives ((-10 % 900) + 900) % 900 = 890, so the floor is -900. A day has 86400 s, so any
    // period that divides it lines up with midnight: 12:07:30 with period 900 gives 12:00:00 to
    // 12:15:00. A period of 0 would divide by zero, and GetObjectsForWrite refuses it before
    // calling.
    const qint64 floored = seconds - ((seconds % period) + period) % period;
    const QDateTime startWall = QDateTime::fromSecsSinceEpoch(floored, Qt::UTC);
    // The start and end are rebuilt as local times with the same date and time fields.
    start = QDateTime(startWall.date(), startWall.time(), Qt::LocalTime);
    const QDateTime endWall = startWall.addSecs(period);
    end = QDateTime(endWall.date(), endWall.time(), Qt::LocalTime);
}

QList<QVariant> KRDateTime::GetObjectsForWrite(QString& error, int taskId)
{
    error.clear();
    // Cleared first, so a refused or empty write reports no shift.
    limitedShift = 0;
    shiftWritten = false;
    if (!meterTimeKnown) {
        error = tr("Время прибора учета не прочитано: часы не изменены");
        return {};
    }
    if (clockDifference == 0) {
        // A clock in step needs nothing; the empty write still refreshes the page. A shift reads the
        // clock ahead of it, and that reading is then the one to show.
        readingUnchanged = !readRequested;
        return {};
    }
    if (taskId > 0) {
        // The shift is minus the difference, cut to 900 s either way. For example, a meter 1200 s
        // ahead gives -1200, which is clamped to -900, and limitedShift becomes -900.
        const int shift = int(std::clamp<qint64>(-clockDifference, -maxShift, maxShift));
        // The meter shifts its clock by 15 minutes at most; the page tells the user the rest stays.
        if (shift != -clockDifference)
            limitedShift = shift;
        CGXDLMSVariant parameter;
        // The shift parameter is built by the library's helper and passed to clock method 6.
        CGXDLMSClock::ShiftTimeParameter(shift, parameter);
        return {settingsMethod(clock, 6, parameter, 2)};
    }
    // A period of zero or below means the interval check cannot be made, so setting the clock is
    // refused.
    const int period = capturePeriod->GetValue().ToInteger();
    if (period <= 0) {
        error = tr("Период интервала профиля мощности не прочитан: установка времени невозможна");
        return {};
    }
    // newTime is the computer time moved ahead by the measured read delay, and meterAtThatMoment
    // is the meter's time at that same instant.
    const QDateTime newTime = now().addSecs(readDelay);
    const QDateTime meterAtThatMoment = newTime.addSecs(clockDifference);
    QDateTime start;
    QDateTime end;
    profileInterval(meterAtThatMoment, period, start, end);
    // Example with period 900: newTime is 12:14:50 and the meter runs 20 s ahead at 12:15:10,
    // whose interval is 12:15 to 12:30. newTime falls before the start, so level 1 refuses, while
    // level 2 writes with a warning.
    if (meterDevice->accessLevelIndex == 1 && (newTime < start || newTime > end)) {
        error = tr("Установка времени через границу интервала профиля мощности в режиме \"Считыватель показаний\" запрещена!");
        return {};
    }
    // The error here is only a warning; the clock write below still goes out.
    if (meterDevice->accessLevelIndex == 2 && newTime < start)
        error = tr("Рекомендуется выполнить сброс профиля мощности!");
    const QDate date = newTime.date();
    const QTime time = newTime.time();
    clock->SetTime(CGXDateTime(date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                               time.msec()));
    return {settingsWrite(clock, 2)};
}
