/*
 * Holds the captions of the quantities and phases, plus the table that turns each result key into
 * its (quantity, phase) pair and back. The three static maps are built while this file's statics
 * are initialised, before the three const objects defined after them; those objects hold no state
 * and only read the maps. The caption lookups return an empty text for a value they have no entry
 * for, while the key lookup falls back to a fixed pair.
 */
#include "readingpages/krcurrentelectricparameters.h"

#include "readingpages/krreadingpage.h"

#include <utility>

using KRReadingPage::widgetText;

// The value stays invalid until the model sets one.
KRParameter::KRParameter(QString caption, QVariant value) : caption(std::move(caption)), value(std::move(value)) {}

QMap<CurrentElectricParameter, QString> KRCurrentElectricParameters::map =
    KRCurrentElectricParameters::inizializationMap();
QMap<CurrentElectricParameterByPhase, DiscribeElectricParameterByPhase> DiscribeElectricParametersByPhase::map =
    DiscribeElectricParametersByPhase::inizializationMap();
QMap<Phase, QString> HeaderPhase::map = HeaderPhase::inizializationMap();

const KRCurrentElectricParameters currentElectricParameter;
const DiscribeElectricParametersByPhase discribeElectricParametersByPhase;
const HeaderPhase headerPhase;

// Twelve captions, one for each enumerator of CurrentElectricParameter; each text ends with its
// unit or symbol after the comma.
QMap<CurrentElectricParameter, QString> KRCurrentElectricParameters::inizializationMap()
{
    QMap<CurrentElectricParameter, QString> captions;
    captions.insert(ActivePower, widgetText(QT_TRANSLATE_NOOP("QWidget", "Активная мощность, Вт")));
    captions.insert(ReactivePower, widgetText(QT_TRANSLATE_NOOP("QWidget", "Реактивная мощность, ВАр")));
    captions.insert(ApparentPower, widgetText(QT_TRANSLATE_NOOP("QWidget", "Полная мощность, ВА")));
    captions.insert(PowerFactor, widgetText(QT_TRANSLATE_NOOP("QWidget", "Коэффициент мощности, cos(φ)")));
    captions.insert(ReactivePowerFactor,
                    widgetText(QT_TRANSLATE_NOOP("QWidget", "Коэффициент реактивной мощности, tg(φ)")));
    captions.insert(Voltage, widgetText(QT_TRANSLATE_NOOP("QWidget", "Напряжение, В")));
    captions.insert(Current, widgetText(QT_TRANSLATE_NOOP("QWidget", "Ток, А")));
    captions.insert(NeutralCurrent, widgetText(QT_TRANSLATE_NOOP("QWidget", "Ток нейтрали, А")));
    captions.insert(DifferentialCurrent, widgetText(QT_TRANSLATE_NOOP("QWidget", "Дифференциальный ток, А")));
    captions.insert(DifferentialCurrentPercent, widgetText(QT_TRANSLATE_NOOP("QWidget", "Дифференциальный ток, %")));
    captions.insert(Frequency, widgetText(QT_TRANSLATE_NOOP("QWidget", "Частота, Гц")));
    captions.insert(LineVoltage, widgetText(QT_TRANSLATE_NOOP("QWidget", "Межфазное напряжение (AB, BC, CA), В")));
    return captions;
}

QString KRCurrentElectricParameters::name(CurrentElectricParameter parameter) const
{
    // QMap::value gives an empty QString for a parameter with no entry.
    return map.value(parameter);
}

