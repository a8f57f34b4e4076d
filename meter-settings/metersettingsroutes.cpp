/*
 * Registers with the container manager the captions that name failed writes and commands, and, for
 * each settings task id, its slot, how that slot's container is made and what a write does.
 * addMeterSettingsRoutes adds the captions first, then routes each read task together with the
 * write tasks that share its slot. The display-list and push-setup slots choose their container
 * class from the connected meter's firmware through the two factory functions. Load control uses
 * the v5 container on every firmware.
 */
#include "meter-settings/metersettingsroutes.h"

#include "dispatch/abstracttask.h"
#include "dispatch/krdlmscontainermanager.h"
#include "link/orlitdlmsdevice.h"
#include "meter-settings/controlelectricparameterswritetask.h"
#include "meter-settings/deviceparameterstask.h"
#include "meter-settings/displaysettingswritetask.h"
#include "meter-settings/krcontrolelectricityparameters.h"
#include "meter-settings/krdatetime.h"
#include "meter-settings/krdeviceindicators.h"
#include "meter-settings/krdeviceindicators_v5.h"
#include "meter-settings/krdeviceparameters.h"
#include "meter-settings/krdiagnostics.h"
#include "meter-settings/krloadrelay_v5.h"
#include "meter-settings/krpushsetup_v5.h"
#include "meter-settings/krressets.h"
#include "meter-settings/krsecurity.h"
#include "meter-settings/krservicefunctions.h"
#include "meter-settings/loadcontrolwritetask.h"
#include "meter-settings/pushsetupwritetask.h"
#include "meter-settings/securitywritetask.h"

#include <QCoreApplication>
#include <QPointer>

#include <utility>

// Reads the device's firmware flag each time it is called and returns a new container, so each
// container matches the meter connected when it was made.
KRContainerData* createDisplayLists(OrlitDLMSDevice* device)
{
    if (device->firmwareV5)
        return new KRDeviceIndicators_v5(device);
    return new KRDeviceIndicators(device);
}

// Makes the same firmware choice for push setup: KRPushSetup_v5 on firmware 5, KRPushSetup
// otherwise.
KRContainerData* createPushSetup(OrlitDLMSDevice* device)
{
    if (device->firmwareV5)
        return new KRPushSetup_v5(device);
    return new KRPushSetup(device);
}


namespace {

// Task 11: a plain set, or with smooth correction a clock-only read queued ahead of the shift.
std::function<void()> takeClockWrite(KRDLMSContainerManager* manager, KRContainerData* container, AbstractTask* task)
{
    // Only a DateTimeWriteTask carries smoothCorrection; any other task, or a null one, gives null
    // here and takes the plain path.
    const auto* write = dynamic_cast<const DateTimeWriteTask*>(task);
    const bool smoothCorrection = write && write->smoothCorrection;
    // The QPointer lets the closure, run later, see that the clock container is gone and fall back
    // to a plain write; a container that is not a KRDateTime also gives null.
    QPointer<KRDateTime> clock(qobject_cast<KRDateTime*>(container));
    return [manager, clock, smoothCorrection] {
        if (!clock || !smoothCorrection) {
            // The plain set records with task id 0; only the smooth-correction path passes
            // DateTimeWriteTask::Id.
            manager->RunRecordingTask(0);
            return;
        }
        // The clock-only flag stays set while the read and the write are queued and is cleared
        // once both are, so the queued read covers only the time.
        clock->setOnlyReadTime(true);
        // The read is queued before the write, so the meter's current time is fetched ahead of the
        // shift.
        manager->RunReadingTask();
        manager->RunRecordingTask(DateTimeWriteTask::Id);
        clock->setOnlyReadTime(false);
    };
}

// Makes a callback that hands a task's record to the container only when that container is a
// Container; a container of any other class, or a null one, is left as it is.
template <class Container>
std::function<void(KRContainerData*, AbstractTask*)> parametersOf()
{
    return [](KRContainerData* container, AbstractTask* task) {
        if (auto* target = qobject_cast<Container*>(container))
            target->setParametersForWrite(task);
    };
}

// A write task that hands its record to the container of its slot before the write list.
template <class Container>
KRTaskRoute writeParameters(int slot, KRTaskRoute::Create create)
{
    KRTaskRoute route = KRTaskRoute::write(slot, std::move(create), KRTaskRoute::WriteParameters);
    // The security route further down builds the same pairing by hand, on a read route.
    route.setParameters = parametersOf<Container>();
    return route;
}

}

