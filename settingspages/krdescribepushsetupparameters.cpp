/*
 * Names the push events a page lists: the constructor numbers a fixed table of event names
 * consecutively from PushFirst and stores each translated name in a map. FieldValue looks a name
 * up, and a number without an entry gives an empty string. Names are translated once, when the
 * object is built, so a language switched later does not reach an existing object.
 */
#include "settingspages/krdescribepushsetupparameters.h"

#include <QCoreApplication>

KRDescribePushSetupParameters::KRDescribePushSetupParameters()
{
    // QT_TRANSLATE_NOOP only marks each text for extraction under this context, and the loop below
    // translates it in the same context. The position in the table is the event number: adding or
    // removing an entry in the middle shifts the number of every entry after it.
    static const char* const events[] = {
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Отключение питания - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Отключение питания - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Обратное включение - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Обратное включение - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Перегрузка - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Перегрузка - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Обратное включение с оборванной нейтралью - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Обратное включение с оборванной нейтралью - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Обрыв нейтрали - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Обрыв нейтрали - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Повышение напряжения - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Повышение напряжения - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Понижение напряжения - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Понижение напряжения - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Повышение частоты - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Повышение частоты - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Понижение частоты - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Понижение частоты - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Воздействие магнитным полем - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Воздействие магнитным полем - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Открытие крышки клеммной колодки - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Открытие крышки клеммной колодки - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Открытие корпуса счетчика - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Открытие корпуса счетчика - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Возникновение нагрузки при отключенном реле - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Возникновение нагрузки при отключенном реле - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Нарушение чередования фаз - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Нарушение чередования фаз - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Изменение настроек - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Изменение настроек - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Превышения небаланса токов в фазном и нулевом проводах - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Превышения небаланса токов в фазном и нулевом проводах - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Превышение температуры внутри корпуса - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Превышение температуры внутри корпуса - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Нарушение показателей качества сети - начало"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Нарушение показателей качества сети - окончание"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Превышение тангенса"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Батарея разряжена"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Наличие тока при отсутствии напряжения, фаза A"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Наличие тока при отсутствии напряжения, фаза B"),
        QT_TRANSLATE_NOOP("KRDescribePushSetupParameters", "Наличие тока при отсутствии напряжения, фаза C"),
    };
    // The first name gets PushFirst and each next one gets the following number, cast to the enum
    // without checking that the value is named there.
    int number = PushFirst;
    for (const char* name : events)
        names.insert(static_cast<pushSetupElements>(number++),
                     QCoreApplication::translate("KRDescribePushSetupParameters", name));
}

// QMap::value returns an empty QString for a number with no name.
QString KRDescribePushSetupParameters::FieldValue(pushSetupElements element) const
{
    return names.value(element);
}
