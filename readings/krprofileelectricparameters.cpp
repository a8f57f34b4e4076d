/*
 * Holds one instant-values profile row as a map from column key to value, and builds the column
 * captions once into a static map shared by every header object. The caption table is filled while
 * static members are initialised, by walking the enum from ProfileDateTime to ProfileCosC and
 * translating each marked caption in the "QWidget" context; header() only reads that map.
 */
#include "readings/krprofileelectricparameters.h"

#include <QCoreApplication>

QVariant KRProfileElectricParameter::value(ProfileElectricParameter key) const
{
    return values.value(key);
}

void KRProfileElectricParameter::setValue(ProfileElectricParameter key, const QVariant& value)
{
    // insert replaces any value already held for the key, so setting a column twice keeps only the
    // last value.
    values.insert(key, value);
}

// Filled by calling inizializationMap during static initialisation; header() reads this shared
// map, so every KRHeaderProfileElectricParameters object gives the same captions.
QMap<ProfileElectricParameter, QString> KRHeaderProfileElectricParameters::map =
    KRHeaderProfileElectricParameters::inizializationMap();
KRHeaderProfileElectricParameters headerProfileElectricParameters;

QMap<ProfileElectricParameter, QString> KRHeaderProfileElectricParameters::inizializationMap()
{
    static const char* const captions[] = {
        QT_TRANSLATE_NOOP("QWidget", "Дата и время"), QT_TRANSLATE_NOOP("QWidget", "U, В"),
        QT_TRANSLATE_NOOP("QWidget", "Ua, В"),        QT_TRANSLATE_NOOP("QWidget", "Ub, В"),
        QT_TRANSLATE_NOOP("QWidget", "Uc, В"),        QT_TRANSLATE_NOOP("QWidget", "I, А"),
        QT_TRANSLATE_NOOP("QWidget", "Ia, А"),        QT_TRANSLATE_NOOP("QWidget", "Ib, А"),
        QT_TRANSLATE_NOOP("QWidget", "Ic, А"),        QT_TRANSLATE_NOOP("QWidget", "In, А"),
        QT_TRANSLATE_NOOP("QWidget", "F, Гц"),        QT_TRANSLATE_NOOP("QWidget", "P, Вт"),
        QT_TRANSLATE_NOOP("QWidget", "Pa, Вт"),       QT_TRANSLATE_NOOP("QWidget", "Pb, Вт"),
        QT_TRANSLATE_NOOP("QWidget", "Pc, Вт"),       QT_TRANSLATE_NOOP("QWidget", "Q, ВАр"),
        QT_TRANSLATE_NOOP("QWidget", "Qa, ВАр"),      QT_TRANSLATE_NOOP("QWidget", "Qb, ВАр"),
        QT_TRANSLATE_NOOP("QWidget", "Qc, ВАр"),      QT_TRANSLATE_NOOP("QWidget", "S, ВА"),
        QT_TRANSLATE_NOOP("QWidget", "Sa, ВА"),       QT_TRANSLATE_NOOP("QWidget", "Sb, ВА"),
        QT_TRANSLATE_NOOP("QWidget", "Sc, ВА"),       QT_TRANSLATE_NOOP("QWidget", "cos(φ)"),
        QT_TRANSLATE_NOOP("QWidget", "cos(φ)a"),      QT_TRANSLATE_NOOP("QWidget", "cos(φ)b"),
        QT_TRANSLATE_NOOP("QWidget", "cos(φ)c")};
    QMap<ProfileElectricParameter, QString> captionMap;
    // The array is indexed by the enum value, so its order must follow the enum: captions[5] is
    // the caption of ProfileI. There are 27 entries, one for each key from 0 to 26.
    for (int key = ProfileDateTime; key <= ProfileCosC; ++key)
        captionMap.insert(ProfileElectricParameter(key), QCoreApplication::translate("QWidget", captions[key]));
    return captionMap;
}

QString KRHeaderProfileElectricParameters::header(ProfileElectricParameter key) const
{
    return map.value(key);
}
