/*
 * Edits the push setups of up to four ports: the event objects each port's push list carries and
 * three timing attributes. A static catalogue pairs each event element with an event number, a
 * label and meter conditions. Holds tests those conditions against the device, and GetEventsList
 * builds the set of event names the page manages. GetObjectsForRead puts a marker in each present
 * port's list, so that RefreshData can tell a list that never arrived; RefreshData turns each list
 * into per-port event flags and keeps any entry outside the catalogue. GetObjectsForWrite refuses
 * out-of-range timings and changed lists that were not read, before it sets anything, and then
 * writes the changed timings and rebuilt lists.
 */
#include "meter-settings/krpushsetup.h"

#include "dlms/objects/cgxdlmspushsetup.h"
#include "link/gxdlmsobjectread.h"
#include "link/gxdlmsobjectwrite.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/pushsetupwritetask.h"
#include "meter-settings/settingsrequests.h"

namespace {

// The retry count passed with every write request.
const int retries = 3;
// The access level index that allows writing.
const int configuratorLevel = 2;
const int pushObjectListAttribute = 2;

using Condition = KRPushSetup::Condition;
// The fields are, in order, minorAbove500, meterType and notModelList2, as Holds tests them; a
// meterType of -1 accepts any meter, and always sets no restriction.
const Condition always{};
const Condition minor500{true, -1, false};
const Condition minor500NotList2{true, -1, true};
const Condition minor500ThreePhase{true, 1, false};
const Condition minor500SinglePhase{true, 0, false};
const Condition notList2{false, -1, true};
const Condition threePhase{false, 1, false};

// The timing attributes of a push setup, with the largest value their types carry.
struct TimingAttribute
{
    // field points into SettingsPort, so one loop can check and write all three attributes.
    int attribute;
    int SettingsPort::*field;
    int maximum;
    const char* label;
};
const TimingAttribute timingAttributes[] = {
    {5, &SettingsPort::outputDelayInterval, 65535, QT_TRANSLATE_NOOP("KRPushSetup", "Интервал задержки выхода, сек")},
    {6, &SettingsPort::repeatCount, 255, QT_TRANSLATE_NOOP("KRPushSetup", "Количество повторов")},
    {7, &SettingsPort::repeatDelay, 65535, QT_TRANSLATE_NOOP("KRPushSetup", "Задержка повтора, сек")},
};

// Indexed by port number 0 to 3, for refusal texts.
const char* const portNames[] = {QT_TRANSLATE_NOOP("KRPushSetup", "RS-485"), QT_TRANSLATE_NOOP("KRPushSetup", "Оптопорт"),
                                 QT_TRANSLATE_NOOP("KRPushSetup", "И1"), QT_TRANSLATE_NOOP("KRPushSetup", "И2")};

}

