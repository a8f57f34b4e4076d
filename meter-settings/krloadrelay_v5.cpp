/*
 * Connects the meter's disconnect control, two cover flags and six limiters to a
 * LoadControlResult, in both directions. GetObjectsForRead lists the attributes to read;
 * RefreshData decodes them, records which ones were read, and emits the result.
 * setParametersForWrite stores the wanted values. GetObjectsForWrite then either lists a single
 * relay method, for the turn-on and turn-off tasks, or checks every limiter and lists only the
 * attributes that changed. After the write, SettleWrite copies each threshold the meter accepted
 * into the active value, and GetListReadObjectsAfterWriting reads those thresholds again.
 * readPending, readEnded and relayCommanded carry state from one of these calls to the next.
 */
#include "meter-settings/krloadrelay_v5.h"

#include "dispatch/abstracttask.h"
#include "dlms/codec/cgxdlmsvariant.h"
#include "dlms/objects/cgxdlmsdata.h"
#include "dlms/objects/cgxdlmsdisconnectcontrol.h"
#include "dlms/objects/cgxdlmslimiter.h"
#include "dlms/objects/cgxdlmsregister.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/orlitdlmsdevice.h"
#include "link/writeoutcome.h"
#include "meter-settings/settingsrequests.h"

#include <QDebug>

#include <cmath>

namespace {

// A limiter duration of -1 turns that side off. RefreshData reads -1 back as limiterOn or loadOn
// false, and switching a flag off writes -1.
const int durationOff = -1;

// The integer the meter stores for a shown value: the value divided by the scaler factor, rounded
// half away from zero, so 7.5 with factor 1 gives 8. Comparing these integers means a change
// smaller than one step counts as no change.
qint64 rawThreshold(double value, double factor)
{
    return qint64(std::round(value / factor));
}

}

KRLoadRelay_v5::KRLoadRelay_v5(OrlitDLMSDevice* device)
    : KRContainerData(device),
      relay(new CGXDLMSDisconnectControl("0.0.96.3.10.255")),
      caseCover(new CGXDLMSData("0.1.96.11.98.255")),
      terminalCover(new CGXDLMSData("0.1.96.11.99.255"))
{
    result.read.clear();
    for (const char* name : {"1.0.1.7.0.255", "1.0.11.7.0.255", "1.0.12.7.0.255", "0.0.96.9.0.255", "1.0.91.7.131.255"})
        scalerRegisters.append(new CGXDLMSRegister(name));
    // Each limiter takes its scaler register by index. The magnetic-field limiter has none. The
    // last register and the last limiter apply only to single-phase meters.
    limiters = {{&LoadControlParameters::power, new CGXDLMSLimiter("0.0.17.0.0.255"), scalerRegisters[0], false},
                {&LoadControlParameters::current, new CGXDLMSLimiter("0.0.17.0.1.255"), scalerRegisters[1], false},
                {&LoadControlParameters::voltage, new CGXDLMSLimiter("0.0.17.0.2.255"), scalerRegisters[2], false},
                {&LoadControlParameters::magneticField, new CGXDLMSLimiter("0.0.17.0.3.255"), nullptr, false},
                {&LoadControlParameters::temperature, new CGXDLMSLimiter("0.0.17.0.5.255"), scalerRegisters[3], false},
                {&LoadControlParameters::differentialCurrent, new CGXDLMSLimiter("0.0.17.0.4.255"), scalerRegisters[4],
                 true}};
}

KRLoadRelay_v5::~KRLoadRelay_v5()
{
    delete relay;
    delete caseCover;
    delete terminalCover;
    for (const Limiter& limiter : limiters)
        delete limiter.object;
    qDeleteAll(scalerRegisters);
}

bool KRLoadRelay_v5::IsWritable()
{
    // Writes are allowed only at access level index 2.
    return meterDevice->accessLevelIndex == 2;
}

bool KRLoadRelay_v5::ReadValuesOnCreate()
{
    return true;
}

bool KRLoadRelay_v5::isSinglePhase() const
{
    return meterDevice->GetMeterType() == OrlitDLMSDevice::SinglePhase;
}

double KRLoadRelay_v5::factorOf(const Limiter& limiter) const
{
    // Without a scaler register the factor is 1, so the threshold passes through unchanged in both
    // directions.
    return limiter.scaler ? limiter.scaler->GetScaler() : 1.0;
}

