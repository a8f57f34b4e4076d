<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>CalendarDelegate</name>
    <message>
        <source>
Дата&quot;%1&quot; уже используется</source>
        <translation>
Date &quot;%1&quot; is already in use</translation>
    </message>
</context>
<context>
    <name>CalendarModel</name>
    <message>
        <source>П</source>
        <comment>Monday</comment>
        <translation>M</translation>
    </message>
    <message>
        <source>В</source>
        <comment>Tuesday</comment>
        <translation>T</translation>
    </message>
    <message>
        <source>С</source>
        <comment>Wednesday</comment>
        <translation>W</translation>
    </message>
    <message>
        <source>Ч</source>
        <comment>Thursday</comment>
        <translation>T</translation>
    </message>
    <message>
        <source>П</source>
        <comment>Friday</comment>
        <translation>F</translation>
    </message>
    <message>
        <source>С</source>
        <comment>Saturday</comment>
        <translation>S</translation>
    </message>
    <message>
        <source>В</source>
        <comment>Sunday</comment>
        <translation>S</translation>
    </message>
</context>
<context>
    <name>ColorTableModel</name>
    <message>
        <source>Идентификатор</source>
        <translation>Identifier</translation>
    </message>
    <message>
        <source>Цвет</source>
        <translation>Colour</translation>
    </message>
</context>
<context>
    <name>GXCommunicator</name>
    <message>
        <source>Ошибка чтения данных</source>
        <translation>Data read error</translation>
    </message>
    <message>
        <source>Ошибка записи данных</source>
        <translation>Data write error</translation>
    </message>
    <message>
        <source>Ошибка доступа: Проверьте параметры подключения</source>
        <translation>Access error: check the connection settings</translation>
    </message>
    <message>
        <source>Не удалось открыть порт %1: %2</source>
        <translation>Could not open port %1: %2</translation>
    </message>
    <message>
        <source>Ошибка сервиса DLMS</source>
        <translation>DLMS service error</translation>
    </message>
    <message>
        <source>Подтвержденная служебная ошибка DLMS</source>
        <translation>Confirmed DLMS service error</translation>
    </message>
    <message>
        <source>Ошибка соединения</source>
        <translation>Connection error</translation>
    </message>
    <message>
        <source>Не удалось отправить данные</source>
        <translation>Could not send data</translation>
    </message>
    <message>
        <source>Не реализовано</source>
        <translation>Not implemented</translation>
    </message>
    <message>
        <source>Недопустимый параметр</source>
        <translation>Invalid parameter</translation>
    </message>
    <message>
        <source>Сервер не инициализирован</source>
        <translation>Server not initialised</translation>
    </message>
    <message>
        <source>Недостаточно доступной памяти</source>
        <translation>Not enough memory available</translation>
    </message>
    <message>
        <source>Пакет не является ответом на отправленный пакет</source>
        <translation>The packet is not a reply to the packet sent</translation>
    </message>
    <message>
        <source>Недопустимое логическое имя</source>
        <translation>Invalid logical name</translation>
    </message>
    <message>
        <source>HDLC-адрес клиента не задан</source>
        <translation>Client HDLC address not set</translation>
    </message>
    <message>
        <source>HDLC-адрес сервера не задан</source>
        <translation>Server HDLC address not set</translation>
    </message>
    <message>
        <source>Не HDLC кадр</source>
        <translation>Not an HDLC frame</translation>
    </message>
    <message>
        <source>Неверный номер версии DLMS</source>
        <translation>Invalid DLMS version number</translation>
    </message>
    <message>
        <source>Адреса клиентов не совпадают</source>
        <translation>Client addresses do not match</translation>
    </message>
    <message>
        <source>Адреса серверов не совпадают</source>
        <translation>Server addresses do not match</translation>
    </message>
    <message>
        <source>CRC не совпадает</source>
        <translation>CRC mismatch</translation>
    </message>
    <message>
        <source>Неверный ответ</source>
        <translation>Invalid reply</translation>
    </message>
    <message>
        <source>Недопустимый тег</source>
        <translation>Invalid tag</translation>
    </message>
    <message>
        <source>Ошибка кодирования. Недостаточно данных</source>
        <translation>Encoding error. Not enough data</translation>
    </message>
    <message>
        <source>Отклонено</source>
        <translation>Rejected</translation>
    </message>
    <message>
        <source>Временно отклонено</source>
        <translation>Temporarily rejected</translation>
    </message>
    <message>
        <source>DLMS error: Причина не указана</source>
        <translation>DLMS error: no reason given</translation>
    </message>
    <message>
        <source>Имя механизма аутентификации не распознано</source>
        <translation>Authentication mechanism name not recognised</translation>
    </message>
    <message>
        <source>Требуется имя механизма аутентификации</source>
        <translation>Authentication mechanism name required</translation>
    </message>
    <message>
        <source>Сбой аутентификации</source>
        <translation>Authentication failure</translation>
    </message>
    <message>
        <source>Требуется аутентификация</source>
        <translation>Authentication required</translation>
    </message>
    <message>
        <source>Недопустимый идентификатор вызова</source>
        <translation>Invalid invoke ID</translation>
    </message>
    <message>
        <source>Значение счетчика вызовов слишком мало</source>
        <translation>Invocation counter value too small</translation>
    </message>
    <message>
        <source>Ошибка расшифровки</source>
        <translation>Decryption error</translation>
    </message>
    <message>
        <source>Клиент пытается подключиться к неправильному пакету безопасности</source>
        <translation>The client is trying to connect with the wrong security suite</translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation>Unknown error</translation>
    </message>
</context>
<context>
    <name>KRAboutDialog</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Конфигуратор КОРВЕЙН</source>
        <translation>KORVANE Configurator</translation>
    </message>
    <message>
        <source>Версия X.X.X (дд.мм.гггг чч:мм:сс)</source>
        <translation>Version X.X.X (dd.mm.yyyy hh:mm:ss)</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Версия %1 (%2 %3)</source>
        <translation>Version %1 (%2 %3)</translation>
    </message>
</context>
<context>
    <name>KRAccessControlLogButton</name>
    <message>
        <source>Журнал контроля доступа</source>
        <translation>Access control log</translation>
    </message>
</context>
<context>
    <name>KRAuthorizationWidget</name>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Пароли совпадают.</source>
        <translation>The passwords match.</translation>
    </message>
    <message>
        <source>Пароли не совпадают.</source>
        <translation>The passwords do not match.</translation>
    </message>
</context>
<context>
    <name>KRBaseDeviceIndicators</name>
    <message>
        <source>, сумма</source>
        <translation>, total</translation>
    </message>
    <message>
        <source>, тариф 1</source>
        <translation>, tariff 1</translation>
    </message>
    <message>
        <source>, тариф 2</source>
        <translation>, tariff 2</translation>
    </message>
    <message>
        <source>, тариф 3</source>
        <translation>, tariff 3</translation>
    </message>
    <message>
        <source>, тариф 4</source>
        <translation>, tariff 4</translation>
    </message>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Напряжение</source>
        <translation>Voltage</translation>
    </message>
    <message>
        <source>Ток</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Напряжение, фаза A</source>
        <translation>Voltage, phase A</translation>
    </message>
    <message>
        <source>Напряжение, фаза B</source>
        <translation>Voltage, phase B</translation>
    </message>
    <message>
        <source>Напряжение, фаза C</source>
        <translation>Voltage, phase C</translation>
    </message>
    <message>
        <source>Ток, фаза A</source>
        <translation>Current, phase A</translation>
    </message>
    <message>
        <source>Ток, фаза B</source>
        <translation>Current, phase B</translation>
    </message>
    <message>
        <source>Ток, фаза C</source>
        <translation>Current, phase C</translation>
    </message>
    <message>
        <source>Ток, нейтрали</source>
        <translation>Current, neutral</translation>
    </message>
    <message>
        <source>Частота сети</source>
        <translation>Mains frequency</translation>
    </message>
    <message>
        <source>Коэффициент мощности cos(φ)</source>
        <translation>Power factor cos(φ)</translation>
    </message>
    <message>
        <source>Коэффициент мощности cos(φ), фаза A</source>
        <translation>Power factor cos(φ), phase A</translation>
    </message>
    <message>
        <source>Коэффициент мощности cos(φ), фаза B</source>
        <translation>Power factor cos(φ), phase B</translation>
    </message>
    <message>
        <source>Коэффициент мощности cos(φ), фаза C</source>
        <translation>Power factor cos(φ), phase C</translation>
    </message>
    <message>
        <source>Полная мощность</source>
        <translation>Apparent power</translation>
    </message>
    <message>
        <source>Полная мощность, фаза A</source>
        <translation>Apparent power, phase A</translation>
    </message>
    <message>
        <source>Полная мощность, фаза B</source>
        <translation>Apparent power, phase B</translation>
    </message>
    <message>
        <source>Полная мощность, фаза C</source>
        <translation>Apparent power, phase C</translation>
    </message>
    <message>
        <source>Активная мощность</source>
        <translation>Active power</translation>
    </message>
    <message>
        <source>Активная мощность, фаза A</source>
        <translation>Active power, phase A</translation>
    </message>
    <message>
        <source>Активная мощность, фаза B</source>
        <translation>Active power, phase B</translation>
    </message>
    <message>
        <source>Активная мощность, фаза C</source>
        <translation>Active power, phase C</translation>
    </message>
    <message>
        <source>Реактивная мощность</source>
        <translation>Reactive power</translation>
    </message>
    <message>
        <source>Реактивная мощность, фаза A</source>
        <translation>Reactive power, phase A</translation>
    </message>
    <message>
        <source>Реактивная мощность, фаза B</source>
        <translation>Reactive power, phase B</translation>
    </message>
    <message>
        <source>Реактивная мощность, фаза C</source>
        <translation>Reactive power, phase C</translation>
    </message>
    <message>
        <source>Показания прибора учета Р+ с нарастающим итогом</source>
        <translation>Cumulative meter reading R+</translation>
    </message>
    <message>
        <source>Показания прибора учета Р- с нарастающим итогом</source>
        <translation>Cumulative meter reading R-</translation>
    </message>
    <message>
        <source>Текущий тариф</source>
        <translation>Current tariff</translation>
    </message>
    <message>
        <source>Количество ошибок ПКЭ с момента последней очистки журнала</source>
        <translation>Number of power quality errors since the log was last cleared</translation>
    </message>
    <message>
        <source>Дата последнего события ПКЭ</source>
        <translation>Date of the last power quality event</translation>
    </message>
    <message>
        <source>Время последнего события ПКЭ</source>
        <translation>Time of the last power quality event</translation>
    </message>
    <message>
        <source>Количество вскрытий крышек корпуса/клеммников с момента последней очистки журнала</source>
        <translation>Number of case/terminal cover openings since the log was last cleared</translation>
    </message>
    <message>
        <source>Количество магнитных воздействий с момента последней очистки журнала</source>
        <translation>Number of magnetic field influences since the log was last cleared</translation>
    </message>
    <message>
        <source>Признак наличия диагностической ошибки</source>
        <translation>Diagnostic error flag</translation>
    </message>
    <message>
        <source>Битовая маска состояния диагностики</source>
        <translation>Diagnostic status bit mask</translation>
    </message>
    <message>
        <source>Направление энергии</source>
        <translation>Energy direction</translation>
    </message>
    <message>
        <source>Признак наличия напряжения батареи</source>
        <translation>Battery voltage present flag</translation>
    </message>
    <message>
        <source>Признак наличия напряжения</source>
        <translation>Voltage present flag</translation>
    </message>
    <message>
        <source>Текущий квадрант энергии</source>
        <translation>Current energy quadrant</translation>
    </message>
    <message>
        <source>Признак вскрытия клеммной крышки</source>
        <translation>Terminal cover opened flag</translation>
    </message>
    <message>
        <source>Признак вскрытия крышки корпуса счетчика</source>
        <translation>Meter case cover opened flag</translation>
    </message>
    <message>
        <source>Дата и время последнего отклонения напряжения</source>
        <translation>Date and time of the last voltage deviation</translation>
    </message>
    <message>
        <source>Количество отклонений напряжения</source>
        <translation>Number of voltage deviations</translation>
    </message>
    <message>
        <source>Управление отключением</source>
        <translation>Disconnect control</translation>
    </message>
    <message>
        <source>Показания прибора учета Aabs с нарастающим итогом</source>
        <translation>Cumulative meter reading Aabs</translation>
    </message>
    <message>
        <source>Показания прибора учета A+ с нарастающим итогом</source>
        <translation>Cumulative meter reading A+</translation>
    </message>
    <message>
        <source>Показания прибора учета A- с нарастающим итогом</source>
        <translation>Cumulative meter reading A-</translation>
    </message>
    <message>
        <source>Показания прибора учета А+ на начало текущего месяца</source>
        <translation>Meter reading A+ at the start of the current month</translation>
    </message>
    <message>
        <source>Показания прибора учета А- на начало текущего месяца</source>
        <translation>Meter reading A- at the start of the current month</translation>
    </message>
    <message>
        <source>Показания прибора учета Р+ на начало текущего месяца</source>
        <translation>Meter reading R+ at the start of the current month</translation>
    </message>
    <message>
        <source>Показания прибора учета Р- на начало текущего месяца</source>
        <translation>Meter reading R- at the start of the current month</translation>
    </message>
    <message>
        <source>Энергия А+, потребленная за текущий месяц</source>
        <translation>Energy A+ consumed in the current month</translation>
    </message>
    <message>
        <source>Энергия А-, потребленная за текущий месяц</source>
        <translation>Energy A- consumed in the current month</translation>
    </message>
    <message>
        <source>Энергия А+, потребленная за предыдущий месяц</source>
        <translation>Energy A+ consumed in the previous month</translation>
    </message>
    <message>
        <source>Энергия А-, потребленная за предыдущий месяц</source>
        <translation>Energy A- consumed in the previous month</translation>
    </message>
    <message>
        <source>Энергия Р+, потребленная за предыдущий месяц</source>
        <translation>Energy R+ consumed in the previous month</translation>
    </message>
    <message>
        <source>Энергия Р-, потребленная за предыдущий месяц</source>
        <translation>Energy R- consumed in the previous month</translation>
    </message>
    <message>
        <source>Возможен выбор только %1 объектов для каждого профиля!</source>
        <translation>Only %1 objects can be selected for each profile!</translation>
    </message>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation>No parameters were changed</translation>
    </message>
    <message>
        <source>Списки дисплея не прочитаны: списки не изменены</source>
        <translation>The display lists have not been read: the lists are unchanged</translation>
    </message>
</context>
<context>
    <name>KRCalendarWidget</name>
    <message>
        <source>Предыдущий год</source>
        <translation>Previous year</translation>
    </message>
    <message>
        <source>Следующий год</source>
        <translation>Next year</translation>
    </message>
</context>
<context>
    <name>KRCompleteTariffScheduleButton</name>
    <message>
        <source>Тарифное расписание</source>
        <translation>Tariff schedule</translation>
    </message>