const QVector<KRPushSetup::CatalogueEntry>& KRPushSetup::Catalogue()
{
    // The order is not the order of event numbers (22 and 23 come before 20 and 21). It is the
    // order of GetEventsList and CreateListObjects, and so the order of a rewritten push list. Of
    // the two conditions in each entry, only the first is used, by ConditionOf.
    static const QVector<CatalogueEntry> catalogue{
        {PushPowerOffStart, 0, QT_TRANSLATE_NOOP("KRPushSetup", "Отключение питания - начало"), always, always},
        {PushPowerOffEnd, 1, QT_TRANSLATE_NOOP("KRPushSetup", "Отключение питания - окончание"), always, always},
        {PushReverseConnectionStart, 2, QT_TRANSLATE_NOOP("KRPushSetup", "Обратное включение - начало"), always, always},
        {PushReverseConnectionEnd, 3, QT_TRANSLATE_NOOP("KRPushSetup", "Обратное включение - окончание"), always, always},
        {PushOverloadStart, 4, QT_TRANSLATE_NOOP("KRPushSetup", "Перегрузка - начало"), always, always},
        {PushOverloadEnd, 5, QT_TRANSLATE_NOOP("KRPushSetup", "Перегрузка - окончание"), always, always},
        {PushReverseBrokenNeutralStart, 6,
         QT_TRANSLATE_NOOP("KRPushSetup", "Обратное включение с оборванной нейтралью - начало"), always, always},
        {PushReverseBrokenNeutralEnd, 7,
         QT_TRANSLATE_NOOP("KRPushSetup", "Обратное включение с оборванной нейтралью - окончание"), always, always},
        {PushBrokenNeutralStart, 8, QT_TRANSLATE_NOOP("KRPushSetup", "Обрыв нейтрали - начало"), always, always},
        {PushBrokenNeutralEnd, 9, QT_TRANSLATE_NOOP("KRPushSetup", "Обрыв нейтрали - окончание"), always, always},
        {PushOvervoltageStart, 10, QT_TRANSLATE_NOOP("KRPushSetup", "Повышение напряжения - начало"), always, always},
        {PushOvervoltageEnd, 11, QT_TRANSLATE_NOOP("KRPushSetup", "Повышение напряжения - окончание"), always, always},
        {PushUndervoltageStart, 12, QT_TRANSLATE_NOOP("KRPushSetup", "Понижение напряжения - начало"), always, always},
        {PushUndervoltageEnd, 13, QT_TRANSLATE_NOOP("KRPushSetup", "Понижение напряжения - окончание"), always, always},
        {PushOverfrequencyStart, 14, QT_TRANSLATE_NOOP("KRPushSetup", "Повышение частоты - начало"), always, always},
        {PushOverfrequencyEnd, 15, QT_TRANSLATE_NOOP("KRPushSetup", "Повышение частоты - окончание"), always, always},
        {PushUnderfrequencyStart, 16, QT_TRANSLATE_NOOP("KRPushSetup", "Понижение частоты - начало"), always, always},
        {PushUnderfrequencyEnd, 17, QT_TRANSLATE_NOOP("KRPushSetup", "Понижение частоты - окончание"), always, always},
        {PushMagneticFieldStart, 18, QT_TRANSLATE_NOOP("KRPushSetup", "Воздействие магнитным полем - начало"), always,
         always},
        {PushMagneticFieldEnd, 19, QT_TRANSLATE_NOOP("KRPushSetup", "Воздействие магнитным полем - окончание"), always,
         always},
        {PushTerminalCoverOpenStart, 22,
         QT_TRANSLATE_NOOP("KRPushSetup", "Открытие крышки клеммной колодки - начало"), always, always},
        {PushTerminalCoverOpenEnd, 23,
         QT_TRANSLATE_NOOP("KRPushSetup", "Открытие крышки клеммной колодки - окончание"), always, always},
        {PushCaseOpenStart, 20, QT_TRANSLATE_NOOP("KRPushSetup", "Открытие корпуса счетчика - начало"), always, always},
        {PushCaseOpenEnd, 21, QT_TRANSLATE_NOOP("KRPushSetup", "Открытие корпуса счетчика - окончание"), always, always},
        {PushLoadWithRelayOffStart, 27,
         QT_TRANSLATE_NOOP("KRPushSetup", "Возникновение нагрузки при отключенном реле - начало"), minor500NotList2,
         notList2},
        {PushLoadWithRelayOffEnd, 28,
         QT_TRANSLATE_NOOP("KRPushSetup", "Возникновение нагрузки при отключенном реле - окончание"), minor500NotList2,
         notList2},
        {PushPhaseSequenceStart, 29, QT_TRANSLATE_NOOP("KRPushSetup", "Нарушение чередования фаз - начало"),
         minor500ThreePhase, threePhase},
        {PushPhaseSequenceEnd, 30, QT_TRANSLATE_NOOP("KRPushSetup", "Нарушение чередования фаз - окончание"),
         minor500ThreePhase, threePhase},
        {PushSettingsChangeStart, 31, QT_TRANSLATE_NOOP("KRPushSetup", "Изменение настроек - начало"), minor500, always},
        {PushSettingsChangeEnd, 32, QT_TRANSLATE_NOOP("KRPushSetup", "Изменение настроек - окончание"), minor500, always},
        {PushCurrentImbalanceStart, 33,
         QT_TRANSLATE_NOOP("KRPushSetup", "Превышения небаланса токов в фазном и нулевом проводах - начало"),
         minor500SinglePhase, always},
        {PushCurrentImbalanceEnd, 34,
         QT_TRANSLATE_NOOP("KRPushSetup", "Превышения небаланса токов в фазном и нулевом проводах - окончание"),
         minor500SinglePhase, always},
        {PushOvertemperatureStart, 35, QT_TRANSLATE_NOOP("KRPushSetup", "Превышение температуры внутри корпуса - начало"),
         minor500, always},
        {PushOvertemperatureEnd, 36,
         QT_TRANSLATE_NOOP("KRPushSetup", "Превышение температуры внутри корпуса - окончание"), minor500, always},
        {PushQualityViolationStart, 37,
         QT_TRANSLATE_NOOP("KRPushSetup", "Нарушение показателей качества сети - начало"), minor500, always},
        {PushQualityViolationEnd, 38,
         QT_TRANSLATE_NOOP("KRPushSetup", "Нарушение показателей качества сети - окончание"), minor500, always},
        {PushTangentExceeded, 39, QT_TRANSLATE_NOOP("KRPushSetup", "Превышение тангенса"), minor500, always},
        {PushBatteryLow, 40, QT_TRANSLATE_NOOP("KRPushSetup", "Батарея разряжена"), minor500, always},
        {PushCurrentWithoutVoltageA, 41,
         QT_TRANSLATE_NOOP("KRPushSetup", "Наличие тока при отсутствии напряжения, фаза A"), minor500ThreePhase,
         threePhase},
        {PushCurrentWithoutVoltageB, 42,
         QT_TRANSLATE_NOOP("KRPushSetup", "Наличие тока при отсутствии напряжения, фаза B"), minor500ThreePhase,
         threePhase},
        {PushCurrentWithoutVoltageC, 43,
         QT_TRANSLATE_NOOP("KRPushSetup", "Наличие тока при отсутствии напряжения, фаза C"), minor500ThreePhase,
         threePhase},
    };
    return catalogue;
}