int KRLoadRelay_v5::controlModeOf(const LoadControlParameters& parameters)
{
    // alwaysOn takes priority over the other flags. After it, allowMeterTurnOn gives 6 whatever
    // confirmOn says. RefreshData turns 6 back into confirmOn true, so writing allowMeterTurnOn
    // without confirmOn reads back with confirmOn set.
    if (parameters.alwaysOn)
        return 0;
    if (parameters.allowMeterTurnOn)
        return 6;
    return parameters.confirmOn ? 3 : 4;
}

QList<QVariant> KRLoadRelay_v5::GetObjectsForRead(QString& error)
{
    error.clear();
    // Marks a read list as handed out, so the next RefreshData counts as the end of a reading. A
    // read is not a relay command, so that flag is cleared.
    readPending = true;
    relayCommanded = false;
    QList<QVariant> list{settingsRead(relay, 3), settingsRead(relay, 4), settingsRead(caseCover, 2),
                         settingsRead(terminalCover, 2)};
    for (CGXDLMSRegister* scaler : scalerRegisters) {
        // The last scaler register belongs to the single-phase-only limiter and is read only on
        // single-phase meters.
        if (scaler != scalerRegisters.last() || isSinglePhase())
            list.append(settingsRead(scaler, 3));
    }
    for (const Limiter& limiter : limiters) {
        if (limiter.singlePhaseOnly && !isSinglePhase())
            continue;
        QList<AttributesRead> attributes;
        for (int attribute : {3, 6, 7}) {
            // A limiter without a scaler register is read for attributes 6 and 7 only.
            if (attribute != 3 || limiter.scaler)
                attributes.append(settingsReadOf(attribute));
        }
        list.append(QVariant::fromValue(GxDlmsObjectRead(limiter.object, attributes)));
    }
    return list;
}

void KRLoadRelay_v5::RefreshData()
{
    // readEnded stays true once any reading has been refreshed. A refresh that follows only a
    // relay command, with no read list handed out, does not set it.
    readEnded = readEnded || readPending;
    readPending = false;
    result.read.ended = readEnded;
    result.read.clear();
    result.read.set(LoadControlResult::ControlState, WasRead(relay, 3));
    result.read.set(LoadControlResult::ControlMode, WasRead(relay, 4));
    result.read.set(LoadControlResult::CaseCover, WasRead(caseCover, 2));
    result.read.set(LoadControlResult::TerminalCover, WasRead(terminalCover, 2));
    for (const Limiter& limiter : limiters) {
        result.read.set(LoadControlResult::limiterField(limiter.field, LoadControlResult::Threshold),
                        WasRead(limiter.object, 3));
        result.read.set(LoadControlResult::limiterField(limiter.field, LoadControlResult::OverDuration),
                        WasRead(limiter.object, 6));
        result.read.set(LoadControlResult::limiterField(limiter.field, LoadControlResult::UnderDuration),
                        WasRead(limiter.object, 7));
    }

    const int state = relay->GetControlState();
    // Only states 0 to 2 are shown; any other value is logged and shown as -1.
    if (state >= 0 && state <= 2) {
        result.controlState = state;
    } else {
        qDebug() << "LoadRelay: Argument out of range exception!";
        result.controlState = -1;
    }
    // Only modes 0, 3, 4 and 6 set the flags. Any other mode leaves them as they were, and
    // GetObjectsForWrite relies on this.
    switch (relay->GetControlMode()) {
    case 0:
        result.alwaysOn = true;
        result.confirmOn = false;
        result.allowMeterTurnOn = false;
        break;
    case 3:
        result.alwaysOn = false;
        result.confirmOn = true;
        result.allowMeterTurnOn = false;
        break;
    case 4:
        result.alwaysOn = false;
        result.confirmOn = false;
        result.allowMeterTurnOn = false;
        break;
    case 6:
        result.alwaysOn = false;
        result.confirmOn = true;
        result.allowMeterTurnOn = true;
        break;
    default:
        qDebug() << "Argument out of range exception!";
        break;
    }
    for (const Limiter& limiter : limiters) {
        // On a three-phase meter the single-phase-only limiter is skipped, so its shown fields
        // keep whatever they held before.
        if (limiter.singlePhaseOnly && !isSinglePhase())
            continue;
        LimiterAttribute& shown = result.*limiter.field;
        shown.exceedingDuration = limiter.object->GetMinOverThresholdDuration();
        shown.timeOnLoad = limiter.object->GetMinUnderThresholdDuration();
        shown.limiterOn = shown.exceedingDuration != durationOff;
        shown.loadOn = shown.timeOnLoad != durationOff;
        const CGXDLMSVariant& active = limiter.object->GetThresholdActive();
        // The threshold is taken only when it is numeric; the raw value times the factor gives the
        // shown value, for example 2300 with factor 0.1 gives 230.
        if (active.IsNumber())
            shown.activeThreshold = active.ToDouble() * factorOf(limiter);
    }
    // Any nonzero number counts as open; a missing or non-numeric value counts as closed.
    result.openCaseCover = caseCover->GetValue().IsNumber() && caseCover->GetValue().ToInteger() != 0;
    result.openTerminalCover = terminalCover->GetValue().IsNumber() && terminalCover->GetValue().ToInteger() != 0;
    emit signalUpdateData(&result);
}