</context>
<context>
    <name>KRCompleteTariffScheduleWidget</name>
    <message>
        <source>Пассивное расписание записано в счетчик.</source>
        <translation>The passive schedule has been written to the meter.</translation>
    </message>
    <message>
        <source>Пассивное расписание записано в счетчик, но еще не активно: дата активации %1 по часам счетчика еще не наступила (время счетчика %2).</source>
        <translation>The passive schedule has been written to the meter but is not active yet: by the meter's clock the activation date %1 has not come yet (meter time %2).</translation>
    </message>
    <message>
        <source>Пассивное расписание записано в счетчик, но еще не активно: дата активации %1 по часам счетчика наступила, а счетчик работает по прежнему активному расписанию. Сделать его активным можно командой «Записать», выбрав «Активация».</source>
        <translation>The passive schedule has been written to the meter but is not active yet: by the meter's clock the activation date %1 has come, yet the meter still works by its former active schedule. It can be made active with the “Write” command, choosing “Activate”.</translation>
    </message>
    <message>
        <source>Пассивное расписание стало активным.</source>
        <translation>The passive schedule has become active.</translation>
    </message>
    <message>
        <source>Особые дни записаны в счетчик.</source>
        <translation>Special days have been written to the meter.</translation>
    </message>
    <message>
        <source>Изменения тарифного расписания не записаны в счетчик. Сохранить их в файл, чтобы не потерять?</source>
        <translation>The tariff schedule changes have not been written to the meter. Save them to a file so as not to lose them?</translation>
    </message>
</context>
<context>
    <name>KRConfigureInterfaceWidget</name>
    <message>
        <source>Интерфейс</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Интервал задержки выхода, сек</source>
        <translation>Output delay interval, s</translation>
    </message>
    <message>
        <source>Количество повторов</source>
        <translation>Number of retries</translation>
    </message>
    <message>
        <source>Задержка повтора, сек</source>
        <translation>Retry delay, s</translation>
    </message>
</context>
<context>
    <name>KRConnectAction</name>
    <message>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Отключить прибор учета</source>
        <translation>Disconnect the meter</translation>
    </message>
    <message>
        <source>Подключить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Подключить прибор учета</source>
        <translation>Connect the meter</translation>
    </message>
</context>
<context>
    <name>KRConnectionParametersWidget</name>
    <message>
        <source>Параметры связи</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Последовательный порт</source>
        <translation>Serial port</translation>
    </message>
    <message>
        <source>Порт</source>
        <translation>Port</translation>
    </message>
    <message>
        <source>Скорость обмена</source>
        <translation>Baud rate</translation>
    </message>
    <message>
        <source>Бит данных</source>
        <translation>Data bits</translation>
    </message>
    <message>
        <source>Контроль</source>
        <translation>Parity</translation>
    </message>
    <message>
        <source>Нет (None)</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Нечетность (Odd)</source>
        <translation>Odd</translation>
    </message>
    <message>
        <source>Четность (Even)</source>
        <translation>Even</translation>
    </message>
    <message>
        <source>Бит установлен (Mark)</source>
        <translation>Mark</translation>
    </message>
    <message>
        <source>Бит сброшен (Space)</source>
        <translation>Space</translation>
    </message>
    <message>
        <source>Стоп бит</source>
        <translation>Stop bits</translation>
    </message>
    <message>
        <source>Модемное соединение</source>
        <translation>Modem connection</translation>
    </message>
    <message>
        <source>Номер телефона</source>
        <translation>Phone number</translation>
    </message>
    <message>
        <source>Таймаут команд, сек.</source>
        <translation>Command time-out, s</translation>
    </message>
    <message>
        <source>Таймаут соединения, сек.</source>
        <translation>Connection time-out, s</translation>
    </message>
    <message>
        <source>Устанавливать DTR</source>
        <translation>Set DTR</translation>
    </message>
    <message>
        <source>Устанавливать RTS</source>
        <translation>Set RTS</translation>
    </message>
    <message>
        <source>Сеть</source>
        <translation>Net</translation>
    </message>
    <message>
        <source>Хост</source>
        <translation>Host</translation>
    </message>
    <message>
        <source>Параметры доступа</source>
        <translation>Access parameters</translation>
    </message>
    <message>
        <source>Уровень доступа</source>
        <translation>Access level</translation>
    </message>
    <message>
        <source>Публичный клиент</source>
        <translation>Public client</translation>
    </message>
    <message>
        <source>Считыватель показаний</source>
        <translation>Meter reader</translation>
    </message>
    <message>
        <source>Конфигуратор устройства</source>
        <translation>Device configurator</translation>
    </message>
    <message>
        <source>Физический адрес</source>
        <translation>Physical address</translation>
    </message>
    <message>
        <source>Логический адрес</source>
        <translation>Logical address</translation>
    </message>
    <message>
        <source>Пароль</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Общие параметры</source>
        <translation>Common settings</translation>
    </message>
    <message>
        <source>Таймаут ожидания ответа, сек.</source>
        <translation>Response time-out, s</translation>
    </message>
    <message>
        <source>Ограничить размер пакета, байт</source>
        <translation>Limit packet size, bytes</translation>
    </message>
    <message>
        <source>Значение поля «%1» должно быть целым числом от %2 до %3.</source>
        <translation>The value of “%1” must be a whole number from %2 to %3.</translation>
    </message>
    <message>
        <source>Номер телефона может содержать только цифры, пробелы и символы + * # , P T W.</source>
        <translation>The phone number may hold only digits, blanks and the characters + * # , P T W.</translation>
    </message>
    <message>
        <source>Адрес хоста должен состоять из четырех чисел от 0 до 255, разделенных точками.</source>
        <translation>The host address must be four numbers from 0 to 255 separated by dots.</translation>
    </message>
    <message>
        <source>Размер пакета, байт</source>
        <translation>Packet size, bytes</translation>
    </message>
    <message>
        <source>Файл настроек был поврежден и записан заново. Прежний файл сохранен как %1</source>
        <translation>The settings file was damaged and has been written anew. The former file is kept as %1</translation>
    </message>
    <message>
        <source>Настройки не сохранены в файл %1: %2.</source>
        <translation>The settings have not been saved to the file %1: %2.</translation>
    </message>
    <message>
        <source>Введенные параметры остались в окне.</source>
        <translation>The values entered remain in the window.</translation>
    </message>
</context>
<context>
    <name>KRContainerData</name>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation>No parameters were changed</translation>
    </message>
    <message>
        <source>Параметры не прочитаны с прибора учета: изменения не записаны</source>
        <translation>The parameters have not been read from the meter: the changes were not written</translation>
    </message>
    <message>
        <source>Значение %1 (%2) не может быть записано в прибор учета: допустимы числа от 0 до 4294967295 единиц счета</source>
        <translation>Value %1 (%2) cannot be written to the meter: numbers from 0 to 4294967295 counts are allowed</translation>
    </message>
    <message>
        <source>Значение %1 (%2) не может быть записано в прибор учета: при его масштабе (%3) наименьшее ненулевое значение равно %3</source>
        <translation>Value %1 (%2) cannot be written to the meter: with its scale (%3) the smallest non-zero value is %3</translation>
    </message>
</context>
<context>
    <name>KRControlElectricParametersButton</name>
    <message>
        <source>Контроль параметров электрической сети</source>
        <translation>Power network parameter monitoring</translation>
    </message>
</context>
<context>
    <name>KRControlElectricParametersWidget</name>
    <message>
        <source>Время, сек</source>
        <translation>Time, s</translation>
    </message>
    <message>
        <source>Включено</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>Номинальное напряжение</source>
        <translation>Nominal voltage</translation>
    </message>
    <message>
        <source>Значение, В</source>
        <translation>Value, V</translation>
    </message>
    <message>
        <source>Выход напряжения за пределы</source>
        <translation>Voltage out of range</translation>
    </message>
    <message>
        <source>Количество</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Фиксация превышения напряжения</source>
        <translation>Overvoltage detection</translation>
    </message>
    <message>
        <source>Фиксация понижения напряжения</source>
        <translation>Undervoltage detection</translation>
    </message>
    <message>
        <source>Фиксация превышения частоты</source>
        <translation>Overfrequency detection</translation>
    </message>
    <message>
        <source>Значение, Гц</source>
        <translation>Value, Hz</translation>
    </message>
    <message>
        <source>Фиксация понижения частоты</source>
        <translation>Underfrequency detection</translation>
    </message>
</context>
<context>
    <name>KRCurrentElectricParameterButton</name>
    <message>
        <source>Текущие параметры электрической сети</source>
        <translation>Current power network parameters</translation>
    </message>
</context>
<context>
    <name>KRCurrentElectricParameters3PhaseModel</name>
    <message>
        <source>Наименование</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>KRCurrentElectricParameters3PhaseWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Время прибора учета</source>
        <translation>Meter time</translation>
    </message>
    <message>
        <source>Локальное время</source>
        <translation>Local time</translation>
    </message>
    <message>
        <source>Векторы в масштабе</source>
        <translation>Vectors to scale</translation>
    </message>
</context>
<context>
    <name>KRCurrentElectricParametersWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Время прибора учета</source>
        <translation>Meter time</translation>
    </message>
    <message>
        <source>Локальное время</source>
        <translation>Local time</translation>
    </message>
</context>
<context>
    <name>KRCurrentEnergyReadingsButton</name>
    <message>
        <source>Текущие показания</source>
        <translation>Current readings</translation>
    </message>
</context>
<context>
    <name>KRCurrentEnergyReadingsModel</name>
    <message>
        <source>Активная энергия (А), Вт*ч</source>
        <translation>Active energy (A), Wh</translation>
    </message>
    <message>
        <source>Активная энергия, импорт (А+), Вт*ч</source>
        <translation>Active energy, import (A+), Wh</translation>
    </message>
    <message>
        <source>Активная энергия, экспорт (А-), Вт*ч</source>
        <translation>Active energy, export (A-), Wh</translation>
    </message>
    <message>
        <source>Реактивная энергия (Р), ВАр*ч</source>
        <translation>Reactive energy (R), varh</translation>
    </message>
    <message>
        <source>Реактивная энергия, импорт (Р+), ВАр*ч</source>
        <translation>Reactive energy, import (R+), varh</translation>
    </message>
    <message>
        <source>Реактивная энергия, экспорт (Р-), ВАр*ч</source>
        <translation>Reactive energy, export (R-), varh</translation>
    </message>
</context>
<context>
    <name>KRCurrentEnergyReadingsWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Время прибора учета</source>
        <translation>Meter time</translation>
    </message>
    <message>
        <source>Локальное время</source>
        <translation>Local time</translation>
    </message>
    <message>
        <source>Настройки отображения</source>
        <translation>Display settings</translation>
    </message>
    <message>
        <source>Вт, ВАр, Вт*ч, ВАр*ч</source>
        <translation>W, var, Wh, varh</translation>
    </message>
    <message>
        <source>кВт, кВАр, кВт*ч, кВАр*ч</source>
        <translation>kW, kvar, kWh, kvarh</translation>
    </message>
    <message>
        <source>МВт, МВАр, МВт*ч, МВАр*ч</source>
        <translation>MW, Mvar, MWh, Mvarh</translation>
    </message>
</context>
<context>
    <name>KRCurrentLogButton</name>
    <message>
        <source>Журнал токов</source>
        <translation>Current log</translation>
    </message>
</context>
<context>
    <name>KRCurrentValue</name>
    <message>
        <source>Error device!</source>
        <translation>Error device!</translation>
    </message>
</context>
<context>
    <name>KRDLMSContainerManager</name>
    <message>
        <source>Задача %1 не поддерживается программой</source>
        <translation>Task %1 is not supported by the program</translation>
    </message>
    <message>
        <source>Не отправлено: нет подключения к прибору учета.</source>
        <translation>Not sent: no meter is connected.</translation>
    </message>
    <message>
        <source>Задача %1</source>
        <translation>Task %1</translation>
    </message>
    <message>
        <source>Чтение данных с прибора учета</source>
        <translation>Reading data from the meter</translation>
    </message>
    <message>
        <source>Запись в прибор учета</source>
        <translation>Writing to the meter</translation>
    </message>
    <message>
        <source>Не записано:</source>
        <translation>Not written:</translation>
    </message>
    <message>
        <source>%1, метод %2</source>
        <translation>%1, method %2</translation>
    </message>
    <message>
        <source>%1, атрибут %2</source>
        <translation>%1, attribute %2</translation>
    </message>
    <message>
        <source>• %1 — прибор учета отказал: %2</source>
        <translation>• %1 — the meter refused: %2</translation>
    </message>
    <message>
        <source>• %1 — прибор учета не ответил</source>
        <translation>• %1 — the meter did not respond</translation>
    </message>
    <message>
        <source>• %1 — запрос не отправлен: %2</source>
        <translation>• %1 — the request was not sent: %2</translation>
    </message>
    <message>
        <source>• %1 — запись прервана до него</source>
        <translation>• %1 — writing stopped before it</translation>
    </message>
    <message>
        <source>Ответ на запись пароля не получен: прибор учета мог уже принять новый пароль. Следующее подключение может не удаться, пока в параметрах подключения не указан новый пароль.</source>
        <translation>No reply to the password write: the meter may already have accepted the new password. The next connection may fail until the new password is entered in the connection settings.</translation>
    </message>
    <message>
        <source>• %1</source>
        <translation>• %1</translation>
    </message>
    <message>
        <source>• %1 — прибор учета не ответил и хранит другое значение</source>
        <translation>• %1 — the meter did not answer and holds another value</translation>
    </message>
    <message>
        <source>• %1 — прибор учета ответил: %2, и хранит другое значение</source>
        <translation>• %1 — the meter answered: %2, and holds another value</translation>
    </message>
    <message>
        <source>• %1 — прибор учета не ответил, но хранит записанное значение</source>
        <translation>• %1 — the meter did not answer, but holds the written value</translation>
    </message>
    <message>
        <source>• %1 — прибор учета ответил: %2, но хранит записанное значение</source>
        <translation>• %1 — the meter answered: %2, but holds the written value</translation>
    </message>
    <message>
        <source>• %1 — связь прервана до ответа прибора учета</source>
        <translation>• %1 — the connection was lost before the meter's answer</translation>
    </message>
    <message>
        <source>• %1 — ответ прибора учета прервался</source>
        <translation>• %1 — the meter's answer broke off</translation>
    </message>
    <message>
        <source>• %1 — ответ прибора учета прервался, а прибор учета хранит другое значение</source>
        <translation>• %1 — the meter's answer broke off, and the meter holds another value</translation>
    </message>
    <message>
        <source>• %1 — ответ прибора учета прервался, но прибор учета хранит записанное значение</source>
        <translation>• %1 — the meter's answer broke off, but the meter holds the written value</translation>
    </message>
    <message>
        <source>• %1 — запись остановлена до ответа прибора учета</source>
        <translation>• %1 — the write was stopped before the meter's answer</translation>
    </message>
    <message>
        <source>• %1 — запись остановлена до ответа прибора учета, а прибор учета хранит другое значение</source>
        <translation>• %1 — the write was stopped before the meter's answer, and the meter holds another value</translation>
    </message>
    <message>
        <source>• %1 — запись остановлена до ответа прибора учета, но прибор учета хранит записанное значение</source>
        <translation>• %1 — the write was stopped before the meter's answer, but the meter holds the written value</translation>
    </message>
    <message>
        <source>• %1 — прибор учета ответил: %2</source>
        <translation>• %1 — the meter answered: %2</translation>
    </message>
    <message>
        <source>Запись остановлена</source>
        <translation>Writing stopped</translation>
    </message>
    <message>
        <source>Все значения записаны: прибор учета подтвердил каждую запись, но проверить их чтением не удалось.</source>
        <translation>All values have been written: the meter confirmed each write, but they could not be checked by reading.</translation>
    </message>
    <message>
        <source>Записано, но не проверено чтением:</source>
        <translation>Written, but not checked by reading:</translation>
    </message>
    <message>
        <source>Записано, но прибор учета хранит другое значение (оно показано на странице):</source>
        <translation>Written, but the meter holds another value (shown on the page):</translation>
    </message>
    <message>
        <source>Не подтверждено:</source>
        <translation>Not confirmed:</translation>
    </message>
    <message>
        <source>Не отправлено:</source>
        <translation>Not sent:</translation>
    </message>
    <message>
        <source>Запись прервана отключением от прибора учета.</source>
        <translation>Writing was interrupted by disconnecting from the meter.</translation>
    </message>
    <message>
        <source>Запись прервана: связь с прибором учета потеряна.</source>
        <translation>Writing was interrupted: the connection to the meter was lost.</translation>
    </message>
    <message>
        <source>Чтение записанных значений прервано: связь с прибором учета потеряна.</source>
        <translation>Reading the written values was interrupted: the connection to the meter was lost.</translation>
    </message>
    <message>
        <source>Записанные значения показаны на странице такими, какими их принял прибор учета.</source>
        <translation>The written values are shown on the page as the meter accepted them.</translation>
    </message>
    <message>
        <source>Вместо отклоненных значений на странице показаны значения, прочитанные с прибора учета до записи.</source>
        <translation>In place of the refused values the page shows the values read from the meter before writing.</translation>
    </message>
    <message>
        <source>Вместо отклоненных значений на странице показаны значения, прочитанные с прибора учета после записи.</source>
        <translation>In place of the refused values the page shows the values read from the meter after writing.</translation>
    </message>
    <message>
        <source>Вместо отклоненных значений на странице показаны значения, прочитанные с прибора учета.</source>
        <translation>In place of the refused values the page shows the values read from the meter.</translation>
    </message>
    <message>
        <source>Не все записанные значения удалось прочитать с прибора учета: страница читается заново.</source>
        <translation>Not all written values could be read from the meter: the page is being read again.</translation>
    </message>
    <message>
        <source>Не записанные изменения выделены на странице.</source>
        <translation>The unwritten changes are highlighted on the page.</translation>
    </message>
    <message>
        <source>Не записанные изменения оставлены на странице и выделены: запись можно повторить.</source>
        <translation>The unwritten changes are kept on the page and highlighted: the write can be repeated.</translation>
    </message>
    <message>
        <source>Остальные не записанные изменения выделены на странице.</source>
        <translation>The other unwritten changes are highlighted on the page.</translation>
    </message>
    <message>
        <source>Остальные не записанные изменения оставлены на странице и выделены: запись можно повторить.</source>
        <translation>The other unwritten changes are kept on the page and highlighted: the write can be repeated.</translation>
    </message>
