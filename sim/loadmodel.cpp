/*
 * Models the consumer as a pure function of wall-clock seconds and the noise key, with no state
 * changing after construction. energy turns a time into wall seconds, integrates a sinusoidal
 * daily power curve in closed form from installation and splits the result over tariffs by fixed
 * shares. instant builds per-phase loads from the same kind of curve plus hashed noise and picks
 * one quantity out of them. meanPower feeds both paths, and mix/noise turn the key and the second
 * into repeatable pseudo-random values.
 */
#include "sim/loadmodel.h"

#include <QMap>
#include <QtMath>

#include <cmath>

namespace {

const double daySeconds = 86400.0;
// Relative amplitude of the daily curve: power runs from mean*(1-0.45) to mean*(1+0.45), e.g. 1320
// to 3480 W at 2400 W, so it never goes negative and counters only grow.
const double dailySwing = 0.45;
// Meters of the files were installed in 2020; counters start there.
const qint64 installedAt = qint64(QDate(2000, 1, 1).daysTo(QDate(2020, 1, 1))) * 86400;

}

// Any phase count but 3 becomes 1 and any tariff count but 8 becomes 4, so tariffShare only ever
// indexes its two tables.
LoadModel::LoadModel(quint32 noiseKey, int phases, int tariffCount)
    : noiseKeyValue(noiseKey), phaseCount(phases == 3 ? 3 : 1), tariffs(tariffCount == 8 ? 8 : 4)
{
}

qint64 LoadModel::wallSeconds(const QDateTime& time)
{
    // Milliseconds are dropped by integer division; e.g. 2000-01-02 01:00:30 gives 86400 + 3630 =
    // 90030.
    return qint64(QDate(2000, 1, 1).daysTo(time.date())) * 86400 + time.time().msecsSinceStartOfDay() / 1000;
}

QDateTime LoadModel::fromWallSeconds(qint64 seconds)
{
    // Floor division for negatives: -1 gives days = -((1 + 86399) / 86400) = -1 and rest 86399,
    // i.e. 1999-12-31 23:59:59, where plain division would give day 0 and a negative rest.
    const qint64 days = seconds >= 0 ? seconds / 86400 : -((-seconds + 86399) / 86400);
    const qint64 rest = seconds - days * 86400;
    return QDateTime(QDate(2000, 1, 1).addDays(days), QTime(0, 0).addSecs(int(rest)), Qt::LocalTime);
}

