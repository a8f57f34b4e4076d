#include "sim/meterclock.h"


MeterClock::MeterClock(const QDateTime& start)
    : base(start.isValid() ? start : QDateTime::currentDateTime())
{
    // The start keeps its milliseconds: dropping them would run the clock up to a second behind
    // the host's, and a client comparing the two would see a desync that no meter has.
    base.setTimeSpec(Qt::LocalTime);
    elapsed.start();
}

QDateTime MeterClock::exactLocked() const
{
    return running ? base.addMSecs(elapsed.elapsed()) : base;
}

QDateTime MeterClock::nowLocked() const
{
    // The meter shows and reports whole seconds.
    const QDateTime exact = exactLocked();
    return exact.addMSecs(-exact.time().msec());
}

QDateTime MeterClock::now() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return nowLocked();
}

void MeterClock::set(const QDateTime& time)
{
    std::lock_guard<std::mutex> lock(mutex);
    base = time;
    elapsed.restart();
}

void MeterClock::shift(int seconds)
{
    std::lock_guard<std::mutex> lock(mutex);
    base = exactLocked().addSecs(seconds);
    elapsed.restart();
}

void MeterClock::setRunning(bool run)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (run == running)
        return;
    base = exactLocked();
    running = run;
    elapsed.restart();
}

bool MeterClock::isRunning() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return running;
}