</context>
<context>
    <name>KRDailyProfileButton</name>
    <message>
        <source>Профиль показаний на начало суток</source>
        <translation>Readings profile at the start of the day</translation>
    </message>
</context>
<context>
    <name>KRDailyProfileModel</name>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
</context>
<context>
    <name>KRDailyProfileWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Настройки отображения</source>
        <translation>Display settings</translation>
    </message>
    <message>
        <source>Вт, ВАр, Вт*ч, ВАр*ч</source>
        <translation>W, var, Wh, varh</translation>
    </message>
    <message>
        <source>кВт, кВАр, кВт*ч, кВАр*ч</source>
        <translation>kW, kvar, kWh, kvarh</translation>
    </message>
    <message>
        <source>МВт, МВАр, МВт*ч, МВАр*ч</source>
        <translation>MW, Mvar, MWh, Mvarh</translation>
    </message>
    <message>
        <source>Сумма</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Тариф 1</source>
        <translation>Tariff 1</translation>
    </message>
    <message>
        <source>Тариф 2</source>
        <translation>Tariff 2</translation>
    </message>
    <message>
        <source>Тариф 3</source>
        <translation>Tariff 3</translation>
    </message>
    <message>
        <source>Тариф 4</source>
        <translation>Tariff 4</translation>
    </message>
</context>
<context>
    <name>KRDataCorrectionLogButton</name>
    <message>
        <source>Журнал коррекции данных</source>
        <translation>Data correction log</translation>
    </message>
</context>
<context>
    <name>KRDateTime</name>
    <message>
        <source>Время прибора учета не прочитано: часы не изменены</source>
        <translation>The meter time has not been read: the clock is unchanged</translation>
    </message>
    <message>
        <source>Период интервала профиля мощности не прочитан: установка времени невозможна</source>
        <translation>The power profile interval period has not been read: the time cannot be set</translation>
    </message>
    <message>
        <source>Установка времени через границу интервала профиля мощности в режиме &quot;Считыватель показаний&quot; запрещена!</source>
        <translation>Setting the time across a power profile interval boundary is not allowed at the &quot;Meter reader&quot; access level!</translation>
    </message>
    <message>
        <source>Рекомендуется выполнить сброс профиля мощности!</source>
        <translation>Resetting the power profile is recommended!</translation>
    </message>
</context>
<context>
    <name>KRDateTimeButton</name>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
</context>
<context>
    <name>KRDateTimeWidget</name>
    <message>
        <source>Время прибора учета</source>
        <translation>Meter time</translation>
    </message>
    <message>
        <source>Локальное время</source>
        <translation>Local time</translation>
    </message>
    <message>
        <source>Использовать плавную коррекцию</source>
        <translation>Use gradual correction</translation>
    </message>
    <message>
        <source>Время прибора учета синхронно</source>
        <translation>The meter time is in sync</translation>
    </message>
    <message>
        <source>Рассинхронизация времени прибора учёта составляет</source>
        <translation>The meter time is out of sync by</translation>
    </message>
    <message>
        <source>сек</source>
        <translation>s</translation>
    </message>
    <message>
        <source>Рекомендуется произвести коррекцию времени прибора учёта!</source>
        <translation>Correcting the meter time is recommended!</translation>
    </message>
    <message>
        <source>мин</source>
        <translation>min</translation>
    </message>
    <message>
        <source>Требуется произвести коррекцию времени прибора учёта!</source>
        <translation>The meter time must be corrected!</translation>
    </message>
    <message>
        <source>Время прибора учета не прочитано</source>
        <translation>The meter time has not been read</translation>
    </message>
    <message>
        <source>Время прибора учета сдвинуто на %1 мин: плавная коррекция сдвигает его не более чем на %1 мин за одну запись. Оставшееся расхождение устранит установка времени без плавной коррекции.</source>
        <translation>The meter time has been shifted by %1 min: gradual correction shifts it by no more than %1 min per write. The remaining difference will be removed by setting the time without gradual correction.</translation>
    </message>
</context>
<context>
    <name>KRDescribePushSetupParameters</name>
    <message>
        <source>Отключение питания - начало</source>
        <translation>Power failure - start</translation>
    </message>
    <message>
        <source>Отключение питания - окончание</source>
        <translation>Power failure - end</translation>
    </message>
    <message>
        <source>Обратное включение - начало</source>
        <translation>Reverse connection - start</translation>
    </message>
    <message>
        <source>Обратное включение - окончание</source>
        <translation>Reverse connection - end</translation>
    </message>
    <message>
        <source>Перегрузка - начало</source>
        <translation>Overload - start</translation>
    </message>
    <message>
        <source>Перегрузка - окончание</source>
        <translation>Overload - end</translation>
    </message>
    <message>
        <source>Обратное включение с оборванной нейтралью - начало</source>
        <translation>Reverse connection with broken neutral - start</translation>
    </message>
    <message>
        <source>Обратное включение с оборванной нейтралью - окончание</source>
        <translation>Reverse connection with broken neutral - end</translation>
    </message>
    <message>
        <source>Обрыв нейтрали - начало</source>
        <translation>Broken neutral - start</translation>
    </message>
    <message>
        <source>Обрыв нейтрали - окончание</source>
        <translation>Broken neutral - end</translation>
    </message>
    <message>
        <source>Повышение напряжения - начало</source>
        <translation>Overvoltage - start</translation>
    </message>
    <message>
        <source>Повышение напряжения - окончание</source>
        <translation>Overvoltage - end</translation>
    </message>
    <message>
        <source>Понижение напряжения - начало</source>
        <translation>Undervoltage - start</translation>
    </message>
    <message>
        <source>Понижение напряжения - окончание</source>
        <translation>Undervoltage - end</translation>
    </message>
    <message>
        <source>Повышение частоты - начало</source>
        <translation>Overfrequency - start</translation>
    </message>
    <message>
        <source>Повышение частоты - окончание</source>
        <translation>Overfrequency - end</translation>
    </message>
    <message>
        <source>Понижение частоты - начало</source>
        <translation>Underfrequency - start</translation>
    </message>
    <message>
        <source>Понижение частоты - окончание</source>
        <translation>Underfrequency - end</translation>
    </message>
    <message>
        <source>Воздействие магнитным полем - начало</source>
        <translation>Magnetic field influence - start</translation>
    </message>
    <message>
        <source>Воздействие магнитным полем - окончание</source>
        <translation>Magnetic field influence - end</translation>
    </message>
    <message>
        <source>Открытие крышки клеммной колодки - начало</source>
        <translation>Terminal block cover opened - start</translation>
    </message>
    <message>
        <source>Открытие крышки клеммной колодки - окончание</source>
        <translation>Terminal block cover opened - end</translation>
    </message>
    <message>
        <source>Открытие корпуса счетчика - начало</source>
        <translation>Meter case opened - start</translation>
    </message>
    <message>
        <source>Открытие корпуса счетчика - окончание</source>
        <translation>Meter case opened - end</translation>
    </message>
    <message>
        <source>Возникновение нагрузки при отключенном реле - начало</source>
        <translation>Load with relay disconnected - start</translation>
    </message>
    <message>
        <source>Возникновение нагрузки при отключенном реле - окончание</source>
        <translation>Load with relay disconnected - end</translation>
    </message>
    <message>
        <source>Нарушение чередования фаз - начало</source>
        <translation>Phase sequence error - start</translation>
    </message>
    <message>
        <source>Нарушение чередования фаз - окончание</source>
        <translation>Phase sequence error - end</translation>
    </message>
    <message>
        <source>Изменение настроек - начало</source>
        <translation>Settings change - start</translation>
    </message>
    <message>
        <source>Изменение настроек - окончание</source>
        <translation>Settings change - end</translation>
    </message>
    <message>
        <source>Превышения небаланса токов в фазном и нулевом проводах - начало</source>
        <translation>Phase/neutral current imbalance exceeded - start</translation>
    </message>
    <message>
        <source>Превышения небаланса токов в фазном и нулевом проводах - окончание</source>
        <translation>Phase/neutral current imbalance exceeded - end</translation>
    </message>
    <message>
        <source>Превышение температуры внутри корпуса - начало</source>
        <translation>Internal overtemperature - start</translation>
    </message>
    <message>
        <source>Превышение температуры внутри корпуса - окончание</source>
        <translation>Internal overtemperature - end</translation>
    </message>
    <message>
        <source>Нарушение показателей качества сети - начало</source>
        <translation>Power quality violation - start</translation>
    </message>
    <message>
        <source>Нарушение показателей качества сети - окончание</source>
        <translation>Power quality violation - end</translation>
    </message>
    <message>
        <source>Превышение тангенса</source>
        <translation>tg(φ) exceeded</translation>
    </message>
    <message>
        <source>Батарея разряжена</source>
        <translation>Battery low</translation>
    </message>
    <message>
        <source>Наличие тока при отсутствии напряжения, фаза A</source>
        <translation>Current without voltage, phase A</translation>
    </message>
    <message>
        <source>Наличие тока при отсутствии напряжения, фаза B</source>
        <translation>Current without voltage, phase B</translation>
    </message>
    <message>
        <source>Наличие тока при отсутствии напряжения, фаза C</source>
        <translation>Current without voltage, phase C</translation>
    </message>
</context>
<context>
    <name>KRDeviceParameters</name>
    <message>
        <source>Error device!</source>
        <translation>Error device!</translation>
    </message>
    <message>
        <source>Неверный серийный номер!</source>
        <translation>Invalid serial number!</translation>
    </message>
    <message>
        <source>Серийный номер содержит недопустимый символ «%1»</source>
        <translation>The serial number contains an invalid character “%1”</translation>
    </message>
    <message>
        <source>Коэффициент трансформации по току должен быть от %1 до %2</source>
        <translation>The current transformer ratio must be from %1 to %2</translation>
    </message>
    <message>
        <source>Скорость обмена %1 бит/с не поддерживается прибором учета</source>
        <translation>The meter does not support a baud rate of %1 bit/s</translation>
    </message>
    <message>
        <source>Адрес RS-485 должен быть от %1 до %2</source>
        <translation>The RS-485 address must be from %1 to %2</translation>
    </message>
    <message>
        <source>Запись параметров прибора учета доступна только на уровне доступа «Конфигуратор»</source>
        <translation>Meter parameters can only be written at the “Device configurator” access level</translation>
    </message>
    <message>
        <source>Настройки порта текущего соединения были изменены. Необходимо переподключение к прибору учета с новыми параметрами!</source>
        <translation>The port settings of the current connection have changed. Reconnect to the meter with the new settings!</translation>
    </message>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation>No parameters were changed</translation>
    </message>
</context>
<context>
    <name>KRDeviceParametersButton</name>
    <message>
        <source>Параметры прибора учета</source>
        <translation>Meter parameters</translation>
    </message>
</context>
<context>
    <name>KRDeviceParametersWidget</name>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Модификация прибора учета</source>
        <translation>Meter variant</translation>
    </message>
    <message>
        <source>Идентификационное наименование ПО</source>
        <translation>Software identification name</translation>
    </message>
    <message>
        <source>Номер версии ПО</source>
        <translation>Software version number</translation>
    </message>
    <message>
        <source>Идентификатор ПО</source>
        <translation>Software identifier</translation>
    </message>
    <message>
        <source>Идентификатор не метрологической части ПО</source>
        <translation>Non-metrological software identifier</translation>
    </message>
    <message>
        <source>Алгоритм вычисления идентификатора ПО</source>
        <translation>Software identifier algorithm</translation>
    </message>
    <message>
        <source>Изготовитель</source>
        <translation>Manufacturer</translation>
    </message>
    <message>
        <source>Логическое имя устройства</source>
        <translation>Logical device name</translation>
    </message>
    <message>
        <source>Передаточное число импульсов</source>
        <translation>Meter constant</translation>
    </message>
    <message>
        <source>Коэффициент трансформации по току</source>
        <translation>Current transformer ratio</translation>
    </message>
    <message>
        <source>Коэффициент трансформации по напряжению</source>
        <translation>Voltage transformer ratio</translation>
    </message>
    <message>
        <source>Профиль энергии (мощности), мин</source>
        <translation>Energy (power) profile, min</translation>
    </message>
    <message>
        <source>Профиль мгновенных величин, мин</source>
        <translation>Instantaneous values profile, min</translation>
    </message>
    <message>
        <source>Скорость обмена оптопорта, бит/с</source>
        <translation>Optical port baud rate, bit/s</translation>
    </message>
    <message>
        <source>Скорость обмена RS-485, бит/с</source>
        <translation>RS-485 baud rate, bit/s</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Активная</source>
        <translation>Active</translation>
    </message>
    <message>
        <source>Реактивная</source>
        <translation>Reactive</translation>
    </message>
    <message>
        <source>Режим работы</source>
        <translation>Operating mode</translation>
    </message>
    <message>
        <source>Данные прибора учета</source>
        <translation>Meter data</translation>
    </message>
    <message>
        <source>Коэффициенты</source>
        <translation>Ratios</translation>
    </message>
    <message>
        <source>Периоды профилей</source>
        <translation>Profile periods</translation>
    </message>
    <message>
        <source>Настройки портов</source>
        <translation>Port settings</translation>
    </message>
    <message>
        <source>Настройки поверочного выхода</source>
        <translation>Test output settings</translation>
    </message>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation>No parameters were changed</translation>
    </message>
    <message>
        <source>Рекомендуется выполнить сброс профиля мощности!</source>
        <translation>Resetting the power profile is recommended!</translation>
    </message>