// The names the pages give what the containers write, for the message of a write that did not go
// through. A method is keyed by its index negated.
void addMeterSettingsCaptions(KRDLMSContainerManager& manager)
{
    // One caption: the object's logical name, an attribute number (or a method number negated) and
    // the untranslated text.
    struct Caption
    {
        const char* logicalName;
        int attribute;
        const char* text;
    };
    // QT_TRANSLATE_NOOP only marks each text for the translation tools; the texts are translated
    // when they are registered. One object can appear twice: the clock has attribute 2 for a plain
    // write and -6 for its smooth-correction method.
    static const Caption captions[] = {
        {"0.0.1.0.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Время прибора учета")},
        {"0.0.1.0.0.255", -6, QT_TRANSLATE_NOOP("KRMeterSettings", "Время прибора учета (плавная коррекция)")},
        {"1.0.0.6.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Номинальное напряжение")},
        {"1.0.32.141.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Выход напряжения за пределы: количество")},
        {"1.0.12.35.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Фиксация превышения напряжения: значение")},
        {"1.0.12.44.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Фиксация превышения напряжения: время")},
        {"1.0.12.31.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Фиксация понижения напряжения: значение")},
        {"1.0.12.43.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Фиксация понижения напряжения: время")},
        {"1.0.14.35.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Фиксация превышения частоты: значение")},
        {"1.0.14.44.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Фиксация превышения частоты: время")},
        {"1.0.14.31.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Фиксация понижения частоты: значение")},
        {"1.0.14.43.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Фиксация понижения частоты: время")},
        {"0.0.96.3.10.255", 4, QT_TRANSLATE_NOOP("KRMeterSettings", "Режим работы реле нагрузки")},
        {"0.1.96.11.98.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Открытие крышки корпуса")},
        {"0.1.96.11.99.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Открытие клеммной крышки")},
        {"0.0.15.0.1.255", 3, QT_TRANSLATE_NOOP("KRMeterSettings", "Циклический список дисплея")},
        {"0.0.15.0.2.255", 3, QT_TRANSLATE_NOOP("KRMeterSettings", "Пользовательский список дисплея")},
        {"0.0.21.0.1.255", 3, QT_TRANSLATE_NOOP("KRMeterSettings", "Циклический список дисплея")},
        {"0.0.21.0.2.255", 3, QT_TRANSLATE_NOOP("KRMeterSettings", "Пользовательский список дисплея")},
        {"0.0.96.1.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Серийный номер")},
        {"1.0.0.4.2.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Коэффициент трансформации по току")},
        {"1.0.0.8.4.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Профиль энергии (мощности), мин")},
        {"0.0.22.0.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Скорость обмена оптопорта, бит/с")},
        {"0.1.22.0.0.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Скорость обмена RS-485, бит/с")},
        {"0.1.22.0.0.255", 9, QT_TRANSLATE_NOOP("KRMeterSettings", "Адрес")},
        {"0.0.96.4.2.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Настройки поверочного выхода")},
        {"0.0.40.0.2.255", 7, QT_TRANSLATE_NOOP("KRMeterSettings", "Пароль низкого уровня")},
        {"0.0.40.0.3.255", 7, QT_TRANSLATE_NOOP("KRMeterSettings", "Пароль высокого уровня")},
        {"1.2.3.4.5.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Заводской режим")},
    };
    // QLatin1String is enough, since the logical names are digits and dots.
    for (const Caption& caption : captions)
        manager.SetWriteCaption(QLatin1String(caption.logicalName), caption.attribute,
                                QCoreApplication::translate("KRMeterSettings", caption.text));

    // The commands that pages send on their own buttons, by the name the user knows them by, and the
    // method each calls (none where a command is no single method), by the same name.
    struct Command
    {
        int taskId;
        const char* logicalName;
        // This is 0 when logicalName is null, and then only the task caption is set.
        int method;
        const char* text;
    };
    // DailyProfileClearTask appears twice, with two objects. Its task caption is set twice with
    // the same text, and each object gets its own method caption.
    static const Command commands[] = {
        {DumpVoltageOutBeyondTask::Id, nullptr, 0,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Сброс счетчика выхода напряжения за пределы")},
        {TurnOffReleTask::Id, "0.0.96.3.10.255", 1, QT_TRANSLATE_NOOP("KRMeterSettings", "Отключение нагрузки")},
        {TurnOnReleTask::Id, "0.0.96.3.10.255", 2, QT_TRANSLATE_NOOP("KRMeterSettings", "Включение нагрузки")},
        {EnergyProfileClearTask::Id, "1.0.99.1.0.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка профиля энергии (мощности)")},
        {DailyProfileClearTask::Id, "1.0.99.2.0.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка профиля показаний на начало суток")},
        {DailyProfileClearTask::Id, "1.0.98.2.0.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка профиля показаний на начало суток")},
        {MonthlyProfileClearTask::Id, "1.0.98.1.0.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка профиля показаний на начало месяца")},
        {LogVoltageClearTask::Id, "0.0.99.98.0.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала напряжений")},
        {LogCurrentClearTask::Id, "0.0.99.98.1.255", 1, QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала токов")},
        {LogOnOffClearTask::Id, "0.0.99.98.2.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала включений/выключений")},
        {LogDataCorrectionClearTask::Id, "0.0.99.98.3.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала коррекции данных")},
        {LogExternalInfluencesClearTask::Id, "0.0.99.98.4.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала внешних воздействий")},
        {LogAccessControlClearTask::Id, "0.0.99.98.6.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала контроля доступа")},
        {LogDiagnosisClearTask::Id, "0.0.99.98.7.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала самодиагностики")},
        {LogExcessTangentClearTask::Id, "0.0.99.98.8.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала превышения тангенса")},
        {LogParamNetQualityClearTask::Id, "0.0.99.98.9.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала параметров качества сети")},
        {LogTimeCorrectionClearTask::Id, "0.0.99.98.13.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала коррекции времени")},
        {LogPowerControlClearTask::Id, "0.0.99.98.16.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала контроля мощности")},
        {LogLoadRelayBlockerClearTask::Id, "0.0.99.98.18.255", 1,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка журнала контроля блокиратора реле нагрузки")},
        {AllLogClearTask::Id, nullptr, 0, QT_TRANSLATE_NOOP("KRMeterSettings", "Очистка всех журналов событий")},
        {ServiceFunctionsTaskWrite::Id, nullptr, 0,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Переход в \"нормальный\" режим")},
    };
    for (const Command& command : commands) {
        // Translated once and used for both the task caption and the method caption.
        const QString text = QCoreApplication::translate("KRMeterSettings", command.text);
        manager.SetTaskCaption(command.taskId, text);
        // Methods are keyed by their number negated, so method 1 does not clash with attribute 1.
        // For example, turning the load off registers -1 on 0.0.96.3.10.255.
        if (command.logicalName)
            manager.SetWriteCaption(QLatin1String(command.logicalName), -command.method, text);
    }

    // The writes of what the user edits on a page, by what they write, for the message of one that
    // was not sent.
    static const std::pair<int, const char*> writes[] = {
        {DateTimeWriteTask::Id, QT_TRANSLATE_NOOP("KRMeterSettings", "Запись времени прибора учета")},
        {ControlElectricParametersWriteTask::Id,
         QT_TRANSLATE_NOOP("KRMeterSettings", "Запись параметров контроля электрической сети")},
        {LoadControlWriteTask::Id, QT_TRANSLATE_NOOP("KRMeterSettings", "Запись параметров управления нагрузкой")},
        {SecurityWriteTask::Id, QT_TRANSLATE_NOOP("KRMeterSettings", "Запись паролей")},
        {DeviceParametersWriteTask::Id, QT_TRANSLATE_NOOP("KRMeterSettings", "Запись параметров прибора учета")},
        {DisplaySettingsWriteTask::Id, QT_TRANSLATE_NOOP("KRMeterSettings", "Запись настроек дисплея")},
        {PushSetupWriteTask::Id, QT_TRANSLATE_NOOP("KRMeterSettings", "Запись настроек инициативного выхода")},
    };
    // These captions name a whole page write by its task id, not a single attribute.
    for (const auto& write : writes)
        manager.SetTaskCaption(write.first, QCoreApplication::translate("KRMeterSettings", write.second));

    // Objects of one kind, each attribute named after its object: "object: attribute".
    const auto addGroup = [&manager](const QStringList& objects, const QStringList& names,
                                     const QList<std::pair<int, const char*>>& attributes) {
        // names is paired with objects by position and needs at least as many entries. Each name
        // is turned back into UTF-8 so that translate looks it up by the same source text it was
        // marked with.
        for (int i = 0; i < objects.size(); ++i) {
            for (const auto& attribute : attributes)
                manager.SetWriteCaption(
                    objects[i], attribute.first,
                    QStringLiteral("%1: %2").arg(
                        QCoreApplication::translate("KRMeterSettings", names[i].toUtf8().constData()),
                        QCoreApplication::translate("KRMeterSettings", attribute.second)));
        }
    };
    // Six limiter objects, 0.0.17.0.0 to 0.0.17.0.5, each with attributes 4, 6 and 7. Here the
    // names go power, current, voltage, magnetic field, differential current, temperature, which
    // is not the member order of LoadControlParameters, so a name only fits the object at its own
    // position.
    addGroup(
        {"0.0.17.0.0.255", "0.0.17.0.1.255", "0.0.17.0.2.255", "0.0.17.0.3.255", "0.0.17.0.4.255", "0.0.17.0.5.255"},
        {QT_TRANSLATE_NOOP("KRMeterSettings", "Ограничитель по мощности"),
         QT_TRANSLATE_NOOP("KRMeterSettings", "Ограничитель по току"),
         QT_TRANSLATE_NOOP("KRMeterSettings", "Ограничитель по напряжению"),
         QT_TRANSLATE_NOOP("KRMeterSettings", "Ограничитель по магнитному полю"),
         QT_TRANSLATE_NOOP("KRMeterSettings", "Ограничитель по дифф. току"),
         QT_TRANSLATE_NOOP("KRMeterSettings", "Ограничитель по температуре")},
        {{4, QT_TRANSLATE_NOOP("KRMeterSettings", "активный порог")},
         {6, QT_TRANSLATE_NOOP("KRMeterSettings", "длительность превышения")},
         {7, QT_TRANSLATE_NOOP("KRMeterSettings", "время включения нагрузки")}});
    // Four push-setup objects, one per port: attribute 2 is the pushed events, and 5 to 7 are the
    // timings that SettingsPort holds.
    addGroup({"0.0.25.9.0.255", "0.1.25.9.0.255", "0.2.25.9.0.255", "0.3.25.9.0.255"},
             {QT_TRANSLATE_NOOP("KRMeterSettings", "Настройки RS-485"),
              QT_TRANSLATE_NOOP("KRMeterSettings", "Настройки оптопорта"),
              QT_TRANSLATE_NOOP("KRMeterSettings", "Настройки интерфейса 1"),
              QT_TRANSLATE_NOOP("KRMeterSettings", "Настройки интерфейса 2")},
             {{2, QT_TRANSLATE_NOOP("KRMeterSettings", "передаваемые события")},
              {5, QT_TRANSLATE_NOOP("KRMeterSettings", "интервал задержки выхода")},
              {6, QT_TRANSLATE_NOOP("KRMeterSettings", "количество повторов")},
              {7, QT_TRANSLATE_NOOP("KRMeterSettings", "задержка повтора")}});
}