void KRLoadRelay_v5::setParametersForWrite(AbstractTask* task)
{
    // A task of any other type leaves toWrite unchanged.
    if (const auto* parameters = dynamic_cast<const LoadControlParameters*>(task))
        toWrite = *parameters;
}

bool KRLoadRelay_v5::checkLimiter(const Limiter& limiter, QString& error) const
{
    const LimiterAttribute& before = result.*limiter.field;
    const LimiterAttribute& after = toWrite.*limiter.field;
    const QString name = QString::fromStdString(limiter.object->GetLogicalName());
    const double factor = factorOf(limiter);
    std::uint32_t count = 0;
    // Only a threshold that actually changed must convert to an unsigned count. A negative
    // duration is refused only when its side stays on, because a side that is off is written as
    // -1.
    if (rawThreshold(after.activeThreshold, factor) != rawThreshold(before.activeThreshold, factor)
        && !unsignedCount(after.activeThreshold, factor, count)) {
        error = countRefusalText(name, after.activeThreshold, factor);
        return false;
    }
    if (after.limiterOn && after.exceedingDuration < 0) {
        error = outOfRangeText(name, after.exceedingDuration);
        return false;
    }
    if (after.loadOn && after.timeOnLoad < 0) {
        error = outOfRangeText(name, after.timeOnLoad);
        return false;
    }
    return true;
}

void KRLoadRelay_v5::appendLimiterWrites(const Limiter& limiter, QList<QVariant>& list)
{
    const LimiterAttribute& before = result.*limiter.field;
    const LimiterAttribute& after = toWrite.*limiter.field;
    CGXDLMSLimiter* object = limiter.object;
    // Switching a side off is listed first. Switching a side on always writes its duration,
    // because the value read was -1 and checkLimiter refuses a negative one.
    if (after.limiterOn != before.limiterOn && !after.limiterOn) {
        object->SetMinOverThresholdDuration(durationOff);
        list.append(settingsWrite(object, 6));
    }
    if (after.loadOn != before.loadOn && !after.loadOn) {
        object->SetMinUnderThresholdDuration(durationOff);
        list.append(settingsWrite(object, 7));
    }
    const double factor = factorOf(limiter);
    // A new threshold goes into attribute 4 as UINT32; the meter's active value, attribute 3, is
    // only read back. This call's result is not checked because checkLimiter has already accepted
    // the same values.
    if (rawThreshold(after.activeThreshold, factor) != rawThreshold(before.activeThreshold, factor)) {
        std::uint32_t count = 0;
        unsignedCount(after.activeThreshold, factor, count);
        object->SetDataType(4, DLMS_DATA_TYPE_UINT32);
        object->SetThresholdNormal(CGXDLMSVariant(static_cast<unsigned int>(count)));
        list.append(settingsWrite(object, 4));
    }
    if (after.limiterOn && after.exceedingDuration != before.exceedingDuration) {
        object->SetMinOverThresholdDuration(after.exceedingDuration);
        list.append(settingsWrite(object, 6));
    }
    if (after.loadOn && after.timeOnLoad != before.timeOnLoad) {
        object->SetMinUnderThresholdDuration(after.timeOnLoad);
        list.append(settingsWrite(object, 7));
    }
}