</context>
<context>
    <name>KRDiagnosisButton</name>
    <message>
        <source>Диагностика</source>
        <translation>Diagnostics</translation>
    </message>
</context>
<context>
    <name>KRDiagnosisWidget</name>
    <message>
        <source>Счетчик коррекций (конфигурирований)</source>
        <translation>Correction (configuration) counter</translation>
    </message>
    <message>
        <source>Счетчик вскрытий корпуса</source>
        <translation>Case opening counter</translation>
    </message>
    <message>
        <source>Счетчик вскрытий клеммной крышки</source>
        <translation>Terminal cover opening counter</translation>
    </message>
    <message>
        <source>Счетчик срабатываний датчика магнитного поля</source>
        <translation>Magnetic field sensor trip counter</translation>
    </message>
    <message>
        <source>Счетчик срабатываний реле на размыкание</source>
        <translation>Relay opening counter</translation>
    </message>
    <message>
        <source>Температура внутри корпуса, °С</source>
        <translation>Internal temperature, °C</translation>
    </message>
    <message>
        <source>Заряд батареи, В</source>
        <translation>Battery charge, V</translation>
    </message>
    <message>
        <source>Счетчик внешних воздействий</source>
        <translation>External influence counters</translation>
    </message>
    <message>
        <source>Мгновенные значения</source>
        <translation>Instantaneous values</translation>
    </message>
</context>
<context>
    <name>KRDisplaySettingsButton</name>
    <message>
        <source>Настройка дисплея</source>
        <translation>Display setup</translation>
    </message>
</context>
<context>
    <name>KRDisplaySettingsModel</name>
    <message>
        <source>Циклич.</source>
        <translation>Cyclic</translation>
    </message>
    <message>
        <source>Польз.</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Наименование</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>KRDocumentationMenu</name>
    <message>
        <source>Документация</source>
        <translation>Documentation</translation>
    </message>
    <message>
        <source>/Documents</source>
        <translation>/Documents</translation>
    </message>
    <message>
        <source>Документ &quot;%1&quot; не найден: %2</source>
        <translation>Document &quot;%1&quot; not found: %2</translation>
    </message>
    <message>
        <source>Не удалось открыть документ &quot;%1&quot;. Проверьте, что в системе есть программа для его просмотра.</source>
        <translation>Document &quot;%1&quot; could not be opened. Check that a program to view it is installed.</translation>
    </message>
</context>
<context>
    <name>KRDumpLineEditWidget</name>
    <message>
        <source>Вы уверены, что хотите выполнить сброс значения счетчика выхода напряжения за пределы?</source>
        <translation>Are you sure you want to reset the voltage out-of-range counter?</translation>
    </message>
</context>
<context>
    <name>KRElectricalQualityIndicatorsButton</name>
    <message>
        <source>Показатели качества электрической сети</source>
        <translation>Power quality indicators</translation>
    </message>
</context>
<context>
    <name>KRElectricalQualityIndicatorsWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Время прибора учета</source>
        <translation>Meter time</translation>
    </message>
    <message>
        <source>Локальное время</source>
        <translation>Local time</translation>
    </message>
</context>
<context>
    <name>KREnergyProfileButton</name>
    <message>
        <source>Профиль энергии (мощности)</source>
        <translation>Energy (power) profile</translation>
    </message>
</context>
<context>
    <name>KREnergyProfileModel</name>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>A+, Вт*ч</source>
        <translation>A+, Wh</translation>
    </message>
    <message>
        <source>A-, Вт*ч</source>
        <translation>A-, Wh</translation>
    </message>
    <message>
        <source>P+, ВАр*ч</source>
        <translation>R+, varh</translation>
    </message>
    <message>
        <source>P-, ВАр*ч</source>
        <translation>R-, varh</translation>
    </message>
</context>
<context>
    <name>KREnergyProfileWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Настройки отображения</source>
        <translation>Display settings</translation>
    </message>
    <message>
        <source>Вт, ВАр, Вт*ч, ВАр*ч</source>
        <translation>W, var, Wh, varh</translation>
    </message>
    <message>
        <source>кВт, кВАр, кВт*ч, кВАр*ч</source>
        <translation>kW, kvar, kWh, kvarh</translation>
    </message>
    <message>
        <source>МВт, МВАр, МВт*ч, МВАр*ч</source>
        <translation>MW, Mvar, MWh, Mvarh</translation>
    </message>
    <message>
        <source>Энергия</source>
        <translation>Energy</translation>
    </message>
    <message>
        <source>Мощность</source>
        <translation>Power</translation>
    </message>
    <message>
        <source>Интервал профиля: %1 мин.</source>
        <translation>Profile interval: %1 min</translation>
    </message>
</context>
<context>
    <name>KREventLogModel</name>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Описание события</source>
        <translation>Event description</translation>
    </message>
    <message>
        <source>Время работы ПУ, сек.</source>
        <translation>Meter operating time, s</translation>
    </message>
</context>
<context>
    <name>KREventLogWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>KREventsAccessControl</name>
    <message>
        <source>Интерфейсный модуль</source>
        <translation>Interface module</translation>
    </message>
    <message>
        <source>Оптопорт</source>
        <translation>Optical port</translation>
    </message>
</context>
<context>
    <name>KREventsDataCorrection</name>
    <message>
        <source>Время до установки</source>
        <translation>Time before setting</translation>
    </message>
</context>
<context>
    <name>KREventsTimeCorrection</name>
    <message>
        <source>Коррекция времени. Старое время: </source>
        <translation>Time correction. Old time: </translation>
    </message>
</context>
<context>
    <name>KRExcessReactivePowerLogButton</name>
    <message>
        <source>Журнал превышения реактивной мощности</source>
        <translation>Reactive power excess log</translation>
    </message>
</context>
<context>
    <name>KRExitAction</name>
    <message>
        <source>Выход</source>
        <translation>Exit</translation>
    </message>
    <message>
        <source>Выход из приложения</source>
        <translation>Exit the application</translation>
    </message>
</context>
<context>
    <name>KRExportAction</name>
    <message>
        <source>Экспорт</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Экспорт данных</source>
        <translation>Export data</translation>
    </message>
</context>
<context>
    <name>KRExternalInfluencesLogButton</name>
    <message>
        <source>Журнал внешних воздействий</source>
        <translation>External influences log</translation>
    </message>
</context>
<context>
    <name>KRGroupWidget</name>
    <message>
        <source>Header</source>
        <translation>Header</translation>
    </message>
</context>
<context>
    <name>KRLimiterWidget</name>
    <message>
        <source>Ограничитель</source>
        <translation>Limiter</translation>
    </message>
    <message>
        <source>Включено</source>
        <translation>Enabled</translation>
    </message>
    <message>
        <source>Активный порог</source>
        <translation>Active threshold</translation>
    </message>
    <message>
        <source>Длительность превышения, сек</source>
        <translation>Over-threshold duration, s</translation>
    </message>
    <message>
        <source>Включение нагрузки</source>
        <translation>Load reconnection</translation>
    </message>
    <message>
        <source>Время включения нагрузки, сек</source>
        <translation>Load reconnection time, s</translation>
    </message>
</context>
<context>
    <name>KRLoadControlButton</name>
    <message>
        <source>Управление нагрузкой</source>
        <translation>Load control</translation>
    </message>
</context>
<context>
    <name>KRLoadControlWidget</name>
    <message>
        <source>Состояние реле: </source>
        <translation>Relay state: </translation>
    </message>
    <message>
        <source>Отключено</source>
        <translation>Disconnected</translation>
    </message>
    <message>
        <source>Включено всегда</source>
        <translation>Always connected</translation>
    </message>
    <message>
        <source>Подтверждение включения нагрузки кнопкой</source>
        <translation>Confirm load connection with the button</translation>
    </message>
    <message>
        <source>Разрешить прибору учета включать нагрузку</source>
        <translation>Allow the meter to connect the load</translation>
    </message>
    <message>
        <source>Выбор режима управления</source>
        <translation>Control mode</translation>
    </message>
    <message>
        <source>Включить</source>
        <translation>Connect</translation>
    </message>
    <message>
        <source>Отключить</source>
        <translation>Disconnect</translation>
    </message>
    <message>
        <source>Управление нагрузкой</source>
        <translation>Load control</translation>
    </message>
    <message>
        <source>Открытие крышки корпуса</source>
        <translation>Case cover opening</translation>
    </message>
    <message>
        <source>Открытие клеммной крышки</source>
        <translation>Terminal cover opening</translation>
    </message>
    <message>
        <source>Настройки отключения по внешнему воздействию</source>
        <translation>Disconnection on external influence</translation>
    </message>
    <message>
        <source>Ограничитель по мощности</source>
        <translation>Power limiter</translation>
    </message>
    <message>
        <source>Активный порог, Вт</source>
        <translation>Active threshold, W</translation>
    </message>
    <message>
        <source>Ограничитель по току</source>
        <translation>Current limiter</translation>
    </message>
    <message>
        <source>Активный порог, А</source>
        <translation>Active threshold, A</translation>
    </message>
    <message>
        <source>Ограничитель по напряжению</source>
        <translation>Voltage limiter</translation>
    </message>
    <message>
        <source>Активный порог, В</source>
        <translation>Active threshold, V</translation>
    </message>
    <message>
        <source>Ограничитель по магнитному полю</source>
        <translation>Magnetic field limiter</translation>
    </message>
    <message>
        <source>Ограничитель по температуре</source>
        <translation>Temperature limiter</translation>
    </message>
    <message>
        <source>Активный порог, °С</source>
        <translation>Active threshold, °C</translation>
    </message>
    <message>
        <source>Ограничитель по дифф. току</source>
        <translation>Diff. current limiter</translation>
    </message>
    <message>
        <source>Активный порог, %</source>
        <translation>Active threshold, %</translation>
    </message>
    <message>
        <source>Включено</source>
        <translation>Connected</translation>
    </message>
    <message>
        <source>Готов к включению</source>
        <translation>Ready for connection</translation>
    </message>
    <message>
        <source>Вы уверены, что хотите выполнить включение нагрузки?</source>
        <translation>Are you sure you want to connect the load?</translation>
    </message>
    <message>
        <source>Вы уверены, что хотите выполнить отключение нагрузки?</source>
        <translation>Are you sure you want to disconnect the load?</translation>
    </message>
</context>
<context>
    <name>KRLoadRelayBlockerControlLogButton</name>
    <message>
        <source>Журнал контроля блокиратора реле нагрузки</source>
        <translation>Load relay blocker control log</translation>
    </message>
</context>
<context>
    <name>KRLogAction</name>
    <message>
        <source>Журнал</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Журнал обмена</source>
        <translation>Exchange log</translation>
    </message>
</context>
<context>
    <name>KRLogWidget</name>
    <message>
        <source>Выделить всё</source>
        <translation>Select all</translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
</context>
<context>
    <name>KRMessageBox</name>
    <message>
        <source>Информация</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Предупреждение</source>
        <translation>Warning</translation>
    </message>
    <message>
        <source>Ошибка</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Подтверждение</source>
        <translation>Confirmation</translation>
    </message>
