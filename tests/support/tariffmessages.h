#pragma once

#include <QString>

// The tariff page's line for a passive calendar written but not active, as the reads after the
// write show it: %1 the activation date, %2 the meter's time.
inline QString passiveWrittenTimeToCome()
{
    return QStringLiteral("Пассивное расписание записано в счетчик, но еще не активно: дата активации %1 "
                          "по часам счетчика еще не наступила (время счетчика %2).");
}

// %1 the activation date.
inline QString passiveWrittenNotCarriedOut()
{
    return QStringLiteral(
        "Пассивное расписание записано в счетчик, но еще не активно: дата активации %1 по часам счетчика наступила, "
        "а счетчик работает по прежнему активному расписанию. Сделать его активным можно командой «Записать», "
        "выбрав «Активация».");
}
