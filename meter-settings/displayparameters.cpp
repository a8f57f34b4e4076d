/*
 * Turns a display element number into the caption the user reads. Elements with a fixed caption
 * come from one table. Every other element belongs to a group of five consecutive numbers keyed by
 * its first element, and its caption is the group's base caption plus a suffix for the sum or for
 * tariffs 1 to 4. All strings are only marked with QT_TRANSLATE_NOOP under one context so Qt's
 * tools extract them. They are translated only when displayElementCaption looks them up.
 */
#include "meter-settings/displayparameters.h"

#include <QCoreApplication>
#include <QMap>

namespace {

// Indexed by an element's offset from the first element of its group: 0 is the sum and 1 to 4 are
// the tariffs. A group therefore spans exactly five numbers.
const char* const tariffSuffixes[] = {
    QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", ", сумма"), QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", ", тариф 1"),
    QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", ", тариф 2"), QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", ", тариф 3"),
    QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", ", тариф 4")};

// Captions of the elements that stand alone.
const QMap<int, const char*>& singleCaptions()
{
    // A function-local static is built once on first use and returned by reference, so repeated
    // lookups do not rebuild the map. It covers 1 to 28, 44, 45 and 96 to 112.
    static const QMap<int, const char*> captions{
        {1, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Дата и время")},
        {2, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Серийный номер")},
        {3, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Напряжение")},
        {4, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Ток")},
        {5, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Напряжение, фаза A")},
        {6, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Напряжение, фаза B")},
        {7, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Напряжение, фаза C")},
        {8, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Ток, фаза A")},
        {9, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Ток, фаза B")},
        {10, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Ток, фаза C")},
        {11, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Ток, нейтрали")},
        {12, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Частота сети")},
        {13, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Коэффициент мощности cos(φ)")},
        {14, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Коэффициент мощности cos(φ), фаза A")},
        {15, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Коэффициент мощности cos(φ), фаза B")},
        {16, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Коэффициент мощности cos(φ), фаза C")},
        {17, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Полная мощность")},
        {18, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Полная мощность, фаза A")},
        {19, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Полная мощность, фаза B")},
        {20, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Полная мощность, фаза C")},
        {21, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Активная мощность")},
        {22, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Активная мощность, фаза A")},
        {23, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Активная мощность, фаза B")},
        {24, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Активная мощность, фаза C")},
        {25, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Реактивная мощность")},
        {26, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Реактивная мощность, фаза A")},
        {27, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Реактивная мощность, фаза B")},
        {28, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Реактивная мощность, фаза C")},
        {44, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Показания прибора учета Р+ с нарастающим итогом")},
        {45, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Показания прибора учета Р- с нарастающим итогом")},
        {96, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Текущий тариф")},
        {97, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Количество ошибок ПКЭ с момента последней очистки журнала")},
        {98, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Дата последнего события ПКЭ")},
        {99, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Время последнего события ПКЭ")},
        {100, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators",
                                "Количество вскрытий крышек корпуса/клеммников с момента последней очистки журнала")},
        {101, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators",
                                "Количество магнитных воздействий с момента последней очистки журнала")},
        {102, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Признак наличия диагностической ошибки")},
        {103, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Битовая маска состояния диагностики")},
        {104, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Направление энергии")},
        {105, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Признак наличия напряжения батареи")},
        {106, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Признак наличия напряжения")},
        {107, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Текущий квадрант энергии")},
        {108, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Признак вскрытия клеммной крышки")},
        {109, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Признак вскрытия крышки корпуса счетчика")},
        {110, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Дата и время последнего отклонения напряжения")},
        {111, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Количество отклонений напряжения")},
        {112, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Управление отключением")},
    };
    return captions;
}

// Groups of five: the sum, then tariffs 1 to 4, from the first element on.
const QMap<int, const char*>& tariffGroupCaptions()
{
    // The keys step by five from 29 to 39 and from 46 to 91. Together with the single captions,
    // this covers every number from 1 to 112 exactly once.
    static const QMap<int, const char*> captions{
        {29, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Показания прибора учета Aabs с нарастающим итогом")},
        {34, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Показания прибора учета A+ с нарастающим итогом")},
        {39, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Показания прибора учета A- с нарастающим итогом")},
        {46, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Показания прибора учета А+ на начало текущего месяца")},
        {51, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Показания прибора учета А- на начало текущего месяца")},
        {56, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Показания прибора учета Р+ на начало текущего месяца")},
        {61, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Показания прибора учета Р- на начало текущего месяца")},
        {66, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Энергия А+, потребленная за текущий месяц")},
        {71, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Энергия А-, потребленная за текущий месяц")},
        {76, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Энергия А+, потребленная за предыдущий месяц")},
        {81, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Энергия А-, потребленная за предыдущий месяц")},
        {86, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Энергия Р+, потребленная за предыдущий месяц")},
        {91, QT_TRANSLATE_NOOP("KRBaseDeviceIndicators", "Энергия Р-, потребленная за предыдущий месяц")},
    };
    return captions;
}

}  // namespace

// Returns an empty string for a number outside the enum's range and never indexes a table for it.
QString displayElementCaption(int element)
{
    // Must match the context given to QT_TRANSLATE_NOOP above, or translate() finds no translation
    // and returns the source text.
    const char* const context = "KRBaseDeviceIndicators";
    if (element < IndicatorFirst || element > IndicatorLast)
        return QString();
    // value() yields nullptr for an absent key, so a grouped element falls through to the group
    // lookup.
    if (const char* caption = singleCaptions().value(element, nullptr))
        return QCoreApplication::translate(context, caption);
    // upperBound gives the first group key above the element. For example, 37 gives 39, and
    // stepping back gives 34, the group it belongs to. The offset is 37 - 34 = 3, which selects
    // the tariff 3 suffix.
    auto group = tariffGroupCaptions().upperBound(element);
    // Stepping back is possible because every number below 29 has a single caption and never
    // reaches this line. Each grouped number lies at most four above its key, since 44 and 45 are
    // found earlier, so the suffix index stays between 0 and 4.
    --group;
    // The base caption and the suffix are translated separately and joined, so each part needs
    // only one translation.
    return QCoreApplication::translate(context, group.value())
           + QCoreApplication::translate(context, tariffSuffixes[element - group.key()]);
}
