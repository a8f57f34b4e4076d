#pragma once

#include <QDateTime>
#include <QElapsedTimer>

#include <mutex>

// The meter's wall clock: a start time (fixed for reproducible data, or the host's time) that runs
// on from the moment of construction, plus whatever the client set or shifted. Local time, no zone.
// Thread-safe: a test may stop or shift it while the line's thread serves it.
class MeterClock
{
public:
    explicit MeterClock(const QDateTime& start = QDateTime());

    QDateTime now() const;
    void set(const QDateTime& time);
    void shift(int seconds);
    // A stopped clock keeps its time, so tests can compare values that depend on it.
    void setRunning(bool running);
    bool isRunning() const;

private:
    QDateTime exactLocked() const;
    QDateTime nowLocked() const;

    mutable std::mutex mutex;
    QDateTime base;
    QElapsedTimer elapsed;
    bool running = true;
};