quint32 LoadModel::mix(quint32 a, quint32 b, quint32 c)
{
    // The three keys are combined, then alternating xor-shifts and multiplications stir the bits
    // of all of them through the result.
    quint32 h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

double LoadModel::noise(quint32 a, quint32 b, quint32 c)
{
    // Maps 0 to -1, 2^31 to 0 and 2^32-1 to just under 1.
    return double(mix(a, b, c)) / 2147483648.0 - 1.0;
}

double LoadModel::meanPower(const QString& quantity) const
{
    // A three-phase consumer averages 2400 W and a single-phase one 650 W; export and reactive
    // quantities are fixed fractions of that, and unknown names get 0, so their counters stay at
    // zero.
    const double import = phaseCount == 3 ? 2400.0 : 650.0;
    if (quantity == QLatin1String("A+"))
        return import;
    if (quantity == QLatin1String("A-"))
        return import * 0.015;
    if (quantity == QLatin1String("R+"))
        return import * 0.38;
    if (quantity == QLatin1String("R-"))
        return import * 0.04;
    return 0;
}

double LoadModel::tariffShare(int tariff) const
{
    static const double four[] = {0.42, 0.31, 0.17, 0.10};
    static const double eight[] = {0.24, 0.19, 0.15, 0.12, 0.10, 0.08, 0.07, 0.05};
    // Tariffs outside 1..tariffs read zero. Each table sums to exactly 1.00, so the tariff
    // counters share the whole energy.
    if (tariff < 1 || tariff > tariffs)
        return 0;
    return tariffs == 8 ? eight[tariff - 1] : four[tariff - 1];
}

// Energy of P(s) = mean * (1 + swing * sin(w s + phi)) from installation to s, in Wh.
double LoadModel::integral(const QString& quantity, qint64 seconds) const
{
    // Times before installation clamp to 0, so no counter is negative.
    const qint64 s = qMax<qint64>(0, seconds - installedAt);
    const double w = 2 * M_PI / daySeconds;
    // Each key shifts the curve by (key % 7) * 0.1 rad, at most 0.6 rad; installedAt is a whole
    // number of days, so s still keeps the time of day.
    const double phi = -2 * M_PI * 9.0 / 24.0 + (noiseKeyValue % 7) * 0.1;
    const double mean = meanPower(quantity);
    // Integral of sin(w t + phi) from 0 to s times the swing; it is bounded, so a full day adds
    // exactly mean * 24, e.g. 57600 Wh at 2400 W.
    const double swing = dailySwing / w * (std::cos(phi) - std::cos(w * double(s) + phi));
    return mean * (double(s) + swing) / 3600.0;
}

qint64 LoadModel::energy(const QString& name, int tariff, const QDateTime& time) const
{
    // Meter files may name a quantity by its OBIS group C.
    static const QMap<QString, QString> byObis{{"1", "A+"}, {"2", "A-"}, {"3", "R+"}, {"4", "R-"},
                                               {"15", "A"}, {"16", "R"}};
    // Names that are not OBIS group numbers pass through unchanged.
    const QString quantity = byObis.value(name, name);
    if (quantity == QLatin1String("A"))
        return energy(QStringLiteral("A+"), tariff, time) + energy(QStringLiteral("A-"), tariff, time);
    if (quantity == QLatin1String("R"))
        return energy(QStringLiteral("R+"), tariff, time) + energy(QStringLiteral("R-"), tariff, time);
    const qint64 s = wallSeconds(time);
    if (tariff > 0)
        return qint64(std::floor(integral(quantity, s) * tariffShare(tariff)));
    // The total is the sum of the tariffs, as a meter's own counters are.
    qint64 total = 0;
    for (int t = 1; t <= tariffs; ++t)
        total += qint64(std::floor(integral(quantity, s) * tariffShare(t)));
    return total;
}

LoadModel::PhaseLoad LoadModel::phaseLoad(int phase, qint64 s) const
{
    // The key changes every second, so instant values move once a second and repeat exactly for
    // the same second.
    const quint32 key = quint32(s);
    const double w = 2 * M_PI / daySeconds;
    const double shape = 1 + dailySwing * std::sin(w * double(s) - 2 * M_PI * 9.0 / 24.0);
    PhaseLoad load;
    // 230 V with a slow ±2.5 V swing offset by the phase number in radians, plus ±1.5 V noise:
    // always within 226 to 234 V.
    load.voltage = 230.0 + 2.5 * std::sin(w * double(s) + phase) + 1.5 * noise(noiseKeyValue, key, 10 + phase);
    // The power factor stays within 0.89 to 0.97.
    const double pf = 0.93 + 0.04 * noise(noiseKeyValue, key, 20 + phase);
    load.active
        = meanPower(QStringLiteral("A+")) * shape / phaseCount * (1 + 0.05 * noise(noiseKeyValue, key, 30 + phase));
    load.apparent = load.active / pf;
    // qMax keeps rounding from handing sqrt a negative argument.
    load.reactive = std::sqrt(qMax(0.0, load.apparent * load.apparent - load.active * load.active));
    load.current = load.apparent / load.voltage;
    return load;
}

double LoadModel::instant(const QString& q, int phase, const QDateTime& time) const
{
    const qint64 s = wallSeconds(time);
    const quint32 key = quint32(s);
    // The total is made of the phases a meter serves, so that the phases add up to it; voltage and
    // current stand for any phase, their mean.
    PhaseLoad load;
    // Phase 0 sums powers over the phases and averages voltage and current, so a single-phase
    // meter gets phase 1 itself.
    if (phase == 0) {
        for (int p = 1; p <= phaseCount; ++p) {
            const PhaseLoad one = phaseLoad(p, s);
            load.voltage += one.voltage / phaseCount;
            load.current += one.current / phaseCount;
            load.active += one.active;
            load.reactive += one.reactive;
            load.apparent += one.apparent;
        }
    } else {
        load = phaseLoad(phase, s);
    }
    if (q == QLatin1String("U"))
        return load.voltage;
    // Line-to-line from the mean phase voltage: 230 V gives about 398.4 V.
    if (q == QLatin1String("ULL"))
        return load.voltage * std::sqrt(3.0);
    if (q == QLatin1String("P"))
        return load.active;
    if (q == QLatin1String("Q"))
        return load.reactive;
    if (q == QLatin1String("S"))
        return load.apparent;
    if (q == QLatin1String("PF"))
        return load.active / load.apparent;
    if (q == QLatin1String("TG"))
        return load.reactive / load.active;
    if (q == QLatin1String("I"))
        return load.current;
    // Frequency is the same on every phase, within 49.97 to 50.03 Hz.
    if (q == QLatin1String("F"))
        return 50.0 + 0.03 * noise(noiseKeyValue, key, 40);
    // A three-phase neutral carries 0.2 to 0.6 A, while a single-phase one follows the phase
    // current, 0.2 % higher.
    if (q == QLatin1String("IN"))
        return phaseCount == 3 ? 0.4 + 0.2 * noise(noiseKeyValue, key, 50) : load.current * 1.002;
    if (q == QLatin1String("IDIFF"))
        return 0.012 + 0.004 * noise(noiseKeyValue, key, 60);
    if (q == QLatin1String("IDIFFP"))
        return 0.3 + 0.1 * noise(noiseKeyValue, key, 61);
    // These key on s / 600, so they change only every ten minutes.
    if (q == QLatin1String("DEV+"))
        return 1.2 + 0.3 * noise(noiseKeyValue, quint32(s / 600), 70 + phase);
    if (q == QLatin1String("DEV-"))
        return 0.8 + 0.3 * noise(noiseKeyValue, quint32(s / 600), 80 + phase);
    if (q == QLatin1String("FDEV+"))
        return 0.02 + 0.01 * noise(noiseKeyValue, quint32(s / 600), 90);
    if (q == QLatin1String("FDEV-"))
        return 0.03 + 0.01 * noise(noiseKeyValue, quint32(s / 600), 91);
    return 0;
}