QString KRPushSetup::EventLogicalName(int eventNumber)
{
    // FindAndFillEventList and CreateListObjects match events by this text.
    return QStringLiteral("0.1.96.11.%1.255").arg(eventNumber);
}

QString KRPushSetup::PushSetupLogicalName(int port)
{
    // The port number goes into the second group of the name.
    return QStringLiteral("0.%1.25.9.0.255").arg(port);
}

KRPushSetup::KRPushSetup(OrlitDLMSDevice* device) : KRPushSetup(device, 4)
{
    // The two-argument constructor leaves eventLogicalNames empty; this constructor fills it once
    // the push setup objects exist.
    Initialise();
}

KRPushSetup::KRPushSetup(OrlitDLMSDevice* device, int portCount)
    : KRContainerData(device)
    , portCount(portCount)
    , pushObjectLists(portCount)
    , keptEntries(portCount)
{
    pushSetupResult.read.clear();
    for (int port = 0; port < portCount; ++port)
        pushSetupObjects.append(new CGXDLMSPushSetup(PushSetupLogicalName(port).toStdString()));
}

void KRPushSetup::Initialise()
{
    eventLogicalNames = GetEventsList();
}

KRPushSetup::~KRPushSetup()
{
    qDeleteAll(pushSetupObjects);
}

CGXDLMSPushSetup* KRPushSetup::PushSetupObject(int port) const
{
    // Gives null for any port outside 0 to portCount-1.
    return port >= 0 && port < portCount ? pushSetupObjects.at(port) : nullptr;
}

const KRPushSetup::Condition& KRPushSetup::ConditionOf(const CatalogueEntry& entry) const
{
    return entry.older;
}

bool KRPushSetup::Holds(const Condition& condition) const
{
    // Without a device, only a condition with no restriction holds. With a device, minorAbove500
    // needs firmwareMinor above 500, so 500 fails and 501 passes.
    if (!meterDevice)
        return !condition.minorAbove500 && condition.meterType < 0 && !condition.notModelList2;
    if (condition.minorAbove500 && meterDevice->firmwareMinor <= 500)
        return false;
    if (condition.meterType >= 0 && meterDevice->GetMeterType() != condition.meterType)
        return false;
    return !(condition.notModelList2 && meterDevice->modelListFlags[1]);
}

QList<QString> KRPushSetup::GetEventsList()
{
    QList<QString> names;
    // Besides building the names, each entry that holds puts its element back into
    // readParameters.events with a fresh portActiveForTransmit() value.
    for (const CatalogueEntry& entry : Catalogue()) {
        if (!Holds(ConditionOf(entry)))
            continue;
        names.append(EventLogicalName(entry.eventNumber));
        addElementToList(entry.element);
    }
    return names;
}

void KRPushSetup::addElementToList(pushSetupElements element)
{
    readParameters.events.insert(element, portActiveForTransmit());
}

void KRPushSetup::FindAndFillEventList(std::string logicalName, unsigned port)
{
    // Ports above 3 and names the page does not manage are ignored. Only the first catalogue entry
    // with a matching name is set.
    if (port > 3)
        return;
    const QString name = QString::fromStdString(logicalName);
    if (!eventLogicalNames.contains(name))
        return;
    for (const CatalogueEntry& entry : Catalogue()) {
        if (EventLogicalName(entry.eventNumber) == name) {
            readParameters.events[entry.element].active[port] = true;
            return;
        }
    }
}