</context>
<context>
    <name>KRMeterSettings</name>
    <message>
        <source>Время прибора учета</source>
        <translation>Meter time</translation>
    </message>
    <message>
        <source>Время прибора учета (плавная коррекция)</source>
        <translation>Meter time (gradual correction)</translation>
    </message>
    <message>
        <source>Номинальное напряжение</source>
        <translation>Nominal voltage</translation>
    </message>
    <message>
        <source>Выход напряжения за пределы: количество</source>
        <translation>Voltage out of range: count</translation>
    </message>
    <message>
        <source>Фиксация превышения напряжения: значение</source>
        <translation>Overvoltage detection: value</translation>
    </message>
    <message>
        <source>Фиксация превышения напряжения: время</source>
        <translation>Overvoltage detection: time</translation>
    </message>
    <message>
        <source>Фиксация понижения напряжения: значение</source>
        <translation>Undervoltage detection: value</translation>
    </message>
    <message>
        <source>Фиксация понижения напряжения: время</source>
        <translation>Undervoltage detection: time</translation>
    </message>
    <message>
        <source>Фиксация превышения частоты: значение</source>
        <translation>Overfrequency detection: value</translation>
    </message>
    <message>
        <source>Фиксация превышения частоты: время</source>
        <translation>Overfrequency detection: time</translation>
    </message>
    <message>
        <source>Фиксация понижения частоты: значение</source>
        <translation>Underfrequency detection: value</translation>
    </message>
    <message>
        <source>Фиксация понижения частоты: время</source>
        <translation>Underfrequency detection: time</translation>
    </message>
    <message>
        <source>Режим работы реле нагрузки</source>
        <translation>Load relay operating mode</translation>
    </message>
    <message>
        <source>Отключение нагрузки</source>
        <translation>Load disconnection</translation>
    </message>
    <message>
        <source>Включение нагрузки</source>
        <translation>Load reconnection</translation>
    </message>
    <message>
        <source>Открытие крышки корпуса</source>
        <translation>Case cover opening</translation>
    </message>
    <message>
        <source>Открытие клеммной крышки</source>
        <translation>Terminal cover opening</translation>
    </message>
    <message>
        <source>Циклический список дисплея</source>
        <translation>Cyclic display list</translation>
    </message>
    <message>
        <source>Пользовательский список дисплея</source>
        <translation>User display list</translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation>Serial number</translation>
    </message>
    <message>
        <source>Коэффициент трансформации по току</source>
        <translation>Current transformer ratio</translation>
    </message>
    <message>
        <source>Профиль энергии (мощности), мин</source>
        <translation>Energy (power) profile, min</translation>
    </message>
    <message>
        <source>Скорость обмена оптопорта, бит/с</source>
        <translation>Optical port baud rate, bit/s</translation>
    </message>
    <message>
        <source>Скорость обмена RS-485, бит/с</source>
        <translation>RS-485 baud rate, bit/s</translation>
    </message>
    <message>
        <source>Адрес</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Настройки поверочного выхода</source>
        <translation>Test output settings</translation>
    </message>
    <message>
        <source>Пароль низкого уровня</source>
        <translation>Low-level password</translation>
    </message>
    <message>
        <source>Пароль высокого уровня</source>
        <translation>High-level password</translation>
    </message>
    <message>
        <source>Заводской режим</source>
        <translation>Factory mode</translation>
    </message>
    <message>
        <source>Очистка профиля энергии (мощности)</source>
        <translation>Clearing the energy (power) profile</translation>
    </message>
    <message>
        <source>Очистка профиля показаний на начало суток</source>
        <translation>Clearing the start-of-day readings profile</translation>
    </message>
    <message>
        <source>Очистка профиля показаний на начало месяца</source>
        <translation>Clearing the start-of-month readings profile</translation>
    </message>
    <message>
        <source>Очистка журнала напряжений</source>
        <translation>Clearing the voltage log</translation>
    </message>
    <message>
        <source>Очистка журнала токов</source>
        <translation>Clearing the current log</translation>
    </message>
    <message>
        <source>Очистка журнала включений/выключений</source>
        <translation>Clearing the power on/off log</translation>
    </message>
    <message>
        <source>Очистка журнала коррекции данных</source>
        <translation>Clearing the data correction log</translation>
    </message>
    <message>
        <source>Очистка журнала внешних воздействий</source>
        <translation>Clearing the external influences log</translation>
    </message>
    <message>
        <source>Очистка журнала контроля доступа</source>
        <translation>Clearing the access control log</translation>
    </message>
    <message>
        <source>Очистка журнала самодиагностики</source>
        <translation>Clearing the self-diagnostics log</translation>
    </message>
    <message>
        <source>Очистка журнала превышения тангенса</source>
        <translation>Clearing the tg(φ) excess log</translation>
    </message>
    <message>
        <source>Очистка журнала параметров качества сети</source>
        <translation>Clearing the power quality parameters log</translation>
    </message>
    <message>
        <source>Очистка журнала коррекции времени</source>
        <translation>Clearing the time correction log</translation>
    </message>
    <message>
        <source>Очистка журнала контроля мощности</source>
        <translation>Clearing the power control log</translation>
    </message>
    <message>
        <source>Очистка журнала контроля блокиратора реле нагрузки</source>
        <translation>Clearing the load relay blocker control log</translation>
    </message>
    <message>
        <source>Сброс счетчика выхода напряжения за пределы</source>
        <translation>Resetting the voltage out-of-range counter</translation>
    </message>
    <message>
        <source>Очистка всех журналов событий</source>
        <translation>Clearing all event logs</translation>
    </message>
    <message>
        <source>Переход в &quot;нормальный&quot; режим</source>
        <translation>Switching to &quot;normal&quot; mode</translation>
    </message>
    <message>
        <source>Запись времени прибора учета</source>
        <translation>Writing the meter's time</translation>
    </message>
    <message>
        <source>Запись параметров контроля электрической сети</source>
        <translation>Writing the power network parameter monitoring settings</translation>
    </message>
    <message>
        <source>Запись параметров управления нагрузкой</source>
        <translation>Writing the load control settings</translation>
    </message>
    <message>
        <source>Запись паролей</source>
        <translation>Writing the passwords</translation>
    </message>
    <message>
        <source>Запись параметров прибора учета</source>
        <translation>Writing the meter parameters</translation>
    </message>
    <message>
        <source>Запись настроек дисплея</source>
        <translation>Writing the display settings</translation>
    </message>
    <message>
        <source>Запись настроек инициативного выхода</source>
        <translation>Writing the push setup</translation>
    </message>
    <message>
        <source>Ограничитель по мощности</source>
        <translation>Power limiter</translation>
    </message>
    <message>
        <source>Ограничитель по току</source>
        <translation>Current limiter</translation>
    </message>
    <message>
        <source>Ограничитель по напряжению</source>
        <translation>Voltage limiter</translation>
    </message>
    <message>
        <source>Ограничитель по магнитному полю</source>
        <translation>Magnetic field limiter</translation>
    </message>
    <message>
        <source>Ограничитель по дифф. току</source>
        <translation>Diff. current limiter</translation>
    </message>
    <message>
        <source>Ограничитель по температуре</source>
        <translation>Temperature limiter</translation>
    </message>
    <message>
        <source>активный порог</source>
        <translation>active threshold</translation>
    </message>
    <message>
        <source>длительность превышения</source>
        <translation>over-threshold duration</translation>
    </message>
    <message>
        <source>время включения нагрузки</source>
        <translation>load reconnection time</translation>
    </message>
    <message>
        <source>Настройки RS-485</source>
        <translation>RS-485 settings</translation>
    </message>
    <message>
        <source>Настройки оптопорта</source>
        <translation>Optical port settings</translation>
    </message>
    <message>
        <source>Настройки интерфейса 1</source>
        <translation>Interface 1 settings</translation>
    </message>
    <message>
        <source>Настройки интерфейса 2</source>
        <translation>Interface 2 settings</translation>
    </message>
    <message>
        <source>передаваемые события</source>
        <translation>transmitted events</translation>
    </message>
    <message>
        <source>интервал задержки выхода</source>
        <translation>output delay interval</translation>
    </message>
    <message>
        <source>количество повторов</source>
        <translation>number of retries</translation>
    </message>
    <message>
        <source>задержка повтора</source>
        <translation>retry delay</translation>
    </message>
</context>
<context>
    <name>KRMonthProfileButton</name>
    <message>
        <source>Профиль показаний на начало месяца</source>
        <translation>Readings profile at the start of the month</translation>
    </message>
</context>
<context>
    <name>KRNetworkQualityBillingIntervalLogButton</name>
    <message>
        <source>Журнал качества сети на расчетный период</source>
        <translation>Power quality log for the billing period</translation>
    </message>
</context>
<context>
    <name>KRNetworkQualityParametersLogButton</name>
    <message>
        <source>Журнал параметров качества сети</source>
        <translation>Power quality parameters log</translation>
    </message>
</context>
<context>
    <name>KROnOffLogButton</name>
    <message>
        <source>Журнал включений и выключений</source>
        <translation>Power on/off log</translation>
    </message>
</context>
<context>
    <name>KRPowerControlLogButton</name>
    <message>
        <source>Журнал контроля мощности</source>
        <translation>Power control log</translation>
    </message>
</context>
<context>
    <name>KRProfileElectricParameters3PhaseWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Векторы в масштабе</source>
        <translation>Vectors to scale</translation>
    </message>
</context>
<context>
    <name>KRProfileElectricParametersButton</name>
    <message>
        <source>Профиль параметров электрической сети</source>
        <translation>Power network parameters profile</translation>
    </message>
</context>
<context>
    <name>KRProfileElectricParametersWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
</context>
<context>
    <name>KRProgrammInformationAction</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
    </message>
</context>
<context>
    <name>KRPushSetup</name>
    <message>
        <source>Интервал задержки выхода, сек</source>
        <translation>Output delay interval, s</translation>
    </message>
    <message>
        <source>%1: список событий не прочитан, настройки не изменены</source>
        <translation>%1: the event list has not been read, the settings are unchanged</translation>
    </message>
    <message>
        <source>Количество повторов</source>
        <translation>Number of retries</translation>
    </message>
    <message>
        <source>Задержка повтора, сек</source>
        <translation>Retry delay, s</translation>
    </message>
    <message>
        <source>RS-485</source>
        <translation>RS-485</translation>
    </message>
    <message>
        <source>Оптопорт</source>
        <translation>Optical port</translation>
    </message>
    <message>
        <source>И1</source>
        <translation>IF1</translation>
    </message>
    <message>
        <source>И2</source>
        <translation>IF2</translation>
    </message>
    <message>
        <source>Отключение питания - начало</source>
        <translation>Power failure - start</translation>
    </message>
    <message>
        <source>Отключение питания - окончание</source>
        <translation>Power failure - end</translation>
    </message>
    <message>
        <source>Обратное включение - начало</source>
        <translation>Reverse connection - start</translation>
    </message>
    <message>
        <source>Обратное включение - окончание</source>
        <translation>Reverse connection - end</translation>
    </message>
    <message>
        <source>Перегрузка - начало</source>
        <translation>Overload - start</translation>
    </message>
    <message>
        <source>Перегрузка - окончание</source>
        <translation>Overload - end</translation>
    </message>
    <message>
        <source>Обратное включение с оборванной нейтралью - начало</source>
        <translation>Reverse connection with broken neutral - start</translation>
    </message>
    <message>
        <source>Обратное включение с оборванной нейтралью - окончание</source>
        <translation>Reverse connection with broken neutral - end</translation>
    </message>
    <message>
        <source>Обрыв нейтрали - начало</source>
        <translation>Broken neutral - start</translation>
    </message>
    <message>
        <source>Обрыв нейтрали - окончание</source>
        <translation>Broken neutral - end</translation>
    </message>
    <message>
        <source>Повышение напряжения - начало</source>
        <translation>Overvoltage - start</translation>
    </message>
    <message>
        <source>Повышение напряжения - окончание</source>
        <translation>Overvoltage - end</translation>
    </message>
    <message>
        <source>Понижение напряжения - начало</source>
        <translation>Undervoltage - start</translation>
    </message>
    <message>
        <source>Понижение напряжения - окончание</source>
        <translation>Undervoltage - end</translation>
    </message>
    <message>
        <source>Повышение частоты - начало</source>
        <translation>Overfrequency - start</translation>
    </message>
    <message>
        <source>Повышение частоты - окончание</source>
        <translation>Overfrequency - end</translation>
    </message>
    <message>
        <source>Понижение частоты - начало</source>
        <translation>Underfrequency - start</translation>
    </message>
    <message>
        <source>Понижение частоты - окончание</source>
        <translation>Underfrequency - end</translation>
    </message>
    <message>
        <source>Воздействие магнитным полем - начало</source>
        <translation>Magnetic field influence - start</translation>
    </message>
    <message>
        <source>Воздействие магнитным полем - окончание</source>
        <translation>Magnetic field influence - end</translation>
    </message>
    <message>
        <source>Открытие крышки клеммной колодки - начало</source>
        <translation>Terminal block cover opened - start</translation>
    </message>
    <message>
        <source>Открытие крышки клеммной колодки - окончание</source>
        <translation>Terminal block cover opened - end</translation>
    </message>
    <message>
        <source>Открытие корпуса счетчика - начало</source>
        <translation>Meter case opened - start</translation>
    </message>
    <message>
        <source>Открытие корпуса счетчика - окончание</source>
        <translation>Meter case opened - end</translation>
    </message>
    <message>
        <source>Возникновение нагрузки при отключенном реле - начало</source>
        <translation>Load with relay disconnected - start</translation>
    </message>
    <message>
        <source>Возникновение нагрузки при отключенном реле - окончание</source>
        <translation>Load with relay disconnected - end</translation>
    </message>
    <message>
        <source>Нарушение чередования фаз - начало</source>
        <translation>Phase sequence error - start</translation>
    </message>
    <message>
        <source>Нарушение чередования фаз - окончание</source>
        <translation>Phase sequence error - end</translation>
    </message>
    <message>
        <source>Изменение настроек - начало</source>
        <translation>Settings change - start</translation>
    </message>
    <message>
        <source>Изменение настроек - окончание</source>
        <translation>Settings change - end</translation>
    </message>
    <message>
        <source>Превышения небаланса токов в фазном и нулевом проводах - начало</source>
        <translation>Phase/neutral current imbalance exceeded - start</translation>
    </message>
    <message>
        <source>Превышения небаланса токов в фазном и нулевом проводах - окончание</source>
        <translation>Phase/neutral current imbalance exceeded - end</translation>
    </message>
    <message>
        <source>Превышение температуры внутри корпуса - начало</source>
        <translation>Internal overtemperature - start</translation>
    </message>
    <message>
        <source>Превышение температуры внутри корпуса - окончание</source>
        <translation>Internal overtemperature - end</translation>
    </message>
    <message>
        <source>Нарушение показателей качества сети - начало</source>
        <translation>Power quality violation - start</translation>
    </message>
    <message>
        <source>Нарушение показателей качества сети - окончание</source>
        <translation>Power quality violation - end</translation>
    </message>
    <message>
        <source>Превышение тангенса</source>
        <translation>tg(φ) exceeded</translation>
    </message>
    <message>
        <source>Батарея разряжена</source>
        <translation>Battery low</translation>
    </message>
    <message>
        <source>Наличие тока при отсутствии напряжения, фаза A</source>
        <translation>Current without voltage, phase A</translation>
    </message>
    <message>
        <source>Наличие тока при отсутствии напряжения, фаза B</source>
        <translation>Current without voltage, phase B</translation>
    </message>
    <message>
        <source>Наличие тока при отсутствии напряжения, фаза C</source>
        <translation>Current without voltage, phase C</translation>
    </message>
    <message>
        <source>%1, %2: допустимы значения от 0 до %3</source>
        <translation>%1, %2: values from 0 to %3 are allowed</translation>
    </message>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation>No parameters were changed</translation>
    </message>
</context>
<context>
    <name>KRPushSetupButton</name>
    <message>
        <source>Настройка инициативного выхода</source>
        <translation>Push setup</translation>
    </message>
</context>
<context>
    <name>KRPushSetupModel</name>
    <message>
        <source>Событие</source>
        <translation>Event</translation>
    </message>
    <message>
        <source>RS-485</source>
        <translation>RS-485</translation>
    </message>
    <message>
        <source>Оптопорт</source>
        <translation>Optical port</translation>
    </message>
    <message>
        <source>И1</source>
        <translation>IF1</translation>
    </message>
    <message>
        <source>И2</source>
        <translation>IF2</translation>
    </message>
</context>
<context>
    <name>KRPushSetupWidget</name>
    <message>
        <source>Настройки RS-485</source>
        <translation>RS-485 settings</translation>
    </message>
    <message>
        <source>Настройки оптопорта</source>
        <translation>Optical port settings</translation>
    </message>
    <message>
        <source>Настройки интерфейса 1</source>
        <translation>Interface 1 settings</translation>
    </message>
    <message>
        <source>Настройки интерфейса 2</source>
        <translation>Interface 2 settings</translation>
    </message>
</context>
<context>
    <name>KRReadAction</name>
    <message>
        <source>Прочитать</source>
        <translation>Read</translation>
    </message>
    <message>
        <source>Прочитать данные</source>
        <translation>Read data</translation>
    </message>
</context>
<context>
    <name>KRRessets</name>
    <message>
        <source>Error clear!</source>
        <translation>Error clear!</translation>
    </message>
</context>
<context>
    <name>KRRessets3PhaseWidget</name>
    <message>
        <source>Профили</source>
        <translation>Profiles</translation>
    </message>
    <message>
        <source>Профиль энергии (мощности)</source>
        <translation>Energy (power) profile</translation>
    </message>
    <message>
        <source>профиля энергии(мощности)</source>
        <translation>the energy (power) profile</translation>
    </message>
    <message>
        <source>Журналы событий</source>
        <translation>Event logs</translation>
    </message>
    <message>
        <source>Все журналы событий</source>
        <translation>All event logs</translation>
    </message>
    <message>
        <source>всех журналов событий</source>
        <translation>all event logs</translation>
    </message>
</context>
<context>
    <name>KRRessetsButton</name>
    <message>
        <source>Сбросы</source>
        <translation>Resets</translation>
    </message>
</context>
<context>
    <name>KRRessetsPage</name>
    <message>
        <source>Очистить</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Вы уверены, что хотите выполнить очистку %1?</source>
        <translation>Are you sure you want to clear %1?</translation>
    </message>