QList<QVariant> KRLoadRelay_v5::GetObjectsForWrite(QString& error, int taskId)
{
    error.clear();
    lastWriteList.clear();
    readPending = false;
    // A relay command lists one method call on its own, method 2 to turn on and method 1 to turn
    // off, and nothing else in that task is written.
    relayCommanded = taskId == TurnOnReleTask::Id || taskId == TurnOffReleTask::Id;
    if (relayCommanded) {
        lastWriteList.append(settingsMethod(relay, taskId == TurnOnReleTask::Id ? 2 : 1, CGXDLMSVariant(), 3));
        return lastWriteList;
    }
    // The relay commands above need no reading; the settings need one that ran to its end.
    if (!result.read.decoded()) {
        needReadAfterWriting = true;
        error = notReadText();
        return lastWriteList;
    }
    // Only the limiters that apply to this meter type are checked and written.
    QList<Limiter> written;
    for (const Limiter& limiter : limiters) {
        if (!limiter.singlePhaseOnly || isSinglePhase())
            written.append(limiter);
    }
    // Checked before any object is set: a refused task leaves them as the meter gave them.
    for (const Limiter& limiter : written) {
        if (!checkLimiter(limiter, error))
            return {};
    }
    // A mode outside the table keeps its flags as they were, so it is written only when the user
    // changed a flag.
    if (toWrite.alwaysOn != result.alwaysOn || toWrite.confirmOn != result.confirmOn
        || toWrite.allowMeterTurnOn != result.allowMeterTurnOn) {
        relay->SetControlMode(static_cast<DLMS_CONTROL_MODE>(controlModeOf(toWrite)));
        lastWriteList.append(settingsWrite(relay, 4));
    }
    for (const Limiter& limiter : written)
        appendLimiterWrites(limiter, lastWriteList);
    // A cover flag is written as UINT8, 255 for open and 0 for closed; RefreshData reads any
    // nonzero value back as open.
    const auto appendCover = [this](CGXDLMSData* cover, bool before, bool after) {
        if (before == after)
            return;
        cover->SetDataType(2, DLMS_DATA_TYPE_UINT8);
        cover->SetValue(CGXDLMSVariant(static_cast<unsigned char>(after ? 255 : 0)));
        lastWriteList.append(settingsWrite(cover, 2));
    };
    appendCover(caseCover, result.openCaseCover, toWrite.openCaseCover);
    appendCover(terminalCover, result.openTerminalCover, toWrite.openTerminalCover);
    needReadAfterWriting = true;
    if (lastWriteList.isEmpty())
        error = noChangesText();
    return lastWriteList;
}

void KRLoadRelay_v5::SettleWrite(const KRWriteOutcome& outcome)
{
    // Entries for the relay or for any attribute other than 4 are skipped, and so is a threshold
    // that was neither written nor read back.
    KRContainerData::SettleWrite(outcome);
    for (const KRWriteOutcome::Entry& entry : outcome.entries) {
        if (entry.attribute != 4 || entry.object == relay || (!entry.readBack && entry.state != KRWriteOutcome::Written))
            continue;
        CGXDLMSVariant threshold;
        // When the normal threshold can be taken from the object, it becomes the local active
        // value and attribute 3 is marked as given. The next refresh then shows it before the
        // read-back arrives.
        if (entry.object->GetValue(4, threshold) == 0) {
            entry.object->SetValue(3, threshold);
            NoteGiven(entry.object, 3);
        }
    }
    // A relay command reads the state back, and a read-back seen through holds the meter's answer;
    // a command that never left is not read back after a stop.
    bool commandLeft = false;
    // The command counts as having left when any method entry got past NotSent.
    for (const KRWriteOutcome::Entry& entry : outcome.entries)
        commandLeft = commandLeft || (entry.isMethod() && entry.state != KRWriteOutcome::NotSent);
    // The relay state is marked as given only when the command left, the read-back completed and
    // the link held.
    if (relayCommanded && commandLeft && outcome.readBackComplete && !outcome.linkLost)
        NoteGiven(relay, 3);
    relayCommanded = false;
}

// Reads attribute 3 of each limiter whose attribute 4 was in the last write list; relay entries
// and other attributes are skipped. A relay-only or refused task gives an empty list.
QList<QVariant> KRLoadRelay_v5::GetListReadObjectsAfterWriting(QString& error)
{
    error.clear();
    QList<QVariant> list;
    for (const QVariant& item : lastWriteList) {
        const GxDlmsObjectWrite request = qvariant_cast<GxDlmsObjectWrite>(item);
        for (const GxAttributeWrite& attribute : request.attributes) {
            if (!attribute.isMethod && attribute.attribute == 4 && request.object != relay)
                list.append(settingsRead(request.object, 3));
        }
    }
    needReadAfterWriting = false;
    return list;
}