QList<int> KRPushSetup::PortsOfMeter() const
{
    // Model ids 1, 5 and 9 have no port 2, and 4 and 8 have no port 0. Any other id, or no device,
    // gives all four ports.
    switch (meterDevice ? int(meterDevice->meterModelId) : 0) {
    case 1:
    case 5:
    case 9:
        return {0, 1, 3};
    case 4:
    case 8:
        return {1, 2, 3};
    default:
        return {0, 1, 2, 3};
    }
}

QList<QVariant> KRPushSetup::GetObjectsForRead(QString& error)
{
    error.clear();
    QList<QVariant> list;
    const QList<int> ports = PortsOfMeter();
    // All four present flags are set, so a port the model lacks is skipped by RefreshData.
    for (int port = 0; port < 4; ++port)
        readParameters.ports[port].present = ports.contains(port);
    for (int port : ports) {
        // The marker replaces what the list held: until the read brings it again, it is not known.
        pushSetupObjects.at(port)->GetPushObjectList().assign(1, {&unreadMarker, CGXDLMSCaptureObject(2, 0)});
        pushListRead[port] = false;
        QList<AttributesRead> attributes;
        for (int attribute : {2, 5, 6, 7})
            attributes.append(settingsReadOf(attribute));
        list.append(QVariant::fromValue(GxDlmsObjectRead(PushSetupObject(port), attributes)));
    }
    return list;
}

void KRPushSetup::RefreshData()
{
    // The flags are rebuilt from scratch: GetEventsList resets every managed element, and
    // FindAndFillEventList then sets active for each event found in a list.
    readParameters.events.clear();
    pushSetupResult.read.clear();
    eventLogicalNames = GetEventsList();
    for (int port = 0; port < portCount; ++port) {
        if (!readParameters.ports[port].present)
            continue;
        CGXDLMSPushSetup* setup = pushSetupObjects.at(port);
        SettingsPort& timing = readParameters.ports[port];
        timing.outputDelayInterval = setup->GetRandomisationStartInterval();
        timing.repeatCount = setup->GetNumberOfRetries();
        timing.repeatDelay = setup->GetRepetitionDelay();
        QList<KeptEntry> kept;
        pushListRead[port] = true;
        for (const auto& entry : setup->GetPushObjectList()) {
            // A marker anywhere in the list marks it as not read. Null entries and the marker add
            // no flag.
            if (entry.first == &unreadMarker)
                pushListRead[port] = false;
            if (!entry.first || entry.first == &unreadMarker)
                continue;
            const std::string name = entry.first->GetLogicalName();
            FindAndFillEventList(name, unsigned(port));
            // Entries outside the catalogue are kept with their capture descriptor, so that a
            // rewrite sends them back unchanged.
            if (!eventLogicalNames.contains(QString::fromStdString(name)))
                kept.append(KeptEntry{*entry.first, entry.second});
        }
        keptEntries[port] = kept;
        pushSetupResult.read.set(PushSetupResult::field(port, PushSetupResult::PushList), pushListRead[port]);
        pushSetupResult.read.set(PushSetupResult::field(port, PushSetupResult::OutputDelay), WasRead(setup, 5));
        pushSetupResult.read.set(PushSetupResult::field(port, PushSetupResult::RepeatCount), WasRead(setup, 6));
        pushSetupResult.read.set(PushSetupResult::field(port, PushSetupResult::RepeatDelay), WasRead(setup, 7));
    }
    // Only the PushSetupParameters part of the result is overwritten, so the read flags set above
    // are kept.
    static_cast<PushSetupParameters&>(pushSetupResult) = readParameters;
    emit signalUpdateData(&pushSetupResult);
}

void KRPushSetup::setParametersForWrite(AbstractTask* task)
{
    if (const auto* parameters = dynamic_cast<const PushSetupParameters*>(task))
        writeParameters = *parameters;
}

bool KRPushSetup::isChangedObjects(int port, pushSetupElements element) const
{
    // Ports outside 0 to 3 never count as changed. An element missing from either map compares as
    // a default-constructed value.
    if (port < 0 || port > 3)
        return false;
    const bool read = readParameters.events.value(element).active[port];
    const bool wanted = writeParameters.events.value(element).active[port];
    return read != wanted;
}

QList<CGXDLMSData> KRPushSetup::CreateListObjects(unsigned port)
{
    // In catalogue order: only managed events that the user set active for this port.
    QList<CGXDLMSData> objects;
    if (port > 3)
        return objects;
    for (const CatalogueEntry& entry : Catalogue()) {
        const QString name = EventLogicalName(entry.eventNumber);
        if (eventLogicalNames.contains(name) && writeParameters.events.value(entry.element).active[port])
            objects.append(CGXDLMSData(name.toStdString()));
    }
    return objects;
}