</context>
<context>
    <name>KRRessetsWidget</name>
    <message>
        <source>Профили</source>
        <translation>Profiles</translation>
    </message>
    <message>
        <source>Профиль энергии (мощности)</source>
        <translation>Energy (power) profile</translation>
    </message>
    <message>
        <source>Профиль показаний на начало суток</source>
        <translation>Readings profile at the start of the day</translation>
    </message>
    <message>
        <source>Профиль показаний на начало месяца</source>
        <translation>Readings profile at the start of the month</translation>
    </message>
    <message>
        <source>Журналы событий</source>
        <translation>Event logs</translation>
    </message>
    <message>
        <source>Журнал напряжений</source>
        <translation>Voltage log</translation>
    </message>
    <message>
        <source>Журнал токов</source>
        <translation>Current log</translation>
    </message>
    <message>
        <source>Журнал включений/выключений</source>
        <translation>Power on/off log</translation>
    </message>
    <message>
        <source>Журнал коррекций данных</source>
        <translation>Data correction log</translation>
    </message>
    <message>
        <source>Журнал внешних воздействий</source>
        <translation>External influences log</translation>
    </message>
    <message>
        <source>Журнал контроль доступа</source>
        <translation>Access control log</translation>
    </message>
    <message>
        <source>Журнал самодиагностики</source>
        <translation>Self-diagnostics log</translation>
    </message>
    <message>
        <source>Журнал превышения тангенса</source>
        <translation>tg(φ) excess log</translation>
    </message>
    <message>
        <source>Журнал параметров качества сети</source>
        <translation>Power quality parameters log</translation>
    </message>
    <message>
        <source>Журнал коррекции времени</source>
        <translation>Time correction log</translation>
    </message>
    <message>
        <source>Журнал контроля мощности</source>
        <translation>Power control log</translation>
    </message>
    <message>
        <source>Журнал контроля блокировки реле нагрузки</source>
        <translation>Load relay blocker control log</translation>
    </message>
    <message>
        <source>профиля мощности</source>
        <translation>the power profile</translation>
    </message>
    <message>
        <source>профиля показаний на начало суток</source>
        <translation>the start-of-day readings profile</translation>
    </message>
    <message>
        <source>профиля показаний на начало месяца</source>
        <translation>the start-of-month readings profile</translation>
    </message>
    <message>
        <source>журнала напряжений</source>
        <translation>the voltage log</translation>
    </message>
    <message>
        <source>журнала токов</source>
        <translation>the current log</translation>
    </message>
    <message>
        <source>журнала включений/выключений</source>
        <translation>the power on/off log</translation>
    </message>
    <message>
        <source>журнала коррекции данных</source>
        <translation>the data correction log</translation>
    </message>
    <message>
        <source>журнала внешних воздействий</source>
        <translation>the external influences log</translation>
    </message>
    <message>
        <source>журнала контроля доступа</source>
        <translation>the access control log</translation>
    </message>
    <message>
        <source>журнала самодиагностики</source>
        <translation>the self-diagnostics log</translation>
    </message>
    <message>
        <source>журнала превышения тангенса</source>
        <translation>the tangent excess log</translation>
    </message>
    <message>
        <source>журнала параметров качества сети</source>
        <translation>the power quality parameters log</translation>
    </message>
    <message>
        <source>журнала коррекции времени</source>
        <translation>the time correction log</translation>
    </message>
    <message>
        <source>журнала контроля мощности</source>
        <translation>the power control log</translation>
    </message>
    <message>
        <source>журнала контроля блокиратора реле нагрузки</source>
        <translation>the load relay blocker control log</translation>
    </message>
</context>
<context>
    <name>KRSecurity</name>
    <message>
        <source>Пароли низкого уровня не совпадают!</source>
        <translation>The low-level passwords do not match!</translation>
    </message>
    <message>
        <source>Пароли высокого уровня не совпадают!</source>
        <translation>The high-level passwords do not match!</translation>
    </message>
</context>
<context>
    <name>KRSecurityButton</name>
    <message>
        <source>Безопасность</source>
        <translation>Security</translation>
    </message>
</context>
<context>
    <name>KRSecurityWidget</name>
    <message>
        <source>Пароль низкого уровня доступа (&quot;Считыватель&quot;)</source>
        <translation>Low access level password (&quot;Meter reader&quot;)</translation>
    </message>
    <message>
        <source>Новый пароль</source>
        <translation>New password</translation>
    </message>
    <message>
        <source>Подтверждение пароля</source>
        <translation>Confirm password</translation>
    </message>
    <message>
        <source>Пароль высокого уровня доступа (&quot;Конфигуратор&quot;)</source>
        <translation>High access level password (&quot;Device configurator&quot;)</translation>
    </message>
    <message>
        <source>Пароли низкого уровня не совпадают!</source>
        <translation>The low-level passwords do not match!</translation>
    </message>
    <message>
        <source>Пароли высокого уровня не совпадают!</source>
        <translation>The high-level passwords do not match!</translation>
    </message>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation>No parameters were changed</translation>
    </message>
</context>
<context>
    <name>KRSelectedTimePeriod</name>
    <message>
        <source>Интервал</source>
        <translation>Interval</translation>
    </message>
    <message>
        <source>Предыдущие сутки</source>
        <translation>Previous day</translation>
    </message>
    <message>
        <source>Текущие сутки</source>
        <translation>Current day</translation>
    </message>
    <message>
        <source>Последние 3 суток</source>
        <translation>Last 3 days</translation>
    </message>
    <message>
        <source>Последние 7 суток</source>
        <translation>Last 7 days</translation>
    </message>
    <message>
        <source>Последние 30 суток</source>
        <translation>Last 30 days</translation>
    </message>
    <message>
        <source>Предыдущая неделя</source>
        <translation>Previous week</translation>
    </message>
    <message>
        <source>Текущая неделя</source>
        <translation>Current week</translation>
    </message>
    <message>
        <source>Предыдущий месяц</source>
        <translation>Previous month</translation>
    </message>
    <message>
        <source>Текущий месяц</source>
        <translation>Current month</translation>
    </message>
    <message>
        <source>Предыдущий год</source>
        <translation>Previous year</translation>
    </message>
    <message>
        <source>Текущий год</source>
        <translation>Current year</translation>
    </message>
    <message>
        <source>Пользовательский</source>
        <translation>User&apos;s</translation>
    </message>
    <message>
        <source>Начало</source>
        <translation>Begin</translation>
    </message>
    <message>
        <source>Окончание</source>
        <translation>End</translation>
    </message>
</context>
<context>
    <name>KRSelfDiagnosticLogButton</name>
    <message>
        <source>Журнал самодиагностики</source>
        <translation>Self-diagnostics log</translation>
    </message>
</context>
<context>
    <name>KRServiceFunctionsButton</name>
    <message>
        <source>Сервисные функции</source>
        <translation>Service functions</translation>
    </message>
</context>
<context>
    <name>KRServiceFunctionsWidget</name>
    <message>
        <source>Сервисные функции</source>
        <translation>Service functions</translation>
    </message>
    <message>
        <source>Переход в &quot;нормальный&quot; режим</source>
        <translation>Switch to &quot;normal&quot; mode</translation>
    </message>
    <message>
        <source>Перейти</source>
        <translation>Switch</translation>
    </message>
    <message>
        <source>Вы уверены,что хотите выполнить переход в &quot;нормальный&quot; режим?</source>
        <translation>Are you sure you want to switch to &quot;normal&quot; mode?</translation>
    </message>
</context>
<context>
    <name>KRSettingsPage</name>
    <message>
        <source>не прочитано</source>
        <translation>not read</translation>
    </message>
</context>
<context>
    <name>KRSingleTypeTabWidget</name>
    <message>
        <source>Закрыть текущую вкладку</source>
        <translation>Close current tab</translation>
    </message>
    <message>
        <source>Закрыть все, кроме текущей</source>
        <translation>Close all but current</translation>
    </message>
    <message>
        <source>Закрыть все вкладки</source>
        <translation>Close all tabs</translation>
    </message>
</context>
<context>
    <name>KRSpecialDaysWidget</name>
    <message>
        <source>Особые дни</source>
        <translation>Special days</translation>
    </message>
    <message>
        <source>Открыть расписание особых дней</source>
        <translation>Open special days schedule</translation>
    </message>
    <message>
        <source>Сохранить расписание особых дней</source>
        <translation>Save special days schedule</translation>
    </message>
    <message>
        <source>Добавить элемент</source>
        <translation>Add item</translation>
    </message>
    <message>
        <source>Удалить элемент</source>
        <translation>Delete item</translation>
    </message>
</context>
<context>
    <name>KRStopAction</name>
    <message>
        <source>Стоп</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Остановить сбор</source>
        <translation>Stop the exchange</translation>
    </message>
</context>
<context>
    <name>KRTariffSchedule</name>
    <message>
        <source>Пассивное расписание: имя календаря</source>
        <translation>Passive schedule: calendar name</translation>
    </message>
    <message>
        <source>Пассивное расписание: сезонные расписания</source>
        <translation>Passive schedule: season profiles</translation>
    </message>
    <message>
        <source>Пассивное расписание: недельные расписания</source>
        <translation>Passive schedule: week profiles</translation>
    </message>
    <message>
        <source>Пассивное расписание: суточные расписания</source>
        <translation>Passive schedule: day profiles</translation>
    </message>
    <message>
        <source>Пассивное расписание: дата активации</source>
        <translation>Passive schedule: activation date</translation>
    </message>
    <message>
        <source>Активация пассивного расписания</source>
        <translation>Activation of the passive schedule</translation>
    </message>
    <message>
        <source>Запись пассивного расписания</source>
        <translation>Writing the passive schedule</translation>
    </message>
    <message>
        <source>Запись особых дней</source>
        <translation>Writing the special days</translation>
    </message>
    <message>
        <source>Особые дни</source>
        <translation>Special days</translation>
    </message>
</context>
<context>
    <name>KRTariffScheduleTabWidget</name>
    <message>
        <source>Активное расписание</source>
        <translation>Active schedule</translation>
    </message>
    <message>
        <source>Пассивное расписание</source>
        <translation>Passive schedule</translation>
    </message>
    <message>
        <source>Особые дни</source>
        <translation>Special days</translation>
    </message>
</context>
<context>
    <name>KRTariffScheduleWidget</name>
    <message>
        <source>Имя календаря:</source>
        <translation>Calendar name:</translation>
    </message>
    <message>
        <source>Открыть тарифное расписание</source>
        <translation>Open tariff schedule</translation>
    </message>
    <message>
        <source>Сохранить тарифное расписание</source>
        <translation>Save tariff schedule</translation>
    </message>
    <message>
        <source>Добавить элемент</source>
        <translation>Add item</translation>
    </message>
    <message>
        <source>Удалить элемент</source>
        <translation>Delete item</translation>
    </message>
    <message>
        <source>Суточные расписания</source>
        <translation>Daily schedules</translation>
    </message>
    <message>
        <source>Недельные расписания</source>
        <translation>Weekly schedules</translation>
    </message>
    <message>
        <source>Сезонные расписания</source>
        <translation>Season schedules</translation>
    </message>
    <message>
        <source>Дата активации:</source>
        <translation>Activation date:</translation>
    </message>
    <message>
        <source>не задана</source>
        <translation>not set</translation>
    </message>
</context>
<context>
    <name>KRTimeCorrectionLogButton</name>
    <message>
        <source>Журнал коррекции времени</source>
        <translation>Time correction log</translation>
    </message>
</context>
<context>
    <name>KRToolsAction</name>
    <message>
        <source>Настройки</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Настройки подключения</source>
        <translation>Connection settings</translation>
    </message>
</context>
<context>
    <name>KRTypeValueProxyModel</name>
    <message>
        <source>*ч</source>
        <translation>h</translation>
    </message>
</context>
<context>
    <name>KRVectorDiagram</name>
    <message>
        <source>I</source>
        <translation>I</translation>
    </message>
    <message>
        <source>II</source>
        <translation>II</translation>
    </message>
    <message>
        <source>III</source>
        <translation>III</translation>
    </message>
    <message>
        <source>IV</source>
        <translation>IV</translation>
    </message>
    <message>
        <source>Q</source>
        <translation>Q</translation>
    </message>
    <message>
        <source>P</source>
        <translation>P</translation>
    </message>
</context>
<context>
    <name>KRVectorDiagrammByPhase</name>
    <message>
        <source>U%1</source>
        <translation>U%1</translation>
    </message>
    <message>
        <source>I%1</source>
        <translation>I%1</translation>
    </message>
</context>
<context>
    <name>KRVoltageLogButton</name>
    <message>
        <source>Журнал напряжений</source>
        <translation>Voltage log</translation>
    </message>
</context>
<context>
    <name>KRWriteAction</name>
    <message>
        <source>Записать</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Записать данные</source>
        <translation>Write data</translation>
    </message>
</context>
<context>
    <name>KRWriteOutcome</name>
    <message>
        <source>аппаратный отказ</source>
        <translation>hardware fault</translation>
    </message>
    <message>
        <source>временный отказ</source>
        <translation>temporary failure</translation>
    </message>
    <message>
        <source>чтение или запись запрещены</source>
        <translation>read or write denied</translation>
    </message>
    <message>
        <source>объект не определен</source>
        <translation>object undefined</translation>
    </message>
    <message>
        <source>класс объекта не согласован</source>
        <translation>object class inconsistent</translation>
    </message>
    <message>
        <source>объект недоступен</source>
        <translation>object unavailable</translation>
    </message>
    <message>
        <source>тип не соответствует</source>
        <translation>type mismatch</translation>
    </message>
    <message>
        <source>нарушена область доступа</source>
        <translation>scope of access violated</translation>
    </message>
    <message>
        <source>блок данных недоступен</source>
        <translation>data block unavailable</translation>
    </message>
    <message>
        <source>длительная операция прервана</source>
        <translation>long read aborted</translation>
    </message>
    <message>
        <source>нет длительной операции</source>
        <translation>no long read in progress</translation>
    </message>
    <message>
        <source>длительная запись прервана</source>
        <translation>long write aborted</translation>
    </message>
    <message>
        <source>нет длительной записи</source>
        <translation>no long write in progress</translation>
    </message>
    <message>
        <source>неверный номер блока данных</source>
        <translation>invalid data block number</translation>
    </message>
    <message>
        <source>иная причина</source>
        <translation>other reason</translation>
    </message>
    <message>
        <source>отказ</source>
        <translation>refusal</translation>
    </message>
