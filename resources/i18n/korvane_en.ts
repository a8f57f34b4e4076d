<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB" sourcelanguage="ru_RU">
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
    <name>KRGroupWidget</name>
    <message>
        <source>Header</source>
        <translation>Header</translation>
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
    <name>KRProgrammInformationAction</name>
    <message>
        <source>О программе</source>
        <translation>About</translation>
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
        <translation>User's</translation>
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
</TS>
