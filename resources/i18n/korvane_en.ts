<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
<context>
    <name>CalendarDelegate</name>
    <message>
        <source>
Дата&quot;%1&quot; уже используется</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ColorTableModel</name>
    <message>
        <source>Идентификатор</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Цвет</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>GXCommunicator</name>
    <message>
        <source>Ошибка чтения данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка доступа: Проверьте параметры подключения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось открыть порт %1: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка сервиса DLMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подтвержденная служебная ошибка DLMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка соединения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось отправить данные</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не реализовано</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый параметр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сервер не инициализирован</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недостаточно доступной памяти</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пакет не является ответом на отправленный пакет</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимое логическое имя</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HDLC-адрес клиента не задан</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>HDLC-адрес сервера не задан</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не HDLC кадр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неверный номер версии DLMS</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Адреса клиентов не совпадают</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Адреса серверов не совпадают</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>CRC не совпадает</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неверный ответ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый тег</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка кодирования. Недостаточно данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отклонено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Временно отклонено</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>DLMS error: Причина не указана</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Имя механизма аутентификации не распознано</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Требуется имя механизма аутентификации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сбой аутентификации</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Требуется аутентификация</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недопустимый идентификатор вызова</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Значение счетчика вызовов слишком мало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка расшифровки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Клиент пытается подключиться к неправильному пакету безопасности</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неизвестная ошибка</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRBaseDeviceIndicators</name>
    <message>
        <source>, сумма</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, тариф 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, тариф 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, тариф 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>, тариф 4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата и время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Серийный номер</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Напряжение</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ток</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Напряжение, фаза A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Напряжение, фаза B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Напряжение, фаза C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ток, фаза A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ток, фаза B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ток, фаза C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ток, нейтрали</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Частота сети</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэффициент мощности cos(φ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэффициент мощности cos(φ), фаза A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэффициент мощности cos(φ), фаза B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэффициент мощности cos(φ), фаза C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Полная мощность</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Полная мощность, фаза A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Полная мощность, фаза B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Полная мощность, фаза C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Активная мощность</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Активная мощность, фаза A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Активная мощность, фаза B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Активная мощность, фаза C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Реактивная мощность</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Реактивная мощность, фаза A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Реактивная мощность, фаза B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Реактивная мощность, фаза C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показания прибора учета Р+ с нарастающим итогом</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показания прибора учета Р- с нарастающим итогом</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Текущий тариф</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Количество ошибок ПКЭ с момента последней очистки журнала</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата последнего события ПКЭ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время последнего события ПКЭ</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Количество вскрытий крышек корпуса/клеммников с момента последней очистки журнала</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Количество магнитных воздействий с момента последней очистки журнала</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Признак наличия диагностической ошибки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Битовая маска состояния диагностики</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Направление энергии</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Признак наличия напряжения батареи</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Признак наличия напряжения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Текущий квадрант энергии</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Признак вскрытия клеммной крышки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Признак вскрытия крышки корпуса счетчика</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата и время последнего отклонения напряжения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Количество отклонений напряжения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Управление отключением</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показания прибора учета Aabs с нарастающим итогом</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показания прибора учета A+ с нарастающим итогом</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показания прибора учета A- с нарастающим итогом</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показания прибора учета А+ на начало текущего месяца</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показания прибора учета А- на начало текущего месяца</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показания прибора учета Р+ на начало текущего месяца</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Показания прибора учета Р- на начало текущего месяца</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Энергия А+, потребленная за текущий месяц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Энергия А-, потребленная за текущий месяц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Энергия А+, потребленная за предыдущий месяц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Энергия А-, потребленная за предыдущий месяц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Энергия Р+, потребленная за предыдущий месяц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Энергия Р-, потребленная за предыдущий месяц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Возможен выбор только %1 объектов для каждого профиля!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation type="unfinished"></translation>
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
</context>
<context>
    <name>KRContainerData</name>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Значение %1 (%2) не может быть записано в прибор учета: допустимы числа от 0 до 4294967295 единиц счета</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRCurrentElectricParameterButton</name>
    <message>
        <source>Текущие параметры электрической сети</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRCurrentElectricParameters3PhaseModel</name>
    <message>
        <source>Наименование</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRCurrentElectricParameters3PhaseWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время прибора учета</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Локальное время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Векторы в масштабе</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRCurrentElectricParametersWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время прибора учета</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Локальное время</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRCurrentEnergyReadingsButton</name>
    <message>
        <source>Текущие показания</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRCurrentEnergyReadingsModel</name>
    <message>
        <source>Активная энергия (А), Вт*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Активная энергия, импорт (А+), Вт*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Активная энергия, экспорт (А-), Вт*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Реактивная энергия (Р), ВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Реактивная энергия, импорт (Р+), ВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Реактивная энергия, экспорт (Р-), ВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRCurrentEnergyReadingsWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время прибора учета</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Локальное время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройки отображения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вт, ВАр, Вт*ч, ВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>кВт, кВАр, кВт*ч, кВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>МВт, МВАр, МВт*ч, МВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRCurrentLogButton</name>
    <message>
        <source>Журнал токов</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRCurrentValue</name>
    <message>
        <source>Error device!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRDLMSContainerManager</name>
    <message>
        <source>Задача %1 не поддерживается программой</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRDailyProfileButton</name>
    <message>
        <source>Профиль показаний на начало суток</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRDailyProfileModel</name>
    <message>
        <source>Дата и время</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRDailyProfileWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройки отображения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вт, ВАр, Вт*ч, ВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>кВт, кВАр, кВт*ч, кВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>МВт, МВАр, МВт*ч, МВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сумма</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тариф 1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тариф 2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тариф 3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тариф 4</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRDataCorrectionLogButton</name>
    <message>
        <source>Журнал коррекции данных</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRDateTime</name>
    <message>
        <source>Время прибора учета не прочитано: часы не изменены</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Период интервала профиля мощности не прочитан: установка времени невозможна</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Установка времени через границу интервала профиля мощности в режиме &quot;Считыватель показаний&quot; запрещена!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Рекомендуется выполнить сброс профиля мощности!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRDateTimeButton</name>
    <message>
        <source>Дата и время</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRDeviceParameters</name>
    <message>
        <source>Error device!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неверный серийный номер!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Серийный номер содержит недопустимый символ «%1»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Коэффициент трансформации по току должен быть от %1 до %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Скорость обмена %1 бит/с не поддерживается прибором учета</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Адрес RS-485 должен быть от %1 до %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запись параметров прибора учета доступна только на уровне доступа «Конфигуратор»</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройки порта текущего соединения были изменены. Необходимо переподключение к прибору учета с новыми параметрами!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation type="unfinished"></translation>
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
    <name>KRElectricalQualityIndicatorsButton</name>
    <message>
        <source>Показатели качества электрической сети</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRElectricalQualityIndicatorsWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время прибора учета</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Локальное время</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KREnergyProfileButton</name>
    <message>
        <source>Профиль энергии (мощности)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KREnergyProfileModel</name>
    <message>
        <source>Дата и время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A+, Вт*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>A-, Вт*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P+, ВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P-, ВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KREnergyProfileWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Настройки отображения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Вт, ВАр, Вт*ч, ВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>кВт, кВАр, кВт*ч, кВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>МВт, МВАр, МВт*ч, МВАр*ч</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Энергия</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Мощность</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Интервал профиля: %1 мин.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KREventLogModel</name>
    <message>
        <source>Дата и время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Описание события</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Время работы ПУ, сек.</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KREventLogWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KREventsAccessControl</name>
    <message>
        <source>Интерфейсный модуль</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Оптопорт</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KREventsDataCorrection</name>
    <message>
        <source>Время до установки</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KREventsTimeCorrection</name>
    <message>
        <source>Коррекция времени. Старое время: </source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRExcessReactivePowerLogButton</name>
    <message>
        <source>Журнал превышения реактивной мощности</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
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
    <name>KRLoadRelayBlockerControlLogButton</name>
    <message>
        <source>Журнал контроля блокиратора реле нагрузки</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Копировать</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Очистить</source>
        <translation type="unfinished"></translation>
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
    <name>KRMonthProfileButton</name>
    <message>
        <source>Профиль показаний на начало месяца</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRNetworkQualityBillingIntervalLogButton</name>
    <message>
        <source>Журнал качества сети на расчетный период</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRNetworkQualityParametersLogButton</name>
    <message>
        <source>Журнал параметров качества сети</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KROnOffLogButton</name>
    <message>
        <source>Журнал включений и выключений</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRPowerControlLogButton</name>
    <message>
        <source>Журнал контроля мощности</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRProfileElectricParameters3PhaseWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Векторы в масштабе</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRProfileElectricParametersButton</name>
    <message>
        <source>Профиль параметров электрической сети</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRProfileElectricParametersWidget</name>
    <message>
        <source>Form</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Количество повторов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Задержка повтора, сек</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>RS-485</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Оптопорт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>И1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>И2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отключение питания - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Отключение питания - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обратное включение - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обратное включение - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Перегрузка - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Перегрузка - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обратное включение с оборванной нейтралью - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обратное включение с оборванной нейтралью - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обрыв нейтрали - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Обрыв нейтрали - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повышение напряжения - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повышение напряжения - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Понижение напряжения - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Понижение напряжения - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повышение частоты - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Повышение частоты - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Понижение частоты - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Понижение частоты - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Воздействие магнитным полем - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Воздействие магнитным полем - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открытие крышки клеммной колодки - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открытие крышки клеммной колодки - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открытие корпуса счетчика - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открытие корпуса счетчика - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Возникновение нагрузки при отключенном реле - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Возникновение нагрузки при отключенном реле - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нарушение чередования фаз - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нарушение чередования фаз - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изменение настроек - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Изменение настроек - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышения небаланса токов в фазном и нулевом проводах - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышения небаланса токов в фазном и нулевом проводах - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышение температуры внутри корпуса - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышение температуры внутри корпуса - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нарушение показателей качества сети - начало</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нарушение показателей качества сети - окончание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышение тангенса</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Батарея разряжена</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Наличие тока при отсутствии напряжения, фаза A</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Наличие тока при отсутствии напряжения, фаза B</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Наличие тока при отсутствии напряжения, фаза C</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1, %2: допустимы значения от 0 до %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не было внесено изменений в параметры</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRSecurity</name>
    <message>
        <source>Пароли низкого уровня не совпадают!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Пароли высокого уровня не совпадают!</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRSingleTypeTabWidget</name>
    <message>
        <source>Закрыть текущую вкладку</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрыть все, кроме текущей</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Закрыть все вкладки</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRSpecialDaysWidget</name>
    <message>
        <source>Особые дни</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть расписание особых дней</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить расписание особых дней</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Добавить элемент</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Удалить элемент</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Открыть файл</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>XML files (*.xml)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сохранить файл</source>
        <translation type="unfinished"></translation>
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
        <source>Неверный номер категории дня %1: допустимы номера от 0 до %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не задано время переключения для категории дня %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не выбран тариф для категории дня %1 и времени %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неверный тариф %1 для категории дня %2 и времени %3: допустимы тарифы от 1 до %4</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Два переключения категории дня %1 в одно время %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неверно заданы категории дней для недельного расписания</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недельное расписание &quot;%1&quot; ссылается на несуществующую категорию дня %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не задано недельное расписание для сезонного расписания</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Сезонное расписание &quot;%1&quot; ссылается на несуществующее недельное расписание &quot;%2&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не задана дата начала сезонного расписания &quot;%1&quot;</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не задана дата специального дня %1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не выбрана категория дня для даты </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Неверная категория дня %1 для даты &quot;%2&quot;: допустимы номера от 0 до %3</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышен максимальный размер специальных дней!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышен максимальный размер категорий дней!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышен максимальный размер недельных профилей!</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Превышен максимальный размер сезонных профилей!</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRTimeCorrectionLogButton</name>
    <message>
        <source>Журнал коррекции времени</source>
        <translation type="unfinished"></translation>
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
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRVectorDiagram</name>
    <message>
        <source>I</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>II</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>III</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>IV</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Q</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRVectorDiagrammByPhase</name>
    <message>
        <source>U%1</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I%1</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>KRVoltageLogButton</name>
    <message>
        <source>Журнал напряжений</source>
        <translation type="unfinished"></translation>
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
    <name>MainWindow</name>
    <message>
        <source>Конфигуратор КОРВЕЙН</source>
        <translation type="unfinished">KORVANE Configurator</translation>
    </message>
    <message>
        <source>Журнал</source>
        <translation type="unfinished">Log</translation>
    </message>
    <message>
        <source>Панель инструментов</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Управление</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Настройки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>&amp;Помощь</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет подключенного прибора учета</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет подключенного прибора учета </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Устанавливается подключение на </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>%1...</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Выполняется отключение от </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Чтение данных с прибора учета </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Запись данных в прибор учета </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Остановка чтения/записи </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Подключен прибор учета </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source> (%1/%2) на </source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Дата и время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Параметры электрической сети</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Энергия</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>События</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Управление нагрузкой</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тарифное расписание</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Общие параметры</source>
        <translation type="unfinished">Common settings</translation>
    </message>
</context>
<context>
    <name>OrlitDLMSDevice</name>
    <message>
        <source>Ошибка чтения данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка записи данных</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось получить ответ от прибора учета в заданное время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось прочитать заводской номер прибора учета. Соединение разорвано</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>QWidget</name>
    <message>
        <source>Дата и время</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>U, В</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ua, В</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ub, В</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Uc, В</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>I, А</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ia, А</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ib, А</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ic, А</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>In, А</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>F, Гц</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>P, Вт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pa, Вт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pb, Вт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Pc, Вт</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Q, ВАр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qa, ВАр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qb, ВАр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Qc, ВАр</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>S, ВА</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sa, ВА</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sb, ВА</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Sc, ВА</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cos(φ)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cos(φ)a</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cos(φ)b</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>cos(φ)c</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScheduleXmlFile</name>
    <message>
        <source>Не удалось сохранить файл &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>ScheduleXmlReader</name>
    <message>
        <source>Не удалось открыть файл &quot;%1&quot;: %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Файл &quot;%1&quot; не является файлом %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>неверное значение &quot;%1&quot; в элементе %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>в элементе %1 нет элемента %2</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Ошибка в файле &quot;%1&quot;, строка %2: %3</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SeasonScheduleTableModel</name>
    <message>
        <source>Наименование</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Начало действия</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Недельное расписание</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpecialDaysTableModel</name>
    <message>
        <source>Дата</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Суточное расписание</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>SpecialDaysXmlIOStream</name>
    <message>
        <source>специальных дней</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TariffScheduleXmlIOStream</name>
    <message>
        <source>Нет расписания для сохранения</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет расписания для загрузки</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>тарифного расписания</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>TimeTariffTableModel</name>
    <message>
        <source>Начало действия тарифа</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Тариф</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>WeeklyScheduleTableModel</name>
    <message>
        <source>Наименование</source>
        <translation type="unfinished"></translation>
    </message>
</context>
<context>
    <name>krTerminal</name>
    <message>
        <source>Номер телефона модема может содержать только цифры, пробелы и символы + * # , P T W</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Не удалось получить ответ от модема</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Телефонная линия прибора учета занята (BUSY)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модем прибора учета не установил соединение (NO CARRIER)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модем прибора учета не отвечает на вызов (NO ANSWER)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Нет сигнала готовности телефонной линии (NO DIALTONE)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модем отклонил команду (ERROR)</source>
        <translation type="unfinished"></translation>
    </message>
    <message>
        <source>Модем не установил соединение (%1)</source>
        <translation type="unfinished"></translation>
    </message>
</context>
</TS>