</context>
<context>
    <name>KRWriteTariffScheduleDialog</name>
    <message>
        <source>Конфигуратор КОРВЕЙН</source>
        <translation>KORVANE Configurator</translation>
    </message>
    <message>
        <source>Запись пассивного расписания</source>
        <translation>Write passive schedule</translation>
    </message>
    <message>
        <source>Выбор записи пассивного расписания</source>
        <translation>Passive schedule write options</translation>
    </message>
    <message>
        <source>Запись</source>
        <translation>Write</translation>
    </message>
    <message>
        <source>Активация</source>
        <translation>Activate</translation>
    </message>
    <message>
        <source>Запись и Активация</source>
        <translation>Write and Activate</translation>
    </message>
    <message>
        <source>Запись специальных дней</source>
        <translation>Write special days</translation>
    </message>
    <message>
        <source>Дата активации: не задана</source>
        <translation>Activation date: not set</translation>
    </message>
    <message>
        <source>Дата активации: %1 (не позже сегодняшней)</source>
        <translation>Activation date: %1 (today or earlier)</translation>
    </message>
    <message>
        <source>Дата активации: %1</source>
        <translation>Activation date: %1</translation>
    </message>
    <message>
        <source>Пассивное расписание будет записано без даты активации: счетчик не сделает его активным сам.</source>
        <translation>The passive schedule will be written without an activation date: the meter will not activate it by itself.</translation>
    </message>
    <message>
        <source>Пассивное расписание будет записано с датой активации %1: эта дата уже наступила, счетчик сделает его активным сразу.</source>
        <translation>The passive schedule will be written with activation date %1: this date has already come, so the meter will activate it at once.</translation>
    </message>
    <message>
        <source>Пассивное расписание будет записано; счетчик сделает его активным %1 в 00:00:00.</source>
        <translation>The passive schedule will be written; the meter will activate it on %1 at 00:00:00.</translation>
    </message>
    <message>
        <source>Пассивное расписание, уже записанное в счетчик, сразу станет активным.</source>
        <translation>The passive schedule already written to the meter will become active at once.</translation>
    </message>
    <message>
        <source>Пассивное расписание будет записано и сразу станет активным.</source>
        <translation>The passive schedule will be written and will become active at once.</translation>
    </message>
    <message>
        <source>Пассивное расписание не изменится.</source>
        <translation>The passive schedule will not change.</translation>
    </message>
    <message>
        <source>Особые дни будут записаны.</source>
        <translation>Special days will be written.</translation>
    </message>
    <message>
        <source>Особые дни не изменятся.</source>
        <translation>Special days will not change.</translation>
    </message>
    <message>
        <source>Ничего не будет записано.</source>
        <translation>Nothing will be written.</translation>
    </message>
    <message>
        <source>Пассивное расписание нельзя записать.</source>
        <translation>The passive schedule cannot be written.</translation>
    </message>
    <message>
        <source>Пассивное расписание счетчика нельзя активировать.</source>
        <translation>The meter's passive schedule cannot be activated.</translation>
    </message>
    <message>
        <source>Пассивное расписание нельзя записать с активацией.</source>
        <translation>The passive schedule cannot be written with activation.</translation>
    </message>
    <message>
        <source>Особые дни нельзя записать.</source>
        <translation>Special days cannot be written.</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>Конфигуратор КОРВЕЙН</source>
        <translation>KORVANE Configurator</translation>
    </message>
    <message>
        <source>Файл настроек %1 поврежден и прочитан не полностью: непрочитанные настройки взяты по умолчанию. Проверьте параметры подключения и сохраните их.</source>
        <translation>The settings file %1 is damaged and was read only in part: the settings not read have their defaults. Check the connection parameters and save them.</translation>
    </message>
    <message>
        <source>Журнал</source>
        <translation>Log</translation>
    </message>
    <message>
        <source>Панель инструментов</source>
        <translation>Toolbar</translation>
    </message>
    <message>
        <source>&amp;Управление</source>
        <translation>&amp;Control</translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>&amp;Помощь</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Нет подключенного прибора учета</source>
        <translation>No meter connected</translation>
    </message>
    <message>
        <source>Нет подключенного прибора учета </source>
        <translation>No meter connected </translation>
    </message>
    <message>
        <source>Устанавливается подключение на </source>
        <translation>Connecting to </translation>
    </message>
    <message>
        <source>%1...</source>
        <translation>%1...</translation>
    </message>
    <message>
        <source>Выполняется отключение от </source>
        <translation>Disconnecting from </translation>
    </message>
    <message>
        <source>Чтение данных с прибора учета </source>
        <translation>Reading data from meter </translation>
    </message>
    <message>
        <source>Запись данных в прибор учета </source>
        <translation>Writing data to meter </translation>
    </message>
    <message>
        <source>Остановка чтения/записи </source>
        <translation>Stopping read/write </translation>
    </message>
    <message>
        <source>Подключен прибор учета </source>
        <translation>Connected to meter </translation>
    </message>
    <message>
        <source> (%1/%2) на </source>
        <translation> (%1/%2) on </translation>
    </message>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>Параметры электрической сети</source>
        <translation>Power network parameters</translation>
    </message>
    <message>
        <source>Энергия</source>
        <translation>Energy</translation>
    </message>
    <message>
        <source>События</source>
        <translation>Events</translation>
    </message>
    <message>
        <source>Управление нагрузкой</source>
        <translation>Load control</translation>
    </message>
    <message>
        <source>Тарифное расписание</source>
        <translation>Tariff schedule</translation>
    </message>
    <message>
        <source>Общие параметры</source>
        <translation>Common settings</translation>
    </message>
    <message>
        <source>— %1</source>
        <translation>— %1</translation>
    </message>
    <message>
        <source>• %1</source>
        <translation>• %1</translation>
    </message>
    <message>
        <source>Уровень доступа подключения не позволяет записывать параметры.</source>
        <translation>The access level of the connection does not allow writing parameters.</translation>
    </message>
    <message>
        <source>Подключен другой прибор учета (%1), а изменения были сделаны для прибора учета %2.</source>
        <translation>Another meter is connected (%1), but the changes were made for meter %2.</translation>
    </message>
    <message>
        <source>Закрыты не записанные изменения:</source>
        <translation>Pages closed with their unwritten changes:</translation>
    </message>
    <message>
        <source>— не записанные изменения оставлены на странице: запись можно повторить после подключения к прибору учета %1</source>
        <translation>— the unwritten changes are kept on the page: the write can be repeated after connecting to meter %1</translation>
    </message>
    <message>
        <source>Файл настроек %1 не прочитан: это не обычный файл (канал, устройство или папка). Настройки взяты по умолчанию; чтобы их можно было сохранить, удалите или переименуйте его.</source>
        <translation>The settings file %1 has not been read: it is not a regular file (a pipe, a device or a folder). The default settings are used; to let them be saved, delete or rename it.</translation>
    </message>
    <message>
        <source>Выполнено отключение от прибора учета.</source>
        <translation>The meter has been disconnected.</translation>
    </message>
    <message>
        <source>Связь со счетчиком прервана.</source>
        <translation>The connection to the meter was lost.</translation>
    </message>
    <message>
        <source>Настройки окна не сохранены в файл %1: %2.</source>
        <translation>The window settings have not been saved to the file %1: %2.</translation>
    </message>
    <message>
        <source>Запись будет повторена при следующем изменении и при выходе.</source>
        <translation>The save will be tried again at the next change and on exit.</translation>
    </message>
</context>
<context>
    <name>OrlitDLMSDevice</name>
    <message>
        <source>Ошибка чтения данных</source>
        <translation>Data read error</translation>
    </message>
    <message>
        <source>Ошибка записи данных</source>
        <translation>Data write error</translation>
    </message>
    <message>
        <source>Не удалось получить ответ от прибора учета в заданное время</source>
        <translation>No response from the meter within the set time</translation>
    </message>
    <message>
        <source>Не удалось прочитать заводской номер прибора учета. Соединение разорвано</source>
        <translation>Could not read the meter serial number. The connection has been closed</translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Дата и время</source>
        <translation>Date and time</translation>
    </message>
    <message>
        <source>U, В</source>
        <translation>U, V</translation>
    </message>
    <message>
        <source>Ua, В</source>
        <translation>Ua, V</translation>
    </message>
    <message>
        <source>Ub, В</source>
        <translation>Ub, V</translation>
    </message>
    <message>
        <source>Uc, В</source>
        <translation>Uc, V</translation>
    </message>
    <message>
        <source>I, А</source>
        <translation>I, A</translation>
    </message>
    <message>
        <source>Ia, А</source>
        <translation>Ia, A</translation>
    </message>
    <message>
        <source>Ib, А</source>
        <translation>Ib, A</translation>
    </message>
    <message>
        <source>Ic, А</source>
        <translation>Ic, A</translation>
    </message>
    <message>
        <source>In, А</source>
        <translation>In, A</translation>
    </message>
    <message>
        <source>F, Гц</source>
        <translation>F, Hz</translation>
    </message>
    <message>
        <source>P, Вт</source>
        <translation>P, W</translation>
    </message>
    <message>
        <source>Pa, Вт</source>
        <translation>Pa, W</translation>
    </message>
    <message>
        <source>Pb, Вт</source>
        <translation>Pb, W</translation>
    </message>
    <message>
        <source>Pc, Вт</source>
        <translation>Pc, W</translation>
    </message>
    <message>
        <source>Q, ВАр</source>
        <translation>Q, var</translation>
    </message>
    <message>
        <source>Qa, ВАр</source>
        <translation>Qa, var</translation>
    </message>
    <message>
        <source>Qb, ВАр</source>
        <translation>Qb, var</translation>
    </message>
    <message>
        <source>Qc, ВАр</source>
        <translation>Qc, var</translation>
    </message>
    <message>
        <source>S, ВА</source>
        <translation>S, VA</translation>
    </message>
    <message>
        <source>Sa, ВА</source>
        <translation>Sa, VA</translation>
    </message>
    <message>
        <source>Sb, ВА</source>
        <translation>Sb, VA</translation>
    </message>
    <message>
        <source>Sc, ВА</source>
        <translation>Sc, VA</translation>
    </message>
    <message>
        <source>cos(φ)</source>
        <translation>cos(φ)</translation>
    </message>
    <message>
        <source>cos(φ)a</source>
        <translation>cos(φ)a</translation>
    </message>
    <message>
        <source>cos(φ)b</source>
        <translation>cos(φ)b</translation>
    </message>
    <message>
        <source>cos(φ)c</source>
        <translation>cos(φ)c</translation>
    </message>
    <message>
        <source>Активная мощность, Вт</source>
        <translation>Active power, W</translation>
    </message>
    <message>
        <source>Реактивная мощность, ВАр</source>
        <translation>Reactive power, var</translation>
    </message>
    <message>
        <source>Полная мощность, ВА</source>
        <translation>Apparent power, VA</translation>
    </message>
    <message>
        <source>Коэффициент мощности, cos(φ)</source>
        <translation>Power factor, cos(φ)</translation>
    </message>
    <message>
        <source>Коэффициент реактивной мощности, tg(φ)</source>
        <translation>Reactive power factor, tg(φ)</translation>
    </message>
    <message>
        <source>Напряжение, В</source>
        <translation>Voltage, V</translation>
    </message>
    <message>
        <source>Ток, А</source>
        <translation>Current, A</translation>
    </message>
    <message>
        <source>Ток нейтрали, А</source>
        <translation>Neutral current, A</translation>
    </message>
    <message>
        <source>Дифференциальный ток, А</source>
        <translation>Differential current, A</translation>
    </message>
    <message>
        <source>Дифференциальный ток, %</source>
        <translation>Differential current, %</translation>
    </message>
    <message>
        <source>Частота, Гц</source>
        <translation>Frequency, Hz</translation>
    </message>
    <message>
        <source>Межфазное напряжение (AB, BC, CA), В</source>
        <translation>Line-to-line voltage (AB, BC, CA), V</translation>
    </message>
    <message>
        <source>Фаза А</source>
        <translation>Phase A</translation>
    </message>
    <message>
        <source>Фаза B</source>
        <translation>Phase B</translation>
    </message>
    <message>
        <source>Фаза C</source>
        <translation>Phase C</translation>
    </message>
    <message>
        <source>Сумма фаз</source>
        <translation>Phase total</translation>
    </message>
    <message>
        <source>Вт, ВАр, Вт*ч, ВАр*ч</source>
        <translation>W, var, Wh, varh</translation>
    </message>
    <message>
        <source>кВт, кВАр, кВт*ч, кВАр*ч</source>
        <translation>kW, kvar, kWh, kvarh</translation>
    </message>
    <message>
        <source>МВт, МВАр, МВт*ч, МВАр*ч</source>
        <translation>MW, Mvar, MWh, Mvarh</translation>
    </message>
    <message>
        <source>к</source>
        <translation>k</translation>
    </message>
    <message>
        <source>М</source>
        <translation>M</translation>
    </message>
    <message>
        <source>Вт</source>
        <translation>W</translation>
    </message>
    <message>
        <source>ВАр</source>
        <translation>var</translation>
    </message>
    <message>
        <source>Отклонение напряжения (%) на интервале усреднения 10 мин.</source>
        <translation>Voltage deviation (%) over a 10 min averaging interval</translation>
    </message>
    <message>
        <source>Отклонение напряжения, фаза A (%) на интервале усреднения 10 мин.</source>
        <translation>Voltage deviation, phase A (%) over a 10 min averaging interval</translation>
    </message>
    <message>
        <source>Отклонение напряжения, фаза B (%) на интервале усреднения 10 мин.</source>
        <translation>Voltage deviation, phase B (%) over a 10 min averaging interval</translation>
    </message>
    <message>
        <source>Отклонение напряжения, фаза C (%) на интервале усреднения 10 мин.</source>
        <translation>Voltage deviation, phase C (%) over a 10 min averaging interval</translation>
    </message>
    <message>
        <source>Отклонение частоты (%) на интервале усреднения 10 сек.</source>
        <translation>Frequency deviation (%) over a 10 s averaging interval</translation>
    </message>
    <message>
        <source>/Reports</source>
        <translation>/Reports</translation>
    </message>
    <message>
        <source>Не удалось создать папку для отчетов &quot;%1&quot;.</source>
        <translation>Could not create the reports folder &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл экспорта &quot;%1&quot;: %2.</source>
        <translation>Could not save the export file &quot;%1&quot;: %2.</translation>
    </message>
    <message>
        <source>Сохранить файл</source>
        <translation>Save file</translation>
    </message>
    <message>
        <source>Excel files (*.xlsx)</source>
        <translation>Excel files (*.xlsx)</translation>
    </message>
    <message>
        <source>Файл экспорта успешно сформирован и сохранен по адресу &quot;%1&quot;</source>
        <translation>The export file has been created and saved as &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; уже существует. Заменить его?</source>
        <translation>The file &quot;%1&quot; already exists. Replace it?</translation>
    </message>
    <message>
        <source>Начало: %1</source>
        <translation>Start: %1</translation>
    </message>
    <message>
        <source>Окончание: %1</source>
        <translation>End: %1</translation>
    </message>
    <message>
        <source>A, Вт*ч</source>
        <translation>A, Wh</translation>
    </message>
    <message>
        <source>A+, Вт*ч</source>
        <translation>A+, Wh</translation>
    </message>
    <message>
        <source>A-, Вт*ч</source>
        <translation>A-, Wh</translation>
    </message>
    <message>
        <source>P, ВАр*ч</source>
        <translation>R, varh</translation>
    </message>
    <message>
        <source>P+, ВАр*ч</source>
        <translation>R+, varh</translation>
    </message>
    <message>
        <source>P-, ВАр*ч</source>
        <translation>R-, varh</translation>
    </message>
    <message>
        <source>А, Вт*ч</source>
        <translation>A, Wh</translation>
    </message>
    <message>
        <source>А+, Вт*ч</source>
        <translation>A+, Wh</translation>
    </message>
    <message>
        <source>А-, Вт*ч</source>
        <translation>A-, Wh</translation>
    </message>
    <message>
        <source>Р, ВАр*ч</source>
        <translation>R, varh</translation>
    </message>
    <message>
        <source>Р+, ВАр*ч</source>
        <translation>R+, varh</translation>
    </message>
    <message>
        <source>Р-, ВАр*ч</source>
        <translation>R-, varh</translation>
    </message>
    <message>
        <source>%1 (Сумма)</source>
        <translation>%1 (Total)</translation>
    </message>
    <message>
        <source>%1 (Тариф %2)</source>
        <translation>%1 (Tariff %2)</translation>
    </message>
    <message>
        <source>Суммарное время отклонения напряжения</source>
        <translation>Total time of voltage deviation</translation>
    </message>
    <message>
        <source>Количество перенапряжений</source>
        <translation>Number of overvoltages</translation>
    </message>
    <message>
        <source>Глубина, В</source>
        <translation>Depth, V</translation>
    </message>
    <message>
        <source>Длительность, сек.</source>
        <translation>Duration, s</translation>
    </message>
    <message>
        <source>R+, ВАр*ч</source>
        <translation>R+, varh</translation>
    </message>
    <message>
        <source>R-, ВАр*ч</source>
        <translation>R-, varh</translation>
    </message>