QMap<CurrentElectricParameterByPhase, DiscribeElectricParameterByPhase>
DiscribeElectricParametersByPhase::inizializationMap()
{
    // Keys 0 to 34 in order: voltage, current, active, reactive and apparent power, and power
    // factor each take four keys for phases A, B, C and the sum. Then come frequency, the three
    // line voltages, reactive power factor on four keys, and the neutral and the two differential
    // currents on the sum only.
    QMap<CurrentElectricParameterByPhase, DiscribeElectricParameterByPhase> pairs;
    pairs.insert(CurrentElectricParameterByPhase(0), {Voltage, PhaseA});
    pairs.insert(CurrentElectricParameterByPhase(1), {Voltage, PhaseB});
    pairs.insert(CurrentElectricParameterByPhase(2), {Voltage, PhaseC});
    pairs.insert(CurrentElectricParameterByPhase(3), {Voltage, PhaseSum});
    pairs.insert(CurrentElectricParameterByPhase(4), {Current, PhaseA});
    pairs.insert(CurrentElectricParameterByPhase(5), {Current, PhaseB});
    pairs.insert(CurrentElectricParameterByPhase(6), {Current, PhaseC});
    pairs.insert(CurrentElectricParameterByPhase(7), {Current, PhaseSum});
    pairs.insert(CurrentElectricParameterByPhase(8), {ActivePower, PhaseA});
    pairs.insert(CurrentElectricParameterByPhase(9), {ActivePower, PhaseB});
    pairs.insert(CurrentElectricParameterByPhase(10), {ActivePower, PhaseC});
    pairs.insert(CurrentElectricParameterByPhase(11), {ActivePower, PhaseSum});
    pairs.insert(CurrentElectricParameterByPhase(12), {ReactivePower, PhaseA});
    pairs.insert(CurrentElectricParameterByPhase(13), {ReactivePower, PhaseB});
    pairs.insert(CurrentElectricParameterByPhase(14), {ReactivePower, PhaseC});
    pairs.insert(CurrentElectricParameterByPhase(15), {ReactivePower, PhaseSum});
    pairs.insert(CurrentElectricParameterByPhase(16), {ApparentPower, PhaseA});
    pairs.insert(CurrentElectricParameterByPhase(17), {ApparentPower, PhaseB});
    pairs.insert(CurrentElectricParameterByPhase(18), {ApparentPower, PhaseC});
    pairs.insert(CurrentElectricParameterByPhase(19), {ApparentPower, PhaseSum});
    pairs.insert(CurrentElectricParameterByPhase(20), {PowerFactor, PhaseA});
    pairs.insert(CurrentElectricParameterByPhase(21), {PowerFactor, PhaseB});
    pairs.insert(CurrentElectricParameterByPhase(22), {PowerFactor, PhaseC});
    pairs.insert(CurrentElectricParameterByPhase(23), {PowerFactor, PhaseSum});
    pairs.insert(CurrentElectricParameterByPhase(24), {Frequency, PhaseSum});
    // No LineVoltage key has PhaseSum, so the sum column of that row never gets a value.
    pairs.insert(CurrentElectricParameterByPhase(25), {LineVoltage, PhaseA});
    pairs.insert(CurrentElectricParameterByPhase(26), {LineVoltage, PhaseB});
    pairs.insert(CurrentElectricParameterByPhase(27), {LineVoltage, PhaseC});
    pairs.insert(CurrentElectricParameterByPhase(28), {ReactivePowerFactor, PhaseA});
    pairs.insert(CurrentElectricParameterByPhase(29), {ReactivePowerFactor, PhaseB});
    pairs.insert(CurrentElectricParameterByPhase(30), {ReactivePowerFactor, PhaseC});
    pairs.insert(CurrentElectricParameterByPhase(31), {ReactivePowerFactor, PhaseSum});
    pairs.insert(CurrentElectricParameterByPhase(32), {NeutralCurrent, PhaseSum});
    pairs.insert(CurrentElectricParameterByPhase(33), {DifferentialCurrent, PhaseSum});
    pairs.insert(CurrentElectricParameterByPhase(34), {DifferentialCurrentPercent, PhaseSum});
    return pairs;
}

DiscribeElectricParameterByPhase
DiscribeElectricParametersByPhase::discribeParameter(CurrentElectricParameterByPhase key) const
{
    // A key outside 0 to 34 yields the pair of key 8, active power on phase A, so the result alone
    // cannot tell the two apart.
    return map.value(key, {ActivePower, PhaseA});
}

bool DiscribeElectricParametersByPhase::parameter(const DiscribeElectricParameterByPhase& pair,
                                                  CurrentElectricParameterByPhase& key) const
{
    // A linear scan in key order; each pair appears here once, so at most one key matches. For
    // example, {Current, PhaseB} gives key 5.
    for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
        if (entry.value() == pair) {
            key = entry.key();
            return true;
        }
    }
    return false;
}

QMap<Phase, QString> HeaderPhase::inizializationMap()
{
    QMap<Phase, QString> headers;
    headers.insert(PhaseA, widgetText(QT_TRANSLATE_NOOP("QWidget", "Фаза А")));
    headers.insert(PhaseB, widgetText(QT_TRANSLATE_NOOP("QWidget", "Фаза B")));
    headers.insert(PhaseC, widgetText(QT_TRANSLATE_NOOP("QWidget", "Фаза C")));
    headers.insert(PhaseSum, widgetText(QT_TRANSLATE_NOOP("QWidget", "Сумма фаз")));
    return headers;
}

QString HeaderPhase::header(Phase phase) const
{
    return map.value(phase);
}
