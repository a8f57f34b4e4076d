#pragma once

#include <QDateTime>
#include <QString>

// The consumer behind the meter: power that follows a daily curve, energies that are its exact
// integrals (so counters only grow and interval energies add up), and instant values with a little
// keyed noise. Everything is a pure function of the noiseKey and the meter's wall-clock time, so the
// same start time always gives the same data.
class LoadModel
{
public:
    LoadModel(quint32 noiseKey, int phases, int tariffCount);

    // Counter of "A+", "A-", "R+", "R-", "A" (|A+| + |A-|) or "R" in Wh or varh; tariff 0 is the total.
    qint64 energy(const QString& quantity, int tariff, const QDateTime& time) const;
    // "U", "I", "P", "Q", "S", "PF", "TG", "F", "ULL", "IN", "IDIFF", "IDIFFP", "DEV+", "DEV-",
    // "FDEV+", "FDEV-"; phase 0 is the total or the single-phase value.
    double instant(const QString& quantity, int phase, const QDateTime& time) const;

    quint32 noiseKey() const { return noiseKeyValue; }
    int tariffCount() const { return tariffs; }

    // Seconds of the wall clock since 2000-01-01 00:00, blind to time zones and daylight saving.
    static qint64 wallSeconds(const QDateTime& time);
    static QDateTime fromWallSeconds(qint64 seconds);
    static quint32 mix(quint32 a, quint32 b, quint32 c = 0);
    // Uniform in [-1, 1), fixed by the three keys.
    static double noise(quint32 a, quint32 b, quint32 c);

private:
    struct PhaseLoad
    {
        double voltage = 0;
        double current = 0;
        double active = 0;
        double reactive = 0;
        double apparent = 0;
    };

    // One phase, counted from 1.
    PhaseLoad phaseLoad(int phase, qint64 seconds) const;
    double meanPower(const QString& quantity) const;
    double tariffShare(int tariff) const;
    double integral(const QString& quantity, qint64 seconds) const;

    quint32 noiseKeyValue;
    int phaseCount;
    int tariffs;
};