</context>
<context>
    <name>ScheduleCheck</name>
    <message>
        <source>Неверный номер категории дня %1: допустимы номера от 0 до %2</source>
        <translation>Invalid day category number %1: numbers from 0 to %2 are allowed</translation>
    </message>
    <message>
        <source>Слишком много переключений в категории дня %1: %2, счетчик принимает не более %3</source>
        <translation>Too many switchings in day category %1: %2, the meter accepts at most %3</translation>
    </message>
    <message>
        <source>Не задано время переключения для категории дня %1</source>
        <translation>No switching time set for day category %1</translation>
    </message>
    <message>
        <source>Не выбран тариф для категории дня %1 и времени %2</source>
        <translation>No tariff selected for day category %1 and time %2</translation>
    </message>
    <message>
        <source>Неверный тариф %1 для категории дня %2 и времени %3: допустимы тарифы от 1 до %4</source>
        <translation>Invalid tariff %1 for day category %2 and time %3: tariffs from 1 to %4 are allowed</translation>
    </message>
    <message>
        <source>Два переключения категории дня %1 в одно время %2</source>
        <translation>Two switchings of day category %1 at the same time %2</translation>
    </message>
    <message>
        <source>Слишком длинное имя недельного расписания &quot;%1&quot;: счетчик принимает не более %2 байт</source>
        <translation>Weekly schedule name &quot;%1&quot; is too long: the meter accepts at most %2 bytes</translation>
    </message>
    <message>
        <source>Неверно заданы категории дней для недельного расписания</source>
        <translation>Invalid day categories in the weekly schedule</translation>
    </message>
    <message>
        <source>Недельное расписание &quot;%1&quot; ссылается на несуществующую категорию дня %2</source>
        <translation>Weekly schedule &quot;%1&quot; refers to non-existent day category %2</translation>
    </message>
    <message>
        <source>Слишком длинное имя сезонного расписания &quot;%1&quot;: счетчик принимает не более %2 байт</source>
        <translation>Season schedule name &quot;%1&quot; is too long: the meter accepts at most %2 bytes</translation>
    </message>
    <message>
        <source>Не задано недельное расписание для сезонного расписания</source>
        <translation>No weekly schedule set for the season schedule</translation>
    </message>
    <message>
        <source>Сезонное расписание &quot;%1&quot; ссылается на несуществующее недельное расписание &quot;%2&quot;</source>
        <translation>Season schedule &quot;%1&quot; refers to non-existent weekly schedule &quot;%2&quot;</translation>
    </message>
    <message>
        <source>Не задана дата начала сезонного расписания &quot;%1&quot;</source>
        <translation>No start date set for season schedule &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Слишком длинное имя календаря &quot;%1&quot;: счетчик принимает не более %2 байт</source>
        <translation>Calendar name &quot;%1&quot; is too long: the meter accepts at most %2 bytes</translation>
    </message>
    <message>
        <source>Превышен максимальный размер категорий дней!</source>
        <translation>Maximum number of day categories exceeded!</translation>
    </message>
    <message>
        <source>Превышен максимальный размер недельных профилей!</source>
        <translation>Maximum number of weekly profiles exceeded!</translation>
    </message>
    <message>
        <source>Превышен максимальный размер сезонных профилей!</source>
        <translation>Maximum number of season profiles exceeded!</translation>
    </message>
    <message>
        <source>В пассивном расписании нет ни одного суточного расписания. Счетчик с таким расписанием остался бы без тарифов, оно не будет записано.</source>
        <translation>The passive schedule has no daily schedule. A meter with such a schedule would be left without tariffs, so it will not be written.</translation>
    </message>
    <message>
        <source>В пассивном расписании нет ни одного сезонного расписания. Счетчик с таким расписанием остался бы без тарифов, оно не будет записано.</source>
        <translation>The passive schedule has no season schedule. A meter with such a schedule would be left without tariffs, so it will not be written.</translation>
    </message>
    <message>
        <source>В пассивном расписании, которое хранит счетчик, нет ни одного суточного расписания с переключениями тарифов. Счетчик с таким активным расписанием остался бы без тарифов, активация не будет выполнена.</source>
        <translation>The passive schedule the meter holds has no daily schedule with tariff switches. A meter with such an active schedule would be left without tariffs, so it will not be activated.</translation>
    </message>
    <message>
        <source>В пассивном расписании, которое хранит счетчик, нет ни одного сезонного расписания. Счетчик с таким активным расписанием остался бы без тарифов, активация не будет выполнена.</source>
        <translation>The passive schedule the meter holds has no season schedule. A meter with such an active schedule would be left without tariffs, so it will not be activated.</translation>
    </message>
    <message>
        <source>В записываемом пассивном расписании нет ни одного суточного расписания с переключениями тарифов. Счетчик с таким активным расписанием остался бы без тарифов, запись с активацией не будет выполнена.</source>
        <translation>The passive schedule being written has no daily schedule with tariff switches. A meter with such an active schedule would be left without tariffs, so it will not be written and activated.</translation>
    </message>
    <message>
        <source>В записываемом пассивном расписании нет ни одного сезонного расписания. Счетчик с таким активным расписанием остался бы без тарифов, запись с активацией не будет выполнена.</source>
        <translation>The passive schedule being written has no season schedule. A meter with such an active schedule would be left without tariffs, so it will not be written and activated.</translation>
    </message>
    <message>
        <source>Превышен максимальный размер специальных дней!</source>
        <translation>Maximum number of special days exceeded!</translation>
    </message>
    <message>
        <source>Не задана дата специального дня %1</source>
        <translation>No date set for special day %1</translation>
    </message>
    <message>
        <source>Не выбрана категория дня для даты </source>
        <translation>No day category selected for date </translation>
    </message>
    <message>
        <source>Неверная категория дня %1 для даты &quot;%2&quot;: допустимы номера от 0 до %3</source>
        <translation>Invalid day category %1 for date &quot;%2&quot;: numbers from 0 to %3 are allowed</translation>
    </message>
    <message>
        <source>Неверно задана категория дней для недельного расписания &quot;%1&quot;</source>
        <translation>Wrong day category set for week profile &quot;%1&quot;</translation>
    </message>
</context>
<context>
    <name>ScheduleXmlFile</name>
    <message>
        <source>Не удалось сохранить файл &quot;%1&quot;: %2</source>
        <translation>Could not save file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл &quot;%1&quot;: в тексте есть символ, который нельзя записать в файл XML</source>
        <translation>Could not save file &quot;%1&quot;: the text contains a character that cannot be written to an XML file</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл &quot;%1&quot;: это не обычный файл (канал, устройство или папка)</source>
        <translation>Could not save file &quot;%1&quot;: it is not a regular file (a pipe, a device or a folder)</translation>
    </message>
    <message>
        <source>Не удалось сохранить файл &quot;%1&quot;: файл защищён от записи</source>
        <translation>Could not save file &quot;%1&quot;: the file is write-protected</translation>
    </message>
</context>
<context>
    <name>ScheduleXmlReader</name>
    <message>
        <source>Не удалось открыть файл &quot;%1&quot;: %2</source>
        <translation>Could not open file &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не является файлом %2</source>
        <translation>File &quot;%1&quot; is not a %2 file</translation>
    </message>
    <message>
        <source>неверное значение &quot;%1&quot; в элементе %2</source>
        <translation>invalid value &quot;%1&quot; in element %2</translation>
    </message>
    <message>
        <source>в элементе %1 нет элемента %2</source>
        <translation>element %1 has no element %2</translation>
    </message>
    <message>
        <source>Ошибка в файле &quot;%1&quot;, строка %2: %3</source>
        <translation>Error in file &quot;%1&quot;, line %2: %3</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; слишком велик для расписания счетчика: %2 байт, допустимо не более %3</source>
        <translation>File &quot;%1&quot; is too large for a meter schedule: %2 bytes, at most %3 are allowed</translation>
    </message>
    <message>
        <source>элемент %1 внутри элемента %1</source>
        <translation>element %1 inside element %1</translation>
    </message>
    <message>
        <source>Не удалось открыть файл &quot;%1&quot;: это не обычный файл (канал, устройство или папка)</source>
        <translation>Could not open file &quot;%1&quot;: it is not a regular file (a pipe, a device or a folder)</translation>
    </message>
</context>
<context>
    <name>SeasonScheduleTableModel</name>
    <message>
        <source>Наименование</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Начало действия</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Недельное расписание</source>
        <translation>Weekly schedule</translation>
    </message>
</context>
<context>
    <name>SpecialDaysTableModel</name>
    <message>
        <source>Дата</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Суточное расписание</source>
        <translation>Daily schedule</translation>
    </message>
</context>
<context>
    <name>SpecialDaysXmlIOStream</name>
    <message>
        <source>специальных дней</source>
        <translation>special days</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не может быть загружен: %2</source>
        <translation>File &quot;%1&quot; cannot be loaded: %2</translation>
    </message>
</context>
<context>
    <name>TariffSchedule</name>
    <message>
        <source>последний день</source>
        <translation>last day</translation>
    </message>
    <message>
        <source>предпоследний день</source>
        <translation>second-to-last day</translation>
    </message>
    <message>
        <source>начало летнего времени</source>
        <translation>start of summer time</translation>
    </message>
    <message>
        <source>конец летнего времени</source>
        <translation>end of summer time</translation>
    </message>
    <message>
        <source>Пн</source>
        <translation>Mon</translation>
    </message>
    <message>
        <source>Вт</source>
        <translation>Tue</translation>
    </message>
    <message>
        <source>Ср</source>
        <translation>Wed</translation>
    </message>
    <message>
        <source>Чт</source>
        <translation>Thu</translation>
    </message>
    <message>
        <source>Пт</source>
        <translation>Fri</translation>
    </message>
    <message>
        <source>Сб</source>
        <translation>Sat</translation>
    </message>
    <message>
        <source>Вс</source>
        <translation>Sun</translation>
    </message>
    <message>
        <source>Январь</source>
        <translation>January</translation>
    </message>
    <message>
        <source>Февраль</source>
        <translation>February</translation>
    </message>
    <message>
        <source>Март</source>
        <translation>March</translation>
    </message>
    <message>
        <source>Апрель</source>
        <translation>April</translation>
    </message>
    <message>
        <source>Май</source>
        <translation>May</translation>
    </message>
    <message>
        <source>Июнь</source>
        <translation>June</translation>
    </message>
    <message>
        <source>Июль</source>
        <translation>July</translation>
    </message>
    <message>
        <source>Август</source>
        <translation>August</translation>
    </message>
    <message>
        <source>Сентябрь</source>
        <translation>September</translation>
    </message>
    <message>
        <source>Октябрь</source>
        <translation>October</translation>
    </message>
    <message>
        <source>Ноябрь</source>
        <translation>November</translation>
    </message>
    <message>
        <source>Декабрь</source>
        <translation>December</translation>
    </message>
</context>
<context>
    <name>TariffScheduleXmlIOStream</name>
    <message>
        <source>Нет расписания для сохранения</source>
        <translation>No schedule to save</translation>
    </message>
    <message>
        <source>Нет расписания для загрузки</source>
        <translation>No schedule to load</translation>
    </message>
    <message>
        <source>тарифного расписания</source>
        <translation>tariff schedule</translation>
    </message>
    <message>
        <source>дата активации без года</source>
        <translation>activation date without a year</translation>
    </message>
    <message>
        <source>в файле нет расписания</source>
        <translation>the file has no schedule</translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не может быть загружен: %2</source>
        <translation>File &quot;%1&quot; cannot be loaded: %2</translation>
    </message>
    <message>
        <source>категория дня %1 повторяется</source>
        <translation>day category %1 is repeated</translation>
    </message>
    <message>
        <source>недельное расписание &quot;%1&quot; повторяется</source>
        <translation>weekly schedule &quot;%1&quot; is repeated</translation>
    </message>
    <message>
        <source>сезонное расписание &quot;%1&quot; повторяется</source>
        <translation>season schedule &quot;%1&quot; is repeated</translation>
    </message>
</context>
<context>
    <name>TimeTariffTableModel</name>
    <message>
        <source>Начало действия тарифа</source>
        <translation>Tariff start</translation>
    </message>
    <message>
        <source>Тариф</source>
        <translation>Tariff</translation>
    </message>
</context>
<context>
    <name>TraceFile</name>
    <message>
        <source>Обмен с прибором учета не записывается в файл %1: это не обычный файл (канал, устройство или папка). Чтобы обмен записывался, удалите или переименуйте его.</source>
        <translation>The exchange with the meter is not written to file %1: it is not a regular file (a pipe, a device or a folder). To have the exchange written, delete or rename it.</translation>
    </message>
</context>
<context>
    <name>WeeklyScheduleTableModel</name>
    <message>
        <source>Наименование</source>
        <translation>Name</translation>
    </message>
</context>
<context>
    <name>XlsxDocument</name>
    <message>
        <source>папка недоступна для записи</source>
        <translation>the folder is not writable</translation>
    </message>
    <message>
        <source>недостаточно памяти</source>
        <translation>not enough memory</translation>
    </message>
    <message>
        <source>файл не удалось записать</source>
        <translation>the file could not be written</translation>
    </message>
    <message>
        <source>файл занят или на его месте папка</source>
        <translation>the file is in use or a folder stands in its place</translation>
    </message>
</context>
<context>
    <name>XmlSettingsHelper</name>
    <message>
        <source>в настройках есть текст, который нельзя записать в файл XML</source>
        <translation>the settings hold text that cannot be written to an XML file</translation>
    </message>
    <message>
        <source>это не обычный файл (канал, устройство или папка)</source>
        <translation>it is not a regular file (a pipe, a device or a folder)</translation>
    </message>
    <message>
        <source>файл защищён от записи</source>
        <translation>the file is write-protected</translation>
    </message>
</context>
<context>
    <name>krTerminal</name>
    <message>
        <source>Номер телефона модема может содержать только цифры, пробелы и символы + * # , P T W</source>
        <translation>The modem phone number may hold only digits, blanks and the characters + * # , P T W</translation>
    </message>
    <message>
        <source>Не удалось получить ответ от модема</source>
        <translation>No response from the modem</translation>
    </message>
    <message>
        <source>Телефонная линия прибора учета занята (BUSY)</source>
        <translation>The meter phone line is busy (BUSY)</translation>
    </message>
    <message>
        <source>Модем прибора учета не установил соединение (NO CARRIER)</source>
        <translation>The meter modem did not establish a connection (NO CARRIER)</translation>
    </message>
    <message>
        <source>Модем прибора учета не отвечает на вызов (NO ANSWER)</source>
        <translation>The meter modem does not answer the call (NO ANSWER)</translation>
    </message>
    <message>
        <source>Нет сигнала готовности телефонной линии (NO DIALTONE)</source>
        <translation>No dial tone on the phone line (NO DIALTONE)</translation>
    </message>
    <message>
        <source>Модем отклонил команду (ERROR)</source>
        <translation>The modem rejected the command (ERROR)</translation>
    </message>
    <message>
        <source>Модем не установил соединение (%1)</source>
        <translation>The modem did not establish a connection (%1)</translation>
    </message>
</context>
</TS>