void addMeterSettingsRoutes(KRDLMSContainerManager& manager)
{
    // Captions are added here, so a caller needs only this one function.
    addMeterSettingsCaptions(manager);

    // Clock: 10 reads; 11 acts only on a clock that was read.
    manager.SetTaskRoute(DateTimeTask::Id, KRTaskRoute::read(SlotClock, makeContainer<KRDateTime>()));
    // The write builds the same container class as the read on this slot, and in Custom mode
    // takeClockWrite's closure does the whole write.
    KRTaskRoute clockWrite = KRTaskRoute::write(SlotClock, makeContainer<KRDateTime>(), KRTaskRoute::Custom);
    clockWrite.needsExisting = true;
    // takeClockWrite is given the manager, the slot's container and the task, and returns the
    // closure the manager runs.
    clockWrite.custom = takeClockWrite;
    manager.SetTaskRoute(DateTimeWriteTask::Id, clockWrite);

    // Network limits: 24 and 25 act only on limits that were read.
    manager.SetTaskRoute(ControlElectricParametersTask::Id,
                         KRTaskRoute::read(SlotNetworkLimits, makeContainer<KRControlElectricityParameters>()));
    // The counter reset is a WriteTaskId write: it reaches the network-limits container by its
    // task id and carries no parameter record.
    KRTaskRoute counterReset = KRTaskRoute::write(SlotNetworkLimits, makeContainer<KRControlElectricityParameters>(),
                                                  KRTaskRoute::WriteTaskId);
    counterReset.needsExisting = true;
    manager.SetTaskRoute(DumpVoltageOutBeyondTask::Id, counterReset);
    // Limit writes first hand the ControlElectricParametersWriteTask record to
    // KRControlElectricityParameters.
    KRTaskRoute limitsWrite = writeParameters<KRControlElectricityParameters>(
        SlotNetworkLimits, makeContainer<KRControlElectricityParameters>());
    limitsWrite.needsExisting = true;
    manager.SetTaskRoute(ControlElectricParametersWriteTask::Id, limitsWrite);

    // Load relay and limiters, one container whatever the firmware.
    manager.SetTaskRoute(LoadControlTask::Id, KRTaskRoute::read(SlotLoadControl, makeContainer<KRLoadRelay_v5>()));
    // Unlike the clock and network-limit writes, these routes leave needsExisting at its default.
    manager.SetTaskRoute(LoadControlWriteTask::Id,
                         writeParameters<KRLoadRelay_v5>(SlotLoadControl, makeContainer<KRLoadRelay_v5>()));
    // Relay on and off are WriteTaskId writes on the load-control slot; their method captions (2
    // and 1 on 0.0.96.3.10.255) are set above.
    for (int id : {TurnOnReleTask::Id, TurnOffReleTask::Id})
        manager.SetTaskRoute(id, KRTaskRoute::write(SlotLoadControl, makeContainer<KRLoadRelay_v5>(), KRTaskRoute::WriteTaskId));

    // Diagnostics has a read route and no write route.
    manager.SetTaskRoute(DiagnosisTask::Id, KRTaskRoute::read(SlotDiagnostics, makeContainer<KRDiagnostics>()));

    // Passwords: the page has no read task, so its own write task frees the slot.
    KRTaskRoute security = KRTaskRoute::read(SlotSecurity, makeContainer<KRSecurity>(), KRTaskRoute::WriteParameters);
    // This read route runs in WriteParameters mode, so SecurityWriteTask both frees the slot and
    // hands its passwords to KRSecurity.
    security.setParameters = parametersOf<KRSecurity>();
    manager.SetTaskRoute(SecurityWriteTask::Id, security);

    // Every id from EnergyProfileClearTask to AllLogClearTask inclusive goes to the resets
    // container, so these ids must stay contiguous and every id between them must be a reset.
    for (int id = EnergyProfileClearTask::Id; id <= AllLogClearTask::Id; ++id)
        manager.SetTaskRoute(id, KRTaskRoute::read(SlotResets, makeContainer<KRRessets>(), KRTaskRoute::WriteTaskId));

    // Service functions have a plain read here and, on the same slot, a WriteTaskId route that is
    // also built with KRTaskRoute::read.
    manager.SetTaskRoute(ServiceFunctionsTask::Id,
                         KRTaskRoute::read(SlotServiceFunctions, makeContainer<KRServiceFunctions>()));
    manager.SetTaskRoute(ServiceFunctionsTaskWrite::Id,
                         KRTaskRoute::read(SlotServiceFunctions, makeContainer<KRServiceFunctions>(),
                                           KRTaskRoute::WriteTaskId));

    manager.SetTaskRoute(DeviceParametersTask::Id,
                         KRTaskRoute::read(SlotDeviceParameters, makeContainer<KRDeviceParameters>()));
    // Device-parameter writes hand their record to KRDeviceParameters.
    manager.SetTaskRoute(DeviceParametersWriteTask::Id,
                         writeParameters<KRDeviceParameters>(SlotDeviceParameters, makeContainer<KRDeviceParameters>()));
    // Passing the factory instead of makeContainer lets each new container follow the firmware of
    // the meter then connected.
    manager.SetTaskRoute(DisplaySettingsTask::Id, KRTaskRoute::read(SlotDisplayLists, createDisplayLists));
    // Whichever variant was made gets the record only if it is a KRBaseDeviceIndicators; any other
    // container gets none.
    manager.SetTaskRoute(DisplaySettingsWriteTask::Id,
                         writeParameters<KRBaseDeviceIndicators>(SlotDisplayLists, createDisplayLists));
    manager.SetTaskRoute(PushSetupTask::Id, KRTaskRoute::read(SlotPushSetup, createPushSetup));
    // The same holds for push setup: the record is handed only to a container that is a
    // KRPushSetup.
    manager.SetTaskRoute(PushSetupWriteTask::Id, writeParameters<KRPushSetup>(SlotPushSetup, createPushSetup));
}