// Only values that will be written are checked; they must fit the attribute types on the wire.
QString KRPushSetup::CheckTiming() const
{
    // An unchanged value passes even when it is out of range. For example, a repeat count changed
    // to 300 is refused with the limit 255.
    for (int port : PortsOfMeter()) {
        for (const TimingAttribute& timing : timingAttributes) {
            const int value = writeParameters.ports[port].*timing.field;
            if (value != readParameters.ports[port].*timing.field && (value < 0 || value > timing.maximum))
                return tr("%1, %2: допустимы значения от 0 до %3")
                    .arg(tr(portNames[port]), tr(timing.label)).arg(timing.maximum);
        }
    }
    return QString();
}

bool KRPushSetup::EventsChanged(int port) const
{
    // Scans every element from PushFirst to PushLast.
    for (int element = PushFirst; element <= PushLast; ++element) {
        if (isChangedObjects(port, static_cast<pushSetupElements>(element)))
            return true;
    }
    return false;
}

QString KRPushSetup::CheckListsRead(const QList<int>& ports) const
{
    for (int port : ports) {
        // A port whose list was not read is refused only when its events would change; otherwise
        // its list is not written at all.
        if (!pushListRead[port] && EventsChanged(port))
            return tr("%1: список событий не прочитан, настройки не изменены").arg(tr(portNames[port]));
    }
    return QString();
}

void KRPushSetup::RewritePushList(int port)
{
    // The kept entries go first, then the selected events, each with capture descriptor (2, 0).
    // The new objects are owned by the WrittenList, so the raw pointers in the push list stay
    // valid until the next rewrite of this port.
    CGXDLMSPushSetup::PushObjects& pushObjects = pushSetupObjects.at(port)->GetPushObjectList();
    pushObjects.clear();
    WrittenList written;
    for (const KeptEntry& entry : keptEntries.at(port)) {
        written.objects.push_back(std::make_unique<CGXDLMSObject>(entry.object));
        pushObjects.emplace_back(written.objects.back().get(), entry.descriptor);
    }
    for (const CGXDLMSData& data : CreateListObjects(unsigned(port))) {
        written.objects.push_back(std::make_unique<CGXDLMSData>(data));
        pushObjects.emplace_back(written.objects.back().get(), CGXDLMSCaptureObject(2, 0));
    }
    // The push setup no longer points at the previous list's objects.
    pushObjectLists[port] = std::move(written);
}

QList<QVariant> KRPushSetup::GetObjectsForWrite(QString& error, int mode)
{
    // The mode is not used; every write lists whatever changed.
    Q_UNUSED(mode)
    error.clear();
    QList<QVariant> list;
    // Without a reading the page's values are its own, and written they would change what the user never saw.
    if (!pushSetupResult.read.decoded()) {
        error = notReadText();
        return list;
    }
    // A write to a push setup the meter lacks would fail and stop every write after it.
    const QList<int> ports = PortsOfMeter();
    QString refusal = CheckTiming();
    if (refusal.isEmpty())
        refusal = CheckListsRead(ports);
    if (!refusal.isEmpty()) {
        error = refusal;
        return list;
    }
    // Timings are listed before push lists, one request for each changed attribute, and only for
    // ports the model has.
    for (int port : ports) {
        CGXDLMSPushSetup* setup = pushSetupObjects.at(port);
        for (const TimingAttribute& timing : timingAttributes) {
            const int value = writeParameters.ports[port].*timing.field;
            if (value == readParameters.ports[port].*timing.field)
                continue;
            if (timing.attribute == 5)
                setup->SetRandomisationStartInterval(value);
            else if (timing.attribute == 6)
                setup->SetNumberOfRetries(value);
            else
                setup->SetRepetitionDelay(value);
            list.append(QVariant::fromValue(GxDlmsObjectWrite(setup, timing.attribute, retries)));
        }
    }
    // A port's push list is rewritten in full when any of its event flags changed.
    for (int port : ports) {
        if (!EventsChanged(port))
            continue;
        RewritePushList(port);
        list.append(QVariant::fromValue(GxDlmsObjectWrite(pushSetupObjects.at(port), pushObjectListAttribute, retries)));
    }
    // An empty list comes back with the no-changes text as its error.
    if (list.isEmpty())
        error = tr("Не было внесено изменений в параметры");
    return list;
}

bool KRPushSetup::IsWritable()
{
    // Writing needs a device at the configurator level.
    return meterDevice && meterDevice->accessLevelIndex == configuratorLevel;
}

bool KRPushSetup::ReadValuesOnCreate()
{
    return true;
}
