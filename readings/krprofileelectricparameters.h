#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// Columns of one instant-values profile row.
enum ProfileElectricParameter {
    ProfileDateTime = 0,
    ProfileU = 1, ProfileUa = 2, ProfileUb = 3, ProfileUc = 4,
    ProfileI = 5, ProfileIa = 6, ProfileIb = 7, ProfileIc = 8, ProfileIn = 9,
    ProfileF = 10,
    ProfileP = 11, ProfilePa = 12, ProfilePb = 13, ProfilePc = 14,
    ProfileQ = 15, ProfileQa = 16, ProfileQb = 17, ProfileQc = 18,
    ProfileS = 19, ProfileSa = 20, ProfileSb = 21, ProfileSc = 22,
    ProfileCos = 23, ProfileCosA = 24, ProfileCosB = 25, ProfileCosC = 26
};

// One row of the instant-values profile: key 0 holds the row's QDateTime, the other keys numbers.
// A key the container did not set is absent.
class KRProfileElectricParameter
{
public:
    // An invalid QVariant for a key the row does not hold; the key is not added.
    QVariant value(ProfileElectricParameter key) const;
    void setValue(ProfileElectricParameter key, const QVariant& value);

private:
    QMap<ProfileElectricParameter, QVariant> values;
};

// The column captions of the profile, in Russian: the table is built while static objects are made,
// before any translator exists.
class KRHeaderProfileElectricParameters
{
public:
    static QMap<ProfileElectricParameter, QString> inizializationMap();
    // Empty for a key outside the table; the key is not added.
    QString header(ProfileElectricParameter key) const;

    static QMap<ProfileElectricParameter, QString> map;
};

extern KRHeaderProfileElectricParameters headerProfileElectricParameters;
